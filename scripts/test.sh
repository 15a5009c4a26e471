#!/usr/bin/env bash
# Sets up, builds and runs every test: native unit tests, then the Windows tests under Wine.
set -uo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
bash "$root/scripts/setup.sh" || exit 1
bash "$root/scripts/build.sh" || exit 1

status=0
passed=0
failed=0
run_suite() {
    local name=$1 dir=$2
    shift 2
    local log
    log=$(mktemp)
    echo "== $name"
    ctest --test-dir "$dir" --output-on-failure "$@" 2>&1 | tee "$log"
    [ "${PIPESTATUS[0]}" -eq 0 ] || status=1
    # "100% tests passed, 0 tests failed out of 27"
    local line total bad
    line=$(grep -E 'tests passed, [0-9]+ tests? failed out of [0-9]+' "$log" | tail -n1)
    if [ -z "$line" ]; then
        status=1
    else
        bad=$(sed -E 's/.*passed, ([0-9]+) tests? failed.*/\1/' <<<"$line")
        total=$(sed -E 's/.*out of ([0-9]+).*/\1/' <<<"$line")
        passed=$((passed + total - bad))
        failed=$((failed + bad))
    fi
    rm -f "$log"
}
run_suite "native tests" "$root/build/native" -j "$(nproc)"
run_suite "Windows tests under Wine" "$root/build/win"
echo "all tests: $passed passed, $failed failed"
exit $status
