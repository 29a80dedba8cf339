#!/usr/bin/env bash
# The program's window taken from it from outside, in each state of the game: the program ends at
# once, with a line on standard error and status 1, never lives on without a window.
#
#   window_destroyed.sh STATE HOW PROGRAM PROBE
#
# STATE: idle (at start), aiming (a field built, the barrel turned), flight (a shell in the air),
# explosion (the explosion's one-second wait), credits (the credits box open). HOW: destroy
# (`xdotool windowclose`, which destroys the window, as some task managers do), destroy-box (the
# same on the credits box rather than the window) or cut (`xkill`, which cuts the program's
# connection to the display).
source "$(dirname "$0")/../../support/session.sh"

state=${1:?state} how=${2:?how} program=${3:?program} probe=${4:?probe}
for tool in Xvfb openbox xdotool xkill xwininfo import timeout; do
    command -v "$tool" >/dev/null || fail "$tool is missing (scripts/bootstrap installs it)"
done
source "$(dirname "$0")/../../support/window.sh"
source "$(dirname "$0")/../../support/credits.sh"

start_x 1024x768
start_wm
export XDG_RUNTIME_DIR="$work/runtime"
mkdir -m 700 "$XDG_RUNTIME_DIR"
start_game
poll 20 start located start || fail "no black playfield on the screen within 20 s"

upright() { new_game_aimed_up field; }
target=$window
case $state in
idle) settle start ;;
aiming) upright ;;
flight)
    upright
    key space
    poll 5 flying eval '[[ $(count flying "${FIELD[@]}" $SHELL) -gt 0 ]]' ||
        fail "no shell in the air within 5 s of space"
    ;;
explosion)
    upright
    key space
    poll 10 exploding eval '[[ $(count exploding "${FIELD[@]}" $EXPLOSION) -gt 0 ]]' ||
        fail "no explosion within 10 s of a shot straight up"
    ;;
credits)
    open_credits "$window"
    say "the credits box $box is open"
    [[ $how == destroy-box ]] && target=$box
    ;;
*) fail "unknown state $state" ;;
esac

case $how in
destroy | destroy-box)
    timeout 10 xdotool windowclose "$target" || fail "xdotool windowclose failed"
    words='destroyed'
    ;;
cut)
    timeout 10 xkill -id "$target" >/dev/null || fail "xkill failed"
    words='X11 connection broke'
    ;;
*) fail "unknown way $how" ;;
esac
say "window $target taken away ($how) while $state"
timeout 5 tail -s 0.05 --pid="$game" -f /dev/null ||
    fail "the program was still running 5 s after its window was taken away ($how, $state)"
wait "$game"
status=$?
forget "$game"
expect_eq "exit status after the window was taken away ($how, $state)" "$status" 1
grep -q "$words" "$work/program.log" ||
    fail "no line saying so on standard error: $(tail -3 "$work/program.log")"
say "ok: $(grep "$words" "$work/program.log" | head -1)"
# Nothing of the program is left on the screen: the credits box went with it.
if [[ ${box:-} && $target != "$box" ]]; then
    timeout 5 xwininfo -id "$box" 2>/dev/null | grep -q IsViewable &&
        fail "the credits box is still on the screen"
    say "ok: the credits box went with the program"
fi
expectations_met
say PASS
