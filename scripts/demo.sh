#!/usr/bin/env bash
# Main job: set up, build, and run the batch program against simulated cameras.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build -j "$(nproc)"
echo "Built into build/bin. The batch program is not there yet: this command will start it against simulated cameras once it is."
