#!/usr/bin/env bash
# Builds the libFuzzer target of the XML nesting check and the skin's setting.xml reader
# (tests/fuzz/SkinSettingFuzzer.cpp) with clang and runs it, seeded with the setting.xml files under
# tests/fuzz/seeds/skin-setting (those tools/make-skins writes, and some of the tests' own).
#
#   tools/fuzz-skin-setting.sh [SECONDS] [extra libFuzzer options]
#
# SECONDS defaults to 600. One process on one core; the corpus grows in build-fuzz/corpus-skin_setting_fuzzer,
# faults land in build-fuzz/artifacts. Installs clang and libclang-rt-dev when they are missing.
set -euo pipefail
cd "$(dirname "$0")/.."
# shellcheck source=tools/fuzz-common.sh
source tools/fuzz-common.sh
seconds=${1:-600}
shift || true

fuzz_build skin_setting_fuzzer "Qt6Core tinyxml" "" tests/fuzz/SkinSettingFuzzer.cpp src/deskclock/SkinSetting.cpp \
    src/platform/XmlNesting.cpp
fuzz_run skin_setting_fuzzer "$seconds" tests/fuzz/seeds/skin-setting -- "$@"
