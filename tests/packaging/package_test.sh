#!/usr/bin/env bash
# package_test.sh BUILD_DIR VERSION HARDENED
# Builds the Debian packages from the build in BUILD_DIR with cpack, in a temporary folder, and
# checks them: quillory-rename (the command-line tool, its manual page and completions, with no
# Qt among its dependencies) and quillory (the window, its manual page, launcher, metainfo and
# icons), each with its copyright and changelog, all under /usr, no file in both, the programs
# stripped. With HARDENED=ON (a build with Debian's hardened flags) the programs are checked for
# the stack protector, _FORTIFY_SOURCE, full RELRO, immediate binding and position independence,
# and lintian, where installed, must find no error and no hardening fault in either package.
set -euo pipefail
build=$(realpath "$1")
version=$2
hardened=${3:-OFF}

for tool in cpack dpkg-deb dpkg-shlibdeps readelf; do
    command -v "$tool" >/dev/null || { echo "FAIL $tool is missing (apt-get install cmake dpkg-dev binutils)"; exit 1; }
done

out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
if ! cpack -G DEB -B "$out" --config "$build/CPackConfig.cmake" >"$out/cpack.log" 2>&1; then
    cat "$out/cpack.log"
    echo "FAIL cpack could not build the packages"
    exit 1
fi
arch=$(dpkg --print-architecture)

failures=0
fail() {
    echo "FAIL $*"
    failures=$((failures + 1))
}

# The files each package must hold, and nothing else.
declare -A expected
expected[quillory-rename]="/usr/bin/quillory-rename
/usr/share/man/man1/quillory-rename.1.gz
/usr/share/bash-completion/completions/quillory-rename
/usr/share/zsh/vendor-completions/_quillory-rename
/usr/share/fish/vendor_completions.d/quillory-rename.fish
/usr/share/doc/quillory-rename/copyright
/usr/share/doc/quillory-rename/changelog.Debian.gz"
expected[quillory]="/usr/bin/quillory
/usr/share/man/man1/quillory.1.gz
/usr/share/bash-completion/completions/quillory
/usr/share/zsh/vendor-completions/_quillory
/usr/share/fish/vendor_completions.d/quillory.fish
/usr/share/applications/io.github.orrinvale.quillory.desktop
/usr/share/metainfo/io.github.orrinvale.quillory.metainfo.xml
/usr/share/icons/hicolor/scalable/apps/quillory.svg
/usr/share/doc/quillory/copyright
/usr/share/doc/quillory/changelog.Debian.gz"
for size in 16 24 32 48 72 96 128; do
    expected[quillory]+=$'\n'"/usr/share/icons/hicolor/${size}x${size}/apps/quillory.png"
done
# What dpkg-shlibdeps must have found, and what must not be there.
declare -A needed=([quillory-rename]="libc6 libstdc++6 libicu libexif12" [quillory]="libc6 libstdc++6 libicu libexif12 libqt6widgets6 libjpeg62-turbo qt6-qpa-plugins")

all_files=()
for package in quillory-rename quillory; do
    deb="$out/${package}_${version}-1_${arch}.deb"
    if [[ ! -f $deb ]]; then
        fail "no $(basename "$deb") among: $(ls "$out")"
        continue
    fi
    field() { dpkg-deb --field "$deb" "$1"; }
    [[ $(field Package) == "$package" ]] || fail "$package: Package: $(field Package)"
    [[ $(field Version) == "$version-1" ]] || fail "$package: Version: $(field Version), expected $version-1"
    [[ $(field Architecture) == "$arch" ]] || fail "$package: Architecture: $(field Architecture)"
    [[ $(field Maintainer) == *"<"*@*">" ]] || fail "$package: Maintainer without an address: $(field Maintainer)"
    depends=$(field Depends)
    for library in ${needed[$package]}; do
        [[ $depends == *"$library"* ]] || fail "$package: Depends lacks $library: $depends"
    done

    files=$(dpkg-deb --contents "$deb" | awk '{ print $6 }' | sed 's|^\./|/|')
    while read -r path; do
        grep -qx -- "$path" <<<"$files" || fail "$package lacks $path"
    done <<<"${expected[$package]}"
    # Nothing else: no headers, no static libraries, nothing outside /usr.
    while read -r path; do
        case $path in
        */) ;; # the folders on the way
        *)
            grep -qx -- "$path" <<<"${expected[$package]}" || fail "$package holds an unexpected $path"
            all_files+=("$path")
            ;;
        esac
        [[ $path == /usr/* || $path == / ]] || fail "$package: $path is outside /usr"
    done <<<"$files"

    dpkg-deb --extract "$deb" "$out/$package"
    program="$out/$package/usr/bin/$package"
    # Stripped of the debugging sections, as Debian ships programs.
    if readelf --section-headers "$program" | grep -q '\.debug_info'; then
        fail "/usr/bin/$package is not stripped"
    fi
    if [[ $hardened == ON ]]; then
        dynamic=$(readelf --dynamic "$program")
        grep -Eq 'FLAGS.*BIND_NOW|FLAGS_1.*NOW' <<<"$dynamic" || fail "$package: /usr/bin/$package is not bound at once (no BIND_NOW)"
        grep -q 'FLAGS_1.*PIE' <<<"$dynamic" || fail "$package: /usr/bin/$package is not position independent"
        readelf --program-headers "$program" | grep -q GNU_RELRO || fail "$package: /usr/bin/$package has no RELRO"
        symbols=$(readelf --dyn-syms --wide "$program")
        grep -q '__stack_chk_fail' <<<"$symbols" || fail "$package: /usr/bin/$package has no stack protector"
        grep -Eq '__[a-z_]+_chk@' <<<"$symbols" || fail "$package: /usr/bin/$package calls no fortified function"
        # Control-flow protection is not among the features of Debian 12's dpkg-buildflags.
        if command -v hardening-check >/dev/null && ! hardening-check --nocfprotection "$program" >"$out/hardening.log"; then
            cat "$out/hardening.log"
            fail "$package: hardening-check finds /usr/bin/$package lacking"
        fi
        if command -v lintian >/dev/null; then
            lintian --pedantic --tag-display-limit 0 "$deb" >"$out/lintian.log" 2>&1 || true
            if grep -E '^E: |hardening' "$out/lintian.log"; then
                fail "$package: lintian finds errors or hardening faults"
            fi
        fi
    fi
done

# The command-line tool's package never brings Qt: it installs on a machine without a desktop.
rename_deb="$out/quillory-rename_${version}-1_${arch}.deb"
if [[ -f $rename_deb ]]; then
    rename_depends=$(dpkg-deb --field "$rename_deb" Depends)
    ! grep -qi 'qt\|jpeg\|libgl' <<<"$rename_depends" || fail "quillory-rename depends on the window's libraries: $rename_depends"
    "$out/quillory-rename/usr/bin/quillory-rename" --version | grep -qx "quillory-rename $version" ||
        fail "the packaged quillory-rename does not tell version $version"
fi
# The window's package recommends the command-line tool of the very same version.
window_deb="$out/quillory_${version}-1_${arch}.deb"
if [[ -f $window_deb ]]; then
    recommends=$(dpkg-deb --field "$window_deb" Recommends)
    [[ $recommends == *"quillory-rename (= $version-1)"* ]] || fail "quillory does not recommend quillory-rename (= $version-1): $recommends"
fi
# Both install side by side: no file belongs to both.
shared=$(printf '%s\n' "${all_files[@]}" | sort | uniq -d)
[[ -z $shared ]] || fail "files in both packages: $shared"

[[ $failures -eq 0 ]] || exit 1
echo "quillory-rename and quillory $version-1: control fields, the ${#all_files[@]} files and the programs as expected"
