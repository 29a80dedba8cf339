#!/usr/bin/env bash
# The game as a client of sway, a tiling compositor that offers the xdg-decoration protocol:
# sway draws into a window of an X server of the test's own, which takes the typed keys.
#
#   wayland_sway.sh PROGRAM PROBE [CAPTURE_DIR]
#
# The borderless window tells sway that it draws its own decorations; sway, which tiles it,
# answers that it draws them itself (its title bar and border), as the README says. The credits
# box is the game window's dialog, floats over it, and asks sway for its frame and caption,
# which sway draws: the box draws no caption of its own. sway refuses to run as root: as root
# it runs as the user nobody. Exits 77 (skipped) where sway is not installed or cannot start.
set -u

program=${1:?program}
probe=${2:?probe}
keep=${3:-}

say() { echo "sway: $*"; }
failed=0
fail() {
    echo "sway: FAIL: $*" >&2
    failed=1
    exit 1
}
skip() {
    say "SKIP: $*"
    exit 77
}

command -v sway >/dev/null || skip "sway is not installed (scripts/bootstrap installs it)"
for tool in Xvfb xdotool import convert timeout setpriv; do
    command -v "$tool" >/dev/null || fail "$tool is missing"
done
[[ -x $program ]] || fail "no program at $program (build it first)"
[[ -x $probe ]] || fail "no capture probe at $probe"

work=$(mktemp -d "${TMPDIR:-/tmp}/lobwerk-sway.XXXXXX")
chmod 755 "$work"
started=()

source "$(dirname "$0")/../support/xsession.sh"
source "$(dirname "$0")/../support/window.sh"
source "$(dirname "$0")/../support/compositor.sh"
trap end_window_script EXIT
source "$(dirname "$0")/../support/credits.sh"

PW=1280 PH=800
start_x "$((PW + 64))x$((PH + 64))"
say "X server on $DISPLAY"

start_sway $PW $PH
# The focused window's title bar in sway's own colours.
FOCUSED_TITLE=285577
timeout 5 xdotool mousemove $((PW - 2)) $((PH - 2)) || fail "could not move the pointer"
say "sway on $DISPLAY, its socket $socket"

capture() {  # NAME
    timeout 20 import -window root -crop "${PW}x${PH}+0+0" +repage -depth 8 "ppm:$work/$1.ppm" \
        2>/dev/null || fail "screen capture failed"
}

# The program has a runtime folder of its own, and reaches sway's socket by its full path.
mkdir -m 700 "$work/game-runtime"
env -u QT_QPA_PLATFORM -u QT_SCALE_FACTOR -u QT_WAYLAND_DISABLE_WINDOWDECORATION \
    XDG_RUNTIME_DIR="$work/game-runtime" WAYLAND_DISPLAY="$socket" WAYLAND_DEBUG=client \
    SDL_AUDIODRIVER=dummy "$program" >"$work/protocol.log" 2>&1 &
game=$!
started+=("$game")
own_lines() { grep -v -E '^\[ *[0-9]+\.[0-9]+\] ' "$work/protocol.log"; }
ox=0 oy=0
poll 30 start located start || fail "no black playfield on the screen within 30 s: $(own_lines | tail -3)"
settle start
say "ok: the game window is on the screen"

# --- The borderless window says that it draws its own decorations. ----------------------------

toplevel() {  # N: the Nth xdg_toplevel the program made
    grep -o -E 'get_toplevel\(new id xdg_toplevel@[0-9]+' "$work/protocol.log" | sed -n "$1p" | grep -o -E '[0-9]+$'
}
decoration_of() {  # TOPLEVEL: the decoration objects made for it
    grep -o -E "get_toplevel_decoration\(new id zxdg_toplevel_decoration_v1@[0-9]+, xdg_toplevel@$1\)" \
        "$work/protocol.log" | grep -o -E 'v1@[0-9]+' | sed 's/.*@//'
}
asked_mode() {  # DECORATION
    grep -o -E "zxdg_toplevel_decoration_v1@$1\.set_mode\([0-9]\)" "$work/protocol.log" | tail -1 | tr -dc '0-9' | tail -c 1
}
answered_mode() {  # DECORATION
    grep -o -E "zxdg_toplevel_decoration_v1@$1\.configure\([0-9]\)" "$work/protocol.log" | tail -1 | tr -dc '0-9' | tail -c 1
}
main=$(toplevel 1)
[[ -n $main ]] || fail "the program made no xdg_toplevel"
main_decorations=$(decoration_of "$main" | wc -l)
expect "decoration objects made for the game window" "$main_decorations" -eq 1
main_decoration=$(decoration_of "$main")
expect "the mode the game window asks for (1: it draws its own)" "$(asked_mode "$main_decoration")" -eq 1
say "sway answers mode $(answered_mode "$main_decoration") for the tiled game window (2: sway draws the title bar)"
# The game window has no title: sway's title bar over it stays empty, with no "Lobwerk" in it.
title=$(grep -o -E "xdg_toplevel@$main\.set_title\(\"[^\"]*\"\)" "$work/protocol.log" | tail -1)
[[ $title == "xdg_toplevel@$main.set_title(\"\")" ]] ||
    missed "the game window's last title is not empty: ${title:-no set_title at all}"
say "the game window's last title: $title"

# --- The credits box: the game window's dialog, framed and captioned by sway. -----------------

key F8
poll 10 credits eval '[[ $("$probe" diff "$work/start.ppm" "$work/credits.ppm" 0 0 $PW $PH) -gt 0 ]]' ||
    fail "F8 showed nothing within 10 s"
settle credits
box=$(toplevel 2)
[[ -n $box ]] || fail "the credits box made no xdg_toplevel"
expect "set_parent of the box to the game window" \
    "$(grep -c -E "xdg_toplevel@$box\.set_parent\(xdg_toplevel@$main\)" "$work/protocol.log")" -eq 1
expect "decoration objects made for the box" "$(decoration_of "$box" | wc -l)" -eq 1
box_decoration=$(decoration_of "$box")
expect "the mode the box asks for (2: the compositor draws it)" "$(asked_mode "$box_decoration")" -eq 2
expect "the mode sway answers for the box" "$(answered_mode "$box_decoration")" -eq 2
# Below the game window's own title bar, the focused box's title bar, which sway draws; and none
# drawn by the box itself (its own caption bar is in the selection colour).
expect "pixels of the box's title bar in sway's focused colour" \
    "$("$probe" count "$work/credits.ppm" 0 40 $PW $((PH - 40)) $FOCUSED_TITLE)" -gt 2000
expect "pixels of a caption bar the box drew itself" \
    "$("$probe" count "$work/credits.ppm" 0 0 $PW $PH 308cc6)" -eq 0
# A click on the game window beside the box leaves the keyboard with the box: Return closes it.
click_behind_box 40 $((PH - 120))
timeout 5 xdotool mousemove $((PW - 2)) $((PH - 2)) || fail "could not move the pointer aside"
key Return
poll 10 closed eval '[[ $("$probe" diff "$work/start.ppm" "$work/closed.ppm" 0 0 $PW $PH) -eq 0 ]]' ||
    fail "the screen was not as before the credits 10 s after Return (after a click on the window behind the box)"
say "ok: Return closed the credits box after a click on the window behind it"
key F2
poll 15 field field_built field || fail "F2 after the credits built no field within 15 s"
say "ok: F2 after the credits built a field"

# The protocol kept to: the decoration objects went before their windows, nothing was refused.
kill -0 "$game" 2>/dev/null || fail "the program ended: $(own_lines | tail -3)"
expect "lines the program wrote to standard error" "$(own_lines | wc -l)" -eq 0
ended_by_ctrl_c
expect "exit status after Ctrl+C" "$status" -eq 0
expectations_met
say PASS
