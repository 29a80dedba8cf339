#!/usr/bin/env bash
# The game's resident memory as a client of a real Wayland compositor, at start and after play,
# beside a bare maximised Qt window on the same compositor that repaints the same parts of the
# window at the same keys (repaint_window). weston draws into an X server of the script's own,
# on an output of 1280 x 800 and one of 3840 x 2160, with the software renderer a desktop
# without a GPU has, which keeps the buffer it shows until the next one comes. Each round starts
# the game and the anchor in turns, the first of the two swapped every round: resident memory
# and the toolkit's window buffers (shared memory the compositor reads) 2 s after the start,
# after three New Games (F2, 2 s apart), and after three more each followed by a shot (space,
# and 4 s for the flight). Medians of the rounds. Then the same under GNOME's compositor, mutter,
# headless on a monitor of 1280 x 800 at scale 1 and one of 2560 x 1600 at scale 2, the keys
# through its remote-desktop interface and no screen cast running (a cast makes mutter copy
# every picture at once, which a desktop does not).
#
# Neither the game nor the anchor may load the GL stack (the anchor keeps the toolkit's own
# window decorations off, as the game does: they would bring it in, 79.5 MB against 27.6 MB
# for the bare window at 1280 x 800): the script stops where one does.
#
#   bench/wayland_memory.sh BUILD_DIR [ROUNDS]
#
# GAME_BUILD=DIR takes the game from another build (an older revision, say), the anchor still
# from BUILD_DIR. COMPOSITORS="mutter" (or "weston") runs one of the two only; both by default.
set -u

say() { echo "wayland_memory.sh: $*"; }
fail() { echo "wayland_memory.sh: $*" >&2; exit 1; }
for tool in mutter pipewire wireplumber unshare; do
    command -v "$tool" >/dev/null || fail "$tool is missing (scripts/bootstrap installs it)"
done
# The whole script runs in a namespace of its own, where mutter's session bus and names are
# the script's alone (tests/support/mutter.sh).
source "$(dirname "$0")/../tests/support/mutter.sh"

build=${1:?build directory}
rounds=${2:-3}
game=${GAME_BUILD:-$build}/bin/lobwerk
anchor=$build/bench/repaint_window
for f in "$game" "$anchor"; do
    [[ -x $f ]] || { echo "wayland_memory.sh: $f is missing (make build)" >&2; exit 1; }
done
((rounds >= 1)) || { echo "wayland_memory.sh: ROUNDS must be at least 1" >&2; exit 1; }
for tool in Xvfb weston xdotool; do
    command -v "$tool" >/dev/null ||
        { echo "wayland_memory.sh: $tool is missing (scripts/bootstrap installs it)" >&2; exit 1; }
done

source "$(dirname "$0")/xsession.sh"

median() { sort -g | awk '{a[NR]=$1} END {print (NR % 2) ? a[(NR+1)/2] : (a[NR/2] + a[NR/2+1]) / 2}'; }

# How many of the toolkit's window buffers the process has mapped (resident and gl_stack come
# with mutter.sh).
buffers() { grep -c 'wayland-shm' "/proc/$1/maps"; }
# The keys of a run, to the compositor that has the program: weston's window takes them from
# the X server, mutter from its remote-desktop session.
press() { timeout 10 xdotool key "$1" || fail "xdotool key $1 failed"; }

# weston in a window of a new X server, its output WIDTHxHEIGHT at scale 1, keys to it.
compositor() {  # WIDTHxHEIGHT
    local w=${1%x*} h=${1#*x}
    socket=bench
    stop_started
    start_x "$((w + 64))x$((h + 64))"
    export XDG_RUNTIME_DIR=$work/runtime-$1
    mkdir -m 700 "$XDG_RUNTIME_DIR"
    printf '[core]\nidle-time=0\n[shell]\npanel-position=none\nlocking=false\nanimation=none\n' \
        >"$work/weston.ini"
    "${tied[@]}" weston --backend=x11-backend.so --use-pixman --width="$w" --height="$h" \
        --socket=bench --config="$work/weston.ini" >"$work/weston-$1.log" 2>&1 &
    started+=("$!")
    local deadline=$((SECONDS + 20))
    until [[ -S $XDG_RUNTIME_DIR/bench ]]; do
        ((SECONDS < deadline)) || fail "weston opened no socket: $(tail -3 "$work/weston-$1.log")"
        sleep 0.1
    done
    local window
    window=$(timeout 20 xdotool search --sync --class '^Weston Compositor$' | head -1)
    [[ -n $window ]] || fail "weston showed no window on $DISPLAY"
    timeout 10 xdotool windowfocus --sync "$window" || fail "could not focus weston's window"
    # The pointer at the output's corner, beyond any window's content.
    timeout 5 xdotool mousemove "$((w + 32))" "$((h + 32))" sleep 0.2 mousemove "$((w - 2))" "$((h - 2))"
}

one_run() {  # NAME PROGRAM SIZE [ARGUMENT...]
    env -u DISPLAY -u QT_QPA_PLATFORM -u QT_SCALE_FACTOR -u QT_WAYLAND_DISABLE_WINDOWDECORATION \
        WAYLAND_DISPLAY="$socket" SDL_AUDIODRIVER=dummy "$2" "${@:4}" >/dev/null 2>&1 &
    local p=$! i
    started+=("$p")
    local deadline=$((SECONDS + 20))
    until [[ $(buffers "$p" 2>/dev/null) -gt 0 ]]; do
        kill -0 "$p" 2>/dev/null || fail "$1 ended before it showed a window"
        ((SECONDS < deadline)) || fail "$1 showed no window within 20 s"
        sleep 0.1
    done
    sleep 2
    local gl
    gl=$(gl_stack "$p")
    [[ -z $gl ]] || fail "$1 has loaded a GL stack ($gl): its memory would not be a raster window's"
    echo "$(resident "$p") $(buffers "$p")" >>"$work/start-$1-$3"
    for i in 1 2 3; do
        press F2
        sleep 2
    done
    sleep 2
    kill -0 "$p" 2>/dev/null || fail "$1 ended during play"
    echo "$(resident "$p") $(buffers "$p")" >>"$work/play-$1-$3"
    for i in 1 2 3; do
        press F2
        sleep 2
        press space
        sleep 4
    done
    kill -0 "$p" 2>/dev/null || fail "$1 ended during play"
    echo "$(resident "$p") $(buffers "$p")" >>"$work/shots-$1-$3"
    stop_one "$p"
    unset 'started[${#started[@]}-1]'
}

# The runs of a round by name: the game, the bare window, and the bare window that also loads
# the game's sound library and opens its device.
run_named() {  # NAME SIZE
    case $1 in
    game) one_run game "$game" "$2" ;;
    anchor) one_run anchor "$anchor" "$2" ;;
    sound) one_run sound "$anchor" "$2" --sound-library ;;
    esac
}
# The rounds on the compositor now running, of the runs NAMES, the first of them a different
# one each round.
rounds_on() {  # SIZE NAME...
    local size=$1 r i
    shift
    local names=("$@")
    for ((r = 0; r < rounds; r++)); do
        for ((i = 0; i < ${#names[@]}; i++)); do
            run_named "${names[(r + i) % ${#names[@]}]}" "$size" || return 1
        done
    done
}
compositors=${COMPOSITORS:-weston mutter}
on() { [[ " $compositors " == *" $1 "* ]]; }
on weston || on mutter || fail "COMPOSITORS names neither weston nor mutter"
for size in 1280x800 3840x2160; do
    on weston || break
    compositor "$size"
    rounds_on "$size" game anchor
done
stop_started

# mutter, with its remote session's keys and no screen cast.
mutter_remote_args=(--keys-only)
press() { remote key "$1"; }
start_session
for monitor in 1280x800:1 2560x1600:2; do
    on mutter || break
    start_mutter "${monitor%:*}" "${monitor#*:}"
    # At 1280 x 800 the game's libraries are much of what it holds: the bare window with the
    # sound library beside it too.
    if [[ ${monitor#*:} == 1 ]]; then
        rounds_on "mutter-1" game anchor sound
    else
        rounds_on "mutter-2" game anchor
    fi
    end_remote
    stop_one "$mutter_pid"
    forget "$mutter_pid"
done
stop_started

row() {  # WHAT SIZE WHEN GOAL [ANCHOR]
    local g a gb ab beside=${5:-anchor}
    g=$(awk '{print $1}' "$work/$3-game-$2" | median)
    a=$(awk '{print $1}' "$work/$3-$beside-$2" | median)
    gb=$(awk '{print $2}' "$work/$3-game-$2" | median)
    ab=$(awk '{print $2}' "$work/$3-$beside-$2" | median)
    awk -v w="$1" -v g="$g" -v a="$a" -v gb="$gb" -v ab="$ab" -v goal="$4" 'BEGIN {
        printf "%-44s %7.1f MB (%s buf) beside %7.1f MB (%s buf) = %5.2f x", w, g, gb, a, ab, g / a
        if (goal != "") printf "   goal <= %s x%s", goal, (g / a <= goal + 0) ? "  ✓" : "  (MISSED)"
        printf "\n" }'
}
if on weston; then
echo "The game under weston (software renderer) beside a bare window repainting the same parts at"
echo "the same keys, resident memory and window buffers, medians of $rounds rounds in turns (the goal"
echo "is where the window's buffers are most of it; at 1280 x 800 the game's own pictures, fonts and"
echo "sound library are):"
row "at 1280 x 800, 2 s after the start" 1280x800 start ""
row "at 1280 x 800, after three New Games" 1280x800 play ""
row "at 1280 x 800, after three more, with shots" 1280x800 shots ""
row "at 3840 x 2160, 2 s after the start" 3840x2160 start 1.2
row "at 3840 x 2160, after three New Games" 3840x2160 play 1.2
row "at 3840 x 2160, after three more, with shots" 3840x2160 shots 1.2
fi
on mutter || exit 0
echo "The same under mutter 43, headless, no screen cast (it keeps the last picture until its next"
echo "frame), beside the same bare window:"
row "at 1280 x 800, 2 s after the start" mutter-1 start ""
row "at 1280 x 800, after three New Games" mutter-1 play 1.2
row "at 1280 x 800, after three more, with shots" mutter-1 shots 1.2
echo "At 1280 x 800 beside the same bare window with the game's sound library loaded and its device"
echo "open (SDL, its mixer and the libraries they bring), which the bare window has not:"
row "at 1280 x 800, 2 s after the start" mutter-1 start "" sound
row "at 1280 x 800, after three more, with shots" mutter-1 shots "" sound
echo "And at 2x, beside the bare window:"
row "2x, 2560 x 1600, 2 s after the start" mutter-2 start ""
row "2x, 2560 x 1600, after three New Games" mutter-2 play 1.2
row "2x, 2560 x 1600, after three more, with shots" mutter-2 shots 1.2
# What play added to the start: the game's repaints once kept buffers of the whole window here.
growth() {  # WHAT SIZE
    local g a
    g=$(paste "$work/start-game-$2" "$work/shots-game-$2" | awk '{print $3 - $1}' | median)
    a=$(paste "$work/start-anchor-$2" "$work/shots-anchor-$2" | awk '{print $3 - $1}' | median)
    awk -v w="$1" -v g="$g" -v a="$a" 'BEGIN { printf "%-44s %+7.1f MB beside %+7.1f MB\n", w, g, a }'
}
growth "at 1280 x 800, grown by all the play" mutter-1
growth "2x, 2560 x 1600, grown by all the play" mutter-2
