#!/usr/bin/env bash
# Starts the real bundle under Xvfb with a window manager, takes a screenshot of its window and
# checks that the canvas inside the black frame shows page 1 pixel for pixel.
# smoke.sh BUNDLE TOOLS [COMMAND]: COMMAND starts the program (the bundle's executable by default).
set -euo pipefail
# The real program on a real (virtual) display, whatever the caller runs its other tests on.
unset QT_QPA_PLATFORM
bundle=$1 tools=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export VUX_APP=${3:-"$bundle/Contents/MacOS/VUX Coloring Book"} VUX_WORK=$work
# Preferences of its own: the run neither reads nor changes the real ones.
export XDG_CONFIG_HOME=$work/config XDG_CONFIG_DIRS=$work/xdg

"$tools/with-xvfb" bash -c '
    set -euo pipefail
    SDL_AUDIODRIVER=dummy ASAN_OPTIONS=detect_leaks=0 "$VUX_APP" 2>"$VUX_WORK/stderr" &
    pid=$!
    trap "kill $pid 2>/dev/null || true" EXIT
    win=$(timeout 30 xdotool search --sync --onlyvisible --name "^VUX Coloring Book$" | head -1)
    [[ -n $win ]] || { echo "no window"; exit 1; }
    sleep 1
    import -window "$win" "$VUX_WORK/window.png"
    kill -0 $pid   # still running
    # Logging out sends SIGTERM: the program closes its windows and ends normally.
    kill -TERM $pid
    wait $pid || { echo "FAIL: exit status $? after SIGTERM"; exit 1; }
    trap - EXIT
'
# The left frame bar (columns 7 to 11) starts 5 pixels above the canvas, below the menu bar.
convert "$work/window.png" -crop 1x200+9+0 +repage txt:"$work/column.txt"
frame_top=$(awk -F'[,:]' '/#000000/ { print $2; exit }' "$work/column.txt")
[[ -n $frame_top ]] || { echo "FAIL: no black frame in the window"; exit 1; }
canvas_top=$((frame_top + 5))
convert "$work/window.png" -crop "800x600+12+$canvas_top" +repage "$work/canvas.png"
differing=$(compare -metric AE "$work/canvas.png" "$bundle/Contents/Resources/Picture1.bmp" null: 2>&1 || true)
echo "canvas at (12, $canvas_top), pixels differing from page 1: $differing"
[[ $differing == 0 ]]
