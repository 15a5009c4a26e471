#!/usr/bin/env bash
# Both programs on an 800x600 screen at 144 DPI: each window inside the work area. A Wine
# prefix and display of their own (the DPI is the prefix's), kept under the build tree.
#   window-fit.sh BUILD_DIR
set -uo pipefail
build=$1
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
state=$build/window-fit-wine
export KELVRA_XVFB_SCREEN=800x600x24
"$root/scripts/wine-session.sh" start "$state" >/dev/null || exit 1
trap '"$root/scripts/wine-session.sh" stop "$state" >/dev/null' EXIT
export KELVRA_WINE_STATE=$state
. "$root/scripts/wine-env.sh"
kelvra_wine_display
for key in 'HKCU\Control Panel\Desktop' 'HKCC\Software\Fonts'; do
    wine reg add "$key" /v LogPixels /t REG_DWORD /d 144 /f </dev/null >/dev/null 2>&1
done
# Wider than either design at 96 DPI (699 and 458 pixels of client area): the DPI took effect.
"$root/scripts/wine-run.sh" --state "$state" "$build/tests/e2e/kelvra_window_fit_probe.exe" 144 \
    720 "$(winepath -w "$build/dist/KelvraRazoviv.exe")" \
    600 "$(winepath -w "$build/dist/KelvraPatch.exe")" 2> >(grep -v "Read access denied" >&2)
