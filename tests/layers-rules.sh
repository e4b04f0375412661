#!/usr/bin/env bash
# Each rule of tools/check-layers fails on the fault it guards: on a copy of the sources, each row
# below makes one change (a line added to a file, or a text in it replaced), and check-layers must
# then fail and name it.
set -euo pipefail
source_dir=$(cd "${1:-$(dirname "$0")/..}" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

copy="$work/src"
mkdir -p "$copy"
(cd "$source_dir" && git ls-files --cached --others --exclude-standard -z \
    | grep -zE '\.(cpp|h)$|CMakeLists\.txt$|^tools/|^(README|CODING_GUIDELINES)\.md$' \
    | xargs -0 cp --parents -t "$copy")
(cd "$source_dir" && cp --parents -t "$copy" tools/check-layers)
"$copy/tools/check-layers" >/dev/null || { echo "check-layers fails on the sources as they are"; exit 1; }

# rule | file | line added to it | what the failure must say
rows=(
    "an include names no folder|sound/tones.cpp|#include \"palette.h\"|names no file from the top of the tree"
    "a folder uses one its row leaves out|book/palette.cpp|#include \"coloring/coloringwindow.h\"|book/ may not use coloring/"
    "the toolkit uses the audio engine|platform/ui/controls.cpp|#include \"platform/audio/speech.h\"|platform/ui/ may not use platform/audio/"
    "the audio engine uses the toolkit|platform/audio/mixer.cpp|#include \"platform/ui/scaling.h\"|platform/audio/ may not use platform/ui/"
    "the audio engine uses Qt Widgets|platform/audio/speech.cpp|#include <QWidget>|of Qt Widgets: platform/audio/ uses only"
    "the audio engine uses Qt Gui|platform/audio/sound.cpp|#include <QImage>|of Qt Gui: platform/audio/ uses only"
    "the book's core uses a widget|book/palette.cpp|#include <QLabel>|of Qt Widgets: book/ uses only"
    "the settings use Qt Gui|state/mglobals.cpp|#include <QColor>|of Qt Gui: state/ uses only"
    "the settings use the audio engine|state/mglobals.h|#include \"platform/audio/sound.h\"|state/ may not use platform/audio/"
    "another folder reaches inside the engine|sound/tones.cpp|#include \"platform/audio/mixer.h\"|inside the audio engine"
    "the program includes the test hooks|coloring/coloringwindow.cpp|#include \"platform/audio/testing.h\"|for tests and benchmarks only"
    "the toolkit includes SDL|platform/ui/scaling.cpp|#include <SDL2/SDL.h>|include SDL"
    "a sound includes SDL itself|platform/audio/sound.cpp|#include <SDL2/SDL_audio.h>|include SDL"
    "the toolkit includes espeak-ng|platform/ui/keyboard.cpp|#include <espeak-ng/speak_lib.h>|include espeak-ng"
    "the toolkit includes FluidSynth|platform/ui/controls.cpp|#include <fluidsynth.h>|include FluidSynth"
    "the mixer knows the device|platform/audio/mixer.cpp|#include \"platform/audio/device.h\"|the mixer knows nothing of the device"
    "two parts include each other|platform/ui/accessibility.cpp|#include \"platform/ui/controls.h\"|parts that include each other"
    "a library links one its folder may not use|prefs/CMakeLists.txt|target_link_libraries(vux_prefs PUBLIC vux_coloring)|vux_prefs links vux_coloring"
    "a library links a Qt module its folder may not use|state/CMakeLists.txt|target_link_libraries(vux_state PUBLIC Qt6::Widgets)|vux_state links Qt6::Widgets"
    "the audio engine links the toolkit|platform/audio/CMakeLists.txt|target_link_libraries(vux_audio PRIVATE vux_ui)|vux_audio links vux_ui"
    "a file uses a Qt module its library does not link|platform/system/files.cpp|#include <QWidget>|its library vux_files links only Qt Core"
    "the preferences file uses a widget|prefs/preffile.h|#include <QLabel>|its library vux_preffile links only Qt Core"
    "the program includes the tests' support|coloring/coloringwindow.cpp|#include \"tests/support/listen.h\"|coloring/ may not use tests/support/"
    "the program links the tests' support|app/CMakeLists.txt|target_link_libraries(vux_app PRIVATE vux_testsupport)|vux_app links vux_testsupport: app/ may not use tests/support/"
    "the tests' support uses a Qt module its row leaves out|tests/support/listen.h|#include <QPrinter>|of Qt PrintSupport: tests/support/ uses only"
    "a folder names a type of a room it may not use|menus/menubar.h|namespace platform { class Sound; }|declares platform::Sound, a type of platform/audio/: menus/ may not use"
    "the settings name a type beyond the sounds|state/mglobals.h|namespace platform { class Label; }|declares platform::Label, a type of platform/ui/: state/ may not use"
)
# rule | file | text replaced | its replacement | what the failure must say
edits=(
    "a file belongs to no library|book/CMakeLists.txt|palette.cpp palette.h|palette.cpp|book/palette.h belongs to no library"
    'the README gives a folder a use the table leaves out|README.md|`platform/system/`, `state/`, Qt Core, Gui|`platform/system/`, `state/`, `menus/`, Qt Core, Gui|row of book/ says it uses'
    'the README names a folder the table does not|README.md|`app/`|`apps/`|the layout table'"'"'s rows are'
    'the guidelines list the layers out of order|CODING_GUIDELINES.md|`sound/`, `info/`|`info/`, `sound/`|"Folders are layers, lowest first:" names'
)
failed=0
# verdict RULE WHAT EXPECTED: check-layers on the copy as changed must fail, saying EXPECTED.
verdict() {
    local out
    if out=$("$copy/tools/check-layers" 2>&1); then
        echo "NOT CAUGHT: $1 ($2)"
        failed=1
    elif [[ $out != *"$3"* ]]; then
        echo "CAUGHT, BUT NOT SAID: $1: expected \"$3\" in:"
        echo "$out"
        failed=1
    else
        echo "caught: $1"
    fi
}
for row in "${rows[@]}"; do
    IFS='|' read -r rule file line expected <<<"$row"
    cp "$copy/$file" "$work/saved"
    printf '\n%s\n' "$line" >>"$copy/$file"
    verdict "$rule" "$file: $line" "$expected"
    cp "$work/saved" "$copy/$file"
done
for row in "${edits[@]}"; do
    IFS='|' read -r rule file before after expected <<<"$row"
    cp "$copy/$file" "$work/saved"
    text=$(<"$copy/$file")
    if [[ $text != *"$before"* ]]; then
        echo "NOT TRIED: $rule ($file no longer holds \"$before\")"
        failed=1
        continue
    fi
    printf '%s\n' "${text/"$before"/"$after"}" >"$copy/$file"
    verdict "$rule" "$file: \"$before\" made \"$after\"" "$expected"
    cp "$work/saved" "$copy/$file"
done
exit $failed
