#!/usr/bin/env bash
# The source package made in a used tree, one that has built the game, the sanitized suite and
# the package (build/, build-asan/, build-package/ with its .debs), holds the source alone: no
# build tree goes into its tarball. The tree is a copy of the source's files, as git knows them,
# with those three folders added.
#
#   source_package.sh SOURCE_DIR
source "$(dirname "$0")/../support/session.sh"

src=${1:?source dir}
tree=$work/lobwerk
mkdir "$tree"
if git -C "$src" rev-parse --is-inside-work-tree >/dev/null 2>&1; then
    git -C "$src" ls-files -z --cached --others --exclude-standard |
        (cd "$src" && xargs -0 sh -c 'for f; do [ -e "$f" ] && printf "%s\0" "$f"; done' files) |
        tar -c -C "$src" --null -T - -f - | tar -x -f - -C "$tree"
else
    tar -c --exclude=./.git --exclude=./build --exclude='./build-*' -f - -C "$src" . | tar -x -f - -C "$tree"
fi
for dir in build build-asan build-package; do
    mkdir -p "$tree/$dir/bin"
    head -c 1000000 /dev/urandom >"$tree/$dir/bin/built"
done
cp "$tree/build/bin/built" "$tree/build-package/lobwerk_1_amd64.deb"
(cd "$tree" && dpkg-source -b .) >"$work/source.log" 2>&1 || fail "dpkg-source -b failed: $(tail -3 "$work/source.log")"
tarball=$(ls "$work"/lobwerk_*.tar.*)
[[ -f $tarball ]] || fail "no source tarball: $(ls "$work")"
list=$(tar -tf "$tarball")
grep -q '^[^/]*/debian/control$' <<<"$list" || fail "the tarball lacks debian/control: $(head -5 <<<"$list")"
built=$(grep -E '^[^/]*/build(-[^/]*)?/' <<<"$list" | head -5)
[[ -z $built ]] || fail "the tarball holds build trees: $built"
say "ok: $(basename "$tarball") holds $(wc -l <<<"$list") entries, no build tree, $(du -k "$tarball" | cut -f1) kB"
say PASS
