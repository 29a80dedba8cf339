#!/usr/bin/env bash
# The game under KDE's compositor, KWin, as a Plasma desktop runs it: as a Wayland compositor on
# its virtual output, or as the window manager of an X server.
#
#   kwin_window.sh PROGRAM PROBE MODE [CAPTURE_DIR]
#
# MODE is "wayland", a 1280 x 800 output at 1, where the whole game is played (aim, a shot, the
# credits with a click behind the box, a new game); "wayland-2x", a 1760 x 1320 output at 2,
# large enough for the layout at 2; "x11", kwin_x11 on a 1280 x 800 X server, played as at 1,
# with the pointer checked during the flight (KWin's pictures of its virtual output leave the
# pointer out); or "x11-2x", kwin_x11 on a 1760 x 1320 X server at Xft.dpi 192. On Wayland the
# keys, the pointer and the pictures go through KWin's own ways in, by the driver e2e_kwin beside
# PROBE; on X11 through the X server. Each run ends with the compositor's end (Wayland: the game
# says so in one line and ends with status 1) or with KWin's close of the window, as Alt+F4 asks
# for it (X11: status 0). CAPTURE_DIR must lie outside /tmp, which the script's namespace
# replaces. Exits 77 (skipped) where KWin is not installed or no namespace can be made.
set -u

program=${1:?program}
probe=${2:?probe}
mode=${3:?mode}
keep=${4:-}
driver=$(dirname "$probe")/e2e_kwin

say() { echo "kwin-$mode: $*"; }
failed=0
fail() {
    echo "kwin-$mode: FAIL: $*" >&2
    failed=1
    exit 1
}
skip() {
    say "SKIP: $*"
    exit 77
}

case $mode in
wayland) PW=1280 PH=800 S=1 L=1 ;;
wayland-2x) PW=1760 PH=1320 S=2 L=2 ;;
x11) PW=1280 PH=800 S=1 L=1 ;;
x11-2x) PW=1760 PH=1320 S=1 L=2 ;;
*) fail "unknown mode $mode" ;;
esac
if [[ $mode == x11* ]]; then
    command -v kwin_x11 >/dev/null || skip "kwin_x11 is not installed (scripts/bootstrap installs it)"
    for tool in Xvfb xdotool xprop import; do command -v "$tool" >/dev/null || fail "$tool is missing"; done
else
    command -v kwin_wayland >/dev/null || skip "kwin_wayland is not installed (scripts/bootstrap installs it)"
    [[ -x $driver ]] || skip "no driver at $driver (built where libsystemd-dev and plasma-wayland-protocols are)"
fi
for tool in dbus-daemon dbus-send convert timeout setpriv; do
    command -v "$tool" >/dev/null || fail "$tool is missing"
done
[[ -x $program ]] || fail "no program at $program (build it first)"
[[ -x $probe ]] || fail "no capture probe at $probe"

# The scratch folder is made, and tied to the script, before the script enters its namespace;
# there the script runs again as the same process and finds it.
if [[ -z ${LOBWERK_KWIN_WORK:-} ]]; then
    work=$(mktemp -d "${TMPDIR:-/tmp}/lobwerk-kwin.XXXXXX")
    source "$(dirname "$0")/../support/scratch.sh"
    remove_with_script "$work"
fi
source "$(dirname "$0")/../support/kwin.sh"
enter_own_namespace "${work:-}" "$0" "$@"
work=$LOBWERK_KWIN_WORK
started=()
# Its watcher was set before the namespace. xsession.sh sets another, on the folder's path
# before the namespace's own /tmp hides it, where it finds nothing to remove.
source "$(dirname "$0")/../support/xsession.sh"
source "$(dirname "$0")/../support/window.sh"
source "$(dirname "$0")/../support/credits.sh"
# The scratch folder's path in the namespace is a mount, which stays when its contents go.
trap 'end_window_script 2>/dev/null' EXIT
make_private_folders "$program" "$probe" "$keep"
start_bus

# --- The compositor, and the ways in. --------------------------------------------------------

if [[ $mode == x11* ]]; then
    start_x "${PW}x$PH"
    start_kwin_x11
    say "kwin_x11 on $DISPLAY"
    # A 2x desktop, as KDE's display settings make it for X11 programs.
    if ((L > 1)); then
        timeout 5 xprop -root -f RESOURCE_MANAGER 8s -set RESOURCE_MANAGER "Xft.dpi:	192" ||
            fail "could not set Xft.dpi"
    fi
else
    start_kwin_wayland "$PW" "$PH" "$S"
    say "kwin_wayland on $WAYLAND_DISPLAY, ${PW}x$PH at $S, its Xwayland on $DISPLAY"
    capture() {  # NAME
        timeout 20 "$driver" shot "$work/$1.ppm" || fail "KWin took no picture"
    }
    key() {
        timeout 10 "$driver" key "$@" || fail "e2e_kwin key $* failed"
    }
    # The driver's places are the compositor's, in logical pixels; these are the output's.
    pointer_click() { timeout 5 "$driver" click $(($1 / S)) $(($2 / S)); }
    pointer_move() { timeout 5 "$driver" move $(($1 / S)) $(($2 / S)) || fail "could not move the pointer"; }
    timeout 5 "$driver" move $((PW / S - 1)) $((PH / S - 1)) || fail "could not move the pointer"
fi

# Coordinates below are the layout's, at 1; these scale them and add the client area's origin.
count() {  # NAME X Y W H CLASS
    "$probe" count "$work/$1.ppm" $((ox + $2 * L)) $((oy + $3 * L)) $(($4 * L)) $(($5 * L)) "$6"
}
differ() {  # NAME1 NAME2 X Y W H
    "$probe" diff "$work/$1.ppm" "$work/$2.ppm" $((ox + $3 * L)) $((oy + $4 * L)) $(($5 * L)) $(($6 * L))
}
located() {  # NAME: the window has shown (its menu bar is not black) and its playfield is found
    [[ $("$probe" colour "$work/$1.ppm" 2 2) != 000000 ]] &&
        read -r ox oy < <("$probe" locate "$work/$1.ppm" "$L" 2>/dev/null) && [[ -n ${oy:-} ]]
}
field_built() {  # NAME
    [[ $(count "$1" $FX $((FY + 40)) $FW 60 $SKY) -eq $((FW * 60 * L * L)) ]] &&
        [[ $(count "$1" $FX $((FY + FH - 4)) $FW 4 $GROUND) -eq $((FW * 4 * L * L)) ]]
}

# --- The program, as a Plasma session starts it. ---------------------------------------------

ox=0 oy=0
if [[ $mode == x11* ]]; then
    start_game
else
    # The toolkit chooses Wayland, the session's type, by itself.
    "${tied[@]}" env -u QT_QPA_PLATFORM -u QT_SCALE_FACTOR -u QT_SCREEN_SCALE_FACTORS \
        -u QT_ENABLE_HIGHDPI_SCALING -u QT_WAYLAND_DISABLE_WINDOWDECORATION \
        XDG_SESSION_TYPE=wayland XDG_CURRENT_DESKTOP=KDE SDL_AUDIODRIVER=dummy \
        "$program" >"$work/program.log" 2>&1 &
    game=$!
    started+=("$game")
fi
own_lines() { cat "$work/program.log"; }
poll 30 start located start || fail "no black playfield at scale $L on the screen within 30 s: $(own_lines | tail -3)"
settle start
located start || fail "the black playfield went away"
say "client area at ($ox, $oy) of the screen"
[[ $mode == x11* ]] || grep -q 'libQt6WaylandClient' "/proc/$game/maps" || fail "the program is not a Wayland client"

# --- The fit: maximised and borderless, the layout whole on the screen at its scale. ----------

expect_playfield_whole start
expect "columns left of the client area (a frame or an offset)" "$ox" -eq 0
expect "rows above the client area, the menu bar's, below $((30 * L)) (no title bar)" "$oy" -lt $((30 * L))
expect "black pixels of the screen's last row (the desktop showing below the window)" \
    "$("$probe" count "$work/start.ppm" 0 $((PH - 1)) "$PW" 1 $BLACK)" -eq 0
right=$((ox + 792 * L)) bottom=$((oy + 577 * L))
((right <= PW && bottom <= PH)) || fail "the layout ends at ($right, $bottom), off the ${PW}x${PH} screen"
say "ok: the layout ends at ($right, $bottom), on the screen"
expect "red text pixels in the status line" "$(count start "${STAT[@]}" reddish)" -gt $((20 * L))

# --- No title on the game window. --------------------------------------------------------------

if [[ $mode == x11* ]]; then
    names=$(timeout 5 xprop -id "$window" -notype WM_NAME _NET_WM_NAME 2>/dev/null)
    grep -q Lobwerk <<<"$names" && missed "the window's name reads Lobwerk: $(tr '\n' ' ' <<<"$names")"
fi
expect "captions KWin gives the game's windows that are not empty" "$(kwin_captions | grep -c .)" -eq 0

# --- F2 builds a field. ------------------------------------------------------------------------

key F2
poll 45 field field_built field || fail "no sky above and ground below in the playfield 45 s after F2"
settle field
say "ok: cyan sky at the top of the playfield, green ground at its bottom"
if ((L > 1)); then
    expect "pixels of the built playfield that break its ${L}x$L blocks" \
        "$("$probe" blocks "$work/field.ppm" $((ox + FX * L)) $((oy + (FY + 18) * L)) $((FW * L)) \
            $(((FH - 18) * L)) "$L")" -eq 0
fi
before_credits=field

if ((L == 1)); then
    # --- The arrows aim. --------------------------------------------------------------------------

    key $(printf 'Left %.0s' {1..29})
    poll 10 aimed eval '[[ $(differ field aimed "${ANG[@]}") -gt 0 && $(differ field aimed "${FIELD[@]}") -gt 0 ]]' ||
        fail "the left arrow moved neither the barrel nor the angle readout"
    settle aimed
    say "ok: the left arrow moved the barrel and the angle readout"

    # --- Space fires; over the field the pointer shows nothing while the shell flies. ----------

    shot_over() {  # NAME: the turn has passed to Blue, or the fire button has turned into RESET
        [[ $(count "$1" "${STAT[@]}" bluish) -gt 20 || $(differ aimed "$1" "${FIRE[@]}") -gt 0 ]]
    }
    if [[ $mode == x11* ]]; then
        # The pointer's pixels, as the X server paints them: the arrow before the shot, nothing
        # while the shell flies, the arrow again after it.
        pointer() { "$probe" pointer || fail "the probe could not read the pointer"; }
        pointer_is() {  # SECONDS CONDITION: the pointer's pixels meet it within the time
            local until=$((SECONDS + $1)) painted
            while :; do
                painted=$(pointer)
                eval "(($painted $2))" && return 0
                ((SECONDS < until)) || return 1
                sleep 0.05
            done
        }
        timeout 5 xdotool mousemove $((ox + FX + 60)) $((oy + FY + 50)) || fail "could not move the pointer"
        pointer_is 5 '> 0' || missed "no pointer over the playfield before the shot"
        key space
        pointer_is 3 '== 0' || missed "the pointer still shows over the playfield 3 s after space"
        capture flying
        shot_over flying && missed "the shot was over before the pointer was seen gone"
        poll 45 over shot_over over || fail "the turn did not pass and no tank was destroyed within 45 s of the launch"
        pointer_is 3 '> 0' || missed "the pointer did not come back over the playfield after the shot"
        say "ok: the pointer hid during the flight and came back after it"
        timeout 5 xdotool mousemove $((PW - 2)) $((PH - 2)) || fail "could not move the pointer aside"
    else
        # KWin's pictures leave its pointer out (include-cursor draws nothing on the virtual
        # output), so the pointer during the flight is checked under kwin_x11 only.
        key space
        poll 45 over shot_over over || fail "the turn did not pass and no tank was destroyed within 45 s of the launch"
        say "ok: the shot is over"
    fi
    capture over
    settle over
    before_credits=over
fi

# --- F8 shows the credits, captioned "Lobwerk" by KWin; a click behind the box leaves the
# keyboard with it; Return closes it, and the keys act on the game again. ----------------------

key F8
poll 10 credits eval '[[ $("$probe" diff "$work/$before_credits.ppm" "$work/credits.ppm" 0 0 $PW $PH) -gt 0 ]]' ||
    fail "F8 showed nothing within 10 s"
settle credits
captions=$(kwin_captions)
say "KWin's captions of the game's windows: $(sed 's/^$/(none)/' <<<"$captions" | paste -sd '|')"
expect "the credits box's caption, Lobwerk, among them" "$(grep -cx 'Lobwerk' <<<"$captions")" -eq 1
expect "other captions (Lobwerk <2>, a title of the game window)" \
    "$(grep -v -c -x -e Lobwerk -e '' <<<"$captions")" -eq 0
click_behind_box $((ox + (FX + 30) * L)) $((oy + (FY + FH - 30) * L))
if [[ $mode == x11* ]]; then
    timeout 5 xdotool mousemove $((PW - 2)) $((PH - 2)) || fail "could not move the pointer aside"
else
    pointer_move $((PW - S)) $((PH - S))
fi
key Return
poll 10 closed eval '[[ $("$probe" diff "$work/$before_credits.ppm" "$work/closed.ppm" 0 0 $PW $PH) -eq 0 ]]' ||
    fail "the screen was not as before the credits 10 s after Return (after a click on the window behind the box)"
say "ok: Return closed the credits box after a click on the window behind it"
[[ $mode == x11* ]] && active_again "$window"
new_game_after_credits closed

# --- Memory after play, and a quiet program. --------------------------------------------------

rss=$(awk '/^VmRSS:/ {print int($2 / 1024)}' "/proc/$game/status")
say "resident memory after play: $rss MB"
# A bound well above what the game holds here (53 MB at 1, 147 MB at 2 on Wayland, 45 MB on
# X11): it catches memory that runs away in play, not a few buffers more, which the bench
# measures beside the bare window.
expect "resident memory after play, in MB" "$rss" -lt $((L > 1 ? 220 : 110))
expect "lines the program wrote to standard error" "$(own_lines | wc -l)" -eq 0

# --- The end: KWin's close of the window on X11; on Wayland the compositor's end. -------------

if [[ $mode == x11* ]]; then
    # What KWin's Alt+F4 does (its shortcuts need KDE's shortcut service, which a session
    # without Plasma lacks): the active window is asked to close.
    kwin_script 'if (c == workspace.activeClient) c.closeWindow();' >/dev/null
    timeout 10 tail --pid="$game" -f /dev/null || fail "the program was still running 10 s after KWin closed its window"
    wait "$game"
    status=$?
    forget "$game"
    expect "exit status after KWin closed the window" "$status" -eq 0
else
    stop_one "$kwin"
    forget "$kwin"
    timeout 10 tail --pid="$game" -f /dev/null || fail "the program was still running 10 s after KWin ended"
    wait "$game"
    status=$?
    forget "$game"
    expect "exit status after KWin ended" "$status" -eq 1
    expect "lines the program wrote to standard error as KWin ended" "$(own_lines | wc -l)" -eq 1
    say "its line: $(own_lines | head -1)"
fi
expectations_met
say PASS
