#!/usr/bin/env bash
# Builds the iCalendar reader's libFuzzer target (tests/fuzz/CalendarFileFuzzer.cpp) with clang and runs it, seeded
# with the calendar files under tests/ical/fixtures and tests/fuzz/seeds/calendar-file.
#
#   tools/fuzz-calendar-file.sh [SECONDS] [extra libFuzzer options]
#
# SECONDS defaults to 600. One process on one core; the corpus grows in build-fuzz/corpus-calendar_file_fuzzer,
# faults land in build-fuzz/artifacts. Installs clang and libclang-rt-dev when they are missing.
set -euo pipefail
cd "$(dirname "$0")/.."
# shellcheck source=tools/fuzz-common.sh
source tools/fuzz-common.sh
seconds=${1:-600}
shift || true

fuzz_build calendar_file_fuzzer "Qt6Core libical" "" tests/fuzz/CalendarFileFuzzer.cpp src/ical/CalendarFile.cpp \
    src/ical/CalendarReader.cpp src/ical/CalendarScan.cpp src/ical/CalendarWriter.cpp src/ical/IcalValues.cpp
fuzz_run calendar_file_fuzzer "$seconds" tests/ical/fixtures tests/fuzz/seeds/calendar-file -- "$@"
