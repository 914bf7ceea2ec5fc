#!/usr/bin/env bash
# completion_test.sh SHELL COMPLETIONS_DIR QUILLORY_RENAME [QUILLORY]
# Completes command lines of quillory-rename (and of quillory, when given) in SHELL (bash, zsh or
# fish) with the completion files of COMPLETIONS_DIR, in a folder of sub-folders and files, and
# compares what is offered with what is expected. Also checks that every option each program knows
# is offered after "--".
set -euo pipefail
shell=$1
completions=$(realpath "$2")
program=$(realpath "$3")
window=${4:+$(realpath "$4")}
here=$(dirname "$(realpath "$0")")

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir "$work/folder one" "$work/-dash" "$work/beta"
touch "$work/notes.txt" "$work/log.txt"
cd "$work"

# Prints the matches offered for the command line $1, one a line, as the shell shows them; its
# first word names the program, and so the completion file and function.
offered() {
    local command=${1%% *}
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
            "_${COMP_WORDS[0]//-/_}"
            [[ ${#COMPREPLY[@]} -eq 0 ]] || printf "%s\n" "${COMPREPLY[@]}"' \
            _ "$completions/$command.bash" "${words[@]}"
        ;;
    zsh)
        zsh -f "$here/zsh_complete.zsh" "$completions" "$1" "$work/.zcompdump"
        ;;
    fish)
        fish --no-config -c 'source $argv[1]; complete --do-complete $argv[2]' \
            "$completions/$command.fish" "$1" | cut -f1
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
entries="$folders log.txt notes.txt"
# The rule kinds, as the program's help lists them from its table of rule kinds.
modes=$("$program" --help | awk '/^Modes and their options/ { on = 1; next } /^$/ { on = 0 }
    on && /^  [a-z]/ { print $1 }' | sort | tr '\n' ' ')
modes=${modes% }
[[ " $modes " == *" case "*" "* && " $modes " == *" replace "* ]] || {
    echo "FAIL: no rule kinds found in the help: '$modes'"
    exit 1
}
check "quillory-rename --mode " "$modes"
check "quillory-rename --mode=" "$modes"
check "quillory-rename --mode=re" "$(tr ' ' '\n' <<<"$modes" | grep '^re' | tr '\n' ' ' | sed 's/ $//')"
check "quillory-rename --case " "each-word first-word lower upper"
check "quillory-rename . --mode case --case u" "upper"
check "quillory-rename --remove " "digits edges punctuation spaces"
check "quillory-rename --shift " "down up"
check "quillory-rename --at " "end start"
check "quillory-rename --order " "name natural"
check "quillory-rename --mode case --then --mode " "$modes"
check "quillory-rename --recipe l" "log.txt"
check "quillory-rename --no-n" "--no-numbering"
check "quillory-rename --undo" "--undo --undo-log"
check "quillory-rename --ver" "--verbose --version"
check "quillory-rename --from0 " "$entries"
check "quillory-rename --search " ""
check "quillory-rename --undo l" "log.txt"
# The arguments are a folder or the files to rename.
check "quillory-rename " "$entries"
check "quillory-rename --mode shift " "$entries"
check "quillory-rename --mode case -- " "$entries"
check "quillory-rename --mode case -- -" "-dash"

# The window takes one folder, or a file whose folder it opens, and nothing after it.
if [[ -n $window ]]; then
    check "quillory " "$entries"
    check "quillory --" "--help --version"
    check "quillory --h" "--help"
    check "quillory beta " ""
fi

# Every option of each program's help that it accepts is offered.
known=0
for command in "$program" ${window:+"$window"}; do
    offered_options=$(offered "$(basename "$command") --" | normalised)
    for option in $("$command" --help | grep -o -- '--[a-z][a-z0-9-]*' | sort -u); do
        if "$command" "$option" </dev/null 2>&1 | grep -q "unknown option"; then
            continue
        fi
        known=$((known + 1))
        if [[ " $offered_options " != *" $option "* ]]; then
            echo "FAIL [$shell] the option $option is not offered after '$(basename "$command") --' (offered: $offered_options)"
            failures=$((failures + 1))
        fi
    done
done

if [[ $failures -ne 0 ]]; then
    exit 1
fi
echo "$shell: every completion as expected ($known options)"
