#!/usr/bin/env bash
# The game as a client of GNOME's compositor, mutter, running headless on one virtual monitor of
# 1280 x 800 at SCALE 1, or of 2560 x 1600 at SCALE 2 (1280 x 800 of the desktop's own pixels,
# room for the layout at 2). Keys, the pointer and the pictures go through mutter's
# remote-desktop and screen-cast interfaces, as a remote-desktop client's do.
#
#   mutter_wayland.sh PROGRAM PROBE SCALE [CAPTURE_DIR]
#
# mutter draws no decorations for Wayland clients: the window is maximised and borderless, the
# credits box draws its own caption bar. The pointer is not checked here: mutter 43 hands a
# remote session's pointer to no client (the X11 script checks it under mutter). Exits 77
# (skipped) where mutter is not installed.
set -u

program=${1:?program}
probe=${2:?probe}
scale=${3:?scale}
keep=${4:-}

say() { echo "mutter: $*"; }
failed=0
fail() {
    echo "mutter: FAIL: $*" >&2
    failed=1
    exit 1
}
skip() {
    say "SKIP: $*"
    exit 77
}

command -v mutter >/dev/null || skip "mutter is not installed (scripts/bootstrap installs it)"
for tool in unshare dbus-daemon gdbus pipewire wireplumber convert timeout; do
    command -v "$tool" >/dev/null || fail "$tool is missing (scripts/bootstrap installs it)"
done
/usr/bin/python3 -c 'import dbus, gi; gi.require_version("Gst", "1.0")' 2>/dev/null ||
    fail "python3-dbus or python3-gst-1.0 is missing (scripts/bootstrap installs them)"
[[ -x $program ]] || fail "no program at $program (build it first)"
[[ -x $probe ]] || fail "no capture probe at $probe"
case $scale in
1) PW=1280 PH=800 L=1 ;;
2) PW=2560 PH=1600 L=2 ;;
*) fail "SCALE is 1 or 2, not $scale" ;;
esac

# The questions about captures first: mutter.sh's capture and key take the place of theirs.
source "$(dirname "$0")/../support/window.sh"
source "$(dirname "$0")/../support/mutter.sh"
finish_script() {
    end_remote
    end_window_script
}
trap finish_script EXIT

start_session
start_mutter "${PW}x$PH" "$scale"
say "mutter headless on a ${PW}x$PH monitor at scale $scale"

# Starts the program with the given environment, the desktop's settings of scale unset; sets game.
start_game() {  # VAR=VALUE...
    "${tied[@]}" env -u QT_QPA_PLATFORM -u QT_SCALE_FACTOR -u QT_SCREEN_SCALE_FACTORS \
        -u QT_ENABLE_HIGHDPI_SCALING -u QT_WAYLAND_DISABLE_WINDOWDECORATION -u XDG_CURRENT_DESKTOP \
        WAYLAND_DISPLAY=$socket SDL_AUDIODRIVER=dummy "$@" "$program" >"$work/protocol.log" 2>&1 &
    game=$!
    started+=("$game")
}
# Waits until the program has a window buffer, then 2 s more; the resident memory, in MB.
memory_at_start() {  # VAR=VALUE...
    start_game "$@"
    local deadline=$((SECONDS + 20))
    until [[ $(grep -c wayland-shm "/proc/$game/maps" 2>/dev/null) -gt 0 ]]; do
        kill -0 "$game" 2>/dev/null || fail "the program ended before it showed a window: $(tail -3 "$work/protocol.log")"
        ((SECONDS < deadline)) || fail "the program showed no window within 20 s"
        sleep 0.1
    done
    sleep 2
    start_rss=$(resident "$game") start_gl=$(gl_stack "$game")
    stop_one "$game"
    forget "$game"
}

# --- A GNOME session's settings bring in no GL stack and cost little memory. -----------------

if ((scale == 1)); then
    memory_at_start
    plain=$start_rss
    memory_at_start XDG_CURRENT_DESKTOP=GNOME
    say "resident 2 s after the start: $plain MB plain, $start_rss MB with XDG_CURRENT_DESKTOP=GNOME"
    expect "hundredths of the plain start's memory that the GNOME session's start takes" \
        "$(awk -v g="$start_rss" -v p="$plain" 'BEGIN {printf "%d", 100 * g / p}')" -lt 121
    [[ -z $start_gl ]] || missed "with XDG_CURRENT_DESKTOP=GNOME the program loaded a GL stack: $start_gl"
fi

# --- The window: maximised, borderless, the layout whole at the scale. ------------------------

# The client's side of the protocol goes to standard error too, each line of it starting with
# its time in brackets; the program's own lines are the others.
start_game XDG_CURRENT_DESKTOP=GNOME WAYLAND_DEBUG=client
own_lines() { grep -v -E '^\[ *[0-9]+\.[0-9]+\] ' "$work/protocol.log" >"$work/program.log"; }
ox=0 oy=0
poll 30 start located start || fail "no black playfield at scale $L within 30 s: $(own_lines; tail -3 "$work/program.log")"
settle start
located start || fail "the black playfield went away"
say "client area at ($ox, $oy) of the monitor"
expect "black pixels in the playfield below the coordinate box at scale $L" \
    "$(count start $FX $((FY + 17)) $FW $((FH - 17)) $BLACK)" -eq $((FW * (FH - 17) * L * L))
expect "black pixels in the column right of the playfield" \
    "$("$probe" count "$work/start.ppm" $((ox + (FX + FW) * L)) $((oy + FY * L)) 1 $((FH * L)) $BLACK)" -eq 0
expect "columns left of the client area (a frame or an offset)" "$ox" -eq 0
expect "rows above the client area, the menu bar's, below $((40 * L))" "$oy" -lt $((40 * L))
((ox + 792 * L <= PW && oy + 577 * L <= PH)) || fail "the layout ends off the ${PW}x$PH monitor"
expect "red text pixels in the status line" "$(count start "${STAT[@]}" reddish)" -gt $((20 * L))
# The game window has no title: the last one it gave itself, if any, is empty.
main=$(grep -o -E -m1 'get_toplevel\(new id xdg_toplevel@[0-9]+' "$work/protocol.log" | grep -o -E '[0-9]+$')
title=$(grep -o -E "xdg_toplevel@${main:-none}\.set_title\(\"[^\"]*\"\)" "$work/protocol.log" | tail -1)
expect "titles with text that the game window gave itself last (${title:-none})" \
    "$([[ -z $title || $title == *'("")' ]] && echo 0 || echo 1)" -eq 0

# --- F2 builds a field, the arrows aim, space fires. -----------------------------------------

# While the screen cast takes pictures mutter copies each one at once; without it, as on a
# desktop, it keeps the last until its next frame, and a window that paints again before then
# paints into a new buffer of its whole size, kept to the end. A New Game paints twice in a row,
# and the arrows, typed fast, once each: the first keys are typed with the cast paused.
remote pause
sleep 1
key F2
sleep 1.5
key $(printf 'Left %.0s' {1..28})
sleep 1
remote resume
# The cast sends a picture only when the screen changes: one that had finished changing while
# the cast was paused would leave the captures at the picture from before F2. The last arrow
# changes the angle readout once more, after the cast has resumed.
sleep 0.5
key Left
# On two cores shared with a busy loop and the rest of the suite, the cast's first pictures after
# it resumes took longer than 15 s to come: the bounds are for a hang, not a pace.
poll 45 aimed field_built aimed || fail "no sky above and ground below in the playfield 45 s after F2"
settle aimed
say "ok: cyan sky at the top of the playfield, green ground at its bottom"
expect "pixels of the built playfield that break its ${L}x$L blocks" \
    "$("$probe" blocks "$work/aimed.ppm" $((ox + FX * L)) $((oy + (FY + 18) * L)) $((FW * L)) $(((FH - 18) * L)) "$L")" -eq 0
expect "angle readout pixels that the left arrows changed" "$(differ start aimed "${ANG[@]}")" -gt 0
shot_over() {  # NAME: the turn has passed to Blue, or the fire button has turned into RESET
    [[ $(count "$1" "${STAT[@]}" bluish) -gt 20 || $(differ aimed "$1" "${FIRE[@]}") -gt 0 ]]
}
key space
poll 45 over shot_over over || fail "the turn did not pass and no tank was destroyed within 45 s of the launch"
settle over
say "ok: the shot is over"

# --- The credits: a box of the game window's with its own caption bar. -----------------------

key F8
SELECTION=308cc6
# Until the box's own caption bar shows: a first change of the screen may be something else's.
poll 30 credits eval '[[ $("$probe" count "$work/credits.ppm" 0 0 $PW $PH $SELECTION) -gt 0 ]]' ||
    missed "F8 showed no caption bar within 30 s"
settle credits
read -r cw ch cx cy < <(timeout 20 convert "$work/credits.ppm" -fill black +opaque "#$SELECTION" \
    -trim -format '%w %h %X %Y' info: 2>/dev/null)
cx=${cx//+/} cy=${cy//+/}
expect "pixels of the box's caption bar ($SELECTION)" \
    "$("$probe" count "$work/credits.ppm" 0 0 $PW $PH $SELECTION)" -gt $((150 * L * 12 * L))
expect "pixels of the caption's text in the caption bar at ($cx, $cy), ${cw}x$ch" \
    "$("$probe" count "$work/credits.ppm" "$cx" "$cy" "$cw" "$ch" "!$SELECTION")" -gt $((20 * L))

key Return
poll 10 closed eval '[[ $("$probe" diff "$work/over.ppm" "$work/closed.ppm" 0 0 $PW $PH) -eq 0 ]]' ||
    fail "the screen was not as before the credits 10 s after Return"
say "ok: Return closed the credits box"
key Right
poll 5 aimed-again eval '[[ $(differ closed aimed-again "${ANG[@]}") -gt 0 ]]' ||
    missed "the right arrow after the credits did not move the angle readout"

# --- The compositor ends: the program says so in one line and exits with status 1. -----------

kill -0 "$game" 2>/dev/null || fail "the program ended: $(own_lines; tail -3 "$work/program.log")"
own_lines
expect "lines the program wrote to standard error while it ran" "$(wc -l <"$work/program.log")" -eq 0
# One buffer when every paint waits for the compositor's frame; painting at every change left
# two at 1x and three at 2x. On a loaded machine (the sanitizer build beside the rest of the
# suite) mutter was once slow enough to the first frame that the toolkit made a second one at
# 1x, so the bound allows that one and still catches the fault at 2x.
expect "window buffers of ${PW}x$PH the program made" \
    "$(grep -c -E "create_buffer\(new id wl_buffer@[0-9]+, 0, $PW, $PH," "$work/protocol.log")" -lt 3
gl=$(gl_stack "$game")
[[ -z $gl ]] || missed "the program has loaded a GL stack: $gl"
end_remote
stop_one "$mutter_pid"
forget "$mutter_pid"
game_ended "mutter ended"
forget "$game"
expect "exit status once mutter has ended" "$status" -eq 1
own_lines
expect "lines the program wrote to standard error once mutter had ended" "$(wc -l <"$work/program.log")" -eq 1
say "its line: $(cat "$work/program.log")"
expectations_met
say PASS
