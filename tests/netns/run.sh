#!/usr/bin/env bash
# Runs ONE command in a client network namespace that a veth pair joins to a camera namespace, optionally with
# camsim serving a scenario in the camera namespace, and always tears both namespaces down again.
#
# Usage: run.sh [--camsim PATH] [--scenario FILE] [--log FILE] [--tag TAG] [--] command [args...]
#   --camsim    the camsim program (default: $KORVANE_BIN_DIR/camsim, else build/bin/camsim of this tree)
#   --scenario  start camsim with this scenario in the camera namespace (it adds and moves the cameras' addresses
#               on its veth itself) and wait for its READY line; without it no camsim runs, and the command may
#               start its own (see tests/support/camsim_process.h)
#   --log       camsim's event log (default: a temporary file removed at the end)
#   --tag       suffix of the namespace and link names (default: random); at most 8 characters [0-9a-z]
#
# Layout:  client namespace "kv-c-TAG": lo, veth "kvcTAG" 192.0.2.1/24 (brd +), routes 224.0.0.0/4 and default
#          on the veth;  camera namespace "kv-s-TAG": lo, veth "kvsTAG" with no address of its own, the same two
#          routes.  Any address can be a camera's; only addresses that camsim added answer.
# The command runs as root in the client namespace with this environment:
#   KORVANE_NETNS_CLIENT, KORVANE_NETNS_CAMERA   namespace names (ip netns exec $KORVANE_NETNS_CAMERA ...)
#   KORVANE_NETNS_CLIENT_IF, KORVANE_NETNS_CAMERA_IF   the two veth ends
#   KORVANE_CLIENT_ADDRESS                       192.0.2.1
#   KORVANE_CAMSIM                               the camsim program
#   KORVANE_CAMSIM_LOG                           camsim's event log (only with --scenario)
# Exit status: the command's; 99 when the harness itself could not be set up. Must run as root.
set -u

here=$(cd "$(dirname "$0")" && pwd)
camsim=""
scenario=""
log=""
tag=""
while [ $# -gt 0 ]; do
    case "$1" in
        --camsim) camsim=$2; shift 2 ;;
        --scenario) scenario=$2; shift 2 ;;
        --log) log=$2; shift 2 ;;
        --tag) tag=$2; shift 2 ;;
        --) shift; break ;;
        -*) echo "run.sh: unknown option $1" >&2; exit 99 ;;
        *) break ;;
    esac
done
if [ $# -eq 0 ]; then
    echo "run.sh: no command given" >&2
    exit 99
fi
if [ "$(id -u)" -ne 0 ]; then
    echo "run.sh: must run as root (network namespaces)" >&2
    exit 99
fi
if [ -z "$camsim" ]; then
    if [ -n "${KORVANE_BIN_DIR:-}" ]; then camsim=$KORVANE_BIN_DIR/camsim; else camsim=$here/../../build/bin/camsim; fi
fi
if [ -z "$tag" ]; then
    tag=$(printf '%x' $(( ($$ * 32768 + RANDOM) % 4294967295 )))
fi
if ! [[ "$tag" =~ ^[0-9a-z]{1,8}$ ]]; then
    echo "run.sh: bad tag \"$tag\"" >&2
    exit 99
fi

cli=kv-c-$tag
cam=kv-s-$tag
owners=/run/korvane-netns

# A run that was killed outright (SIGKILL) could not tear down: remove what such runs left behind.
remove_pair() {
    local ns
    for ns in "kv-c-$1" "kv-s-$1"; do
        if ip netns list | grep -qw "^$ns"; then
            for pid in $(ip netns pids "$ns" 2>/dev/null); do kill -KILL "$pid" 2>/dev/null; done
            ip netns del "$ns" 2>/dev/null
        fi
    done
}
mkdir -p "$owners"
for owner in "$owners"/*.pid; do
    [ -e "$owner" ] || continue
    pid=$(cat "$owner" 2>/dev/null)
    if [ -n "$pid" ] && ! kill -0 "$pid" 2>/dev/null; then
        remove_pair "$(basename "$owner" .pid)"
        rm -f "$owner"
    fi
done
if [ -e "$owners/$tag.pid" ] || ip netns list | grep -q -- "-$tag\b"; then
    echo "run.sh: namespaces with tag $tag are in use" >&2
    exit 99
fi
echo $$ >"$owners/$tag.pid"
cli_if=kvc$tag
cam_if=kvs$tag
work=$(mktemp -d /tmp/korvane-netns.XXXXXX)
camsim_pid=""

teardown() {
    local rc=$?
    trap - EXIT INT TERM
    if [ -n "$camsim_pid" ] && kill -0 "$camsim_pid" 2>/dev/null; then
        kill -TERM "$camsim_pid" 2>/dev/null
        for _ in $(seq 1 100); do kill -0 "$camsim_pid" 2>/dev/null || break; sleep 0.05; done
        kill -KILL "$camsim_pid" 2>/dev/null
        wait "$camsim_pid" 2>/dev/null
    fi
    # Whatever the command left running inside the namespaces goes with them.
    remove_pair "$tag"
    rm -f "$owners/$tag.pid"
    if [ $rc -ne 0 ] && [ -s "$work/camsim.err" ]; then
        echo "run.sh: camsim said:" >&2
        tail -n 20 "$work/camsim.err" >&2
    fi
    rm -rf "$work"
    exit $rc
}
trap teardown EXIT
trap 'exit 130' INT
trap 'exit 143' TERM

fail() {
    echo "run.sh: $*" >&2
    exit 99
}

ip netns add "$cli" || fail "cannot add namespace $cli"
ip netns add "$cam" || fail "cannot add namespace $cam"
ip link add "$cli_if" netns "$cli" type veth peer name "$cam_if" netns "$cam" || fail "cannot add the veth pair"
ip -n "$cli" link set lo up &&
    ip -n "$cli" addr add 192.0.2.1/24 brd + dev "$cli_if" &&
    ip -n "$cli" link set "$cli_if" up &&
    ip -n "$cli" route add 224.0.0.0/4 dev "$cli_if" &&
    ip -n "$cli" route add default dev "$cli_if" || fail "cannot set up $cli"
ip -n "$cam" link set lo up &&
    ip -n "$cam" link set "$cam_if" up &&
    ip -n "$cam" route add 224.0.0.0/4 dev "$cam_if" &&
    ip -n "$cam" route add default dev "$cam_if" || fail "cannot set up $cam"

export KORVANE_NETNS_CLIENT=$cli KORVANE_NETNS_CAMERA=$cam
export KORVANE_NETNS_CLIENT_IF=$cli_if KORVANE_NETNS_CAMERA_IF=$cam_if
export KORVANE_CLIENT_ADDRESS=192.0.2.1 KORVANE_CAMSIM=$camsim

if [ -n "$scenario" ]; then
    [ -x "$camsim" ] || fail "no camsim program at $camsim"
    [ -n "$log" ] || log=$work/events.jsonl
    ip netns exec "$cam" "$camsim" --scenario "$scenario" --log "$log" --manage-addresses "$cam_if" \
        >"$work/camsim.out" 2>"$work/camsim.err" &
    camsim_pid=$!
    for _ in $(seq 1 600); do
        grep -q '^READY$' "$work/camsim.out" 2>/dev/null && break
        kill -0 "$camsim_pid" 2>/dev/null || break
        sleep 0.05
    done
    grep -q '^READY$' "$work/camsim.out" 2>/dev/null || fail "camsim did not become ready"
    export KORVANE_CAMSIM_LOG=$log
fi

ip netns exec "$cli" "$@"
