#!/bin/sh
# Runs a test on a virtual X display of its own (Xvfb, 1920 x 1080 unless KORVANE_XVFB_SCREEN gives another
# "<width>x<height>x<depth>", GLX over Mesa's software renderer). Xvfb picks a free display number itself and ends
# when the test's last connection closes, also when the test is killed.
set -u
dir=$(mktemp -d) || exit 1
Xvfb -displayfd 3 -screen 0 "${KORVANE_XVFB_SCREEN:-1920x1080x24}" -nolisten tcp -terminate +extension GLX 3>"$dir/display" 2>"$dir/log" &
server=$!
tries=0
while [ ! -s "$dir/display" ]; do
    if ! kill -0 "$server" 2>/dev/null || [ "$tries" -ge 400 ]; then
        echo "xvfb.sh: Xvfb did not start:" >&2
        cat "$dir/log" >&2
        kill "$server" 2>/dev/null
        rm -rf "$dir"
        exit 1
    fi
    tries=$((tries + 1))
    sleep 0.05
done
DISPLAY=":$(head -n 1 "$dir/display")"
export DISPLAY
if [ -n "${ASAN_OPTIONS:-}" ]; then
    # Qt's X platform plugin brings libraries the sanitizer runs cannot fix (tests/asan.supp).
    ASAN_OPTIONS="$ASAN_OPTIONS:suppressions=$(dirname "$0")/asan.supp"
    # Mesa unloads its driver when the last context goes; the leak check would then count blocks held only by the
    # driver's globals. Loaded up front, the driver stays until the end.
    for driver in /usr/lib/*/dri/swrast_dri.so; do
        [ -e "$driver" ] && LD_PRELOAD="${LD_PRELOAD:+$LD_PRELOAD:}$driver"
    done
    export ASAN_OPTIONS LD_PRELOAD
fi
"$@"
status=$?
kill "$server" 2>/dev/null
wait "$server" 2>/dev/null
rm -rf "$dir"
exit "$status"
