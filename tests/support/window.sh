# The real program in a test's own X session: starting it, capturing the screen and asking the
# capture probe about the captures. Sourced after xsession.sh, once the session is up. The
# caller defines say MESSAGE, fail MESSAGE, the program $program, the probe $probe, the scratch
# folder $work and the array started=(); start_game sets game and window, located the client
# area's place ox and oy on the screen, which the questions below count from.

# Starts the program with the given arguments and makes its window the active one; sets game
# and window.
start_game() {  # ARGS...
    # Without one the toolkit makes its runtime folder in the temporary folder, and leaves it.
    if [[ -z ${XDG_RUNTIME_DIR:-} ]]; then
        export XDG_RUNTIME_DIR=$work/runtime
        mkdir -p -m 700 "$XDG_RUNTIME_DIR"
    fi
    # Silent, unless the script names the sound output the program is to find (game_sound, the
    # arguments of env that set it up).
    local sound=(SDL_AUDIODRIVER=dummy)
    [[ -n ${game_sound+set} ]] && sound=("${game_sound[@]}")
    QT_QPA_PLATFORM=xcb "${tied[@]}" env "${sound[@]}" "$program" "$@" >>"$work/program.log" 2>&1 &
    game=$!
    started+=("$game")
    window=$(timeout 30 xdotool search --sync --onlyvisible --pid "$game" 2>/dev/null | head -1)
    [[ -n $window ]] || fail "the program showed no window within 30 s: $(tail -3 "$work/program.log")"
    timeout 10 xdotool windowactivate --sync "$window" >/dev/null 2>&1 ||
        timeout 10 xdotool windowfocus --sync "$window" >/dev/null 2>&1 ||
        fail "could not focus the window"
    say "window $window of process $game is active"
}

# Captures and questions about them. Coordinates are the window's client area, in the layout's
# pixels at 1: a script whose layout is shown at a scale sets L to it.
capture() {  # NAME
    timeout 20 import -window root -depth 8 "ppm:$work/$1.ppm" 2>/dev/null ||
        fail "screen capture failed"
}
# Asks the probe about captures: pixels of a colour class, pixels that differ, one pixel.
count() {  # NAME X Y W H CLASS
    local l=${L:-1}
    "$probe" count "$work/$1.ppm" $((ox + $2 * l)) $((oy + $3 * l)) $(($4 * l)) $(($5 * l)) "$6"
}
differ() {  # NAME1 NAME2 X Y W H
    local l=${L:-1}
    "$probe" diff "$work/$1.ppm" "$work/$2.ppm" $((ox + $3 * l)) $((oy + $4 * l)) $(($5 * l)) $(($6 * l))
}
colour() {  # NAME X Y
    "$probe" colour "$work/$1.ppm" $((ox + $2)) $((oy + $3))
}
key() {
    timeout 10 xdotool key "$@" || fail "xdotool key $* failed"
}
# Captures into NAME until CONDITION (a command) holds, for at most SECONDS.
poll() {  # SECONDS NAME CONDITION...
    local until=$((SECONDS + $1)) name=$2
    shift 2
    while :; do
        capture "$name"
        "$@" && return 0
        ((SECONDS < until)) || return 1
        # Before the program starts there is none to lose (a test may wait for its desktop first).
        [[ -z ${game:-} ]] || kill -0 "$game" 2>/dev/null ||
            fail "the program has ended unexpectedly: $(tail -3 "$work/program.log" 2>/dev/null)"
        sleep 0.1
    done
}
# Captures into NAME until two captures in a row are the same, for at most 5 s: the program
# has finished what the last key started.
settle() {  # NAME
    local until=$((SECONDS + 5))
    cp "$work/$1.ppm" "$work/previous.ppm" 2>/dev/null
    while :; do
        capture "$1"
        [[ $("$probe" diff "$work/previous.ppm" "$work/$1.ppm" 0 0 100000 100000 2>/dev/null) == 0 ]] &&
            return 0
        ((SECONDS < until)) || fail "the screen kept changing for 5 s ($1)"
        cp "$work/$1.ppm" "$work/previous.ppm"
        sleep 0.1
    done
}
# A failed expectation is said and the script goes on, so that one run names every expectation
# that fails, not only the first; `expectations_met`, a script's last step, then fails the run.
# A step the rest cannot do without (a window that never showed, a key that did nothing) still
# ends the script at once through `fail`.
expect_failures=()
missed() {  # DESCRIPTION: one expectation failed
    echo "e2e: FAIL: $1" >&2
    expect_failures+=("$1")
    failed=1
}
expect() {  # DESCRIPTION VALUE -eq|-gt|-ge|-lt BOUND
    [[ $2 =~ ^-?[0-9]+$ ]] || { missed "$1: no number to compare (got '$2')"; return; }
    if test "$2" "$3" "$4"; then
        say "ok: $1 ($2)"
    else
        local -A words=([-eq]="exactly" [-gt]="more than" [-ge]="at least" [-lt]="less than")
        missed "$1: got $2, wanted ${words[$3]:-$3} $4"
    fi
}
# The capture NAME shows the playfield whole at the scale L: black below the coordinate box, and
# no black in the column right of it or in the row below it.
expect_playfield_whole() {  # NAME
    expect "black pixels in the playfield below the coordinate box at scale $L" \
        "$(count "$1" $FX $((FY + 17)) $FW $((FH - 17)) $BLACK)" -eq $((FW * (FH - 17) * L * L))
    expect "black pixels in the column right of the playfield" \
        "$("$probe" count "$work/$1.ppm" $((ox + (FX + FW) * L)) $((oy + FY * L)) 1 $((FH * L)) $BLACK)" -eq 0
    expect "black pixels in the row below the playfield" \
        "$("$probe" count "$work/$1.ppm" $((ox + FX * L)) $((oy + (FY + FH) * L)) $((FW * L)) 1 $BLACK)" -eq 0
}
expectations_met() {
    ((${#expect_failures[@]} == 0)) && return 0
    echo "e2e: ${#expect_failures[@]} expectation(s) failed:" >&2
    printf 'e2e:   %s\n' "${expect_failures[@]}" >&2
    exit 1
}
# A real-window script's end, however it ends: what it started is stopped, the captures are kept
# where the script was asked to keep them, and its scratch folder goes.
end_window_script() {
    stop_started
    if [[ -n ${keep:-} ]]; then
        keep_captures "$keep"
        say "captures in $keep"
    fi
    rm -rf "$work"
}
# Presses Ctrl+C and waits, for at most 10 s, for the program to end; its exit status is left in
# `status`.
ended_by_ctrl_c() {
    key ctrl+c
    game_ended "Ctrl+C"
}
# Waits, for at most 10 s, for the program to end after WHAT; its exit status is left in
# `status`.
game_ended() {  # WHAT
    local deadline=$((SECONDS + 10))
    while kill -0 "$game" 2>/dev/null; do
        ((SECONDS < deadline)) || fail "the program was still running 10 s after $1"
        sleep 0.1
    done
    wait "$game"
    status=$?
}
# Reads what the mouse pointer paints (the probe asks the X server) until it paints WANTED
# pixels, for at most SECONDS; the last reading is left in painted.
pointer_until() {  # WANTED SECONDS
    painted=$("$probe" pointer) || fail "the probe could not read the pointer"
    local deadline=$((SECONDS + $2))
    until ((painted == $1)) || ((SECONDS >= deadline)); do
        sleep 0.05
        painted=$("$probe" pointer) || fail "the probe could not read the pointer"
    done
}
# Finds the client area on the capture NAME, from the black playfield; sets ox and oy.
located() {  # NAME
    read -r ox oy < <("$probe" locate "$work/$1.ppm" "${L:-1}" 2>/dev/null) && [[ -n ${oy:-} ]]
}
# The capture NAME shows a built field: sky across the playfield's top, ground along its bottom.
field_built() {  # NAME
    local a=$((${L:-1} * ${L:-1}))
    [[ $(count "$1" $FX $((FY + 40)) $FW 60 $SKY) -eq $((FW * 60 * a)) ]] &&
        [[ $(count "$1" $FX $((FY + FH - 4)) $FW 4 $GROUND) -eq $((FW * 4 * a)) ]]
}

# A new game (its field captured as NAME) with Red's opening aim turned straight up by 30
# presses of Left: Red's shell rises and falls for a few seconds, then comes down on Red's own
# barrel and the explosion (EXPLOSION) shows for its second. Ends with the window still.
new_game_aimed_up() {  # NAME
    key F2
    poll 15 "$1" field_built "$1" || fail "no new field 15 s after F2"
    key $(printf 'Left %.0s' {1..30})
    poll 10 upright eval "[[ \$(differ $1 upright \"\${ANG[@]}\") -gt 0 ]]" ||
        fail "the left arrows did not move the angle readout"
    settle upright
}

# Turns the captures into PNG files in DIR for a look after the run; the program's log as well
# when the test has failed.
keep_captures() {  # DIR
    mkdir -p "$1" && rm -f "$1"/*.png
    local f
    for f in "$work"/*.ppm; do
        [[ -e $f ]] && timeout 20 convert "$f" "$1/$(basename "${f%.ppm}").png" 2>/dev/null
    done
    ((failed)) && cp "$work"/*.log "$1/" 2>/dev/null
}

# Layout of the client area, in pixels.
FX=8 FY=16 FW=783 FH=465 # the playfield
FIELD=("$FX" "$FY" "$FW" "$FH")
STAT=(616 518 145 28)          # the status line
BLUESCORE=(416 518 57 28) REDSCORE=(544 518 57 28)
ANG=(72 512 57 17) POW=(192 512 57 17)
FIRE=(256 512 81 41)           # the fire button
CLIENT=(0 0 792 577)           # the whole design layout
BAND=("$FX" $((FY + 216)) "$FW" 25) # where the PAUSED banner shows
BLACK=000000 SKY=00FFFF GROUND=00FF00 RED=FF0000 BLUE=0000FF SHELL=FFAF00 EXPLOSION=FF8040
