#!/usr/bin/env bash
# The Debian package, made by `make package` (dpkg-buildpackage on debian/) in a folder of its
# own: its name, its fields, its files (the staged install's, in Debian's games layout under
# /usr), the link to the program, the hardening of the program, what lintian says of it (no
# error, no warning, no missing hardening, and no override: the package ships none), no build
# path and no build time in it; then the unpacked package played: a refused fire plays the cue
# from /usr/share/games/lobwerk, and the autopkgtest's script (debian/tests/new-game) plays a
# New Game. autopkgtest itself would install the package on this machine, so the suite runs its
# script on the unpacked package instead.
#
#   package.sh SOURCE_DIR EXPECTED_LIST CUE_PROBE
source "$(dirname "$0")/../support/session.sh"

src=${1:?source dir} expected=${2:?expected list} probe=${3:?cue probe}
build=$work/build
# The package's own build, so the test never races a `make package` of the user's. The make
# that runs the suite must not hand its job slots down.
(unset MAKEFLAGS MFLAGS MAKELEVEL && make -C "$src" package PACKAGE_DIR="$build" JOBS=4) \
    >"$work/make.log" 2>&1 || fail "make package failed: $(tail -5 "$work/make.log")"
version=$(dpkg-parsechangelog -l "$src/debian/changelog" -S Version)
deb=$build/lobwerk_${version}_$(dpkg --print-architecture).deb
[[ -f $deb ]] || fail "no $(basename "$deb"); make package made: $(ls "$build")"
say "ok: $(basename "$deb")"

field() { dpkg-deb --field "$deb" "$1"; }
expect_eq "Section" "$(field Section)" games
depends=$(field Depends)
names=$(tr ',' '\n' <<<"$depends" | sed 's/(.*//; s/ //g')
for lib in libqt6widgets6 libqt6gui6 libsdl2-2.0-0 libsdl2-mixer-2.0-0 libxcb1 libc6 qt6-base-abi; do
    grep -qx "$lib" <<<"$names" || fail "Depends lacks $lib: $depends"
done
# The X11 platform plugin is in libqt6gui6; qt6-qpa-plugins holds only others, and pulls in the
# network library and Kerberos.
grep -qx qt6-qpa-plugins <<<"$names" && fail "Depends names qt6-qpa-plugins: $depends"
say "ok: Depends names the linked libraries (libqt6gui6 with the X11 platform plugin), the sound libraries and the toolkit release its platform interface was built for: $depends"
expect_eq "Recommends" "$(field Recommends)" qt6-wayland

# The package's files and links, below /usr: a staged install's, with the command in games/, the
# program in lib/games/lobwerk/ and its cues in share/games/lobwerk/.
dpkg-deb --contents "$deb" | awk '$1 !~ /^d/ { t = substr($1, 1, 1) == "l" ? "l" : "f"; p = $6; sub(/^\.\/usr\//, "", p); print t, p }' |
    LC_ALL=C sort >"$work/package.list"
dpkg-deb --contents "$deb" | awk '$1 !~ /^d/ && $6 !~ /^\.\/usr\// { bad = 1 } END { exit bad }' ||
    fail "the package installs outside /usr"
sed 's#^l bin/lobwerk$#l games/lobwerk#; s#^f lib/lobwerk/\(.*\.WAV\)$#f share/games/lobwerk/\1#;
     s#^f lib/lobwerk/#f lib/games/lobwerk/#' "$expected" |
    LC_ALL=C sort >"$work/games.list"
diff "$work/games.list" "$work/package.list" >"$work/diff" ||
    fail "the package's files differ from the games layout of the staged install (< wanted, > package):
$(cat "$work/diff")"
say "ok: the package holds the staged install's $(wc -l <"$work/games.list") files in the games layout, under /usr"

# The command leads to the program; its cues are in the games' data folder, none beside it.
root=$work/root
dpkg-deb --extract "$deb" "$root"
expect_eq "target of /usr/games/lobwerk" "$(readlink "$root/usr/games/lobwerk")" "../lib/games/lobwerk/lobwerk"
program=$(readlink -f "$root/usr/games/lobwerk")
expect_eq "program behind /usr/games/lobwerk" "$program" "$root/usr/lib/games/lobwerk/lobwerk"
[[ -x $program ]] || fail "/usr/games/lobwerk does not lead to an executable program"
[[ -f $root/usr/share/games/lobwerk/NEGATIVE.WAV ]] || fail "the cues are not in /usr/share/games/lobwerk"
say "ok: /usr/games/lobwerk leads to the program, its cues in /usr/share/games/lobwerk"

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

# Reproducible: no trace of the folder it was built in (dpkg maps it away), and every file's time
# is the changelog's (SOURCE_DATE_EPOCH), not the build's.
! grep -rlF "$build" "$root" >"$work/paths" || fail "the build folder $build is named in: $(cat "$work/paths")"
epoch=$(dpkg-parsechangelog -l "$src/debian/changelog" -S Timestamp)
times=$(dpkg-deb --fsys-tarfile "$deb" | tar -t -v --full-time -f - | awk '{ print $4 "T" $5 }' | sort -u)
expect_eq "time of the package's files" "$times" "$(date -u -d "@$epoch" +%Y-%m-%dT%H:%M:%S)"

# The unpacked package, started through its command: the refused fire plays the NEGATIVE cue
# from /usr/share/games/lobwerk (there is no other copy in it), not the fallback sound.
mkdir -p "$work/no-theme"
start_x 1024x768
start_wm
env SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$work/cue.raw" XDG_DATA_DIRS="$work/no-theme" \
    "$root/usr/games/lobwerk" >"$work/program.log" 2>&1 &
game=$!
started+=("$game")
focus_window "$game"
timeout 10 xdotool key space || fail "xdotool key space failed"
"$probe" "$work/cue.raw" "$root/usr/share/games/lobwerk/NEGATIVE.WAV" ||
    fail "the refused fire did not play the NEGATIVE cue of /usr/share/games/lobwerk"
say "ok: the refused fire played the NEGATIVE cue from /usr/share/games/lobwerk"
stop_started

# The autopkgtest, on the unpacked package.
bash "$src/debian/tests/new-game" "$root" >"$work/new-game.log" 2>&1 ||
    fail "debian/tests/new-game failed: $(cat "$work/new-game.log")"
say "ok: debian/tests/new-game: $(grep -c '^new-game: ok' "$work/new-game.log") checks passed"
say PASS
