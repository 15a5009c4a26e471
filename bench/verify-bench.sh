#!/usr/bin/env bash
# The verification's speed on a 700 MB file of random data, under Wine:
#   - its digest: DigestFile (SHA-256, read once) against sha256sum on the same file;
#   - its comparison: CompareFileBytes of the file and a copy (the burn's check of a
#     file-backed disc) against cmp.
# Paired runs, the order of the two sides alternating; page-cached, and cold (the system's
# caches dropped before every run of either side) when this user may drop them. openssl's
# SHA-256 is shown beside them for reference.
#   bench/verify-bench.sh [RUNS]      (default 5; builds what it needs in build/win)
# The in-process time is what a run spends verifying; the time from outside adds the start of
# a Windows process under Wine (shown apart: an empty file's digest), while another Windows
# program keeps the session's system processes up.
# Runs in a Wine prefix and display of its own, beside any test run on the same machine.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
runs=${1:-5}
win=$root/build/win
if [ ! -f "$win/CMakeCache.txt" ]; then
    bash "$root/scripts/setup.sh"
    cmake -S "$root" -B "$win" -DCMAKE_BUILD_TYPE=Release \
        -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-w64-x86_64.cmake" >/dev/null
fi
cmake --build "$win" -j2 --target verify_bench >/dev/null
bench_exe=$win/bench/verify_bench.exe
work=$(mktemp -d "${TMPDIR:-/tmp}/kelvra-verify-bench.XXXXXX")
state=$work/wine
letter=v
prefix=$state/prefix
hold=
cleanup() {
    "$root/scripts/wine-session.sh" stop "$state" >/dev/null 2>&1 || true
    [ -n "$hold" ] && wait "$hold" 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT
"$root/scripts/wine-session.sh" start "$state" >/dev/null
[ -e "$prefix/dosdevices/$letter:" ] && { echo "drive $letter: is in use in the prefix" >&2; exit 1; }
mkdir -p "$work/data"
ln -sfn "$work/data" "$prefix/dosdevices/$letter:"

file=$work/data/random.bin
copy=$work/data/copy.bin
head -c 700M /dev/urandom >"$file"
cp "$file" "$copy"
: >"$work/data/empty.bin"
size=$(stat -c %s "$file")
expected=$(sha256sum "$file" | cut -d' ' -f1)
sync
drive="${letter^^}:"

median() { sort -g | awk '{a[NR]=$1} END {print (NR%2 ? a[(NR+1)/2] : (a[NR/2]+a[NR/2+1])/2)}'; }
now() { date +%s.%N; }
ours() { "$root/scripts/wine-run.sh" --state "$state" "$bench_exe" "$@"; }
fail() { echo "$1: $(cat "$work/out.txt")" >&2; exit 1; }

# A Windows program is up while it verifies; without one, Wine would stop its system processes
# between two runs and charge their start to the next. The session's end stops it.
"$root/scripts/wine-run.sh" --state "$state" "$bench_exe" hold >/dev/null 2>&1 &
hold=$!

# A Windows process's start and end under Wine, with the server already up.
: >"$work/start.txt"
for _ in $(seq "$runs"); do
    t0=$(now)
    ours digest "$drive\\empty.bin" >/dev/null
    t1=$(now)
    echo "$t1 - $t0" | bc >>"$work/start.txt"
done
start=$(median <"$work/start.txt")

can_drop=0
if (sync && echo 3 >/proc/sys/vm/drop_caches) 2>/dev/null; then
    can_drop=1
fi

# Runs one side and adds its time from outside to $work/<mode>.<name>.txt; the in-process time
# of ours goes to $work/<mode>.<name>.inside.txt.
side() {
    local name=$1 t0 t1
    if [ "$mode" = cold ]; then
        sync
        echo 3 >/proc/sys/vm/drop_caches
    fi
    t0=$(now)
    case $name in
    sha256sum) sha256sum "$file" >"$work/out.txt" ;;
    openssl) openssl dgst -sha256 -r "$file" >"$work/out.txt" ;;
    cmp) cmp "$file" "$copy" >"$work/out.txt" ;;
    digest) ours digest "$drive\\random.bin" >"$work/out.txt" ;;
    compare) ours compare "$drive\\random.bin" "$drive\\copy.bin" >"$work/out.txt" ;;
    esac
    t1=$(now)
    echo "$t1 - $t0" | bc >>"$work/$mode.$name.txt"
    case $name in
    sha256sum | openssl) [ "$(cut -d' ' -f1 <"$work/out.txt")" = "$expected" ] || fail "$name" ;;
    digest) [ "$(awk '{print $8}' <"$work/out.txt")" = "$expected" ] || fail "$name" ;;
    compare) [ "$(awk '{print $7}' <"$work/out.txt")" = equal ] || fail "$name" ;;
    esac
    case $name in
    digest | compare) awk '{print $3}' <"$work/out.txt" >>"$work/$mode.$name.inside.txt" ;;
    esac
}

mbs() { echo "$size / 1000000 / $1" | bc -l; }

# theirs against ours: MB/s of each and the ratio of their times (ours faster: above 1).
report() {
    local theirs=$1 ours=$2 t i o
    t=$(median <"$work/$mode.$theirs.txt")
    i=$(median <"$work/$mode.$ours.inside.txt")
    o=$(median <"$work/$mode.$ours.txt")
    printf '%-5s %-9s %6.3f s %7.1f MB/s | %-7s in-process %6.3f s %7.1f MB/s ratio %5.3f | from outside %6.3f s %7.1f MB/s ratio %5.3f\n' \
        "$mode" "$theirs" "$t" "$(mbs "$t")" "$ours" "$i" "$(mbs "$i")" "$(echo "$t / $i" | bc -l)" \
        "$o" "$(mbs "$o")" "$(echo "$t / $o" | bc -l)"
}

bench_mode() {
    mode=$1
    rm -f "$work/$mode".*.txt
    [ "$mode" = warm ] && cat "$file" "$copy" >/dev/null
    local i name
    for i in $(seq "$runs"); do
        if [ $((i % 2)) = 1 ]; then
            for name in sha256sum digest cmp compare openssl; do side "$name"; done
        else
            for name in digest sha256sum compare cmp openssl; do side "$name"; done
        fi
    done
    report sha256sum digest
    report cmp compare
    local o
    o=$(median <"$work/$mode.openssl.txt")
    printf '%-5s %-9s %6.3f s %7.1f MB/s (for reference)\n' "$mode" openssl "$o" "$(mbs "$o")"
}

echo "file $((size / 1048576)) MiB of random data; median of $runs paired runs each"
echo "ratio: their time / ours (goal for the digest: at least 0.9)"
printf 'a Windows process started and ended under Wine: %.3f s (median; included from outside)\n' "$start"
bench_mode warm
if [ "$can_drop" = 1 ]; then
    bench_mode cold
else
    echo "cold: skipped, this user may not drop the system's caches (/proc/sys/vm/drop_caches)"
fi
