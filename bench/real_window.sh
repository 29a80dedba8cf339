#!/usr/bin/env bash
# The game in a real window (Xvfb, openbox), each figure beside its anchor in the same X session,
# taken in turns, medians of the rounds:
#   - page faults a second and CPU while long shots fly back to back, beside a client that
#     puts only the three small pictures of a flight step into a window 64 times a second;
#   - the CPU of one New Game (F2), beside the offscreen BM_SetupGame of lobwerk_bench, run back
#     to back with its caches hot, and beside BM_SetupGameCold, the same one every 400 ms as a
#     player starts them and as the probe presses F2 here;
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
probe=$build/bench/key_probe
for f in "$game" "$floor" "$arrows" "$probe" "$offscreen"; do
    [[ -x $f ]] || { echo "real_window.sh: $f is missing (make build)" >&2; exit 1; }
done
((rounds >= 1 && seconds >= 1)) || { echo "real_window.sh: ROUNDS and FLIGHT_SECONDS must be at least 1" >&2; exit 1; }

source "$(dirname "$0")/xsession.sh"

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
game_pid='' game_window='' bare_pid='' bare_window=''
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
open_window game "$game"
focus "$game_window"

# ---- Flights: page faults and CPU, beside the floor client ----------------------------------
# Each round starts a new game and raises both sides' power to the top (Red's, one long shot,
# then Blue's), so that every shot of the round climbs high and crosses the field. Then Space
# twice a second: a shell in flight refuses it, a finished one is followed by the next at once.
prime() {
    keys F2
    timeout 70 "$probe" still "$game_window" 300 || fail "the new game did not come to rest"
    keys --delay 2 --repeat 720 Up
    keys space
    timeout 70 "$probe" still "$game_window" 1000 || fail "the first shot did not land"
    keys --delay 2 --repeat 720 Up
    timeout 70 "$probe" still "$game_window" 300 || fail "the aim did not come to rest"
}
flights_game() {
    focus "$game_window"
    prime
    local before after end
    before=$(cpu_ns "$game_pid") || alive "$game_pid" game
    local n0 n1
    n0=$(date +%s%N)
    end=$((SECONDS + seconds))
    while ((SECONDS < end)); do
        keys space
        sleep 0.5
    done
    after=$(cpu_ns "$game_pid") || fail "the game ended during the flights"
    n1=$(date +%s%N)
    spent "$before" "$after" | awk -v ns="$((n1 - n0))" '{ printf "cpu_ms_per_s=%.4f faults_per_s=%.3f\n", $1 / 1e6 / (ns / 1e9), $2 / (ns / 1e9) }'
    # The last shell lands before the floor client's turn.
    timeout 70 "$probe" still "$game_window" 1000 || fail "the last shot did not land"
}
flights_floor() {
    "$floor" "$((seconds + 30))" >"$work/floor.log" 2>&1 &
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
    spent "$before" "$after" | awk -v ns="$((n1 - n0))" '{ printf "cpu_ms_per_s=%.4f faults_per_s=%.3f\n", $1 / 1e6 / (ns / 1e9), $2 / (ns / 1e9) }'
}
: >"$work/flights-game" && : >"$work/flights-floor"
for ((r = 0; r < rounds; r++)); do
    flights_game >>"$work/flights-game"
    alive "$game_pid" game
    flights_floor >>"$work/flights-floor"
done

# ---- New Game: the CPU of F2 in the window, beside the offscreen build of a field -----------
: >"$work/newgame-game" && : >"$work/newgame-SetupGame" && : >"$work/newgame-SetupGameCold"
focus "$game_window"
for ((r = 0; r < rounds; r++)); do
    timeout 300 "$probe" cpu "$game_window" "$game_pid" 10 0xffbf >"$work/newgame-round" ||
        fail "New Game did not draw (or the game ended)"
    field cpu_ms <"$work/newgame-round" | median >>"$work/newgame-game"
    timeout 300 "$offscreen" --benchmark_filter='^BM_SetupGame(Cold)?(/|$)' --benchmark_out="$work/setup.csv" \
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
open_window bare "$arrows"
: >"$work/keys-game" && : >"$work/keys-bare"
for ((r = 0; r < rounds; r++)); do
    for side in game bare; do
        w=${side}_window
        focus "${!w}"
        # Left and right in turns: the bar goes one step and back, and never reaches an end.
        timeout 120 "$probe" keys "${!w}" 20 0xff51 0xff53 >"$work/keys-round" ||
            fail "the $side window did not answer an arrow key"
        field last_ms <"$work/keys-round" | median >>"$work/keys-$side"
    done
done
alive "$game_pid" game

# ---- The rows --------------------------------------------------------------------------------
row() {  # WHAT FIGURE UNIT ANCHOR_NAME ANCHOR GOAL_RATIO [ABSOLUTE_GOAL]
    awk -v w="$1" -v g="$2" -v u="$3" -v an="$4" -v a="$5" -v goal="$6" -v abs="${7:-}" 'BEGIN {
        ratio = (a > 0) ? sprintf("%7.2f x", g / a) : "      - x"
        met = (abs != "") ? (g <= abs + 0) : (a > 0 && g / a <= goal + 0)
        printf "%-40s %9.2f %-4s beside %-28s %9.2f %-4s = %s   goal %s%s\n", w, g, u, an, a, u,
            ratio, (abs != "") ? "<= " abs " " u : "<= " goal " x", met ? "  ✓" : "  (MISSED)" }'
}
echo "The game in a real window beside its anchors, medians of $rounds rounds each, taken in turns:"
row "page faults a second, long shots" "$(field faults_per_s <"$work/flights-game" | median)" /s \
    "the floor client" "$(field faults_per_s <"$work/flights-floor" | median)" - 20
row "CPU while long shots fly" "$(field cpu_ms_per_s <"$work/flights-game" | median)" ms/s \
    "the floor client" "$(field cpu_ms_per_s <"$work/flights-floor" | median)" 2.5
row "CPU of one New Game (F2)" "$(median <"$work/newgame-game")" ms \
    "BM_SetupGame offscreen" "$(median <"$work/newgame-SetupGame")" 1.5
row "CPU of one New Game (F2)" "$(median <"$work/newgame-game")" ms \
    "the same, one every 400 ms" "$(median <"$work/newgame-SetupGameCold")" 1.5
row "arrow key to screen (XTest to DAMAGE)" "$(median <"$work/keys-game")" ms \
    "a bare scroll bar and label" "$(median <"$work/keys-bare")" 1.2
