#!/usr/bin/env bash
# Builds Quillory and runs the whole test suite. Under CI (CI=true) compiler warnings are errors.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh

preset=default
if [[ "${CI:-}" == "true" ]]; then
    preset=ci
fi
cmake --preset "$preset" -DQUILLORY_GUI=ON
cmake --build --preset "$preset"

# The fuzz target is built with clang's libFuzzer runtime; without the runtime it is skipped.
if bash scripts/fuzz.sh --check; then
    cmake --preset fuzz >/dev/null
    cmake --build --preset fuzz --target build_new_name_fuzz
else
    echo "clang's libFuzzer runtime is missing: the fuzz target is not built"
fi

QT_QPA_PLATFORM=offscreen ctest --preset "$preset" --output-on-failure
