#!/usr/bin/env bash
# A held arrow key on a busy machine: the up arrow is held down in the real window while the X
# server, the program and a busy loop share one processor, and the power must end where a held
# key takes it, one per press for the first hundred presses and five per press after them,
# however the key's auto-repeat events happen to be timed.
#
#   held_key.sh PROGRAM PROBE [CAPTURE_DIR]
#
# Another client of the window counts the presses the server sends it; from that count the
# power the program must show follows. It is read off the screen without reading digits: that
# many single taps of the down arrow, each a press of its own and so a step of one, must bring
# the readout back to exactly the picture it showed before the hold.
set -u

program=${1:?program}
probe=${2:?probe}
keep=${3:-}

say() { echo "held-key: $*"; }
fail() {
    echo "held-key: FAIL: $*" >&2
    failed=1
    exit 1
}
failed=0

for tool in Xvfb openbox xdotool import xprop timeout taskset; do
    command -v "$tool" >/dev/null ||
        fail "$tool is missing (scripts/bootstrap installs xvfb openbox xdotool imagemagick x11-utils)"
done
[[ -x $program ]] || fail "no program at $program (build it first)"
[[ -x $probe ]] || fail "no capture probe at $probe"

work=$(mktemp -d "${TMPDIR:-/tmp}/lobwerk-held.XXXXXX")
started=() # the processes this script started, in order
load=()    # the busy loop, stopped as soon as the key is let go
held=0     # whether the up arrow is down on this script's X server

source "$(dirname "$0")/../support/xsession.sh"
source "$(dirname "$0")/../support/window.sh"

cleanup() {
    ((held)) && timeout 5 xdotool keyup Up 2>/dev/null
    stop_processes "${load[@]}"
    stop_started
    [[ -n $keep ]] && keep_captures "$keep"
    rm -rf "$work"
}
trap cleanup EXIT

# Everything this script starts runs on one processor, the last it may use: the X server, the
# window manager, the program and the busy loop take turns there, as on a busy machine, and the
# rest of the machine is left alone.
cpus=$(taskset -pc $$ | sed 's/.*: *//')
cpu=${cpus##*[,-]}
[[ $cpu =~ ^[0-9]+$ ]] || fail "could not tell which processors this script may use ($cpus)"
taskset -pc "$cpu" $$ >/dev/null || fail "could not keep to processor $cpu"

start_x 1024x768
say "X server on $DISPLAY, everything on processor $cpu"
start_wm
# A quick auto-repeat, so that the presses come fast and the hold is short.
"$probe" repeat 200 20 || fail "could not set the keyboard's auto-repeat"
start_game

poll 20 start located start || fail "no black playfield appeared on the screen within 20 s"
key F2
poll 15 field field_built field || fail "no sky above and ground below in the playfield 15 s after F2"
timeout 5 xdotool mousemove $((ox + FX + FW / 2)) $((oy + FY + FH / 2)) ||
    fail "could not move the pointer over the playfield"
settle field
expect "red text pixels in the power readout" "$(count field "${POW[@]}" reddish)" -gt 5
OPENING=300 # the power a new game opens with

# --- The hold, on a busy processor. --------------------------------------------------------

# The busy loop ends by itself should this script be killed before it can stop it.
"${tied[@]}" timeout 60 bash -c 'while :; do :; done' &
load+=($!)

mkfifo "$work/presses"
"${tied[@]}" "$probe" presses "$window" Up >"$work/presses" 2>&1 &
started+=($!)
exec {presses_in}<"$work/presses"
read -r -t 10 -u "$presses_in" line && [[ $line == ready ]] ||
    fail "the press counter did not start: ${line:-nothing}"

HOLD=160 # presses before the key is let go: past the hundredth, short of the power's end
held=1
timeout 10 xdotool keydown Up || fail "xdotool keydown Up failed"
presses=0
while ((presses < HOLD)); do
    read -r -t 10 -u "$presses_in" line || fail "no press of the held key for 10 s after $presses"
    [[ $line =~ ^press\ ([0-9]+)$ ]] || fail "the press counter said: $line"
    presses=${BASH_REMATCH[1]}
done
timeout 10 xdotool keyup Up || fail "xdotool keyup Up failed"
held=0
until [[ $line =~ ^release\ ([0-9]+)$ ]]; do
    read -r -t 10 -u "$presses_in" line || fail "no release of the held key within 10 s"
done
presses=${BASH_REMATCH[1]}
stop_processes "${load[@]}"
load=()
say "the up arrow was held for $presses presses"

# Where the power must stand: a step of one for the first press and its first 99 repeats, five
# from the hundredth repeat on; a step past the end of the range is dropped.
power=$OPENING
for ((i = 0; i < presses; i++)); do
    step=$((i >= 100 ? 5 : 1))
    ((power + step <= 1000)) && ((power += step))
done
say "the power must stand at $power"

# --- The readout, read back: that many single steps down bring it back to the opening. ----

# The taps are 15 ms apart, so that no release comes at the same moment as the next press.
downs=$((power - OPENING))
while ((downs > 0)); do
    batch=$((downs > 50 ? 50 : downs))
    timeout 30 xdotool key --delay 15 $(printf 'Down %.0s' $(seq "$batch")) ||
        fail "xdotool key Down failed"
    downs=$((downs - batch))
done
back() { [[ $(differ field back "${POW[@]}") -eq 0 ]]; }
poll 10 back back ||
    fail "after $((power - OPENING)) steps down the power readout does not show the opening power: the hold did not end at $power"
say "ok: the power readout shows the opening power again after $((power - OPENING)) steps down"
expectations_met
say "PASS"
