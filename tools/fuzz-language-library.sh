#!/usr/bin/env bash
# Builds the language library loader's libFuzzer target (tests/fuzz/LanguageLibraryFuzzer.cpp) with clang and runs
# it, seeded with the language libraries: those the build made (build*/app/language/velmora/*.rcc) and, made here
# with Qt's rcc from resources/*.qrc, the layouts, menus and pictures of each language.
#
#   tools/fuzz-language-library.sh [SECONDS] [extra libFuzzer options]
#
# SECONDS defaults to 600. One process on one core; the corpus grows in build-fuzz/corpus-language_library_fuzzer,
# faults land in build-fuzz/artifacts. Installs clang and libclang-rt-dev when they are missing.
set -euo pipefail
cd "$(dirname "$0")/.."
# shellcheck source=tools/fuzz-common.sh
source tools/fuzz-common.sh
seconds=${1:-600}
shift || true

seeds=build-fuzz/seeds-language-library
mkdir -p "$seeds"
rcc=$(qtpaths6 --query QT_HOST_LIBEXECS)/rcc
for qrc in resources/*.qrc; do
    "$rcc" --binary "$qrc" -o "$seeds/$(basename "$qrc" .qrc).rcc"
done
for built in build*/app/language/velmora/*.rcc; do
    [ -f "$built" ] && cp "$built" "$seeds/built-$(basename "$built")"
done

fuzz_build language_library_fuzzer Qt6Core "" tests/fuzz/LanguageLibraryFuzzer.cpp src/platform/LanguageLibrary.cpp
# The libraries are over a hundred kilobytes: room for them and for what the fuzzer adds.
fuzz_run language_library_fuzzer "$seconds" "$seeds" -- -max_len=262144 "$@"
