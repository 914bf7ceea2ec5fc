# fish completion for quillory-rename: its options, the fixed values of --mode, --case, --remove,
# --shift and --at, files for the undo logs and the list of files, and files and folders for the
# arguments (a folder, or the files to rename).

# Outside an option's value the argument is a folder or a file to rename.
complete -c quillory-rename -F

complete -c quillory-rename -l mode -x -a 'case remove replace add shift' -d 'The renaming rule'
complete -c quillory-rename -l case -x -a 'first-word each-word upper lower' -d 'The letter case style'
complete -c quillory-rename -l remove -x -a 'spaces edges digits punctuation' -d 'What to remove'
complete -c quillory-rename -l punctuation -x -d 'The characters that --remove punctuation deletes'
complete -c quillory-rename -l search -x -d 'The text to replace'
complete -c quillory-rename -l replace -x -d 'The text put in its place'
complete -c quillory-rename -l ignore-case -d 'Find the search text whatever its letter case'
complete -c quillory-rename -l add -x -d 'The text to add'
complete -c quillory-rename -l at -x -a 'start end' -d 'Where to add: start, end or after character N'
complete -c quillory-rename -l shift -x -a 'up down' -d 'The direction of the number shift'
complete -c quillory-rename -l from -x -d 'Shift only numbers of at least N'
complete -c quillory-rename -l change-extension -d 'Let the rule change the extension too'
complete -c quillory-rename -l no-numbering -d 'Leave a file alone when its new name is taken'
complete -c quillory-rename -l ext -x -d 'Only files whose name holds a dot followed by the text'
complete -c quillory-rename -s R -l recursive -d 'The files of every sub-folder too'
complete -c quillory-rename -s 0 -l from0 -r -F -d 'Also rename the files of a NUL-separated list (-: stdin)'
complete -c quillory-rename -s n -l dry-run -d 'Tell what would happen to each file, change nothing'
complete -c quillory-rename -s q -l quiet -d 'Tell only what went wrong'
complete -c quillory-rename -s v -l verbose -d 'Also tell the files whose names stay as they are'
complete -c quillory-rename -l null -d 'Print OLD\\0NEW\\0 for each renamed file'
complete -c quillory-rename -l json -d 'Print a JSON object a line for every file'
complete -c quillory-rename -l undo-log -r -F -d 'Record the batch in a new log file'
complete -c quillory-rename -l undo -r -F -d 'Move the files of a logged batch back'
complete -c quillory-rename -s h -l help -d 'Print a summary of the options'
complete -c quillory-rename -s V -l version -d 'Print the version'
