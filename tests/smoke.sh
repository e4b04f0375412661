#!/usr/bin/env bash
# Starts the real bundle under Xvfb with a window manager, takes a picture of its window once it
# has painted and checks that the canvas inside the black frame shows page 1 pixel for pixel.
# A bad scanning setting, in the file and on the command line, is told on standard error and the
# book starts anyway.
# smoke.sh BUNDLE TOOLS [COMMAND]: COMMAND starts the program (the bundle's executable by default).
set -euo pipefail
source "$(dirname "$0")/support/e2e.sh"
e2e_setup "$@"

first_paint() {
    mkdir -p "$XDG_CONFIG_HOME"
    printf 'stop-seconds=99\n' >"$XDG_CONFIG_HOME/vux-coloring-book-scanning.conf"
    start_app --scan-seconds=fast
    shoot "$win"
    running || fail "the program ended by itself"
    grep -q 'line 1: stop-seconds=99 is not .*; using the default, 1.5\.$' "$E2E_WORK/stderr" \
        || fail "no line on standard error for the bad value in the settings file"
    grep -q -- '--scan-seconds=fast is not .*; using 1.5 seconds\.$' "$E2E_WORK/stderr" \
        || fail "no line on standard error for the bad --scan-seconds"
    # Logging out sends SIGTERM: the program closes its windows and ends normally.
    terminate
}
on_display first_paint

top=$(frame_top "$E2E_WORK/shot.png")
[[ -n $top ]] || fail "no black frame in the window"
canvas_top=$((top + 5))
convert "$E2E_WORK/shot.png" -crop "800x600+12+$canvas_top" +repage "$E2E_WORK/canvas.png"
differing=$(compare -metric AE "$E2E_WORK/canvas.png" "$E2E_BUNDLE/Contents/Resources/Picture1.bmp" null: 2>&1 || true)
echo "canvas at (12, $canvas_top), pixels differing from page 1: $differing"
[[ $differing == 0 ]]
