#!/usr/bin/env bash
# Counts the files that an adversary writing into the same folder loses to quillory-rename's
# batch, on each file system: the disk, exFAT, NTFS, NTFS ignoring case, bindfs and sshfs (the
# FUSE ones each on an image or folder of its own, mounted here).
#
# Each round makes a folder of N files, f000000 ... ("batch I\n" in each), starts bench/intruder.c
# on it and runs `quillory-rename FOLDER --mode add --add z --at start`, which gives every file
# a name known beforehand (zf000000 ...). The intruder creates files of its own at some of those
# names just ahead of the batch, and renames prepared files onto the empty placeholders the batch
# makes where the file system has neither a no-replace move nor hard links (see intruder.c). When
# the batch has ended, the intruder is stopped and lists the files it placed; every file's content
# is read, and a placed file whose content is nowhere in the folder was lost: a move replaced it.
# Every "batch I" must be there too.
#
# Printed per file system: moves (renamed files the batch reported), files the intruder placed,
# those lost (and how many of them were placed by replacing a placeholder), lost per 100,000
# moves, and batch files lost. A batch file can be lost only to the intruder's own rename: it
# looked at an empty placeholder, and the batch's file arrived under that name before its rename
# replaced it; no program can keep another from renaming over its file.
#
# Needs root (loop devices, FUSE mounts), gcc and the mount tools (scripts/install-deps.sh).
# Usage: sudo bash bench/intruder_bench.sh [--moves N] [--rounds R] [--build DIR]
#                                          [--places "disk exfat ntfs ntfs-ignore-case bindfs sshfs"]
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
moves=1500
rounds=3
build="$root/build"
places="disk exfat ntfs ntfs-ignore-case bindfs sshfs"
while [[ $# -gt 0 ]]; do
    case "$1" in
    --moves) moves=$2; shift 2 ;;
    --rounds) rounds=$2; shift 2 ;;
    --build) build=$(realpath "$2"); shift 2 ;;
    --places) places=$2; shift 2 ;;
    *) echo "unknown option: $1" >&2; exit 2 ;;
    esac
done
quillory="$build/bin/quillory-rename"
[[ -x $quillory ]] || { echo "$quillory is not built" >&2; exit 2; }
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

# One round in folder $1: sets round_moves, round_placed, round_lost, round_lost_replaced,
# round_batch_lost.
run_round() { # folder
    local folder=$1 i
    mkdir "$folder"
    for ((i = 0; i < moves; i++)); do
        printf 'batch %d\n' "$i" >"$folder/$(printf 'f%06d' "$i")"
    done
    seq -f 'zf%06g' 0 $((moves - 1)) >"$work/targets"
    "$work/intruder" "$folder" "$work/targets" "$work/placed" >"$work/intruder.out" &
    local intruder=$!
    pids+=("$intruder")
    wait_until "grep -q ready '$work/intruder.out'"
    local status=0
    "$quillory" "$folder" --mode add --add z --at start >"$work/batch.out" 2>"$work/batch.err" || status=$?
    kill -TERM "$intruder"
    wait "$intruder"
    unset 'pids[-1]'
    if [[ $status -ne 0 && $status -ne 3 ]]; then
        echo "quillory-rename failed with status $status:" >&2
        head -n 5 "$work/batch.err" >&2
        exit 1
    fi
    round_moves=$(grep -c ' -> ' "$work/batch.out" || true)
    find "$folder" -type f -print0 | xargs -0 cat | LC_ALL=C sort -u >"$work/contents"
    cut -d' ' -f2- "$work/placed" | LC_ALL=C sort >"$work/placed.contents"
    round_placed=$(wc -l <"$work/placed")
    round_lost=$(LC_ALL=C comm -23 "$work/placed.contents" "$work/contents" | wc -l)
    round_lost_replaced=$(awk '$1 == "replaced" {print $2, $3}' "$work/placed" | LC_ALL=C sort |
        LC_ALL=C comm -23 - "$work/contents" | wc -l)
    round_batch_lost=$(seq -f 'batch %g' 0 $((moves - 1)) | LC_ALL=C sort |
        LC_ALL=C comm -23 - "$work/contents" | wc -l)
    rm -rf "$folder"
}

echo "Intruder benchmark: $quillory ($("$quillory" --version 2>/dev/null | head -n 1)), $moves files a round, $rounds rounds, $(nproc) cores, $(uname -r)"
printf '%-17s %-6s %8s %7s %5s %17s %14s %11s\n' "file system" type moves placed lost "lost by replacing" "per 100k moves" "batch lost"
for place in $places; do
    mount_place "$place"
    total_moves=0 total_placed=0 total_lost=0 total_replaced=0 total_batch=0
    for ((round = 0; round < rounds; round++)); do
        run_round "$base/round$round"
        total_moves=$((total_moves + round_moves))
        total_placed=$((total_placed + round_placed))
        total_lost=$((total_lost + round_lost))
        total_replaced=$((total_replaced + round_lost_replaced))
        total_batch=$((total_batch + round_batch_lost))
    done
    printf '%-17s %-6s %8d %7d %5d %17d %14.1f %11d\n' "$place" "$(findmnt -n -o FSTYPE -T "$base")" "$total_moves" \
        "$total_placed" "$total_lost" "$total_replaced" \
        "$(awk -v l="$total_lost" -v m="$total_moves" 'BEGIN {print m ? l * 100000 / m : 0}')" "$total_batch"
    if [[ $place == disk ]]; then rm -rf "$base"; else unmount_place "$place"; fi
done
