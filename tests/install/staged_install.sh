#!/usr/bin/env bash
# What `cmake --install` puts into a prefix, checked in the staged tree itself.
#
#   staged_install.sh CHECK BUILD_DIR EXPECTED_LIST
#
# CHECK is one of: files (exactly the expected files, the link relative and working), entry
# (the desktop entry validates and names the program, the icon and the window class), metainfo
# (the AppStream file validates), manual (the page renders without a warning), icons (every
# size is the same pixel art, blown up by whole pixels, transparent round the tank on its hill),
# game-only (in a build of its own from the sources, the install after building only what
# `make run` builds gives the whole layout, and so does one after parts of that build are gone).
source "$(dirname "$0")/../support/session.sh"

check=${1:?check} build=${2:?build dir} expected=${3:?expected list}
prefix=$work/prefix
id=com.dorvane.Lobwerk

# Every file and link below PREFIX, as "TYPE PATH" (f file, l link), sorted.
listing() { (cd "$1" && find . ! -type d -printf '%y %P\n' | LC_ALL=C sort); }
# Fails unless PREFIX holds exactly the expected files.
expect_layout() {  # PREFIX WHAT
    if ! diff <(LC_ALL=C sort "$expected") <(listing "$1") >"$work/diff"; then
        fail "$2: installed files differ from the expected list (< expected, > installed):
$(cat "$work/diff")"
    fi
    say "ok: $2: exactly the $(wc -l <"$expected") expected files"
}

if [[ $check == game-only ]]; then
    source_dir=$(cd "$(dirname "$0")/../.." && pwd)
    own=$work/build
    # The build type does not change the layout; none at all compiles quickest.
    cmake -S "$source_dir" -B "$own" -G Ninja >"$work/configure.log" 2>&1 ||
        fail "cmake could not configure a build of its own: $(tail -5 "$work/configure.log")"
    target=$(make -n -C "$source_dir" build-game 2>/dev/null | grep -oE -- '--target [^ ]+' | head -1)
    [[ -n $target ]] || fail "make build-game names no target"
    cmake --build "$own" $target -j 4 >"$work/build.log" 2>&1 ||
        fail "building ${target#--target } failed: $(tail -5 "$work/build.log")"
    say "built ${target#--target } alone"
    stage "$own" "$work/after-game"
    expect_layout "$work/after-game" "installed after building ${target#--target } alone"
    # What the install needs but cannot find, it builds first.
    rm -rf "$own/data/hicolor" "$own/data/lobwerk.6.gz" "$own/bin/FIRE.WAV"
    stage "$own" "$work/after-loss"
    expect_layout "$work/after-loss" "installed with icons, manual page and a cue not yet built"
    say PASS
    exit 0
fi

stage "$build" "$prefix"

case $check in
files)
    expect_layout "$prefix" "installed"
    expect_eq "target of bin/lobwerk" "$(readlink "$prefix/bin/lobwerk")" "../lib/lobwerk/lobwerk"
    [[ -x $prefix/bin/lobwerk ]] || fail "bin/lobwerk does not lead to an executable program"
    ;;
entry)
    file=$prefix/share/applications/$id.desktop
    desktop-file-validate "$file" >"$work/out" 2>&1 || fail "desktop-file-validate: $(cat "$work/out")"
    [[ ! -s $work/out ]] || fail "desktop-file-validate printed: $(cat "$work/out")"
    say "ok: desktop-file-validate is silent"
    value() { sed -n "s/^$1=//p" "$file"; }
    expect_eq "Exec" "$(value Exec)" "lobwerk"
    expect_eq "Icon" "$(value Icon)" "$id"
    expect_eq "Categories" "$(value Categories)" "Game;StrategyGame;"
    [[ -n $(value Keywords) ]] || fail "no Keywords"
    # The window's class, as the toolkit names it: the application name the program sets.
    expect_eq "StartupWMClass" "$(value StartupWMClass)" "Lobwerk"
    ;;
metainfo)
    file=$prefix/share/metainfo/$id.metainfo.xml
    appstreamcli validate --no-net --no-color "$file" >"$work/out" 2>&1 ||
        fail "appstreamcli validate: $(cat "$work/out")"
    say "ok: appstreamcli validate: $(tail -1 "$work/out")"
    for want in "<id>$id</id>" "<launchable type=\"desktop-id\">$id.desktop</launchable>" \
        "<control>keyboard</control>" "<control>pointing</control>" "<content_rating type=\"oars-1.1\">" \
        "<metadata_license>"; do
        grep -qF "$want" "$file" || fail "the metainfo lacks $want"
    done
    say "ok: id, launchable, controls, content rating and metadata licence present"
    ;;
manual)
    page=$prefix/share/man/man6/lobwerk.6.gz
    MANWIDTH=80 man --warnings -l "$page" >"$work/page" 2>"$work/warnings" || fail "man could not render the page"
    [[ ! -s $work/warnings ]] || fail "man warned: $(cat "$work/warnings")"
    for section in NAME SYNOPSIS DESCRIPTION KEYS FILES "EXIT STATUS"; do
        grep -q "^$section" "$work/page" || fail "the page has no $section section"
    done
    grep -q "LOBWERK(6)" "$work/page" || fail "the page is not in section 6"
    say "ok: the page renders without warnings, with all its sections, in section 6"
    ;;
icons)
    theme=$prefix/share/icons/hicolor
    small=$theme/16x16/apps/$id.png
    for size in 16 32 48 64 128 256; do
        png=$theme/${size}x${size}/apps/$id.png
        expect_eq "size of the $size pixel icon" "$(identify -format '%wx%h' "$png")" "${size}x${size}"
        [[ $(file -b "$png") == *RGBA* ]] || fail "the $size pixel icon has no alpha channel: $(file -b "$png")"
        last=$((size - 1))
        corners="%[fx:p{0,0}.a] %[fx:p{$last,0}.a] %[fx:p{0,$last}.a] %[fx:p{$last,$last}.a]"
        expect_eq "alpha of the $size pixel icon's corners" "$(convert "$png" -format "$corners" info:)" "0 0 0 0"
        # Shrinking by sampling and blowing up again gives the same picture only when every
        # 16th of the icon is one solid block; and the blocks are the 16 pixel icon's.
        convert "$small" -sample "${size}x${size}" "$work/blown.png"
        compare -metric AE "$png" "$work/blown.png" null: 2>"$work/ae" ||
            fail "the $size pixel icon is not the 16 pixel one blown up by whole pixels ($(cat "$work/ae") pixels differ)"
    done
    say "ok: every size has an alpha channel and transparent corners, and is the 16 pixel icon in whole-pixel blocks"
    # Opaque red and green, and fully transparent: no sky, and no pixel half-way.
    colours=$(convert "$small" -unique-colors txt:- | grep -o '#[0-9A-F]\{8\}' | sort | tr '\n' ' ')
    expect_eq "colours of the icon" "$colours" "#00000000 #00FF00FF #FF0000FF "
    # The tank and its hill stay; the sky round them, the sprite's own corners too, goes.
    convert "$small" txt:- | sed -n 's/^\([0-9]*,[0-9]*\):.*\(#[0-9A-F]\{8\}\).*/\1 \2/p' >"$work/pixels"
    while read -r what at want; do
        expect_eq "$what at $at" "$(sed -n "s/^$at //p" "$work/pixels")" "$want"
    done <<'TABLE'
tank-body 8,9 #FF0000FF
tank-side 0,10 #FF0000FF
barrel-tip 14,2 #FF0000FF
hill 8,14 #00FF00FF
sky-over-the-hill 2,2 #00000000
sprite-corner 0,6 #00000000
sky-under-the-barrel 14,5 #00000000
TABLE
    svg=$theme/scalable/apps/$id.svg
    opaque=$(convert "$small" -alpha extract -format '%[fx:round(mean*w*h)]' info:)
    expect_eq "squares in the scalable icon, one an opaque pixel" "$(grep -c '<rect ' "$svg")" "$opaque"
    convert -background none "$svg" "$work/drawn.png"
    compare -metric AE "$small" "$work/drawn.png" null: 2>"$work/ae" ||
        fail "the scalable icon drawn at 16 pixels differs from the 16 pixel icon ($(cat "$work/ae") pixels)"
    say "ok: the scalable icon is the same picture"
    ;;
*)
    fail "unknown check $check"
    ;;
esac
say PASS
