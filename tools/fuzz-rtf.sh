#!/usr/bin/env bash
# Builds the RTF reader's libFuzzer target (tests/fuzz/RtfReaderFuzzer.cpp) with clang and runs it with the RTF
# fixtures as its seed corpus.
#
#   tools/fuzz-rtf.sh [SECONDS] [extra libFuzzer options]
#
# SECONDS defaults to 600. One process on one core; the corpus grows in build-fuzz/corpus-rtf_reader_fuzzer, faults
# land in build-fuzz/artifacts. Installs clang and libclang-rt-dev when they are missing.
set -euo pipefail
cd "$(dirname "$0")/.."
# shellcheck source=tools/fuzz-common.sh
source tools/fuzz-common.sh
seconds=${1:-600}
shift || true

fuzz_build rtf_reader_fuzzer Qt6Gui "" tests/fuzz/RtfReaderFuzzer.cpp src/controls/RtfReader.cpp \
    src/controls/RtfWriter.cpp src/controls/RtfPictures.cpp src/platform/TextConversion.cpp
fuzz_run rtf_reader_fuzzer "$seconds" tests/controls/fixtures -- "$@"
