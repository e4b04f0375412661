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
source "$(dirname "$0")/support/e2e.sh"
e2e_setup "$1" "$2"
export starts=${3:-30} seed=${4:-$((RANDOM * 32768 + RANDOM))}

# The file's bytes, with a stop after them so that a trailing line break counts too.
read_prefs() { if [[ -f $prefs ]]; then cat "$prefs" && echo .; else echo missing; fi; }
ms() { sleep "$(printf '0.%03d' $(($1 % 1000)))"; }
pick() { echo $((RANDOM % $1)); }
main_window() { wait_window --pid "$pid" "^VUX Coloring Book$"; }
# The content area's top in the window, below the menu bar: from the black frame's top bar.
content_top() {
    if [[ -z $top ]]; then
        wait_settled "$1"
        shoot "$1"
        top=$(frame_top)
        [[ -n $top ]] || fail "no black frame in the window"
        top=$((top - 5))
    fi
    echo "$top"
}
# The windows of the program shown now that are not in the sorted list BEFORE.
new_windows() { comm -13 <(echo "$1") <(xdotool search --onlyvisible --pid "$pid" 2>/dev/null | sort); }
menu_open() { [[ -n $(new_windows "$1") ]]; }
# A fault of this start: counted, and the starts go on.
fault() { echo "FAIL (start $i, $scenario, $signal): $*"; failures=$((failures + 1)); }

interrupted_starts() {
    local app=$E2E_APP
    export UBSAN_OPTIONS=print_stacktrace=1
    prefs=$XDG_CONFIG_HOME/VUXCB1Pref

    # The copy under another name finds no "VUX Coloring Book.app" beside it: a damaged installation.
    mkdir -p "$E2E_WORK/elsewhere/Copy.app/Contents/MacOS"
    cp "$app" "$E2E_WORK/elsewhere/Copy.app/Contents/MacOS/"
    ln -s "$E2E_BUNDLE/Contents/Resources" "$E2E_WORK/elsewhere/Copy.app/Contents/Resources"
    local renamed="$E2E_WORK/elsewhere/Copy.app/Contents/MacOS/VUX Coloring Book"

    RANDOM=$seed
    echo "interrupted runs: $starts starts, seed $seed"

    local -A ran=()
    local term_times=() terms=0 kills=0 termkills=0 early=0 rewritten=0
    local scenarios scenario signal old new target follow win t k pw before box sent elapsed status got
    failures=0 top=""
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
        E2E_APP=$target launch
        follow=""
        case $scenario in
        start-up) ms "$(pick 1500)" ;;
        audio)
            # The audio device, the SoundFont and the voices load in the moments after the first
            # paint.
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
            wait_settled "$win"
            # Help > Preferences...: the Help menu's title, then its second item from the keyboard
            # once the menu, a window of its own, shows.
            pw=""
            for _ in 1 2 3; do
                before=$(xdotool search --onlyvisible --pid "$pid" 2>/dev/null | sort)
                xdotool mousemove --window "$win" 58 9 click 1
                poll 5 menu_open "$before" || continue
                xdotool key Down Down Return
                pw=$(wait_window --pid "$pid" "^Preferences$" 5 2>/dev/null) || true
                [[ -n $pw ]] && break
            done
            [[ -n $pw ]] || fault "no Preferences window"
            # The sound box flips; quitting closes the window, which writes the file.
            case $old in missing) new=$'0\n0\n0.' ;; 1*) new=0${old:1} ;; 0*) new=1${old:1} ;; esac
            xdotool mousemove --window "$pw" 140 34 click 1
            ms "$(pick 300)"
            # Half the time a SIGKILL follows the SIGTERM a few moments later, while the file is
            # written.
            [[ $signal == KILL ]] && signal=TERM follow=$(pick 40)
            ;;
        renamed)
            # The message box is the only window: the SIGTERM comes once it has painted.
            box=$(wait_window --pid "$pid" "")
            wait_settled "$box"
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
            while running && (($(now_ms) - sent < 2000)); do sleep 0.01; done
            elapsed=$(($(now_ms) - sent))
            if running; then
                fault "still running 2 s after SIGTERM"
                kill -s KILL "$pid" 2>/dev/null || true
            fi
            term_times+=("$elapsed")
        elif [[ $signal == KILL ]]; then
            kills=$((kills + 1))
        fi
        status=0
        { wait "$pid"; } 2>/dev/null || status=$? # without the shell's "Killed" line
        pid=""
        case $signal:$status in
        TERM:0 | KILL:137 | TERM+KILL:0 | TERM+KILL:137) ;;
        # Before its handler is in place the signal ends the program as it ends any other; every
        # other moment comes after a window has shown, long after the handler is there.
        TERM:143)
            if [[ $scenario == start-up ]]; then early=$((early + 1))
            else fault "SIGTERM ended the program without its handler"; fi
            ;;
        *) fault "exit status $status" ;;
        esac
        if grep -qE 'Sanitizer|runtime error|terminate called|Fatal|ASSERT' "$E2E_WORK/stderr"; then
            fault "report on standard error:"
            cat "$E2E_WORK/stderr"
        fi
        got=$(read_prefs)
        if [[ $got != "$old" && $got == "$new" ]]; then
            rewritten=$((rewritten + 1))
        elif [[ $got != "$old" ]]; then
            fault "preferences file is neither the old nor the new one: $(printf %q "$got")"
        fi
    done

    local sorted count median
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
}
on_display interrupted_starts
