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
    deadline=$((SECONDS + 5))
    until [[ $(timeout 5 xdotool getactivewindow 2>/dev/null) == "$1" ]]; do
        ((SECONDS < deadline)) || fail "the window was not active again 5 s after the credits box closed"
        sleep 0.1
    done
}
