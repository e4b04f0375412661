# shellcheck shell=bash
# e2e.sh: what the end-to-end tests share, sourced by each of them. A test calls e2e_setup with
# its BUNDLE and TOOLS arguments, defines its steps as functions and runs each on a display of its
# own with on_display; there the functions below start the program, wait for its windows, look at
# the screen and fail with a message.
#
# Waiting is for a condition, polled every tenth of a second up to a limit, not for a fixed time:
# under the sanitizers, on a busy machine, the program starts and paints many times slower than
# on an idle one, and a time long enough there wastes most of it elsewhere.

# e2e_setup BUNDLE TOOLS [APP]: a private work folder (removed on exit, in E2E_WORK) and the
# program to start: APP, or the bundle's executable.
e2e_setup() {
    E2E_BUNDLE=$1 E2E_TOOLS=$2
    E2E_APP=${3:-"$1/Contents/MacOS/VUX Coloring Book"}
    E2E_WORK=$(mktemp -d)
    trap 'rm -rf "$E2E_WORK"' EXIT
    export E2E_BUNDLE E2E_TOOLS E2E_APP E2E_WORK
    # The real program on a real (virtual) display, whatever the caller runs its other tests on.
    unset QT_QPA_PLATFORM
}

# on_display [--no-wm | --wm NAME] [--screen WxH] [WRAPPER...] FUNCTION: runs FUNCTION under
# `set -euo pipefail` on a fresh Xvfb display (tools/with-xvfb, with evilwm unless told), inside
# WRAPPER (such as tools/with-atspi) if given. The test's functions and exported variables go
# with it; its settings folders are private; the program, if still running, is killed at the end.
on_display() {
    local options=()
    while (($#)); do
        case $1 in
        --no-wm) options+=("$1"); shift ;;
        --wm | --screen) options+=("$1" "$2"); shift 2 ;;
        *) break ;;
        esac
    done
    # shellcheck disable=SC2046 # one name a word
    export -f $(compgen -A function)
    "$E2E_TOOLS/with-xvfb" "${options[@]}" "${@:1:$#-1}" \
        bash -c 'set -euo pipefail; e2e_display_setup; "$1"' e2e "${@: -1}"
}

e2e_display_setup() {
    # Preferences of its own: the run neither reads nor changes the real ones.
    export HOME=$E2E_WORK XDG_CONFIG_HOME=$E2E_WORK/config XDG_CONFIG_DIRS=$E2E_WORK/shared
    pid=""
    trap '[[ -n $pid ]] && kill -9 "$pid" 2>/dev/null || true' EXIT
    E2E_WM=""
    xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && E2E_WM=1
    return 0
}

# fail MESSAGE...: ends the test, with what the program said on standard error if anything.
fail() {
    echo "FAIL: $*" >&2
    if [[ -s ${E2E_WORK:-}/stderr ]]; then
        echo "the program said:" >&2
        cat "$E2E_WORK/stderr" >&2
    fi
    exit 1
}

now_ms() { echo $(($(date +%s%N) / 1000000)); }

# poll SECONDS COMMAND...: true as soon as COMMAND succeeds, tried every tenth of a second for
# SECONDS (decimals too); false if it never did.
poll() {
    local deadline
    deadline=$(($(now_ms) + $(awk -v s="$1" 'BEGIN { printf "%d", s * 1000 }')))
    shift
    until "$@"; do
        (($(now_ms) < deadline)) || return 1
        sleep 0.1
    done
}

# launch [ARGS...]: starts the program (E2E_APP) with silent audio; its process in `pid`, its
# standard error in $E2E_WORK/stderr.
launch() {
    SDL_AUDIODRIVER=dummy ASAN_OPTIONS=detect_leaks=0 "$E2E_APP" "$@" \
        2>"$E2E_WORK/stderr" &
    pid=$!
}

# start_app [ARGS...]: launches the program and waits until its colouring window has painted and
# settled; the window in `win`.
start_app() {
    launch "$@"
    win=$(wait_window --pid "$pid" "^VUX Coloring Book$")
    wait_settled "$win"
}

running() { kill -0 "$pid" 2>/dev/null; }

# ends_normally WHAT: the program has ended or ends, with status 0.
ends_normally() {
    local status=0
    wait "$pid" || status=$?
    pid=""
    ((status == 0)) || fail "exit status $status after $1"
}

# ends_within SECONDS WHAT: the program ends by itself within SECONDS, with status 0.
ends_within() {
    poll "$1" e2e_ended || fail "$2 did not end the program within $1 s"
    ends_normally "$2"
}
e2e_ended() { ! running; }

# terminate: SIGTERM, as logging out sends it; the program closes its windows and ends normally.
terminate() {
    kill -TERM "$pid"
    ends_normally "SIGTERM"
}

# wait_window [--pid PID] NAME [SECONDS]: prints the first visible window whose title matches the
# regular expression NAME (of process PID only, if given), waiting up to SECONDS (30) for one.
# Searched for again and again rather than with xdotool's --sync, whose search fails with
# BadWindow when any window goes away meanwhile.
wait_window() {
    local criteria=()
    if [[ $1 == --pid ]]; then
        criteria=(--all --pid "$2")
        shift 2
    fi
    local name=$1 seconds=${2:-30}
    poll "$seconds" find_window "${criteria[@]}" --name "$name" >/dev/null \
        || fail "no window named $name within $seconds s"
    find_window "${criteria[@]}" --name "$name"
}
# find_window CRITERIA...: prints the first visible window that xdotool's search CRITERIA find.
find_window() {
    local found
    found=$(xdotool search --onlyvisible "$@" 2>/dev/null | head -1 || true)
    [[ -n $found ]] && echo "$found"
}

# visible NAME: some visible window's title matches the regular expression NAME.
visible() { find_window --name "$1" >/dev/null; }

# focused WINDOW: WINDOW has the keyboard.
focused() { [[ $(xdotool getwindowfocus 2>/dev/null || true) == "$1" ]]; }

# focus_seen: a short pause once the keyboard has come to a window, before keys are sent there.
# The program takes the window for its active one when its event loop comes to the change, and
# nothing outside it shows when that is: a key sent sooner could reach the window that had the
# keyboard before. The one fixed wait here, for want of anything to watch.
focus_seen() { sleep 0.3; }

# geometry WINDOW: the window's own area on the screen, X Y WIDTH HEIGHT.
geometry() {
    xwininfo -id "$1" | awk '/Absolute upper-left X/ {x=$NF} /Absolute upper-left Y/ {y=$NF}
        /^  Width/ {w=$NF} /^  Height/ {h=$NF} END {print x, y, w, h}'
}

# frame_extents WINDOW: the frame the window manager put around it, LEFT RIGHT TOP BOTTOM.
frame_extents() { xprop -id "$1" _NET_FRAME_EXTENTS | sed 's/.*= //; s/,//g'; }

# wait_settled WINDOW [UNLIKE]: waits until the window is where it stays and has painted there:
# it is viewable; framed, when a window manager runs; its picture is not blank (an unpainted
# window shows the black of what lies beneath); and two looks in a row find the same geometry,
# frame and picture, so that the program has done rescaling and centring itself once the frame's
# size was known. With UNLIKE, a geometry as `geometry` gives it, only a different one counts: the
# window has taken a change asked for just before.
wait_settled() {
    e2e_last="" e2e_unlike=${2:-}
    poll 30 e2e_still "$1" || fail "the window $1 did not settle: ${e2e_last:-never painted}"
}
e2e_still() {
    local now
    now=$(e2e_look "$1") || { e2e_last=""; return 1; }
    [[ -n $e2e_unlike && $now == "$e2e_unlike "* ]] && return 1
    [[ $now == "$e2e_last" ]] && return 0
    e2e_last=$now
    return 1
}
e2e_look() {
    local info frame="" picture
    info=$(xwininfo -id "$1" 2>/dev/null) || return 1
    [[ $info == *IsViewable* ]] || return 1
    if [[ -n $E2E_WM ]]; then
        frame=$(xprop -id "$1" _NET_FRAME_EXTENTS 2>/dev/null) || return 1
        [[ $frame == *=* ]] || return 1
        frame=${frame#*= }
    fi
    import -silent -window "$1" "$E2E_WORK/look.png" 2>/dev/null || return 1
    picture=$(convert "$E2E_WORK/look.png" -format '%k %#' info:) || return 1
    ((${picture%% *} > 1)) || return 1
    echo "$(geometry "$1") | $frame | $picture"
}

# shoot [WINDOW]: a picture of WINDOW, or of the whole screen, in $E2E_WORK/shot.png.
shoot() { import -silent -window "${1:-root}" "$E2E_WORK/shot.png"; }

# pixel X Y [PICTURE]: the colour at X,Y of PICTURE (the last shot), as RRGGBB.
pixel() { convert "${3:-$E2E_WORK/shot.png}" -format "%[hex:u.p{$1,$2}]" info:; }

# frame_top [PICTURE]: in a picture of the colouring window at its design size, the row where the
# black frame around the canvas begins (its left bar fills columns 7 to 11): the window's content
# starts 5 rows above it, below the menu bar, and the canvas 5 rows below it. Empty if none.
frame_top() {
    convert "${1:-$E2E_WORK/shot.png}" -crop 1x200+9+0 +repage txt:- \
        | awk -F'[,:]' '/#000000/ && !found { print $2; found = 1 }'
}
