#!/usr/bin/env bash
# Builds Quillory and starts it on the folder given (the working folder without one).
set -euo pipefail
start="${1:-$PWD}"
[[ "$start" == /* ]] || start="$PWD/$start"
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh
cmake --preset default -DQUILLORY_GUI=ON >/dev/null
cmake --build --preset default

if [[ -x build/bin/quillory ]]; then
    exec build/bin/quillory "$start"
fi
exec build/bin/quillory-rename --help
