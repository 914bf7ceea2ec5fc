#!/usr/bin/env bash
# update-rule-docs.sh GENERATOR [--check]
# Writes the parts of quillory-rename's completion files and manual page that the table of rule
# kinds makes (--mode and the options of the steps) between their "BEGIN rule kinds" and "END rule
# kinds" lines, as GENERATOR (the build's quillory-rule-docs) prints them. With --check, changes
# nothing and fails when a file differs from what the table gives.
set -euo pipefail
generator=$(realpath "$1")
check=${2:-}
root=$(dirname "$(dirname "$(realpath "$0")")")

failures=0
# update FILE FORM: the lines between the markers of FILE become GENERATOR FORM's output.
update() {
    local file=$root/$1 form=$2 new
    new=$(mktemp)
    # The part goes through the environment, where awk reads its backslashes as they are.
    part=$("$generator" "$form") awk '
        /BEGIN rule kinds/ { print; print ENVIRON["part"]; skipping = 1; next }
        /END rule kinds/ { skipping = 0 }
        !skipping { print }' "$file" >"$new"
    if [[ $check == --check ]]; then
        if ! cmp -s "$new" "$file"; then
            echo "FAIL $1 differs from the table of rule kinds: run scripts/update-rule-docs.sh $1"
            diff -u "$file" "$new" || true
            failures=$((failures + 1))
        fi
        rm -f "$new"
    else
        cat "$new" >"$file"
        rm -f "$new"
    fi
}

update completions/quillory-rename.bash bash
update completions/_quillory-rename zsh
update completions/quillory-rename.fish fish
update man/quillory-rename.1 man

[[ $failures -eq 0 ]] || exit 1
[[ $check == --check ]] && echo "the completions and the manual page list every rule kind and option of the table"
exit 0
