#!/usr/bin/env bash
# The game as a client of a real Wayland compositor: weston, drawing its output into a window of
# an X server of the test's own, so that typed keys reach weston through that window and weston
# hands them on to the game, and the screen is checked pixel by pixel on captures of it.
#
#   wayland_window.sh PROGRAM PROBE PANEL [CAPTURE_DIR]
#
# PANEL is "small", a 1280 x 800 panel at scale 2, too small for the layout at 2: the layout must
# be shown at 1, and the whole game is played there (aim, fire, credits, a new game); or "large",
# a 1760 x 1320 panel at scale 2, where the layout is shown at 2 in whole blocks of pixels.
# PROBE is the real-window test's capture reader. Exits 77 (skipped) only where weston cannot
# start at all.
set -u

program=${1:?program}
probe=${2:?probe}
panel=${3:?panel}
keep=${4:-}

say() { echo "wayland: $*"; }
fail() {
    echo "wayland: FAIL: $*" >&2
    failed=1
    exit 1
}
failed=0
skip() {
    say "SKIP: $*"
    exit 77
}

case $panel in
small) PW=1280 PH=800 OUTPUT_SCALE=2 L=1 ;;
large) PW=1760 PH=1320 OUTPUT_SCALE=2 L=2 ;;
*) fail "unknown panel $panel" ;;
esac

for tool in Xvfb weston xdotool import convert compare timeout; do
    command -v "$tool" >/dev/null ||
        fail "$tool is missing (scripts/bootstrap installs weston, xvfb, xdotool and imagemagick)"
done
[[ -x $program ]] || fail "no program at $program (build it first)"
[[ -x $probe ]] || fail "no capture probe at $probe"

work=$(mktemp -d "${TMPDIR:-/tmp}/lobwerk-wayland.XXXXXX")
started=()  # the processes this script started, in order


# --- The X server, the compositor in a window of it, the program. ---------------------------

source "$(dirname "$0")/../support/xsession.sh"
# The layout and the questions about captures, as on X; those that must know the scale or the
# compositor's output are given again below.
source "$(dirname "$0")/../support/window.sh"
source "$(dirname "$0")/../support/compositor.sh"
trap end_window_script EXIT
source "$(dirname "$0")/../support/credits.sh"
# Room beside weston's window, so that the pointer can leave it and come back: weston takes the
# pointer in only when it enters its window.
start_x "$((PW + 64))x$((PH + 64))"
say "X server on $DISPLAY"
# Out of weston's window until the pointer is wanted: weston draws its pointer where it last saw
# it, and shows none before it has seen it.
timeout 5 xdotool mousemove $((PW + 32)) $((PH + 32)) || fail "could not move the pointer"

BACKGROUND=204060
start_weston $PW $PH $OUTPUT_SCALE $BACKGROUND
say "weston on $DISPLAY, output ${PW}x${PH} at scale $OUTPUT_SCALE"

capture() {  # NAME
    timeout 20 import -window root -crop "${PW}x${PH}+0+0" +repage -depth 8 "ppm:$work/$1.ppm" \
        2>/dev/null || fail "screen capture failed"
}
# Coordinates below are the layout's, at 1; these scale them and add the client area's origin.
count() {  # NAME X Y W H CLASS
    "$probe" count "$work/$1.ppm" $((ox + $2 * L)) $((oy + $3 * L)) $(($4 * L)) $(($5 * L)) "$6"
}
differ() {  # NAME1 NAME2 X Y W H
    "$probe" diff "$work/$1.ppm" "$work/$2.ppm" $((ox + $3 * L)) $((oy + $4 * L)) $(($5 * L)) $(($6 * L))
}
pointer_to() {  # X Y in the layout
    timeout 5 xdotool mousemove $((ox + $1 * L)) $((oy + $2 * L)) || fail "could not move the pointer"
}
# Captures into NAME until two captures in a row are the same, for at most 5 s.
settle() {  # NAME
    local until=$((SECONDS + 5))
    while :; do
        cp "$work/$1.ppm" "$work/previous.ppm"
        sleep 0.2
        capture "$1"
        cmp -s "$work/previous.ppm" "$work/$1.ppm" && return 0
        ((SECONDS < until)) || fail "the screen kept changing for 5 s ($1)"
    done
}

has_background() { [[ $("$probe" count "$work/$1.ppm" 0 0 "$PW" "$PH" $BACKGROUND) -gt 0 ]]; }
ox=0 oy=0
poll 20 desktop has_background desktop || fail "weston's background never showed on its output"
# Weston starts its pointer in the middle of the output and follows the X pointer once that has
# entered its window; it is parked in the corner beyond the layout.
timeout 5 xdotool mousemove $((PW + 32)) $((PH + 32)) sleep 0.2 mousemove $((PW - 2)) $((PH - 2)) ||
    fail "could not move the pointer"

# The toolkit's scale settings are the program's to choose; the compositor's are the only ones.
# The client's side of the protocol goes to standard error too (WAYLAND_DEBUG), each line of it
# starting with its time in brackets; the program's own lines are the others.
"${tied[@]}" env -u DISPLAY -u QT_QPA_PLATFORM -u QT_SCALE_FACTOR -u QT_SCREEN_SCALE_FACTORS \
    -u QT_ENABLE_HIGHDPI_SCALING -u QT_WAYLAND_DISABLE_WINDOWDECORATION \
    WAYLAND_DISPLAY=$socket WAYLAND_DEBUG=client SDL_AUDIODRIVER=dummy "$program" >"$work/protocol.log" 2>&1 &
game=$!
started+=("$game")
own_lines() { grep -v -E '^\[ *[0-9]+\.[0-9]+\] ' "$work/protocol.log" >"$work/program.log"; }

# The compositor stalls as the window's first picture goes out, as a busy machine's may: its
# answer comes after the toolkit has counted the window hidden, and the window must paint on.
deadline=$((SECONDS + 30))
until grep -q -E -- '-> wl_surface@[0-9]+\.commit\(\)' "$work/protocol.log"; do
    ((SECONDS < deadline)) || fail "the program sent no picture within 30 s"
    kill -0 "$game" 2>/dev/null || fail "the program ended before its first picture: $(own_lines; tail -3 "$work/program.log")"
    sleep 0.005
done
stall_compositor 0.5

# Layout of the client area, in pixels at 1 (the rest comes with window.sh).
ANGBAR=(24 536 105 17) POWBAR=(144 536 105 17)

located() {  # NAME
    read -r ox oy < <("$probe" locate "$work/$1.ppm" "$L" 2>/dev/null) && [[ -n ${oy:-} ]]
}
poll 30 start located start || fail "no black playfield at scale $L on the screen within 30 s: $(own_lines; tail -3 "$work/program.log")"
settle start
located start || fail "the black playfield went away"
say "client area at ($ox, $oy) of the output"

# --- The scale: the playfield is exactly its size times the scale, and the layout is whole. ---

expect_playfield_whole start

# --- Maximised and borderless: the window covers the whole output from its top-left corner. ---

expect "pixels of weston's background left on the output" \
    "$("$probe" count "$work/start.ppm" 0 0 "$PW" "$PH" $BACKGROUND)" -eq 0
expect "columns left of the client area (a frame or an offset)" "$ox" -eq 0
expect "rows above the client area, the menu bar's, below $((40 * L))" "$oy" -lt $((40 * L))

# --- The whole layout on the output, its playfield in whole blocks. ----------------------------

right=$((ox + 792 * L)) bottom=$((oy + 577 * L))
((right <= PW && bottom <= PH)) || fail "the layout ends at ($right, $bottom), off the ${PW}x${PH} output"
say "ok: the layout ends at ($right, $bottom), on the output"
expect "red text pixels in the status line" "$(count start "${STAT[@]}" reddish)" -gt $((20 * L))
# The playfield below the coordinate box: every pixel a whole L x L block of the output's (text
# elsewhere is drawn at the output's own resolution).
blocks() {  # NAME
    "$probe" blocks "$work/$1.ppm" $((ox + FX * L)) $((oy + (FY + 18) * L)) $((FW * L)) \
        $(((FH - 18) * L)) "$L"
}

# Black is the playfield's, the fire button's caption's and the bordered boxes' frames'; the
# margins, bevels and other labels round them have none. A black pixel there is one that a
# repaint cleared and nothing painted again.
ALLOWED_BLACK=("${FIELD[*]}" "${FIRE[*]}" "${ANG[*]}" "${POW[*]}" "${STAT[*]}" "${REDSCORE[*]}"
    "${BLUESCORE[*]}" "${ANGBAR[*]}" "${POWBAR[*]}")
stray_black() {  # NAME: black pixels of the layout outside those places
    local n r
    n=$(count "$1" "${CLIENT[@]}" $BLACK)
    for r in "${ALLOWED_BLACK[@]}"; do
        # shellcheck disable=SC2086
        n=$((n - $(count "$1" $r $BLACK)))
    done
    echo "$n"
}
expect "stray black pixels in the layout at start" "$(stray_black start)" -eq 0

# --- F2 builds a field. ------------------------------------------------------------------------

field_built() {  # NAME
    [[ $(count "$1" $FX $((FY + 40)) $FW 60 $SKY) -eq $((FW * 60 * L * L)) ]] &&
        [[ $(count "$1" $FX $((FY + FH - 4)) $FW 4 $GROUND) -eq $((FW * 4 * L * L)) ]]
}
key F2
poll 15 field field_built field || fail "no sky above and ground below in the playfield 15 s after F2"
settle field
say "ok: cyan sky at the top of the playfield, green ground at its bottom"
expect "pixels of the built playfield that break its ${L}x$L blocks" "$(blocks field)" -eq 0
expect "stray black pixels in the layout after F2" "$(stray_black field)" -eq 0

# A raster window and a quiet one: no GL stack loaded, nothing on standard error; then Ctrl+C
# ends the program with status 0.
finish() {
    local gl
    gl=$(grep -E 'libEGL_mesa|_dri\.so|libLLVM' "/proc/$game/maps" | awk '{print $6}' | sort -u | tr '\n' ' ')
    [[ -z $gl ]] || fail "the program has loaded a GL stack: $gl"
    say "ok: no GL driver is loaded"
    own_lines
    expect "lines the program wrote to standard error" "$(wc -l <"$work/program.log")" -eq 0
    ended_by_ctrl_c
    expect "exit status after Ctrl+C" "$status" -eq 0
    expectations_met
    say PASS
    exit 0
}
[[ $panel == large ]] && finish

# --- The arrows aim: 29 to the left leaves the barrel a degree right of straight up. ----------

aim_moved() { [[ $(differ field aimed "${ANG[@]}") -gt 0 && $(differ field aimed "${FIELD[@]}") -gt 0 ]]; }
key $(printf 'Left %.0s' {1..29})
poll 10 aimed aim_moved || fail "the left arrow moved neither the barrel nor the angle readout"
settle aimed
say "ok: the left arrow moved the barrel and the angle readout"

# --- Space fires; over the field the pointer shows nothing while the shell flies. ------------

# A box at the pointer in the sky: what is neither sky nor shell there is the pointer.
PX=$((FX + 60)) PY=$((FY + 50))
pointer_pixels() { count "$1" "$PX" "$PY" 24 24 "!$SKY,$SHELL"; }
arrow_shown() { [[ $(pointer_pixels "$1") -gt 0 ]]; }
arrow_gone() { [[ $(pointer_pixels "$1") -eq 0 ]]; }
pointer_to "$PX" "$PY"
poll 5 before arrow_shown before || fail "no pointer drawn over the playfield before the shot"
expect "pixels the pointer paints over the playfield before the shot" "$(pointer_pixels before)" -gt 0

shot_over() {  # NAME: the turn has passed to Blue, or the fire button has turned into RESET
    [[ $(count "$1" "${STAT[@]}" bluish) -gt 20 || $(differ before "$1" "${FIRE[@]}") -gt 0 ]]
}
# Where the protocol log stood at the launch: the shot's pictures come after it.
launched=$(wc -l <"$work/protocol.log")
key space
poll 3 flying arrow_gone flying || fail "the pointer still shows over the playfield 3 s after space"
shot_over flying && fail "the shot was over before the pointer was seen gone"
expect "pixels the pointer paints over the playfield while the shell flies" "$(pointer_pixels flying)" -eq 0
poll 15 over shot_over over || fail "the turn did not pass and no tank was destroyed within 15 s of the launch"
say "ok: the shot is over"
poll 3 after arrow_shown after || fail "the pointer did not come back over the playfield after the shot"
expect "pixels the pointer paints over the playfield after the shot" "$(pointer_pixels after)" -gt 0

# The shot's end writes its line in the status line, then asks for the field's landing to be
# shown, then gives the pointer back. A repaint that waits for the compositor's frame sends the
# landing with the rest, after the pointer is back; one made at once, while the compositor has
# not yet taken the last picture, costs the toolkit another buffer of the whole window's size.
# So the last picture the window sent before the pointer came back must not touch the status
# line. The order of one client's requests is the order it made them: no timing is involved.
main_surface=$(grep -o -m1 -E 'get_xdg_surface\(new id xdg_surface@[0-9]+, wl_surface@[0-9]+' "$work/protocol.log" | grep -o -E '[0-9]+$')
status_before_return() {  # 1 when that picture repainted the status line, 0 when not
    tail -n +$((launched + 1)) "$work/protocol.log" | awk -v s="wl_surface@$main_surface." \
        -v x=$((ox + STAT[0] * L)) -v y=$((oy + STAT[1] * L)) -v w=$((STAT[2] * L)) -v h=$((STAT[3] * L)) '
        index($0, "-> " s "damage_buffer(") {
            split(substr($0, index($0, "(") + 1), d, /[(), ]+/)
            if (d[1] < x + w && x < d[1] + d[3] && d[2] < y + h && y < d[2] + d[4]) touched = 1
        }
        index($0, "-> " s "commit()") { last = touched; touched = 0 }
        # The first pointer change is the launch hiding it, the second the shot giving it back.
        /-> wl_pointer@[0-9]+\.set_cursor\(/ && ++changes == 2 { print last + 0; exit }'
}
expect "pictures touching the status line sent at once before the pointer came back after the shot" \
    "$(status_before_return)" -eq 0

# Where the shell rose and fell the sky is whole again: every part of the field that changed
# reached the screen, whatever buffer the compositor shows.
timeout 5 xdotool mousemove $((PW - 2)) $((PH - 2)) || fail "could not move the pointer aside"
poll 3 sky eval '[[ $(pointer_pixels sky) -eq 0 ]]' || fail "the pointer did not leave the playfield"
settle sky
expect "sky pixels in the band above the hills after the shot" \
    "$(count sky $FX $((FY + 40)) $FW 60 $SKY)" -eq $((FW * 60 * L * L))
expect "stray black pixels in the layout after the shot" "$(stray_black sky)" -eq 0

# --- The pointer over the fire button and away again leaves the screen as it was. ------------

# While it is over the button, the button may look lit; the margin right of it stays as it was.
# (Below it the pointer's own picture reaches out of the button.)
pointer_to $((FIRE[0] + 12)) $((FIRE[1] + 8))  # the pointer's arrow stays inside the button
sleep 0.5
capture hovering
settle hovering
expect "black pixels right of the fire button while the pointer is over it" \
    "$(count hovering $((FIRE[0] + FIRE[2])) "${FIRE[1]}" 2 "${FIRE[3]}" $BLACK)" -eq 0
timeout 5 xdotool mousemove $((PW - 2)) $((PH - 2)) || fail "could not move the pointer aside"
poll 10 hovered eval '[[ $("$probe" diff "$work/sky.ppm" "$work/hovered.ppm" 0 0 $PW $PH) -eq 0 ]]' ||
    fail "the screen was not as before 10 s after the pointer left the fire button ($("$probe" diff "$work/sky.ppm" "$work/hovered.ppm" 0 0 $PW $PH) pixels differ)"
say "ok: the pointer over the fire button and away left the screen as it was"

# --- F8 shows the credits, Return closes them, and F2 works again. ---------------------------

key F8
poll 10 credits eval '[[ $("$probe" diff "$work/sky.ppm" "$work/credits.ppm" 0 0 $PW $PH) -gt 0 ]]' ||
    fail "F8 showed nothing within 10 s"
settle credits
say "ok: the credits box is on the screen"

# weston draws no decorations and has no protocol to be asked for them: the box is the game
# window's dialog, and draws its caption bar and frame itself. The caption bar is the one run of
# the selection colour on the screen, with the caption's text in it.
main_toplevel=$(grep -o -m1 -E 'xdg_surface@[0-9]+\.get_toplevel\(new id xdg_toplevel@[0-9]+' "$work/protocol.log" | grep -o -E '[0-9]+$')
box_parent=$(grep -o -E 'xdg_toplevel@[0-9]+\.set_parent\(xdg_toplevel@[0-9]+\)' "$work/protocol.log" | tail -1 | grep -o -E '@[0-9]+\)$' | tr -dc '0-9')
expect "the credits box's parent is the game window (xdg_toplevel@${main_toplevel:-?})" "${box_parent:-0}" -eq "${main_toplevel:--1}"
SELECTION=308cc6
caption_box=$(timeout 20 convert "$work/credits.ppm" -fill black +opaque "#$SELECTION" -trim -format '%w %h %X %Y' info: 2>/dev/null)
read -r cw ch cx cy <<<"$caption_box"
expect "pixels of the box's caption bar ($SELECTION) on the screen" \
    "$("$probe" count "$work/credits.ppm" 0 0 "$PW" "$PH" $SELECTION)" -gt $((150 * L * 12 * L))
expect "pixels of the caption's text in the caption bar at ($cx, $cy), ${cw}x$ch" \
    "$("$probe" count "$work/credits.ppm" "${cx//+/}" "${cy//+/}" "$cw" "$ch" "!$SELECTION")" -gt $((20 * L))
# The frame: a raised ring round the box, two pixels wide at 1, one pixel of the box's face from
# the caption bar; neither pixel of it is the face's colour.
face=$("$probe" colour "$work/credits.ppm" $((${cx//+/} - 1)) $((${cy//+/} + ch / 2)))
frame_pixels() { "$probe" count "$work/credits.ppm" $((${cx//+/} - 3 * L)) "${cy//+/}" $((2 * L)) "$ch" "!$face"; }
expect "pixels of the frame left of the caption bar unlike the box's face ($face)" "$(frame_pixels)" -eq $((2 * L * ch))
# A click on the playfield beside the box leaves the keyboard with the box: Return closes it.
click_behind_box $((ox + (FX + 30) * L)) $((oy + (FY + FH - 30) * L))
timeout 5 xdotool mousemove $((PW - 2)) $((PH - 2)) || fail "could not move the pointer aside"
key Return
poll 10 closed eval '[[ $("$probe" diff "$work/sky.ppm" "$work/closed.ppm" 0 0 $PW $PH) -eq 0 ]]' ||
    fail "the screen was not as before the credits 10 s after Return (after a click on the field behind the box)"
say "ok: Return closed the credits box after a click on the field behind it"
expect "stray black pixels in the layout after the credits" "$(stray_black closed)" -eq 0
new_game_after_credits closed

# --- A compositor that stalls while the window repaints: the window goes on showing the game. -

# On a busy machine a compositor can take longer to answer a picture than the toolkit waits
# for (a tenth of a second); the toolkit then counts the window hidden until the answer comes,
# and shows it again. A window that paints no more after that looks frozen. A held arrow
# repaints the barrel and the readout at every repeat, which the toolkit makes by itself, so
# the window has a repaint waiting through each stall; about one stall in two has it counted
# hidden (the toolkit counts the time in steps of its own).
capture unstalled
settle unstalled
timeout 5 xdotool keydown Left || fail "xdotool keydown Left failed"
for stall in 1 2 3 4 5 6; do
    sleep 0.2
    stall_compositor 0.5
done
timeout 5 xdotool keyup Left || fail "xdotool keyup Left failed"
poll 10 stalled eval '[[ $(differ unstalled stalled "${ANG[@]}") -gt 0 ]]' ||
    fail "a held left arrow changed no angle readout within 10 s of the compositor's stalls"
settle stalled
# The arrow held that long has taken the barrel to its left end: the right arrow moves it.
key Right
poll 10 stalled-aim eval '[[ $(differ stalled stalled-aim "${ANG[@]}") -gt 0 ]]' ||
    fail "the right arrow changed no angle readout within 10 s after the compositor's stalls"
say "ok: the window went on after the compositor stalled six times for 0.5 s under a held arrow"

finish
