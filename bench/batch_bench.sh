#!/usr/bin/env bash
# Times whole batches of moves in folders of empty files, on tmpfs and on disk, and prints each
# tool's time and its ratio to the floor: a raw loop of one renameat2 call per file.
#
# Contenders, run interleaved (the order turns every round), each on a freshly made folder:
#   raw       build/bin/raw_rename_loop: the exact moves, prepared beforehand, in the order the
#             folder is read in; every ratio is to this one
#   raw-list  the same loop and moves in quillory's list order, the order its batch must move in:
#             on a big tmpfs folder, moves in that order cost the kernel more than in the order
#             of reading (the ratio between the two raw loops shows how much)
#   quillory  build/bin/quillory-rename (skipped with a note while it is not built)
#   rename    Debian's perl rename, names fed NUL-separated on standard input (find | rename -0),
#             because 100,000 names overflow the argument list of "rename EXPR *"
#   mmv       mmv -r FROM TO (it reads the folder itself)
# After every run the folder's set of names is compared with the one the raw loop gives.
#
# Cases (the same renames in every tool):
#   prefix    "new_" added at the start of every name
#   replace   "IMG_" replaced by "Photo_" (no name holds it twice, so "first" and "every" agree)
#   upper     letters upper-cased, extension kept (mmv cannot: its #u1 knows only ASCII letters)
#   same      every name "<N>x.txt" loses its leading digits, so all want "x.txt" and the batch
#             numbers them «x (1).txt», «x (2).txt», ...; timed at several sizes to show time per
#             file staying flat (quillory and the raw loop only: the peers do not number)
#
# Usage: bash bench/batch_bench.sh [--files N] [--rounds R] [--places "tmpfs disk"]
#                                  [--cases "prefix replace upper"] [--same-sizes "10000 30000 100000"]
#                                  [--build DIR]
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
files=100000
rounds=2
places="tmpfs disk"
cases="prefix replace upper"
same_sizes="10000 30000 100000"
build="$root/build"
while [[ $# -gt 0 ]]; do
    case "$1" in
    --files) files=$2; shift 2 ;;
    --rounds) rounds=$2; shift 2 ;;
    --places) places=$2; shift 2 ;;
    --cases) cases=$2; shift 2 ;;
    --same-sizes) same_sizes=$2; shift 2 ;;
    --build) build=$(realpath "$2"); shift 2 ;;
    *) echo "unknown option: $1" >&2; exit 2 ;;
    esac
done

bash "$root/scripts/install-deps.sh" --bench
if [[ ! -f "$build/CMakeCache.txt" ]]; then
    cmake --preset default >/dev/null
fi
cmake --build "$build" -j2 --target raw_rename_loop bench_folder >/dev/null
if cmake --build "$build" --target help 2>/dev/null | grep -q '^quillory-rename:'; then
    cmake --build "$build" -j2 --target quillory-rename >/dev/null
fi
bin="$build/bin"
quillory="$bin/quillory-rename"
have_quillory=1
if [[ ! -x "$quillory" ]]; then
    have_quillory=0
    echo "note: $quillory is not built yet; quillory is left out of this run"
fi

work_dirs=()
mounts=()
cleanup() {
    for dir in "${mounts[@]}"; do umount "$dir" 2>/dev/null || true; done
    for dir in "${work_dirs[@]}"; do rm -rf "$dir"; done
}
trap cleanup EXIT

# Sets `base` to the folder of a place: a tmpfs of our own when we may mount one, /dev/shm
# otherwise. (Not run in a subshell, so that the clean-up lists keep what it adds.)
make_place_dir() {
    local dir
    if [[ $1 == tmpfs ]]; then
        dir=$(mktemp -d /tmp/quillory-bench.XXXXXX)
        work_dirs+=("$dir")
        if [[ $(id -u) -eq 0 ]] && mount -t tmpfs -o size=4g,mode=0700 quillory-bench "$dir" 2>/dev/null; then
            mounts+=("$dir")
        else
            rmdir "$dir"
            dir=$(mktemp -d /dev/shm/quillory-bench.XXXXXX)
            work_dirs+=("$dir")
        fi
    else
        dir=$(mktemp -d /var/tmp/quillory-bench.XXXXXX)
        work_dirs+=("$dir")
    fi
    base=$dir
}

now_ns() { date +%s%N; }

# The sorted set of names in a folder, as one digest.
digest() { find "$1" -mindepth 1 -maxdepth 1 -printf '%f\0' | LC_ALL=C sort -z | md5sum | cut -d' ' -f1; }

fresh_folder() { # folder case
    rm -rf "$1"
    mkdir "$1"
    if [[ $2 == same:* ]]; then
        "$bin/bench_folder" make-same "$1" "${2#same:}"
    else
        "$bin/bench_folder" make "$1" "$files"
    fi
}

pairs_args() {
    case "$1" in
    prefix) echo "prefix new_" ;;
    replace) echo "replace IMG_ Photo_" ;;
    upper) echo "upper" ;;
    same:*) echo "same" ;;
    esac
}

write_pairs() { # folder case out-file [pairs|list-pairs]
    local args
    read -r -a args <<<"$(pairs_args "$2")"
    "$bin/bench_folder" "${4:-pairs}" "$1" "${args[@]}" >"$3"
}

# Perl for Debian's rename: upper-cases the stem (all up to the last dot), byte runs that are
# valid UTF-8 only, so undecodable bytes stay as they are (as they do in quillory).
read -r -d '' perl_upper <<'PERL' || true
use Encode;
my $dot = rindex($_, ".");
my ($stem, $ext) = $dot >= 0 ? (substr($_, 0, $dot), substr($_, $dot)) : ($_, "");
$stem =~ s/((?:[\x00-\x7F]|[\xC2-\xDF][\x80-\xBF]|[\xE0-\xEF][\x80-\xBF]{2}|[\xF0-\xF4][\x80-\xBF]{3})+)/encode("UTF-8", uc decode("UTF-8", $1))/ge;
$_ = $stem . $ext;
PERL

# Runs one contender on a folder; returns 3 when the contender cannot express the case.
run_contender() { # contender folder case pairs-file
    local folder=$2
    case "$1:$3" in
    raw:* | raw-list:*) "$bin/raw_rename_loop" "$folder" "$4" >/dev/null ;;
    quillory:prefix) "$quillory" "$folder" --mode add --add new_ --at start >/dev/null ;;
    quillory:replace) "$quillory" "$folder" --mode replace --search IMG_ --replace Photo_ >/dev/null ;;
    quillory:upper) "$quillory" "$folder" --mode case --case upper >/dev/null ;;
    quillory:same:*) "$quillory" "$folder" --mode remove --remove digits >/dev/null ;;
    rename:prefix) (cd "$folder" && find . -mindepth 1 -maxdepth 1 -type f -printf '%f\0' | rename -0 's/^/new_/') ;;
    rename:replace) (cd "$folder" && find . -mindepth 1 -maxdepth 1 -type f -printf '%f\0' | rename -0 's/IMG_/Photo_/') ;;
    rename:upper) (cd "$folder" && find . -mindepth 1 -maxdepth 1 -type f -printf '%f\0' | rename -0 "$perl_upper") ;;
    mmv:prefix) (cd "$folder" && mmv -r '*' 'new_#1') ;;
    mmv:replace) (cd "$folder" && mmv -r '*IMG_*' '#1Photo_#2') ;;
    *) return 3 ;;
    esac
}

median() { tr ' ' '\n' | grep -v '^$' | sort -g | awk '{a[NR]=$1} END {if (NR==0) print ""; else if (NR%2) print a[(NR+1)/2]; else print (a[NR/2]+a[NR/2+1])/2}'; }

# Times every contender on one case, interleaved over the rounds, and prints the table.
bench_case() { # place-dir case contenders...
    local base=$1 case=$2
    shift 2
    local contenders=("$@")
    local folder="$base/folder" pairs="$base/pairs"
    local -A times=() status=()

    # Untimed warm-up with the raw loop; it also gives the name set every tool must reach.
    fresh_folder "$folder" "$case"
    write_pairs "$folder" "$case" "$pairs"
    "$bin/raw_rename_loop" "$folder" "$pairs" >/dev/null
    local expected
    expected=$(digest "$folder")
    local moves
    moves=$(tr -cd '\0' <"$pairs" | wc -c)
    moves=$((moves / 2))

    local round i n=${#contenders[@]}
    for ((round = 0; round < rounds; round++)); do
        for ((i = 0; i < n; i++)); do
            local who=${contenders[$(((i + round) % n))]}
            [[ ${status[$who]:-} == unsupported ]] && continue
            fresh_folder "$folder" "$case"
            if [[ $who == raw ]]; then
                write_pairs "$folder" "$case" "$pairs"
            elif [[ $who == raw-list ]]; then
                write_pairs "$folder" "$case" "$pairs" list-pairs
            fi
            sync
            local start end rc=0
            start=$(now_ns)
            run_contender "$who" "$folder" "$case" "$pairs" >"$base/out" 2>&1 || rc=$?
            end=$(now_ns)
            if [[ $rc -eq 3 ]]; then
                status[$who]=unsupported
                continue
            fi
            if [[ $rc -ne 0 ]]; then
                status[$who]="failed (exit $rc: $(head -c 200 "$base/out" | tr '\n' ' '))"
            elif [[ $(digest "$folder") != "$expected" ]]; then
                status[$who]="DIFFERENT NAMES than the raw loop"
            fi
            times[$who]="${times[$who]:-} $(awk -v s="$start" -v e="$end" 'BEGIN {printf "%.3f", (e - s) / 1e9}')"
        done
    done

    local raw_median
    raw_median=$(echo "${times[raw]:-}" | median)
    local count=$files
    [[ $case == same:* ]] && count=${case#same:}
    printf '\n  case %s: %d files, %d moves\n' "$case" "$count" "$moves"
    printf '    %-9s %10s %8s %10s  %s\n' tool "median s" ratio "us/file" "rounds (s)"
    for who in "${contenders[@]}"; do
        if [[ ${status[$who]:-} == unsupported ]]; then
            printf '    %-9s %10s %8s %10s  %s\n' "$who" - - - "cannot express this rename"
            continue
        fi
        local m
        m=$(echo "${times[$who]:-}" | median)
        printf '    %-9s %10.3f %7.2fx %10.2f  %s %s\n' "$who" "$m" \
            "$(awk -v a="$m" -v b="$raw_median" 'BEGIN {print (b > 0) ? a / b : 0}')" \
            "$(awk -v a="$m" -v c="$count" 'BEGIN {print a * 1e6 / c}')" "${times[$who]}" "${status[$who]:-}"
    done
}

echo "Quillory batch benchmark: $files files, $rounds rounds, $(nproc) cores, $(uname -r)"
echo "rename: $(dpkg-query -W -f='${Version}' rename), mmv: $(dpkg-query -W -f='${Version}' mmv)"
contenders=(raw raw-list)
[[ $have_quillory -eq 1 ]] && contenders+=(quillory)
contenders+=(rename mmv)
for place in $places; do
    make_place_dir "$place"
    echo
    echo "== $place: $base ($(stat -f -c %T "$base"))"
    for case in $cases; do
        bench_case "$base" "$case" "${contenders[@]}"
    done
    same_contenders=(raw raw-list)
    [[ $have_quillory -eq 1 ]] && same_contenders+=(quillory)
    for size in $same_sizes; do
        bench_case "$base" "same:$size" "${same_contenders[@]}"
    done
    rm -rf "$base/folder"
done
