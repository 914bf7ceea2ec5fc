#!/usr/bin/env bash
# Builds the two programs, quillory and quillory-rename, and starts the window on the folder given
# (the working folder without one). Only what they need is installed and built: the tests, the
# benchmarks and the fuzz targets are left to scripts/test.sh, which builds them in the same
# build folder.
set -euo pipefail
start="${1:-$PWD}"
[[ "$start" == /* ]] || start="$PWD/$start"
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh --run
cmake --preset default -DQUILLORY_GUI=ON -DBUILD_TESTING=OFF -DQUILLORY_BENCH=OFF >/dev/null
cmake --build --preset default

if [[ -x build/bin/quillory ]]; then
    exec build/bin/quillory "$start"
fi
exec build/bin/quillory-rename --help
