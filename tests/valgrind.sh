#!/usr/bin/env bash
# The unit test programs under valgrind's memcheck: any invalid read or write, use of freed
# memory or definite leak fails the run. The leak entries of the sanitizers' suppression file
# (libraries' own leaks only) are turned into valgrind's format first.
#
#   valgrind.sh BUILD_DIR SUPPRESSIONS
#
# JOBS programs run at once (the processors this process may use when unset).
set -u

build=${1:?build directory}
supp=${2:?suppression file}
command -v valgrind >/dev/null || { echo "valgrind: not installed (scripts/bootstrap installs it)" >&2; exit 1; }

work=$(mktemp -d "${TMPDIR:-/tmp}/lobwerk-valgrind.XXXXXX")
trap 'rm -rf "$work"' EXIT

# "leak:NAME" matches a library file or a function of that name anywhere in the stack.
n=0
while IFS= read -r line; do
    [[ $line =~ ^leak:(.+)$ ]] || continue
    name=${BASH_REMATCH[1]}
    for kind in obj fun; do
        n=$((n + 1))
        printf '{\n   lobwerk-%d\n   Memcheck:Leak\n   ...\n   %s:*%s*\n}\n' "$n" "$kind" "$name"
    done
done <"$supp" >"$work/valgrind.supp"

programs=()
for p in platform platform/surface platform/controls platform/window platform/desktop \
    app game battlefield tanks shot assets monkey; do
    programs+=("$build/tests/$p/test_${p//\//_}")
done
programs+=("$build/tests/platform/sound/test_sounds_files" "$build/tests/platform/sound/test_sounds_nodevice"
    "$build/tests/platform/sound/test_sounds_exit")
for p in "${programs[@]}"; do
    [[ -x $p ]] || { echo "valgrind: no test program at $p (build it first)" >&2; exit 1; }
done

run() { # PROGRAM: one test program, its log kept apart
    local log
    log="$work/$(basename "$1").log"
    QT_QPA_PLATFORM=offscreen timeout 1800 valgrind --quiet --error-exitcode=99 \
        --leak-check=full --show-leak-kinds=definite --errors-for-leak-kinds=definite \
        --suppressions="$work/valgrind.supp" --gen-suppressions=all \
        "$1" --gtest_brief=1 >"$log" 2>&1
    local rc=$?
    if ((rc != 0)); then
        echo "valgrind: FAIL: $(basename "$1") (exit $rc)" >&2
        cat "$log" >&2
        return 1
    fi
    echo "valgrind: $(basename "$1"): clean"
}
export -f run
export work
printf '%s\n' "${programs[@]}" | xargs -P "${JOBS:-$(nproc 2>/dev/null || echo 2)}" -I{} bash -c 'run "$1"' _ {}
