#!/usr/bin/env bash
# The staged program started the ways a user starts it: as `lobwerk` on the path and by a
# relative path to its link, from a working directory that is neither its own nor the build's.
# It must find its cues beside its real file: a refused fire plays the installed NEGATIVE cue
# itself (SDL's disk driver writes what is played), not the fallback sound. Its window carries
# the class the desktop entry names and the icon. Once the window is up, the sound library is
# loaded and the audio output opened before any cue, so that the first one is as prompt as any.
#
#   installed_program.sh BUILD_DIR CUE_PROBE
source "$(dirname "$0")/../support/session.sh"

build=${1:?build dir} probe=${2:?cue probe}
prefix=$work/stage
stage "$build" "$prefix"
elsewhere=$work/elsewhere
mkdir -p "$elsewhere" "$work/no-theme"
entry=$prefix/share/applications/com.dorvane.Lobwerk.desktop

start_x 1024x768
start_wm

# One launch: the program started by COMMAND from $elsewhere, space pressed before any game.
launch() {  # NAME COMMAND...
    local name=$1
    shift
    rm -f "$work/$name.raw"
    (cd "$elsewhere" && exec "${tied[@]}" env PATH="$prefix/bin:$PATH" SDL_AUDIODRIVER=disk \
        SDL_DISKAUDIOFILE="$work/$name.raw" XDG_DATA_DIRS="$work/no-theme" "$@") \
        >"$work/program.log" 2>&1 &
    game=$!
    started+=("$game")
    focus_window "$game"
    # The window is up and no cue has played, yet the sound gets ready: the mixer is loaded and
    # the audio output opened.
    local deadline=$((SECONDS + 20))
    until grep -q '/libSDL2_mixer' "/proc/$game/maps" && [[ -e $work/$name.raw ]]; do
        ((SECONDS < deadline)) || fail "$name: the sound was not ready 20 s after the window showed"
        sleep 0.05
    done
    timeout 10 xdotool key space || fail "xdotool key space failed"
    "$probe" "$work/$name.raw" "$prefix/lib/lobwerk/NEGATIVE.WAV" ||
        fail "$name: the refused fire did not play the installed NEGATIVE cue"
    say "ok: $name: the sound was ready before any cue, and the refused fire played the installed NEGATIVE cue"
}

launch on-path lobwerk

class=$(xprop -id "$window" WM_CLASS | sed -n 's/.*= "[^"]*", "\([^"]*\)"$/\1/p')
expect_eq "window class against the entry's StartupWMClass" "$class" "$(sed -n 's/^StartupWMClass=//p' "$entry")"

# The window's icon holds every installed size pixel for pixel, its transparency too: compare
# each with its PNG as AARRGGBB (all of them: xprop's own limit, a quarter of a megabyte, would
# cut the largest short).
xprop -len 1000000 -id "$window" -notype 32c _NET_WM_ICON | tr -d ' ' | cut -d= -f2 | tr ',' '\n' >"$work/icon"
sizes=()
offset=1
while ((offset < $(wc -l <"$work/icon"))); do
    w=$(sed -n "${offset}p" "$work/icon") h=$(sed -n "$((offset + 1))p" "$work/icon")
    sizes+=("${w}x${h}")
    awk -v from=$((offset + 2)) -v to=$((offset + 1 + w * h)) \
        'NR >= from && NR <= to { printf "%02X%06X\n", int($1 / 16777216), $1 % 16777216 }' "$work/icon" >"$work/window-${w}x${h}"
    offset=$((offset + 2 + w * h))
done
expect_eq "icon sizes of the window" "${sizes[*]}" "16x16 32x32 48x48 64x64 128x128 256x256"
for size in "${sizes[@]}"; do
    convert "$prefix/share/icons/hicolor/$size/apps/com.dorvane.Lobwerk.png" -depth 8 txt:- |
        sed -n 's/.*#\([0-9A-F]\{6\}\)\([0-9A-F]\{2\}\) .*/\2\1/p' >"$work/png-$size"
    cmp -s "$work/window-$size" "$work/png-$size" ||
        fail "the window's $size icon is not the installed one"
done
say "ok: the window's icon is the installed icon"

kill "$game"
wait "$game" 2>/dev/null
forget "$game"

launch relative-path ../stage/bin/lobwerk
say PASS
