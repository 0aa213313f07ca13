#!/bin/sh
# Runs a test in a network namespace of its own that has only loopback, so that nothing it does (a name lookup,
# say) can leave the machine. Where namespaces cannot be made (not root), the test runs as it is and is told so
# by KORVANE_NET_ISOLATED being unset.
if unshare -n true 2>/dev/null; then
    exec unshare -n sh -c 'ip link set lo up && KORVANE_NET_ISOLATED=1 exec "$@"' sh "$@"
fi
exec "$@"
