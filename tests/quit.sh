#!/usr/bin/env bash
# quit.sh BUNDLE TOOLS: the real bundle on Xvfb. With the About window in front, Ctrl+Q ends the
# program, as it does from every window.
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
    SDL_AUDIODRIVER=dummy ASAN_OPTIONS=detect_leaks=0 "$VUX_APP" 2>"$VUX_WORK/stderr" &
    pid=$!
    trap "kill $pid 2>/dev/null || true" EXIT
    win=$(timeout 30 xdotool search --sync --onlyvisible --name "^VUX Coloring Book$" | head -1)
    [[ -n $win ]] || { echo "no window"; exit 1; }
    sleep 1

    # Help > About from the menu bar: open File, step right to Help, whose first item is About.
    xdotool mousemove --window "$win" 12 10 click 1
    sleep 0.5
    xdotool key Right
    sleep 0.5
    xdotool key Return
    about=$(timeout 10 xdotool search --sync --onlyvisible --name "^About$" | head -1)
    [[ -n $about ]] || { echo "FAIL: the About command opened no About window"; exit 1; }
    for _ in $(seq 100); do
        [[ $(xdotool getwindowfocus 2>/dev/null || true) == "$about" ]] && break; sleep 0.1
    done
    [[ $(xdotool getwindowfocus 2>/dev/null || true) == "$about" ]] \
        || { echo "FAIL: the About window is not in front"; exit 1; }
    sleep 0.5 # and the program has seen it

    xdotool key ctrl+q
    for _ in $(seq 100); do kill -0 $pid 2>/dev/null || break; sleep 0.1; done
    if kill -0 $pid 2>/dev/null; then echo "FAIL: Ctrl+Q in the About window did not quit"; exit 1; fi
    wait $pid || { echo "FAIL: exit status $? after Ctrl+Q"; exit 1; }
    trap - EXIT
    echo "Ctrl+Q in the About window quits the program"
'
