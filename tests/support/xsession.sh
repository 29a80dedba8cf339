# An X server and a window manager of a test's own, for the scripts that start the real program.
# Sourced, not run. The caller defines fail MESSAGE, a scratch folder $work and an array
# started=() of the processes it must stop; both functions add theirs to it, and the caller's
# cleanup ends them all with stop_started.
#
# A script's EXIT trap cannot run when the script is killed outright, so the server and the
# window manager are also tied to the script itself: the kernel sends them SIGTERM the moment the
# script's process ends, however it ends. The scratch folder goes with the script as well, by a
# watcher of its own (scratch.sh): sourcing this file ties $work to the script.

source "$(dirname "${BASH_SOURCE[0]}")/scratch.sh"
remove_with_script "$work"

# The prefix of a command that is to end with the process that starts it. A simple command, not
# a function: run in the background, a function would get a subshell of its own between the
# script and the server, and the server would be tied to that.
tied=(setpriv --pdeathsig TERM)

# Starts Xvfb with one screen of the given size on a free display and exports DISPLAY; sets xpid.
# The server never resets: by default it resets when its last client leaves, and a client that
# connects meanwhile is closed at once, before a byte of the handshake. The check below is that
# last client, and the window manager connects straight after it: on a busy machine the reset
# was still running every time, and openbox failed on three servers in a row.
# Now and then, with many servers starting and stopping at once, a client cannot open a display
# that Xvfb has just announced (an ending server of the same number takes its socket away): the
# server is then replaced, twice at the most, before the test gives up.
start_x() {  # WIDTHxHEIGHT
    x_size=$1
    local log=$work/xvfb-$1.log try deadline
    for try in 1 2 3; do
        # Xvfb picks a free display itself and writes its number to the given descriptor.
        "${tied[@]}" Xvfb -displayfd 3 -screen 0 "$1x24" -nolisten tcp -noreset 3>"$work/display" >"$log" 2>&1 &
        xpid=$!
        started+=("$xpid")
        deadline=$((SECONDS + 20))
        until [[ -s $work/display ]] && grep -q '[0-9]' "$work/display"; do
            kill -0 "$xpid" 2>/dev/null || fail "Xvfb did not start: $(tail -3 "$log")"
            ((SECONDS < deadline)) || fail "Xvfb gave no display number within 20 s"
            sleep 0.1
        done
        DISPLAY=":$(tr -dc '0-9' <"$work/display")"
        export DISPLAY
        rm -f "$work/display"
        deadline=$((SECONDS + 10))
        while ((SECONDS < deadline)); do
            timeout 5 xprop -root -display "$DISPLAY" >/dev/null 2>&1 && return 0
            kill -0 "$xpid" 2>/dev/null || fail "Xvfb ended on $DISPLAY: $(tail -3 "$log")"
            sleep 0.1
        done
        echo "no client could open $DISPLAY (try $try); starting another X server" >&2
        stop_one "$xpid"
        forget "$xpid"
    done
    fail "no client could open the display of 3 X servers in turn"
}

# Starts openbox on $DISPLAY and waits until it manages the screen. Now and then, with many
# servers starting and stopping at once, a client cannot open a display that Xvfb has just
# announced; the window manager is the first client, so there the server is replaced, twice at
# the most, before the test gives up.
start_wm() {
    local try wm deadline
    for try in 1 2 3; do
        "${tied[@]}" openbox >"$work/openbox.log" 2>&1 &
        wm=$!
        started+=("$wm")
        deadline=$((SECONDS + 20))
        until timeout 5 xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'; do
            if ! kill -0 "$wm" 2>/dev/null && grep -q 'Failed to open the display' "$work/openbox.log"; then
                break
            fi
            ((SECONDS < deadline)) || fail "openbox did not come up within 20 s on $DISPLAY: $(tail -3 "$work/openbox.log")"
            sleep 0.1
        done
        kill -0 "$wm" 2>/dev/null && return 0
        echo "openbox could not open $DISPLAY (try $try); starting another X server" >&2
        wait "$wm" 2>/dev/null
        forget "$wm"
        stop_one "$xpid"
        forget "$xpid"
        start_x "$x_size"
    done
    fail "openbox could not open a display after 3 X servers: $(tail -3 "$work/openbox.log")"
}

# Whether PID is a child of this script's process (a zombie not yet waited for is one).
own_child() {  # PID
    local stat
    { stat=$(<"/proc/$1/stat"); } 2>/dev/null || return 1
    stat=${stat##*) }
    local f=($stat)
    [[ ${f[1]} == "$$" ]]
}

# Asks PID to end (waking it first, should a test have stopped it), waits 5 s at most, then
# makes sure. tail looks every 50 ms, not every second, as a script stops many processes.
# Only a process that is still the script's own child is signalled: one that has ended and been
# waited for has given its id back, and on a busy machine (ids run to 32768) another program,
# another test's even, may hold it by now.
stop_one() {  # PID
    own_child "$1" || { wait "$1" 2>/dev/null; return 0; }
    kill -CONT "$1" 2>/dev/null
    kill "$1" 2>/dev/null
    timeout 5 tail -s 0.05 --pid="$1" -f /dev/null 2>/dev/null || kill -9 "$1" 2>/dev/null
    wait "$1" 2>/dev/null
}

# Ends the given processes, one after the other.
stop_processes() {  # PID...
    local p
    for p in "$@"; do stop_one "$p"; done
}

# Ends every process in started, the last started first: the program before its window manager,
# the window manager before its X server.
stop_started() {
    local i
    for ((i = ${#started[@]} - 1; i >= 0; i--)); do stop_one "${started[i]}"; done
    started=()
}

# Takes PID, a process that has ended, off started; the others stay to be stopped.
forget() {  # PID
    local p kept=()
    for p in "${started[@]}"; do
        [[ $p == "$1" ]] || kept+=("$p")
    done
    started=("${kept[@]}")
}
