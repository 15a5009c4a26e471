#!/usr/bin/env bash
# Sets up, builds, assembles the program folder and starts the wizard under Wine.
#   run.sh          the wizard, KelvraRazoviv
#   run.sh patch    KelvraPatch
# The program shows on $DISPLAY. Without a display it runs on a private Xvfb instead: then a
# screenshot is taken and the program is ended, since nobody could use it. Either way the
# screenshot of the first window lands in build/win/screenshots/.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
case "${1:-}" in
"") program=KelvraRazoviv ;;
patch) program=KelvraPatch ;;
*) echo "usage: $0 [patch]" >&2; exit 2 ;;
esac

bash "$root/scripts/setup.sh"
# Only what runs: the two programs and the bridges of the program folder. The tests are
# scripts/test.sh's to build.
win="$root/build/win"
dist="$win/dist"
cmake -S "$root" -B "$win" -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-w64-x86_64.cmake" >/dev/null
cmake --build "$win" -j "$(nproc)" --target dist
[ -f "$dist/$program.exe" ] || { echo "$dist/$program.exe was not built" >&2; exit 1; }

# A small Vrel-like image to open in the wizard, made once.
sample_dir="$root/build/sample"
sample="$sample_dir/vrel-sample.iso"
if [ ! -f "$sample" ]; then
    mkdir -p "$sample_dir"
    bash "$root/scripts/make-sample-image.sh" "$sample.part" 5 >/dev/null
    mv "$sample.part" "$sample"
fi

# A prefix of its own, apart from the tests' prefixes.
export KELVRA_WINE_STATE="$win/run-wine"
. "$root/scripts/wine-env.sh"

xvfb_pid=""
cleanup() {
    if [ -n "$xvfb_pid" ]; then
        wineserver -k </dev/null >/dev/null 2>&1 || true
        kill "$xvfb_pid" 2>/dev/null || true
    fi
}
trap cleanup EXIT
display_usable() {
    [ -n "${DISPLAY:-}" ] || return 1
    command -v xdpyinfo >/dev/null || return 0
    xdpyinfo >/dev/null 2>&1
}
if ! display_usable; then
    numfile=$(mktemp)
    Xvfb -displayfd 1 -screen 0 1280x1024x24 -nolisten tcp </dev/null >"$numfile" 2>/dev/null &
    xvfb_pid=$!
    for _ in $(seq 100); do
        [ -s "$numfile" ] && break
        sleep 0.1
    done
    export DISPLAY=":$(head -n1 "$numfile")"
    rm -f "$numfile"
    echo "no display: running on a private Xvfb at $DISPLAY"
fi
# After the display: the desktop process that a new prefix starts keeps the display it saw.
kelvra_wine_prefix

# All three source types offered, as the installed launcher's prefix has them.
bash "$root/scripts/setup-prefix.sh" "$dist"
echo "sample image: $sample"
echo "  in the wizard's open dialog: $(winepath -w "$sample" 2>/dev/null)"

# Started in the sample's folder: an open dialog without a folder of its own shows it there.
(cd "$sample_dir" && exec wine "$dist/$program.exe" </dev/null >/dev/null 2>&1) &
program_pid=$!

# The first window: the program's own, or the message of a failed start ("Kelvra creator").
# Its X name is the window caption.
shown=no
for i in $(seq 600); do
    if command -v xwininfo >/dev/null; then
        if xwininfo -root -tree 2>/dev/null | grep '"Kelvra' >/dev/null; then
            shown=yes
            break
        fi
    elif [ "$i" -ge 150 ]; then
        shown=maybe
        break
    fi
    kill -0 "$program_pid" 2>/dev/null || break
    sleep 0.1
done
if [ "$shown" = no ]; then
    echo "$program showed no window" >&2
fi
sleep 1 # let the window finish painting
mkdir -p "$win/screenshots"
shot="$win/screenshots/run-$program.png"
import -display "$DISPLAY" -window root "$shot" && echo "screenshot: $shot"

if [ -n "$xvfb_pid" ]; then
    echo "$program was ended (it had no display to be used on)"
    exit 0
fi
wait "$program_pid"
