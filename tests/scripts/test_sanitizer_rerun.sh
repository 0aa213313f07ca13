#!/usr/bin/env bash
# The test command's reruns (scripts/ctest-counts.sh, as scripts/test.sh uses it) on a ctest tree of stand-in tests:
# each prints QtTest's output of one run, by a list of how its runs end, and LeakSanitizer's crash where told.
set -uo pipefail
counts_script=$(cd "$(dirname "$0")/../../scripts" && pwd)/ctest-counts.sh
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# The stand-in: its Nth run ends as the Nth word of its plan says (pass, crash: the checks pass and LeakSanitizer
# crashes at exit, fail: a check fails and LeakSanitizer crashes at exit).
cat >"$work/standin.sh" <<'STANDIN'
#!/bin/sh
plan=$1 counter=$2
runs=$(($(cat "$counter" 2>/dev/null || echo 0) + 1))
echo "$runs" >"$counter"
how=$(echo "$plan" | cut -d, -f"$runs")
echo "********* Start testing of TestStandIn *********"
if [ "$how" = fail ]; then
    echo "FAIL!  : TestStandIn::check() Compared values are not the same"
    echo "Totals: 1 passed, 1 failed, 0 skipped, 0 blacklisted, 5ms"
else
    echo "PASS   : TestStandIn::check()"
    echo "Totals: 2 passed, 0 failed, 0 skipped, 0 blacklisted, 5ms"
fi
echo "********* Finished testing of TestStandIn *********"
[ "$how" = pass ] && exit 0
echo "Tracer caught signal 11: addr=0xf738 pc=0x55563a326c6a sp=0x7fb2f45bdd40" >&2
echo "==$$==LeakSanitizer has encountered a fatal error." >&2
kill -ABRT $$
STANDIN

failures=0
check() {
    if [ "$2" = "$3" ]; then
        echo "PASS: $1: $2"
    else
        echo "FAIL: $1: expected $3, got $2"
        failures=$((failures + 1))
    fi
}

# name | the stand-in's plan | status | passed | failed | reruns | runs of the stand-in
cases=(
    "crash, then a pass"              crash,pass       0 2 0 1 2
    "crash twice, then a pass"        crash,crash,pass 0 2 0 2 3
    "crash on every run"              crash,crash,crash 1 1 1 2 3
    "failed check and crash"          fail,pass        1 1 1 0 1
    "crash, then a failed check"      crash,fail,pass  1 1 1 1 2
    "pass"                            pass             0 2 0 0 1
)
for ((k = 0; k < ${#cases[@]}; k += 7)); do
    name=${cases[k]}
    tree=$work/tree$k
    mkdir -p "$tree"
    # A test that passes beside the stand-in, which stays as it is.
    cat >"$tree/CTestTestfile.cmake" <<TESTS
add_test(tst_standin "/bin/sh" "$work/standin.sh" "${cases[k + 1]}" "$tree/runs")
add_test(tst_beside "/bin/sh" "-c" "echo 'Totals: 1 passed, 0 failed, 0 skipped, 0 blacklisted, 1ms'")
TESTS
    output=$(
        set -euo pipefail # as in test.sh
        source "$counts_script"
        count_ctest --rerun-lsan-crash "$tree" -j 2
        echo "counts: $status $passed $failed $reruns"
    )
    echo "$output" | sed 's/^/    /'
    check "$name: status passed failed reruns" "$(echo "$output" | grep '^counts: ' | cut -d' ' -f2-)" \
        "${cases[k + 2]} ${cases[k + 3]} ${cases[k + 4]} ${cases[k + 5]}"
    check "$name: runs of the stand-in" "$(cat "$tree/runs")" "${cases[k + 6]}"
    check "$name: reruns told" "$(echo "$output" | grep -c '^=== rerun [0-9] of at most 2: tst_standin: LeakSanitizer crashed at exit (Tracer caught signal 11)')" "${cases[k + 5]}"
done

# Without --rerun-lsan-crash (the normal tree) nothing runs again.
tree=$work/plain
mkdir -p "$tree"
echo "add_test(tst_standin \"/bin/sh\" \"$work/standin.sh\" crash,pass \"$tree/runs\")" >"$tree/CTestTestfile.cmake"
output=$(
    set -euo pipefail
    source "$counts_script"
    count_ctest "$tree"
    echo "counts: $status $passed $failed $reruns"
)
check "normal tree: status passed failed reruns" "$(echo "$output" | grep '^counts: ' | cut -d' ' -f2-)" "1 0 1 0"
check "normal tree: runs of the stand-in" "$(cat "$tree/runs")" 1

echo "$failures failed"
[ "$failures" -eq 0 ]
