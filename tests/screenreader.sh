#!/usr/bin/env bash
# screenreader.sh BUNDLE TOOLS: the real bundle with a real screen reader, GNOME Orca, as a blind
# child meets it, and from the keyboard alone, as a child who cannot use a mouse plays (a keyboard,
# or two switches that send Tab and Space). On Xvfb with evilwm, with a private session bus
# carrying AT-SPI's accessibility bus; what Orca would say is read from its debug file. In English,
# and then the results alone in Spanish and French: the other languages' names are checked over
# AT-SPI by accessibility.sh.
#
# The path: at the start Orca reads the colouring window and how to play it by keyboard; Tab to
# the first swatch, which Orca names, and Space chooses it; Shift+Tab back round to the picture,
# which Orca reads with its last area, Shift+Tab to the area before and Space fills it with that
# colour on the screen; Tab on through the areas to Next, whose Space turns the page; Ctrl+H
# opens Help, which Orca reads, and Escape closes it. Each result is spoken as it is, without the
# word "notification" that Orca puts before a notification outside a status bar. Then, started
# again with step scanning, as two switches play it: Orca reads each stop the scan comes to, the
# picture's groups and areas among them. Last, in Spanish and French, a colour and a page turn.
set -euo pipefail
source "$(dirname "$0")/support/e2e.sh"
source "$(dirname "$0")/support/orca.sh"
e2e_setup "$@"

# Steps that wait for work under way, each switched on by a 1 here (or in the environment, to try
# them first):
#   RESULTS_SPOKEN      Orca says the result of each key: the colour chosen, the area Tab comes to
#                       and its new colour, the new page;
#   ESCAPE_CLOSES_HELP  Escape closes the Help window.
RESULTS_SPOKEN=${RESULTS_SPOKEN:-1}
ESCAPE_CLOSES_HELP=${ESCAPE_CLOSES_HELP:-1}
export RESULTS_SPOKEN ESCAPE_CLOSES_HELP

# canvas_count COLOUR: the pixels of COLOUR (RRGGBB) in the canvas, in a new picture of the window.
# The canvas lies 10 rows below the top of the window's content, which starts 5 rows above the
# black frame, below the menu bar.
canvas_count() {
    local top
    shoot "$win"
    top=$(frame_top)
    [[ -n $top ]] || fail "no black frame in the window"
    convert "$E2E_WORK/shot.png" -crop "800x600+12+$((top + 5))" +repage \
        -format %c histogram:info:- \
        | awk -v colour="#$1" 'toupper($0) ~ colour { n += $1 } END { print n + 0 }'
}
# canvas_reddened BEFORE: the canvas has more red pixels than BEFORE, `red` of them.
canvas_reddened() {
    red=$(canvas_count FF0000)
    ((red > $1))
}

walk() {
    local started before area areas red
    started=$(now_ms)
    start_orca
    # Sound on, printing off, English.
    mkdir -p "$XDG_CONFIG_HOME"
    printf "1\n0\n0" >"$XDG_CONFIG_HOME/VUXCB1Pref"
    mark_speech "the start"
    # Qt exports its tree without asking the desktop whether a screen reader runs.
    QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 start_app
    # Orca reads the window once it is active, and the keys then go to it.
    expect_speech "^VUX Coloring Book frame"
    expect_speech "^Press Tab to choose a colour"

    press Tab
    expect_speech "^Red push button"
    press space
    ((RESULTS_SPOKEN)) && expect_speech "\b[Rr]ed\b"

    # Back from the first control, round to the last, the caption, then Random, Next and Previous:
    # five keys where Tab takes 23 (the other swatches, the circle, D and L), each a focus that
    # Orca takes its time over.
    before=$(canvas_count FF0000)
    # shellcheck disable=SC2046 # one key a word
    press $(repeated 5 shift+Tab)
    expect_focus "^\[image [|] Page 1: "
    # Coming in backwards, the picture offers its last area first.
    expect_speech "^Area [0-9]+ of [0-9]+, "
    read -r area areas < <(spoken | sed -n 's/^Area \([0-9]*\) of \([0-9]*\).*/\1 \2/p' | tail -1) \
        || fail "Orca named no area"
    if ((RESULTS_SPOKEN)); then
        press shift+Tab
        area=$((area - 1))
        expect_speech "^Area $area of $areas, "
    fi
    press space
    ((RESULTS_SPOKEN)) && expect_speech "\b[Rr]ed\b"
    poll 10 canvas_reddened "$before" \
        || fail "Space on area $area left $red red pixels in the picture, $before before"
    echo "area $area of $areas filled: $red red pixels in the picture, $before before"

    # The rest of the areas, then Previous, then Next, as a user of two switches goes.
    # shellcheck disable=SC2046
    press $(repeated $((areas - area + 2)) Tab)
    expect_focus "^\[push button [|] Next page\]"
    expect_speech "^Next page push button"
    press space
    if ((RESULTS_SPOKEN)); then
        expect_speech "\bPage 2: "
    else
        expect_seen "^\[image [|] Page 2: "
    fi

    press ctrl+h
    expect_speech "^Help (frame|dialog)"
    poll 10 visible "^Help$" || fail "Ctrl+H opened no Help window"
    if ((ESCAPE_CLOSES_HELP)); then
        press Escape
        poll 10 help_gone || fail "Escape left the Help window open"
        expect_speech "^VUX Coloring Book frame"
    fi

    no_notification
    running || fail "the program ended by itself"
    terminate
    echo "walked in $(($(now_ms) - started)) ms"
}
help_gone() { ! visible "^Help$"; }

# no_notification: Orca has said no result with the word "notification" since it started.
no_notification() {
    local said
    said=$(sed -n "s/^.* - SPEECH OUTPUT: '\(.*\)' *{.*$/\1/p" "$orca_log" \
        | grep -i "notifica" || true)
    [[ -z $said ]] || fail "Orca said \"notification\" with a result:$(printf '\n    %s' "$said")"
}

# results LANGUAGE-DIGIT COLOUR NEXT PAGE: in another language, the first swatch's Space says
# COLOUR and the Space of Next (named NEXT) says PAGE and the caption (extended regular
# expressions), each as it is.
results() {
    start_orca
    mkdir -p "$XDG_CONFIG_HOME"
    printf "1\n0\n%s" "$1" >"$XDG_CONFIG_HOME/VUXCB1Pref"
    mark_speech "the start"
    QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 start_app
    expect_speech "^VUX Coloring Book frame"
    press Tab
    expect_focus "^\[push button [|] $2\]"
    press space
    expect_speech "^$2\.?$"
    # Back from the first swatch: the caption, Random, then Next.
    # shellcheck disable=SC2046
    press $(repeated 3 shift+Tab)
    expect_focus "^\[push button [|] $3\]"
    press space
    expect_speech "^$4[^ ]"
    no_notification
    terminate
    stop_orca
}

in_spanish() { results 1 Rojo "Página siguiente" "Página 2: "; }
in_french() { results 2 Rouge "Page suivante" "Page 2 : "; }

# Step scanning, as a child with two switches plays: Orca reads each stop as the scan comes to it,
# by its name in the interface language: the first level's Colours, a row, Red; once Red is
# chosen the scan is on the picture, whose groups and areas Orca reads by where they lie, and the
# way back out of a group.
scan_walk() {
    local started
    started=$(now_ms)
    # Orca may be done with a stop sooner than the scan takes a second press: none is ignored.
    printf 'ignore-repeat-seconds=0\n' >"$XDG_CONFIG_HOME/vux-coloring-book-scanning.conf"
    mark_speech "the start with step scanning"
    QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 start_app --scan=step
    expect_speech "^VUX Coloring Book frame"
    press Tab
    expect_speech "^Colours\b"
    press space
    expect_speech "^Row 1\b"
    press space
    expect_speech "^Red push button"
    # Red chosen, the scan is on the picture's first stop: a group named by where it lies, or an
    # area.
    press space
    expect_speech "^(Top|Middle|Bottom|Left|Right|All around)[a-z ]* panel|^Area [0-9]+ of 22, "
    # Into the group, and on to its way back out, through its stops.
    press space
    expect_speech "^(Top|Middle|Bottom|Left|Right|All around)[a-z ]* panel|^Area [0-9]+ of 22, "
    local stops=0
    until heard "^Back\b"; do
        ((++stops <= 6)) || fail "no way back out after six stops of a group"
        press Tab
        expect_speech "^(Top|Middle|Bottom|Left|Right|All around)[a-z ]* panel|^Area [0-9]+ of 22, |^Back\b"
    done
    running || fail "the program ended by itself"
    terminate
    echo "scanned in $(($(now_ms) - started)) ms"
}

both() {
    walk
    scan_walk
}

on_display "$E2E_TOOLS/with-atspi" both
((RESULTS_SPOKEN)) || exit 0
on_display "$E2E_TOOLS/with-atspi" in_spanish
on_display "$E2E_TOOLS/with-atspi" in_french
