# An X server and a window manager of a test's own, for the scripts that start the real program.
# Sourced, not run. The caller defines fail MESSAGE, a scratch folder $work and an array
# started=() of the processes it must stop; both functions add theirs to it.

# Starts Xvfb with one screen of the given size on a free display and exports DISPLAY; sets xpid.
start_x() {  # WIDTHxHEIGHT
    local log=$work/xvfb-$1.log
    # Xvfb picks a free display itself and writes its number to the given descriptor.
    Xvfb -displayfd 3 -screen 0 "$1x24" -nolisten tcp 3>"$work/display" >"$log" 2>&1 &
    xpid=$!
    started+=("$xpid")
    local deadline=$((SECONDS + 20))
    until [[ -s $work/display ]] && grep -q '[0-9]' "$work/display"; do
        kill -0 "$xpid" 2>/dev/null || fail "Xvfb did not start: $(tail -3 "$log")"
        ((SECONDS < deadline)) || fail "Xvfb gave no display number within 20 s"
        sleep 0.1
    done
    DISPLAY=":$(tr -dc '0-9' <"$work/display")"
    export DISPLAY
    rm -f "$work/display"
}

# Starts openbox on $DISPLAY and waits until it manages the screen.
start_wm() {
    openbox >"$work/openbox.log" 2>&1 &
    started+=($!)
    local deadline=$((SECONDS + 20))
    until timeout 5 xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'; do
        ((SECONDS < deadline)) || fail "openbox did not come up within 20 s: $(tail -3 "$work/openbox.log")"
        sleep 0.1
    done
}
