#!/usr/bin/env bash
# How long the wizard's Mount waits for the FileDisk bridge with a 700 MB image: the image is
# mounted in user space (fuseiso), so nothing is copied and the time does not grow with the
# image. Goal: under a second. Also shows what the unpacking fallback (no FUSE) costs on the
# first mount of an image and on a later one.
#   bench/mount-700mb.sh          needs build/win/dist (scripts/build.sh, target dist)
# Exits 1 when the FUSE mount takes a second or more.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
dist="$root/build/win/dist"
[ -f "$dist/FileDisk.exe" ] || { echo "build the dist target first" >&2; exit 2; }

work=$(mktemp -d "${TMPDIR:-/tmp}/kelvra-bench-mount.XXXXXX")
export KELVRA_WINE_STATE="$work/wine"
. "$root/scripts/wine-env.sh"
export XDG_CACHE_HOME="$work/cache"
cleanup() {
    wine "$dist/FileDisk.exe" /umount </dev/null >/dev/null 2>&1 || true
    wineserver -k </dev/null >/dev/null 2>&1 || true
    chmod -R u+w "$work" 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT

echo "making a 700 MB image..."
tree="$work/tree"
mkdir -p "$tree/base" "$tree/modules"
printf 'Vrel\n' >"$tree/livecd.sgn"
head -c 1M /dev/urandom >"$tree/base/bin.mo"
head -c 699M /dev/urandom >"$tree/modules/big.mo"
genisoimage -quiet -J -R -o "$work/vrel-700.iso" "$tree"
rm -rf "$tree"
ls -l "$work/vrel-700.iso" | awk '{printf "image: %d bytes\n", $5}'

kelvra_wine_prefix
image=$(winepath -w "$work/vrel-700.iso")
# The wizard runs inside a live Wine session; so does the measured call.
wineserver -p 2>/dev/null || true # already running: fine
wine "$dist/FileDisk.exe" /umount </dev/null >/dev/null 2>&1

# Seconds, with milliseconds, that one call of the bridge takes.
timed() {
    local start end
    start=$(date +%s%N)
    "$@" </dev/null >/dev/null 2>&1
    end=$(date +%s%N)
    echo "$(((end - start) / 1000000))"
}

fail=0
for run in 1 2 3; do
    ms=$(timed wine "$dist/FileDisk.exe" /mount "$image" /cd M:)
    if [ ! -f "$KELVRA_WINE_STATE/prefix/dosdevices/m:/modules/big.mo" ]; then
        echo "mount $run: the image's tree is not at M:" >&2
        exit 1
    fi
    echo "mount $run (fuseiso): ${ms} ms"
    [ "$ms" -lt 1000 ] || fail=1
    echo "umount $run: $(timed wine "$dist/FileDisk.exe" /umount M:) ms"
done

export KELVRA_NO_FUSE=1
echo "fallback, first mount (unpacks): $(timed wine "$dist/FileDisk.exe" /mount "$image" /cd M:) ms"
wine "$dist/FileDisk.exe" /umount M: </dev/null >/dev/null 2>&1
echo "fallback, later mount (cached): $(timed wine "$dist/FileDisk.exe" /mount "$image" /cd M:) ms"

if [ "$fail" = 1 ]; then
    echo "FAIL: a FUSE mount took a second or more" >&2
    exit 1
fi
echo "ok: every FUSE mount under a second"
