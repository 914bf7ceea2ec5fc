#!/usr/bin/env bash
# Times the README's two set-up commands on a fresh Debian 12: a minimal system made with
# debootstrap (variant minbase) in a folder, a clone of this repository in it, then, inside it as
# root, `bash scripts/run.sh ~` (until the window runs, offscreen) and `bash scripts/test.sh`.
#
#   sudo bash bench/fresh_debian_setup.sh [FOLDER]     # FOLDER: /var/tmp/quillory-fresh-debian
#
# Needs debootstrap, git and bc on the machine and Debian's archive on the network. Prints the times,
# the packages each command installed and the load; the logs stay in FOLDER/log, and the system in
# FOLDER/root until the folder is removed.
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
folder="${1:-/var/tmp/quillory-fresh-debian}"
root="$folder/root"
log="$folder/log"
[[ ! -e "$root" ]] || { echo "$root exists: give a new folder" >&2; exit 1; }
mkdir -p "$log"

start=$(date +%s.%N)
debootstrap --variant=minbase bookworm "$root" http://deb.debian.org/debian >"$log/debootstrap.log" 2>&1
cat >"$root/etc/apt/sources.list" <<'SOURCES'
deb http://deb.debian.org/debian bookworm main
deb http://deb.debian.org/debian bookworm-updates main
deb http://deb.debian.org/debian-security bookworm-security main
SOURCES
cp /etc/resolv.conf "$root/etc/resolv.conf"
echo "debootstrap: $(echo "$(date +%s.%N) - $start" | bc) s"

mount -t proc proc "$root/proc"
mount --rbind /sys "$root/sys"
mount --rbind /dev "$root/dev"
mount -t tmpfs tmpfs "$root/tmp"
unmount() { for m in tmp dev sys proc; do umount -R "$root/$m" 2>/dev/null || true; done; }
trap unmount EXIT
git clone -q "$here" "$root/root/quillory"

inside() { chroot "$root" env -i HOME=/root PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin LANG=C.UTF-8 "$@"; }
packages() { inside dpkg-query -W | wc -l; }
before=$(packages)

# run.sh ends by starting the window: the time is taken when the window's process runs.
start=$(date +%s.%N)
inside env QT_QPA_PLATFORM=offscreen bash -c 'cd /root/quillory && bash scripts/run.sh ~' >"$log/run.log" 2>&1 &
pid=$!
while kill -0 "$pid" 2>/dev/null && ! pgrep -f '^build/bin/quillory' >/dev/null; do sleep 0.2; done
seconds=$(echo "$(date +%s.%N) - $start" | bc)
sleep 5
pgrep -f '^build/bin/quillory' >/dev/null && running=yes || running=no
pkill -f '^build/bin/quillory' || true
wait "$pid" || true
afterRun=$(packages)
echo "run.sh: $seconds s to the window (still running 5 s later: $running), $((afterRun - before)) packages," \
    "load $(cut -d' ' -f1-3 /proc/loadavg)"

start=$(date +%s.%N)
status=0
inside bash -c 'cd /root/quillory && bash scripts/test.sh' >"$log/test.log" 2>&1 || status=$?
seconds=$(echo "$(date +%s.%N) - $start" | bc)
echo "test.sh: $seconds s, exit status $status, $(($(packages) - afterRun)) more packages," \
    "load $(cut -d' ' -f1-3 /proc/loadavg)"
grep -a "tests passed" "$log/test.log" || true
