#!/usr/bin/env bash
# hints.sh BUNDLE TOOLS [--no-wm]: the real bundle on Xvfb, with a window manager or on the bare X
# server. Clicks on the current-colour circle and the D and L letters open their hint windows,
# which become active; coming back to the colouring window closes them; Return presses OK.
# Print with printing off opens the printing hint, whose Ctrl+H opens the help window.
set -euo pipefail
# The real program on a real (virtual) display, whatever the caller runs its other tests on.
unset QT_QPA_PLATFORM
bundle=$1 tools=$2 mode=${3:-}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export VUX_APP="$bundle/Contents/MacOS/VUX Coloring Book" VUX_WORK=$work

"$tools/with-xvfb" $mode bash -c '
    set -euo pipefail
    export HOME=$VUX_WORK XDG_CONFIG_HOME=$VUX_WORK/config XDG_CONFIG_DIRS=$VUX_WORK/shared
    SDL_AUDIODRIVER=dummy ASAN_OPTIONS=detect_leaks=0 "$VUX_APP" 2>"$VUX_WORK/stderr" &
    pid=$!
    trap "kill $pid 2>/dev/null || true" EXIT
    win=$(timeout 30 xdotool search --sync --onlyvisible --name "^VUX Coloring Book$" | head -1)
    [[ -n $win ]] || { echo "no window"; exit 1; }
    sleep 1

    # The content area starts below the menu bar: find the top bar of the black frame (row 5).
    import -window "$win" "$VUX_WORK/window.png"
    frame=$(convert "$VUX_WORK/window.png" -crop 1x200+9+0 +repage txt:- | awk -F"[,:]" "/#000000/ && !found { print \$2; found = 1 }")
    top=$((frame - 5))

    hints() { # the visible hint windows (470 by 120) of the program
        local w info
        for w in $(xdotool search --onlyvisible --pid $pid 2>/dev/null || true); do
            info=$(xwininfo -id "$w" 2>/dev/null || true)
            [[ $info == *"Width: 470"* && $info == *"Height: 120"* ]] && echo "$w"
        done | sort -u
    }
    click() { xdotool mousemove --window "$win" "$1" $((top + $2)) click 1; }
    expect() { # expect COUNT WHAT: waits up to 10 s for COUNT hint windows
        for _ in $(seq 100); do [[ $(hints | wc -l) == "$1" ]] && return 0; sleep 0.1; done
        echo "FAIL: $2: $(hints | wc -l) hint windows"; exit 1
    }
    expect_active_hint() {
        for _ in $(seq 100); do
            [[ $(hints) == "$(xdotool getwindowfocus 2>/dev/null || true)" ]] && return 0; sleep 0.1
        done
        echo "FAIL: $1: the hint window is not active"; exit 1
    }
    expect_focus() { # expect_focus WINDOW WHAT: the keyboard goes to WINDOW within 10 s
        local focus
        for _ in $(seq 100); do
            # evilwm leaves the focus at PointerRoot, where it follows the pointer (over WINDOW here).
            focus=$(xdotool getwindowfocus 2>&1 || true)
            if [[ $focus == "$1" || $focus == *"focused window of 1."* ]]; then
                sleep 0.5 # and the program has seen it
                return 0
            fi
            sleep 0.1
        done
        echo "FAIL: $2: the keyboard did not come back ($(xdotool getwindowfocus 2>&1), want $1)"; exit 1
    }
    circle="854 656" letter_d="826 637" letter_l="882 637" page_label="100 630"

    click $circle;     expect 1 "circle";           expect_active_hint "circle"
    click $page_label; expect 0 "back to the page"
    click $letter_d;   expect 1 "D";                expect_active_hint "D"
    # From the D hint straight to L: the return closes D, the click opens L.
    click $letter_l;   sleep 1; expect 1 "D then L"; expect_active_hint "L"
    click $page_label; expect 0 "back to the page again"
    click $circle;     expect 1 "circle again";     expect_active_hint "circle again"
    # Closed from the keyboard, the hint hands the keyboard back to the colouring window: Print
    # there, with printing off, opens the printing hint; its Ctrl+H opens the help, which closes it.
    xdotool key Return; expect 0 "Return in the circle hint"
    expect_focus "$win" "Return in the circle hint"
    xdotool key ctrl+p; expect 1 "Print";           expect_active_hint "Print"
    xdotool key ctrl+h
    # Searched for again and again rather than with --sync: the hint closing meanwhile can make
    # one search fail with BadWindow as the window goes from under it.
    help=""
    for _ in $(seq 100); do
        help=$(xdotool search --onlyvisible --name "^Help$" 2>/dev/null | head -1 || true)
        [[ -n $help ]] && break
        sleep 0.1
    done
    [[ -n $help ]] || { echo "FAIL: Ctrl+H in the printing hint opened no help window"; exit 1; }
    expect 0 "help window in front"
    kill -0 $pid
    echo "hint windows open, take activation and close as they should"
'
