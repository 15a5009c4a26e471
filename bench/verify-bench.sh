#!/usr/bin/env bash
# The verification's speed: the SHA-256 of a 700 MB file of random data, read once by
# DigestFile under Wine, against sha256sum on the same file. Paired runs, the order of the two
# alternating; page-cached, and cold when this user may drop the system's caches.
#   bench/verify-bench.sh [RUNS]      (default 5; builds what it needs in build/win)
# The in-process time is what a run spends verifying; the time from outside adds the start of
# a Windows process under Wine, which is shown apart (an empty file's digest).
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
cleanup() {
    "$root/scripts/wine-session.sh" stop "$state" >/dev/null 2>&1 || true
    rm -rf "$work"
}
trap cleanup EXIT
"$root/scripts/wine-session.sh" start "$state" >/dev/null
[ -e "$prefix/dosdevices/$letter:" ] && { echo "drive $letter: is in use in the prefix" >&2; exit 1; }
mkdir -p "$work/data"
ln -sfn "$work/data" "$prefix/dosdevices/$letter:"

file=$work/data/random.bin
head -c 700M /dev/urandom >"$file"
: >"$work/data/empty.bin"
size=$(stat -c %s "$file")
expected=$(sha256sum "$file" | cut -d' ' -f1)
sync

median() { sort -g | awk '{a[NR]=$1} END {print (NR%2 ? a[(NR+1)/2] : (a[NR/2]+a[NR/2+1])/2)}'; }
now() { date +%s.%N; }
ours() { "$root/scripts/wine-run.sh" --state "$state" "$bench_exe" "${letter^^}:\\$1"; }

# A Windows process's start and end under Wine, with the server already up.
: >"$work/start.txt"
for _ in $(seq "$runs"); do
    t0=$(now)
    ours empty.bin >/dev/null
    t1=$(now)
    echo "$t1 - $t0" | bc >>"$work/start.txt"
done
start=$(median <"$work/start.txt")

can_drop=0
if (sync && echo 3 >/proc/sys/vm/drop_caches) 2>/dev/null; then
    can_drop=1
fi

# One pair: sha256sum and DigestFile, in the order given; cold drops the caches before each.
pair() {
    local mode=$1 first=$2 side t0 t1 line
    for side in $first $([ "$first" = sum ] && echo ours || echo sum); do
        if [ "$mode" = cold ]; then
            sync
            echo 3 >/proc/sys/vm/drop_caches
        fi
        t0=$(now)
        if [ "$side" = sum ]; then
            line=$(sha256sum "$file")
            t1=$(now)
            [ "${line%% *}" = "$expected" ] || { echo "sha256sum gave ${line%% *}" >&2; exit 1; }
            echo "$t1 - $t0" | bc >>"$work/$mode.sum.txt"
        else
            line=$(ours random.bin)
            t1=$(now)
            [ "$(awk '{print $8}' <<<"$line")" = "$expected" ] ||
                { echo "DigestFile gave: $line" >&2; exit 1; }
            awk '{print $3}' <<<"$line" >>"$work/$mode.inside.txt"
            echo "$t1 - $t0" | bc >>"$work/$mode.outside.txt"
        fi
    done
}

bench_mode() {
    local mode=$1 i sum inside outside
    : >"$work/$mode.sum.txt"
    : >"$work/$mode.inside.txt"
    : >"$work/$mode.outside.txt"
    [ "$mode" = warm ] && cat "$file" >/dev/null
    for i in $(seq "$runs"); do
        pair "$mode" "$([ $((i % 2)) = 1 ] && echo sum || echo ours)"
    done
    sum=$(median <"$work/$mode.sum.txt")
    inside=$(median <"$work/$mode.inside.txt")
    outside=$(median <"$work/$mode.outside.txt")
    mbs() { echo "$size / 1000000 / $1" | bc -l; }
    printf '%-5s sha256sum %7.3f s %7.1f MB/s | DigestFile in-process %7.3f s %7.1f MB/s ratio %5.3f | from outside %7.3f s %7.1f MB/s ratio %5.3f, less the process start %5.3f\n' \
        "$mode" "$sum" "$(mbs "$sum")" "$inside" "$(mbs "$inside")" "$(echo "$sum / $inside" | bc -l)" \
        "$outside" "$(mbs "$outside")" "$(echo "$sum / $outside" | bc -l)" \
        "$(echo "$sum / ($outside - $start)" | bc -l)"
}

echo "file $((size / 1048576)) MiB of random data; median of $runs paired runs each (ratio: sha256sum's time / ours, goal >= 0.9)"
printf 'Windows process start and end under Wine: %.3f s (median)\n' "$start"
bench_mode warm
if [ "$can_drop" = 1 ]; then
    bench_mode cold
else
    echo "cold: skipped, this user may not drop the system's caches (/proc/sys/vm/drop_caches)"
fi
