#!/usr/bin/env bash
# install_test.sh BUILD_DIR
# Installs the build with `cmake --install` under the prefix /usr/local into a temporary DESTDIR
# and takes it back with the uninstall target: the programs and the fish completion land where
# they are found (fish reads /etc/fish/completions for local installs, whatever XDG_DATA_DIRS
# says), and uninstall removes exactly the files installed, leaving others' files in the same
# folders. The build folder's own install_manifest.txt, if any, is put back afterwards.
set -euo pipefail
build=$(realpath "$1")

out=$(mktemp -d)
manifest=$build/install_manifest.txt
if [[ -e $manifest ]]; then
    cp -p "$manifest" "$out/saved-manifest"
fi
restore() {
    if [[ -e $out/saved-manifest ]]; then
        cp -p "$out/saved-manifest" "$manifest"
    else
        rm -f "$manifest"
    fi
    rm -rf "$out"
}
trap restore EXIT

failures=0
fail() {
    echo "FAIL $*"
    failures=$((failures + 1))
}

root=$out/root
if ! DESTDIR=$root cmake --install "$build" --prefix /usr/local >"$out/install.log" 2>&1; then
    cat "$out/install.log"
    echo "FAIL cmake --install failed"
    exit 1
fi
for path in /usr/local/bin/quillory-rename /etc/fish/completions/quillory-rename.fish \
    /usr/local/share/bash-completion/completions/quillory-rename \
    /usr/local/share/zsh/site-functions/_quillory-rename; do
    [[ -f $root$path ]] || fail "the install lacks $path"
done
# The folder is one that fish searches by itself.
if command -v fish >/dev/null; then
    env -u XDG_DATA_DIRS -u XDG_CONFIG_HOME -u XDG_DATA_HOME HOME="$out" fish -c 'contains /etc/fish/completions $fish_complete_path' ||
        fail "fish does not search /etc/fish/completions: $(env -u XDG_DATA_DIRS -u XDG_CONFIG_HOME -u XDG_DATA_HOME HOME="$out" fish -c 'echo $fish_complete_path')"
fi

installed=$(find "$root" -type f | sort)
touch "$root/usr/local/bin/someone-elses" "$root/etc/fish/completions/someone-elses.fish"
if ! DESTDIR=$root cmake --build "$build" --target uninstall >"$out/uninstall.log" 2>&1; then
    cat "$out/uninstall.log"
    echo "FAIL the uninstall target failed"
    exit 1
fi
left=$(find "$root" -type f | sed "s|^$root||" | sort)
expected=$'/etc/fish/completions/someone-elses.fish\n/usr/local/bin/someone-elses'
[[ $left == "$expected" ]] || fail "after uninstall these files are left: $left"
[[ ! -e $root/usr/local/share/doc/quillory-rename ]] || fail "uninstall left the empty folder share/doc/quillory-rename"

[[ $failures -eq 0 ]] || exit 1
echo "install and uninstall under /usr/local: the $(wc -l <<<"$installed") files in place, then all gone"
