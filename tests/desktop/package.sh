#!/usr/bin/env bash
# The Debian package, made as `make package` makes it: its name, its fields, its files (the
# same as a staged install's, under /usr) and what lintian says of it (no errors).
#
#   package.sh BUILD_DIR
source "$(dirname "$0")/session.sh"

build=${1:?build dir}
# CPack works in the folder given, so the package test never races a `make package`.
(cd "$work" && cpack --config "$build/CPackConfig.cmake" -B "$work/out") >"$work/cpack.log" 2>&1 ||
    fail "cpack failed: $(tail -5 "$work/cpack.log")"
version=$(sed -n 's/^set(CPACK_PACKAGE_VERSION "\(.*\)")$/\1/p' "$build/CPackConfig.cmake")
deb=$work/out/lobwerk_${version}_$(dpkg --print-architecture).deb
[[ -f $deb ]] || fail "no $(basename "$deb"); cpack made: $(ls "$work/out")"
say "ok: $(basename "$deb")"

field() { dpkg-deb --field "$deb" "$1"; }
expect_eq "Section" "$(field Section)" games
depends=$(field Depends)
names=$(tr ',' '\n' <<<"$depends" | sed 's/(.*//; s/ //g')
for lib in libqt6widgets6 libsdl2-2.0-0 libsdl2-mixer-2.0-0 libxcb1 libc6 qt6-qpa-plugins; do
    grep -qx "$lib" <<<"$names" || fail "Depends lacks $lib: $depends"
done
say "ok: Depends names the linked libraries, the platform plugin and the sound libraries: $depends"

# The package's files and links, below /usr, against a staged install of the same build.
dpkg-deb --contents "$deb" | awk '$1 !~ /^d/ { t = substr($1, 1, 1) == "l" ? "l" : "f"; p = $6; sub(/^\.\/usr\//, "", p); print t, p }' |
    LC_ALL=C sort >"$work/package.list"
dpkg-deb --contents "$deb" | awk '$1 !~ /^d/ && $6 !~ /^\.\/usr\// { bad = 1 } END { exit bad }' ||
    fail "the package installs outside /usr"
stage "$build" "$work/stage"
(cd "$work/stage" && find . ! -type d -printf '%y %P\n' | LC_ALL=C sort) >"$work/stage.list"
diff "$work/stage.list" "$work/package.list" >"$work/diff" ||
    fail "the package's files differ from the staged install's (< staged, > package):
$(cat "$work/diff")"
say "ok: the package holds the staged install's $(wc -l <"$work/stage.list") files, under /usr"
link=$(dpkg-deb --contents "$deb" | awk '$6 == "./usr/bin/lobwerk" { print $8 }')
expect_eq "target of /usr/bin/lobwerk" "$link" "../lib/lobwerk/lobwerk"

lintian --fail-on error "$deb" >"$work/lintian" 2>&1 || fail "lintian found errors: $(cat "$work/lintian")"
say "ok: lintian found no error; it said: $(grep -v 'root privileges' "$work/lintian" | tr '\n' ' ')"
say PASS
