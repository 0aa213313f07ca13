#!/usr/bin/env bash
# Main job: set up, build, and run the batch program against simulated cameras.
#
# The cameras (camsim) live in a network namespace joined to a second one in which the batch program runs
# (tests/netns/run.sh; needs root, so sudo is used when not root): nothing is sent to the real network.
# With a display (DISPLAY set) the program opens on it; close its window to end the demo. Without one, or with
# --screenshot, it runs on a virtual display (Xvfb) and a picture of its window after the first search is saved
# to build/demo/bastlane.png.
set -euo pipefail
cd "$(dirname "$0")/.."
top=$PWD

# What run.sh executes inside the client namespace: the batch program, shown or photographed.
if [ "${1:-}" = "--client" ]; then
    mode=$2
    out=$3
    export XDG_CONFIG_HOME=$out/config XDG_DATA_HOME=$out/data XDG_RUNTIME_DIR=$out/runtime
    mkdir -p "$XDG_CONFIG_HOME" "$XDG_DATA_HOME" "$XDG_RUNTIME_DIR"
    chmod 700 "$XDG_RUNTIME_DIR"
    if [ "$mode" = window ]; then
        exec "$top/build/bin/Bastlane"
    fi
    cameras=$4
    reachable=$5
    log=$out/bastlane.log
    "$top/build/bin/Bastlane" >"$log" 2>&1 &
    pid=$!
    # The search ends with one line per local address; then the accessibility test logs in to each camera.
    for _ in $(seq 1 300); do
        grep -q 'NETSDK_SearchDevice' "$log" && break
        kill -0 "$pid" 2>/dev/null || break
        sleep 0.1
    done
    for _ in $(seq 1 100); do
        [ "$(grep -c 'NETSDK_LoginEx(.*reason 0$' "$log")" -ge "$reachable" ] && break
        sleep 0.1
    done
    sleep 1
    shot=$out/bastlane.png
    rm -f "$shot"
    title=$(printf 'ZEMRO - V2.0.1.21')
    import -window "$title" "$shot" 2>/dev/null || import -window root "$shot"
    running=1
    kill -0 "$pid" 2>/dev/null || running=0
    kill "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
    # Each camera the search found is a row of the table, and each row the program could reach was logged in to.
    found=$(grep -c '^Found device (' "$log" || true)
    reached=$(grep -c 'NETSDK_LoginEx(.*reason 0$' "$log" || true)
    problem=
    [ "$running" -eq 1 ] || problem="the program ended before its picture was taken"
    [ -s "$shot" ] || problem="no screenshot was taken"
    [ "$reached" -ge "$reachable" ] || problem="$reached of the $reachable reachable cameras were reached"
    [ "$found" -eq "$cameras" ] || problem="the window lists $found of the $cameras simulated cameras"
    if [ -n "$problem" ]; then
        echo "demo: $problem; the program said:" >&2
        tail -n 20 "$log" >&2
        exit 1
    fi
    echo "demo: the window lists $found cameras, $reached of them reachable."
    exit 0
fi

out=$top/build/demo
cameras=6
reachable=5

# Runs the client part in the namespace pair on the current display (root for the namespaces; sudo drops the
# environment, so the display is handed over explicitly).
in_namespaces() {
    if [ "$(id -u)" -eq 0 ]; then sudo=(); else sudo=(sudo); fi
    "${sudo[@]}" env "DISPLAY=$DISPLAY" "XAUTHORITY=${XAUTHORITY:-$HOME/.Xauthority}" "KORVANE_BIN_DIR=$top/build/bin" \
        bash "$top/tests/netns/run.sh" --camsim "$top/build/bin/camsim" --scenario "$out/cameras.json" -- \
        bash "$top/scripts/demo.sh" --client "$@"
}

# Under xvfb-run: the virtual display is set up.
if [ "${1:-}" = "--virtual-display" ]; then
    in_namespaces screenshot "$out" "$cameras" "$reachable"
    exit
fi

screenshot=0
[ "${1:-}" = "--screenshot" ] && screenshot=1
[ -n "${DISPLAY:-}" ] || screenshot=1

bash scripts/setup.sh
source scripts/options.sh
cmake -S . -B "$normal_tree" "${normal_options[@]}"
# Only what the demo runs: the four programs, camsim with its stream fixtures, the label template and the
# translations (the test command builds the rest: tests, fuzzers, benchmarks).
cmake --build "$normal_tree" -j "$(nproc)" --target Bastlane Fenwarp Orlvue Tamsel camsim camsim_fixtures \
    tamsel_label_template translations ffmpeg_link

mkdir -p "$out"
# A handful of cameras on the client's segment 192.0.2.0/24, and one on another segment that the program finds
# but cannot reach.
cp scripts/demo-cameras.json "$out/cameras.json"

if [ "$screenshot" -eq 0 ]; then
    echo "demo: the batch program opens on display $DISPLAY with $cameras simulated cameras; close its window to end."
    in_namespaces window "$out"
else
    echo "demo: no display (or --screenshot): the batch program runs on a virtual display."
    xvfb-run -a -s "-screen 0 1280x800x24" bash "$top/scripts/demo.sh" --virtual-display
    echo "demo: screenshot of the batch program after its first search: $out/bastlane.png"
fi
