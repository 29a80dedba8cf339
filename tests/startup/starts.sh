#!/usr/bin/env bash
# Starts the program COUNT times in a row under one Xvfb with openbox and requires each start to
# map its window within LIMIT seconds. Start-up once hung when two libraries set up their
# session-bus connections from two threads at once; here, as on many desktops' remote sessions,
# no session bus runs at all.
#
#   starts.sh PROGRAM COUNT [LIMIT]
set -u

program=${1:?program}
count=${2:?count}
limit=${3:-5}

fail() {
    echo "starts: FAIL: $*" >&2
    exit 1
}

for tool in Xvfb openbox xdotool xprop timeout; do
    command -v "$tool" >/dev/null || fail "$tool is missing (scripts/bootstrap installs it)"
done
[[ -x $program ]] || fail "no program at $program (build it first)"

work=$(mktemp -d "${TMPDIR:-/tmp}/lobwerk-starts.XXXXXX")
started=() # the long-lived processes this script started

stop() { # PID: asks it to end, then makes sure
    kill "$1" 2>/dev/null
    timeout 5 tail --pid="$1" -f /dev/null 2>/dev/null || kill -9 "$1" 2>/dev/null
    wait "$1" 2>/dev/null
}
cleanup() {
    local i
    for ((i = ${#started[@]} - 1; i >= 0; i--)); do stop "${started[i]}"; done
    rm -rf "$work"
}
trap cleanup EXIT

source "$(dirname "$0")/../support/xsession.sh"
start_x 1024x768
start_wm

# No session bus, and none to be found: what a start under a bare X server meets.
unset DBUS_SESSION_BUS_ADDRESS
export XDG_RUNTIME_DIR="$work/runtime"
mkdir -m 700 "$XDG_RUNTIME_DIR"

for ((i = 1; i <= count; i++)); do
    SDL_AUDIODRIVER=dummy QT_QPA_PLATFORM=xcb "$program" >"$work/program.log" 2>&1 &
    game=$!
    window=$(timeout "$limit" xdotool search --sync --onlyvisible --pid "$game" 2>/dev/null | head -1)
    if [[ -z $window ]]; then
        alive=ended
        if kill -0 "$game" 2>/dev/null; then
            alive="still running"
            # Where it waits says which library it waits on.
            command -v gdb >/dev/null &&
                timeout 60 gdb -q -batch -p "$game" -ex 'thread apply all bt 25' 2>/dev/null |
                grep -E '^(Thread|#)' >&2
        fi
        stop "$game"
        fail "start $i of $count mapped no window within $limit s (the program was $alive): $(tail -5 "$work/program.log")"
    fi
    stop "$game"
done
echo "starts: $count starts, each window mapped within $limit s"
