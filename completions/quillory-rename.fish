# fish completion for quillory-rename: its options, the fixed values of --mode, of the options of
# the steps and of --order, files for the recipes, the undo logs and the list of files, and files
# and folders for the arguments (a folder, or the files to rename).

# Outside an option's value the argument is a folder or a file to rename.
complete -c quillory-rename -F

# BEGIN rule kinds: scripts/update-rule-docs.sh writes this part from the table of rule kinds
complete -c quillory-rename -l mode -x -a 'case remove replace add shift counter regex date translit' -d 'The rule of a step'
complete -c quillory-rename -l case -x -a 'first-word each-word upper lower' -d 'first-word, each-word, upper or lower'
complete -c quillory-rename -l remove -x -a 'spaces edges digits punctuation' -d 'spaces (repeated), edges (spaces at both ends), digits (at the start) or punctuation'
complete -c quillory-rename -l punctuation -x -d 'the characters that --remove punctuation deletes (default: the window'\''s choice)'
complete -c quillory-rename -l search -x -d 'the text to replace'
complete -c quillory-rename -l replace -x -d 'the text to put in its place (default: nothing)'
complete -c quillory-rename -l ignore-case -d 'find the text in any letter case'
complete -c quillory-rename -l add -x -d 'the text to add'
complete -c quillory-rename -l at -x -a 'start end' -d 'at the start, at the end, or after character N'
complete -c quillory-rename -l shift -x -a 'up down' -d 'move the first number of the name up or down by one'
complete -c quillory-rename -l from -x -d 'only numbers from N up are shifted (default 0)'
complete -c quillory-rename -l start -x -d 'the number of the first name (default 1)'
complete -c quillory-rename -l step -x -d 'added for each next name; may be negative (default 1)'
complete -c quillory-rename -l width -x -d 'pad the number with zeros to N digits; a minus sign goes in front (default 0: no padding)'
complete -c quillory-rename -l separator -x -d 'put between the number and the name (default: nothing)'
complete -c quillory-rename -l across-folders -d 'in a recursive run, count on from folder to folder (default: each folder from --start)'
complete -c quillory-rename -l source -x -a 'modified taken' -d 'the file'\''s modification time, or the date a photo was taken (EXIF)'
complete -c quillory-rename -l format -x -d 'a strftime format without time zones, %s, %n or %t (default %Y-%m-%d)'
complete -c quillory-rename -l scheme -x -a 'russian latin-ascii' -d 'russian (Cyrillic to Latin, BGN/PCGN) or latin-ascii (any script to plain ASCII)'
# END rule kinds
complete -c quillory-rename -l then -d 'End one step and begin the next'
complete -c quillory-rename -l recipe -r -F -d 'Run the steps saved in a recipe file'
complete -c quillory-rename -l save-recipe -r -F -d 'Save the steps in a new recipe file, rename nothing'
complete -c quillory-rename -l order -x -a 'name natural' -d 'The order of the list'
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
