#!/usr/bin/env bash
# onebook.sh BUNDLE TOOLS APP_ID: one book a desktop session. Under openbox with a private session bus:
#   - a second start while the book runs brings the book to the front and ends with status 0,
#     and no second window opens;
#   - a second start with --fullscreen takes the running book to full screen;
#   - a second start brings a book minimised in full screen back, still in full screen.
#   - a second start while the running book waits on a message of its own start says so in a
#     message box of its own, and ends once it is answered; it is not lost unseen.
# And the display the tests run on keeps out the caller's session bus, so that tests side by side,
# or a book the developer runs, never take a test's start.
set -euo pipefail
source "$(dirname "$0")/support/e2e.sh"
e2e_setup "$1" "$2"
export E2E_APP_ID=$3

# second_start [ARGS...]: starts the program again and waits for it to end by itself, with status
# 0. The limit leaves room for the sanitizers on a busy machine; without one it ends in a fraction
# of a second (`make bench`), and one that waits for something would take far longer.
second_start() {
    local second status=0
    SDL_AUDIODRIVER=dummy ASAN_OPTIONS=detect_leaks=0 "$E2E_APP" "$@" 2>"$E2E_WORK/stderr2" &
    second=$!
    gone() { ! kill -0 "$second" 2>/dev/null; }
    if ! poll 10 gone; then
        kill -9 "$second" 2>/dev/null || true
        fail "the second start ${*:-without arguments} ran on: $(books) books open"
    fi
    wait "$second" || status=$?
    ((status == 0)) || fail "the second start ${*:-without arguments} ended with status $status"
}
books() { xdotool search --onlyvisible --name "^VUX Coloring Book$" 2>/dev/null | wc -l; }
active() { [[ $(xdotool getactivewindow 2>/dev/null || true) == "$1" ]]; }

handed_over() {
    start_app
    # Another window has the keyboard, as when the book lies behind something else.
    xmessage -name other other 2>/dev/null &
    other_shown() { find_window --classname "^other$" >/dev/null; }
    poll 10 other_shown || fail "no other window"
    poll 5 eval '! active "$win"' || fail "the other window did not come to the front"

    second_start
    poll 5 active "$win" || fail "the running book did not come to the front"
    (($(books) == 1)) || fail "$(books) books open after a second start"

    full_screen() { xwininfo -id "$win" | grep -q IsViewable && [[ $(geometry "$win") == "0 0 1280 1024" ]]; }
    second_start --fullscreen
    poll 10 full_screen || fail "the running book did not go to full screen: $(geometry "$win")"

    xdotool windowminimize "$win"
    hidden() { ! xwininfo -id "$win" | grep -q IsViewable; }
    poll 5 hidden || fail "the book was not minimised"
    second_start
    poll 10 full_screen || fail "the book did not come back in full screen: $(geometry "$win")"
    (($(books) == 1)) || fail "$(books) books open"
    terminate
    echo "a second start brings the book to the front, to full screen if asked, and back from minimised, and ends"
}
on_display --wm openbox "$E2E_TOOLS/with-session-bus" handed_over

# A copy under another name finds no "VUX Coloring Book.app" beside it: a damaged installation,
# whose start waits on a message box.
mkdir -p "$E2E_WORK/elsewhere/Copy.app/Contents/MacOS"
cp "$E2E_APP" "$E2E_WORK/elsewhere/Copy.app/Contents/MacOS/"
ln -s "$E2E_BUNDLE/Contents/Resources" "$E2E_WORK/elsewhere/Copy.app/Contents/Resources"
export E2E_DAMAGED="$E2E_WORK/elsewhere/Copy.app/Contents/MacOS/$(basename "$E2E_APP")"
busy_first() {
    local first box second status=0
    E2E_APP=$E2E_DAMAGED launch
    first=$pid
    box=$(wait_window --pid "$first" "^VUX Coloring Book$")
    SDL_AUDIODRIVER=dummy ASAN_OPTIONS=detect_leaks=0 "$E2E_APP" 2>"$E2E_WORK/stderr2" &
    second=$!
    pid=$second
    box=$(wait_window --pid "$second" "^VUX Coloring Book$")
    read -r _ _ width _ < <(geometry "$box")
    ((width < 700)) || fail "the second start opened a window $width wide, not a message box"
    xdotool windowactivate --sync "$box" key Return
    gone() { ! kill -0 "$second" 2>/dev/null; }
    poll 10 gone || fail "the second start ran on after its message was answered"
    wait "$second" || status=$?
    ((status == 0)) || fail "the second start ended with status $status"
    kill -9 "$first" 2>/dev/null || true
    pid=""
    echo "a second start while the book waits on its start's message says so and ends"
}
on_display --wm openbox "$E2E_TOOLS/with-session-bus" busy_first

# A bus the caller runs, as a desktop session has one, found both ways a program looks for it:
# by the address in the environment and as the socket in the runtime folder. A book started on
# the test's display leaves the name there free.
caller_bus_left_alone() {
    start_app
    dbus-send "--bus=$E2E_CALLER_BUS" --print-reply --dest=org.freedesktop.DBus \
        /org/freedesktop/DBus org.freedesktop.DBus.NameHasOwner "string:$E2E_APP_ID" \
        | grep -q 'boolean false' || fail "the book took its name on the caller's bus"
    terminate
    echo "a book on the test's display leaves the caller's bus alone"
}
caller_runtime=$E2E_WORK/caller
mkdir -m 0700 "$caller_runtime"
export E2E_CALLER_BUS=unix:path=$caller_runtime/bus
dbus-daemon --session --nofork --nopidfile "--address=$E2E_CALLER_BUS" >/dev/null 2>&1 &
caller_bus=$!
trap 'kill $caller_bus 2>/dev/null; rm -rf "$E2E_WORK"' EXIT
listening() { [[ -S $caller_runtime/bus ]]; }
poll 10 listening || fail "no bus for the caller"
XDG_RUNTIME_DIR=$caller_runtime DBUS_SESSION_BUS_ADDRESS=$E2E_CALLER_BUS \
    on_display caller_bus_left_alone
