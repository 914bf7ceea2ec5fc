#!/usr/bin/env bash
# completion_test.sh SHELL COMPLETIONS_DIR QUILLORY_RENAME
# Completes command lines of quillory-rename in SHELL (bash, zsh or fish) with the completion file
# of COMPLETIONS_DIR, in a folder of sub-folders and files, and compares what is offered with what
# is expected. Also checks that every option the program knows is offered after "--".
set -euo pipefail
shell=$1
completions=$(realpath "$2")
program=$(realpath "$3")
here=$(dirname "$(realpath "$0")")

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir "$work/folder one" "$work/-dash" "$work/beta"
touch "$work/notes.txt" "$work/log.txt"
cd "$work"

# Prints the matches offered for the command line $1, one a line, as the shell shows them.
offered() {
    case $shell in
    bash)
        # bash splits the line at spaces and at "=", as its COMP_WORDBREAKS says.
        local -a words
        read -ra words <<<"${1//=/ = }"
        [[ $1 == *" " || $1 == *= ]] && words+=("")
        bash --norc --noprofile -c '
            source "$1"
            shift
            COMP_WORDS=("$@")
            COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
            _quillory_rename
            [[ ${#COMPREPLY[@]} -eq 0 ]] || printf "%s\n" "${COMPREPLY[@]}"' \
            _ "$completions/quillory-rename.bash" "${words[@]}"
        ;;
    zsh)
        zsh -f "$here/zsh_complete.zsh" "$completions" "$1" "$work/.zcompdump"
        ;;
    fish)
        fish --no-config -c 'source $argv[1]; complete --do-complete $argv[2]' \
            "$completions/quillory-rename.fish" "$1" | cut -f1
        ;;
    esac
}

# The matches in one form for every shell: without fish's "--option=" before a value and its "/"
# after a folder, without zsh's backslashes before spaces, sorted, once each, on one line.
normalised() {
    sed -e 's/^--[a-z-]*=//' -e 's|/$||' -e 's/\\ / /g' | sort -u | paste -sd' ' -
}

failures=0
check() {
    local line=$1 expected=$2 got
    got=$(offered "$line" | normalised)
    if [[ "$got" != "$expected" ]]; then
        echo "FAIL [$shell] '$line': offered '$got', expected '$expected'"
        failures=$((failures + 1))
    fi
}

folders="-dash beta folder one"
check "quillory-rename --mode " "add case remove replace shift"
check "quillory-rename --mode=" "add case remove replace shift"
check "quillory-rename --mode=re" "remove replace"
check "quillory-rename --case " "each-word first-word lower upper"
check "quillory-rename . --mode case --case u" "upper"
check "quillory-rename --remove " "digits edges punctuation spaces"
check "quillory-rename --shift " "down up"
check "quillory-rename --at " "end start"
check "quillory-rename --no-n" "--no-numbering"
check "quillory-rename --undo" "--undo --undo-log"
check "quillory-rename --search " ""
check "quillory-rename --undo l" "log.txt"
check "quillory-rename " "$folders"
check "quillory-rename --mode shift " "$folders"
check "quillory-rename --mode case -- " "$folders"
check "quillory-rename --mode case -- -" "-dash"

# Every option of the program's help that it accepts is offered.
known=()
for option in $("$program" --help | grep -o -- '--[a-z][a-z-]*' | sort -u); do
    if ! "$program" "$option" 2>&1 | grep -q "unknown option"; then
        known+=("$option")
    fi
done
offered_options=$(offered "quillory-rename --" | normalised)
for option in "${known[@]}"; do
    if [[ " $offered_options " != *" $option "* ]]; then
        echo "FAIL [$shell] the option $option is not offered after '--' (offered: $offered_options)"
        failures=$((failures + 1))
    fi
done

if [[ $failures -ne 0 ]]; then
    exit 1
fi
echo "$shell: every completion as expected (${#known[@]} options)"
