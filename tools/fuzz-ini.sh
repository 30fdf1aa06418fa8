#!/usr/bin/env bash
# Builds the INI reader's and writer's libFuzzer target (tests/fuzz/IniFileFuzzer.cpp) with clang and runs it, seeded
# with the language files (resources/language) and the cfg.ini files under tests/fuzz/seeds/ini.
#
#   tools/fuzz-ini.sh [SECONDS] [extra libFuzzer options]
#
# SECONDS defaults to 600. One process on one core; the corpus grows in build-fuzz/corpus-ini_file_fuzzer, faults
# land in build-fuzz/artifacts. Installs clang and libclang-rt-dev when they are missing.
set -euo pipefail
cd "$(dirname "$0")/.."
# shellcheck source=tools/fuzz-common.sh
source tools/fuzz-common.sh
seconds=${1:-600}
shift || true

fuzz_build ini_file_fuzzer Qt6Core "" tests/fuzz/IniFileFuzzer.cpp src/platform/IniFile.cpp
fuzz_run ini_file_fuzzer "$seconds" resources/language tests/fuzz/seeds/ini -- "$@"
