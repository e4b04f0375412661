#!/usr/bin/env bash
# hints.sh BUNDLE TOOLS [--no-wm]: the real bundle on Xvfb, with a window manager or on the bare X
# server. Clicks on the current-colour circle and the D and L letters open their hint windows,
# which become active; coming back to the colouring window closes them; Return presses OK.
# Print with printing off opens the printing hint, whose Ctrl+H opens the help window.
set -euo pipefail
source "$(dirname "$0")/support/e2e.sh"
e2e_setup "$1" "$2"
mode=${3:-}

# The visible hint windows (470 by 120) of the program.
hints() {
    local w info
    for w in $(xdotool search --onlyvisible --pid "$pid" 2>/dev/null || true); do
        info=$(xwininfo -id "$w" 2>/dev/null || true)
        [[ $info == *"Width: 470"* && $info == *"Height: 120"* ]] && echo "$w"
    done | sort -u
}
hint_count() { [[ $(hints | wc -l) == "$1" ]]; }
# expect COUNT WHAT: COUNT hint windows within 10 s.
expect() { poll 10 hint_count "$1" || fail "$2: $(hints | wc -l) hint windows"; }
# One hint window, and not the window given.
another_hint() { hint_count 1 && [[ $(hints) != "$1" ]]; }
active_hint() {
    local hint
    hint=$(hints)
    [[ -n $hint && $hint == "$(xdotool getwindowfocus 2>/dev/null || true)" ]]
}
expect_active_hint() { poll 10 active_hint || fail "$1: the hint window is not active"; }
# The keyboard goes to WINDOW. evilwm leaves the focus at PointerRoot, where it follows the pointer
# (over WINDOW here).
keyboard_at() {
    local focus
    focus=$(xdotool getwindowfocus 2>&1 || true)
    [[ $focus == "$1" || $focus == *"focused window of 1."* ]]
}
# expect_focus WINDOW WHAT: the keyboard goes to WINDOW within 10 s.
expect_focus() {
    poll 10 keyboard_at "$1" \
        || fail "$2: the keyboard did not come back ($(xdotool getwindowfocus 2>&1), want $1)"
    focus_seen
}
click() { xdotool mousemove --window "$win" "$1" $((top + $2)) click 1; }

open_and_close() {
    start_app
    # The content area starts below the menu bar, 5 rows above the black frame.
    shoot "$win"
    top=$(frame_top)
    [[ -n $top ]] || fail "no black frame in the window"
    top=$((top - 5))
    local circle="854 656" letter_d="826 637" letter_l="882 637" page_label="100 630" d

    click $circle;     expect 1 "circle";           expect_active_hint "circle"
    click $page_label; expect 0 "back to the page"
    click $letter_d;   expect 1 "D";                expect_active_hint "D"
    # From the D hint straight to L: the return closes D, the click opens L.
    d=$(hints)
    click $letter_l
    poll 10 another_hint "$d" || fail "D then L: $(hints | wc -l) hint windows, D's ${d:-none}"
    expect_active_hint "L"
    click $page_label; expect 0 "back to the page again"
    click $circle;     expect 1 "circle again";     expect_active_hint "circle again"
    # Closed from the keyboard, the hint hands the keyboard back to the colouring window: Print
    # there, with printing off, opens the printing hint; its Ctrl+H opens the help, which closes it.
    xdotool key Return; expect 0 "Return in the circle hint"
    expect_focus "$win" "Return in the circle hint"
    xdotool key ctrl+p; expect 1 "Print";           expect_active_hint "Print"
    xdotool key ctrl+h
    poll 10 visible "^Help$" || fail "Ctrl+H in the printing hint opened no help window"
    expect 0 "help window in front"
    running || fail "the program ended by itself"
    echo "hint windows open, take activation and close as they should"
}
# shellcheck disable=SC2086 # no option or one
on_display $mode open_and_close
