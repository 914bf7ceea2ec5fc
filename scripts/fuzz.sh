#!/usr/bin/env bash
# Runs the name-pipeline fuzz target for the given number of seconds (default 60).
#   scripts/fuzz.sh 300        build, then fuzz for five minutes
#   scripts/fuzz.sh --check    exit 0 when clang and its libFuzzer runtime are present
set -euo pipefail
cd "$(dirname "$0")/.."

have_fuzzer() {
    command -v clang++ >/dev/null || return 1
    echo 'extern "C" int LLVMFuzzerTestOneInput(const unsigned char*, unsigned long) { return 0; }' |
        clang++ -x c++ -fsanitize=fuzzer - -o /dev/null 2>/dev/null
}

if [[ "${1:-}" == "--check" ]]; then
    have_fuzzer
    exit
fi
have_fuzzer || { echo "clang's libFuzzer runtime is missing (apt-get install clang libclang-rt-14-dev)"; exit 2; }

seconds="${1:-60}"
cmake --preset fuzz >/dev/null
cmake --build --preset fuzz --target build_new_name_fuzz
mkdir -p fuzz/corpus/build_new_name
exec build-fuzz/bin/build_new_name_fuzz -max_total_time="$seconds" -max_len=512 -timeout=5 \
    -print_final_stats=1 fuzz/corpus/build_new_name fuzz/seeds/build_new_name
