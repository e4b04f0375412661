#!/usr/bin/env bash
# screens.sh BUNDLE TOOLS: the real bundle on three screens, under openbox, whose title bars count:
#   - a 1024x600 netbook: the whole window, title bar included, lies on the screen, scaled
#     uniformly, the Random button turns the page, and leaving full screen puts the window back
#     where it was;
#   - a 1366x768 laptop with a 44-pixel panel that reserves its strut: the window fits above it;
#   - a 1920x1080 screen with --fullscreen: the window covers the screen, a swatch and then a click
#     in a white area of page 1 fill that area on the screen; Help opens above the book, and F11
#     pressed in Help brings back the window at 1x and then the full screen, Help keeping the
#     keyboard until Escape.
# Where the book lies is checked on the screen itself, at the design's points scaled.
set -euo pipefail
source "$(dirname "$0")/support/e2e.sh"
e2e_setup "$@"

# at SCALE LEFT TOP X Y: where the book's design point X Y lies on the screen.
at() { awk -v s="$1" -v l="$2" -v t="$3" -v x="$4" -v y="$5" 'BEGIN {
    printf "%d %d\n", l + int(x * s), t + int(y * s) }'; }
# expect SCALE LEFT TOP X Y COLOUR WHAT: the design point X Y of the book shows COLOUR.
expect() {
    local xy got
    xy=$(at "$1" "$2" "$3" "$4" "$5")
    got=$(pixel ${xy% *} ${xy#* })
    [[ $got == "$6" ]] || fail "$7 at $4,$5 (screen ${xy/ /,}) is $got, not $6"
}
# The book drawn at SCALE from LEFT TOP: the canvas's black frame on its four sides, the first and
# last swatches and the white colour circle, each where the design puts it, scaled.
expect_book() {
    expect "$@" 9 300 000000 "the frame's left bar"
    expect "$@" 814 300 000000 "the frame's right bar"
    expect "$@" 400 7 000000 "the frame's top bar"
    expect "$@" 400 612 000000 "the frame's bottom bar"
    expect "$@" 854 23 FF0000 "the first swatch"
    expect "$@" 854 610 888888 "the last swatch"
    expect "$@" 854 656 FFFFFF "the colour circle"
}
page_shown() { convert "$E2E_WORK/shot.png" -crop "$1" +repage -format '%#' info:; }
# asks_no_close_box WINDOW: the window asks the window manager, through the Motif hints, for a
# title bar with a minimise button and neither a close nor a maximise button. xfwm4, KWin and
# Mutter draw what the hints ask for; openbox draws its own buttons whatever they say.
asks_no_close_box() {
    local flags functions decorations
    read -r flags functions decorations _ < <(xprop -id "$1" _MOTIF_WM_HINTS | sed 's/.*= //; s/,/ /g')
    # Functions are listed one by one (not "all but these"): minimise, and no close or maximise.
    (((flags & 1) && !(functions & 0x1) && (functions & 0x8) && !(functions & 0x30))) \
        || fail "the window's Motif functions are $functions (flags $flags): not minimise without close"
    # Decorations: a title bar with a minimise button and no maximise button.
    (((flags & 2) && !(decorations & 0x1) && (decorations & 0x28) == 0x28 && !(decorations & 0x40))) \
        || fail "the window's Motif decorations are $decorations (flags $flags)"
}
# press_f11: F11, and the window settles in its new place.
press_f11() {
    local before
    before=$(geometry "$win")
    xdotool key F11
    wait_settled "$win" "$before"
}

# The netbook.
netbook() {
    start_app
    read -r x y w h < <(geometry "$win")
    read -r left right top bottom < <(frame_extents "$win")
    ((top > 0)) || fail "no title bar around the window"
    asks_no_close_box "$win"
    ((x - left >= 0 && y - top >= 0 && x + w + right <= 1024 && y + h + bottom <= 600)) \
        || fail "the window $w x $h at $x,$y with its frame ($left $right $top $bottom) leaves the 1024x600 screen"
    ((w < 895)) || fail "the window was not scaled down: $w wide"
    scale=$(awk -v w="$w" "BEGIN { print w / 895 }")
    # The book lies at the bottom of the window, below the menu bar.
    booktop=$(awk -v y="$y" -v h="$h" -v s="$scale" "BEGIN { printf \"%d\", y + h - int(685 * s + 0.5) }")
    shoot
    expect_book "$scale" "$x" "$booktop"
    read -r cx cy < <(at "$scale" "$x" "$booktop" 12 10)
    canvas="$(awk -v s="$scale" "BEGIN { printf \"%dx%d\", 800 * s - 2, 600 * s - 2 }")+$((cx + 1))+$((cy + 1))"
    before=$(page_shown "$canvas")
    read -r rx ry < <(at "$scale" "$x" "$booktop" 173 657)
    xdotool mousemove "$rx" "$ry" click 1
    turned() { shoot; [[ $(page_shown "$canvas") != "$before" ]]; }
    poll 5 turned || fail "the Random button did not turn the page"
    # Full screen and back: the window returns where it lay, at its size; twice, as the first
    # return once left it higher up and smaller.
    windowed=$(geometry "$win")
    for round in 1 2; do
        press_f11
        press_f11
        [[ $(geometry "$win") == "$windowed" ]] \
            || fail "F11 twice ($round) left the window at $(geometry "$win"), not $windowed"
    done
    terminate
    echo "1024x600: the window and its title bar lie on the screen at scale $scale; Random turns the page; F11 twice puts it back"
}
on_display --wm openbox --screen 1024x600 netbook

# The laptop with a panel along its bottom edge.
laptop() {
    xmessage -name panel -geometry 1366x44+0+724 panel 2>/dev/null &
    panel_shown() { find_window --classname "^panel$" >/dev/null; }
    poll 10 panel_shown || fail "no panel"
    panel=$(find_window --classname "^panel$")
    xprop -id "$panel" -f _NET_WM_STRUT_PARTIAL 32c -set _NET_WM_STRUT_PARTIAL "0, 0, 0, 44, 0, 0, 0, 0, 0, 0, 0, 1365"
    xprop -id "$panel" -f _NET_WM_STRUT 32c -set _NET_WM_STRUT "0, 0, 0, 44"
    reserved() { xprop -root _NET_WORKAREA | grep -q "= 0, 0, 1366, 724"; }
    poll 5 reserved || fail "the window manager did not reserve the panel: $(xprop -root _NET_WORKAREA)"
    start_app
    read -r x y w h < <(geometry "$win")
    read -r left right top bottom < <(frame_extents "$win")
    ((x - left >= 0 && y - top >= 0 && y + h + bottom <= 724)) \
        || fail "the window $w x $h at $x,$y with its frame ($left $right $top $bottom) reaches the panel"
    terminate
    echo "1366x768 with a 44-pixel panel: the window ends at $((y + h + bottom)), above the panel"
}
on_display --wm openbox --screen 1366x768 laptop

# Full screen on a large screen.
large_screen() {
    start_app --fullscreen
    read -r x y w h < <(geometry "$win")
    [[ "$x $y $w $h" == "0 0 1920 1080" ]] || fail "full screen is $w x $h at $x,$y"
    # F11 first, to learn the menu bar at 1x; then the full screen is measured from it.
    press_f11
    read -r x1 y1 w1 h1 < <(geometry "$win")
    [[ "$w1 $h1" == "895 "* ]] || fail "F11 did not bring back the window at 1x: $w1 x $h1"
    menu=$((h1 - 685))
    press_f11
    read -r x y w h < <(geometry "$win")
    [[ "$x $y $w $h" == "0 0 1920 1080" ]] || fail "F11 did not go back to full screen: $w x $h at $x,$y"
    scale=$(awk -v m="$menu" "BEGIN { s = 1080 / (685 + m); if (1920 / 895 < s) s = 1920 / 895; print int(s * 100) / 100 }")
    bw=$(awk -v s="$scale" "BEGIN { printf \"%d\", 895 * s + 0.5 }")
    bh=$(awk -v s="$scale" "BEGIN { printf \"%d\", 685 * s + 0.5 }")
    barh=$(awk -v s="$scale" -v m="$menu" "BEGIN { printf \"%d\", m * s + 0.5 }")
    left=$(((1920 - bw) / 2)) booktop=$((barh + (1080 - barh - bh) / 2))
    shoot
    expect_book "$scale" "$left" "$booktop"
    # The first swatch, red; then the cat's tummy on page 1, white, fills red on the screen.
    read -r sx sy < <(at "$scale" "$left" "$booktop" 854 23)
    xdotool mousemove "$sx" "$sy" click 1
    read -r px py < <(at "$scale" "$left" "$booktop" $((12 + 250)) $((10 + 425)))
    xdotool mousemove "$px" "$py" click 1
    filled() { shoot; [[ $(pixel "$px" "$py") == FF0000 ]]; }
    poll 5 filled || fail "the click in the white area did not fill it red: $(pixel "$px" "$py")"
    expect "$scale" "$left" "$booktop" $((12 + 230)) $((10 + 445)) FF0000 "the rest of the area"
    expect "$scale" "$left" "$booktop" $((12 + 780)) $((10 + 30)) FFFFFF "the sky above the cat"
    # Help opens above the full-screen book. F11 pressed there brings back the 1x window and then
    # the full screen, Help staying above with the keyboard; Escape closes it.
    xdotool key ctrl+h
    help=$(wait_window --pid "$pid" "^Help$")
    above_book() {
        xprop -root _NET_CLIENT_LIST_STACKING | grep -Eq "$(printf '0x%x' "$win").*$(printf '0x%x' "$help")"
    }
    poll 5 focused "$help" || fail "Help did not take the keyboard"
    above_book || fail "Help opened below the full-screen book"
    focus_seen
    press_f11
    read -r x1 y1 w1 h1 < <(geometry "$win")
    [[ "$w1" == 895 ]] || fail "F11 did not bring back the window at 1x: $w1 x $h1"
    poll 5 focused "$help" || fail "F11 in Help gave the keyboard to $(xdotool getwindowfocus)"
    above_book || fail "Help went below the book"
    focus_seen
    press_f11
    read -r x y w h < <(geometry "$win")
    [[ "$x $y $w $h" == "0 0 1920 1080" ]] || fail "F11 in Help did not go back to full screen"
    poll 5 focused "$help" || fail "F11 in Help gave the keyboard to $(xdotool getwindowfocus)"
    above_book || fail "Help went below the full-screen book"
    focus_seen
    xdotool key Escape
    help_gone() { ! visible "^Help$"; }
    poll 5 help_gone || fail "Escape did not close Help"
    terminate
    echo "1920x1080 full screen: the book at scale $scale covers the screen, fills where clicked; Help opens above it; F11 there gives the 1x window and back, Help keeps the keyboard and Escape closes it"
}
on_display --wm openbox --screen 1920x1080 large_screen
