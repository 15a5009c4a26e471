#!/usr/bin/env bash
# The image build, measured: the wizard's build (the form's Create ISO, CreateISO.bat run by
# the command interpreter under Wine, the Mkisofs bridge, genisoimage) against genisoimage run
# directly on the same lists, for the sample image's tree and for a tree of about 700 MB.
# Also the UI thread's share of one CPU while the build runs: its timer, the log follower and
# the size display (the worker only waits for the batch file).
#   bench/build-bench.sh [RUNS]      (default 5; builds what it needs in build/win)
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
cmake --build "$win" -j"$(nproc)" --target build_bench bridges >/dev/null
bench_exe=$win/bench/build_bench.exe
bridge=$win/tools/bridge/Mkisofs.exe
work=$(mktemp -d "${TMPDIR:-/tmp}/kelvra-bench.XXXXXX")
state=$work/wine
letter=q
prefix=$state/prefix
cleanup() {
    "$root/scripts/wine-session.sh" stop "$state" >/dev/null 2>&1 || true
    chmod -R u+w "$work" 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT
"$root/scripts/wine-session.sh" start "$state" >/dev/null
[ -e "$prefix/dosdevices/$letter:" ] && { echo "drive $letter: is in use in the prefix" >&2; exit 1; }

# The trees: the sample image's, and the same with seven 100 MB modules of random data.
bash "$root/scripts/make-sample-image.sh" "$work/sample.iso" >/dev/null
osirrox -indev "$work/sample.iso" -extract / "$work/sample" >/dev/null 2>&1
chmod -R u+w "$work/sample"
cp -a "$work/sample" "$work/big"
for i in 1 2 3 4 5 6 7; do
    head -c 100M /dev/urandom >"$work/big/modules/big$i.mo"
done

mkdir -p "$work/prog"
cp "$bridge" "$work/prog/Mkisofs.exe"
cp /usr/lib/ISOLINUX/isolinux.bin "$work/prog/"
printf 'stand-in\n' >"$work/prog/KelvraRazoviv.exe"
ws=$prefix/drive_c/KelvraTemp
# The boot configuration that "Remove modules" would have laid out in the workspace.
mkdir -p "$ws"
cp "$work/sample/isolinux.cfg" "$ws/isolinux.cfg"

dos() { printf 'Z:%s' "$(printf '%s' "$1" | tr / '\\')"; }
median() { sort -g | awk '{a[NR]=$1} END {print (NR%2 ? a[(NR+1)/2] : (a[NR/2]+a[NR/2+1])/2)}'; }

bench_tree() {
    local name=$1 tree=$2
    ln -sfn "$tree" "$prefix/dosdevices/$letter:"
    # Alternating runs, each after the dirty pages of the one before are on disk, so that
    # neither side pays for the other's writes.
    : >"$work/$name.wizard.txt"
    : >"$work/$name.raw.txt"
    for _ in $(seq "$runs"); do
        sync
        "$root/scripts/wine-run.sh" --state "$state" "$bench_exe" "$(dos "$work/prog")" \
            "${letter^^}" "$(dos "$work/wizard.iso")" 1 >>"$work/$name.wizard.txt"
        grep -q 'verdict failed' "$work/$name.wizard.txt" && { cat "$work/$name.wizard.txt"; exit 1; }
        # genisoimage on the same lists, as the bridge hands them over.
        sed "s#^${letter^^}://#$tree/#" "$ws/exclude.lst" | tr -d '\r' >"$work/ex.lst"
        sed "s#=\./#=$ws/#" "$ws/include.lst" | tr -d '\r' >"$work/in.lst"
        sync
        local t0 t1
        t0=$(date +%s.%N)
        (cd "$ws" && genisoimage -input-charset utf-8 -log-file "$work/raw.log" -v -J -R -D \
            -o "$work/raw.iso" -V Kelvra -A Kelvra -no-emul-boot -boot-info-table \
            -boot-load-size 4 -b isolinux.bin -c isolinux.boot -graft-points \
            -path-list="$work/in.lst" -exclude-list="$work/ex.lst" "$tree/")
        t1=$(date +%s.%N)
        echo "$t1 - $t0" | bc >>"$work/$name.raw.txt"
    done
    local wiz raw share sharemax size
    wiz=$(awk '{print $4}' "$work/$name.wizard.txt" | median)
    raw=$(median <"$work/$name.raw.txt")
    # Thread times under Wine come in 10 ms steps, which is coarse against a one-second build:
    # the share is taken over all runs together (the CPU time summed over the time summed),
    # and the highest single run is shown beside it.
    share=$(awk '{cpu += $6; during += $10} END {print (during > 0 ? cpu / during : 0)}' \
        "$work/$name.wizard.txt")
    sharemax=$(awk '{print $8}' "$work/$name.wizard.txt" | sort -g | tail -1)
    size=$(stat -c %s "$work/raw.iso")
    cmp -s <(isoinfo -R -f -i "$work/raw.iso" | sort) <(isoinfo -R -f -i "$work/wizard.iso" | sort) ||
        { echo "the two images differ in their names" >&2; exit 1; }
    printf '%-7s image %5d MB  wizard %7.3f s  genisoimage %7.3f s  ratio %5.3f  overhead %6.3f s  UI thread CPU %5.2f %% over all runs (one run at most %5.2f %%)\n' \
        "$name" $((size / 1048576)) "$wiz" "$raw" "$(echo "$wiz / $raw" | bc -l)" \
        "$(echo "$wiz - $raw" | bc -l)" "$(echo "$share * 100" | bc -l)" \
        "$(echo "$sharemax * 100" | bc -l)"
}

echo "median of $runs runs each"
bench_tree sample "$work/sample"
bench_tree 700MB "$work/big"
