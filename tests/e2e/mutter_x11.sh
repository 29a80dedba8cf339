#!/usr/bin/env bash
# The game on X11 under GNOME's window manager, mutter (`mutter --x11 --replace`), on an X
# server of the test's own: a 1280 x 800 screen at SCALE 1, or a 2560 x 1600 one at SCALE 2
# (`Xft.dpi: 192`, room for the layout at 2). Typed keys, the pointer and clicks go through the
# X server, as on the other X desktops.
#
#   mutter_x11.sh PROGRAM PROBE SCALE [CAPTURE_DIR]
#
# Runs in a namespace of its own as the Wayland script does (tests/support/mutter.sh). Exits 77
# (skipped) where mutter is not installed.
set -u

program=${1:?program}
probe=${2:?probe}
scale=${3:?scale}
keep=${4:-}

say() { echo "mutter-x11: $*"; }
failed=0
fail() {
    echo "mutter-x11: FAIL: $*" >&2
    failed=1
    exit 1
}

command -v mutter >/dev/null || { say "SKIP: mutter is not installed (scripts/bootstrap installs it)"; exit 77; }
for tool in unshare dbus-daemon Xvfb xdotool xprop xwininfo import timeout; do
    command -v "$tool" >/dev/null || fail "$tool is missing (scripts/bootstrap installs it)"
done
[[ -x $program ]] || fail "no program at $program (build it first)"
[[ -x $probe ]] || fail "no capture probe at $probe"
case $scale in
1) SW=1280 SH=800 L=1 ;;
2) SW=2560 SH=1600 L=2 ;;
*) fail "SCALE is 1 or 2, not $scale" ;;
esac

source "$(dirname "$0")/../support/window.sh"
source "$(dirname "$0")/../support/mutter.sh"
source "$(dirname "$0")/../support/credits.sh"
# The X server's own capture and keys, not the remote session's.
capture() {  # NAME
    timeout 20 import -window root -depth 8 "ppm:$work/$1.ppm" 2>/dev/null || fail "screen capture failed"
}
key() {
    timeout 10 xdotool key "$@" || fail "xdotool key $* failed"
}
trap end_window_script EXIT

start_session
start_x "${SW}x$SH"
# The desktop's scale, where the toolkit reads it: the resources on the root window, as xrdb
# writes them.
((scale == 1)) || timeout 5 xprop -root -f RESOURCE_MANAGER 8s -set RESOURCE_MANAGER $'Xft.dpi:\t192\n' ||
    fail "could not set Xft.dpi"
"${tied[@]}" mutter --x11 --replace >"$work/mutter.log" 2>&1 &
mutter_pid=$!
started+=("$mutter_pid")
deadline=$((SECONDS + 20))
until timeout 5 xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'; do
    kill -0 "$mutter_pid" 2>/dev/null || fail "mutter could not start: $(tail -3 "$work/mutter.log")"
    ((SECONDS < deadline)) || fail "mutter managed no screen within 20 s: $(tail -3 "$work/mutter.log")"
    sleep 0.1
done
say "mutter manages $DISPLAY, ${SW}x$SH"

# --- A GNOME session's settings bring in no GL stack and cost little memory. -----------------

# Resident memory 3 s after the window shows, with the given environment.
memory_at_start() {  # VAR=VALUE...
    env "$@" SDL_AUDIODRIVER=dummy QT_QPA_PLATFORM=xcb "${tied[@]}" "$program" >>"$work/program.log" 2>&1 &
    game=$!
    started+=("$game")
    timeout 30 xdotool search --sync --onlyvisible --pid "$game" >/dev/null 2>&1 ||
        fail "the program showed no window within 30 s: $(tail -3 "$work/program.log")"
    sleep 3
    start_rss=$(resident "$game") start_gl=$(gl_stack "$game")
    stop_one "$game"
    forget "$game"
}
if ((scale == 1)); then
    memory_at_start XDG_CURRENT_DESKTOP=X-Generic
    plain=$start_rss
    memory_at_start XDG_CURRENT_DESKTOP=GNOME
    say "resident 3 s after the start: $plain MB plain, $start_rss MB with XDG_CURRENT_DESKTOP=GNOME"
    expect "hundredths of the plain start's memory that the GNOME session's start takes" \
        "$(awk -v g="$start_rss" -v p="$plain" 'BEGIN {printf "%d", 100 * g / p}')" -lt 121
    [[ -z $start_gl ]] || missed "with XDG_CURRENT_DESKTOP=GNOME the program loaded a GL stack: $start_gl"
fi

# --- The window: the whole layout at the scale, on the screen. --------------------------------

export XDG_CURRENT_DESKTOP=GNOME
start_game
ox=0 oy=0
poll 20 start located start || fail "no black playfield at scale $L on the screen within 20 s"
settle start
located start || fail "the black playfield went away"
say "client area at ($ox, $oy) of the screen"
expect "black pixels in the playfield below the coordinate box at scale $L" \
    "$(count start $FX $((FY + 17)) $FW $((FH - 17)) $BLACK)" -eq $((FW * (FH - 17) * L * L))
expect "black pixels in the column right of the playfield" \
    "$("$probe" count "$work/start.ppm" $((ox + (FX + FW) * L)) $((oy + FY * L)) 1 $((FH * L)) $BLACK)" -eq 0
((ox + 792 * L <= SW && oy + 577 * L <= SH)) || fail "the layout ends off the ${SW}x$SH screen"
expect "red text pixels in the status line" "$(count start "${STAT[@]}" reddish)" -gt $((20 * L))

# --- F2 and the arrows; the pointer over the field is hidden while the shell flies. ----------

key F2
poll 15 field field_built field || fail "no sky above and ground below in the playfield 15 s after F2"
settle field
key $(printf 'Left %.0s' {1..29})
poll 10 aimed eval '[[ $(differ field aimed "${ANG[@]}") -gt 0 ]]' || fail "the left arrows did not move the angle readout"
settle aimed
say "ok: F2 built a field, the left arrows aimed"

pointer() { "$probe" pointer || fail "the probe could not read the pointer"; }
timeout 5 xdotool mousemove $((ox + (FX + FW / 2) * L)) $((oy + (FY + 60) * L)) ||
    fail "could not move the pointer over the playfield"
sleep 0.2
arrow=$(pointer)
expect "pixels the pointer paints over the playfield before the shot" "$arrow" -gt 0
shot_over() {  # NAME: the turn has passed to Blue, or the fire button has turned into RESET
    [[ $(count "$1" "${STAT[@]}" bluish) -gt 20 || $(differ aimed "$1" "${FIRE[@]}") -gt 0 ]]
}
key space
pointer_until 0 3
expect "pixels the pointer paints over the playfield while the shell flies" "$painted" -eq 0
poll 15 over shot_over over || fail "the turn did not pass and no tank was destroyed within 15 s of the launch"
settle over
pointer_until "$arrow" 2
expect "pixels the pointer paints over the playfield after the shot, as before it" "$painted" -eq "$arrow"

# --- The credits: mutter frames the box and captions it; a click behind it keeps the keys. ---

open_credits "$window"
expect "the credits box's caption, Lobwerk" \
    "$(timeout 5 xprop -id "$box" _NET_WM_NAME 2>/dev/null | grep -c '= "Lobwerk"$')" -eq 1
frame=$(timeout 5 xwininfo -id "$box" 2>/dev/null | awk '/Relative upper-left Y:/ {print $4}')
expect "rows of mutter's title bar above the box" "${frame:-0}" -gt 0
timeout 5 xdotool mousemove $((ox + (FX + 20) * L)) $((oy + (FY + FH - 20) * L)) click 1 ||
    fail "could not click the game window behind the box"
sleep 0.3
close_credits "$window"
say "ok: Return after a click behind the box closed it"
key Right
poll 5 aimed-again eval '[[ $(differ over aimed-again "${ANG[@]}") -gt 0 ]]' ||
    missed "the right arrow after the credits did not move the angle readout"

# --- The X server ends: the program says so in one line and exits with status 1. ------------

kill -0 "$game" 2>/dev/null || fail "the program ended: $(tail -3 "$work/program.log")"
gl=$(gl_stack "$game")
[[ -z $gl ]] || missed "the program has loaded a GL stack: $gl"
lines_before=$(wc -l <"$work/program.log")
stop_one "$xpid"
forget "$xpid"
game_ended "the X server ended"
forget "$game"
expect "exit status once the X server has ended" "$status" -eq 1
expect "lines the program wrote to standard error once the X server had ended" \
    "$(($(wc -l <"$work/program.log") - lines_before))" -eq 1
say "its lines: $(tail -n +$((lines_before + 1)) "$work/program.log" | tr '\n' ' ')"
expectations_met
say PASS
