#!/usr/bin/env bash
# Builds the command line's libFuzzer target (tests/fuzz/CommandLineFuzzer.cpp) with clang and runs it, seeded with
# the command lines under tests/fuzz/seeds/command-line (arguments separated by NUL bytes, the program's name first).
#
#   tools/fuzz-command-line.sh [SECONDS] [extra libFuzzer options]
#
# SECONDS defaults to 600. One process on one core; the program's answers go to /dev/null (-close_fd_mask=3), the
# corpus grows in build-fuzz/corpus-command_line_fuzzer, faults land in build-fuzz/artifacts. Installs clang and
# libclang-rt-dev when they are missing.
set -euo pipefail
cd "$(dirname "$0")/.."
# shellcheck source=tools/fuzz-common.sh
source tools/fuzz-common.sh
seconds=${1:-600}
shift || true

fuzz_build command_line_fuzzer Qt6Core "" tests/fuzz/CommandLineFuzzer.cpp src/app/CommandLine.cpp
fuzz_run command_line_fuzzer "$seconds" tests/fuzz/seeds/command-line -- -close_fd_mask=3 "$@"
