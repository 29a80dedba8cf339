#!/usr/bin/env bash
# Not one pixel changed: plays the same seeded games with an older revision of the game and with
# this working tree, and compares every surface after every step, and at each whole checkpoint
# the window painted at 1x and at 2x.
#
#   tests/golden/compare.sh [BASE_REVISION]
#
# JOBS sets the build's parallel jobs (4 by default: the machine may be shared).
# BASE_REVISION defaults to the merge-base of HEAD and main. The base is checked out as a
# temporary git worktree; each tree is built by its own CMake with this folder's Golden.cmake
# hooked in, so the two dumps come from the same dumping program.
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
repo=$(cd "$here/../.." && pwd)
base=${1:-$(git -C "$repo" merge-base HEAD main)}
base=$(git -C "$repo" rev-parse --verify "$base^{commit}")
work=$(mktemp -d "${TMPDIR:-/tmp}/lobwerk-golden.XXXXXX")

cleanup() {
    git -C "$repo" worktree remove --force "$work/base-src" >/dev/null 2>&1 || true
    rm -rf "$work"
}
trap cleanup EXIT

git -C "$repo" worktree add --detach "$work/base-src" "$base" >/dev/null 2>&1
echo "golden: base $(git -C "$repo" log -1 --format='%h %s' "$base")"

build() {  # NAME SOURCE
    cmake -S "$2" -B "$work/build-$1" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
        -DCMAKE_PROJECT_INCLUDE="$here/Golden.cmake" >"$work/$1-configure.log" 2>&1 ||
        { tail -20 "$work/$1-configure.log"; exit 1; }
    cmake --build "$work/build-$1" --target golden_dump -j "${JOBS:-4}" >"$work/$1-build.log" 2>&1 ||
        { tail -30 "$work/$1-build.log"; exit 1; }
    mkdir -p "$work/out-$1"
    "$work/build-$1/bin/golden_dump" "$work/out-$1" 2>"$work/$1-run.log" ||
        { tail -20 "$work/$1-run.log"; exit 1; }
}
build base "$work/base-src"
build this "$repo"

checkpoints=$(wc -l <"$work/out-this/checkpoints.txt")
if ! cmp -s "$work/out-base/checkpoints.txt" "$work/out-this/checkpoints.txt"; then
    differing=$(diff "$work/out-base/checkpoints.txt" "$work/out-this/checkpoints.txt" | grep -c '^>' || true)
    echo "golden: FAIL: $differing of $checkpoints surface checkpoints differ; the first:"
    diff "$work/out-base/checkpoints.txt" "$work/out-this/checkpoints.txt" | head -10
    # Pixel counts for the whole images that were kept.
    for f in "$work"/out-base/*.ppm; do
        g="$work/out-this/$(basename "$f")"
        cmp -s "$f" "$g" && continue
        n=$(compare -metric AE "$f" "$g" null: 2>&1 || true)
        echo "golden:   $(basename "$f" .ppm): $n pixels differ"
    done | head -20
    exit 1
fi
echo "golden: PASS: all $checkpoints surface checkpoints identical ($(ls "$work/out-this" | grep -c ppm) whole images among them)"
