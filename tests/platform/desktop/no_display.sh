#!/usr/bin/env bash
# Started where no display can be opened, the program says so in one line on standard error and
# ends with status 1, before it opens a window or a sound device. A platform forced by the user
# that needs no display is the user's choice and still starts.
#
#   no_display.sh CASE PROGRAM
#
# CASE: unset (neither DISPLAY nor WAYLAND_DISPLAY), refused (DISPLAY names a display nobody
# serves), silent (an X server that has stopped answering), wayland (WAYLAND_DISPLAY names no
# socket), wayland-without-plugin (a compositor answers, but the toolkit has no Wayland plugin),
# forced-xcb (QT_QPA_PLATFORM=xcb, DISPLAY unset), bogus-platform (QT_QPA_PLATFORM names a
# platform the toolkit has no plugin for), offscreen (QT_QPA_PLATFORM=offscreen), stale-wayland
# (WAYLAND_DISPLAY names no socket, beside an X display that answers: the program starts on X
# without a word), listed-platforms (the same, with QT_QPA_PLATFORM="wayland;xcb").
# unknown-argument (an X display answers and the program is given an argument it does not know:
# one line names it, and the window still comes up).
# The questions the program answers without a display, each with neither display variable set:
# help and short-help (--help, -h) print the usage with the keys, version and short-version
# (--version, -V) the release; each on standard output, then status 0.
#
#   no_display.sh CASE PROGRAM [VERSION]
source "$(dirname "$0")/../../support/session.sh"

case_=${1:?case} program=${2:?program} version=${3:-}
vars=(-u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM)
args=()
hide=() # what the program is started through
case $case_ in
unset) ;;
unknown-argument)
    start_x 1024x768
    vars+=(DISPLAY="$DISPLAY" XDG_RUNTIME_DIR="$work")
    args=(--frobnicate)
    ;;
help) args=(--help) ;;
short-help) args=(-h) ;;
version) args=(--version) ;;
short-version) args=(-V) ;;
refused)
    # A display number with no server and no socket behind it.
    n=90
    while [[ -e /tmp/.X11-unix/X$n || -e /tmp/.X$n-lock ]]; do n=$((n + 1)); done
    vars+=(DISPLAY=":$n")
    ;;
silent)
    start_x 640x480
    kill -STOP "$xpid"
    vars+=(DISPLAY="$DISPLAY")
    ;;
wayland) vars+=(XDG_RUNTIME_DIR="$work" WAYLAND_DISPLAY=wayland-nobody) ;;
wayland-without-plugin)
    # The toolkit always searches its own plugin folder, whatever folders it is given first, so
    # the Wayland plugin is hidden from the program alone: in a mount namespace of its own, that
    # folder is a copy without it. Where the plugin is not installed the copy is the same.
    plugins=$(PATH=$PATH:/usr/lib/qt6/bin qtpaths6 -query QT_INSTALL_PLUGINS 2>/dev/null)
    [[ -f $plugins/platforms/libqxcb.so ]] || fail "no X11 platform plugin in '$plugins/platforms'"
    mkdir "$work/platforms"
    find "$plugins/platforms" -maxdepth 1 -type f ! -name 'libqwayland*' -exec cp {} "$work/platforms" \;
    own=(--mount)
    [[ $(id -u) -eq 0 ]] || own=(--user --map-root-user --mount)
    hide=(unshare "${own[@]}" sh -c 'mount --bind "$1" "$2" && shift 2 && exec "$@"' hide
        "$work/platforms" "$plugins/platforms")
    # Only where no mount namespace can be made (a chroot whose root is no mount point, which
    # cannot be made private): a bind mount that could reach the rest of the machine is no option.
    if ! "${hide[@]}" true 2>"$work/unshare.log"; then
        say "SKIP: no mount namespace of its own to hide the plugin in: $(cat "$work/unshare.log")"
        exit 77
    fi
    # A compositor that answers, with no output to show.
    command -v weston >/dev/null || fail "weston is missing (scripts/bootstrap installs it)"
    XDG_RUNTIME_DIR=$work "${tied[@]}" weston --backend=headless-backend.so --use-pixman \
        --socket=wayland-test >"$work/weston.log" 2>&1 &
    started+=($!)
    deadline=$((SECONDS + 60))
    until [[ -S $work/wayland-test ]]; do
        kill -0 "${started[-1]}" 2>/dev/null || fail "weston ended: $(tail -3 "$work/weston.log")"
        ((SECONDS < deadline)) || fail "weston opened no socket within 60 s"
        sleep 0.05
    done
    vars+=(XDG_RUNTIME_DIR="$work" WAYLAND_DISPLAY=wayland-test)
    ;;
forced-xcb) vars+=(QT_QPA_PLATFORM=xcb) ;;
bogus-platform) vars+=(QT_QPA_PLATFORM=bogus) ;;
offscreen) vars+=(QT_QPA_PLATFORM=offscreen) ;;
stale-wayland | listed-platforms)
    start_x 1024x768
    vars+=(DISPLAY="$DISPLAY" XDG_RUNTIME_DIR="$work" WAYLAND_DISPLAY=wayland-gone)
    [[ $case_ == listed-platforms ]] && vars+=("QT_QPA_PLATFORM=wayland;xcb")
    ;;
*) fail "unknown case $case_" ;;
esac

audio=$work/audio.raw
limit=20
[[ $case_ == offscreen ]] && limit=3
if [[ $case_ == stale-wayland || $case_ == listed-platforms || $case_ == unknown-argument ]]; then
    # Runs until its window is on the X display, then is stopped.
    (cd "$work" && exec "${tied[@]}" env "${vars[@]}" SDL_AUDIODRIVER=dummy "$program" "${args[@]}") \
        >"$work/out" 2>"$work/err" &
    game=$!
    started+=("$game")
    window=$(timeout 30 xdotool search --sync --onlyvisible --pid "$game" 2>/dev/null | head -1)
    [[ -n $window ]] || fail "no window on the X display within 30 s: $(head -3 "$work/err")"
    say "ok: the window $window is on the X display $DISPLAY"
    kill "$game"
    wait "$game"
    if [[ $case_ == unknown-argument ]]; then
        expect_eq "standard error" "$(cat "$work/err")" \
            "lobwerk: ignoring --frobnicate: the game takes no options beyond --help and --version"
    else
        expect_eq "lines on standard error" "$(wc -l <"$work/err")" 0
    fi
    say PASS
    exit 0
fi
(cd "$work" && exec timeout "$limit" "${hide[@]}" env "${vars[@]}" SDL_AUDIODRIVER=disk \
    SDL_DISKAUDIOFILE="$audio" "$program" "${args[@]}") >"$work/out" 2>"$work/err"
status=$?

case $case_ in
*help | *version)
    expect_eq "exit status" "$status" 0
    expect_eq "bytes on standard error" "$(wc -c <"$work/err")" 0
    [[ ! -e $audio ]] || fail "the sound device was opened"
    if [[ $case_ == *help ]]; then
        [[ $(head -1 "$work/out") == "Usage: lobwerk "* ]] || fail "no usage line first: $(cat "$work/out")"
        for key in "F2 New Game" "F3 Pause" "F5 End Game" "F8 Credits" "Ctrl+C Exit" Left/Right \
            Down/Up "Space fire"; do
            grep -qF "$key" "$work/out" || fail "the usage does not name '$key': $(cat "$work/out")"
        done
    else
        [[ -n $version ]] || fail "no release given to compare with"
        expect_eq "standard output" "$(cat "$work/out")" "lobwerk $version"
    fi
    say "ok: $(head -1 "$work/out")"
    say PASS
    exit 0
    ;;
esac

if [[ $case_ == offscreen ]]; then
    # Still running when the time ran out: it did not refuse to start.
    expect_eq "status of the offscreen run, ended by timeout" "$status" 124
    grep -q "^lobwerk:" "$work/err" && fail "the offscreen run printed our refusal: $(cat "$work/err")"
    say PASS
    exit 0
fi

expect_eq "exit status" "$status" 1
expect_eq "lines on standard error" "$(wc -l <"$work/err")" 1
line=$(cat "$work/err")
how="start lobwerk from a graphical desktop session"
[[ $case_ == wayland-without-plugin ]] && how="install qt6-wayland, or start lobwerk where an X display answers"
[[ $case_ == bogus-platform ]] && how="unset QT_QPA_PLATFORM, or set it to one of "*xcb*
[[ $line == "lobwerk: "*"; "$how ]] || fail "the line does not say what is wrong and '$how': $line"
say "ok: $line"
expect_eq "bytes on standard output" "$(wc -c <"$work/out")" 0
[[ ! -e $audio ]] || fail "the sound device was opened"
say "ok: no sound device was opened"
say PASS
