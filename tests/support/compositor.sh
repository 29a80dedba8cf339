# A Wayland compositor of a test's own, drawing its output into a window of the test's X server
# (xsession.sh's start_x), which takes the typed keys and the pointer: weston or sway. Sourced,
# not run. The caller defines say MESSAGE, fail MESSAGE, skip MESSAGE (exits 77), a scratch
# folder $work and the array started=(); the compositor is tied to the script as the X server is.
# Each start function sets socket (the path or name the program is to be given as
# WAYLAND_DISPLAY) and compositor_window (the compositor's window on the X server), and exports
# XDG_RUNTIME_DIR for the program.

# weston with an output of WIDTH x HEIGHT pixels at SCALE, in software, showing a plain
# background of BACKGROUND (RRGGBB) and nothing else.
start_weston() {  # WIDTH HEIGHT SCALE BACKGROUND
    export XDG_RUNTIME_DIR=$work/runtime
    mkdir -p -m 700 "$XDG_RUNTIME_DIR"
    socket=lobwerk-test
    cat >"$work/weston.ini" <<EOF
[core]
idle-time=0
[shell]
panel-position=none
background-color=0xff$4
locking=false
animation=none
close-animation=none
startup-animation=none
focus-animation=none
EOF
    "${tied[@]}" weston --backend=x11-backend.so --use-pixman --width=$(($1 / $3)) --height=$(($2 / $3)) \
        --scale="$3" --socket=$socket --config="$work/weston.ini" >"$work/weston.log" 2>&1 &
    local pid=$! deadline=$((SECONDS + 20))
    started+=("$pid")
    compositor_pid=$pid
    until [[ -S $XDG_RUNTIME_DIR/$socket ]]; do
        kill -0 "$pid" 2>/dev/null || skip "weston could not start: $(tail -3 "$work/weston.log")"
        ((SECONDS < deadline)) || fail "weston opened no socket within 20 s: $(tail -3 "$work/weston.log")"
        sleep 0.1
    done
    compositor_window=$(timeout 20 xdotool search --sync --class '^Weston Compositor$' 2>/dev/null | head -1)
    [[ -n $compositor_window ]] || fail "weston showed no window on $DISPLAY within 20 s"
    # With no window manager the keys go where the X focus is, whatever the pointer does.
    timeout 10 xdotool windowfocus --sync "$compositor_window" || fail "could not focus weston's window"
}

# Stops the compositor started last for SECONDS, as a busy machine may hold it up. The pause is a
# process of its own, which wakes the compositor even when this script is killed meanwhile: a
# stopped compositor would never take the signal that ends it with the script.
stall_compositor() {  # SECONDS
    (
        kill -STOP "$compositor_pid"
        sleep "$1"
        kill -CONT "$compositor_pid"
    ) &
    wait $!
}

# sway with an output of WIDTH x HEIGHT, in software, its windows with title bars. sway refuses
# to run as root: as root it runs as the user nobody, with a runtime folder of its own, and the
# program gets another.
start_sway() {  # WIDTH HEIGHT
    command -v sway >/dev/null || skip "sway is not installed (scripts/bootstrap installs it)"
    chmod 755 "$work"
    local as_user=() runtime=$work/sway-runtime
    mkdir -m 700 "$runtime"
    if [[ $(id -u) -eq 0 ]]; then
        id nobody >/dev/null 2>&1 || skip "no user nobody to run sway as"
        chown nobody "$runtime"
        as_user=(setpriv --reuid=nobody --regid="$(id -g nobody)" --clear-groups --)
    fi
    cat >"$work/sway.config" <<EOF
output * bg #204060 solid_color
output X11-1 mode ${1}x$2
default_border normal
EOF
    chmod 644 "$work/sway.config"
    "${tied[@]}" "${as_user[@]}" env -i PATH="$PATH" HOME="$work" XDG_RUNTIME_DIR="$runtime" \
        DISPLAY="$DISPLAY" WLR_BACKENDS=x11 WLR_RENDERER=pixman WLR_X11_OUTPUTS=1 \
        WLR_LIBINPUT_NO_DEVICES=1 WAYLAND_DISPLAY=lobwerk-sway \
        sway -c "$work/sway.config" >"$work/sway.log" 2>&1 &
    local pid=$! deadline=$((SECONDS + 20))
    started+=("$pid")
    until socket=$(find "$runtime" -maxdepth 1 -type s -name 'wayland-*' 2>/dev/null | head -1) && [[ -n $socket ]]; do
        kill -0 "$pid" 2>/dev/null || skip "sway could not start: $(tail -3 "$work/sway.log")"
        ((SECONDS < deadline)) || fail "sway opened no socket within 20 s: $(tail -3 "$work/sway.log")"
        sleep 0.1
    done
    compositor_window=$(timeout 20 xdotool search --sync --name '^wlroots' 2>/dev/null | head -1)
    [[ -n $compositor_window ]] ||
        compositor_window=$(xwininfo -root -children | awk '/ \(\) +[0-9]+x[0-9]+\+0\+0/ {print $1; exit}')
    [[ -n $compositor_window ]] || fail "sway showed no window on $DISPLAY"
    timeout 10 xdotool windowfocus --sync "$compositor_window" || fail "could not focus sway's window"
    export XDG_RUNTIME_DIR=$work/runtime
    mkdir -p -m 700 "$XDG_RUNTIME_DIR"
}
