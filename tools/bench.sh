#!/usr/bin/env bash
# Builds the optimised benchmark build (build-bench/) and runs every benchmark; each prints its own figures.
set -euo pipefail
cd "$(dirname "$0")/.."
tools/install-deps.sh
cmake --preset bench >/dev/null
cmake --build --preset bench
for benchmark in build-bench/bench/*_benchmark; do
    echo "== $(basename "$benchmark")"
    "$benchmark" "$@"
done
