#!/usr/bin/env bash
# Builds the test build (AddressSanitizer and UndefinedBehaviorSanitizer, warnings as errors; the benchmarks are
# compiled, not run), checks that every source is formatted with .clang-format and runs every test. Fails when the
# build, the formatting or a test fails.
set -euo pipefail
cd "$(dirname "$0")/.."
tools/install-deps.sh
cmake --preset test >/dev/null
cmake --build --preset test
format=ok
cmake --build --preset test --target format-check || format=failed
ctest --preset test -j2 "$@"
if [ "$format" != ok ]; then
    echo "Sources above are not formatted: cmake --build --preset test --target format" >&2
    exit 1
fi
