# KDE's compositor, KWin, for a test script of its own: a namespace of the script's own, a
# session bus, and KWin as a Wayland compositor on its virtual output or as the window manager
# of an X server. Sourced, not run, by a script that has sourced xsession.sh; the caller defines
# say, fail, skip, $work and started=().
#
# KWin finds its Xwayland a display number itself and publishes its interfaces on the session
# bus, so the script runs in a mount and network namespace of its own: a private /tmp (the X
# servers' sockets and lock files), a private /run/user, its own abstract sockets (where X
# servers listen too) and a bus of its own. As root the installed kwin_wayland will not start
# (its file capability is one a container's root may lack); a copy, which has none, runs.

# Run first thing: enters the script's own namespace by running the script again in it, as the
# same process, so that what the script ties to itself is tied to the same process id. WORK is
# the scratch folder made before, which the second run finds again.
enter_own_namespace() {  # WORK SCRIPT ARGS...
    [[ -n ${LOBWERK_KWIN_WORK:-} ]] && return 0
    local as=()
    [[ $(id -u) -eq 0 ]] || as=(--map-root-user)
    command -v unshare >/dev/null || skip "unshare is missing"
    unshare "${as[@]}" -m -n true 2>/dev/null || skip "no namespace of its own can be made here"
    export LOBWERK_KWIN_WORK=$1
    shift
    exec unshare "${as[@]}" -m -n bash "$@"
}

# In the namespace: /run/user becomes an empty folder, in which the scratch folder is found
# again (work is set to that path), and /tmp a folder of the scratch folder's; the loopback
# device is up. What the script's tools make in /tmp from then on goes with the scratch folder.
make_private_folders() {
    mkdir -p /run/user && mount -t tmpfs -o mode=755 tmpfs /run/user ||
        fail "could not make a private /run/user"
    mkdir -p /run/user/lobwerk && mount --bind "$work" /run/user/lobwerk ||
        fail "could not keep the scratch folder in the private /run/user"
    work=/run/user/lobwerk
    mkdir -p "$work/tmp/.X11-unix" "$work/tmp/.ICE-unix"
    chmod 1777 "$work/tmp" "$work/tmp/.X11-unix" "$work/tmp/.ICE-unix"
    source "$(dirname "${BASH_SOURCE[0]}")/private_tmp.sh"
    hold_outer_tmp
    mount --bind "$work/tmp" /tmp || fail "could not make a private /tmp"
    bring_back_outer_tmp "${BASH_SOURCE[0]}" "$0" "$PWD" "$@"
    export TMPDIR=/tmp
    ip link set lo up 2>/dev/null
    export XDG_RUNTIME_DIR=$work/runtime HOME=$work/home XDG_CONFIG_HOME=$work/home/.config
    mkdir -p -m 700 "$XDG_RUNTIME_DIR"
    mkdir -p "$XDG_CONFIG_HOME"
}

# A session bus of the script's own; exports DBUS_SESSION_BUS_ADDRESS.
start_bus() {
    local socket=$work/bus deadline=$((SECONDS + 10))
    "${tied[@]}" dbus-daemon --session --nofork --nopidfile --address="unix:path=$socket" \
        >"$work/bus.log" 2>&1 &
    started+=("$!")
    until [[ -S $socket ]]; do
        ((SECONDS < deadline)) || fail "the session bus did not start: $(tail -3 "$work/bus.log")"
        sleep 0.05
    done
    export DBUS_SESSION_BUS_ADDRESS=unix:path=$socket
}

# KWin as a Wayland compositor, WIDTH x HEIGHT pixels on its virtual output at SCALE, with
# Xwayland, as a Plasma session has it; sets kwin and exports WAYLAND_DISPLAY and DISPLAY.
# Every client may use its fake input and take pictures, the driver's way in.
# KWin is tied to the script by SIGKILL, not SIGTERM: a kwin_wayland that the script's end asked
# to quit was once still running two minutes later, on a machine busy with two suites beside it.
# Its ordinary stop (stop_one) still asks it first.
kwin_tied=(setpriv --pdeathsig KILL)
start_kwin_wayland() {  # WIDTH HEIGHT SCALE
    mkdir -p "$work/bin"
    cp "$(command -v kwin_wayland)" "$work/bin/kwin_wayland" || fail "could not copy kwin_wayland"
    "${kwin_tied[@]}" env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM KWIN_WAYLAND_NO_PERMISSION_CHECKS=1 \
        KWIN_SCREENSHOT_NO_PERMISSION_CHECKS=1 QT_LOGGING_RULES="js.debug=true" \
        "$work/bin/kwin_wayland" --virtual --width "$1" --height "$2" --scale "$3" \
        --socket lobwerk-kwin --xwayland --no-lockscreen --no-global-shortcuts \
        --no-kactivities >"$work/kwin.log" 2>&1 &
    kwin=$!
    started+=("$kwin")
    export WAYLAND_DISPLAY=lobwerk-kwin
    local deadline=$((SECONDS + 30)) x
    # Up once it takes a picture, and its Xwayland once the socket shows.
    until [[ -S $XDG_RUNTIME_DIR/$WAYLAND_DISPLAY ]] && "$driver" shot "$work/kwin-up.ppm" 2>/dev/null &&
        x=$(find /tmp/.X11-unix -name 'X*' -printf '%f\n' | head -1) && [[ -n $x ]]; do
        kill -0 "$kwin" 2>/dev/null || skip "kwin_wayland could not start: $(tail -3 "$work/kwin.log")"
        ((SECONDS < deadline)) || fail "kwin_wayland was not up within 30 s: $(tail -3 "$work/kwin.log")"
        sleep 0.2
    done
    export DISPLAY=:${x#X}
}

# KWin as the window manager of the X server on $DISPLAY, without compositing (an X server
# without a GPU); sets kwin.
start_kwin_x11() {
    "${kwin_tied[@]}" env -u WAYLAND_DISPLAY KWIN_COMPOSE=N QT_LOGGING_RULES="js.debug=true" kwin_x11 --replace >"$work/kwin.log" 2>&1 &
    kwin=$!
    started+=("$kwin")
    local deadline=$((SECONDS + 30)) check
    until check=$(timeout 5 xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -o '0x[0-9a-f]*') &&
        timeout 5 xprop -id "$check" _NET_WM_NAME 2>/dev/null | grep -q KWin; do
        kill -0 "$kwin" 2>/dev/null || fail "kwin_x11 ended: $(tail -3 "$work/kwin.log")"
        ((SECONDS < deadline)) || fail "kwin_x11 did not manage the screen within 30 s: $(tail -3 "$work/kwin.log")"
        sleep 0.2
    done
}

# Runs BODY, JavaScript, as a KWin script of the session, with c bound to each window of the
# game (by its application id or X class) in the order of KWin's window list; prints what the
# script prints with say(TEXT), one a line.
kwin_script() {  # BODY
    local script=$work/script.js marker="lobwerk-script-$RANDOM:"
    cat >"$script" <<JS
function say(text) { print("$marker" + text); }
workspace.clientList().forEach(function (c) {
    var name = String(c.resourceClass).toLowerCase();
    if (name == "com.dorvane.lobwerk" || name == "lobwerk") { $1 }
});
say("done");
JS
    local call=(timeout 10 dbus-send --session --print-reply --dest=org.kde.KWin /Scripting)
    "${call[@]}" org.kde.kwin.Scripting.loadScript string:"$script" string:lobwerk-script >/dev/null &&
        "${call[@]}" org.kde.kwin.Scripting.start >/dev/null || fail "KWin ran no script"
    local deadline=$((SECONDS + 5))
    until grep -q "${marker}done" "$work/kwin.log"; do
        ((SECONDS < deadline)) || fail "KWin's script said nothing within 5 s"
        sleep 0.1
    done
    "${call[@]}" org.kde.kwin.Scripting.unloadScript string:lobwerk-script >/dev/null
    grep -a -o "$marker.*" "$work/kwin.log" | sed "s/^$marker//" | sed '$d'
}

# The captions KWin gives the game's windows, one a line.
kwin_captions() { kwin_script 'say(c.caption);'; }
