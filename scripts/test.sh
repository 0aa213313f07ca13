#!/usr/bin/env bash
# Installs what is missing, builds the normal (optimised) and the sanitizer (ASan+UBSan, libFuzzer)
# configurations, and runs every test in both. Exits non-zero when anything fails.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/setup.sh

jobs=$(nproc)
status=0
passed=0
failed=0

# Runs ctest with the given arguments in $1 and adds its counts to the totals.
count_ctest() {
    local dir=$1; shift
    local log
    log=$(mktemp)
    (cd "$dir" && ctest --output-on-failure "$@") 2>&1 | tee "$log" || true
    local line
    line=$(grep -E '^[0-9]+% tests passed, [0-9]+ tests? failed out of [0-9]+' "$log" | tail -n 1 || true)
    if [ -n "$line" ]; then
        local f t
        f=$(echo "$line" | sed -E 's/.* ([0-9]+) tests? failed out of ([0-9]+).*/\1/')
        t=$(echo "$line" | sed -E 's/.* failed out of ([0-9]+).*/\1/')
        failed=$((failed + f))
        passed=$((passed + t - f))
        [ "$f" -eq 0 ] || status=1
    elif ! grep -q 'No tests were found' "$log"; then
        status=1
    fi
    rm -f "$log"
}

# Prints how long the step since the last call took.
step_start=0
step_done() {
    echo "=== $1: $((SECONDS - step_start)) s"
    step_start=$SECONDS
}

run_config() {
    local dir=$1; shift
    echo "=== configure $dir"
    cmake -S . -B "$dir" -G Ninja "$@"
    step_done "configure $dir"
    echo "=== build $dir"
    cmake --build "$dir" -j "$jobs"
    step_done "build $dir"
    echo "=== test $dir"
    # Each network test runs in namespaces of its own, so all run in parallel.
    count_ctest "$dir" -j "$jobs"
    step_done "test $dir"
}

step_done "set-up"
source scripts/options.sh
run_config "$normal_tree" "${normal_options[@]}"
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1:strict_string_checks=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
export LSAN_OPTIONS=suppressions=$PWD/tests/lsan.supp:print_suppressions=0
run_config "$sanitizer_tree" "${sanitizer_options[@]}"

echo "ctest: $passed passed, $failed failed (in $SECONDS s)"
exit $status
