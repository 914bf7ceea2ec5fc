#!/usr/bin/env bash
# Builds Quillory and runs the whole test suite. Under CI (CI=true) compiler warnings are errors.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh
bash scripts/check-format.sh

preset=default
if [[ "${CI:-}" == "true" ]]; then
    preset=ci
fi
# The tests and benchmarks are named on: scripts/run.sh leaves them off in the same build folder.
cmake --preset "$preset" -DQUILLORY_GUI=ON -DBUILD_TESTING=ON -DQUILLORY_BENCH=ON
cmake --build --preset "$preset"

# The fuzz targets are built with clang's libFuzzer runtime; without the runtime they are skipped.
if bash scripts/fuzz.sh --check; then
    bash scripts/fuzz.sh --build
else
    echo "clang's libFuzzer runtime is missing: the fuzz targets are not built"
fi

QT_QPA_PLATFORM=offscreen ctest --preset "$preset" --output-on-failure

# The engine's and the command line's tests once more under AddressSanitizer and
# UndefinedBehaviorSanitizer (the window's tests stay out: under the sanitizers Qt makes them slow).
cmake --preset asan -DQUILLORY_GUI=OFF
cmake --build --preset asan
ctest --preset asan --output-on-failure -j2
