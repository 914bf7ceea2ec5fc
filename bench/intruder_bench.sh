#!/usr/bin/env bash
# Counts the files that an adversary writing into the same folder loses to quillory-rename's
# batch, on each file system: the disk, exFAT, NTFS, NTFS ignoring case, bindfs and sshfs (the
# FUSE ones each on an image or folder of its own, mounted here).
#
# Each round makes a folder of N files ("batch I\n" in each), starts an intruder on it and runs
# one kind of batch (--kind), whose new names are known beforehand:
#   prefix   f000000 ... -> zf000000 ...  (--mode add --add z --at start)
#   upper    f000000 ... -> F000000 ...   (--mode case --case upper: where the folder ignores case,
#                                          each move goes through a temporary name)
#   replace  f000000 ... -> g000000 ...   (--mode replace --search f --replace g)
#   shift    f000000, f000002 ... -> f000001, f000003 ...  (--mode shift --shift up)
# The intruder (--intruder) is one of:
#   project     bench/intruder.c, given the new names in the batch's order: it creates files of
#               its own at some of them just ahead of the batch, and renames prepared files onto
#               the empty placeholders the batch makes at the others, where the file system has
#               neither a no-replace move nor hard links;
#   racer       bench/placeholder_racer.c, which knows no names: it renames a prepared file onto
#               every empty file created in the folder, the temporary names of a move through one
#               included, the instant inotify tells it.
# When the batch has ended, the intruder is stopped and lists the files it placed; every file's
# content is read, and a placed file whose content is nowhere in the folder was lost: a move
# replaced it. Every "batch I" must be there too.
#
# Printed per file system: moves (renamed files the batch reported), placeholders (the racer's
# count of empty files created), files the intruder placed, those lost (and how many of them were
# placed by replacing a placeholder), lost per 100,000 moves, batch files lost, the seconds taken
# and the load average; for the racer also its ledger (bench/intruder_ledger.awk), which tells
# whose rename replaced whose file. A batch file can be lost only to the intruder's own rename: it
# looked at an empty placeholder, and the batch's file arrived under that name before its rename
# replaced it; no program can keep another from renaming over its file.
#
# Needs root (loop devices, FUSE mounts), gcc and the mount tools (scripts/install-deps.sh).
# Usage: sudo bash bench/intruder_bench.sh [--moves N] [--rounds R] [--build DIR]
#                                          [--kind prefix|upper|replace|shift]
#                                          [--intruder project|racer]
#                                          [--places "disk exfat ntfs ntfs-ignore-case bindfs sshfs"]
set -Eeuo pipefail
trap 'echo "intruder_bench.sh: line $LINENO: status $?: $BASH_COMMAND" >&2' ERR

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
moves=1500
rounds=3
build="$root/build"
places="disk exfat ntfs ntfs-ignore-case bindfs sshfs"
kind=prefix
intruder=project
while [[ $# -gt 0 ]]; do
    case "$1" in
    --moves) moves=$2; shift 2 ;;
    --rounds) rounds=$2; shift 2 ;;
    --build) build=$(realpath "$2"); shift 2 ;;
    --places) places=$2; shift 2 ;;
    --kind) kind=$2; shift 2 ;;
    --intruder) intruder=$2; shift 2 ;;
    *) echo "unknown option: $1" >&2; exit 2 ;;
    esac
done
quillory="$build/bin/quillory-rename"
[[ -x $quillory ]] || { echo "$quillory is not built" >&2; exit 2; }
# The batch's options, and the printf formats of the old names and of the new ones, of file i
# (given 2i for a shift, whose new numbers must not be old ones).
case "$kind" in
prefix) batch=(--mode add --add z --at start) old_format=f%06d new_format=zf%06d step=1 ;;
upper) batch=(--mode case --case upper) old_format=f%06d new_format=F%06d step=1 ;;
replace) batch=(--mode replace --search f --replace g) old_format=f%06d new_format=g%06d step=1 ;;
shift) batch=(--mode shift --shift up) old_format=f%06d new_format=f%06d step=2 ;;
*) echo "unknown kind: $kind" >&2; exit 2 ;;
esac
case "$intruder" in
project | racer) ;;
*) echo "unknown intruder: $intruder" >&2; exit 2 ;;
esac
[[ $(id -u) -eq 0 ]] || { echo "run as root: it mounts file systems" >&2; exit 2; }

work=$(mktemp -d /tmp/quillory-intruder.XXXXXX)
mounts=()
loops=()
pids=()
disks=()
cleanup() {
    local pid dir loop
    for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
    for pid in "${pids[@]}"; do wait "$pid" 2>/dev/null || true; done
    for dir in "${mounts[@]}"; do umount "$dir" 2>/dev/null || umount -l "$dir" 2>/dev/null || true; done
    for loop in "${loops[@]}"; do losetup -d "$loop" 2>/dev/null || true; done
        rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 130' INT TERM

gcc -O2 -Wall -pthread -o "$work/intruder" "$root/bench/intruder.c"
gcc -O2 -Wall -o "$work/placeholder_racer" "$root/bench/placeholder_racer.c"

source "$root/bench/private_sshd.sh"

# A private sshd on a loopback port, reached with keys of its own, serving $1 through sshfs at $2.
mount_sshfs() { # served-folder mount-point
    start_private_sshd
    sshfs -p "$sshd_port" "${ssh_options[@]}" "root@127.0.0.1:$1" "$2"
}

# Mounts a place in a folder of its own and sets `base` to the folder to run in.
mount_place() { # place
    local dir="$work/$1"
    mkdir -p "$dir/mount"
    base="$dir/mount"
    case "$1" in
    disk)
        base=$(mktemp -d /var/tmp/quillory-intruder.XXXXXX)
        disks+=("$base")
        ;;
    exfat)
        truncate -s 256M "$dir/image"
        mkfs.exfat "$dir/image" >/dev/null
        local loop
        loop=$(losetup -f --show "$dir/image") # exfat-fuse needs a block device
        loops+=("$loop")
        mount.exfat-fuse "$loop" "$base" 2>/dev/null
        mounts+=("$base")
        ;;
    ntfs | ntfs-ignore-case)
        truncate -s 256M "$dir/image"
        mkntfs -F -Q -q "$dir/image" >/dev/null 2>&1 # it warns that an image is not a disk
        if [[ $1 == ntfs ]]; then ntfs-3g "$dir/image" "$base"; else lowntfs-3g -o ignore_case "$dir/image" "$base"; fi
        mounts+=("$base")
        ;;
    bindfs)
        mkdir "$dir/source"
        bindfs "$dir/source" "$base"
        mounts+=("$base")
        ;;
    sshfs)
        mkdir "$dir/source"
        mount_sshfs "$dir/source" "$base"
        mounts+=("$base")
        ;;
    *) echo "unknown place: $1" >&2; exit 2 ;;
    esac
}

unmount_place() {
    local last=${mounts[-1]:-}
    if [[ -n $last && $last == "$base" ]]; then
        umount "$base"
        unset 'mounts[-1]'
    fi
    if [[ ${#loops[@]} -gt 0 && $1 == exfat ]]; then
        losetup -d "${loops[-1]}" 2>/dev/null || true # already gone when the daemon detached it
        unset 'loops[-1]'
    fi
}

# One round in folder $1: sets round_moves, round_seen, round_placed, round_lost, round_lost_replaced,
# round_batch_lost, and adds the racer's ledger (bench/intruder_ledger.awk) to `ledger`.
run_round() { # folder
    local folder=$1 i
    mkdir "$folder"
    for ((i = 0; i < moves; i++)); do
        printf 'batch %d\n' "$i" >"$folder/$(printf "$old_format" $((i * step)))"
    done
    local intruder_pid
    if [[ $intruder == project ]]; then
        for ((i = 0; i < moves; i++)); do printf "$new_format\n" $((i * step + step - 1)); done >"$work/targets"
        "$work/intruder" "$folder" "$work/targets" "$work/placed" >"$work/intruder.out" &
        intruder_pid=$!
    else
        # Two placeholders a move at most, and a few more for temporary names tried again.
        "$work/placeholder_racer" "$folder" $((2 * moves + 200)) "$work/placed" "$work/events" \
            >"$work/intruder.out" &
        intruder_pid=$!
    fi
    pids+=("$intruder_pid")
    wait_until "grep -q ready '$work/intruder.out' 2>/dev/null"
    ls -A "$folder" >"$work/names"
    local status=0
    "$quillory" "$folder" "${batch[@]}" >"$work/batch.out" 2>"$work/batch.err" || status=$?
    kill -TERM "$intruder_pid"
    wait "$intruder_pid"
    unset 'pids[-1]'
    if [[ $status -ne 0 && $status -ne 3 ]]; then
        echo "quillory-rename failed with status $status:" >&2
        head -n 5 "$work/batch.err" >&2
        exit 1
    fi
    round_moves=$(grep -c ' -> ' "$work/batch.out" || true)
    find "$folder" -type f -print0 | xargs -0 cat | LC_ALL=C sort -u >"$work/contents"
    cut -d' ' -f2,3 "$work/placed" | LC_ALL=C sort >"$work/placed.contents"
    round_placed=$(wc -l <"$work/placed")
    # The racer counts the empty files it saw created: the placeholders, temporary ones included.
    round_seen=$(sed -n 's/^placeholders seen \([0-9]*\),.*/\1/p' "$work/intruder.out")
    round_seen=${round_seen:-0}
    round_lost=$(LC_ALL=C comm -23 "$work/placed.contents" "$work/contents" | wc -l)
    round_lost_replaced=$(awk '$1 == "replaced" {print $2, $3}' "$work/placed" | LC_ALL=C sort |
        LC_ALL=C comm -23 - "$work/contents" | wc -l)
    round_batch_lost=$(seq -f 'batch %g' 0 $((moves - 1)) | LC_ALL=C sort |
        LC_ALL=C comm -23 - "$work/contents" | wc -l)
    if [[ $intruder == racer ]]; then
        local kind count
        while read -r kind count; do
            ledger[$kind]=$((${ledger[$kind]:-0} + count))
        done < <(awk -f "$root/bench/intruder_ledger.awk" "$work/names" "$work/events")
    fi
    rm -rf "$folder"
}

echo "Intruder benchmark: $quillory ($("$quillory" --version 2>/dev/null | head -n 1)), $kind batch, $intruder intruder, $moves files a round, $rounds rounds, $(nproc) cores, $(uname -r), load $(cut -d' ' -f1-3 /proc/loadavg)"
printf '%-17s %-6s %8s %12s %7s %5s %17s %14s %11s %8s %s\n' "file system" type moves placeholders placed lost \
    "lost by replacing" "per 100k moves" "batch lost" seconds load
for place in $places; do
    mount_place "$place"
    started=$SECONDS
    total_moves=0 total_seen=0 total_placed=0 total_lost=0 total_replaced=0 total_batch=0
    declare -A ledger=()
    for ((round = 0; round < rounds; round++)); do
        run_round "$base/round$round"
        total_moves=$((total_moves + round_moves))
        total_seen=$((total_seen + round_seen))
        total_placed=$((total_placed + round_placed))
        total_lost=$((total_lost + round_lost))
        total_replaced=$((total_replaced + round_lost_replaced))
        total_batch=$((total_batch + round_batch_lost))
    done
    printf '%-17s %-6s %8d %12s %7d %5d %17d %14.1f %11d %8d %s\n' "$place" "$(findmnt -n -o FSTYPE -T "$base")" \
        "$total_moves" "$([[ $intruder == project ]] && echo - || echo "$total_seen")" "$total_placed" "$total_lost" \
        "$total_replaced" "$(awk -v l="$total_lost" -v m="$total_moves" 'BEGIN {print m ? l * 100000 / m : 0}')" \
        "$total_batch" $((SECONDS - started)) "$(cut -d' ' -f1 /proc/loadavg)"
    if [[ $intruder == racer ]]; then
        # Where a file is moved twice, what is left cannot tell whose rename replaced it: the ledger
        # can.
        printf '  whose rename replaced whose file:'
        for entry in batch-replaced-intruder batch-replaced-batch racer-replaced-batch racer-replaced-racer \
            racer-replaced-placeholder; do
            printf ' %s %d' "$entry" "${ledger[$entry]:-0}"
        done
        printf '; the batch broke its promise %.1f times per 100k moves\n' \
            "$(awk -v l="${ledger[batch-replaced-intruder]:-0}" -v m="$total_moves" 'BEGIN {print m ? l * 100000 / m : 0}')"
    fi
    if [[ $place == disk ]]; then rm -rf "$base"; else unmount_place "$place"; fi
done
