# shellcheck shell=bash
# Sourced by the tools/fuzz-*.sh scripts: builds one libFuzzer target with clang (AddressSanitizer and
# UndefinedBehaviorSanitizer on) into build-fuzz/ and runs it on one core.

# clang and its sanitizer and libFuzzer runtimes, installed when missing (as root, or through sudo).
fuzz_require_clang() {
    if command -v clang++ >/dev/null && compgen -G "/usr/lib/llvm-*/lib/clang/*/lib/linux/libclang_rt.fuzzer-x86_64.a" \
        >/dev/null; then
        return
    fi
    local sudo=""
    [ "$(id -u)" -eq 0 ] || sudo="sudo"
    echo "Installing clang and libclang-rt-dev"
    DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -q clang libclang-rt-dev
}

# fuzz_build NAME "PKG-CONFIG MODULES" EXTRA-LINKER-FLAGS SOURCE...: builds build-fuzz/NAME when it is missing or
# older than one of its sources or one of our headers.
fuzz_build() {
    local name=$1 modules=$2 libraries=$3
    shift 3
    fuzz_require_clang
    mkdir -p build-fuzz
    local binary="build-fuzz/$name"
    if [ ! -x "$binary" ] || [ -n "$(find "$@" -newer "$binary")$(find src tests -name '*.h' -newer "$binary")" ]; then
        # shellcheck disable=SC2046,SC2086
        clang++ -std=c++20 -g -O1 -fPIC -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=undefined \
            -DQT_NO_CAST_FROM_ASCII -DQT_NO_KEYWORDS -DVELMORA_VERSION='"0.0.0.0"' -Isrc -Itests \
            $(pkg-config --cflags $modules) "$@" $(pkg-config --libs $modules) $libraries -o "$binary"
    fi
}

# fuzz_run NAME SECONDS SEED-FOLDER... [-- extra libFuzzer options]: runs build-fuzz/NAME for SECONDS, its corpus
# growing in build-fuzz/corpus-NAME and faults landing in build-fuzz/artifacts/NAME-*; prints the number of inputs
# run (stat::number_of_executed_units) at the end.
fuzz_run() {
    local name=$1 seconds=$2
    shift 2
    local seeds=()
    while [ $# -gt 0 ] && [ "$1" != "--" ]; do
        seeds+=("$1")
        shift
    done
    [ $# -gt 0 ] && shift
    mkdir -p "build-fuzz/corpus-$name" build-fuzz/artifacts
    exec "build-fuzz/$name" "build-fuzz/corpus-$name" "${seeds[@]}" -max_total_time="$seconds" -max_len=65536 \
        -timeout=10 -rss_limit_mb=2048 -artifact_prefix="build-fuzz/artifacts/$name-" -print_final_stats=1 "$@"
}
