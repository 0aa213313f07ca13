#!/usr/bin/env bash
# The rule that tells LeakSanitizer's own crash at a test's exit ("rerun") from every real fault ("fail"), on short
# samples of what a failed test run prints.
set -uo pipefail
verdict_script=$(cd "$(dirname "$0")/../../scripts" && pwd)/sanitizer-verdict.sh
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

passing='********* Start testing of TestMainWindow *********
PASS   : TestMainWindow::initTestCase()
QWARN  : TestMainWindow::save() a warning that fails nothing
PASS   : TestMainWindow::save()
PASS   : TestMainWindow::cleanupTestCase()
Totals: 3 passed, 0 failed, 0 skipped, 0 blacklisted, 17148ms
********* Finished testing of TestMainWindow *********'
failing='********* Start testing of TestMainWindow *********
PASS   : TestMainWindow::initTestCase()
FAIL!  : TestMainWindow::save() Compared values are not the same
   Actual   (saved): 0
   Expected (true) : 1
PASS   : TestMainWindow::cleanupTestCase()
Totals: 2 passed, 1 failed, 0 skipped, 0 blacklisted, 17148ms
********* Finished testing of TestMainWindow *********'
crash='Tracer caught signal 11: addr=0xf738 pc=0x55563a326c6a sp=0x7fb2f45bdd40
==9525==LeakSanitizer has encountered a fatal error.
==9525==HINT: For debugging, try setting environment variable LSAN_OPTIONS=verbosity=1:log_threads=1
==9525==HINT: LeakSanitizer does not work under ptrace (strace, gdb, etc)
Aborted'
leak='
=================================================================
==9525==ERROR: LeakSanitizer: detected memory leaks

Direct leak of 24 byte(s) in 1 object(s) allocated from:
    #0 0x55d0e1 in operator new(unsigned long)
    #1 0x55d1f2 in LabelDocument::load() labeldesigner/LabelDocument.cpp:88:17

SUMMARY: AddressSanitizer: 24 byte(s) leaked in 1 allocation(s).'
asan='=================================================================
==9525==ERROR: AddressSanitizer: heap-use-after-free on address 0x602000000010 at pc 0x55d0e1 bp 0x7ffd sp 0x7ffd
READ of size 4 at 0x602000000010 thread T0
    #0 0x55d0e1 in BoxItem::paint() labeldesigner/BoxItem.cpp:120:9
SUMMARY: AddressSanitizer: heap-use-after-free labeldesigner/BoxItem.cpp:120:9 in BoxItem::paint()'
ubsan='labeldesigner/BoxItem.cpp:120:9: runtime error: signed integer overflow: 2147483647 + 1 cannot be represented in type '"'int'"
fuzzer='INFO: Seed: 1234
#2	INITED cov: 120 ft: 130 corp: 4/80b exec/s: 0 rss: 60Mb
==77== ERROR: libFuzzer: deadly signal
MS: 1 ChangeBit-; base unit: 0000
artifact_prefix='"'./'"'; Test unit written to ./crash-da39a3ee5e6b4b0d3255bfef95601890afd80709'
fuzzer_done='INFO: Seed: 1234
#2	INITED cov: 120 ft: 130 corp: 4/80b exec/s: 0 rss: 60Mb
Done 5231 runs in 5 second(s)'
halfway='********* Start testing of TestMainWindow *********
PASS   : TestMainWindow::initTestCase()'
fatal='QFATAL : TestMainWindow::print() Received signal 11
         Function time: 5ms Total time: 900ms'

# name | ctest's status line ("" for none) | output | verdict
cases=(
    "crash after passing checks"        "" "$passing
$crash" rerun
    "crash in an unwrapped test"        "12/150 Test #12: tst_designerwindow ....Subprocess aborted***Exception:  24.1 sec" "$passing
$crash" rerun
    "crash after a fuzzer's last run"   "" "$fuzzer_done
$crash" rerun
    "crash after a failed check"        "" "$failing
$crash" fail
    "leak report"                       "" "$passing
$leak" fail
    "leak report, then the crash"       "" "$passing
$leak
$crash" fail
    "AddressSanitizer error, then the crash" "" "$asan
$crash" fail
    "UndefinedBehaviorSanitizer, then the crash" "" "$ubsan
$passing
$crash" fail
    "fuzzer's finding, then the crash"  "" "$fuzzer
$crash" fail
    "fatal message, then the crash"     "" "$halfway
$fatal
$crash" fail
    "test ended before its totals"      "" "$halfway
$crash" fail
    "crash, but ctest timed the test out" "12/150 Test #12: tst_designerwindow ....***Timeout 300.0 sec" "$passing
$crash" fail
    "crash, but the test segfaulted"    "12/150 Test #12: tst_designerwindow ....***Exception: SegFault  2.1 sec" "$passing
$crash" fail
    "tracer line alone"                 "" "$passing
Tracer caught signal 11: addr=0xf738 pc=0x55563a326c6a sp=0x7fb2f45bdd40" fail
    "passing output, no crash"          "" "$passing" fail
    "failed check, no crash"            "" "$failing" fail
    "empty output"                      "" "" fail
)

failures=0
for ((k = 0; k < ${#cases[@]}; k += 4)); do
    name=${cases[k]}
    sample=$work/sample
    { [ -z "${cases[k + 1]}" ] || echo "${cases[k + 1]}"; echo "${cases[k + 2]}"; } >"$sample"
    got=$(bash "$verdict_script" "$sample")
    if [ "$got" = "${cases[k + 3]}" ]; then
        echo "PASS: $name: $got"
    else
        echo "FAIL: $name: expected ${cases[k + 3]}, got '$got'"
        failures=$((failures + 1))
    fi
done
got=$(bash "$verdict_script" "$work/missing" 2>/dev/null)
if [ "$got" = fail ]; then echo "PASS: a missing file: fail"; else echo "FAIL: a missing file gave '$got'"; failures=$((failures + 1)); fi
echo "$failures failed"
[ "$failures" -eq 0 ]
