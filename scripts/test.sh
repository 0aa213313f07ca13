#!/usr/bin/env bash
# Installs what is missing, builds the normal (gcc) and the sanitizer (clang, ASan+UBSan, libFuzzer)
# configurations, and runs every test in both. Exits non-zero when anything fails.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/setup.sh

jobs=$(nproc)
status=0

run_config() {
    local dir=$1; shift
    echo "=== configure $dir"
    cmake -S . -B "$dir" -G Ninja "$@"
    echo "=== build $dir"
    cmake --build "$dir" -j "$jobs"
    echo "=== test $dir"
    # Network-namespace tests share fixed ports and addresses: they run one at a time after the rest.
    (cd "$dir" && ctest --output-on-failure -j "$jobs" -LE netns) || status=1
    (cd "$dir" && ctest --output-on-failure -L netns) || status=1
}

run_config build -DCMAKE_BUILD_TYPE=RelWithDebInfo
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1:strict_string_checks=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
export LSAN_OPTIONS=suppressions=$PWD/tests/lsan.supp:print_suppressions=0
run_config build-asan -DCMAKE_BUILD_TYPE=Debug -DKORVANE_SANITIZE=ON \
    -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++

if [ $status -eq 0 ]; then echo "ALL TESTS PASSED"; else echo "SOME TESTS FAILED"; fi
exit $status
