#!/usr/bin/env bash
# Builds the libFuzzer target for the rewrite of pasted HTML (tests/fuzz/PastedHtmlFuzzer.cpp) with clang and runs it
# with the HTML under tests/fuzz/seeds/pasted-html as its seed corpus.
#
#   tools/fuzz-pasted-html.sh [SECONDS] [extra libFuzzer options]
#
# SECONDS defaults to 600. One process on one core; the corpus grows in build-fuzz/corpus-pasted_html_fuzzer, faults
# land in build-fuzz/artifacts. Installs clang and libclang-rt-dev when they are missing.
set -euo pipefail
cd "$(dirname "$0")/.."
# shellcheck source=tools/fuzz-common.sh
source tools/fuzz-common.sh
seconds=${1:-600}
shift || true

fuzz_build pasted_html_fuzzer Qt6Gui "" tests/fuzz/PastedHtmlFuzzer.cpp src/controls/PastedHtml.cpp \
    src/controls/RtfPictures.cpp
fuzz_run pasted_html_fuzzer "$seconds" tests/fuzz/seeds/pasted-html -- "$@"
