# A test script's scratch folder goes with the script, however the script ends. Sourced, not run.
#
# The script's EXIT trap removes its folder when it can; killed outright (by SIGKILL, or by
# ctest at a time limit, which kills the whole tree of a test's processes), it cannot. So a
# watcher outside the script's tree, in a session of its own, looks every 0.2 s whether the
# script's process still runs and removes the folder once it has gone; then it ends too.

# The start time, in clock ticks since boot, of a running process (not a zombie): with the id it
# names the process, even after the id has been given to another.
process_start() {  # PID
    local stat
    { stat=$(<"/proc/$1/stat"); } 2>/dev/null || return 1
    stat=${stat##*) }
    local f=($stat)
    [[ ${f[0]} != Z ]] || return 1
    echo "${f[19]}"
}

# Removes FOLDER once this script's process has gone.
remove_with_script() {  # FOLDER
    local start
    start=$(process_start $$) || return 1
    setsid -f bash -c "$(declare -f process_start)"'
        folder=$1 pid=$2 start=$3
        while [[ $(process_start "$pid") == "$start" ]]; do sleep 0.2; done
        # What the script started may still write there as it ends.
        for try in 1 2 3 4 5 6 7 8 9 10; do
            rm -rf -- "$folder" 2>/dev/null
            [[ -e $folder ]] || exit 0
            sleep 0.5
        done' lobwerk-scratch "$1" "$$" "$start" </dev/null >/dev/null 2>&1
}
