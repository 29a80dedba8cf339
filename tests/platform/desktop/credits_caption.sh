#!/usr/bin/env bash
# The credits box's caption on a 2x desktop (Xft.dpi: 192) of 1280 x 800, where the layout does
# not fit at 2 and is shown at 1: openbox, started on that desktop, draws the box's title bar in
# its own font at 192 dpi, and the caption must show whole, "Lobwerk", not cut short ("Lo...rk").
# The caption's text is told by its white pixels in the title bar, between the icon and the
# buttons, against those of a reference window of the same title, wide enough for any caption.
#
#   credits_caption.sh PROGRAM PROBE
source "$(dirname "$0")/../../support/session.sh"
source "$(dirname "$0")/../../support/credits.sh"

program=${1:?program} probe=${2:?probe}
command -v xmessage >/dev/null || fail "xmessage is missing (scripts/bootstrap installs x11-utils)"
source "$(dirname "$0")/../../support/window.sh"
unset QT_SCALE_FACTOR QT_FONT_DPI QT_SCREEN_SCALE_FACTORS QT_ENABLE_HIGHDPI_SCALING

start_x 1280x800
# Before the window manager starts, which takes its DPI from the resources then.
timeout 5 xprop -root -f RESOURCE_MANAGER 8s -set RESOURCE_MANAGER "Xft.dpi:	192" || fail "could not set Xft.dpi"
start_wm

# The white pixels of the caption of the active window WINDOW, captured into NAME: in its title
# bar, right of the icon and left of the three buttons, the four of them about as wide as the
# bar is high.
caption_pixels() {  # WINDOW NAME
    local X Y WIDTH top info
    info=$(timeout 5 xwininfo -id "$1") || fail "no geometry for window $1"
    X=$(sed -n 's/^ *Absolute upper-left X: *//p' <<<"$info")
    Y=$(sed -n 's/^ *Absolute upper-left Y: *//p' <<<"$info")
    WIDTH=$(sed -n 's/^ *Width: *//p' <<<"$info")
    top=$(xprop -id "$1" _NET_FRAME_EXTENTS | sed -n 's/.*= *[0-9]*, *[0-9]*, *\([0-9]*\),.*/\1/p')
    [[ -n $top && $top -gt 0 ]] || fail "openbox gave no title bar height for window $1"
    capture "$2"
    "$probe" count "$work/$2.ppm" $((X + top)) $((Y - top)) $((WIDTH - 4 * top)) "$top" FFFFFF
}

"${tied[@]}" xmessage -title Lobwerk -geometry 900x100+50+50 "reference" >/dev/null 2>&1 &
started+=("$!")
reference=$(timeout 30 xdotool search --sync --onlyvisible --name '^Lobwerk$' | head -1)
[[ -n $reference ]] || fail "the reference window did not show"
timeout 10 xdotool windowactivate --sync "$reference" >/dev/null 2>&1 || fail "could not activate the reference window"
sleep 0.5
whole=$(caption_pixels "$reference" reference)
((whole > 0)) || fail "no white caption text in the reference window's title bar"
stop_one "${started[-1]}"
forget "${started[-1]}"

start_game
open_credits "$window"
sleep 0.5
shown=$(caption_pixels "$box" credits)
expect_eq "white pixels of the credits box's caption, against the whole caption's" "$shown" "$whole"
close_credits "$window"
say PASS
