#!/usr/bin/env bash
# Every process and folder a real-window test makes ends with the test: its X servers, window
# managers, compositor and game, and its scratch folders, when the test fails, when it is
# terminated, and when it is killed outright, where no trap of its own can run. The script under
# test runs in a process group of its own, so that whatever it started is found by that group
# once it has gone, and with a temporary folder of this test's own, which must be left empty.
#
#   servers_end.sh CASE PROGRAM PROBE
#
# CASE names the script and its end, from the table below; PROGRAM is the game, PROBE the
# real-window tests' capture reader.
set -u

case_=${1:?case} program=${2:?program} probe=${3:?probe}
here=$(cd "$(dirname "$0")" && pwd)
source "$here/../support/scratch.sh"

say() { echo "servers-end: $*"; }
fail() {
    echo "servers-end: FAIL: $*" >&2
    exit 1
}

# case | script and its arguments | what runs when it is ended | how it is ended | when what it
# made must be gone | its status
#
# "at once": as soon as the script has ended. "after it": the script was killed, its trap could
# not run, and what it started follows it on its own. "before it": its cleanup, run while the
# script still runs, has stopped every process. The wayland cases kill the script while weston
# starts, and while the game runs in it; the sway case while the game runs in sway; the pipewire
# cases while the game plays through the sound servers of the script's own; the kwin cases while
# the game runs under KWin, as a Wayland compositor and as an X window manager.
# The mutter cases end the script while the game runs in mutter, with a remote-desktop session
# attached (mutter then ignores SIGTERM): all of it runs in a process namespace of the script's
# own, which the kernel empties once the script has gone.
cases=(
    "desktop-failed|driver|openbox|go|at once|1"
    "desktop-terminated|driver|openbox|TERM|at once|143"
    "desktop-killed|driver|openbox|KILL|after it|137"
    "desktop-replaced|driver replaced|openbox|clean|before it|1"
    "starts-failed|starts /bin/true 4 2 2|openbox|-|at once|1"
    "starts-terminated|starts PROGRAM 1000 5 2|openbox openbox|TERM|at once|143"
    "starts-killed|starts PROGRAM 1000 5 2|openbox openbox|KILL|after it|137"
    "window-killed|window PROGRAM PROBE|openbox lobwerk|KILL|after it|137"
    "wayland-killed-starting|wayland PROGRAM PROBE small|weston|KILL|after it|137"
    "wayland-killed|wayland PROGRAM PROBE small|weston lobwerk|KILL|after it|137"
    "wayland-terminated|wayland PROGRAM PROBE small|weston lobwerk|TERM|at once|143"
    "sway-killed|sway PROGRAM PROBE|sway lobwerk|KILL|after it|137"
    "pipewire-killed|pipewire PROGRAM PROBE|dbus-daemon pipewire wireplumber pipewire-pulse parec lobwerk|KILL|after it|137"
    "pipewire-terminated|pipewire PROGRAM PROBE|dbus-daemon pipewire wireplumber pipewire-pulse parec lobwerk|TERM|at once|143"
    "kwin-killed|kwin PROGRAM PROBE wayland|kwin_wayland Xwayland lobwerk|KILL|after it|137"
    "kwin-x11-killed|kwin PROGRAM PROBE x11|kwin_x11 lobwerk|KILL|after it|137"
    "mutter-killed|mutter PROGRAM PROBE 1|mutter lobwerk|KILL|after it|137"
    "mutter-terminated|mutter PROGRAM PROBE 1|mutter lobwerk|TERM|after it|143"
)
row=
for c in "${cases[@]}"; do [[ ${c%%|*} == "$case_" ]] && row=$c; done
[[ -n $row ]] || fail "unknown case $case_"
IFS='|' read -r _ script running end when want <<<"$row"
read -ra args <<<"$script"
case ${args[0]} in
driver) command=(bash "$here/session_driver.sh" FOLDER "${args[@]:1}") ;;
starts) command=(bash "$here/starts.sh" "${args[@]:1}") ;;
window) command=(bash "$here/../e2e/real_window.sh" "${args[@]:1}") ;;
wayland) command=(bash "$here/../e2e/wayland_window.sh" "${args[@]:1}") ;;
sway) command=(bash "$here/../e2e/wayland_sway.sh" "${args[@]:1}") ;;
pipewire) command=(bash "$here/../e2e/pipewire_sound.sh" "${args[@]:1}") ;;
kwin) command=(bash "$here/../e2e/kwin_window.sh" "${args[@]:1}") ;;
mutter) command=(bash "$here/../e2e/mutter_wayland.sh" "${args[@]:1}") ;;
esac

work=$(mktemp -d "${TMPDIR:-/tmp}/lobwerk-servers-end.XXXXXX")
remove_with_script "$work"
command=("${command[@]/#FOLDER/$work}")
command=("${command[@]/#PROGRAM/$program}")
command=("${command[@]/#PROBE/$probe}")
# The script's own scratch folders go here, and so must go from here. The sway script's
# compositor runs as another user, who must be able to reach its folder inside.
mkdir "$work/tmp"
chmod 711 "$work" "$work/tmp"
pid=
seen=() # pid:start of every process seen in the script's group
declare -A names # their names, by pid

# The processes now running in the script's process group, as pid:start.
group_processes() {
    local p
    for p in $(ps -e -o pid=,pgid= | awk -v g="$pid" '$2 == g { print $1 }'); do
        local s
        s=$(process_start "$p") && echo "$p:$s"
    done
}
# The seen processes still running, and any other process of the group, with their names.
left() {
    local id p
    for id in "${seen[@]}" $(group_processes); do
        p=${id%%:*}
        [[ $(process_start "$p") == "${id#*:}" ]] && echo "$p (${names[$p]:-$(cat "/proc/$p/comm" 2>/dev/null)})"
    done | sort -u
}
# The servers, the compositor and its clients, the sound servers and the recording, and the
# game, of a list that left gives.
long_lived() { grep -E '\((Xvfb|Xwayland|openbox|weston.*|sway|kwin_wayland|kwin_x11|mutter|dbus-daemon|pipewire.*|wireplumber|parec|lobwerk)\)$'; }
# What the script left in its temporary folder, and the watchers of its scratch folders (they
# name the folder) still running.
left_folders() {
    find "$work/tmp" -mindepth 1 -maxdepth 1 -printf '%f '
    pgrep -f -- "$work/tmp" | tr '\n' ' '
}
remember() {
    local id
    for id in $(group_processes); do
        [[ " ${seen[*]} " == *" $id "* ]] && continue
        seen+=("$id")
        names[${id%%:*}]=$(cat "/proc/${id%%:*}/comm" 2>/dev/null)
    done
}

cleanup() {
    local id p
    [[ -n $pid ]] && kill -KILL "$pid" 2>/dev/null
    # What a failed check left behind is this test's to end.
    for id in "${seen[@]}"; do
        p=${id%%:*}
        [[ $(process_start "$p") == "${id#*:}" ]] && kill -KILL "$p" 2>/dev/null
    done
    rm -rf "$work"
}
trap cleanup EXIT

if [[ ${args[1]:-} == replaced ]]; then
    # The first window manager cannot open its display, as happens under load.
    mkdir "$work/bin"
    cat >"$work/bin/openbox" <<EOF
#!/bin/sh
if mkdir "$work/refused" 2>/dev/null; then
    echo "Openbox-Message: Failed to open the display from the DISPLAY environment variable." >&2
    exit 1
fi
exec $(command -v openbox) "\$@"
EOF
    chmod +x "$work/bin/openbox"
    export PATH="$work/bin:$PATH"
fi

TMPDIR=$work/tmp setsid "${command[@]}" >"$work/log" 2>&1 &
pid=$!
# Until setsid has run, the child is still in this script's group.
until [[ $(ps -o pgid= -p "$pid" | tr -d ' ') == "$pid" ]]; do
    kill -0 "$pid" 2>/dev/null || fail "the script ended at once: $(tail -5 "$work/log")"
    sleep 0.01
done
say "started ${command[*]} as $pid"

# Ready: what the case names runs, as often as it names it (for the driver, once it says so), or
# the script has ended by itself.
runs() {  # NAME...: whether the group runs a process of each name, one for each time it is named
    local names_now name
    names_now=$(for id in $(group_processes); do cat "/proc/${id%%:*}/comm" 2>/dev/null; done)
    for name in $(tr ' ' '\n' <<<"$1" | sort -u); do
        (($(grep -cx "$name" <<<"$names_now") >= $(tr ' ' '\n' <<<"$1" | grep -cx "$name"))) || return 1
    done
}
while kill -0 "$pid" 2>/dev/null; do
    remember
    if runs "$running" && { [[ ${args[0]} != driver ]] || [[ -e $work/ready ]]; }; then
        break
    fi
    sleep 0.1
done
remember
if ! kill -0 "$pid" 2>/dev/null && [[ $end != - ]]; then
    wait "$pid"
    status=$?
    pid=
    ((status == 77)) && { say "SKIP: the script skipped: $(tail -3 "$work/log")"; exit 77; }
    fail "the script ended with status $status before $running ran: $(tail -5 "$work/log")"
fi
((${#seen[@]} >= 2)) || fail "saw no X server and window manager of the script: $(tail -5 "$work/log")"
say "its processes: $(for id in "${seen[@]}"; do echo -n "${id%%:*} (${names[${id%%:*}]}) "; done)"
[[ $case_ == desktop-replaced ]] && ! grep -q 'starting another X server' "$work/log" &&
    fail "the window manager's first display was not refused: $(tail -5 "$work/log")"

case $end in
go) touch "$work/go" ;;
TERM | KILL) kill -"$end" "$pid" ;;
clean)
    touch "$work/clean"
    until [[ -e $work/cleaned ]]; do
        kill -0 "$pid" 2>/dev/null || fail "the script ended before its cleanup: $(tail -5 "$work/log")"
        sleep 0.1
    done
    kill -0 "$pid" 2>/dev/null || fail "the script ended with its cleanup"
    remaining=$(left | long_lived)
    [[ -z $remaining ]] || fail "its cleanup left processes running: $(tr '\n' ' ' <<<"$remaining")"
    say "ok: its cleanup stopped every process while the script still ran"
    touch "$work/go"
    ;;
esac
while kill -0 "$pid" 2>/dev/null; do
    remember
    sleep 0.1
done
wait "$pid"
status=$?
pid=
[[ $status == "$want" ]] || fail "the script ended with status $status, not $want: $(tail -5 "$work/log")"
say "the script ended with status $status"

remaining=$(left)
if [[ $when != "after it" ]]; then
    servers=$(long_lived <<<"$remaining")
    [[ -z $servers ]] || fail "still running $when: $(tr '\n' ' ' <<<"$servers")"
fi
# Killed, the script stopped nothing; what it started was told as it went and ends on its own.
# So do the short commands that it was running as it ended, each within its own time limit (the
# longest is a minute, a debugger's). On a busy machine ending takes what it takes: the test
# waits for each process to end, and gives up only well past the longest of those limits.
ended=$SECONDS
while [[ -n $remaining ]] && ((SECONDS - ended < 120)); do
    timeout 5 tail -s 0.05 --pid="${remaining%% *}" -f /dev/null 2>/dev/null
    remaining=$(left)
done
[[ -z $remaining ]] ||
    fail "processes still running $((SECONDS - ended)) s after it: $(tr '\n' ' ' <<<"$remaining")"
say "ok: none of the ${#seen[@]} processes seen in its group is left ($((SECONDS - ended)) s after it)"
# The folders go once the script has: at once when its trap removed them, a moment later when a
# watcher had to.
# The watcher looks every 0.2 s, and retries its removal for 5 s.
folders=$(left_folders)
ended=$SECONDS
while [[ -n $folders ]] && ((SECONDS - ended < 60)); do
    sleep 0.1
    folders=$(left_folders)
done
[[ -z $folders ]] || fail "scratch folders or their watchers left in $work/tmp: $folders"
say "ok: no scratch folder is left"
