#!/usr/bin/env bash
# On a desktop built on GTK (XDG_CURRENT_DESKTOP=GNOME), with the toolkit's GTK theme installed,
# the real program under openbox: it loads neither GTK nor a GL driver, and its window is, pixel
# for pixel, what a plain session shows; its system window colours are those the GTK theme gives
# too. A theme the user names (QT_QPA_PLATFORMTHEME=gtk3) is still loaded, and with it loaded
# the program still ends with the one line and status 1 when the X server ends, however often
# GTK's own connection notices first.
#
#   gtk_desktop.sh PROGRAM PROBE
source "$(dirname "$0")/../../support/session.sh"

program=${1:?program} probe=${2:?probe}
theme=$(find /usr/lib/*/qt6/plugins/platformthemes -name 'libqgtk3.so' 2>/dev/null | head -1)
[[ -n $theme ]] || fail "the toolkit's GTK theme is missing (scripts/bootstrap installs qt6-gtk-platformtheme)"

source "$(dirname "$0")/../../support/window.sh"
# Every start is a plain one but for what it is given.
unset XDG_CURRENT_DESKTOP DESKTOP_SESSION GNOME_DESKTOP_SESSION_ID QT_QPA_PLATFORMTHEME QT_STYLE_OVERRIDE \
    QT_SCALE_FACTOR QT_FONT_DPI

start_x 1280x800
start_wm

launch() {  # VAR=VALUE...: starts the program with them set; sets game
    : >"$work/program.log"
    local v
    for v in "$@"; do export "${v?}"; done
    start_game
    for v in "$@"; do unset "${v%%=*}"; done
}
quit() {
    stop_one "$game"
    forget "$game"
}
# The libraries of a GL driver and of GTK mapped into the game (the GL dispatch libraries the
# toolkit links against are no driver).
loaded() { grep -oE '/[^ ]*/(libGLX_mesa|libEGL_mesa|libGL\.so|libLLVM|libgallium|libgtk-3)[^ /]*$' "/proc/$game/maps" | sort -u; }
# The window drawn to its end, captured into NAME; sets ox and oy.
drawn() {  # NAME
    poll 20 "$1" located "$1" || fail "no black playfield on the screen within 20 s ($1)"
    settle "$1"
}
# The system window colours, in the empty coordinate box, and the button face beside the field.
colours() {  # NAME
    echo "window $(colour "$1" 40 24) face $(colour "$1" 4 300)"
}

launch
drawn plain
plain_colours=$(colours plain)
quit

launch XDG_CURRENT_DESKTOP=GNOME
drawn gnome
expect_eq "GTK and GL driver libraries in a GNOME session's game" "$(loaded | tr '\n' ' ')" ""
expect_eq "pixels unlike a plain session's" "$("$probe" diff "$work/plain.ppm" "$work/gnome.ppm" 0 0 1280 800)" 0
quit

launch XDG_CURRENT_DESKTOP=ubuntu:GNOME DESKTOP_SESSION=ubuntu
expect_eq "GTK and GL driver libraries in an Ubuntu session's game" "$(loaded | tr '\n' ' ')" ""
quit

# The user's own choice, and what the system colours are under the GTK theme.
for round in 1 2 3; do
    ((round == 1)) || {
        start_x 1280x800
        start_wm
    }
    launch XDG_CURRENT_DESKTOP=GNOME QT_QPA_PLATFORMTHEME=gtk3
    loaded | grep -q libgtk-3 || fail "QT_QPA_PLATFORMTHEME=gtk3 did not load the GTK theme: $(loaded)"
    if ((round == 1)); then
        drawn gtk
        expect_eq "system window colours under the GTK theme" "$(colours gtk)" "$plain_colours"
    fi
    sleep 1
    stop_one "$xpid"
    forget "$xpid"
    timeout 20 tail --pid="$game" -f /dev/null || fail "the program was still running 20 s after its X server ended"
    wait "$game"
    status=$?
    forget "$game"
    expect_eq "exit status after the X server ended under the GTK theme (round $round)" "$status" 1
    grep -q '^The X11 connection broke' "$work/program.log" ||
        fail "no line saying the connection broke (round $round): $(cat "$work/program.log")"
    stop_processes "${started[@]}"
    started=()
done
say PASS
