# fish completion for quillory, the window: its options, and then one folder or a file (whose
# folder opens); nothing after that first argument, which alone counts.

# True while the first argument is typed (the one after "--" when that comes first).
function __quillory_takes_folder
    set -l tokens (commandline -opc)
    test (count $tokens) -eq 1; or test (count $tokens) -eq 2 -a "$tokens[2]" = --
end

complete -c quillory -f
complete -c quillory -n __quillory_takes_folder -F
complete -c quillory -n '__fish_is_first_arg' -s h -l help -d 'Print a summary of the options'
complete -c quillory -n '__fish_is_first_arg' -l version -d 'Print the version'
