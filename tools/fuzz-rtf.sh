#!/usr/bin/env bash
# Builds the RTF reader's libFuzzer target with clang (AddressSanitizer and UndefinedBehaviorSanitizer on) and runs it
# with the RTF fixtures as its seed corpus.
#
#   tools/fuzz-rtf.sh [SECONDS] [extra libFuzzer options]
#
# SECONDS defaults to 600. One process on one core; the corpus grows in build-fuzz/corpus, faults land in
# build-fuzz/artifacts. Needs clang and libclang-rt-dev (apt-get install clang libclang-rt-dev).
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-600}
shift || true
out=build-fuzz
mkdir -p "$out/corpus" "$out/artifacts"

sources=(tests/fuzz/RtfReaderFuzzer.cpp src/controls/RtfReader.cpp src/controls/RtfWriter.cpp
    src/controls/RtfPictures.cpp src/platform/TextConversion.cpp)
if [ ! -x "$out/rtf_reader_fuzzer" ] || [ -n "$(find "${sources[@]}" src/controls/*.h -newer "$out/rtf_reader_fuzzer")" ]; then
    # shellcheck disable=SC2046
    clang++ -std=c++20 -g -O1 -fPIC -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=undefined \
        -DQT_NO_CAST_FROM_ASCII -DQT_NO_KEYWORDS -Isrc $(pkg-config --cflags Qt6Gui) \
        "${sources[@]}" $(pkg-config --libs Qt6Gui) -o "$out/rtf_reader_fuzzer"
fi

exec "$out/rtf_reader_fuzzer" "$out/corpus" tests/controls/fixtures -max_total_time="$seconds" \
    -max_len=65536 -timeout=10 -rss_limit_mb=2048 -artifact_prefix="$out/artifacts/" -print_final_stats=1 "$@"
