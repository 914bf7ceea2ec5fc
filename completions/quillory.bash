# bash completion for quillory, the window: its options, and then one folder or a file (whose
# folder opens); nothing after that first argument, which alone counts.

_quillory()
{
    local cur=${COMP_WORDS[COMP_CWORD]}
    COMPREPLY=()
    # Only the first argument counts; after "--", the one that follows it.
    local first=1
    ((COMP_CWORD > 1)) && [[ ${COMP_WORDS[1]} == "--" ]] && first=2
    ((COMP_CWORD > first)) && return 0
    if [[ $first -eq 1 && $cur == -* ]]; then
        mapfile -t COMPREPLY < <(compgen -W "--help --version -h" -- "$cur")
        return 0
    fi
    compopt -o filenames 2>/dev/null
    mapfile -t COMPREPLY < <(compgen -f -- "$cur")
    return 0
}
complete -F _quillory quillory
