#!/usr/bin/env bash
# Builds the version-file reader's libFuzzer target (tests/fuzz/VersionFileFuzzer.cpp) with clang and runs it, seeded
# with the version files under tests/fuzz/seeds/version-file.
#
#   tools/fuzz-version-file.sh [SECONDS] [extra libFuzzer options]
#
# SECONDS defaults to 600. One process on one core; the corpus grows in build-fuzz/corpus-version_file_fuzzer, faults
# land in build-fuzz/artifacts. Installs clang and libclang-rt-dev when they are missing.
set -euo pipefail
cd "$(dirname "$0")/.."
# shellcheck source=tools/fuzz-common.sh
source tools/fuzz-common.sh
seconds=${1:-600}
shift || true

fuzz_build version_file_fuzzer "Qt6Core tinyxml" "" tests/fuzz/VersionFileFuzzer.cpp src/web/VersionInfo.cpp \
    src/platform/XmlNesting.cpp
fuzz_run version_file_fuzzer "$seconds" tests/fuzz/seeds/version-file -- "$@"
