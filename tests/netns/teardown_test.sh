#!/usr/bin/env bash
# Checks that run.sh passes the command's exit status on and removes its namespaces whatever happened.
# Usage: teardown_test.sh <run.sh> <camsim>
set -u
run=$1
camsim=$2
base=$(printf '%x' $(( $$ % 65536 )))
status=0
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
echo '{"identities": [{"id": "T1", "address": "192.0.2.20"}]}' >"$work/good.json"
echo '{"identities": [{"id": "T1"}]}' >"$work/bad.json"

check() {
    local name=$1 tag=$2 want=$3; shift 3
    timeout 60 "$run" --camsim "$camsim" --tag "$tag" "$@" >"$work/out" 2>&1
    local rc=$?
    if [ "$rc" -ne "$want" ]; then
        echo "FAIL $name: exit status $rc, expected $want"; cat "$work/out"; status=1
    fi
    if ip netns list | grep -q -- "-$tag\b"; then
        echo "FAIL $name: namespace left behind:"; ip netns list | grep -- "-$tag"; status=1
        ip netns del "kv-c-$tag" 2>/dev/null; ip netns del "kv-s-$tag" 2>/dev/null
    fi
    [ $status -eq 0 ] && echo "ok $name"
}

check "success" "${base}a" 0 -- true
check "command fails" "${base}b" 7 -- sh -c 'exit 7'
check "camsim running" "${base}c" 0 --scenario "$work/good.json" -- sh -c 'ping -c 1 -W 2 192.0.2.20 >/dev/null'
check "bad scenario" "${base}d" 99 --scenario "$work/bad.json" -- true
check "process left behind" "${base}e" 0 -- sh -c 'sleep 300 >/dev/null 2>&1 & exit 0'
check "no command" "${base}f" 99

# A run killed outright leaves its pair behind; the next run removes it.
stale=${base}g
ip netns add "kv-c-$stale" && ip netns add "kv-s-$stale" && mkdir -p /run/korvane-netns &&
    sh -c 'echo $$' >"/run/korvane-netns/$stale.pid"
check "after a killed run" "${base}h" 0 -- true
if ip netns list | grep -q -- "-$stale\b" || [ -e "/run/korvane-netns/$stale.pid" ]; then
    echo "FAIL stale pair not removed"; status=1
    ip netns del "kv-c-$stale" 2>/dev/null; ip netns del "kv-s-$stale" 2>/dev/null
else
    echo "ok stale pair removed"
fi
exit $status
