#!/usr/bin/env bash
# Start-up of both programs against a bare Win32 window (goal: at most 1.5 times the bare
# window's): process start to the first visible window, measured from outside by
# startup_bench.exe, the three taking turns, RUNS rounds after one warm-up round.
#   bench/startup-bench.sh [RUNS]      (default 7; builds what it needs in build/win)
# Runs in a Wine prefix and display of its own, set up like run.sh's (all source types).
# Exit status: 0 within the goal, 1 over it, 2 when the run itself went wrong.
set -uo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
runs=${1:-7}
win=$root/build/win
if [ ! -f "$win/CMakeCache.txt" ]; then
    bash "$root/scripts/setup.sh" || exit 2
    cmake -S "$root" -B "$win" -DCMAKE_BUILD_TYPE=Release \
        -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-w64-x86_64.cmake" >/dev/null || exit 2
fi
cmake --build "$win" -j"$(nproc)" --target dist bare_window startup_bench >/dev/null || exit 2

state=$(mktemp -d "${TMPDIR:-/tmp}/kelvra-startup-bench.XXXXXX")
trap '"$root/scripts/wine-session.sh" stop "$state" >/dev/null 2>&1; rm -rf "$state"' EXIT
"$root/scripts/wine-session.sh" start "$state" >/dev/null || exit 2
export KELVRA_WINE_STATE=$state
. "$root/scripts/wine-env.sh"
kelvra_wine_display || exit 2
bash "$root/scripts/setup-prefix.sh" "$win/dist" || exit 2

out=$state/result.txt
"$root/scripts/wine-run.sh" --state "$state" "$win/bench/startup_bench.exe" "$runs" \
    "$(winepath -w "$win/bench/bare_window.exe")" \
    "$(winepath -w "$win/dist/KelvraPatch.exe")" \
    "$(winepath -w "$win/dist/KelvraRazoviv.exe")" 2> >(grep -v "Read access denied" >&2) | tee "$out"
[ "${PIPESTATUS[0]}" -eq 0 ] || exit 2
# "  KelvraRazoviv.exe      420 ms  2.47x"
worst=$(awk '/^  / {sub("x", "", $4); if ($4 > w) w = $4} END {print w + 0}' "$out")
awk -v w="$worst" 'BEGIN {exit !(w <= 1.5)}'
