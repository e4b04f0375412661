#!/usr/bin/env bash
# scanning.sh BUNDLE TOOLS: switch scanning in the real bundle, played as a child who uses switches
# plays it, on Xvfb with evilwm and a private session bus carrying AT-SPI's accessibility bus:
# atspi_scan.py follows the scan through AT-SPI, as switch-access software and screen readers do,
# chooses Red and fills the cat's belly on page 1 in at most 16 presses (linear Tab takes 42):
#   - started with --scan=step, with Tab and Space (two switches);
#   - started with --scan=auto, with Space alone (one switch), the scan moving by itself;
#   - started without scanning and given bare --scan by a second start, as the desktop entry's
#     "Switch scanning" action gives it: with no settings file that names a kind, auto scanning,
#     in the running book.
# The stops are short (--scan-seconds) so that the auto runs are quick; the test waits for the
# focus to move, never for a time.
set -euo pipefail
source "$(dirname "$0")/support/e2e.sh"
e2e_setup "$@"
export VUX_SCAN_CLIENT
VUX_SCAN_CLIENT="$(cd "$(dirname "$0")" && pwd)/atspi_scan.py"
# Long enough for the client to hear each stop and answer under the sanitizers.
export STOP_SECONDS=1.5

play() { # play KIND: the client plays the running program with that kind of scanning
    local status=0
    "$VUX_SCAN_CLIENT" "$pid" "$1" || status=$?
    ((status == 0)) || fail "the switch user did not fill the belly by $1 scanning (status $status)"
}

each_kind() {
    mkdir -p "$XDG_CONFIG_HOME"
    # Sound off, printing off, English.
    printf "0\n0\n0" >"$XDG_CONFIG_HOME/VUXCB1Pref"
    # Qt exports its tree without asking the desktop whether a screen reader runs.
    export QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1
    start_app --scan=step
    play step
    terminate

    start_app --scan=auto "--scan-seconds=$STOP_SECONDS"
    play auto
    terminate

    start_app
    local status=0
    SDL_AUDIODRIVER=dummy ASAN_OPTIONS=detect_leaks=0 "$E2E_APP" --scan \
        "--scan-seconds=$STOP_SECONDS" 2>"$E2E_WORK/stderr2" || status=$?
    ((status == 0)) || fail "the second start with --scan ended with status $status"
    play auto
    terminate
}
on_display "$E2E_TOOLS/with-atspi" each_kind
