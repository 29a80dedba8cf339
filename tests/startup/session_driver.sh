#!/usr/bin/env bash
# A real-window test cut down to its X session: the desktop tests' own set-up and cleanup, an X
# server and openbox, and the end the caller asks for. Run by servers_end.sh.
#
#   session_driver.sh FOLDER [replaced]
#
# Writes FOLDER/ready once the window manager runs, then waits: FOLDER/go makes it fail as a
# test fails; FOLDER/clean makes it run its cleanup first (writing FOLDER/cleaned) and then wait
# for go. With "replaced", the first window manager cannot open its display, so the session
# runs on a second X server, and a program is started and ended before the session is ready.
source "$(dirname "$0")/../support/session.sh"

folder=${1:?folder} how=${2:-}
start_x 1024x768
start_wm
if [[ $how == replaced ]]; then
    sleep 1000 &
    game=$!
    started+=("$game")
    # Ended only once it runs: until its exec the child is still this shell, traps and all.
    until [[ $(cat "/proc/$game/comm" 2>/dev/null) == sleep ]]; do sleep 0.01; done
    kill "$game"
    wait "$game" 2>/dev/null
    forget "$game"
fi
echo "$DISPLAY" >"$folder/ready"
until [[ -e $folder/go || -e $folder/clean ]]; do sleep 0.1; done
if [[ -e $folder/clean ]]; then
    cleanup
    touch "$folder/cleaned"
    until [[ -e $folder/go ]]; do sleep 0.1; done
fi
fail "ends on purpose"
