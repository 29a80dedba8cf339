#!/usr/bin/env bash
# The window stays out of the task bar and the window manager's Alt+Tab list, so a click is how
# a player gets back to it: covered in part by another window, it comes back to the front, with
# the focus, at a click on its playfield where it shows.
#
#   back_to_window.sh PROGRAM
source "$(dirname "$0")/../../support/session.sh"

program=${1:?program}
start_x 1024x768
start_wm
SDL_AUDIODRIVER=dummy "${tied[@]}" "$program" >"$work/program.log" 2>&1 &
game=$!
started+=("$game")
focus_window "$game"

# What task bars and openbox's Alt+Tab read to leave a window out.
xprop -id "$window" _NET_WM_STATE | grep -q _NET_WM_STATE_SKIP_TASKBAR ||
    fail "the window is not kept out of the task bar: $(xprop -id "$window" _NET_WM_STATE)"
say "ok: the window asks to be left out of the task bar and Alt+Tab"

# Another window over the top-left corner takes the focus and the top of the stack.
"${tied[@]}" xmessage -title lobwerk-cover -geometry 300x200+0+0 "covering the game" >/dev/null 2>&1 &
started+=("$!")
cover=$(timeout 30 xdotool search --sync --onlyvisible --name lobwerk-cover | head -1)
[[ -n $cover ]] || fail "the covering window did not show"
active() { xprop -root _NET_ACTIVE_WINDOW | grep -o '0x[0-9a-f]*$'; }
top() { xprop -root _NET_CLIENT_LIST_STACKING | grep -o '0x[0-9a-f]*$'; }
hex() { printf '0x%x' "$1"; }
wait_for() {  # DESCRIPTION COMMAND WANTED
    local deadline=$((SECONDS + 30))
    until [[ $($2) == "$3" ]]; do
        ((SECONDS < deadline)) || fail "$1: got $($2), wanted $3"
        sleep 0.1
    done
    say "ok: $1 ($3)"
}
wait_for "the covering window active" active "$(hex "$cover")"
wait_for "the covering window on top" top "$(hex "$cover")"

# The playfield shows below and right of the cover.
timeout 10 xdotool mousemove --sync 400 300 click 1 || fail "xdotool could not click"
wait_for "the game's window active after a click on its playfield" active "$(hex "$window")"
wait_for "the game's window on top" top "$(hex "$window")"
kill -0 "$game" 2>/dev/null || fail "the program ended"
say PASS
