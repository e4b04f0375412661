# shellcheck shell=bash
# orca.sh: GNOME Orca beside the program, for the end-to-end tests that hear what a screen reader
# says. Sourced after e2e.sh; its functions run on the display, inside tools/with-atspi, after
# e2e_display_setup has made HOME and the settings folders private.
#
# Orca speaks through Speech Dispatcher, which it starts itself, and writes each utterance to its
# debug file as a line "SPEECH OUTPUT: '...'". A test marks the file before each key (`press`)
# and waits for what Orca says after the mark (`expect_speech`), polling with a limit. With
# ORCA_LOG_COPY=FILE in the environment, the debug file is copied there at the end, to see why a
# step failed.

ORCA_LAUNCHER="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)/orca-beside-others"
export ORCA_LAUNCHER

# start_orca: Orca, listening to the accessibility bus; its process in `orca_pid`, its debug file
# in `orca_log`. It is stopped on exit, with the program and all that Orca started.
start_orca() {
    local started
    started=$(now_ms)
    orca_log=$E2E_WORK/orca.log orca_pid=""
    : >"$orca_log"
    mark_speech "Orca's start"
    trap 'stop_orca' EXIT
    # Without a sound card Speech Dispatcher waits for one for ever, and Orca with it: a private
    # configuration sends its one voice to ALSA, whose default device here discards the sound.
    printf 'pcm.!default { type null }\n' >"$HOME/.asoundrc"
    mkdir -p "$XDG_CONFIG_HOME/speech-dispatcher"
    cat >"$XDG_CONFIG_HOME/speech-dispatcher/speechd.conf" <<'EOF'
AudioOutputMethod "alsa"
AddModule "espeak-ng" "sd_espeak-ng" "/etc/speech-dispatcher/modules/espeak-ng.conf"
DefaultModule espeak-ng
EOF
    # Its preferences are private too (they live in XDG_DATA_HOME); its own words in English
    # whatever the caller's locale; GSettings in memory, so that no dconf service starts. Key echo
    # off: Orca would say "tab" before the control that Tab reaches. ORCA_RUN marks every process
    # Orca starts, for stop_orca to find.
    XDG_DATA_HOME=$E2E_WORK/data LANG=C.UTF-8 LC_ALL=C.UTF-8 LANGUAGE="" \
        GSETTINGS_BACKEND=memory ORCA_RUN=$E2E_WORK \
        "$ORCA_LAUNCHER" --disable key-echo --debug-file "$orca_log" >"$E2E_WORK/orca.out" 2>&1 &
    orca_pid=$!
    poll 60 orca_listening || fail "Orca did not start within 60 s$(orca_last_words)"
    echo "Orca listens after $(($(now_ms) - started)) ms"
    # A desktop that runs a screen reader says so on the accessibility bus, as toolkits look for.
    dbus-send --session --print-reply --dest=org.a11y.Bus /org/a11y/bus \
        org.freedesktop.DBus.Properties.Set string:org.a11y.Status string:ScreenReaderEnabled \
        variant:boolean:true >/dev/null
}
orca_listening() {
    kill -0 "$orca_pid" 2>/dev/null || fail "Orca ended as it started$(orca_last_words)"
    grep -q "ORCA: Starting registry" "$orca_log"
}
orca_last_words() {
    printf '; the end of its debug file:\n%s' "$(tail -8 "$orca_log")"
    [[ -s $E2E_WORK/orca.out ]] && printf '\nand its output:\n%s' "$(tail -20 "$E2E_WORK/orca.out")"
    return 0
}

# stop_orca: ends the program, Orca and what Orca started, each by its process id, and waits
# until they are gone. Orca's SIGTERM handler says goodbye through speech and can wait on it for
# ever: SIGKILL, and first, so that it cannot start another Speech Dispatcher when its own ends.
# Speech Dispatcher leaves Orca's process group and orphans its voice module, but both carry
# Orca's mark in their environment. (Left alone, they end 5 s after Orca.)
stop_orca() {
    if [[ -n ${ORCA_LOG_COPY:-} && -n ${orca_log:-} ]]; then
        cp "$orca_log" "$ORCA_LOG_COPY" || true
    fi
    if [[ -n ${pid:-} ]]; then
        kill -9 "$pid" 2>/dev/null || true
        wait "$pid" 2>/dev/null || true
    fi
    if [[ -n ${orca_pid:-} ]]; then
        kill -9 "$orca_pid" 2>/dev/null || true
        wait "$orca_pid" 2>/dev/null || true
        orca_pid=""
    fi
    poll 10 none_started_by_orca || echo "still running after Orca: $(started_by_orca)" >&2
}
none_started_by_orca() {
    local p left
    left=$(started_by_orca)
    for p in $left; do kill -9 "$p" 2>/dev/null || true; done
    [[ -z $left ]]
}
started_by_orca() {
    grep -lzxF "ORCA_RUN=$E2E_WORK" /proc/[0-9]*/environ 2>/dev/null | tr -dc '0-9\n' || true
}

# mark_speech WHAT: what Orca says from now on is heard as said after WHAT.
mark_speech() {
    speech_mark=$(wc -l <"$orca_log")
    last_keys=$1 marked_at=$(now_ms)
}
since_mark() { echo $(($(now_ms) - marked_at)); }

# press KEY...: once Orca has done with what came before, marks its debug file and sends the keys
# (xdotool's names) through the X server to the window that has the keyboard, as a keyboard or a
# switch does. Waiting for Orca first keeps what the last step made it say from being heard as
# said after these keys.
press() {
    local what=$1 key
    for key in "$@"; do [[ $key == "$1" ]] || what="$*"; done
    (($# > 1)) && [[ $what == "$1" ]] && what="$1 x$#"
    poll 20 orca_idle || fail "Orca was still busy 20 s after $last_keys"
    mark_speech "$what"
    xdotool key "$@"
}
# repeated N KEY: KEY N times, as words for press.
repeated() { local n; for ((n = 0; n < $1; n++)); do echo "$2"; done; }

# orca_idle: Orca has handled every event it was given: each one queued has been taken from its
# queue or pruned from it in a flood, and each one taken, keys included, has been processed to the
# end.
orca_idle() {
    awk '/EVENT MANAGER: Queueing / { queued++ } /EVENT MANAGER: Dequeued / { taken++ }
        / - EVENT MANAGER: [0-9]+ events pruned\./ { sub(/.* - EVENT MANAGER: /, ""); taken += $1 }
        /^vvvvv PROCESS / { begun++ } /^\^\^\^\^\^ PROCESS / { ended++ }
        END { exit !(queued == taken && begun == ended) }' "$orca_log"
}

# spoken: what Orca said since the mark, an utterance a line.
spoken() {
    sed -n "$((speech_mark + 1)),\$ s/^.* - SPEECH OUTPUT: '\(.*\)' *{.*$/\1/p" "$orca_log"
}
# heard PATTERN: something Orca said since the mark matches the extended regular expression.
heard() { spoken | grep -Eq -- "$1"; }
quoted_speech() {
    local line said
    said=$(spoken)
    [[ -n $said ]] || { echo " nothing"; return; }
    while IFS= read -r line; do printf '\n    %s' "$line"; done <<<"$said"
}

# expect_speech PATTERN [SECONDS]: Orca says something that matches PATTERN after the last keys,
# within SECONDS (20).
expect_speech() {
    poll "${2:-20}" heard "$1" \
        || fail "after $last_keys Orca did not say /$1/ within ${2:-20} s; it said:$(quoted_speech)"
    echo "$last_keys: \"$(spoken | grep -E -- "$1" | head -1)\" ($(since_mark) ms)"
}
# orca_focus: the object that Orca presents as having the focus, as "[ROLE | NAME]".
orca_focus() {
    grep -o 'locusOfFocus: \[[^]]*\]' "$orca_log" | tail -1 | sed 's/^locusOfFocus: //'
}
# expect_focus PATTERN: once Orca has done with the last keys, the object it presents as having
# the focus matches PATTERN, within 20 s. On many keys pressed at once Orca passes over the
# controls that the focus has already left; where the keys led is where it ends.
expect_focus() {
    poll 20 focus_matches "$1" || fail "after $last_keys Orca's focus is $(orca_focus), not /$1/"
    echo "$last_keys: the focus on $(orca_focus) ($(since_mark) ms)"
}
focus_matches() { orca_idle && orca_focus | grep -Eq -- "$1"; }

# expect_seen PATTERN: an event that Orca was given since the last keys names an object that
# matches PATTERN, as "[ROLE | NAME]", within 20 s: the tree has changed, whether Orca says so or
# not.
expect_seen() {
    poll 20 seen "$1" || fail "after $last_keys Orca was given no event about /$1/"
    echo "$last_keys: Orca was told of $(seen_objects | grep -E -- "$1" | head -1)"
}
seen() { seen_objects | grep -Eq -- "$1"; }
seen_objects() {
    sed -n "$((speech_mark + 1)),\$ s/^.* - EVENT MANAGER: [^ ]* for \(\[[^]]*\]\).*/\1/p" \
        "$orca_log"
}
