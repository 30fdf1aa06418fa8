#!/usr/bin/env bash
# Builds the HTTP request manager's tests with ThreadSanitizer in build-tsan/ (apart from the normal test build,
# which uses AddressSanitizer, with which ThreadSanitizer cannot be combined) and runs them. Extra arguments go to
# the test executable. Qt itself is not instrumented, so the workers share nothing with Qt: they report through
# a mutex-guarded queue and an eventfd.
set -euo pipefail
cd "$(dirname "$0")/.."

launcher=()
if command -v ccache >/dev/null; then
    launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)
fi
cmake -S . -B build-tsan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DVELMORA_SANITIZE=OFF -DVELMORA_WERROR=ON \
    -DCMAKE_CXX_FLAGS="-fsanitize=thread -fno-omit-frame-pointer" \
    -DCMAKE_EXE_LINKER_FLAGS="-fsanitize=thread" "${launcher[@]}" >/dev/null
cmake --build build-tsan --target web_tests

# halt_on_error makes any report fail the run; second_deadlock_stack gives both stacks of a lock-order report.
export TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1 ${TSAN_OPTIONS:-}"
export QT_QPA_PLATFORM=offscreen TZ=UTC LANG=C.UTF-8
build-tsan/tests/web/web_tests --gtest_filter='HttpRequestManagerTest.*:UpdateCheckServerTest.*' "$@"
