# Shared by the desktop tests: a scratch folder, an X server of their own, a window manager, and
# the cleanup of exactly the processes a test started. Sourced, not run.
set -u

say() { echo "desktop: $*"; }
failed=0
fail() {
    echo "desktop: FAIL: $*" >&2
    failed=1
    exit 1
}
expect_eq() {  # DESCRIPTION GOT WANTED
    [[ $2 == "$3" ]] || fail "$1: got '$2', wanted '$3'"
    say "ok: $1 ($2)"
}

work=$(mktemp -d "${TMPDIR:-/tmp}/lobwerk-desktop.XXXXXX")
started=()  # the processes this test started, in order

cleanup() {
    stop_started
    rm -rf "$work"
}
trap cleanup EXIT

# Installs the build into a fresh prefix, as a user's `cmake --install` would.
stage() {  # BUILD_DIR PREFIX
    cmake --install "$1" --prefix "$2" >"$work/install.log" 2>&1 ||
        fail "cmake --install failed: $(tail -3 "$work/install.log")"
}

source "$(dirname "${BASH_SOURCE[0]}")/xsession.sh"

# Waits for the visible window of process PID and gives it the focus; sets window.
focus_window() {  # PID
    window=$(timeout 30 xdotool search --sync --onlyvisible --pid "$1" 2>/dev/null | head -1)
    if [[ -z $window ]]; then
        if kill -0 "$1" 2>/dev/null; then
            echo "desktop: still running; its threads:" >&2
            timeout 60 gdb -batch -p "$1" -ex "thread apply all bt" 2>&1 | grep -E '^(Thread|#)' | head -80 >&2
        else
            echo "desktop: the program is gone" >&2
        fi
        xdotool search --pid "$1" 2>&1 | head >&2
        fail "the program showed no window within 30 s: $(tail -3 "$work/program.log" 2>/dev/null)"
    fi
    timeout 10 xdotool windowactivate --sync "$window" >/dev/null 2>&1 ||
        timeout 10 xdotool windowfocus --sync "$window" >/dev/null 2>&1 ||
        fail "could not focus the window"
}
