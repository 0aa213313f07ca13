#!/usr/bin/env bash
# Usage: sanitizer-verdict.sh FILE
# FILE holds the whole output of one failed test run of the sanitizer tree (the test command puts ctest's status line
# for the test above it). Prints "rerun" when the only thing wrong is LeakSanitizer's own crash while it stops the
# threads for its check at exit (an intermittent fault of the tool, not a leak), and "fail" for anything else.
set -euo pipefail

file=${1:?usage: sanitizer-verdict.sh FILE}
if [ ! -r "$file" ]; then
    echo "sanitizer-verdict.sh: cannot read $file" >&2
    echo fail
    exit 0
fi

verdict() {
    echo "$1"
    exit 0
}

# LeakSanitizer's own crash: its tracer thread caught a signal, and the tool gave up.
grep -qE 'Tracer caught signal [0-9]+' "$file" || verdict fail
grep -qF 'LeakSanitizer has encountered a fatal error' "$file" || verdict fail

# Anything else wrong: a failed check, a report of the sanitizers themselves, a fuzzer's crash or finding, a fatal
# message, the test crashing, killed or out of time.
wrong=(
    -e '^FAIL!'                               # QtTest: a failed check
    -e '^XPASS'                               # QtTest: an expected failure that passed
    -e '^QFATAL'                              # QtTest: qFatal, or a signal caught in a test function
    -e 'ERROR: AddressSanitizer'
    -e 'AddressSanitizer:DEADLYSIGNAL'
    -e 'ERROR: UndefinedBehaviorSanitizer'
    -e 'runtime error:'                       # UndefinedBehaviorSanitizer
    -e 'ERROR: LeakSanitizer'                 # "detected memory leaks"
    -e 'detected memory leaks'
    -e 'CHECK failed'                         # a sanitizer's internal check
    -e 'ERROR: libFuzzer'                     # a fuzzer's crash, leak, time-out or out-of-memory
    -e 'Test unit written to'                 # a fuzzer's finding
    -e 'SUMMARY: (AddressSanitizer|UndefinedBehaviorSanitizer|LeakSanitizer|libFuzzer)'
    -e '\*\*\*Timeout'                        # ctest's status: out of time
    -e '\*\*\*Exception: [A-Za-z]'            # ctest's status: SegFault, Illegal, Numerical, ...
    -e 'Subprocess killed'
)
grep -qE "${wrong[@]}" "$file" && verdict fail

# QtTest's totals: any failure counts.
grep -E '^Totals: [0-9]+ passed, [0-9]+ failed' "$file" | grep -qvE '^Totals: [0-9]+ passed, 0 failed' && verdict fail
# A QtTest run that started but never reached its totals ended early: the test crashed.
starts=$(grep -cE '^\*{9} Start testing of ' "$file" || true)
totals=$(grep -cE '^Totals: [0-9]+ passed, ' "$file" || true)
[ "$starts" -le "$totals" ] || verdict fail

verdict rerun
