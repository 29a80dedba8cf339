#!/usr/bin/env bash
# The game's CPU share while shells fly: the real program in a real X window (Xvfb, openbox),
# long shots fired back to back with typed keys, the process's user and system time over the
# flights divided by the wall time.
#
#   bench/cpu_share.sh BUILD_DIR [SECONDS]
set -u

build=${1:?build directory}
seconds=${2:-10}
game=$build/bin/lobwerk
[[ -x $game ]] || { echo "cpu_share: $game is missing (make build)" >&2; exit 1; }

source "$(dirname "$0")/xsession.sh"
x_session 1024x768

"$game" >"$work/game.log" 2>&1 &
pid=$!
started+=("$pid")
window=$(timeout 30 xdotool search --sync --onlyvisible --pid "$pid" 2>/dev/null | head -1)
[[ -n $window ]] || fail "the game showed no window"
timeout 10 xdotool windowactivate --sync "$window" >/dev/null 2>&1 ||
    timeout 10 xdotool windowfocus --sync "$window" >/dev/null 2>&1 || fail "could not focus the window"

ticks() {
    local stat
    stat=$(<"/proc/$pid/stat") || return 1
    stat=${stat##*) }
    read -ra f <<<"$stat"
    echo $((f[11] + f[12]))
}

# A new game, the power raised to its top: every shot climbs high and crosses the field.
timeout 10 xdotool key F2
sleep 1.5
timeout 60 xdotool key --delay 2 --repeat 720 Up
sleep 0.5

# Space twice a second: a shell in flight refuses it, a finished one is followed by the next
# at once (after a kill, the first press builds the next field and the second fires).
t0=$(ticks) n0=$(date +%s%N)
end=$((SECONDS + seconds))
while ((SECONDS < end)); do
    timeout 5 xdotool key space
    sleep 0.5
done
t1=$(ticks) n1=$(date +%s%N)
kill -0 "$pid" 2>/dev/null || fail "the game ended during the flights"
awk -v t="$((t1 - t0))" -v hz="$(getconf CLK_TCK)" -v ns="$((n1 - n0))" 'BEGIN {
    share = 100 * t / hz / (ns / 1e9)
    printf "%-40s %9.1f %% of one core over %.1f s of flights   goal <= 3 %%%s\n",
        "game CPU share, long shots back to back", share, ns / 1e9, (share > 3) ? "  (MISSED)" : "" }'
