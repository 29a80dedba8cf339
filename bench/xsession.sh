# Sourced by the benchmark scripts: an X server of its own with openbox on it, and the end of
# every process the script started, by its id, when the script ends.
work=$(mktemp -d "${TMPDIR:-/tmp}/lobwerk-bench.XXXXXX")
started=()
cleanup() {
    local p
    for p in "${started[@]}"; do kill "$p" 2>/dev/null; done
    for p in "${started[@]}"; do timeout 5 tail --pid="$p" -f /dev/null 2>/dev/null || kill -9 "$p" 2>/dev/null; done
    rm -rf "$work"
}
trap cleanup EXIT
fail() { echo "$(basename "$0"): $*" >&2; exit 1; }

# Starts an X server of the given size with openbox on it; sets DISPLAY.
x_session() {  # WIDTHxHEIGHT
    rm -f "$work/display"
    Xvfb -displayfd 3 -screen 0 "$1x24" -nolisten tcp 3>"$work/display" >/dev/null 2>&1 &
    started+=($!)
    local deadline=$((SECONDS + 20))
    until [[ -s $work/display ]]; do
        ((SECONDS < deadline)) || fail "Xvfb did not start"
        sleep 0.1
    done
    export DISPLAY=":$(tr -dc '0-9' <"$work/display")"
    openbox >/dev/null 2>&1 &
    started+=($!)
    until timeout 5 xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'; do
        ((SECONDS < deadline)) || fail "openbox did not come up"
        sleep 0.1
    done
}
