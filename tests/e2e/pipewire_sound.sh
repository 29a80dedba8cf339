#!/usr/bin/env bash
# The game's cues through PipeWire, the sound server of today's desktops: pipewire, wireplumber
# and pipewire-pulse on a session bus of their own, in a runtime folder of the test's own, with a
# null sink as the default output, recorded from its monitor. The game runs in a real X window
# under openbox and finds the server as a player's game does: SDL picks its output itself.
# Typed keys, and what the recording holds:
#  - a Space before any game is refused: the refusal cue is heard, with the envelope of its file;
#  - a Space refused while the shot just fired flies cuts the gun cue off: the recording holds
#    the start of the gun, then the whole refusal, then silence where the gun would still sound;
#  - the sound servers killed while a cue sounds: the game plays on, silently (the shot lands,
#    F2 builds a field, the arrows aim, Space fires), says at most one line, and ends with
#    status 0 on Ctrl+C.
#
#   pipewire_sound.sh PROGRAM PROBE [CAPTURE_DIR]
#
# PROGRAM is build/bin/lobwerk with its cues beside it, PROBE the real-window tests' capture
# reader; the captures and the recording are left in CAPTURE_DIR.
set -u

program=${1:?program}
probe=${2:?probe}
keep=${3:-}

say() { echo "pipewire: $*"; }
failed=0
fail() {
    echo "pipewire: FAIL: $*" >&2
    failed=1
    exit 1
}

for tool in pipewire wireplumber pipewire-pulse pactl parec sox dbus-daemon Xvfb openbox xdotool import timeout setpriv; do
    command -v "$tool" >/dev/null ||
        fail "$tool is missing (scripts/bootstrap installs pipewire wireplumber pipewire-pulse pulseaudio-utils sox)"
done
[[ -x $program ]] || fail "no program at $program (build it first)"
[[ -x $probe ]] || fail "no capture probe at $probe"
cues=$(dirname "$program")
for cue in NEGATIVE REDGUN; do
    [[ -f $cues/$cue.WAV ]] || fail "no $cue.WAV beside the program"
done

work=$(mktemp -d "${TMPDIR:-/tmp}/lobwerk-pipewire.XXXXXX")
started=()

source "$(dirname "$0")/../support/xsession.sh"
source "$(dirname "$0")/../support/window.sh"
end_script() {
    [[ -n ${keep:-} && -s $work/recording.raw ]] && mkdir -p "$keep" &&
        sox -t raw -r 16000 -e signed -b 16 -c 1 "$work/recording.raw" "$keep/recording.wav" 2>/dev/null
    end_window_script
}
trap end_script EXIT

# --- The sound servers. ------------------------------------------------------------------

# Every server and client of the sound system sees only the test's folders: nothing of the
# user's own session (its bus, its servers, its settings) is reached or changed.
runtime=$work/runtime
mkdir -m 700 "$runtime" "$work/home"
sound_env=(env -i PATH="$PATH" HOME="$work/home" XDG_RUNTIME_DIR="$runtime"
    DBUS_SESSION_BUS_ADDRESS="unix:path=$runtime/bus")
# wireplumber leaves the machine's devices alone: on a desktop with a sound card, a camera or
# Bluetooth headsets, they are the player's own session's. Its settings come from HOME.
for part in main bluetooth; do mkdir -p "$work/home/.config/wireplumber/$part.lua.d"; done
cat >"$work/home/.config/wireplumber/main.lua.d/51-lobwerk-test.lua" <<EOF
alsa_monitor.enabled = false
v4l2_monitor.enabled = false
libcamera_monitor.enabled = false
EOF
echo 'bluez_monitor.enabled = false' >"$work/home/.config/wireplumber/bluetooth.lua.d/51-lobwerk-test.lua"
# wireplumber will not run without a session bus. This one starts no services on demand: the
# machine's portals and desktop services would be started as its children and outlive it. The
# policy is the stock session bus's, as it stands: with less, pipewire-pulse never answers.
cat >"$work/bus.conf" <<EOF
<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <type>session</type>
  <listen>unix:path=$runtime/bus</listen>
  <auth>EXTERNAL</auth>
  <policy context="default">
    <allow send_destination="*" eavesdrop="true"/>
    <allow eavesdrop="true"/>
    <allow own="*"/>
  </policy>
</busconfig>
EOF
# Starts COMMAND... tied to the script, its output in LOG; sets last.
declare -A logs # by pid
serve() {  # LOG COMMAND...
    local log=$work/$1
    shift
    "${tied[@]}" "${sound_env[@]}" "$@" >"$log" 2>&1 &
    last=$!
    started+=("$last")
    logs[$last]=$log
}
# Waits up to 20 s for CONDITION... while PID runs.
await() {  # PID WHAT CONDITION...
    local pid=$1 what=$2 deadline=$((SECONDS + 20))
    shift 2
    until "$@"; do
        kill -0 "$pid" 2>/dev/null || fail "$what: the process has ended: $(tail -3 "${logs[$pid]:-/dev/null}")"
        ((SECONDS < deadline)) || fail "$what: not within 20 s: $(tail -3 "${logs[$pid]:-/dev/null}")"
        sleep 0.05
    done
}
serve bus.log dbus-daemon --nofork --config-file="$work/bus.conf"
await "$last" "the session bus" test -S "$runtime/bus"
serve pipewire.log pipewire
pipewire_pid=$last
await "$pipewire_pid" "pipewire's socket" test -S "$runtime/pipewire-0"
serve wireplumber.log wireplumber
wireplumber_pid=$last
serve pipewire-pulse.log pipewire-pulse
pulse_pid=$last
pa() { timeout 10 "${sound_env[@]}" "$@"; }
# Not a client before the socket is there: a client makes the server's folder itself, and
# pipewire-pulse, finding it made meanwhile, gives up ("no servers could be started").
await "$pulse_pid" "pipewire-pulse's socket" test -S "$runtime/pulse/native"
await "$pulse_pid" "pipewire-pulse answering" eval 'pa pactl info >/dev/null 2>&1'
SINK=lobwerk_test
pa pactl load-module module-null-sink sink_name=$SINK >/dev/null || fail "pactl could not load a null sink"
# The default output is wireplumber's to keep: it takes the choice once it has the sink.
default_is_ours() {
    pa pactl set-default-sink $SINK >/dev/null 2>&1 && [[ $(pa pactl get-default-sink 2>/dev/null) == "$SINK" ]]
}
await "$wireplumber_pid" "the null sink as the default output" default_is_ours
say "pipewire $("${sound_env[@]}" pipewire --version | sed -n 's/^Linked with libpipewire //p'), the null sink $SINK the default"

# The recording, mono at 16 kHz: enough for the level of a cue in steps of 10 ms. The sink's
# silence is digital zero, so whatever is not zero was played.
RATE=16000 STEP=$((16000 / 100))
recording=$work/recording.raw
"${tied[@]}" "${sound_env[@]}" parec -d $SINK.monitor --raw --format=s16le --rate=$RATE --channels=1 \
    --latency-msec=20 >"$recording" 2>"$work/parec.log" &
parec_pid=$!
started+=("$parec_pid")
await "$parec_pid" "the recording" test -s "$recording"

# The level of each 10 ms of 16-bit mono samples on standard input, in dB of full scale (-200
# for digital silence).
levels() {
    sox -t raw -r $RATE -e signed -b 16 -c 1 - -t dat - 2>/dev/null |
        awk -v w=$STEP '!/^;/ { s += $2 * $2; if (++n == w) { printf "%.1f\n", (s > 0 ? 10 * log(s / n) / log(10) : -200); s = n = 0 } }'
}
# The recording's levels from the given sample on.
recorded_levels() {  # FROM
    tail -c +$(($1 * 2 + 1)) "$recording" | levels
}
# A cue file's levels, as the recording would hold them, and the silence after it.
file_levels() {  # CUE
    sox "$cues/$1.WAV" -r $RATE -c 1 -e signed -b 16 -t raw - pad 0 0.1 2>/dev/null | levels
}
samples_now() { echo $(($(stat -c %s "$recording") / 2)); }
# Levels on standard input as stretches of sound: "START LENGTH" in steps for each one that has
# ended, "sounding START" for one still sounding, and last "quiet N", the steps of silence since.
QUIET=-60
stretches() {
    awk -v q=$QUIET '
        $1 > q && !on { on = 1; start = NR - 1 }
        $1 <= q && on { on = 0; print start, NR - 1 - start }
        $1 > q { last = NR }
        END { if (on) print "sounding", start; print "quiet", NR - last }'
}
# Waits for at most SECONDS until the recording from sample FROM holds COUNT stretches of sound
# that have ended, the last followed by QUIET steps of silence; leaves them in found.
wait_for_stretches() {  # FROM COUNT QUIET SECONDS
    local deadline=$((SECONDS + $4))
    while :; do
        kill -0 "$parec_pid" 2>/dev/null || fail "the recording has ended: $(tail -3 "$work/parec.log")"
        found=$(recorded_levels "$1" | stretches)
        (($(grep -c '^[0-9]' <<<"$found") >= $2)) && ! grep -q '^sounding' <<<"$found" &&
            (($(sed -n 's/^quiet //p' <<<"$found") >= $3)) && return 0
        ((SECONDS < deadline)) || return 1
        sleep 0.1
    done
}
# How closely the levels in file A follow those in file B: the correlation, in per cent, of
# their first N steps at the best of five offsets round none, and A's level above B's in dB.
likeness() {  # A B N
    awk -v n="$3" '
        function clip(x) { return x < -60 ? -60 : x }
        NR == FNR { a[FNR - 1] = clip($1); next }
        { b[FNR - 1] = clip($1) }
        END {
            best = -2
            for (lag = -2; lag <= 2; lag++) {
                sa = sb = saa = sbb = sab = m = 0
                for (i = 0; i < n; i++) {
                    if (!((i + lag) in a) || !(i in b)) continue
                    x = a[i + lag]; y = b[i]; m++
                    sa += x; sb += y; saa += x * x; sbb += y * y; sab += x * y
                }
                if (m < n / 2) continue
                d = sqrt((saa - sa * sa / m) * (sbb - sb * sb / m))
                r = d > 0 ? (sab - sa * sb / m) / d : 0
                if (r > best) { best = r; offset = (sa - sb) / m }
            }
            printf "%d %.0f\n", best * 100, offset
        }' "$1" "$2"
}
# The first stretch of sound in the levels of CUE's file: its length in steps.
file_levels NEGATIVE >"$work/negative.levels"
file_levels REDGUN >"$work/redgun.levels"
read -r _ NEGATIVE_STEPS < <(stretches <"$work/negative.levels")
read -r _ GUN_STEPS < <(stretches <"$work/redgun.levels")
say "the files sound for $((NEGATIVE_STEPS * 10)) ms (NEGATIVE) and $((GUN_STEPS * 10)) ms (REDGUN)"

# --- The game, as a desktop starts it. -----------------------------------------------------

start_x 1024x768
start_wm
# No sound driver named: SDL finds pipewire-pulse as a player's would. Nothing of the sound
# system outside the test's runtime folder is reached.
game_sound=(-u SDL_AUDIODRIVER -u AUDIODEV -u PULSE_SERVER -u PULSE_SINK -u PIPEWIRE_REMOTE
    -u PIPEWIRE_RUNTIME_DIR XDG_RUNTIME_DIR="$runtime")
start_game
poll 20 start located start || fail "no black playfield appeared on the screen within 20 s"
settle start

# --- A refused Space is heard, as its file sounds. ---------------------------------------

from=$(samples_now)
key space
wait_for_stretches "$from" 1 50 10 ||
    fail "no cue ended in the recording within 10 s of a refused Space: $(tr '\n' ' ' <<<"$found")"
read -r start length < <(grep '^[0-9]' <<<"$found" | head -1)
expect "stretches of sound recorded after a refused Space" "$(grep -c '^[0-9]' <<<"$found")" -eq 1
beyond=$(((length - NEGATIVE_STEPS) * 10))
expect "ms the refusal sounds for beyond its file's $((NEGATIVE_STEPS * 10)) ms, or short of them" \
    "${beyond#-}" -le 20
recorded_levels "$from" | tail -n +$((start + 1)) | head -$length >"$work/heard.levels"
read -r alike offset < <(likeness "$work/heard.levels" "$work/negative.levels" "$NEGATIVE_STEPS")
expect "per cent correlation of the refusal's levels with its file's" "$alike" -ge 90
expect "dB the refusal is heard above or below its file's level" "${offset#-}" -le 10
# Which of the server's interfaces SDL chose, for the log.
api=$(pa pactl list clients 2>/dev/null | awk -F'"' '
    /^Client #/ { if (ours) print api; ours = 0; api = "" }
    /application.name = "Lobwerk"/ { ours = 1 }
    /client.api = / { api = $2 }
    END { if (ours) print api }' | head -1)
say "the game is a client of the server through ${api:-an interface pactl does not name}"

# --- A refusal while the gun cue sounds cuts it off. ---------------------------------------

# The shot goes straight up and falls back on Red after some 0.9 s: the gun cue, cut 0.2 s in by
# the refusal, would sound until the explosion's cue comes. What the gun would still play after
# the refusal's end is silence instead.
new_game_aimed_up field
from=$(samples_now)
timeout 10 xdotool key --delay 200 space space || fail "xdotool could not type two Spaces"
wait_for_stretches "$from" 2 30 15 ||
    fail "the gun, the refusal and the explosion gave no two stretches of sound: $(tr '\n' ' ' <<<"$found")"
read -r start length < <(grep '^[0-9]' <<<"$found" | head -1)
read -r next _ < <(grep '^[0-9]' <<<"$found" | sed -n 2p)
say "the gun and the refusal sounded for $((length * 10)) ms in all, the explosion from $(((next - start) * 10)) ms on"
expect "ms the gun sounded before the refusal cut in" $(((length - NEGATIVE_STEPS) * 10)) -ge 100
gun_end=$((start + GUN_STEPS < next ? start + GUN_STEPS : next))
expect "ms of silence after the refusal, where the gun would still sound" \
    $(((gun_end - start - length) * 10)) -ge 150
recorded_levels "$from" | tail -n +$((start + length - NEGATIVE_STEPS + 1)) | head -$NEGATIVE_STEPS \
    >"$work/cut.levels"
read -r alike offset < <(likeness "$work/cut.levels" "$work/negative.levels" "$NEGATIVE_STEPS")
expect "per cent correlation of the sound's end with the refusal's file" "$alike" -ge 90
# The shot falls back on Red: the explosion, and RESET.
poll 15 exploded eval '[[ $(differ field exploded "${FIRE[@]}") -gt 0 ]]' ||
    fail "the shot straight up destroyed no tank within 15 s"
settle exploded

# --- The sound servers killed while a cue sounds: the game plays on without them. ---------

key space # RESET: a new field, with Red to move
poll 15 armed eval '[[ $(differ exploded armed "${FIRE[@]}") -gt 0 ]]' ||
    fail "Space on RESET did not bring back the fire button within 15 s"
settle armed
from=$(samples_now)
key space
deadline=$((SECONDS + 10))
until recorded_levels "$from" | stretches | grep -q '^\(sounding\|[0-9]\)'; do
    ((SECONDS < deadline)) || fail "the gun cue was not heard within 10 s of Space"
    sleep 0.05
done
lines_before=$(wc -l <"$work/program.log")
# Out of the job table first: the shell would report each kill on the test's output.
disown "$pulse_pid" "$pipewire_pid"
kill -KILL "$pulse_pid" "$pipewire_pid"
for pid in "$pulse_pid" "$pipewire_pid" "$wireplumber_pid" "$parec_pid"; do
    timeout 10 tail --pid="$pid" -f /dev/null || fail "process $pid still runs 10 s after the servers were killed"
    { wait "$pid"; } 2>/dev/null
    forget "$pid"
done
say "ok: pipewire and pipewire-pulse killed while the gun sounded; wireplumber and the recording ended with them"

over() {  # NAME: the turn has passed to Blue, or Red has destroyed a tank
    [[ $(count "$1" "${STAT[@]}" bluish) -gt 20 || $(differ armed "$1" "${FIRE[@]}") -gt 0 ]]
}
poll 15 landed over landed || fail "the shot did not end within 15 s with the sound servers gone"
settle landed
say "ok: the shot flew on and ended"
key F2
poll 15 rebuilt eval '[[ $(differ landed rebuilt "${FIELD[@]}") -gt 10000 ]]' ||
    fail "F2 built no new field within 15 s with the sound servers gone"
settle rebuilt
say "ok: F2 built a new field"
key Right Right Right
poll 10 aimed eval '[[ $(differ rebuilt aimed "${ANG[@]}") -gt 0 ]]' ||
    fail "the right arrow did not move the angle readout within 10 s with the sound servers gone"
say "ok: the arrows aim"
key space
poll 10 fired eval '[[ $(differ aimed fired "${STAT[@]}") -gt 0 ]]' ||
    fail "Space fired no shot within 10 s with the sound servers gone"
say "ok: Space fires"
kill -0 "$game" 2>/dev/null || fail "the program has ended"
said=$(tail -n +$((lines_before + 1)) "$work/program.log")
[[ -n $said ]] && say "the program said: $said"
expect "lines on the program's output after the sound servers went" "$(grep -c . <<<"$said")" -le 1
ended_by_ctrl_c
expect "the program's exit status on Ctrl+C without its sound servers" "$status" -eq 0
expectations_met
