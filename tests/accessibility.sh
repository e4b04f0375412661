#!/usr/bin/env bash
# accessibility.sh BUNDLE TOOLS: the real bundle on Xvfb with evilwm and a private session bus
# carrying AT-SPI's accessibility bus, as a desktop with a screen reader has them. Started in
# English, Spanish and French in turn, the program is walked and used through AT-SPI by
# atspi_client.py: the swatches' and the picture's names, a swatch and Random pressed through
# their press actions. The program ends normally each time. In French it runs in full screen,
# scaled, and the places the tree gives are checked against what the screen shows.
set -euo pipefail
# The real program on a real (virtual) display, whatever the caller runs its other tests on.
unset QT_QPA_PLATFORM
bundle=$1 tools=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export VUX_APP="$bundle/Contents/MacOS/VUX Coloring Book" VUX_WORK=$work
export VUX_CLIENT
VUX_CLIENT="$(cd "$(dirname "$0")" && pwd)/atspi_client.py"

"$tools/with-xvfb" "$tools/with-atspi" bash -c '
    set -euo pipefail
    export HOME=$VUX_WORK XDG_CONFIG_HOME=$VUX_WORK/config XDG_CONFIG_DIRS=$VUX_WORK/shared
    mkdir -p "$XDG_CONFIG_HOME"
    pid=""
    trap "[[ -n \$pid ]] && kill -9 \$pid 2>/dev/null || true" EXIT

    # Sound on, printing off, and the language by its digit.
    for language in 0:English 1:Spanish 2:French; do
        printf "1\n0\n%s" "${language%%:*}" >"$XDG_CONFIG_HOME/VUXCB1Pref"
        args=() checks=()
        [[ $language == *French ]] && args=(--fullscreen) checks=(drawn)
        # Qt exports its tree without asking the desktop whether a screen reader runs.
        QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 SDL_AUDIODRIVER=dummy ASAN_OPTIONS=detect_leaks=0 \
            "$VUX_APP" "${args[@]}" 2>"$VUX_WORK/stderr" &
        pid=$!
        status=0
        "$VUX_CLIENT" "$pid" "${language#*:}" "${checks[@]}" || status=$?
        if ((status != 0)); then
            echo "the program said:"; cat "$VUX_WORK/stderr"
            exit "$status"
        fi
        kill -TERM "$pid"
        status=0
        wait "$pid" || status=$?
        pid=""
        ((status == 0)) || { echo "FAIL: exit status $status after SIGTERM"; cat "$VUX_WORK/stderr"; exit 1; }
    done
'
