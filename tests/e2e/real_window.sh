#!/usr/bin/env bash
# The game in a real X window under a real window manager: typed keys go through the X server,
# the toolkit and the focus widget, and the screen is checked pixel by pixel.
#
#   real_window.sh PROGRAM PROBE [CAPTURE_DIR]
#
# PROGRAM is build/bin/lobwerk, PROBE the capture reader built beside this script. The named
# captures are left in CAPTURE_DIR as PNG files for a look after the run.
set -u

program=${1:?program}
probe=${2:?probe}
keep=${3:-}

say() { echo "e2e: $*"; }
fail() {
    echo "e2e: FAIL: $*" >&2
    failed=1
    exit 1
}
failed=0

for tool in Xvfb openbox xdotool import xprop timeout; do
    command -v "$tool" >/dev/null ||
        fail "$tool is missing (scripts/bootstrap installs xvfb openbox xdotool imagemagick x11-utils)"
done
[[ -x $program ]] || fail "no program at $program (build it first)"
[[ -x $probe ]] || fail "no capture probe at $probe"

work=$(mktemp -d "${TMPDIR:-/tmp}/lobwerk-e2e.XXXXXX")
started=()  # the processes this script started, in order


# --- The X server, the window manager, the program. ---------------------------------------

source "$(dirname "$0")/../support/xsession.sh"
source "$(dirname "$0")/../support/window.sh"
trap end_window_script EXIT
source "$(dirname "$0")/../support/credits.sh"
start_x 1024x768
say "X server on $DISPLAY"
start_wm

start_game

# No title text; the window's class still names the program.
names=$(timeout 5 xprop -id "$window" -notype WM_NAME _NET_WM_NAME WM_CLASS 2>/dev/null)
say "window names: $(tr '\n' ' ' <<<"$names")"
grep -E '^(WM_NAME|_NET_WM_NAME)' <<<"$names" | grep -q Lobwerk &&
    missed "the window's name reads Lobwerk: $(grep -E '^(WM_NAME|_NET_WM_NAME)' <<<"$names" | tr '\n' ' ')"
grep -q '^WM_CLASS = "lobwerk", "Lobwerk"$' <<<"$names" ||
    missed "the window's class does not name the program"
say "ok: the window has no title, and its class is the program's"

# --- At start: a black playfield, red texts, two equal scores. --------------------------------

poll 20 start located start || fail "no black playfield appeared on the screen within 20 s"
# The window has painted once; once the window manager has settled it, locate it again on the
# capture the checks use.
settle start
located start || fail "the black playfield went away"
say "client area at ($ox, $oy) of the screen"

expect "black pixels in the playfield below the coordinate box" \
    "$(count start $FX $((FY + 17)) $FW $((FH - 17)) $BLACK)" -eq $((FW * (FH - 17)))
expect "black pixels in the playfield's top rows right of the coordinate box" \
    "$(count start 73 $FY $((FW - 65)) 17 $BLACK)" -eq $(((FW - 65) * 17))
for corner in "$((FX + FW - 1)) $FY" "$FX $((FY + FH - 1))" "$((FX + FW - 1)) $((FY + FH - 1))"; do
    read -r cx cy <<<"$corner"
    [[ $(colour start "$cx" "$cy") -eq "$BLACK" ]] || missed "playfield corner ($cx, $cy) is not black"
done
say "ok: playfield corners are black"
expect "black pixels in the column left of the playfield" \
    "$(count start $((FX - 1)) $FY 1 $FH $BLACK)" -eq 0
expect "black pixels in the column right of the playfield" \
    "$(count start $((FX + FW)) $FY 1 $FH $BLACK)" -eq 0
expect "black pixels in the row above the playfield" \
    "$(count start $FX $((FY - 1)) $FW 1 $BLACK)" -eq 0
expect "black pixels in the row below the playfield" \
    "$(count start $FX $((FY + FH)) $FW 1 $BLACK)" -eq 0

# The sunken bevel round the playfield, on the very first frame: three rows of the shadow colour
# above it and three of white below, neither of them the window's background.
margin=$(colour start 2 $((FY + FH / 2)))
shadow=$(colour start $((FX + FW / 2)) $((FY - 2)))
[[ $shadow != "$margin" && $shadow != "$BLACK" ]] ||
    missed "no bevel shadow above the playfield: $shadow, with the margin $margin"
expect "shadow-coloured ($shadow) pixels in the three rows above the playfield" \
    "$(count start $FX $((FY - 3)) $FW 3 "$shadow")" -eq $((FW * 3))
expect "white pixels in the three rows below the playfield" \
    "$(count start $FX $((FY + FH)) $FW 3 FFFFFF)" -eq $((FW * 3))

expect "red text pixels in the status line" "$(count start "${STAT[@]}" reddish)" -gt 20
expect "blue text pixels in the status line" "$(count start "${STAT[@]}" bluish)" -eq 0
expect "red digits in Blue's score" "$(count start "${BLUESCORE[@]}" reddish)" -gt 20
expect "red digits in Red's score" "$(count start "${REDSCORE[@]}" reddish)" -gt 20
expect "pixels that differ between the two score boxes, both 0000" \
    "$("$probe" diffat "$work/start.ppm" $((ox + BLUESCORE[0])) $((oy + BLUESCORE[1])) \
        $((ox + REDSCORE[0])) $((oy + REDSCORE[1])) "${REDSCORE[2]}" "${REDSCORE[3]}")" -eq 0
expect "red text pixels in the angle readout" "$(count start "${ANG[@]}" reddish)" -gt 5
expect "red text pixels in the power readout" "$(count start "${POW[@]}" reddish)" -gt 5

# --- F12 (Settings) changes nothing. -------------------------------------------------------

key F12
sleep 0.7
capture settings
expect "pixels changed by F12" "$(differ start settings "${CLIENT[@]}")" -eq 0

# --- Credits: the real box over the window, Return closes it even after a click on the window
# behind it; after that the keys work without a click. ---------------------------------------

open_credits "$window"
say "ok: the credits box $box is the active window"
click_behind_box $((ox + FX + 30)) $((oy + FY + FH - 30))
close_credits "$window"
say "ok: the window is active again after the credits box"

# --- F2 builds a field: sky above, ground below, red on the left, blue on the right. ----------

key F2
poll 15 field field_built field || fail "no sky above and ground below in the playfield 15 s after F2"
settle field
say "ok: cyan sky at the top of the playfield, green ground at its bottom"
# A tank is 16 pixels wide with a barrel reaching 4 past its side; Red stands at most 5 right
# of the middle and Blue at most 5 left of it.
half=$((FW / 2))
expect "red tank pixels in the playfield" "$(count field "${FIELD[@]}" $RED)" -ge 40
expect "red tank pixels right of where Red can stand" \
    "$(count field $((FX + half + 30)) $FY $((FW - half - 30)) $FH $RED)" -eq 0
expect "blue tank pixels in the playfield" "$(count field "${FIELD[@]}" $BLUE)" -ge 40
expect "blue tank pixels left of where Blue can stand" \
    "$(count field $FX $FY $((half - 15)) $FH $BLUE)" -eq 0
expect "red text pixels in the status line (Red's Turn)" "$(count field "${STAT[@]}" reddish)" -gt 20
expect "blue text pixels in the status line" "$(count field "${STAT[@]}" bluish)" -eq 0
expect "status line pixels changed by the new game" "$(differ start field "${STAT[@]}")" -gt 0

# --- Beyond the layout the window is all its background colour, the margin's left of the
# playfield; a click there leaves the keys with the game (the arrow below must still aim). ---

background=$(colour field 2 $((FY + FH / 2)))
read -r screen_w screen_h < <(xdpyinfo 2>/dev/null | sed -n 's/.*dimensions: *\([0-9]*\)x\([0-9]*\).*/\1 \2/p')
[[ -n ${screen_h:-} ]] || fail "xdpyinfo gave no screen size"
BEYOND_X=800 BEYOND_Y=600 # past the layout and its frames
RIGHT=("$BEYOND_X" 0 $((screen_w - ox - BEYOND_X)) $((screen_h - oy)))
BELOW=(0 "$BEYOND_Y" "$BEYOND_X" $((screen_h - oy - BEYOND_Y)))
expect "pixels right of the layout in the margin's colour $background" \
    "$(count field "${RIGHT[@]}" "$background")" -eq $((RIGHT[2] * RIGHT[3]))
expect "pixels below the layout in the margin's colour $background" \
    "$(count field "${BELOW[@]}" "$background")" -eq $((BELOW[2] * BELOW[3]))
timeout 5 xdotool mousemove $((ox + BEYOND_X + 50)) $((oy + 200)) click 1 ||
    fail "could not click beside the layout"
timeout 5 xdotool mousemove $((ox + 200)) $((oy + BEYOND_Y + 50)) click 1 ||
    fail "could not click below the layout"
sleep 0.3

# --- Right arrow: Red's barrel turns and the angle readout follows. --------------------------

aim_moved() {
    [[ $(differ field aimed "${ANG[@]}") -gt 0 && $(differ field aimed "${FIELD[@]}") -gt 0 ]]
}
key Right Right Right
poll 10 aimed aim_moved || fail "the right arrow moved neither the barrel nor the angle readout"
settle aimed
expect "angle readout pixels changed by the right arrow" "$(differ field aimed "${ANG[@]}")" -gt 0
expect "playfield pixels changed by the right arrow" "$(differ field aimed "${FIELD[@]}")" -gt 0
expect "power readout pixels changed by the right arrow" "$(differ field aimed "${POW[@]}")" -eq 0

# --- F3 shows PAUSED across the middle of the playfield, F3 again hides it. --------------------

before_band=$(count aimed "${BAND[@]}" reddish)
banner_shown() {
    [[ $(differ aimed paused "${BAND[@]}") -gt 0 && $(count paused "${BAND[@]}" reddish) -gt $before_band ]]
}
banner_gone() { [[ $(differ aimed resumed "${CLIENT[@]}") -eq 0 ]]; }
key F3
poll 10 paused banner_shown || fail "F3 showed no red PAUSED banner in the playfield's middle band"
settle paused
say "ok: PAUSED banner shown ($(count paused "${BAND[@]}" reddish) red pixels in the band, $before_band before)"
expect "pixels changed by the pause outside the banner's band" \
    "$(($(differ aimed paused "${CLIENT[@]}") - $(differ aimed paused "${BAND[@]}")))" -eq 0
key F3
poll 10 resumed banner_gone || fail "the screen did not return to its state before the pause after F3 again"
say "ok: the second F3 hid the banner and restored the screen exactly"

# --- The menu opened by a click and closed by Escape leaves the keys with the playfield. ------

# The menu bar lies right above the client area; the menu's title is at its left end.
eval "$(timeout 5 xdotool getwindowgeometry --shell "$window")" || fail "no geometry of the window"
TITLE_X=$((ox + 25)) TITLE_Y=$(((Y + oy) / 2))
MENU_AREA=(20 20 100 80) # inside the open menu, over the playfield's top-left corner
as_resumed() {  # NAME AREA...: the area is as it was before the menu opened
    local name=$1
    shift
    [[ $(differ resumed "$name" "$@") -eq 0 ]]
}
menu_shown() { ! as_resumed "$1" "${MENU_AREA[@]}"; }
menu_via_click() {  # NAME: clicks the menu open, captures it into NAME, closes it with Escape
    timeout 5 xdotool mousemove "$TITLE_X" "$TITLE_Y" click 1 || fail "could not click the menu's title"
    poll 10 "$1" menu_shown "$1" ||
        fail "a click on the menu's title at ($TITLE_X, $TITLE_Y) showed no menu"
    key Escape
    poll 10 "$1-closed" as_resumed "$1-closed" "${CLIENT[@]}" || fail "Escape did not close the menu ($1)"
}
menu_via_click menu
say "ok: a click opened the menu, Escape closed it"
key Left
poll 10 menu-left eval '[[ $(differ resumed menu-left "${ANG[@]}") -gt 0 ]]' ||
    fail "the left arrow did not aim after the menu closed (the menu bar kept the keys)"
settle menu-left
expect "pixels of the menu's area changed by the left arrow outside Red's barrel" \
    "$(differ resumed menu-left "${MENU_AREA[@]}")" -eq 0
key Right
poll 10 menu-right as_resumed menu-right "${CLIENT[@]}" ||
    fail "the right arrow did not aim back after the menu closed"
say "ok: after the menu closed, the arrows aimed"
# The space bar below is the first key after the menu closed once more: it must fire, not open
# the menu again.
menu_via_click menu2

# --- Space fires: the shell flies, then the turn passes or a tank is destroyed. ---------------

cpu_ticks() {  # user + system time of the program, in clock ticks
    local stat
    stat=$(<"/proc/$game/stat") || return 1
    stat=${stat##*) }
    read -ra fields <<<"$stat"
    echo $((fields[11] + fields[12]))
}
now_ns() { date +%s%N; }
percent_of_core() {  # TICKS0 NS0 TICKS1 NS1
    echo $((($3 - $1) * 100 * 1000000000 / $(getconf CLK_TCK) / ($4 - $2)))
}
shot_over() {  # NAME: the turn has passed to Blue, or the fire button has turned into RESET
    [[ $(count "$1" "${STAT[@]}" bluish) -gt 20 || $(differ resumed "$1" "${FIRE[@]}") -gt 0 ]]
}
shell_seen() { [[ $(count flying "${FIELD[@]}" $SHELL) -gt 0 ]] || shot_over flying; }

# The pointer rests over the playfield. Captures leave it out; the probe asks the X server
# what it paints: the arrow before the shot, nothing while the shell flies.
pointer() { "$probe" pointer || fail "the probe could not read the pointer"; }
timeout 5 xdotool mousemove $((ox + FX + FW / 2)) $((oy + FY + FH / 2)) ||
    fail "could not move the pointer over the playfield"
sleep 0.2
arrow=$(pointer)
expect "pixels the pointer paints over the playfield before the shot" "$arrow" -gt 0

t0=$(cpu_ticks) s0=$(now_ns)
key space
painted=$(pointer) readings=$painted
deadline=$((SECONDS + 3))
until ((painted == 0)) || ((SECONDS >= deadline)); do
    sleep 0.02
    painted=$(pointer)
    [[ " $readings " == *" $painted "* ]] || readings+=" $painted"
done
say "pixels the pointer painted from the launch on: $readings"
expect "pixels the pointer paints over the playfield while the shell flies" "$painted" -eq 0
poll 5 flying shell_seen || fail "no shell on the field and no end of the shot within 5 s of space"
shell=$(count flying "${FIELD[@]}" $SHELL)
if ((shell > 0)); then
    say "ok: the shell flies ($shell shell-orange pixels on the field)"
else
    expect "status line pixels changed by the shot (it ended before a capture caught the shell)" \
        "$(differ resumed flying "${STAT[@]}")" -gt 0
fi

# The first second of the shot, counted from the key: the program waits for its timer rather
# than spin. A sanity bound, far above what it needs.
while (($(now_ns) < s0 + 1000000000)); do sleep 0.05; done
t1=$(cpu_ticks) s1=$(now_ns)
expect "per cent of one core used by the program in the first second of the shot" \
    "$(percent_of_core "$t0" "$s0" "$t1" "$s1")" -lt 60

poll 8 over shot_over over || fail "the turn did not pass and no tank was destroyed within 9 s of the launch"
if [[ $(differ resumed over "${FIRE[@]}") -gt 0 ]]; then
    say "ok: a tank was destroyed: the fire button's caption changed"
else
    say "ok: the turn passed to Blue: blue text in the status line"
    expect "red text pixels left in the status line" "$(count over "${STAT[@]}" reddish)" -eq 0
fi
pointer_until "$arrow" 2
expect "pixels the pointer paints over the playfield after the shot, as before it" "$painted" -eq "$arrow"

# --- The toolkit's pool threads: the painter splits a scroll bar's paint over two of them. A copy
# of the whole field handed to the painter in one piece would be split over a thread for every
# core (up to the pool's size, the machine's core count), each kept for half a minute. The
# program's other threads (the X reader, the sound worker, the audio device's own) vary with the
# audio driver and are not counted. On a busy machine a paint can come before the last one's
# threads are idle again, and the pool makes one or two more (four were seen under load); the
# copy in one piece made seven on a machine of 15 cores, so the bound tells the two apart where
# the machine has more than five.
expect "pool threads of the program after a game, a shot and the credits" \
    "$(cat "/proc/$game/task/"*/comm 2>/dev/null | grep -c '^Thread (pooled)$')" -le 5

# --- Ctrl+C ends the program at once, with status 0. ---------------------------------------

ended_by_ctrl_c
forget "$game"
expect "exit status after Ctrl+C" "$status" -eq 0

# --- Again, with the toolkit's own options on the command line: they change nothing. --------

start_game -reverse
poll 20 again located again || fail "no black playfield appeared on the screen within 20 s of the restart"
settle again
located again || fail "the black playfield went away"
expect "screen pixels that differ from the start without arguments (-reverse would mirror it)" \
    "$("$probe" diff "$work/start.ppm" "$work/again.ppm" 0 0 100000 100000)" -eq 0

# --- Closing the window during the explosion's second ends the program at once. -------------

# Red's opening aim, turned straight up: the shell comes down on Red's own barrel and the
# explosion shows for a second.
new_game_aimed_up field2
explosion() { [[ $(count exploding "${FIELD[@]}" $EXPLOSION) -gt 0 ]]; }
key space
poll 8 exploding explosion || fail "no explosion on the field within 8 s of a shot straight up"
t0=$(cpu_ticks) s0=$(now_ns)
key alt+F4  # openbox's close: the window gets WM_DELETE_WINDOW, as from its close button
last=$t0
deadline=$((SECONDS + 5))
while { stat=$(<"/proc/$game/stat"); } 2>/dev/null && [[ ${stat##*) } != Z* ]]; do
    last=$(cpu_ticks) || break
    ((SECONDS < deadline)) || fail "the program was still running 5 s after its window was closed"
    sleep 0.02
done
s1=$(now_ns)
say "the program ended $(((s1 - s0) / 1000000)) ms after the close"
expect "per cent of the explosion's second the program spent on the processor after the close" \
    $(((last - t0) * 100 / $(getconf CLK_TCK))) -lt 25
wait "$game"
status=$?
forget "$game"
expect "exit status after closing the window" "$status" -eq 0
expectations_met
say "PASS"
