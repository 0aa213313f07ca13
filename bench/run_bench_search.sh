#!/usr/bin/env bash
# Runs bench_search in the namespace pair of tests/netns/run.sh (root).
# Usage: run_bench_search.sh [build folder] [cameras] [prefix] [rmem_max]
#   (defaults: build, 1021, 198.18.0.0/22, 212992: the receive buffer of a non-root process on a stock host; 0: full)
set -u
here=$(cd "$(dirname "$0")" && pwd)
build=${1:-$here/../build}
build=$(cd "$build" && pwd) || exit 2
shift $(($# > 0 ? 1 : 0))
exec "$here/../tests/netns/run.sh" --camsim "$build/bin/camsim" -- "$build/bin/bench_search" "$@"
