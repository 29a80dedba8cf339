#!/usr/bin/env bash
# The pointer over the playfield during a shot, on a Wayland compositor, when it rests there from
# before the window appears and is never moved: the compositor sends the window its one
# pointer-enter as the window appears, and no motion after it. The pointer shows nothing while
# each shell flies and is the arrow again once it has landed, shot after shot.
#
#   resting_pointer.sh COMPOSITOR PROGRAM PROBE
#
# COMPOSITOR is weston (which draws its pointer into its output: the captures show it), the same
# with a pointer weston has never seen move, or sway (whose pointer is the X server's cursor
# over its window: the probe asks the server for it).
# Exits 77 (skipped) only where the compositor cannot start at all.
set -u

which=${1:?compositor} program=${2:?program} probe=${3:?probe}
say() { echo "pointer: $*"; }
failed=0
fail() {
    echo "pointer: FAIL: $*" >&2
    failed=1
    exit 1
}
skip() {
    say "SKIP: $*"
    exit 77
}
for tool in Xvfb xdotool import timeout setpriv; do
    command -v "$tool" >/dev/null || fail "$tool is missing (scripts/bootstrap installs it)"
done
work=$(mktemp -d "${TMPDIR:-/tmp}/lobwerk-pointer.XXXXXX")
started=()
source "$(dirname "$0")/../support/xsession.sh"
source "$(dirname "$0")/../support/window.sh"
source "$(dirname "$0")/../support/compositor.sh"
trap end_window_script EXIT

PW=1280 PH=800
start_x "$((PW + 64))x$((PH + 64))"
# Where the pointer rests on the screen: over the playfield, in the sky, below the rows a built
# field is recognised by.
RX=400 RY=200
case $which in
weston | weston-unseen)
    # weston follows the X pointer once it has entered its window, and draws it where it last
    # saw it: in from outside, to the spot, before the window appears. Where it has never seen
    # it (weston-unseen), its pointer rests where weston put it at its start, (100, 100) on an
    # output of scale 2: over the playfield too, and the window is entered there.
    timeout 5 xdotool mousemove $((PW + 32)) $((PH + 32)) || fail "could not move the pointer"
    start_weston $PW $PH 2 204060
    if [[ $which == weston ]]; then
        timeout 5 xdotool mousemove $((PW + 32)) $((PH + 32)) sleep 0.2 mousemove $RX $RY ||
            fail "could not move the pointer"
    else
        RX=200 RY=200
    fi
    # The arrow's black and white in a box at its hot spot; the field beneath is neither.
    pointer() {
        capture pointer
        echo $(($("$probe" count "$work/pointer.ppm" $((RX - 4)) $((RY - 4)) 24 24 000000) +
            $("$probe" count "$work/pointer.ppm" $((RX - 4)) $((RY - 4)) 24 24 FFFFFF)))
    }
    ;;
sway)
    start_sway $PW $PH
    timeout 5 xdotool mousemove $RX $RY || fail "could not move the pointer"
    pointer() { "$probe" pointer || fail "the probe could not read the pointer"; }
    ;;
*) fail "unknown compositor $which" ;;
esac
say "$which on $DISPLAY, the pointer resting at ($RX, $RY)"
capture() {  # NAME: the compositor's output
    timeout 20 import -window root -crop "${PW}x${PH}+0+0" +repage -depth 8 "ppm:$work/$1.ppm" \
        2>/dev/null || fail "screen capture failed"
}

# The program reaches the compositor's socket by its name or full path; the pointer is not moved
# from here on.
env -u DISPLAY -u QT_QPA_PLATFORM -u QT_SCALE_FACTOR -u QT_SCREEN_SCALE_FACTORS \
    -u QT_ENABLE_HIGHDPI_SCALING -u QT_WAYLAND_DISABLE_WINDOWDECORATION \
    WAYLAND_DISPLAY="$socket" SDL_AUDIODRIVER=dummy "${tied[@]}" "$program" >"$work/program.log" 2>&1 &
game=$!
started+=("$game")
ox=0 oy=0
poll 30 start located start || fail "no black playfield on the screen within 30 s: $(tail -3 "$work/program.log")"
settle start
say "client area at ($ox, $oy)"
(((RX - ox) > FX + 80 && (RY - oy) > FY + 110 && (RY - oy) < FY + 200)) ||
    fail "the pointer at ($RX, $RY) is not over the playfield's sky"

# Red's opening aim straight up: the shell rises, falls for a few seconds and lands on Red's own
# tank; RESET then builds the next field, and the next shot is the same.
shot_over() {  # NAME: the fire button has turned into RESET, or the turn has passed to Blue
    [[ $(differ upright "$1" "${FIRE[@]}") -gt 0 || $(count "$1" "${STAT[@]}" bluish) -gt 20 ]]
}
shoot() {  # N
    key space
    local painted readings deadline=$((SECONDS + 3))
    painted=$(pointer) readings=$painted
    until ((painted == 0)) || ((SECONDS >= deadline)); do
        sleep 0.05
        painted=$(pointer)
        [[ " $readings " == *" $painted "* ]] || readings+=" $painted"
    done
    say "pixels the pointer painted from launch $1 on: $readings"
    capture flying
    expect "pixels the resting pointer paints while shell $1 flies" "$painted" -eq 0
    shot_over flying && missed "shot $1 was over before the pointer was seen gone"
    poll 15 over shot_over over || fail "shot $1 did not end within 15 s"
    deadline=$((SECONDS + 3))
    painted=$(pointer)
    until ((painted == arrow)) || ((SECONDS >= deadline)); do
        sleep 0.05
        painted=$(pointer)
    done
    expect "pixels the resting pointer paints after shot $1, as before it" "$painted" -eq "$arrow"
}
new_game_aimed_up field
arrow=$(pointer)
expect "pixels the resting pointer paints over the playfield before a shot" "$arrow" -gt 0
shoot 1
if [[ $(differ upright over "${FIRE[@]}") -gt 0 ]]; then
    # RESET: a new field, with the destroyed side to move.
    key space
    poll 15 reset field_built reset || fail "no new field 15 s after RESET"
    settle reset
    key $(printf 'Left %.0s' {1..30})
    poll 10 upright eval '[[ $(differ reset upright "${ANG[@]}") -gt 0 ]]' ||
        fail "the left arrows did not move the angle readout"
    settle upright
else
    new_game_aimed_up field
fi
shoot 2
expectations_met
say PASS
