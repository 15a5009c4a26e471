#!/usr/bin/env bash
# Measures how long the "Add modules" page refreshes its local file view over a folder of
# 10,000 module files with 1,000 of them on the lists (goal: under 50 ms, median of 20
# rounds). Builds the bench program in build/win and runs it under Wine with the test
# session's prefix and display.
#   bench/file-view-refresh.sh
# Exit status: 0 within the goal, 1 over it, 2 when the run itself went wrong.
set -uo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
win=$root/build/win
if [ ! -f "$win/CMakeCache.txt" ]; then
    cmake -S "$root" -B "$win" -DCMAKE_BUILD_TYPE=Release \
        -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-w64-x86_64.cmake" >/dev/null || exit 2
fi
cmake --build "$win" -j2 --target kelvra_bench_file_view >/dev/null || exit 2

folder=$(mktemp -d "${TMPDIR:-/tmp}/kelvra-bench-modules.XXXXXX")
# A prefix and display of its own, beside any test run on the same machine.
state=$folder.wine
"$root/scripts/wine-session.sh" start "$state" >/dev/null || exit 2
trap '"$root/scripts/wine-session.sh" stop "$state" >/dev/null; rm -rf "$folder" "$state"' EXIT
(cd "$folder" && seq -f 'module%05g.mo' 0 9999 | xargs touch)
# Wine's drive Z: is the Unix root.
"$root/scripts/wine-run.sh" --state "$state" "$win/bench/kelvra_bench_file_view.exe" \
    "Z:${folder//\//\\}" 2> >(grep -v 'Read access denied' >&2)
