#!/usr/bin/env bash
# `make run` builds the game and nothing of the test suite: of the build steps behind the targets
# its build command names, none makes a test or a benchmark, and they do make the program and
# its seven cues beside it.
#
#   run_builds.sh SOURCE_DIR BUILD_DIR
set -u

src=${1:?source dir} build=${2:?build dir}

fail() {
    echo "run-builds: FAIL: $*" >&2
    exit 1
}
say() { echo "run-builds: $*"; }

# The build command `make run` would run, as make itself prints it.
line=$(make -n -C "$src" run 2>&1 | grep -E '^cmake --build ') ||
    fail "make run runs no cmake --build; it printed: $(make -n -C "$src" run 2>&1 | tail -5)"
say "make run builds with: $line"
read -ra words <<<"$line"
targets=()
for ((i = 0; i < ${#words[@]}; i++)); do
    if [[ ${words[i]} == --target || ${words[i]} == -t ]]; then
        for ((i++; i < ${#words[@]}; i++)); do
            [[ ${words[i]} == -* ]] && break
            targets+=("${words[i]}")
        done
    fi
done
((${#targets[@]})) || fail "make run's build names no target: it builds everything, tests too"

# Every command those targets need, whatever is built already. Paths in the build folder are
# relative to it; the sources are spelt out in full, so both are cut to the project's own folders.
steps() {  # TARGET...
    ninja -C "$build" -t commands "$@" | sed "s|$build/||g; s|$src/||g"
}
suite='(^|[ ="'"'"':;])(tests|bench)/'
all=$(steps all) || fail "ninja could not list the whole build in $build"
grep -Eq "$suite" <<<"$all" || fail "the whole build shows no test step: the check would see none"
needed=$(steps "${targets[@]}") || fail "ninja knows no target ${targets[*]} in $build"
found=$(grep -E "$suite" <<<"$needed" | grep -oE '(tests|bench)/[^ ]*' | sort -u | head -20)
[[ -z $found ]] || fail "make run builds parts of the test suite: $(tr '\n' ' ' <<<"$found")"
say "ok: none of its $(wc -l <<<"$needed") steps builds a test or a benchmark ($(wc -l <<<"$all") in the whole build)"
grep -Eq -- '-o bin/lobwerk( |$)' <<<"$needed" || fail "make run does not link bin/lobwerk"
grep -Eq 'tools/lobwerk_soundgen bin( |$)' <<<"$needed" || fail "make run does not synthesise the cues into bin/"
say "ok: it links the program and synthesises its cues beside it"
