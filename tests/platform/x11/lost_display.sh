#!/usr/bin/env bash
# The X server lost under a running program: the program ends through the toolkit's own error
# path, with its message and status 1, however the loss first shows, and with no report of a
# sanitizer either. HOW "cut" (the default) shows it as a write: the program's connection goes
# through a relay that stops reading from it, and a key typed afterwards makes the program draw,
# which is the first it writes to a peer that no longer reads. Ended by the broken pipe instead,
# it would die without a word, with status 141. HOW "killed" ends the X server itself, and the
# program reads the end of its connection.
#
#   lost_display.sh PROGRAM RELAY [HOW]
source "$(dirname "$0")/../../support/session.sh"

program=${1:?program} relay=${2:?relay} how=${3:-cut}
for tool in Xvfb openbox xdotool xprop timeout; do
    command -v "$tool" >/dev/null || fail "$tool is missing (scripts/bootstrap installs it)"
done

# The program's end, once its display is lost.
ended() {
    timeout 20 tail --pid="$game" -f /dev/null || fail "the program was still running 20 s after its display was lost"
    wait "$game"
    status=$?
    forget "$game"
    expect_eq "exit status after the display was lost" "$status" 1
    # The toolkit's words; the X library it writes through adds a line of its own after them.
    grep -q '^The X11 connection broke' "$work/err" ||
        fail "no message that the connection broke: $(cat "$work/err")"
    ! grep -q 'Sanitizer' "$work/err" || fail "a sanitizer reported on the way out: $(cat "$work/err")"
    say "ok: $(tr '\n' ' ' <"$work/err")"
    say PASS
}

start_x 1024x768
start_wm
export XDG_RUNTIME_DIR="$work/runtime"
mkdir -m 700 "$XDG_RUNTIME_DIR"

if [[ $how == killed ]]; then
    SDL_AUDIODRIVER=dummy QT_QPA_PLATFORM=xcb "${tied[@]}" "$program" >"$work/out" 2>"$work/err" &
    game=$!
    started+=("$game")
    focus_window "$game"
    say "window $window of process $game is active; ending the X server"
    stop_one "$xpid"
    forget "$xpid"
    ended
    exit 0
fi
[[ $how == cut ]] || fail "unknown way $how of losing the display"
"${tied[@]}" "$relay" "/tmp/.X11-unix/X${DISPLAY#:}" >"$work/relay.out" 2>"$work/relay.err" &
relay_pid=$!
started+=("$relay_pid")
deadline=$((SECONDS + 10))
until [[ $(head -1 "$work/relay.out" 2>/dev/null) =~ ^[0-9]+$ ]]; do
    kill -0 "$relay_pid" 2>/dev/null || fail "the relay did not start: $(cat "$work/relay.err")"
    ((SECONDS < deadline)) || fail "the relay named no display within 10 s"
    sleep 0.05
done
relayed=":$(head -1 "$work/relay.out")"
say "X server on $DISPLAY, relayed on $relayed"

DISPLAY=$relayed SDL_AUDIODRIVER=dummy QT_QPA_PLATFORM=xcb "${tied[@]}" "$program" >"$work/out" 2>"$work/err" &
game=$!
started+=("$game")
focus_window "$game"  # on the X server itself, which the relay leaves alone
say "window $window of process $game is active"

# The first key typed through the test's input device also hands the program that device's
# keyboard map; typed before the cut, the key after it only starts the game.
timeout 10 xdotool key F12 || fail "xdotool key F12 failed"
kill -USR1 "$relay_pid"
deadline=$((SECONDS + 10))
until grep -qx cut "$work/relay.out"; do
    ((SECONDS < deadline)) || fail "the relay did not stop reading within 10 s"
    sleep 0.05
done
# A new game: a whole playfield to draw.
timeout 10 xdotool key F2 || fail "xdotool key F2 failed"
ended
