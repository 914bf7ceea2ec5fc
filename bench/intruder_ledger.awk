# Replays the changes bench/placeholder_racer.c saw in the batch's folder, in the kernel's order, to
# tell whose rename replaced whose file.
#
#   usage: awk -f intruder_ledger.awk NAMES EVENTS
#
# NAMES lists the folder's entries before the batch, one a line: hidden ones (".intruder-N") are
# the racer's prepared files, the others the batch's files. EVENTS is the racer's record. A rename
# from ".intruder-N" is the racer's; any other the batch's. Printed: the files each side's renames
# replaced, by whose file they were (an empty placeholder replaced is no loss), one count a line:
#   batch-replaced-intruder  the batch's move replaced another program's file: the promise broken
#   batch-replaced-batch     the batch's move replaced one of its own files (never expected)
#   racer-replaced-batch     the racer's rename, after a stale look, replaced a batch's file
#   racer-replaced-racer     the racer's rename replaced a file of its own that a batch's move
#                            through a temporary name had carried on to the new name
#   racer-replaced-placeholder  the racer's file took a placeholder's place (then the batch's
#                            move replaced it, or the batch's look found it and gave up the name)
#   batch-onto-free, racer-onto-free  renames onto a name that no entry held
function rest(line, fields,    i) {
    for (i = 0; i < fields; ++i)
        line = substr(line, index(line, " ") + 1)
    return line
}
FNR == NR { holder[$0] = ($0 ~ /^\.intruder-/) ? "intruder" : "batch"; next }
$1 == "create" { holder[rest($0, 1)] = "placeholder"; next }
$1 == "delete" { delete holder[rest($0, 1)]; next }
$1 == "from" { source[$2] = rest($0, 2); next }
$1 == "to" {
    from = source[$2]
    to = rest($0, 2)
    mover = (from ~ /^\.intruder-/) ? "racer" : "batch"
    if (to in holder)
        replaced[mover "-replaced-" holder[to]]++
    else
        replaced[mover "-onto-free"]++
    holder[to] = holder[from]
    delete holder[from]
    delete source[$2]
}
END {
    count = split("batch-replaced-intruder batch-replaced-batch racer-replaced-batch racer-replaced-intruder " \
                  "racer-replaced-placeholder batch-onto-free racer-onto-free", kinds, " ")
    for (i = 1; i <= count; ++i) {
        name = kinds[i]
        sub(/racer-replaced-intruder/, "racer-replaced-racer", name)
        print name, replaced[kinds[i]] + 0
    }
}
