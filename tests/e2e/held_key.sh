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
load=()    # the busy loops, stopped as soon as the key is let go

stop() {  # PID...: ends each, and waits until it has
    local p
    for p in "$@"; do kill "$p" 2>/dev/null; done
    for p in "$@"; do
        timeout 5 tail --pid="$p" -f /dev/null 2>/dev/null || kill -9 "$p" 2>/dev/null
    done
}
cleanup() {
    local i reversed=()
    timeout 5 xdotool keyup Up 2>/dev/null
    stop "${load[@]}"
    for ((i = ${#started[@]} - 1; i >= 0; i--)); do reversed+=("${started[i]}"); done
    stop "${reversed[@]}"
    if [[ -n $keep ]]; then
        mkdir -p "$keep" && rm -f "$keep"/*.png
        local f
        for f in "$work"/*.ppm; do
            [[ -e $f ]] && timeout 20 convert "$f" "$keep/$(basename "${f%.ppm}").png" 2>/dev/null
        done
        ((failed)) && [[ -s $work/program.log ]] && cp "$work/program.log" "$keep/"
    fi
    rm -rf "$work"
}
trap cleanup EXIT

# Everything this script starts runs on one processor, the last it may use: the X server, the
# window manager, the program and the busy loop take turns there, as on a busy machine, and the
# rest of the machine is left alone. There a held key's repeats reach the program while the
# server is still sending them.
cpus=$(taskset -pc $$ | sed 's/.*: *//')
cpu=${cpus##*[,-]}
[[ $cpu =~ ^[0-9]+$ ]] || fail "could not tell which processors this script may use ($cpus)"
taskset -pc "$cpu" $$ >/dev/null || fail "could not keep to processor $cpu"
source "$(dirname "$0")/../support/xsession.sh"
start_x 1024x768
say "X server on $DISPLAY"
start_wm
# A quick auto-repeat, so that the presses come fast and the hold is short.
"$probe" repeat 200 20 || fail "could not set the keyboard's auto-repeat"

SDL_AUDIODRIVER=dummy QT_QPA_PLATFORM=xcb "$program" >>"$work/program.log" 2>&1 &
game=$!
started+=("$game")
window=$(timeout 30 xdotool search --sync --onlyvisible --pid "$game" 2>/dev/null | head -1)
[[ -n $window ]] || fail "the program showed no window within 30 s: $(tail -3 "$work/program.log")"
timeout 10 xdotool windowactivate --sync "$window" >/dev/null 2>&1 ||
    timeout 10 xdotool windowfocus --sync "$window" >/dev/null 2>&1 ||
    fail "could not focus the window"
say "window $window of process $game is active, on processor $cpu"

capture() {  # NAME
    timeout 20 import -window root -depth 8 "ppm:$work/$1.ppm" 2>/dev/null ||
        fail "screen capture failed"
}
count() {  # NAME X Y W H CLASS
    "$probe" count "$work/$1.ppm" $((ox + $2)) $((oy + $3)) "$4" "$5" "$6"
}
differ() {  # NAME1 NAME2 X Y W H
    "$probe" diff "$work/$1.ppm" "$work/$2.ppm" $((ox + $3)) $((oy + $4)) "$5" "$6"
}
located() {  # NAME
    read -r ox oy < <("$probe" locate "$work/$1.ppm" 2>/dev/null) && [[ -n ${oy:-} ]]
}
# Captures into NAME until CONDITION (a command) holds, for at most SECONDS.
poll() {  # SECONDS NAME CONDITION...
    local until=$((SECONDS + $1)) name=$2
    shift 2
    while :; do
        capture "$name"
        "$@" && return 0
        ((SECONDS < until)) || return 1
        kill -0 "$game" 2>/dev/null || fail "the program has ended unexpectedly"
        sleep 0.1
    done
}

FX=8 FY=16 FW=783 FH=465 # the playfield
POW=(192 512 57 17)      # the power readout
SKY=00FFFF GROUND=00FF00

poll 20 start located start || fail "no black playfield appeared on the screen within 20 s"
field_built() {  # NAME
    [[ $(count "$1" $FX $((FY + 40)) $FW 60 $SKY) -eq $((FW * 60)) ]] &&
        [[ $(count "$1" $FX $((FY + FH - 4)) $FW 4 $GROUND) -eq $((FW * 4)) ]]
}
timeout 10 xdotool key F2 || fail "xdotool key F2 failed"
poll 15 field field_built field || fail "no sky above and ground below in the playfield 15 s after F2"
timeout 5 xdotool mousemove $((ox + FX + FW / 2)) $((oy + FY + FH / 2)) ||
    fail "could not move the pointer over the playfield"
# The new game has set the power to its opening value; the readout shows it once it is still.
cp "$work/field.ppm" "$work/opening.ppm"
until
    cp "$work/opening.ppm" "$work/previous.ppm"
    capture opening
    [[ $(differ previous opening "${POW[@]}") -eq 0 ]]
do
    kill -0 "$game" 2>/dev/null || fail "the program has ended unexpectedly"
    sleep 0.1
done
[[ $(count opening "${POW[@]}" reddish) -gt 5 ]] || fail "the power readout shows nothing"
OPENING=300 # the power a new game opens with

# --- The hold, on a busy processor. --------------------------------------------------------

# The busy loop ends by itself should this script be killed before it can stop it.
timeout 60 bash -c 'while :; do :; done' &
load+=($!)

mkfifo "$work/presses"
"$probe" presses "$window" Up >"$work/presses" 2>&1 &
started+=($!)
exec {presses_in}<"$work/presses"
read -r -t 10 -u "$presses_in" line && [[ $line == ready ]] ||
    fail "the press counter did not start: ${line:-nothing}"

HOLD=160 # presses before the key is let go: past the hundredth, short of the power's end
timeout 10 xdotool keydown Up || fail "xdotool keydown Up failed"
presses=0
while ((presses < HOLD)); do
    read -r -t 10 -u "$presses_in" line || fail "no press of the held key for 10 s after $presses"
    [[ $line =~ ^press\ ([0-9]+)$ ]] || fail "the press counter said: $line"
    presses=${BASH_REMATCH[1]}
done
timeout 10 xdotool keyup Up || fail "xdotool keyup Up failed"
until [[ $line =~ ^release\ ([0-9]+)$ ]]; do
    read -r -t 10 -u "$presses_in" line || fail "no release of the held key within 10 s"
done
presses=${BASH_REMATCH[1]}
stop "${load[@]}"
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
back() { [[ $(differ opening back "${POW[@]}") -eq 0 ]]; }
poll 10 back back ||
    fail "after $((power - OPENING)) steps down the power readout did not show the opening power again: the hold did not end at $power"
say "ok: the power readout is back at the opening picture after $((power - OPENING)) steps down"
say "PASS"
