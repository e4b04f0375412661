#!/usr/bin/env bash
# interrupt.sh BUNDLE TOOLS [STARTS] [SEED]: starts the real (sanitizer) bundle again and again
# on Xvfb and ends it with SIGTERM or SIGKILL at a random moment: during start-up, while the audio
# loads, during a page turn, while the Preferences window closes and writes its file, and at the
# damaged-resources message box of a copy of the bundle under another name.
# Every run: no abort and no sanitizer report; after SIGTERM the program ends normally within two
# seconds; the preferences file is always the whole old or the whole new file.
# The seed is printed; passing it again replays the same choices (the timing is the machine's).
# VUX_INTERRUPT_MOMENTS limits the moments, e.g. "renamed preferences".
set -euo pipefail
bundle=$1 tools=$2 starts=${3:-30} seed=${4:-$((RANDOM * 32768 + RANDOM))}

if [[ -z ${VUX_INTERRUPT_DISPLAY:-} ]]; then
    # The real program on a real (virtual) display, whatever the caller runs its other tests on.
    unset QT_QPA_PLATFORM
    export VUX_INTERRUPT_DISPLAY=1
    exec "$tools/with-xvfb" "$0" "$@"
fi

app="$bundle/Contents/MacOS/VUX Coloring Book"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export HOME=$work XDG_CONFIG_HOME=$work/config XDG_CONFIG_DIRS=$work/shared
export SDL_AUDIODRIVER=dummy ASAN_OPTIONS=detect_leaks=0 UBSAN_OPTIONS=print_stacktrace=1
prefs=$XDG_CONFIG_HOME/VUXCB1Pref
# The file's bytes, with a stop after them so that a trailing line break counts too.
read_prefs() { if [[ -f $prefs ]]; then cat "$prefs" && echo .; else echo missing; fi; }

# The copy under another name finds no "VUX Coloring Book.app" beside it: a damaged installation.
mkdir -p "$work/elsewhere/Copy.app/Contents/MacOS"
cp "$app" "$work/elsewhere/Copy.app/Contents/MacOS/"
ln -s "$bundle/Contents/Resources" "$work/elsewhere/Copy.app/Contents/Resources"
renamed="$work/elsewhere/Copy.app/Contents/MacOS/VUX Coloring Book"

RANDOM=$seed
echo "interrupted runs: $starts starts, seed $seed"
ms() { sleep "$(printf '0.%03d' $(($1 % 1000)))"; }
pick() { echo $((RANDOM % $1)); }
now_ms() { echo $(($(date +%s%N) / 1000000)); }

pid="" status=0 top=""
main_window() { timeout 30 xdotool search --all --sync --onlyvisible --pid "$pid" --name "^VUX Coloring Book$" | head -1; }
# The content area's top in the window, below the menu bar: from the black frame's top bar.
content_top() {
    if [[ -z $top ]]; then
        sleep 0.5
        import -window "$1" "$work/window.png"
        local frame
        frame=$(convert "$work/window.png" -crop 1x200+9+0 +repage txt:- | awk -F"[,:]" '/#000000/ && !found { print $2; found = 1 }')
        top=$((frame - 5))
    fi
    echo "$top"
}

declare -A ran=()
term_times=() terms=0 kills=0 termkills=0 early=0 rewritten=0 failures=0
fail() { echo "FAIL (start $i, $scenario, $signal): $*"; failures=$((failures + 1)); }

for ((i = 1; i <= starts; i++)); do
    read -ra scenarios <<<"${VUX_INTERRUPT_MOMENTS:-start-up audio page-turn preferences renamed}"
    scenario=${scenarios[$(pick ${#scenarios[@]})]}
    ran[$scenario]=$((${ran[$scenario]:-0} + 1))
    signal=TERM
    (($(pick 2))) && signal=KILL
    old=$(read_prefs)
    new=$old
    target=$app
    [[ $scenario == renamed ]] && target=$renamed && signal=TERM
    "$target" 2>"$work/stderr" &
    pid=$!
    follow=""
    case $scenario in
    start-up) ms "$(pick 1500)" ;;
    audio)
        # The audio device, the SoundFont and the voices load in the moments after the first paint.
        main_window >/dev/null
        ms "$(pick 800)"
        ;;
    page-turn)
        win=$(main_window)
        t=$(content_top "$win")
        for ((k = $(pick 4); k >= 0; k--)); do
            xdotool mousemove --window "$win" $(((RANDOM % 2) ? 100 : 37)) $((t + 657)) click 1
        done
        ms "$(pick 400)"
        ;;
    preferences)
        win=$(main_window)
        # Help > Preferences...: the Help menu's title, then its second item from the keyboard.
        pw=""
        for attempt in 1 2 3; do
            xdotool mousemove --window "$win" 58 9 click 1
            xdotool sleep 0.3 key Down Down Return
            pw=$(timeout 5 xdotool search --all --sync --onlyvisible --pid "$pid" --name "^Preferences$" | head -1) || true
            [[ -n $pw ]] && break
        done
        [[ -n $pw ]] || fail "no Preferences window"
        # The sound box flips; quitting closes the window, which writes the file.
        case $old in missing) new=$'0\n0\n0.' ;; 1*) new=0${old:1} ;; 0*) new=1${old:1} ;; esac
        xdotool mousemove --window "$pw" 140 34 click 1
        ms "$(pick 300)"
        # Half the time a SIGKILL follows the SIGTERM a few moments later, while the file is written.
        [[ $signal == KILL ]] && signal=TERM follow=$(pick 40)
        ;;
    renamed)
        # The message box is the only window; it appeared half a second before the SIGTERM.
        timeout 30 xdotool search --all --sync --onlyvisible --pid "$pid" >/dev/null
        sleep 0.5
        ;;
    esac

    sent=$(now_ms)
    kill -s "$signal" "$pid" 2>/dev/null || true
    if [[ -n $follow ]]; then
        ms "$follow"
        kill -s KILL "$pid" 2>/dev/null || true
        signal=TERM+KILL
        termkills=$((termkills + 1))
    fi
    if [[ $signal == TERM ]]; then
        terms=$((terms + 1))
        while kill -0 "$pid" 2>/dev/null && (($(now_ms) - sent < 2000)); do sleep 0.01; done
        elapsed=$(($(now_ms) - sent))
        if kill -0 "$pid" 2>/dev/null; then
            fail "still running 2 s after SIGTERM"
            kill -s KILL "$pid" 2>/dev/null || true
        fi
        term_times+=("$elapsed")
    elif [[ $signal == KILL ]]; then
        kills=$((kills + 1))
    fi
    status=0
    { wait "$pid"; } 2>/dev/null || status=$? # without the shell's "Killed" line
    case $signal:$status in
    TERM:0 | KILL:137 | TERM+KILL:0 | TERM+KILL:137) ;;
    # Before its handler is in place the signal ends the program as it ends any other.
    TERM:143) early=$((early + 1)) ;;
    *) fail "exit status $status" ;;
    esac
    if grep -qE 'Sanitizer|runtime error|terminate called|Fatal|ASSERT' "$work/stderr"; then
        fail "report on standard error:"
        cat "$work/stderr"
    fi
    got=$(read_prefs)
    if [[ $got != "$old" && $got == "$new" ]]; then
        rewritten=$((rewritten + 1))
    elif [[ $got != "$old" ]]; then
        fail "preferences file is neither the old nor the new one: $(printf %q "$got")"
    fi
done

sorted=$(printf '%s\n' "${term_times[@]}" | sort -n)
count=${#term_times[@]}
median=$(sed -n "$(((count + 1) / 2))p" <<<"$sorted")
echo "starts by moment: $(for s in "${!ran[@]}"; do printf '%s %s, ' "$s" "${ran[$s]}"; done)"
echo "ended by SIGTERM $terms (before the handler was in place: $early), by SIGKILL $kills, by SIGTERM then SIGKILL $termkills"
echo "time to exit after SIGTERM: median ${median:-0} ms, longest $(tail -1 <<<"$sorted") ms"
echo "preferences file replaced by the new one $rewritten times, left whole otherwise"
echo "other files left in the preferences folder: $(ls -A "$XDG_CONFIG_HOME" 2>/dev/null | grep -v "^VUXCB1Pref$" | tr "\n" " ")"
echo "failures: $failures"
((failures == 0))
