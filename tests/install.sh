#!/usr/bin/env bash
# install.sh BUILD TOOLS APP_ID: installs the build into a temporary DESTDIR, checks the layout and
# the desktop files with the real validators, and starts the installed program the way the
# desktop entry does, through the launcher link, checking that its window shows page 1.
set -euo pipefail
build=$1 tools=$2 id=$3
tests=$(cd "$(dirname "$0")" && pwd)
source "$tests/support/e2e.sh"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

prefix=/usr/local
DESTDIR=$work/root cmake --install "$build" --prefix "$prefix" >/dev/null
root=$work/root$prefix
bundle=$root/lib/vux-coloring-book/VUX\ Coloring\ Book.app

# The launcher: a relative link to the bundle's executable, so the tree may move.
launcher=$root/bin/vux-coloring-book
[[ -L $launcher ]] || fail "bin/vux-coloring-book is not a link"
[[ $(readlink "$launcher") != /* ]] || fail "the launcher link is absolute"
[[ $(readlink -f "$launcher") == "$bundle/Contents/MacOS/VUX Coloring Book" ]] \
    || fail "the launcher points to $(readlink -f "$launcher")"

# Icons at every size the desktop looks for, each as large as its folder says.
for size in 16 24 32 48 64 128 256; do
    icon=$root/share/icons/hicolor/${size}x$size/apps/$id.png
    [[ $(identify -format %wx%h "$icon") == "${size}x$size" ]] || fail "icon $icon"
done
[[ -f $root/share/icons/hicolor/scalable/apps/$id.svg ]] || fail "no scalable icon"

# Documents, and a manual page that man renders without a warning.
for doc in README LICENSE screenshots/screenshot.png screenshots/screenshot-french.png; do
    [[ -s $root/share/doc/vux-coloring-book/$doc ]] || fail "no $doc in share/doc"
done
warnings=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -E UTF-8 -l -Tutf8 -Z \
    "$root/share/man/man6/vux-coloring-book.6" 2>&1 >/dev/null)
[[ -z $warnings ]] || fail "man page: $warnings"

# The real validators: silence from desktop-file-validate; AppStream checks the metainfo against
# the desktop entry and the icons of the installed tree. validate-tree looks under usr/share
# only, and finds nothing under usr/local/share: it gets a copy of share/ laid out as /usr.
desktop=$root/share/applications/$id.desktop
report=$(desktop-file-validate "$desktop" 2>&1) || fail "desktop-file-validate: $report"
[[ -z $report ]] || fail "desktop-file-validate: $report"
mkdir -p "$work/tree/usr"
cp -r "$root/share" "$work/tree/usr/"
appstreamcli validate-tree --no-net "$work/tree" || fail "appstreamcli validate-tree"

# The Exec line of one group of the entry: the main one, or an action's.
exec_line() {
    awk -v group="[$1]" '/^\[/ { here = ($0 == group) } here && sub(/^Exec=/, "")' "$desktop"
}

# Start it by the entry's Exec line, with the installed bin/ first in the search path.
command=$(exec_line "Desktop Entry")
found=$(PATH=$root/bin:$PATH command -v "${command%% *}") || fail "Exec=$command not found"
[[ $found == "$launcher" ]] || fail "Exec=$command starts $found"
# The menu's "Full screen" action starts the same command in full screen.
action=$(exec_line "Desktop Action fullscreen")
[[ $action == "$command --fullscreen" ]] || fail "the full-screen action runs Exec=$action"
# And its "Switch scanning" action, with switch scanning on.
action=$(exec_line "Desktop Action scan")
[[ $action == "$command --scan" ]] || fail "the switch-scanning action runs Exec=$action"
grep -qx "Name=Switch scanning" "$desktop" || fail "no action named Switch scanning"
"$tests/smoke.sh" "$bundle" "$tools" "$found"
