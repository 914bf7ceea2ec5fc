# bash completion for quillory-rename: its options, the fixed values of --mode, of the options of
# the steps and of --order, files for the recipes, the undo logs and the list of files, and files
# and folders for the arguments (a folder, or the files to rename).

_quillory_rename()
{
    local cur=${COMP_WORDS[COMP_CWORD]} prev=""
    ((COMP_CWORD > 0)) && prev=${COMP_WORDS[COMP_CWORD - 1]}
    # bash splits "--mode=ca" at the "=" into the words "--mode", "=" and "ca".
    if [[ $cur == "=" ]]; then
        cur=""
    elif [[ $prev == "=" ]] && ((COMP_CWORD > 1)); then
        prev=${COMP_WORDS[COMP_CWORD - 2]}
    fi

    COMPREPLY=()
    local values=""
    # BEGIN rule kinds: scripts/update-rule-docs.sh writes this part from the table of rule kinds
    case $prev in
    --mode) values="case remove replace add shift counter regex date translit" ;;
    --case) values="first-word each-word upper lower" ;;
    --remove) values="spaces edges digits punctuation" ;;
    --at) values="start end" ;;
    --shift) values="up down" ;;
    --source) values="modified taken" ;;
    --scheme) values="russian latin-ascii" ;;
    --punctuation | --search | --replace | --add | --from | --start | --step | --width | --separator | --format)
        return 0 # free text
        ;;
    esac
    local step_options="--mode --case --remove --punctuation --search --replace --ignore-case --add --at --shift --from --start --step --width --separator --across-folders --source --format --scheme"
    # END rule kinds
    case $prev in
    --order) values="name natural" ;;
    --undo-log | --undo | --from0 | --recipe | --save-recipe)
        compopt -o filenames 2>/dev/null
        mapfile -t COMPREPLY < <(compgen -f -- "$cur")
        return 0
        ;;
    --ext)
        return 0 # free text
        ;;
    esac
    if [[ -n $values ]]; then
        mapfile -t COMPREPLY < <(compgen -W "$values" -- "$cur")
        return 0
    fi

    # After "--" every word is a folder or a file.
    local i
    for ((i = 1; i < COMP_CWORD; i++)); do
        if [[ ${COMP_WORDS[i]} == "--" ]]; then
            compopt -o filenames 2>/dev/null
            mapfile -t COMPREPLY < <(compgen -f -- "$cur")
            return 0
        fi
    done

    if [[ $cur == -* ]]; then
        local options="$step_options --then --recipe --save-recipe --order --change-extension --no-numbering --ext --recursive --from0 --dry-run --quiet --verbose
            --null --json --undo-log --undo --help --version -- -0 -R -n -q -v -h -V"
        mapfile -t COMPREPLY < <(compgen -W "$options" -- "$cur")
        return 0
    fi
    compopt -o filenames 2>/dev/null
    mapfile -t COMPREPLY < <(compgen -f -- "$cur")
    return 0
}
complete -F _quillory_rename quillory-rename
