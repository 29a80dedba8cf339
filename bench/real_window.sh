#!/usr/bin/env bash
# The game in a real window (Xvfb, openbox), each figure beside its anchor in the same X session,
# taken in turns (for New Game and the arrow key, the first of a round changing from round to
# round), medians of the rounds; the X server, the game and every anchor share the same
# two cores (BENCH_CPUS, a taskset list; the last two of the machine by default):
#   - page faults a second while long shots fly back to back, and the CPU of one flight step
#     (the frames the window draws, counted through DAMAGE), beside shaped_window, a Qt window
#     of the game's shape repainting a shell's, a tank's and the readout's parts 64 times a
#     second, and beside the floor client, which puts only those three small pictures into a
#     window with no toolkit at all;
#   - the CPU of one New Game (F2), at 1x and on a 2x desktop of 3840 x 2160, beside
#     newgame_window's F2 (the key, the same 1000 passes of the event loop and one repaint of
#     the whole field in bands of 64 rows, as the game paints, and no more), and, for the
#     record, beside the offscreen BM_SetupGame of lobwerk_bench, hot and one every 400 ms
#     (BM_SetupGameCold);
#   - an arrow key's way to the screen, from the XTest press to the X server's report that the
#     window has drawn its answer, beside a bare window whose arrows move a scroll bar and set
#     a label.
#
#   bench/real_window.sh BUILD_DIR [ROUNDS] [FLIGHT_SECONDS]
#
# GAME_BUILD=DIR takes the game and lobwerk_bench from another build (an older revision, say),
# the clients and the probe still from BUILD_DIR.
set -u

build=${1:?build directory}
rounds=${2:-5}
seconds=${3:-8}
game_build=${GAME_BUILD:-$build}
game=$game_build/bin/lobwerk
offscreen=$game_build/bench/lobwerk_bench
floor=$build/bench/floor_client
arrows=$build/bench/arrow_window
shaped=$build/bench/shaped_window
newgame=$build/bench/newgame_window
probe=$build/bench/key_probe
for f in "$game" "$floor" "$arrows" "$shaped" "$newgame" "$probe" "$offscreen"; do
    [[ -x $f ]] || { echo "real_window.sh: $f is missing (make build)" >&2; exit 1; }
done
((rounds >= 1 && seconds >= 1)) || { echo "real_window.sh: ROUNDS and FLIGHT_SECONDS must be at least 1" >&2; exit 1; }

source "$(dirname "$0")/xsession.sh"

n=$(nproc)
cpus=${BENCH_CPUS:-$((n > 2 ? n - 2 : 0))-$((n - 1))}
pin=(taskset -c "$cpus")  # execs the program: the pid stays its own

median() { sort -g | awk '{a[NR]=$1} END {print (NR % 2) ? a[(NR+1)/2] : (a[NR/2] + a[NR/2+1]) / 2}'; }
field() { sed -n "s/.*$1=\([0-9.-]*\).*/\1/p"; }

# What a process has spent so far. The thread's own clocks are counted in nanoseconds; the
# process's total in clock ticks also holds threads that have ended, and is taken instead where
# it is the larger by more than a tick.
cpu_ns() {  # PID
    local t sum=0 ns stat
    for t in /proc/"$1"/task/*/schedstat; do
        read -r ns _ <"$t" 2>/dev/null && sum=$((sum + ns))
    done
    stat=$(<"/proc/$1/stat") || return 1
    stat=${stat##*) }
    read -ra f <<<"$stat"
    echo "$sum $(((f[11] + f[12]) * 1000000000 / $(getconf CLK_TCK))) ${f[7]}"
}
# From two readings of cpu_ns: "CPU_NS MINOR_FAULTS" spent between them.
spent() {  # BEFORE AFTER
    awk -v b="$1" -v a="$2" -v tick="$((1000000000 / $(getconf CLK_TCK)))" 'BEGIN {
        split(b, x, " "); split(a, y, " ")
        fine = y[1] - x[1]; coarse = y[2] - x[2]
        printf "%d %d\n", (coarse > fine + tick) ? coarse : fine, y[3] - x[3] }'
}

alive() {  # PID NAME
    kill -0 "$1" 2>/dev/null && return 0
    local status
    wait "$1"
    status=$?
    ((status > 128)) && status="signal $((status - 128))"
    fail "$2 has ended (exit status $status): $(tail -3 "$work/$2.log" 2>/dev/null)"
}

# Starts a program and waits for its window; sets NAME_pid and NAME_window.
game_pid='' game_window='' bare_pid='' bare_window='' shaped_pid='' shaped_window=''
open_window() {  # NAME PROGRAM [ARGUMENTS...]
    local name=$1
    shift
    "$@" >"$work/$name.log" 2>&1 &
    local p=$!
    started+=("$p")
    local w
    w=$(timeout 30 xdotool search --sync --onlyvisible --pid "$p" 2>/dev/null | head -1)
    [[ -n $w ]] || fail "$name showed no window: $(tail -3 "$work/$name.log")"
    printf -v "${name}_pid" %s "$p"
    printf -v "${name}_window" %s "$w"
}
focus() {  # WINDOW
    timeout 10 xdotool windowactivate --sync "$1" >/dev/null 2>&1 ||
        timeout 10 xdotool windowfocus --sync "$1" >/dev/null 2>&1 || fail "could not focus window $1"
    timeout 70 "$probe" still "$1" 300 || fail "window $1 did not come to rest"
}
keys() { timeout 120 xdotool key "$@" >/dev/null 2>&1 || fail "xdotool could not type $*"; }

x_session 1024x768
taskset -apc "$cpus" "$xpid" >/dev/null || fail "could not pin the X server to CPUs $cpus"
open_window game "${pin[@]}" "$game"
open_window shaped "${pin[@]}" "$shaped"
focus "$game_window"

# ---- Flights: page faults and CPU per step, beside the window of the game's shape -----------
# Each round starts a new game and raises both sides' power to the top (Red's, one long shot,
# then Blue's), so that every shot of the round climbs high and crosses the field. Then Space
# twice a second: a shell in flight refuses it, a finished one is followed by the next at once.
# The probe counts the frames the window draws and the CPU the game spends meanwhile.
prime() {
    keys F2
    timeout 70 "$probe" still "$game_window" 300 || fail "the new game did not come to rest"
    keys --delay 2 --repeat 720 Up
    keys space
    timeout 70 "$probe" still "$game_window" 1000 || fail "the first shot did not land"
    keys --delay 2 --repeat 720 Up
    timeout 70 "$probe" still "$game_window" 300 || fail "the aim did not come to rest"
}
per_frame() {  # the probe's line: CPU per frame in microseconds
    awk '{ for (i = 1; i <= NF; ++i) { split($i, kv, "="); v[kv[1]] = kv[2] }
           if (v["frames"] > 0) printf "us_per_tick=%.2f frames_per_s=%.2f\n", v["cpu_ms"] * 1000 / v["frames"], v["frames"] / v["seconds"] }'
}
flights_game() {
    focus "$game_window"
    prime
    local before after n0 n1 end
    before=$(cpu_ns "$game_pid") || alive "$game_pid" game
    n0=$(date +%s%N)
    keys space
    timeout $((seconds + 30)) "$probe" frames "$game_window" "$game_pid" "$seconds" >"$work/frames-round" &
    local counter=$!
    end=$((SECONDS + seconds))
    while ((SECONDS < end)); do
        sleep 0.5
        keys space
    done
    wait "$counter" || fail "the probe could not count the game's frames"
    after=$(cpu_ns "$game_pid") || fail "the game ended during the flights"
    n1=$(date +%s%N)
    spent "$before" "$after" | awk -v ns="$((n1 - n0))" '{ printf "faults_per_s=%.3f ", $2 / (ns / 1e9) }'
    per_frame <"$work/frames-round"
    # The last shell lands before the anchors' turn.
    timeout 70 "$probe" still "$game_window" 1000 || fail "the last shot did not land"
}
flights_shaped() {
    focus "$shaped_window"
    keys space
    sleep 1
    timeout $((seconds + 30)) "$probe" frames "$shaped_window" "$shaped_pid" "$seconds" >"$work/frames-round" ||
        fail "the probe could not count the shaped window's frames"
    keys space
    alive "$shaped_pid" shaped
    per_frame <"$work/frames-round"
}
flights_floor() {
    "${pin[@]}" "$floor" "$((seconds + 30))" >"$work/floor.log" 2>&1 &
    local p=$!
    started+=("$p")
    sleep 1
    alive "$p" floor
    local before after n0 n1
    before=$(cpu_ns "$p")
    n0=$(date +%s%N)
    sleep "$seconds"
    after=$(cpu_ns "$p") || fail "the floor client ended early: $(tail -3 "$work/floor.log")"
    n1=$(date +%s%N)
    kill "$p" 2>/dev/null
    timeout 5 tail --pid="$p" -f /dev/null 2>/dev/null || kill -9 "$p" 2>/dev/null
    # It puts its pictures exactly 64 times a second.
    spent "$before" "$after" | awk -v ns="$((n1 - n0))" '{ printf "faults_per_s=%.3f us_per_tick=%.2f\n", $2 / (ns / 1e9), $1 / 1e3 / (ns / 1e9) / 64 }'
}
: >"$work/flights-game" && : >"$work/flights-shaped" && : >"$work/flights-floor"
for ((r = 0; r < rounds; r++)); do
    flights_game >>"$work/flights-game"
    alive "$game_pid" game
    flights_shaped >>"$work/flights-shaped"
    flights_floor >>"$work/flights-floor"
done

# ---- New Game: the CPU of F2 in the window, beside the least window's F2 ---------------------
# newgame_window: the key, the same 1000 passes of the event loop and one repaint of the whole
# field in bands of 64 rows, as the game paints, and no more. At 1x here, and at 2x below, on a
# screen of 3840 x 2160 where the game shows its layout at 2x.
# The window measured first in a round is measured a little faster (by 5 to 10 per cent when
# the two were the same program): the order changes from round to round.
newgame_pid='' newgame_window=''
newgame_rounds() {  # SCALE
    local r side w p
    : >"$work/newgame-game-$1" && : >"$work/newgame-anchor-$1"
    for ((r = 0; r < rounds; r++)); do
        sides=(game newgame)
        ((r % 2)) && sides=(newgame game)
        for side in "${sides[@]}"; do
            w=${side}_window p=${side}_pid
            focus "${!w}"
            timeout 300 "$probe" cpu "${!w}" "${!p}" 10 0xffbf >"$work/newgame-round" ||
                fail "New Game did not draw in the $side window at $1 (or it ended)"
            [[ $side == game ]] || side=anchor
            field cpu_ms <"$work/newgame-round" | median >>"$work/newgame-$side-$1"
        done
    done
}
open_window newgame "${pin[@]}" "$newgame"
newgame_rounds 1x
: >"$work/newgame-SetupGame" && : >"$work/newgame-SetupGameCold"
for ((r = 0; r < rounds; r++)); do
    timeout 300 "${pin[@]}" "$offscreen" --benchmark_filter='^BM_SetupGame(Cold)?(/|$)' --benchmark_out="$work/setup.csv" \
        --benchmark_out_format=csv --benchmark_color=false >/dev/null 2>&1 ||
        fail "lobwerk_bench could not run BM_SetupGame"
    # The hot one's CPU time; the cold one's is the time it sets by hand, its thread's CPU time
    # without the pause.
    for name in BM_SetupGame BM_SetupGameCold; do
        awk -F, -v name="$name" '{ n = $1; gsub(/"/, "", n); sub(/\/.*/, "", n) }
            n == name { t = (name ~ /Cold$/) ? $3 : $4; u = $5 }
            END { if (t == "") exit 1; print (u == "ms") ? t : (u == "us") ? t / 1e3 : (u == "ns") ? t / 1e6 : t * 1e3 }' \
            "$work/setup.csv" >>"$work/newgame-${name#BM_}" || fail "$name gave no time"
    done
done
# ---- Key to screen: the game beside the bare window with a scroll bar and a label -----------
open_window bare "${pin[@]}" "$arrows"
: >"$work/keys-game" && : >"$work/keys-bare"
for ((r = 0; r < rounds; r++)); do
    sides=(game bare)
    ((r % 2)) && sides=(bare game)
    for side in "${sides[@]}"; do
        w=${side}_window
        focus "${!w}"
        # Left and right in turns: the bar goes one step and back, and never reaches an end.
        timeout 120 "$probe" keys "${!w}" 20 0xff51 0xff53 >"$work/keys-round" ||
            fail "the $side window did not answer an arrow key"
        field last_ms <"$work/keys-round" | median >>"$work/keys-$side"
    done
done
alive "$game_pid" game

# ---- New Game at 2x: both windows on a 2x desktop of 3840 x 2160 ----------------------------
for side in game newgame bare shaped; do
    p=${side}_pid
    [[ -n ${!p} ]] && { stop_one "${!p}"; forget "${!p}"; }
done
x_session 3840x2160
taskset -apc "$cpus" "$xpid" >/dev/null || fail "could not pin the X server to CPUs $cpus"
export QT_SCALE_FACTOR=2
open_window game "${pin[@]}" "$game"
open_window newgame "${pin[@]}" "$newgame"
unset QT_SCALE_FACTOR
focus "$game_window"
newgame_rounds 2x

# ---- The rows --------------------------------------------------------------------------------
row() {  # WHAT FIGURE UNIT ANCHOR_NAME ANCHOR GOAL_RATIO [ABSOLUTE_GOAL]
    awk -v w="$1" -v g="$2" -v u="$3" -v an="$4" -v a="$5" -v goal="$6" -v abs="${7:-}" 'BEGIN {
        ratio = (a > 0) ? sprintf("%7.2f x", g / a) : "      - x"
        met = (abs != "") ? (g <= abs + 0) : (a > 0 && g / a <= goal + 0)
        if (abs == "" && goal == "-") {
            printf "%-40s %9.2f %-4s beside %-28s %9.2f %-4s = %s   (no goal)\n", w, g, u, an, a, u, ratio
            exit }
        printf "%-40s %9.2f %-4s beside %-28s %9.2f %-4s = %s   goal %s%s\n", w, g, u, an, a, u,
            ratio, (abs != "") ? "<= " abs " " u : "<= " goal " x", met ? "  ✓" : "  (MISSED)" }'
}
spread() { sort -g | awk '{a[NR]=$1} END {printf "%.2f-%.2f", a[1], a[NR]}'; }
echo "The game in a real window beside its anchors, medians of $rounds rounds each, taken in turns, on CPUs $cpus:"
row "page faults a second, long shots" "$(field faults_per_s <"$work/flights-game" | median)" /s \
    "the floor client" "$(field faults_per_s <"$work/flights-floor" | median)" - 20
tick=$(field us_per_tick <"$work/flights-game" | median)
row "CPU of one flight step" "$tick" us \
    "a window of the game's shape" "$(field us_per_tick <"$work/flights-shaped" | median)" 1.25
row "CPU of one flight step (the floor)" "$tick" us \
    "the floor client, no toolkit" "$(field us_per_tick <"$work/flights-floor" | median)" -
echo "    per step, game $(field us_per_tick <"$work/flights-game" | spread) us at $(field frames_per_s <"$work/flights-game" | median) frames/s;" \
    "shaped window $(field us_per_tick <"$work/flights-shaped" | spread) us at $(field frames_per_s <"$work/flights-shaped" | median) frames/s;" \
    "floor client $(field us_per_tick <"$work/flights-floor" | spread) us"
for scale in 1x 2x; do
    row "CPU of one New Game (F2), $scale" "$(median <"$work/newgame-game-$scale")" ms \
        "the least window's F2, $scale" "$(median <"$work/newgame-anchor-$scale")" 1.25
    echo "    New Game at $scale, the rounds' medians: game $(spread <"$work/newgame-game-$scale") ms;" \
        "least window $(spread <"$work/newgame-anchor-$scale") ms;" \
        "ratio in each round $(paste "$work/newgame-game-$scale" "$work/newgame-anchor-$scale" | awk '{ print $1 / $2 }' | spread)"
done
newgame=$(median <"$work/newgame-game-1x")
row "CPU of one New Game (F2), 1x" "$newgame" ms \
    "BM_SetupGame offscreen" "$(median <"$work/newgame-SetupGame")" -
row "CPU of one New Game (F2), 1x" "$newgame" ms \
    "the same, one every 400 ms" "$(median <"$work/newgame-SetupGameCold")" -
row "arrow key to screen (XTest to DAMAGE)" "$(median <"$work/keys-game")" ms \
    "a bare scroll bar and label" "$(median <"$work/keys-bare")" 1.2
echo "    arrow key, the rounds' medians: game $(spread <"$work/keys-game") ms; bare window $(spread <"$work/keys-bare") ms"
