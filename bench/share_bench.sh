#!/usr/bin/env bash
# Times batches of moves on a network share with a round trip of 0, 1 and 5 ms, and counts the
# requests each program sends per file.
#
# The share is sshfs against a private sshd on the loopback, reached through bench/delay_relay.py
# as ssh's ProxyCommand: it holds every chunk for half the delay in each direction, so a request
# and its answer cost the delay (at 0 ms the relay still passes the bytes, so every delay takes
# the same path). Caching: sshfs with -o dir_cache=no, so no listing fills sshfs's attribute cache
# and every look-up the kernel asks for goes to the server; the kernel's own entry and attribute
# caches keep their defaults (1 s). Folders of N empty files (f000000 ...) are made on the
# server's side, a fresh one for every run; every contender gives each file the prefix "x_":
#   raw       bench/raw_rename_loop --plain: one renameat per file, the exact moves prepared
#             beforehand (sshfs refuses the no-replace flag); every ratio is to this one
#   link      raw_rename_loop --link: linkat under the new name, unlinkat of the old one, as a
#             move that never replaces must do on sshfs
#   mmv       mmv -r '*' 'x_#1' (it reads the folder itself)
#   rename    Debian's perl rename, names fed on standard input (find | rename -0 's/^/x_/')
#   quillory  quillory-rename FOLDER --mode add --add x_ --at start
# Rounds run the contenders in turn (A B C ... then B C ... A); the medians are printed (--contenders
# times only those named; a ratio to one left out is 0). With
# --without-links, each delay is run again on a mount with -o disable_hardlink, where the link
# contender becomes the placeholder loop (raw_rename_loop --placeholder: an empty file created
# exclusively at the new name, then renameat onto it), which is what quillory-rename does there.
#
# Then, on a mount without delay that logs every request (sshfs -f -o sshfs_debug), each
# contender renames a folder of 200 files, and its requests are counted by kind and divided by
# 200. EXTENDED is posix-rename@openssh.com for a rename and hardlink@openssh.com for a link.
#
# With --preview N, nothing of the above runs: the preview's plan (bench/share_preview_bench, the
# planning call the window makes for every change of its controls) is timed on a folder of N files
# at each delay, $rounds plans after one listing, and its requests per plan are counted on the
# logging mount (a run of 3 plans less a run that only lists).
#
# 2,000 files at 0, 1 and 5 ms, 3 rounds, take about 20 minutes (most of it at 5 ms), 10,000
# about 100; --without-links adds about as much again.
# Needs root (FUSE mounts, sshd), sshfs, openssh-server, mmv and rename (scripts/install-deps.sh
# --bench) and a build of quillory-rename.
# Usage: sudo bash bench/share_bench.sh [--files N] [--rounds R] [--delays "0 1 5"] [--build DIR]
#                                       [--without-links] [--preview N] [--contenders "raw link ..."]
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
files=2000
rounds=3
delays="0 1 5"
build="$root/build"
without_links=0
preview_files=0
contenders="raw link mmv rename quillory"
counted_files=200
while [[ $# -gt 0 ]]; do
    case "$1" in
    --files) files=$2; shift 2 ;;
    --rounds) rounds=$2; shift 2 ;;
    --delays) delays=$2; shift 2 ;;
    --build) build=$(realpath "$2"); shift 2 ;;
    --without-links) without_links=1; shift ;;
    --preview) preview_files=$2; shift 2 ;;
    --contenders) contenders=$2; shift 2 ;;
    *) echo "unknown option: $1" >&2; exit 2 ;;
    esac
done
quillory="$build/bin/quillory-rename"
planner="$build/bin/share_preview_bench"
[[ -x $quillory ]] || { echo "$quillory is not built" >&2; exit 2; }
[[ $preview_files -eq 0 || -x $planner ]] || { echo "$planner is not built" >&2; exit 2; }
[[ $(id -u) -eq 0 ]] || { echo "run as root: it mounts sshfs and starts sshd" >&2; exit 2; }
bash "$root/scripts/install-deps.sh" --bench

work=$(mktemp -d /tmp/quillory-share.XXXXXX)
served="$work/served"
share="$work/share"
mkdir "$served" "$share"
pids=()
cleanup() {
    local pid
    umount "$share" 2>/dev/null || umount -l "$share" 2>/dev/null || true
    for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
    for pid in "${pids[@]}"; do wait "$pid" 2>/dev/null || true; done
    rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 130' INT TERM

source "$root/bench/private_sshd.sh"
start_private_sshd
loop="$work/raw_rename_loop"
g++ -O2 -std=c++20 -o "$loop" "$root/bench/raw_rename_loop.cpp"

# The sshfs command line that mounts the served folder at $share through the relay.
share_command() { # delay-ms
    sshfs_command=(sshfs "${ssh_options[@]}" -o "ProxyCommand=python3 $root/bench/delay_relay.py $sshd_port $1"
        -o dir_cache=no "root@127.0.0.1:$served" "$share")
}

# Mounts the share; more sshfs options may follow.
mount_share() { # delay-ms [sshfs options...]
    share_command "$1"
    shift
    "${sshfs_command[@]}" "$@"
    logging=
}

# Mounts without delay in the foreground, logging every request to $work/requests.log.
mount_logging_share() { # [sshfs options...]
    share_command 0
    "${sshfs_command[@]}" -f -o sshfs_debug "$@" 2>"$work/requests.log" &
    logging=$!
    pids+=("$logging")
    wait_until "mountpoint -q '$share'"
}

unmount_share() {
    umount "$share"
    if [[ -n $logging ]]; then wait "$logging" || true; fi
}

# Makes a fresh folder of $1 empty files on the server's side and sets `folder` to its name: a new
# name every time, so that no cache knows it.
runs=0
fresh_folder() { # files
    folder="run$((runs += 1))"
    mkdir "$served/$folder"
    (cd "$served/$folder" && seq -f 'f%06g' 0 $(($1 - 1)) | xargs touch)
}

# Runs a contender in folder $share/$2 of $3 files (pairs in $work/pairs).
run_contender() { # contender folder files
    local folder="$share/$2"
    case "$1" in
    raw) "$loop" --plain "$folder" "$work/pairs" ;;
    link) "$loop" --link "$folder" "$work/pairs" ;;
    placeholder) "$loop" --placeholder "$folder" "$work/pairs" ;;
    mmv) (cd "$folder" && mmv -r '*' 'x_#1') ;;
    rename) (cd "$folder" && find . -mindepth 1 -maxdepth 1 -type f -printf '%f\0' | rename -0 's/^/x_/') ;;
    quillory) "$quillory" "$folder" --mode add --add x_ --at start ;;
    esac
}

write_pairs() { # files
    seq -f 'f%06g' 0 $(($1 - 1)) | while read -r name; do printf '%s\0x_%s\0' "$name" "$name"; done >"$work/pairs"
}

# Fails when the folder does not hold exactly the renamed files.
check_folder() { # folder files contender
    local have
    have=$(find "$served/$1" -mindepth 1 -name 'x_f??????' | wc -l)
    if [[ $have -ne $2 || $(find "$served/$1" -mindepth 1 | wc -l) -ne $2 ]]; then
        echo "$3 left $1 with $have of $2 renamed files" >&2
        exit 1
    fi
}

now_ns() { date +%s%N; }
median() { tr ' ' '\n' | { grep -v '^$' || true; } | sort -g | awk '{a[NR]=$1} END {if (NR%2) print a[(NR+1)/2]; else print (a[NR/2]+a[NR/2+1])/2}'; }
ratio() { awk -v a="$1" -v b="$2" 'BEGIN {printf "%.2f", (b > 0) ? a / b : 0}'; }

# Times the contenders on the mounted share, in turn over the rounds; sets `times`.
declare -A times
time_contenders() { # contenders...
    local contenders=("$@") n=$# round i
    times=()
    write_pairs "$files"
    for ((round = 0; round < rounds; round++)); do
        for ((i = 0; i < n; i++)); do
            local who=${contenders[$(((i + round) % n))]} start end
            fresh_folder "$files"
            start=$(now_ns)
            run_contender "$who" "$folder" "$files" >"$work/out" 2>&1 || {
                echo "$who failed:" >&2
                head -n 5 "$work/out" >&2
                exit 1
            }
            end=$(now_ns)
            check_folder "$folder" "$files" "$who"
            rm -rf "${served:?}/$folder"
            times[$who]="${times[$who]:-} $(awk -v s="$start" -v e="$end" 'BEGIN {printf "%.3f", (e - s) / 1e9}')"
        done
    done
}

# Counts each contender's requests on a logging mount, per file, and prints a table row for each.
kinds=(LSTAT OPENDIR READDIR CLOSE OPEN SETSTAT FSETSTAT RENAME EXTENDED REMOVE)
count_requests() { # contenders...
    local who before kind
    write_pairs "$counted_files"
    for who in "$@"; do
        fresh_folder "$counted_files"
        sleep 0.2
        before=$(wc -l <"$work/requests.log")
        run_contender "$who" "$folder" "$counted_files" >"$work/out" 2>&1
        sleep 0.5 # the log is written by another process
        check_folder "$folder" "$counted_files" "$who"
        tail -n +"$((before + 1))" "$work/requests.log" | sed -n 's/^\[[0-9]*\] \([A-Z_]*\)$/\1/p' >"$work/kinds"
        printf '%-12s %6s' "$who" "$(awk -v n="$(wc -l <"$work/kinds")" -v f="$counted_files" 'BEGIN {printf "%.2f", n / f}')"
        for kind in "${kinds[@]}"; do
            printf ' %8s' "$(grep -cx "$kind" "$work/kinds" | awk -v f="$counted_files" '{printf "%.2f", $1 / f}')"
        done
        local other
        other=$(grep -vxF -f <(printf '%s\n' "${kinds[@]}") "$work/kinds" | sort | uniq -c | awk '{printf "%s %s ", $2, $1}' || true)
        printf '  %s\n' "$other"
    done
}

echo "Share benchmark: $quillory ($("$quillory" --version 2>/dev/null | head -n 1)), $files files, $rounds rounds"
echo "$(nproc) cores, load $(cut -d' ' -f1-3 /proc/loadavg), $(uname -r), $(sshfs --version 2>&1 | grep -m 1 SSHFS)," \
    "$(ssh -V 2>&1), rename $(dpkg-query -W -f='${Version}' rename), mmv $(dpkg-query -W -f='${Version}' mmv)"

# The preview's plans on a folder of $preview_files files: requests per plan, then the time at each
# delay.
if [[ $preview_files -gt 0 ]]; then
    fresh_folder "$preview_files"
    preview_folder=$folder
    mount_logging_share
    declare -A requests
    for plans in 0 3; do
        sleep 1.2 # the kernel's caches forget the folder
        before=$(wc -l <"$work/requests.log")
        "$planner" "$share/$preview_folder" "$plans" >/dev/null
        sleep 0.5
        tail -n +"$((before + 1))" "$work/requests.log" | sed -n 's/^\[[0-9]*\] \([A-Z_]*\)$/\1/p' >"$work/kinds.$plans"
    done
    unmount_share
    echo
    echo "Requests per plan of $preview_files files (no delay; 3 plans less a listing alone):"
    for kind in "${kinds[@]}" FSTAT; do
        printf '  %-9s %8s\n' "$kind" "$(awk -v a="$(grep -cx "$kind" "$work/kinds.3")" -v b="$(grep -cx "$kind" "$work/kinds.0")" \
            'BEGIN {printf "%.1f", (a - b) / 3}')"
    done
    printf '  %-9s %8s\n' all "$(awk -v a="$(wc -l <"$work/kinds.3")" -v b="$(wc -l <"$work/kinds.0")" 'BEGIN {printf "%.1f", (a - b) / 3}')"
    for delay in $delays; do
        mount_share "$delay"
        sleep 1.2
        echo "$delay ms:"
        "$planner" "$share/$preview_folder" "$rounds" | sed 's/^/  /'
        unmount_share
    done
    exit 0
fi

echo
echo "Requests per file ($counted_files files, no delay; EXTENDED: posix-rename or hardlink)"
printf '%-12s %6s' program all
printf ' %8s' "${kinds[@]}"
printf '  %s\n' other
mount_logging_share
count_requests $contenders
unmount_share
if [[ $without_links -eq 1 ]]; then
    echo "-o disable_hardlink:"
    mount_logging_share -o disable_hardlink
    count_requests raw placeholder quillory
    unmount_share
fi

rows=()
for delay in $delays; do
    mount_share "$delay"
    time_contenders $contenders
    unmount_share
    raw=$(echo "${times[raw]:-}" | median)
    link=$(echo "${times[link]:-}" | median)
    quill=$(echo "${times[quillory]:-}" | median)
    rows+=("$(printf '%5s ms | %6d | %9.3f | %8sx | %7sx | %7sx | %10sx | %10sx' "$delay" "$files" "$raw" \
        "$(ratio "$link" "$raw")" "$(ratio "$(echo "${times[mmv]:-}" | median)" "$raw")" \
        "$(ratio "$(echo "${times[rename]:-}" | median)" "$raw")" "$(ratio "$quill" "$raw")" "$(ratio "$quill" "$link")")")
    echo "$delay ms, seconds per round:"
    for who in $contenders; do printf '  %-9s %s\n' "$who" "${times[$who]:-}"; done
    if [[ $without_links -eq 1 ]]; then
        mount_share "$delay" -o disable_hardlink
        time_contenders raw placeholder quillory
        unmount_share
        raw=$(echo "${times[raw]:-}" | median)
        link=$(echo "${times[placeholder]:-}" | median)
        quill=$(echo "${times[quillory]:-}" | median)
        rows+=("$(printf '%5s ms | %6d | %9.3f | %8sx | %7s | %7s | %10sx | %10sx   (disable_hardlink: placeholder loop)' \
            "$delay" "$files" "$raw" "$(ratio "$link" "$raw")" - - "$(ratio "$quill" "$raw")" "$(ratio "$quill" "$link")")")
        echo "$delay ms, -o disable_hardlink, seconds per round:"
        for who in raw placeholder quillory; do printf '  %-11s %s\n' "$who" "${times[$who]:-}"; done
    fi
done

echo
echo "   delay |  files | raw loop s | link loop | mmv      | rename   | quillory    | quillory/link"
printf '%s\n' "${rows[@]}"
