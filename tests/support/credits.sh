# The credits box of the real program: F8 opens it over the window, Return closes it. Sourced;
# the caller defines fail MESSAGE.

# Types F8 and waits until a window other than WINDOW is the active one; sets box.
open_credits() {  # WINDOW
    timeout 10 xdotool key F8 || fail "xdotool key F8 failed"
    box=
    local active deadline=$((SECONDS + 10))
    until [[ -n $box ]]; do
        active=$(timeout 5 xdotool getactivewindow 2>/dev/null)
        [[ -n $active && $active != "$1" ]] && box=$active
        ((SECONDS < deadline)) || fail "F8 showed no credits box within 10 s"
        sleep 0.1
    done
}

# Types Return and waits until the box is gone and WINDOW is the active one again.
close_credits() {  # WINDOW
    timeout 10 xdotool key Return || fail "xdotool key Return failed"
    local deadline=$((SECONDS + 10))
    while timeout 5 xwininfo -id "$box" 2>/dev/null | grep -q IsViewable; do
        ((SECONDS < deadline)) || fail "Return did not close the credits box within 10 s"
        sleep 0.1
    done
    active_again "$1"
}

# Waits until WINDOW is the active one again, once the box has closed.
active_again() {  # WINDOW
    local deadline=$((SECONDS + 5))
    until [[ $(timeout 5 xdotool getactivewindow 2>/dev/null) == "$1" ]]; do
        ((SECONDS < deadline)) || fail "the window was not active again 5 s after the credits box closed"
        sleep 0.1
    done
}

# Clicks the game window at the screen's point (X, Y), beside the open box, as a player who
# clicks the field while the box is up. On some compositors that click handed the keyboard to
# the window behind the box, which the box's modality keeps from acting on any key: Return
# then no longer closed the box. A script whose pointer is not the X server's defines
# pointer_click X Y before it calls this.
click_behind_box() {  # X Y
    if declare -F pointer_click >/dev/null; then
        pointer_click "$1" "$2" || fail "could not click the window behind the credits box"
    else
        timeout 5 xdotool mousemove "$1" "$2" click 1 || fail "could not click the window behind the credits box"
    fi
    # The click's way through the compositor and the toolkit's answer to it.
    sleep 0.5
}

# Once the box has closed (the screen captured as CLOSED), F2 builds a new field with Red to move:
# the keys act on the game again. The caller defines key, poll, field_built, differ and count.
new_game_after_credits() {  # CLOSED
    new_field() {  # NAME
        field_built "$1" && [[ $(differ "$closed_capture" "$1" "${FIELD[@]}") -gt 0 ]] &&
            [[ $(count "$1" "${STAT[@]}" reddish) -gt 20 ]]
    }
    closed_capture=$1
    key F2
    poll 15 again new_field again || fail "F2 after the credits built no new field with Red to move within 15 s"
    say "ok: F2 after the credits built a new field, Red's turn"
}
