#!/usr/bin/env bash
# Start-up and memory of the game beside a bare Qt Widgets window built by the same CMake (the
# start-up beside the same window with one label in the status line's font and text, as the
# first text shown costs the toolkit its font database):
# exec to the first frame holding the window's content (for the game the playfield and the status
# text, for the anchor its label), resident memory and threads 2 s after the start, on an
# X server of 1280 x 800 and one of 3840 x 2160, each with openbox, runs taken in turns; then
# what loading the sound library would cost before main, and the wait for the first cue from a
# key press in the real program. The game opens its audio output once its first frame is up, so
# memory and threads are taken beside the bare window with its audio open too, both on SDL's
# disk driver, and on 1280 x 800 once the game has played a cue. On 1280 x 800 the game also
# starts in a GNOME session (XDG_CURRENT_DESKTOP=GNOME), in turns with the plain start, where
# the toolkit would load its GTK theme and with it a GL driver.
#
# Everything runs on the same two cores, as in bench/real_window.sh (BENCH_CPUS, a taskset list;
# the last two of the machine by default): the X server, the window manager, the probe and the
# programs; the game and the window with the label take turns at going first.
#
#   bench/startup.sh BUILD_DIR [RUNS]
set -u

if [[ -z ${LOBWERK_BENCH_PINNED:-} ]]; then
    n=$(nproc)
    cpus=${BENCH_CPUS:-$((n > 2 ? n - 2 : 0))-$((n - 1))}
    LOBWERK_BENCH_PINNED=$cpus exec taskset -c "$cpus" bash "$0" "$@"
fi

build=${1:?build directory}
runs=${2:-7}
game=$build/bin/lobwerk
bare=$build/bench/bare_window
bare_sound=$build/bench/bare_window_with_sound
bare_label=$build/bench/bare_window_with_label
probe=$build/bench/first_frame
cue=$build/bench/first_cue
for f in "$game" "$bare" "$bare_sound" "$bare_label" "$probe" "$build/bench/empty_with_toolkit" \
    "$build/bench/empty_with_sound" "$cue"; do
    [[ -x $f ]] || { echo "startup.sh: $f is missing (make build)" >&2; exit 1; }
done

source "$(dirname "$0")/xsession.sh"

spread() { sort -g | awk '{a[NR]=$1} END {printf "%.2f-%.2f", a[1], a[NR]}'; }
median() { sort -g | awk '{a[NR]=$1} END {print (NR % 2) ? a[(NR+1)/2] : (a[NR/2] + a[NR/2+1]) / 2}'; }
field() { sed -n "s/.*$1=\([0-9.-]*\).*/\1/p" "$2"; }

# The same audio output for every program that opens one; first_cue sets its own.
export SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE=/dev/null

# The first cue is timed in twice as many runs and one, at least five: a run takes 3 s, and a
# single cue slowed by a busy machine moves the median of a few runs.
cue_runs=$((2 * runs + 1 < 5 ? 5 : 2 * runs + 1))
mkdir -p "$work/cue"

# Where the game's content lies on the screen: the playfield (8, 16) and the status text
# (616, 518) of the client area, below the menu bar. The client area's top is that of the
# margin window right of the laid-out part, a child window of the game's own; it is read from a
# first start of the game on the session.
game_covers=() label_covers=(--covers 616,518,145,28)
locate_content() {
    "$game" >"$work/locate.log" 2>&1 &
    local p=$! w top=''
    started+=("$p")
    w=$(timeout 30 xdotool search --sync --onlyvisible --pid "$p" 2>/dev/null | head -1)
    [[ -n $w ]] && sleep 1 &&
        top=$(xwininfo -children -id "$w" 2>/dev/null | awk '$1 ~ /^0x/ { for (i = 1; i <= NF; ++i)
            if ($i ~ /^[0-9]+x[0-9]+[+-][0-9]+[+-][0-9]+$/) { split($i, g, /[x+-]/); if (min == "" || g[4] < min) min = g[4] } }
            END { print min }')
    stop_one "$p"
    forget "$p"
    [[ -n $top ]] || fail "could not find the game's client area: $(tail -3 "$work/locate.log")"
    game_covers=(--covers "8,$((top + 16)),783,465" --covers "616,$((top + 518)),145,28")
}

measure() {  # SIZE CUE_RUNS
    x_session "$1"
    locate_content
    local i
    : >"$work/bare-$1" && : >"$work/bare_sound-$1" && : >"$work/bare_label-$1" && : >"$work/game-$1"
    : >"$work/cues-$1" && : >"$work/gnome-$1"
    for ((i = 0; i < runs || i < $2; i++)); do
        if ((i < runs)); then
            "$probe" "$bare" 2>/dev/null >>"$work/bare-$1"
            "$probe" "$bare_sound" 2>/dev/null >>"$work/bare_sound-$1"
            if ((i % 2)); then
                "$probe" "${game_covers[@]}" "$game" 2>/dev/null >>"$work/game-$1"
                "$probe" "${label_covers[@]}" "$bare_label" 2>/dev/null >>"$work/bare_label-$1"
            else
                "$probe" "${label_covers[@]}" "$bare_label" 2>/dev/null >>"$work/bare_label-$1"
                "$probe" "${game_covers[@]}" "$game" 2>/dev/null >>"$work/game-$1"
            fi
            [[ $1 == 1280x800 ]] &&
                XDG_CURRENT_DESKTOP=GNOME "$probe" "${game_covers[@]}" "$game" 2>/dev/null >>"$work/gnome-$1"
        fi
        ((i < $2)) && "$cue" "$game" "$work/cue" 2>/dev/null >>"$work/cues-$1"
    done
}

measure 1280x800 "$cue_runs"
measure 3840x2160 0

# Loading alone: a program that does nothing, with the toolkit's libraries and with the sound
# library's as well, 20 runs in turns; the median of each.
exec_ms() {  # PROGRAM
    local start end
    start=$(date +%s%N)
    "$1"
    end=$(date +%s%N)
    echo $(((end - start) / 1000)) | awk '{print $1 / 1000}'
}
: >"$work/empty-toolkit" && : >"$work/empty-sound"
for ((i = 0; i < 20; i++)); do
    exec_ms "$build/bench/empty_with_toolkit" >>"$work/empty-toolkit"
    exec_ms "$build/bench/empty_with_sound" >>"$work/empty-sound"
done

row() {  # WHAT KEY SIZE UNIT GOAL_RATIO GAME_FILE ANCHOR_FILE ANCHOR_NAME
    local g b
    g=$(field "$2" "$work/$6-$3" | median)
    b=$(field "$2" "$work/$7-$3" | median)
    awk -v w="$1" -v g="$g" -v b="$b" -v u="$4" -v goal="$5" -v a="$8" 'BEGIN {
        printf "%-44s %9.1f %-3s beside %-26s %9.1f %-3s = %5.2f x   goal %s%s\n", w, g, u, a, b, u,
            g / b, goal == "" ? "-" : "<= " goal " x", (goal != "" && g / b > goal + 0) ? "  (MISSED)" : "" }'
}
echo "Start-up and memory, medians of $runs runs each (game beside a bare Qt Widgets window), on CPUs $LOBWERK_BENCH_PINNED:"
row "start-up, exec to content shown, 1280x800" first_frame_ms 1280x800 ms 1.1 game bare_label "a bare window with a label"
row "start-up, exec to first frame, 1280x800" first_frame_ms 1280x800 ms "" game bare "a bare window, no text"
echo "    start-up at 1280x800: game $(field first_frame_ms "$work/game-1280x800" | spread) ms (its first" \
    "damage, the margins' background, $(field first_damage_ms "$work/game-1280x800" | median) ms);" \
    "bare window with a label $(field first_frame_ms "$work/bare_label-1280x800" | spread) ms;" \
    "the ratio within each round $(paste <(field first_frame_ms "$work/game-1280x800") \
        <(field first_frame_ms "$work/bare_label-1280x800") | awk '{ print $1 / $2 }' | spread)"
row "resident memory at 2 s after a cue, 1280x800" rss_kb 1280x800 kB 1.2 cues bare_sound "a bare window, audio open"
row "resident memory at 2 s, GNOME session" rss_kb 1280x800 kB 1.2 gnome game "the game, plain session"
row "threads at 2 s, 1280x800" threads 1280x800 "" "" game bare_sound "a bare window, audio open"
row "resident memory at 2 s, 3840x2160" rss_kb 3840x2160 kB "" game bare_sound "a bare window, audio open"
row "bare window, audio open, memory, 1280x800" rss_kb 1280x800 kB "" bare_sound bare "a bare window"
t=$(median <"$work/empty-toolkit")
w=$(median <"$work/empty-sound")
awk -v t="$t" -v w="$w" 'BEGIN {
    printf "%-44s %9.1f ms  beside the toolkit alone %8.1f ms = %5.2f x   (loading before main; not the game now)\n",
        "empty program linking the sound library", w, t, w / t }'
f=$(field first_cue_ms "$work/cues-1280x800" | median)
l=$(field later_cue_ms "$work/cues-1280x800" | median)
# The ratio within each run too: a busy machine moves single cues.
ratios=$(awk '{ for (i = 1; i <= NF; ++i) { split($i, kv, "="); v[kv[1]] = kv[2] }
               if (v["later_cue_ms"] > 0) print v["first_cue_ms"] / v["later_cue_ms"] }' "$work/cues-1280x800" | spread)
awk -v f="$f" -v l="$l" -v n="$cue_runs" 'BEGIN {
    printf "%-44s %9.1f ms  beside a later cue %17.1f ms  = %5.2f x   goal <= 1.5 x%s  (%d runs)\n",
        "first cue, key press to the audio output", f, l, f / l, (f / l > 1.5) ? "  (MISSED)" : "", n }'
echo "    first cue $(field first_cue_ms "$work/cues-1280x800" | spread) ms; later cue" \
    "$(field later_cue_ms "$work/cues-1280x800" | spread) ms; the ratio within each run $ratios"
small=$(field rss_kb "$work/game-1280x800" | median)
large=$(field rss_kb "$work/game-3840x2160" | median)
awk -v s="$small" -v l="$large" 'BEGIN {
    printf "%-44s %9.1f kB beside itself on 1280x800 %7.1f kB = %5.2f x   goal the same%s\n",
        "game resident memory, 3840x2160", l, s, l / s, (l / s > 1.05) ? "  (MISSED)" : "" }'
