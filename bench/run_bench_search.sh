#!/usr/bin/env bash
# Runs bench_search in the namespace pair of tests/netns/run.sh (root). Usage: run_bench_search.sh [build folder]
set -u
here=$(cd "$(dirname "$0")" && pwd)
build=${1:-$here/../build}
build=$(cd "$build" && pwd) || exit 2
exec "$here/../tests/netns/run.sh" --camsim "$build/bin/camsim" -- "$build/bin/bench_search"
