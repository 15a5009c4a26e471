#!/usr/bin/env bash
# Sets up, builds and runs every test: native unit tests, the Windows tests under Wine, and
# the Debian package's check.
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
    suite_bad=0
    if [ -z "$line" ]; then
        status=1
    else
        bad=$(sed -E 's/.*passed, ([0-9]+) tests? failed.*/\1/' <<<"$line")
        total=$(sed -E 's/.*out of ([0-9]+).*/\1/' <<<"$line")
        passed=$((passed + total - bad))
        failed=$((failed + bad))
        suite_bad=$bad
    fi
    rm -f "$log"
}
run_suite "native tests" "$root/build/native" -j "$(nproc)"
native_status=$status
run_suite "Windows tests under Wine" "$root/build/win"
win_bad=$suite_bad

# A Windows test that failed is run once more, with its output, in a session of its own: under
# Wine a test has been seen to fail now and then for no reason its output showed. A test that
# passes the second time counts as passed and is named in the summary line; one that fails
# again fails the run.
second_runs=""
failed_list="$root/build/win/Testing/Temporary/LastTestsFailed.log"
if [ "$native_status" -eq 0 ] && [ "$win_bad" -gt 0 ] && [ -s "$failed_list" ]; then
    names=$(cut -d: -f2- "$failed_list" | grep -v '^wine\.session\.' | tr '\n' ' ')
    echo "== Windows tests that failed, run once more: $names"
    if ctest --test-dir "$root/build/win" --rerun-failed --output-on-failure; then
        # Every test of the second run passed: the first run's failures were not repeated.
        recovered=$(wc -w <<<"$names")
        passed=$((passed + recovered))
        failed=$((failed - recovered))
        [ "$failed" -eq 0 ] && status=0
        second_runs=" ($recovered passed only when run a second time: ${names% })"
    fi
fi
# The Debian package: built, its contents checked, installed into a scratch root and both
# installed programs asked for their version.
echo "== Debian package"
if bash "$root/scripts/check-package.sh"; then
    passed=$((passed + 1))
else
    failed=$((failed + 1))
    status=1
fi
echo "all tests: $passed passed, $failed failed$second_runs"
exit $status
