#!/usr/bin/env bash
# The scale the window is shown at, on a real X screen under a window manager: the largest whole
# number, not above the desktop's own, at which the layout fits; where even 1 does not fit, 1.
# Either way the playfield's pixels are whole blocks of the screen's, never smoothed, and the
# whole window is drawn at that one scale: menu bar, scroll bars, labels, button and the credits
# box are, pixel for pixel, what a plain desktop of that scale shows on the same screen (a 1x
# desktop, or QT_SCALE_FACTOR alone), whatever the desktop's own factor or font DPI; only the
# credits box is wider where the desktop's own DPI is above the window's scale, for the caption
# the window manager draws at that DPI, its text drawn as the plain box's.
#
#   scale.sh SCREEN DESKTOP WANTED FITS PASSED PROGRAM PROBE
#
# SCREEN is the X screen's size (1280x800); DESKTOP the desktop's own scale, as QT_SCALE_FACTOR
# ("env=2"), as the X resources' Xft.dpi ("dpi=192") or as QT_FONT_DPI ("font=192"); WANTED the
# scale expected; FITS yes when the whole layout must be on screen; PASSED yes when the factor
# cannot be used and the program must say it passes it over. PROBE reads captures (the
# real-window test's).
source "$(dirname "$0")/../../support/session.sh"
source "$(dirname "$0")/../../support/credits.sh"

screen=${1:?screen} desktop=${2:?desktop scale} wanted=${3:?scale} fits=${4:?fits} passed=${5:?passed}
program=${6:?program} probe=${7:?probe}
start_x "$screen"
start_wm
sw=${screen%x*} sh=${screen#*x}

# Starts the program on a desktop of the given scale ("plain": none set at all); sets game.
launch() {  # DESKTOP
    local vars=(-u QT_SCALE_FACTOR -u QT_SCREEN_SCALE_FACTORS -u QT_ENABLE_HIGHDPI_SCALING
        -u QT_FONT_DPI -u QT_QPA_PLATFORM)
    timeout 5 xprop -root -remove RESOURCE_MANAGER 2>/dev/null
    case $1 in
    plain) ;;
    env=*) vars+=(QT_SCALE_FACTOR="${1#env=}") ;;
    font=*) vars+=(QT_FONT_DPI="${1#font=}") ;;
    dpi=*) timeout 5 xprop -root -f RESOURCE_MANAGER 8s -set RESOURCE_MANAGER "Xft.dpi:	${1#dpi=}" ||
        fail "could not set Xft.dpi" ;;
    *) fail "unknown desktop scale $1" ;;
    esac
    env "${vars[@]}" SDL_AUDIODRIVER=dummy "$program" >>"$work/program.log" 2>&1 &
    game=$!
    started+=("$game")
    focus_window "$game"
}
quit() {  # ends the program started last
    stop_one "$game"
    forget "$game"
}
capture() { timeout 20 import -window root -depth 8 "ppm:$work/$1.ppm" 2>/dev/null || fail "screen capture failed"; }
# Captures into NAME until CONDITION holds (for 20 s at most), then until two captures in a row
# are the same (for 10 s at most): what the last step started has been drawn to its end.
settled() {  # NAME WHAT CONDITION...
    local name=$1 what=$2 until=$((SECONDS + 20))
    shift 2
    until capture "$name" && "$@"; do
        ((SECONDS < until)) || fail "$what within 20 s"
        sleep 0.2
    done
    until=$((SECONDS + 10))
    while :; do
        cp "$work/$name.ppm" "$work/previous.ppm"
        sleep 0.2
        capture "$name"
        cmp -s "$work/previous.ppm" "$work/$name.ppm" && "$@" && return 0
        ((SECONDS < until)) || fail "the screen kept changing for 10 s ($name)"
    done
}
count() { "$probe" count "$work/$1.ppm" "${@:2}"; }

# The black playfield at start, 783 x 465 pixels of the layout: find its top-left corner, then
# the one scale at which it is exactly that many screen pixels, black to its edges and no further.
field_at() {  # CAPTURE SCALE: the playfield at (fx, fy) is SCALE times its size
    local s=$2 w=$((783 * $2)) h=$((465 * $2)) box=$((17 * $2))
    [[ $(count "$1" "$fx" $((fy + box)) "$w" $((h - box)) 000000) -eq $((w * (h - box))) ]] &&
        [[ $(count "$1" $((fx + w)) $((fy + box)) 1 $((h - box)) 000000) -eq 0 ]] &&
        [[ $(count "$1" "$fx" $((fy + h)) "$w" 1 000000) -eq 0 ]]
}
# The probe's top edge holds at any scale; its left edge assumes the unscaled coordinate box, so
# the left edge is taken from the first black pixel of a row below the box instead.
locate() {  # CAPTURE
    read -r _ cy < <("$probe" locate "$work/$1.ppm" 2>/dev/null) || return 1
    fy=$((cy + 16))
    fx=$(convert "$work/$1.ppm" -crop "${sw}x1+0+$((fy + 100))" txt:- |
        sed -n 's/^\([0-9]*\),[0-9]*: .*#000000.*/\1/p' | head -1)
    [[ -n $fx ]]
}
# The credits box over the window, captured into NAME, and closed again; its client area's place
# and size, "X Y W H", into NAME.box.
credits_box() {  # NAME
    open_credits "$window"
    settled "$1" "the credits box is not on the screen" true
    timeout 5 xwininfo -id "$box" | awk '/Absolute upper-left X/ {x = $NF} /Absolute upper-left Y/ {y = $NF}
        /Width:/ {w = $NF} /Height:/ {h = $NF} END {print x, y, w, h}' >"$work/$1.box"
    close_credits "$window"
}

# The picture to match: a plain desktop of the scale wanted, on the same screen.
plain=plain
((wanted > 1)) && plain=env=$wanted
if [[ $plain != "$desktop" ]]; then
    launch "$plain"
    settled plain-start "no black playfield on the screen ($plain)" locate plain-start
    credits_box plain-credits
    quit
fi

launch "$desktop"
settled start "no black playfield on the screen" locate start
said=no
grep -q "^lobwerk: QT_SCALE_FACTOR=${desktop#env=} is not a factor the window can be shown at; passed over$" \
    "$work/program.log" && said=yes
expect_eq "a line saying the factor is passed over" "$said" "$passed"
scale=none
for s in 1 2 3 4; do
    if field_at start "$s"; then scale=$s; break; fi
done
expect_eq "scale of the playfield on a $screen screen with desktop scale $desktop" "$scale" "$wanted"

# The whole screen, the window's menu bar and every control included, and then the credits box
# over it, as the plain desktop shows them.
if [[ $plain != "$desktop" ]]; then
    credits_box credits
    for shown in start credits; do
        differs=$("$probe" diff "$work/plain-$shown.ppm" "$work/$shown.ppm" 0 0 "$sw" "$sh")
        # A desktop whose own scale is above the window's draws the box's caption larger, and the
        # box is as much wider: its text drawn as the plain box's, and the screen round it the same.
        if [[ $shown == credits ]] && read -r px py pw ph <"$work/plain-credits.box" &&
            read -r bx by bw bh <"$work/credits.box" && ((bw > pw)); then
            ((bh == ph && by == py)) || fail "the wider credits box is ${bw}x$bh at ($bx, $by), the plain one ${pw}x$ph at ($px, $py)"
            around=$("$probe" diff "$work/plain-credits.ppm" "$work/credits.ppm" $((bx - 20)) $((by - 80)) $((bw + 40)) $((bh + 100)))
            convert "$work/plain-credits.ppm" -crop "$((pw - 16))x$((ph - 50))+$px+$py" +repage "$work/plain-text.ppm"
            convert "$work/credits.ppm" -crop "$((pw - 16))x$((ph - 50))+$bx+$by" +repage "$work/text.ppm"
            differs=$(($("$probe" diff "$work/plain-text.ppm" "$work/text.ppm" 0 0 "$pw" "$ph") + differs - around))
            say "the credits box is ${bw} pixels wide, the plain one $pw: its text and the screen round it compared"
        fi
        if [[ $differs != 0 ]]; then
            [[ -n ${LOBWERK_SCALE_CAPTURES:-} ]] && mkdir -p "$LOBWERK_SCALE_CAPTURES" &&
                convert "$work/plain-$shown.ppm" "$LOBWERK_SCALE_CAPTURES/plain-$shown.png" &&
                convert "$work/$shown.ppm" "$LOBWERK_SCALE_CAPTURES/$shown.png"
            fail "$differs pixels of the screen ($shown) differ from a plain desktop's ($plain)"
        fi
        say "ok: the screen ($shown) is pixel for pixel a plain desktop's ($plain)"
    done
fi

# The layout's other end, the status line, from the playfield's corner at that scale.
ox=$((fx - 8 * scale)) oy=$((fy - 16 * scale))
if [[ $fits == yes ]]; then
    right=$((ox + 792 * scale)) bottom=$((oy + 577 * scale))
    ((right <= sw && bottom <= sh)) || fail "the layout ends at ($right, $bottom), off the $screen screen"
    say "ok: the layout ends at ($right, $bottom), on the screen"
    stat=$(count start $((ox + 616 * scale)) $((oy + 518 * scale)) $((145 * scale)) $((28 * scale)) reddish)
    ((stat > 20)) || fail "no red text in the status line ($stat pixels)"
    say "ok: the status line shows its text ($stat red pixels)"
fi

# A built field: sky, ground and both tanks, in the palette's colours only, every pixel of the
# layout a SCALE x SCALE block of the screen.
timeout 10 xdotool key F2 || fail "xdotool key F2 failed"
built() { [[ $(count field "$fx" $((fy + 40 * scale)) $((783 * scale)) $((60 * scale)) 00FFFF) -gt 0 ]]; }
settled field "no field was built after F2" built
# Below the coordinate box, to the field's visible bottom.
top=$((fy + 18 * scale))
height=$(((sh < fy + 465 * scale ? sh : fy + 465 * scale) - top))
width=$((783 * scale))
convert "$work/field.ppm" -crop "${width}x${height}+${fx}+${top}" +repage "$work/crop.png"
colours=$(convert "$work/crop.png" -unique-colors txt:- | grep -o '#[0-9A-F]\{6\}' | sort | tr '\n' ' ')
for c in $colours; do
    case $c in '#00FFFF' | '#00FF00' | '#FF0000' | '#0000FF') ;; *) fail "a colour the field never draws: $c (all: $colours)" ;; esac
done
say "ok: only the field's own colours: $colours"

# The aiming bars show the aim: ten presses of Left move the angle bar's thumb.
bar=($((ox + 24 * scale)) $((oy + 536 * scale)) $((105 * scale)) $((17 * scale)))
timeout 10 xdotool key $(printf 'Left %.0s' {1..10}) || fail "xdotool key Left failed"
moved() { [[ $("$probe" diff "$work/field.ppm" "$work/left.ppm" "${bar[@]}") -gt 0 ]]; }
settled left "the angle bar's thumb did not move on Left" moved
say "ok: Left moved the angle bar's thumb ($("$probe" diff "$work/field.ppm" "$work/left.ppm" "${bar[@]}") pixels)"
if ((scale > 1)); then
    convert "$work/crop.png" -sample "$((width / scale))x$((height / scale))!" -sample "${width}x${height}!" "$work/blocks.png"
    compare -metric AE "$work/crop.png" "$work/blocks.png" null: 2>"$work/ae" ||
        fail "the field is not made of ${scale}x${scale} blocks ($(cat "$work/ae") pixels differ)"
    say "ok: every pixel of the field is a ${scale}x${scale} block"
fi
say PASS
