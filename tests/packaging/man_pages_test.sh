#!/usr/bin/env bash
# man_pages_test.sh BUILD_MAN_DIR PROGRAM PAGE [PROGRAM PAGE]...
# Lints each manual page with mandoc and groff (every message fails), checks that the build's
# compressed copy in BUILD_MAN_DIR is the page itself, and that the page documents every option
# that PROGRAM's --help names and PROGRAM accepts.
set -uo pipefail
build_man=$1
shift

failures=0
fail() {
    echo "FAIL $*"
    failures=$((failures + 1))
}

linters=0
while [[ $# -ge 2 ]]; do
    program=$1 page=$2
    shift 2
    name=$(basename "$page")

    if command -v mandoc >/dev/null; then
        linters=$((linters + 1))
        messages=$(mandoc -T lint -W all "$page" 2>&1)
        [[ -z $messages ]] || fail "mandoc on $name:"$'\n'"$messages"
    fi
    if command -v groff >/dev/null; then
        linters=$((linters + 1))
        messages=$(groff -k -T utf8 -ww -man -z "$page" 2>&1)
        [[ -z $messages ]] || fail "groff on $name:"$'\n'"$messages"
    fi

    if ! zcat "$build_man/$name.gz" | cmp -s - "$page"; then
        fail "$build_man/$name.gz is not the compressed $page: rebuild"
    fi

    # Each option that the program's help names and the program accepts has an entry of its own:
    # the tag line after a .TP, where the page writes it "\-\-mode".
    tags=$(awk 'tag { print; tag = 0 } /^\.TP/ { tag = 1 }' "$page" | sed 's/\\-/-/g')
    for option in $("$program" --help | grep -o -- '--[a-z][a-z-]*' | sort -u); do
        if "$program" "$option" </dev/null 2>&1 | grep -q "unknown option"; then
            continue
        fi
        grep -qE -- "(^|[ \"])$option([ \",]|$)" <<<"$tags" || fail "$name has no entry for $option"
    done
done

[[ $linters -gt 0 ]] || fail "neither mandoc nor groff is installed (apt-get install mandoc groff-base)"
[[ $failures -eq 0 ]] || exit 1
echo "the manual pages are clean and document every option"
