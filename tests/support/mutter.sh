# GNOME's compositor, mutter, for a real-window test: a world of the test's own for it, mutter
# headless with a virtual monitor, and the keys, pointer and pictures it takes through its
# remote-desktop and screen-cast interfaces (mutter_remote.py). Sourced, first thing after the
# script has read its arguments, checked its tools and defined say and fail.
#
# The script runs again inside a mount, network and process namespace of its own: a private
# /tmp and /run/user, no network, and a session bus of its own, since mutter publishes its
# interfaces there, picks its own display names, and does not end on SIGTERM while a
# remote-desktop session is attached. When the script's process ends, however it ends, the
# kernel ends every process in the namespace with it, and the private folders go too.
if [[ -z ${LOBWERK_MUTTER_WORLD:-} ]]; then
    own_user=()
    [[ $(id -u) -eq 0 ]] || own_user=(-r)
    # unshare ignores SIGTERM while it waits: this script passes it on as SIGKILL, which ends
    # the namespace's first process, and with it the namespace. Killed outright, this script
    # takes unshare with it (its parent-death signal), and unshare the namespace.
    LOBWERK_MUTTER_WORLD=1 setpriv --pdeathsig KILL unshare "${own_user[@]}" -m -n -p -f \
        --kill-child --mount-proc --propagation private bash "$0" "$@" &
    world=$!
    trap 'kill -KILL "$world" 2>/dev/null; exit 143' TERM
    trap 'kill -KILL "$world" 2>/dev/null; exit 130' INT
    wait "$world"
    exit
fi
source "$(dirname "${BASH_SOURCE[0]}")/private_tmp.sh"
hold_outer_tmp
mount -t tmpfs -o mode=1777 tmpfs /tmp || fail "could not give the test a /tmp of its own"
bring_back_outer_tmp "${BASH_SOURCE[0]}" "$0" "$PWD" "$@"
mount -t tmpfs -o mode=755 tmpfs /run/user || fail "could not give the test a /run/user of its own"
unset TMPDIR DBUS_SESSION_BUS_ADDRESS WAYLAND_DISPLAY DISPLAY
# In the sanitizer build the leak checker lists the library leaks it was told to pass over as the
# program ends on a lost display: that table is not one of the program's lines.
[[ -z ${LSAN_OPTIONS:-} ]] || export LSAN_OPTIONS=$LSAN_OPTIONS:print_suppressions=0
work=$(mktemp -d /tmp/lobwerk-mutter.XXXXXX)
chmod 755 "$work"
started=()
source "$(dirname "${BASH_SOURCE[0]}")/xsession.sh"
remote_script=$(dirname "${BASH_SOURCE[0]}")/mutter_remote.py

# The session's runtime folder, bus and sound server, as a GNOME session has them; the screen
# cast's pictures come through PipeWire.
start_session() {
    export XDG_RUNTIME_DIR=$work/runtime HOME=$work
    mkdir -m 700 "$XDG_RUNTIME_DIR"
    "${tied[@]}" dbus-daemon --session --address="unix:path=$XDG_RUNTIME_DIR/bus" --nofork \
        --nopidfile >"$work/dbus.log" 2>&1 &
    started+=("$!")
    export DBUS_SESSION_BUS_ADDRESS=unix:path=$XDG_RUNTIME_DIR/bus
    local deadline=$((SECONDS + 10))
    until [[ -S $XDG_RUNTIME_DIR/bus ]]; do
        ((SECONDS < deadline)) || fail "the session bus did not start: $(tail -3 "$work/dbus.log")"
        sleep 0.05
    done
    "${tied[@]}" pipewire >"$work/pipewire.log" 2>&1 &
    started+=("$!")
    deadline=$((SECONDS + 10))
    until [[ -S $XDG_RUNTIME_DIR/pipewire-0 ]]; do
        ((SECONDS < deadline)) || fail "PipeWire did not start: $(tail -3 "$work/pipewire.log")"
        sleep 0.05
    done
    "${tied[@]}" wireplumber >"$work/wireplumber.log" 2>&1 &
    started+=("$!")
}

# mutter as the session's Wayland compositor, headless, one virtual monitor of WIDTHxHEIGHT
# pixels at SCALE; then the remote session. Sets mutter_pid and socket.
start_mutter() {  # WIDTHxHEIGHT SCALE
    socket=lobwerk-mutter
    "${tied[@]}" mutter --headless --wayland --no-x11 --virtual-monitor "$1" \
        --wayland-display="$socket" >"$work/mutter.log" 2>&1 &
    mutter_pid=$!
    started+=("$mutter_pid")
    local deadline=$((SECONDS + 20))
    until [[ -S $XDG_RUNTIME_DIR/$socket ]] &&
        timeout 5 gdbus introspect --session --dest org.gnome.Mutter.RemoteDesktop \
            --object-path /org/gnome/Mutter/RemoteDesktop >/dev/null 2>&1; do
        kill -0 "$mutter_pid" 2>/dev/null || fail "mutter could not start: $(tail -3 "$work/mutter.log")"
        ((SECONDS < deadline)) || fail "mutter was not ready within 20 s: $(tail -3 "$work/mutter.log")"
        sleep 0.1
    done
    start_remote
    [[ $2 == 1 ]] || remote scale "$2"
}

# The remote session, held by one process that takes commands on a pipe; with the arguments in
# mutter_remote_args (--keys-only: no screen cast, no pictures).
mutter_remote_args=()
start_remote() {
    coproc REMOTE { exec /usr/bin/python3 "$remote_script" "${mutter_remote_args[@]}" 2>"$work/remote.log"; }
    remote_pid=$REMOTE_PID
    started+=("$remote_pid")
    local line
    read -r -t 20 line <&"${REMOTE[0]}" && [[ $line == ready ]] ||
        fail "mutter's remote session did not start: $(tail -3 "$work/remote.log")"
}
# Sends one command to the remote session; its answer's words after "ok" are left in reply.
remote() {  # COMMAND ARGS...
    local line
    echo "$*" >&"${REMOTE[1]}" || fail "mutter's remote session has gone: $(tail -3 "$work/remote.log")"
    read -r -t 20 line <&"${REMOTE[0]}" ||
        fail "mutter's remote session did not answer '$*': $(tail -3 "$work/remote.log")"
    [[ $line == ok* ]] || fail "mutter's remote session, at '$*': $line"
    reply=${line#ok}
    reply=${reply# }
}
# Ends the remote session, so that mutter will end on SIGTERM.
end_remote() {
    [[ -n ${remote_pid:-} ]] && kill -0 "$remote_pid" 2>/dev/null || return 0
    echo quit >&"${REMOTE[1]}" 2>/dev/null
    timeout 5 tail -s 0.05 --pid="$remote_pid" -f /dev/null 2>/dev/null
    forget "$remote_pid"
    stop_one "$remote_pid"
    remote_pid=
}

# Keys, captures and the pointer through the remote session; window.sh's questions read the
# captures as on X.
capture() {  # NAME
    remote capture "$work/$1.ppm"
}
key() {  # KEY...
    remote key "$@"
}

# A process's resident memory in MB, and the GL libraries it has loaded, if any.
resident() { awk '/^VmRSS:/ {printf "%.1f", $2 / 1024}' "/proc/$1/status"; }
gl_stack() {
    grep -E 'libEGL_mesa|libGLX_mesa|_dri\.so|libLLVM' "/proc/$1/maps" | awk '{print $6}' | sort -u | tr '\n' ' '
}
