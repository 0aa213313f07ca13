#!/usr/bin/env bash
# Installs what is missing, builds the normal (optimised) and the sanitizer (ASan+UBSan, libFuzzer)
# configurations, and runs every test in both. Exits non-zero when anything fails.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/setup.sh

jobs=$(nproc)
# count_ctest and the totals.
source scripts/ctest-counts.sh

# Prints how long the step since the last call took.
step_start=0
step_done() {
    echo "=== $1: $((SECONDS - step_start)) s"
    step_start=$SECONDS
}

step_done "set-up"
source scripts/options.sh
echo "=== configure"
cmake -S . -B "$normal_tree" "${normal_options[@]}"
cmake -S . -B "$sanitizer_tree" "${sanitizer_options[@]}"
step_done "configure"

echo "=== build $normal_tree"
cmake --build "$normal_tree" -j "$jobs"
step_done "build $normal_tree"

export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1:strict_string_checks=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
export LSAN_OPTIONS=suppressions=$PWD/tests/lsan.supp:print_suppressions=0
# Most tests wait on something (a camera's time-out, a window, a namespace), so three run at once per processor; the
# few that keep a processor busy take three slots (tests/CMakeLists.txt).
test_jobs=$((jobs * 3))

# Those that count every answer of a flood run first, alone, with nothing else on the processors.
echo "=== test $normal_tree: the tests that run alone"
count_ctest "$normal_tree" -L alone
step_done "test $normal_tree: the tests that run alone"

# The normal tree's other tests leave most of the processors' time unused: the sanitizer tree builds meanwhile, at the
# lowest priority, so that it takes only what the tests leave.
echo "=== test $normal_tree, while $sanitizer_tree builds"
build_log=$(mktemp)
(
    started=$SECONDS
    rc=0
    nice -n 19 cmake --build "$sanitizer_tree" -j "$jobs" >"$build_log" 2>&1 || rc=$?
    echo "=== build $sanitizer_tree: $((SECONDS - started)) s" >>"$build_log"
    exit $rc
) &
build_pid=$!
count_ctest "$normal_tree" -j "$test_jobs" -LE alone
step_done "test $normal_tree"
build_status=0
wait "$build_pid" || build_status=$?
echo "=== build $sanitizer_tree (its output)"
cat "$build_log"
rm -f "$build_log"
step_done "build $sanitizer_tree, after the tests of $normal_tree"

if [ "$build_status" -eq 0 ]; then
    echo "=== test $sanitizer_tree"
    # LeakSanitizer now and then crashes in its own check at a test's exit, after the test passed: such a test alone
    # runs again.
    count_ctest --rerun-lsan-crash "$sanitizer_tree" -j "$test_jobs"
    step_done "test $sanitizer_tree"
else
    echo "=== $sanitizer_tree did not build: its tests did not run"
    status=1
fi

echo "ctest: $passed passed, $failed failed, $reruns rerun after LeakSanitizer's own crash (in $SECONDS s)"
exit $status
