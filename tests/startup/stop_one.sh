#!/usr/bin/env bash
# A script stops only what it started: once a process it started has been waited for, its id is
# free, and stop_one on it must leave alone whatever holds the id by then. A process that is not
# the script's child stands in for that holder.
set -u

fail() { echo "stop-one: FAIL: $*" >&2; exit 1; }
work=$(mktemp -d "${TMPDIR:-/tmp}/lobwerk-stop-one.XXXXXX")
started=()
source "$(dirname "$0")/../support/xsession.sh"
trap 'kill "${stranger:-}" 2>/dev/null; rm -rf "$work"' EXIT

# The script's own child ends when stopped.
sleep 60 &
own=$!
stop_one "$own"
kill -0 "$own" 2>/dev/null && fail "stop_one left the script's own child $own running"

# Another process's child, as a reused id would name it, is not signalled.
stranger=$(bash -c 'sleep 60 >/dev/null 2>&1 & echo $!')
[[ -n $stranger ]] && kill -0 "$stranger" 2>/dev/null || fail "could not start the stand-in"
stop_one "$stranger"
kill -0 "$stranger" 2>/dev/null || fail "stop_one ended process $stranger, which the script did not start"
echo "stop-one: PASS"
