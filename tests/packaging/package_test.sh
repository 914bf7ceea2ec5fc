#!/usr/bin/env bash
# package_test.sh BUILD_DIR VERSION
# Builds the Debian package from the build in BUILD_DIR with cpack, in a temporary folder, and
# checks its control fields and its file list: both programs, stripped, the manual pages, the
# completions, the launcher, the metainfo, the icons and the copyright, all under /usr.
set -euo pipefail
build=$(realpath "$1")
version=$2

for tool in cpack dpkg-deb dpkg-shlibdeps readelf; do
    command -v "$tool" >/dev/null || { echo "FAIL $tool is missing (apt-get install cmake dpkg-dev binutils)"; exit 1; }
done

out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
if ! cpack -G DEB -B "$out" --config "$build/CPackConfig.cmake" >"$out/cpack.log" 2>&1; then
    cat "$out/cpack.log"
    echo "FAIL cpack could not build the package"
    exit 1
fi
arch=$(dpkg --print-architecture)
deb="$out/quillory_${version}-1_${arch}.deb"
[[ -f $deb ]] || { ls "$out"; echo "FAIL no $(basename "$deb")"; exit 1; }

failures=0
fail() {
    echo "FAIL $*"
    failures=$((failures + 1))
}

field() { dpkg-deb --field "$deb" "$1"; }
[[ $(field Package) == quillory ]] || fail "Package: $(field Package)"
[[ $(field Version) == "$version-1" ]] || fail "Version: $(field Version), expected $version-1"
[[ $(field Architecture) == "$arch" ]] || fail "Architecture: $(field Architecture)"
[[ $(field Maintainer) == *"<"*@*">" ]] || fail "Maintainer without an address: $(field Maintainer)"
# dpkg-shlibdeps found the libraries the programs link.
depends=$(field Depends)
for library in libc6 libstdc++6 libicu libqt6widgets6 libjpeg62-turbo qt6-qpa-plugins; do
    [[ $depends == *"$library"* ]] || fail "Depends lacks $library: $depends"
done

files=$(dpkg-deb --contents "$deb" | awk '{ print $6 }' | sed 's|^\./|/|')
expected=(
    /usr/bin/quillory
    /usr/bin/quillory-rename
    /usr/share/man/man1/quillory.1.gz
    /usr/share/man/man1/quillory-rename.1.gz
    /usr/share/bash-completion/completions/quillory-rename
    /usr/share/zsh/vendor-completions/_quillory-rename
    /usr/share/fish/vendor_completions.d/quillory-rename.fish
    /usr/share/bash-completion/completions/quillory
    /usr/share/zsh/vendor-completions/_quillory
    /usr/share/fish/vendor_completions.d/quillory.fish
    /usr/share/applications/io.github.orrinvale.quillory.desktop
    /usr/share/metainfo/io.github.orrinvale.quillory.metainfo.xml
    /usr/share/icons/hicolor/scalable/apps/quillory.svg
    /usr/share/doc/quillory/copyright
    /usr/share/doc/quillory/changelog.Debian.gz
)
for size in 16 24 32 48 72 96 128; do
    expected+=("/usr/share/icons/hicolor/${size}x${size}/apps/quillory.png")
done
for path in "${expected[@]}"; do
    grep -qx -- "$path" <<<"$files" || fail "the package lacks $path"
done
# Nothing else: no headers, no static libraries, nothing outside /usr.
while read -r path; do
    case $path in
    / | /usr/ | /usr/bin/ | /usr/share/ | */) ;; # the folders on the way
    *)
        printf '%s\n' "${expected[@]}" | grep -qx -- "$path" || fail "the package holds an unexpected $path"
        ;;
    esac
    [[ $path == /usr/* || $path == / ]] || fail "$path is outside /usr"
done <<<"$files"

# The programs are stripped of their debugging sections, as Debian ships them.
dpkg-deb --extract "$deb" "$out/root"
for program in quillory quillory-rename; do
    if readelf --section-headers "$out/root/usr/bin/$program" | grep -q '\.debug_info'; then
        fail "/usr/bin/$program is not stripped"
    fi
done
"$out/root/usr/bin/quillory-rename" --version | grep -qx "quillory-rename $version" ||
    fail "the packaged quillory-rename does not tell version $version"

[[ $failures -eq 0 ]] || exit 1
echo "$(basename "$deb"): control fields and the $(grep -vc '/$' <<<"$files") files as expected"
