#!/usr/bin/env bash
# The Debian package, made by `make package` in a folder of its own: its name, its fields, its
# files (the staged install's, in Debian's games layout under /usr), the link to the program,
# the hardening of the program, and what lintian says of it (no error, no warning, no missing
# hardening, and no override: the package ships none).
#
#   package.sh SOURCE_DIR EXPECTED_LIST
source "$(dirname "$0")/session.sh"

src=${1:?source dir} expected=${2:?expected list}
build=$work/build
# The package's own build, so the test never races a `make package` of the user's. The make
# that runs the suite must not hand its job slots down.
(unset MAKEFLAGS MFLAGS MAKELEVEL && make -C "$src" package PACKAGE_DIR="$build" JOBS=4) \
    >"$work/make.log" 2>&1 || fail "make package failed: $(tail -5 "$work/make.log")"
version=$(sed -n 's/^set(CPACK_PACKAGE_VERSION "\(.*\)")$/\1/p' "$build/CPackConfig.cmake")
deb=$build/lobwerk_${version}_$(dpkg --print-architecture).deb
[[ -f $deb ]] || fail "no $(basename "$deb"); make package made: $(ls "$build")"
say "ok: $(basename "$deb")"

field() { dpkg-deb --field "$deb" "$1"; }
expect_eq "Section" "$(field Section)" games
depends=$(field Depends)
names=$(tr ',' '\n' <<<"$depends" | sed 's/(.*//; s/ //g')
for lib in libqt6widgets6 libsdl2-2.0-0 libsdl2-mixer-2.0-0 libxcb1 libc6 qt6-qpa-plugins; do
    grep -qx "$lib" <<<"$names" || fail "Depends lacks $lib: $depends"
done
say "ok: Depends names the linked libraries, the platform plugin and the sound libraries: $depends"

# The package's files and links, below /usr: a staged install's, with the command in games/ and
# the program and its cues in lib/games/lobwerk/.
dpkg-deb --contents "$deb" | awk '$1 !~ /^d/ { t = substr($1, 1, 1) == "l" ? "l" : "f"; p = $6; sub(/^\.\/usr\//, "", p); print t, p }' |
    LC_ALL=C sort >"$work/package.list"
dpkg-deb --contents "$deb" | awk '$1 !~ /^d/ && $6 !~ /^\.\/usr\// { bad = 1 } END { exit bad }' ||
    fail "the package installs outside /usr"
sed 's#^l bin/lobwerk$#l games/lobwerk#; s#^f lib/lobwerk/#f lib/games/lobwerk/#' "$expected" |
    LC_ALL=C sort >"$work/games.list"
diff "$work/games.list" "$work/package.list" >"$work/diff" ||
    fail "the package's files differ from the games layout of the staged install (< wanted, > package):
$(cat "$work/diff")"
say "ok: the package holds the staged install's $(wc -l <"$work/games.list") files in the games layout, under /usr"

# The command leads to the program, with its cues beside it, where it looks for them.
root=$work/root
dpkg-deb --extract "$deb" "$root"
expect_eq "target of /usr/games/lobwerk" "$(readlink "$root/usr/games/lobwerk")" "../lib/games/lobwerk/lobwerk"
program=$(readlink -f "$root/usr/games/lobwerk")
expect_eq "program behind /usr/games/lobwerk" "$program" "$root/usr/lib/games/lobwerk/lobwerk"
[[ -x $program ]] || fail "/usr/games/lobwerk does not lead to an executable program"
[[ -f $(dirname "$program")/NEGATIVE.WAV ]] || fail "the cues are not beside the program"
say "ok: /usr/games/lobwerk leads to the program, its cues beside it"

# Built with Debian's hardening: position-independent, full RELRO (a read-only GOT, bound at
# start), a stack protector and fortified C library calls.
readelf --file-header --wide "$program" | grep -q 'Type: *DYN' || fail "the program is not position-independent"
readelf --program-headers --wide "$program" | grep -q GNU_RELRO || fail "the program has no RELRO segment"
readelf --dynamic --wide "$program" | grep -q '(FLAGS) *BIND_NOW' ||
    fail "the program is not bound at start (no BIND_NOW): its RELRO is partial"
readelf --dyn-syms --wide "$program" >"$work/symbols"
grep -q ' __stack_chk_fail\b' "$work/symbols" || fail "the program has no stack protector"
grep -qE ' __[a-z0-9_]+_chk\b' <(grep -v __stack_chk_fail "$work/symbols") ||
    fail "the program calls no fortified C library function"
say "ok: position-independent, full RELRO, stack protector, fortified calls: $(grep -oE '__[a-z0-9_]+_chk\b' "$work/symbols" | sort -u | tr '\n' ' ')"

lintian --display-info --display-experimental --pedantic --show-overrides --fail-on error,warning "$deb" >"$work/lintian" 2>&1 ||
    fail "lintian found errors or warnings: $(cat "$work/lintian")"
grep -v 'root privileges' "$work/lintian" >"$work/tags" || true
! grep -q '^O:' "$work/tags" || fail "lintian applied overrides: $(cat "$work/tags")"
! grep -q 'hardening-' "$work/tags" || fail "lintian found missing hardening: $(cat "$work/tags")"
say "ok: lintian found no error, warning, override or missing hardening; it said: $(tr '\n' ' ' <"$work/tags")"
say PASS
