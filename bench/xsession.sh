# Sourced by the benchmark scripts: an X server of its own with openbox on it, and the end of
# every process the script started, by its id, when the script ends.
work=$(mktemp -d "${TMPDIR:-/tmp}/lobwerk-bench.XXXXXX")
started=()
cleanup() {
    stop_started
    rm -rf "$work"
}
trap cleanup EXIT
fail() { echo "$(basename "$0"): $*" >&2; exit 1; }

# The X server and openbox, started as the tests start them.
source "$(dirname "${BASH_SOURCE[0]}")/../tests/support/xsession.sh"

# Starts an X server of the given size with openbox on it; sets DISPLAY.
x_session() {  # WIDTHxHEIGHT
    start_x "$1"
    start_wm
}
