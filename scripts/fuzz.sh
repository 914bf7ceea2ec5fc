#!/usr/bin/env bash
# Runs one fuzz target for the given number of seconds (default 60).
#   scripts/fuzz.sh store 300    build, then fuzz the settings store for five minutes
#   scripts/fuzz.sh 300          the name pipeline (build_new_name), the default target
#   scripts/fuzz.sh --list       the names of the targets (fuzz/NAME_fuzz.cpp)
#   scripts/fuzz.sh --build      build every target
#   scripts/fuzz.sh --check      exit 0 when clang and its libFuzzer runtime are present
# Each target starts from its seeds in fuzz/seeds/NAME and grows its corpus in fuzz/corpus/NAME,
# which git ignores. Long runs share the machine: run them with `nice -n 10`.
set -euo pipefail
cd "$(dirname "$0")/.."

have_fuzzer() {
    command -v clang++ >/dev/null || return 1
    echo 'extern "C" int LLVMFuzzerTestOneInput(const unsigned char*, unsigned long) { return 0; }' |
        clang++ -x c++ -fsanitize=fuzzer - -o /dev/null 2>/dev/null
}

targets() {
    for source in fuzz/*_fuzz.cpp; do
        source="${source#fuzz/}"
        echo "${source%_fuzz.cpp}"
    done
}

case "${1:-}" in
--check)
    have_fuzzer
    exit
    ;;
--list)
    targets
    exit
    ;;
esac
have_fuzzer || { echo "clang's libFuzzer runtime is missing (apt-get install clang libclang-rt-14-dev)"; exit 2; }

if [[ "${1:-}" == "--build" ]]; then
    cmake --preset fuzz >/dev/null
    exec cmake --build --preset fuzz --target $(targets | sed 's/$/_fuzz/')
fi

target=build_new_name
if [[ -n "${1:-}" && ! "$1" =~ ^[0-9]+$ ]]; then
    target="$1"
    shift
fi
targets | grep -qx "$target" || { echo "no fuzz target '$target'; the targets are: $(targets | xargs)"; exit 2; }
seconds="${1:-60}"

# Inputs stay small enough for thousands of runs a second; a run that takes seconds or a single
# allocation of tens of MiB is a finding. The store's and the folder menu's targets read each
# input's body repeated to 16 KiB as well, and check what reading allocates itself; the folder
# menu's inputs hold up to five files, cut at zero bytes. A photo's head needs room for an EXIF block.
options=(-max_len=512 -timeout=5)
case "$target" in
store | folder_menu) options=(-max_len=4096 -timeout=10) ;;
undo_log) options=(-max_len=2048 -timeout=10) ;;
exif_date) options=(-max_len=8192 -timeout=5) ;;
esac

cmake --preset fuzz >/dev/null
cmake --build --preset fuzz --target "${target}_fuzz"
mkdir -p "fuzz/corpus/$target"
exec "build-fuzz/bin/${target}_fuzz" -max_total_time="$seconds" "${options[@]}" -malloc_limit_mb=64 \
    -rss_limit_mb=1024 -print_final_stats=1 "fuzz/corpus/$target" "fuzz/seeds/$target"
