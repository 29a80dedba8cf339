# A namespace's own /tmp, for a script whose compositor picks its X display itself by what it
# finds there, with the folders of the outer /tmp that the script runs from kept at their
# places. Sourced, not run, inside the script's own mount namespace; the caller defines fail.
#
# A clone, and with it the suite's scripts and its build, may lie in /tmp itself (a CI
# machine's may): hidden under the private /tmp, the script would no longer find its own
# support files, the program or the probe, nor the folder it runs in.

# Before the private /tmp is mounted: keeps a way to the outer one.
hold_outer_tmp() {
    exec {outer_tmp}</tmp || fail "could not open /tmp"
}

# After: each PATH under the outer /tmp (a file or folder the script needs, the folder it runs
# in) is found again at its place, its top folder bound from the outer /tmp.
bring_back_outer_tmp() {  # PATH...
    local p top
    for p in "$@"; do
        p=$(realpath -m -- "$p")
        [[ $p == /tmp/?* ]] || continue
        top=${p#/tmp/}
        top=${top%%/*}
        [[ -e /proc/self/fd/$outer_tmp/$top ]] || continue
        mountpoint -q "/tmp/$top" && continue
        mkdir -p "/tmp/$top" && mount --no-canonicalize --bind "/proc/self/fd/$outer_tmp/$top" "/tmp/$top" ||
            fail "could not keep /tmp/$top in the private /tmp"
    done
    # The folder the script runs in is the one of the same name now.
    cd "$PWD" 2>/dev/null || true
}
