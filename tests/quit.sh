#!/usr/bin/env bash
# quit.sh BUNDLE TOOLS: the real bundle on Xvfb with evilwm. Every quit request ends the program
# within 2 s, whichever window has the keyboard and however it got there:
#   - Ctrl+Q with the About window in front;
#   - Ctrl+Q after `xdotool windowactivate` was aimed at the window manager's frame around About
#     (found by its size): xdotool then moves evilwm to a desktop that does not exist, which hides
#     every window, and the key reaches no window of ours until the desktop is back;
#   - SIGTERM while every window is hidden that way.
set -euo pipefail
# The real program on a real (virtual) display, whatever the caller runs its other tests on.
unset QT_QPA_PLATFORM
bundle=$1 tools=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export VUX_APP="$bundle/Contents/MacOS/VUX Coloring Book" VUX_WORK=$work

"$tools/with-xvfb" bash -c '
    set -euo pipefail
    export HOME=$VUX_WORK XDG_CONFIG_HOME=$VUX_WORK/config XDG_CONFIG_DIRS=$VUX_WORK/shared
    pid=""
    trap "[[ -n \$pid ]] && kill -9 \$pid 2>/dev/null || true" EXIT

    fail() { echo "FAIL: $*"; exit 1; }
    # poll TENTHS COMMAND...: true as soon as COMMAND succeeds, within TENTHS tenths of a second.
    poll() {
        local tenths=$1; shift
        for _ in $(seq "$tenths"); do "$@" && return 0; sleep 0.1; done
        "$@"
    }
    visible() { xdotool search --onlyvisible --name "$1" >/dev/null 2>&1; }
    focused() { [[ $(xdotool getwindowfocus 2>/dev/null || true) == "$1" ]]; }
    gone() { ! kill -0 "$pid" 2>/dev/null; }
    moreWindowsThan() { (($(xdotool search --onlyvisible --name "" | wc -l) > $1)); }

    start() {
        SDL_AUDIODRIVER=dummy ASAN_OPTIONS=detect_leaks=0 "$VUX_APP" 2>"$VUX_WORK/stderr" &
        pid=$!
        main=$(timeout 30 xdotool search --sync --onlyvisible --name "^VUX Coloring Book$" | head -1)
        [[ -n $main ]] || fail "no window"
        # The menu bar takes clicks once the window has painted and settled.
        poll 50 focused "$main" || true
    }
    # Help > About with the mouse: open File, step right to Help, whose first item is About.
    openAboutByMouse() {
        local shown
        shown=$(xdotool search --onlyvisible --name "" | wc -l)
        xdotool mousemove --window "$main" 12 10 click 1
        # The File menu is a window of its own.
        poll 50 moreWindowsThan "$shown" || true
        xdotool key Right
        sleep 0.3 # the Help menu opens on the next turn of the menu bar
        xdotool key Return
        about=$(timeout 10 xdotool search --sync --onlyvisible --name "^About$" | head -1)
        [[ -n $about ]] || fail "the About command opened no About window"
    }
    # endsWithin2s WHAT: the program ends by itself within 2 s, with status 0.
    endsWithin2s() {
        poll 20 gone || fail "$1 did not end the program within 2 s"
        local status=0
        wait "$pid" || status=$?
        pid=""
        ((status == 0)) || fail "exit status $status after $1"
        echo "$1: the program ended within 2 s"
    }
    # The windows that are new since BEFORE (a sorted list), by the size of About with no frame.
    frameAroundAbout() {
        local w
        for w in $(comm -13 <(echo "$1") <(xdotool search --onlyvisible --name "" | sort)); do
            [[ $w != "$about" && $(xdotool getwindowgeometry "$w") == *527x227* ]] && { echo "$w"; return; }
        done
    }
    # Aims windowactivate at the frame around About, as a script that finds windows by size does.
    activateTheFrame() {
        local before
        before=$(xdotool search --onlyvisible --name "" | sort)
        openAboutByMouse
        frame=$(frameAroundAbout "$before")
        [[ -n $frame ]] || fail "no window manager frame of the About window found"
        timeout 3 xdotool windowactivate --sync "$frame" 2>/dev/null || true
        # Every window of ours is hidden now, and the program still runs: not a fault of its own.
        poll 30 bash -c "! xdotool search --onlyvisible --name \"^VUX Coloring Book\$|^About\$\" >/dev/null" \
            || echo "note: the windows stayed on the screen"
        kill -0 "$pid" 2>/dev/null || fail "the program ended by itself"
    }

    start
    openAboutByMouse
    poll 100 focused "$about" || fail "the About window is not in front"
    sleep 0.3 # and the program has seen it
    xdotool key ctrl+q
    endsWithin2s "Ctrl+Q in the About window"

    start
    activateTheFrame
    # The user brings the desktop back; the key then reaches the About window again.
    xdotool set_desktop 0
    poll 50 visible "^About$" || fail "the About window did not come back with its desktop"
    xdotool mousemove --window "$about" 100 60
    poll 50 focused "$about" || fail "the About window has not the keyboard"
    sleep 0.3
    xdotool key ctrl+q
    endsWithin2s "Ctrl+Q after windowactivate on the frame"

    start
    activateTheFrame
    kill -TERM "$pid"
    endsWithin2s "SIGTERM with every window hidden"
'
