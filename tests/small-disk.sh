#!/bin/sh
# Runs a test with a small file system of its own (1 MiB of tmpfs in a mount namespace of the test's own) at
# $KORVANE_SMALL_DISK, which the test fills to see how writes fail on a full disk. Where the namespace cannot be made
# (not root), the test runs as it is and is told so by KORVANE_SMALL_DISK being unset.
if unshare -m true 2>/dev/null; then
    folder=$(mktemp -d "${TMPDIR:-/tmp}/small-disk.XXXXXX") || exit 1
    # unshare makes the mounts private: the tmpfs is seen by the test alone and goes with it.
    unshare -m sh -c 'mount -t tmpfs -o size=1m tmpfs "$0" && KORVANE_SMALL_DISK="$0" "$@"' "$folder" "$@"
    status=$?
    rmdir "$folder"
    exit $status
fi
exec "$@"
