#!/usr/bin/env bash
# accessibility.sh BUNDLE TOOLS: the real bundle on Xvfb with evilwm and a private session bus
# carrying AT-SPI's accessibility bus, as a desktop with a screen reader has them. Started in
# English, Spanish and French in turn, the program is walked and used through AT-SPI by
# atspi_client.py: the swatches' and the picture's names, a swatch and Random pressed through
# their press actions. The program ends normally each time. In French it runs in full screen,
# scaled, and the places the tree gives are checked against what the screen shows.
set -euo pipefail
source "$(dirname "$0")/support/e2e.sh"
e2e_setup "$@"
export VUX_CLIENT
VUX_CLIENT="$(cd "$(dirname "$0")" && pwd)/atspi_client.py"

each_language() {
    mkdir -p "$XDG_CONFIG_HOME"
    local language args checks status
    # Sound on, printing off, and the language by its digit.
    for language in 0:English 1:Spanish 2:French; do
        printf "1\n0\n%s" "${language%%:*}" >"$XDG_CONFIG_HOME/VUXCB1Pref"
        args=() checks=()
        [[ $language == *French ]] && args=(--fullscreen) checks=(drawn)
        # Qt exports its tree without asking the desktop whether a screen reader runs.
        QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 launch "${args[@]}"
        status=0
        "$VUX_CLIENT" "$pid" "${language#*:}" "${checks[@]}" || status=$?
        ((status == 0)) || fail "the AT-SPI client found a fault in ${language#*:} (status $status)"
        terminate
    done
}
on_display "$E2E_TOOLS/with-atspi" each_language
