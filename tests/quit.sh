#!/usr/bin/env bash
# quit.sh BUNDLE TOOLS: the real bundle on Xvfb with evilwm. Every quit request ends the program
# within 2 s, whichever window has the keyboard and however it got there:
#   - Ctrl+Q with the About window in front;
#   - Ctrl+Q after `xdotool windowactivate` was aimed at the window manager's frame around About
#     (found by its size): xdotool then moves evilwm to a desktop that does not exist, which hides
#     every window, and the key reaches no window of ours until the desktop is back;
#   - SIGTERM while every window is hidden that way.
set -euo pipefail
source "$(dirname "$0")/support/e2e.sh"
e2e_setup "$@"

# The visible windows that are not in the sorted list BEFORE.
new_windows() { comm -13 <(echo "$1") <(xdotool search --onlyvisible --name "" 2>/dev/null | sort); }
# new_window_but BEFORE [GONE]: a window is new since BEFORE, and GONE is not among the new ones.
new_window_but() { local now; now=$(new_windows "$1") && [[ -n $now && ( -z ${2:-} || $now != *"$2"* ) ]]; }
ours_hidden() { ! visible "^VUX Coloring Book$|^About$"; }

start() {
    start_app
    # The menu bar takes clicks once the window has the keyboard.
    poll 5 focused "$win" || true
}
# Help > About with the mouse: open File, step right to Help, whose first item is About.
open_about_by_mouse() {
    local before file
    before=$(xdotool search --onlyvisible --name "" | sort)
    xdotool mousemove --window "$win" 12 10 click 1
    # Each menu is a window of its own: File's shows, then Right puts Help's in its place.
    poll 5 new_window_but "$before" || fail "the click on File opened no menu"
    file=$(new_windows "$before" | head -1)
    xdotool key Right
    poll 5 new_window_but "$before" "$file" || fail "Right in the File menu did not open Help"
    xdotool key Return
    about=$(wait_window "^About$" 10)
}
# The windows that are new since BEFORE (a sorted list), by the size of About with no frame.
frame_around_about() {
    local w
    for w in $(new_windows "$1"); do
        [[ $w != "$about" && $(xdotool getwindowgeometry "$w") == *527x227* ]] && { echo "$w"; return; }
    done
}
# Aims windowactivate at the frame around About, as a script that finds windows by size does.
activate_the_frame() {
    local before frame
    before=$(xdotool search --onlyvisible --name "" | sort)
    open_about_by_mouse
    frame=$(frame_around_about "$before")
    [[ -n $frame ]] || fail "no window manager frame of the About window found"
    timeout 3 xdotool windowactivate --sync "$frame" 2>/dev/null || true
    # Every window of ours is hidden now, and the program still runs: not a fault of its own.
    poll 3 ours_hidden || echo "note: the windows stayed on the screen"
    running || fail "the program ended by itself"
}
ended_within_2s() {
    ends_within 2 "$1"
    echo "$1: the program ended within 2 s"
}

quit_requests() {
    start
    open_about_by_mouse
    poll 10 focused "$about" || fail "the About window is not in front"
    focus_seen
    xdotool key ctrl+q
    ended_within_2s "Ctrl+Q in the About window"

    start
    activate_the_frame
    # The user brings the desktop back; the key then reaches the About window again.
    xdotool set_desktop 0
    poll 5 visible "^About$" || fail "the About window did not come back with its desktop"
    xdotool mousemove --window "$about" 100 60
    poll 5 focused "$about" || fail "the About window has not the keyboard"
    focus_seen
    xdotool key ctrl+q
    ended_within_2s "Ctrl+Q after windowactivate on the frame"

    start
    activate_the_frame
    kill -TERM "$pid"
    ended_within_2s "SIGTERM with every window hidden"
}
on_display quit_requests
