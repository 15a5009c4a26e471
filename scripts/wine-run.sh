#!/usr/bin/env bash
# Runs a Windows program under Wine in the build tree's own prefix.
#   wine-run.sh --state DIR program.exe [arguments...]
# The display is the running test session's Xvfb, else $DISPLAY, else none (console programs
# need none). KELVRA_WINVER=win98 makes the prefix report Windows 98 to this program only.
set -uo pipefail
if [ "${1:-}" = "--state" ]; then
    KELVRA_WINE_STATE=$2
    shift 2
fi
: "${KELVRA_WINE_STATE:?--state DIR missing}"
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
. "$here/wine-env.sh"

kelvra_wine_prefix || exit 1
kelvra_wine_display || true

exe=$1
shift
if [ -n "${KELVRA_WINVER:-}" ]; then
    wine reg add "HKCU\\Software\\Wine\\AppDefaults\\$(basename "$exe")" /v Version \
        /d "$KELVRA_WINVER" /f </dev/null >/dev/null 2>&1
fi

# Output goes through files, not a pipe: processes that Wine starts on the side (wineserver,
# services.exe, explorer.exe, the tests' own helpers) inherit our output and may outlive the
# program by far; with a pipe, ctest would wait for them. The files are read once wine ends.
out=$(mktemp "${TMPDIR:-/tmp}/kelvra-wine-run.XXXXXX")
err=$(mktemp "${TMPDIR:-/tmp}/kelvra-wine-run.XXXXXX")
trap 'rm -f "$out" "$err"' EXIT
trap 'echo "wine-run.sh: ended by SIGTERM while $(basename "$exe") ran" >&2; exit 143' TERM
wine "$exe" "$@" </dev/null >"$out" 2>"$err"
status=$?
# Console output of Windows programs ends lines in CR LF; ctest and the shell want LF.
tr -d '\r' <"$out"
tr -d '\r' <"$err" >&2
if [ "$status" -ne 0 ] && [ ! -s "$out" ] && [ ! -s "$err" ]; then
    echo "wine-run.sh: $(basename "$exe") ended with status $status and wrote nothing" >&2
fi
exit $status
