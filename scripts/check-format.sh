#!/usr/bin/env bash
# Fails, naming the files, when a C++ source file of the repository differs from what clang-format
# makes of it with the project's .clang-format. `scripts/check-format.sh --fix` formats them.
set -euo pipefail
cd "$(dirname "$0")/.."

mapfile -t sources < <(git ls-files '*.cpp' '*.h')
if [[ "${1:-}" == "--fix" ]]; then
    clang-format -i "${sources[@]}"
    exit 0
fi
unformatted=()
for source in "${sources[@]}"; do
    clang-format "$source" | cmp -s - "$source" || unformatted+=("$source")
done
if [[ ${#unformatted[@]} -ne 0 ]]; then
    echo "These files are not formatted as .clang-format says (scripts/check-format.sh --fix):" >&2
    printf '  %s\n' "${unformatted[@]}" >&2
    exit 1
fi
