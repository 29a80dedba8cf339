#!/usr/bin/env bash
# The menu bar is drawn in the window, always: started on a desktop with a session bus, the
# program does not ask the bus for a desktop-wide menu service. The toolkit would otherwise ask
# once its menu bar exists, before the window shows, and on a desktop with a global menu bar take
# the menus out of the window. The bus here is the test's own, watched from its first message.
#
#   menu_service.sh PROGRAM
source "$(dirname "$0")/../../support/session.sh"

program=${1:?program}
start_x 1024x768
"${tied[@]}" dbus-daemon --session --nofork --print-address=3 3>"$work/bus" >"$work/bus.log" 2>&1 &
started+=("$!")
deadline=$((SECONDS + 20))
until [[ -s $work/bus ]]; do
    ((SECONDS < deadline)) || fail "the session bus gave no address within 20 s"
    sleep 0.1
done
DBUS_SESSION_BUS_ADDRESS=$(head -1 "$work/bus")
export DBUS_SESSION_BUS_ADDRESS
"${tied[@]}" dbus-monitor >"$work/monitor.log" 2>&1 &
started+=("$!")
deadline=$((SECONDS + 20))
until grep -q 'member=NameAcquired' "$work/monitor.log"; do
    ((SECONDS < deadline)) || fail "the bus monitor did not start: $(tail -3 "$work/monitor.log")"
    sleep 0.1
done

SDL_AUDIODRIVER=dummy QT_QPA_PLATFORM=xcb "$program" >"$work/program.log" 2>&1 &
game=$!
started+=("$game")
focus_window "$game"
# The program's own connection, so that the monitor is known to see its messages: a second
# client's hello beside the monitor's.
deadline=$((SECONDS + 10))
until (($(grep -c 'member=Hello' "$work/monitor.log") >= 2)); do
    ((SECONDS < deadline)) || fail "the program's connection to the bus was not seen"
    sleep 0.1
done
say "ok: the program connected to the test's session bus"
asked=$(grep -c 'com.canonical.AppMenu.Registrar' "$work/monitor.log" || true)
expect_eq "questions to the bus about a desktop-wide menu service" "$asked" 0
