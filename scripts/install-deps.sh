#!/usr/bin/env bash
# Installs the Debian packages that Quillory needs.
#   install-deps.sh --run     what building and running the two programs needs (scripts/run.sh)
#   install-deps.sh           that and what the tests, the fuzz targets and the package need
#   install-deps.sh --bench   that and the tools the benchmark scripts compare against
# Idempotent: only missing packages are installed, and the package lists are refreshed only then.
set -euo pipefail

# The compiler, CMake, Qt with its translation tools, ICU, libjpeg, libexif, the window's font, and
# dpkg-buildflags for Debian's hardened build flags.
packages=(
    g++ cmake ninja-build pkg-config dpkg-dev
    qt6-base-dev qt6-base-dev-tools qt6-qpa-plugins libgl-dev
    qt6-tools-dev qt6-l10n-tools
    libjpeg62-turbo-dev libicu-dev libexif-dev fonts-liberation2
)
if [[ "${1:-}" != "--run" ]]; then
    packages+=(
        git qt6-tools-dev-tools
        libgtest-dev libgmock-dev libbenchmark-dev
        clang libclang-rt-14-dev clang-format
        desktop-file-utils appstream libglib2.0-bin
        file mandoc groff-base bash zsh fish
        fuse3 exfat-fuse exfatprogs ntfs-3g bindfs mount strace
        sshfs openssh-server python3 python3-gi
    )
fi
if [[ "${1:-}" == "--bench" ]]; then
    packages+=(rename mmv hyperfine)
fi

missing=()
for package in "${packages[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed"; then
        missing+=("$package")
    fi
done
[[ ${#missing[@]} -eq 0 ]] && exit 0

sudo=()
if [[ $(id -u) -ne 0 ]]; then
    if ! command -v sudo >/dev/null; then
        echo "Missing packages: ${missing[*]}" >&2
        echo "Run this script as root, or install sudo, to install them with apt-get." >&2
        exit 1
    fi
    sudo=(sudo)
fi
echo "Installing: ${missing[*]}"
# The tests start an SSH server of their own on a loopback port, and need only its program: while
# the packages go in, a policy-rc.d that refuses every service start (where none is there yet)
# keeps the system's SSH service from starting, and so from listening on port 22.
policy=/usr/sbin/policy-rc.d
if [[ ! -e $policy ]]; then
    printf '#!/bin/sh\nexit 101\n' | "${sudo[@]}" tee "$policy" >/dev/null
    "${sudo[@]}" chmod 755 "$policy"
    trap '"${sudo[@]}" rm -f "$policy"' EXIT
fi
"${sudo[@]}" apt-get update -qq
DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
