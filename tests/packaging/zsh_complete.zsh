# zsh -f zsh_complete.zsh COMPLETIONS_DIR LINE DUMP_FILE
# Types LINE and Tab into an interactive zsh in a pseudo-terminal, with the completion functions of
# COMPLETIONS_DIR (their index kept in DUMP_FILE, which later runs reuse), and prints each match
# the completion offers, one a line.
zmodload zsh/zpty
zpty shell zsh -f -i
zpty -w shell "fpath=(${(q)1} \$fpath); autoload -Uz compinit; compinit -u -d ${(q)3}"
zpty -w shell 'PROMPT=""; RPROMPT=""; zle_bracketed_paste=()'
# Every call that adds matches prints them too, each on a line of its own after a mark (split in
# two here, so that the terminal's echo of this line never shows it); the first completion ends
# the shell.
zpty -w shell 'compadd() { if (( ${@[(I)-[OAD]*]} == 0 )); then local -a found; builtin compadd -O found "$@"; (( $#found )) && print -rl -- "MAT""CH:"${^found}; fi; builtin compadd "$@"; }'
zpty -w shell 'comppostfuncs=(exit)'
zpty -w shell "bindkey '^I' complete-word"
zpty -w -n shell "$2"$'\t'
local line
while zpty -r shell line; do
    line=${line//[$'\r\n']}
    [[ $line == *MATCH:* ]] && print -r -- "${line##*MATCH:}"
done
zpty -d shell
