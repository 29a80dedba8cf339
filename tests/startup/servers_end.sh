#!/usr/bin/env bash
# Every X server and window manager a real-window test starts ends with the test: when the test
# fails, when it is terminated, and when it is killed outright, where no trap of its own can
# run. The script under test runs in a process group of its own, so that whatever it started
# is found by that group once it has gone.
#
#   servers_end.sh CASE PROGRAM
#
# CASE names the script and its end, from the table below; PROGRAM is the game, for the start
# checks.
set -u

case_=${1:?case} program=${2:?program}
here=$(cd "$(dirname "$0")" && pwd)

say() { echo "servers-end: $*"; }
fail() {
    echo "servers-end: FAIL: $*" >&2
    exit 1
}

# case | script and its arguments | how it is ended | when its servers must be gone | its status
#
# "at once": as soon as the script has ended. "after it": the script was killed, its trap could
# not run, and its servers follow it on their own. "before it": its cleanup, run while the
# script still runs, has stopped them all.
cases=(
    "desktop-failed|driver|go|at once|1"
    "desktop-terminated|driver|TERM|at once|143"
    "desktop-killed|driver|KILL|after it|137"
    "desktop-replaced|driver replaced|clean|before it|1"
    "starts-failed|starts /bin/true 4 2 2|-|at once|1"
    "starts-terminated|starts PROGRAM 1000 5 2|TERM|at once|143"
    "starts-killed|starts PROGRAM 1000 5 2|KILL|after it|137"
)
row=
for c in "${cases[@]}"; do [[ ${c%%|*} == "$case_" ]] && row=$c; done
[[ -n $row ]] || fail "unknown case $case_"
IFS='|' read -r _ script end when want <<<"$row"
read -ra args <<<"$script"
case ${args[0]} in
driver) command=(bash "$here/session_driver.sh" FOLDER "${args[@]:1}") ;;
starts) command=(bash "$here/starts.sh" "${args[@]:1}") ;;
esac

work=$(mktemp -d "${TMPDIR:-/tmp}/lobwerk-servers-end.XXXXXX")
command=("${command[@]/#FOLDER/$work}")
command=("${command[@]/#PROGRAM/$program}")
pid=
seen=() # pid:start of every server seen in the script's group
declare -A names # their names, by pid

# The start time, in clock ticks since boot, of a running process: with the id it names the
# process, even after the id has been given to another.
started_at() {  # PID
    local stat
    { stat=$(<"/proc/$1/stat"); } 2>/dev/null || return 1
    stat=${stat##*) }
    local f=($stat)
    [[ ${f[0]} != Z ]] || return 1
    echo "${f[19]}"
}
# The servers now running in the script's process group, as pid:start.
group_servers() {
    local p
    for p in $(ps -e -o pid=,pgid=,comm= | awk -v g="$pid" '$2 == g && ($3 == "Xvfb" || $3 == "openbox") { print $1 }'); do
        local s
        s=$(started_at "$p") && echo "$p:$s"
    done
}
# The seen servers still running, and any other server of the group, with their names.
left() {
    local id p
    for id in "${seen[@]}" $(group_servers); do
        p=${id%%:*}
        [[ $(started_at "$p") == "${id#*:}" ]] && echo "$p (${names[$p]:-$(cat "/proc/$p/comm" 2>/dev/null)})"
    done | sort -u
}
remember() {
    local id
    for id in $(group_servers); do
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
        [[ $(started_at "$p") == "${id#*:}" ]] && kill -KILL "$p" 2>/dev/null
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

setsid "${command[@]}" >"$work/log" 2>&1 &
pid=$!
# Until setsid has run, the child is still in this script's group.
until [[ $(ps -o pgid= -p "$pid" | tr -d ' ') == "$pid" ]]; do
    kill -0 "$pid" 2>/dev/null || fail "the script ended at once: $(tail -5 "$work/log")"
    sleep 0.01
done
say "started ${command[*]} as $pid"

# Ready: both servers run (for the driver, once it says so; for the start checks, both workers'),
# or the script has ended by itself.
servers=1
[[ ${args[0]} == starts && $end != - ]] && servers=${args[4]}
while kill -0 "$pid" 2>/dev/null; do
    remember
    wms=$(for id in $(group_servers); do cat "/proc/${id%%:*}/comm" 2>/dev/null; done | grep -c '^openbox$')
    if ((wms >= servers)) && { [[ ${args[0]} != driver ]] || [[ -e $work/ready ]]; }; then
        break
    fi
    sleep 0.1
done
remember
((${#seen[@]} >= 2)) || fail "saw no X server and window manager of the script: $(tail -5 "$work/log")"
say "its servers: $(for id in "${seen[@]}"; do echo -n "${id%%:*} (${names[${id%%:*}]}) "; done)"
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
    remaining=$(left)
    [[ -z $remaining ]] || fail "its cleanup left servers running: $(tr '\n' ' ' <<<"$remaining")"
    say "ok: its cleanup stopped every server while the script still ran"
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
if [[ $when == "after it" ]]; then
    # Killed, the script stopped nothing; its servers were told as it went and end on their own.
    for ((i = 0; i < 200 && ${#remaining}; i++)); do
        sleep 0.1
        remaining=$(left)
    done
fi
[[ -z $remaining ]] || fail "servers still running $when: $(tr '\n' ' ' <<<"$remaining")"
say "ok: none of its ${#seen[@]} servers is left"
