# Sourced by test.sh (and by the test of its reruns): runs ctest in a build tree and keeps the totals.
#
#     count_ctest [--rerun-lsan-crash] DIR [ctest arguments...]
#
# adds to passed, failed and reruns, and sets status to 1 when a test failed or ctest found nothing to run.
# --rerun-lsan-crash: a failed test whose only fault is LeakSanitizer's own crash at exit (sanitizer-verdict.sh) runs
# again, at most twice, and counts as passed only if a rerun passes.

passed=0
failed=0
reruns=0
status=0
ctest_scripts=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
ctest_max_reruns=2

# Prints the output of test $2 from ctest's log $1 (the last run's).
ctest_test_output() {
    awk -v name="$2" '
        $0 ~ "^[0-9]+/[0-9]+ Testing: " && $NF == name { found = 1; next }
        found == 1 && /^Output:$/ { found = 2; getline; next }
        found == 2 {
            at = index($0, "<end of output>")
            if (at > 0) { if (at > 1) print substr($0, 1, at - 1); exit }
            print
        }' "$1"
}

# Writes what the rule reads of test $2's failed run in tree $1 to $4: ctest's status line from the console log $3,
# then the test's output.
ctest_failed_run() {
    {
        grep -E "Test +#[0-9]+: $2 " "$3" | tail -n 1 || true
        ctest_test_output "$1/Testing/Temporary/LastTest.log" "$2"
    } >"$4"
}

# Reruns test $2 of tree $1 while its last failed run, in $3, is only LeakSanitizer's crash; 0 once a rerun passed.
ctest_rerun_lsan_crash() {
    local dir=$1 name=$2 run=$3 attempt verdict console
    for ((attempt = 1; attempt <= ctest_max_reruns; ++attempt)); do
        verdict=$(bash "$ctest_scripts/sanitizer-verdict.sh" "$run")
        if [ "$verdict" != rerun ]; then
            [ "$attempt" -eq 1 ] || echo "=== $name failed on its rerun, and not only by LeakSanitizer's crash"
            return 1
        fi
        echo "=== rerun $attempt of at most $ctest_max_reruns: $name: LeakSanitizer crashed at exit" \
            "($(grep -oE 'Tracer caught signal [0-9]+' "$run" | head -n 1)) and nothing else went wrong"
        reruns=$((reruns + 1))
        console=$(mktemp)
        (cd "$dir" && ctest --output-on-failure -R "^$name\$") 2>&1 | tee "$console" || true
        if grep -qE '^100% tests passed, 0 tests failed out of 1$' "$console"; then
            rm -f "$console"
            echo "=== $name passed on its rerun"
            return 0
        fi
        ctest_failed_run "$dir" "$name" "$console" "$run"
        rm -f "$console"
    done
    echo "=== $name failed on each of its $ctest_max_reruns reruns"
    return 1
}

count_ctest() {
    local rerun=0
    if [ "$1" = --rerun-lsan-crash ]; then
        rerun=1
        shift
    fi
    local dir=$1
    shift
    local log
    log=$(mktemp)
    rm -f "$dir/Testing/Temporary/LastTestsFailed.log"
    (cd "$dir" && ctest --output-on-failure "$@") 2>&1 | tee "$log" || true
    local line
    line=$(grep -E '^[0-9]+% tests passed, [0-9]+ tests? failed out of [0-9]+' "$log" | tail -n 1 || true)
    if [ -n "$line" ]; then
        local f t
        f=$(echo "$line" | sed -E 's/.* ([0-9]+) tests? failed out of ([0-9]+).*/\1/')
        t=$(echo "$line" | sed -E 's/.* failed out of ([0-9]+).*/\1/')
        if [ "$rerun" -eq 1 ] && [ "$f" -gt 0 ] && [ -f "$dir/Testing/Temporary/LastTestsFailed.log" ]; then
            # Every failed run is kept before the first rerun overwrites ctest's log.
            local names=() runs=() name k
            while IFS=: read -r _ name; do
                [ -n "$name" ] || continue
                names+=("$name")
                runs+=("$(mktemp)")
                ctest_failed_run "$dir" "$name" "$log" "${runs[-1]}"
            done <"$dir/Testing/Temporary/LastTestsFailed.log"
            for k in "${!names[@]}"; do
                if ctest_rerun_lsan_crash "$dir" "${names[$k]}" "${runs[$k]}"; then
                    f=$((f - 1))
                fi
                rm -f "${runs[$k]}"
            done
        fi
        failed=$((failed + f))
        passed=$((passed + t - f))
        [ "$f" -eq 0 ] || status=1
    elif ! grep -q 'No tests were found' "$log"; then
        status=1
    fi
    rm -f "$log"
}
