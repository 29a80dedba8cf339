#!/usr/bin/env bash
# Starts the program COUNT times under Xvfb with openbox and requires each start to map its
# window within LIMIT seconds. Start-up once hung when two libraries set up their session-bus
# connections from two threads at once; here, as on many desktops' remote sessions, no session
# bus runs at all.
#
# The starts are shared out among WORKERS workers (one per core unless given), each with an X
# server and openbox of its own on which it starts the program once at a time: every start meets
# the same quiet desktop as when all ran one after another under a single server, and the first
# start that fails ends the run.
#
#   starts.sh PROGRAM COUNT [LIMIT [WORKERS]]
set -u

program=${1:?program}
count=${2:?count}
limit=${3:-5}
workers=${4:-$(nproc)}

fail() {
    echo "starts: FAIL: $*" >&2
    exit 1
}

for tool in Xvfb openbox xdotool xprop timeout setpriv; do
    command -v "$tool" >/dev/null || fail "$tool is missing (scripts/bootstrap installs it)"
done
[[ -x $program ]] || fail "no program at $program (build it first)"

work=$(mktemp -d "${TMPDIR:-/tmp}/lobwerk-starts.XXXXXX")
started=() # the long-lived processes this script started
cleanup() {
    if [[ -n ${LOBWERK_STARTS_WORKER:-} ]]; then
        stop_started
    else
        # Each worker stops its own game, window manager and X server as it ends: all are asked
        # at once, and each is waited for, however long a busy machine makes that.
        local p
        for p in "${started[@]}"; do kill "$p" 2>/dev/null; done
        for p in "${started[@]}"; do wait "$p" 2>/dev/null; done
        started=()
    fi
    rm -rf "$work"
}
trap cleanup EXIT
# Ended by a signal, the script still stops what it started before it ends: without these, bash
# would end at once and leave its servers to end after it.
trap 'exit 143' TERM
trap 'exit 130' INT
trap 'exit 129' HUP
source "$(dirname "$0")/../support/xsession.sh"

# One worker: starts number FIRST, FIRST + STEP, ... up to COUNT, one after another on its own
# X server.
run_starts() {  # FIRST STEP
    local i game window alive
    start_x 1024x768
    start_wm

    # No session bus, and none to be found: what a start under a bare X server meets.
    unset DBUS_SESSION_BUS_ADDRESS
    export XDG_RUNTIME_DIR="$work/runtime"
    mkdir -m 700 "$XDG_RUNTIME_DIR"

    for ((i = $1; i <= count; i += $2)); do
        SDL_AUDIODRIVER=dummy QT_QPA_PLATFORM=xcb "${tied[@]}" "$program" >"$work/program.log" 2>&1 &
        game=$!
        started+=("$game")
        # Asked every 50 ms: xdotool's own --sync looks only every half second, and the start
        # that ends sooner would still wait that long.
        window=$(timeout "$limit" bash -c 'until xdotool search --onlyvisible --pid "$1" 2>/dev/null; do
            sleep 0.05; done' - "$game" | head -1)
        if [[ -z $window ]]; then
            alive=ended
            if kill -0 "$game" 2>/dev/null; then
                alive="still running"
                # Where it waits says which library it waits on.
                command -v gdb >/dev/null &&
                    timeout 60 gdb -q -batch -p "$game" -ex 'thread apply all bt 25' 2>/dev/null |
                    grep -E '^(Thread|#)' >&2
            fi
            fail "start $i of $count mapped no window within $limit s (the program was $alive): $(tail -5 "$work/program.log")"
        fi
        stop_one "$game"
        forget "$game"
    done
}

# A worker is this script again, run by the one that shares out the starts.
if [[ -n ${LOBWERK_STARTS_WORKER:-} ]]; then
    run_starts "${LOBWERK_STARTS_WORKER%/*}" "${LOBWERK_STARTS_WORKER#*/}"
    exit 0
fi

((workers > count)) && workers=$count
((workers >= 1)) || fail "no worker to start the program ($workers)"
for ((k = 1; k <= workers; k++)); do
    # Tied to this script, a worker ends with it, and its trap stops its own X server.
    LOBWERK_STARTS_WORKER=$k/$workers "${tied[@]}" bash "$0" "$program" "$count" "$limit" &
    started+=("$!")
done
for ((k = 1; k <= workers; k++)); do
    # A worker that failed has said why; the trap stops the others.
    wait -n || fail "a start failed; the other workers are stopped"
done
started=()
echo "starts: $count starts on $workers X servers, each window mapped within $limit s"
