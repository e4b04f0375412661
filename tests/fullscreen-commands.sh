#!/usr/bin/env bash
# fullscreen-commands.sh BUILD APP_ID: runs every command the installed texts (the manual page,
# the user guide in its three languages and the help) give for starting in full screen for every
# user, on staged trees: the package's layout under /usr, make install's under /usr/local, and
# make install's with the empty entry that piping sed through tee used to leave. Each command
# either leaves a valid entry with --fullscreen in /usr/local/share/applications, readable by
# everyone, or reports a failure and leaves every file as it was. Each text gives a command that
# works on each of the first two layouts.
set -euo pipefail
build=$1 id=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

fail() {
    echo "FAIL: $*" >&2
    exit 1
}

# The two layouts as cmake --install lays them out: the package builds with the prefix /usr,
# make install with /usr/local.
DESTDIR=$work/package cmake --install "$build" --prefix /usr >/dev/null
DESTDIR=$work/make-install cmake --install "$build" --prefix /usr/local >/dev/null
entry=$work/package/usr/share/applications/$id.desktop
[[ -s $entry && -s $work/make-install/usr/local/share/applications/$id.desktop ]] \
    || fail "no desktop entry installed as $id.desktop"

# The commands run as they would for an administrator, with sudo doing nothing more than running
# them: the staged tree belongs to whoever runs the test. Their temporary files, their home and
# their working folder are the test's own.
mkdir -p "$work/bin" "$work/tmp" "$work/home" "$work/cwd"
printf '#!/bin/sh\nexec "$@"\n' >"$work/bin/sudo"
chmod +x "$work/bin/sudo"

# stage LAYOUT ROOT: a fresh tree of one layout, with the folder of desktop entries that the
# commands work in.
stage() {
    rm -rf "$2"
    case $1 in
    package)
        mkdir -p "$2/usr/share"
        cp -a "$work/package/usr/share/applications" "$2/usr/share/"
        ;;
    make-install)
        mkdir -p "$2/usr/local/share"
        cp -a "$work/make-install/usr/local/share/applications" "$2/usr/local/share/"
        ;;
    emptied)
        stage make-install "$2"
        : >"$2/usr/local/share/applications/$id.desktop"
        ;;
    esac
}

# Every file and folder of a tree with its mode, and every file's contents.
manifest() {
    (cd "$1" && find . -printf '%y %m %p\n' | LC_ALL=C sort && find . -type f -exec sha256sum {} + | LC_ALL=C sort)
}

# Every file but the full-screen entry, with its contents.
other_files() {
    (cd "$1" && find . -type f ! -path "./usr/local/share/applications/$id.desktop" -exec sha256sum {} + | LC_ALL=C sort)
}

# The Exec line of one group of an entry: the main one, or an action's.
exec_line() {
    awk -v group="[$2]" '/^\[/ { here = ($0 == group) } here && sub(/^Exec=/, "")' "$1"
}

# The command blocks of a text, one file each in the folder OUT, as a reader copies them: the
# markup's escapes undone. An escape the test does not know fails it, rather than giving the
# commands something the reader would not see.
blocks() {
    local text=$1 markup=$2 out=$3 block
    mkdir -p "$out"
    case $markup in
    man)
        awk -v out="$out" '/^\.fi/ { inside = 0 } inside { print > (out "/" n) } /^\.nf/ { inside = 1; n++ }' "$text"
        for block in "$out"/*; do
            ! sed 's/\\(aq//g; s/\\(ha//g; s/\\(ti//g; s/\\-//g; s/\\&//g; s/\\%//g; s/\\e//g' "$block" \
                | grep -q '[\]' || fail "$text: an escape the test does not know in: $(cat "$block")"
            sed -i "s/\\\\(aq/'/g; s/\\\\(ha/^/g; s/\\\\(ti/~/g; s/\\\\-/-/g; s/\\\\&//g; s/\\\\%//g; s/\\\\e/\\\\/g" "$block"
        done
        ;;
    html)
        awk -v out="$out" '{
            line = $0
            while (1) {
                if (!inside) {
                    at = index(line, "<pre>")
                    if (!at) break
                    inside = 1; n++; line = substr(line, at + 5)
                }
                at = index(line, "</pre>")
                if (!at) { print line > (out "/" n); break }
                printf "%s\n", substr(line, 1, at - 1) > (out "/" n)
                inside = 0; line = substr(line, at + 6)
            }
        }' "$text"
        for block in "$out"/*; do
            ! sed 's/&lt;//g; s/&gt;//g; s/&quot;//g; s/&#39;//g; s/&amp;//g' "$block" | grep -q '[<&]' \
                || fail "$text: markup the test does not know in: $(cat "$block")"
            sed -i "s/&lt;/</g; s/&gt;/>/g; s/&quot;/\"/g; s/&#39;/'/g; s/&amp;/\\&/g" "$block"
        done
        ;;
    plain)
        # Runs of indented lines.
        awk -v out="$out" '/^[ \t]/ { if (!inside) n++; inside = 1; print > (out "/" n); next } { inside = 0 }' "$text"
        ;;
    esac
}

# check_paths BLOCK: every absolute path the commands name lies under /usr, where the staged tree
# takes its place, or is /dev/null; any other, or one in a home folder, would reach outside it.
check_paths() {
    local path
    while read -r path; do
        [[ $path == /usr/* || $path == /dev/null ]] || fail "a path outside /usr ($path) in: $(cat "$1")"
    done < <(grep -oE "(^|[[:space:]=\"'<>])[/~][^[:space:]\"']*" "$1" | sed -E "s/^[[:space:]=\"'<>]//")
}

# run BLOCK ROOT: the commands, their paths moved into the staged ROOT; their output in
# $work/said.
run() {
    local script
    script=$(sed -E "s#(^|[[:space:]=\"'<>])/usr/#\\1$2/usr/#g" "$1")
    (cd "$work/cwd" && PATH=$work/bin:$PATH TMPDIR=$work/tmp HOME=$work/home bash -c "$script") \
        >"$work/said" 2>&1
}

bundle=$work/package/usr/lib/vux-coloring-book/VUX\ Coloring\ Book.app/Contents/Resources
texts=(
    "man|$work/package/usr/share/man/man6/vux-coloring-book.6"
    "html|$bundle/guide/en/index.html"
    "html|$bundle/guide/es/index.html"
    "html|$bundle/guide/fr/index.html"
    "plain|$bundle/ReadMeFirstMac4.txt"
)
root=$work/root
for text in "${texts[@]}"; do
    markup=${text%%|*} file=${text#*|}
    name=${file#"$work"/package}
    rm -rf "$work/blocks"
    blocks "$file" "$markup" "$work/blocks"
    declare -A works=()
    for block in "$work"/blocks/*; do
        grep -q '\.desktop' "$block" || continue
        check_paths "$block"
        for layout in package make-install emptied; do
            stage "$layout" "$root"
            before=$(manifest "$root")
            others=$(other_files "$root")
            case_name="$name, block $(basename "$block"), $layout layout"
            if run "$block" "$root"; then
                made=$root/usr/local/share/applications/$id.desktop
                [[ -f $made ]] || fail "$case_name: succeeded without making the entry"
                report=$(desktop-file-validate "$made" 2>&1) || fail "$case_name: desktop-file-validate: $report"
                [[ -z $report ]] || fail "$case_name: desktop-file-validate: $report"
                [[ $(exec_line "$made" "Desktop Entry") == "vux-coloring-book --fullscreen" ]] \
                    || fail "$case_name: Exec=$(exec_line "$made" "Desktop Entry")"
                # The action and every other line as installed: only the main command changed.
                diff <(grep -v '^Exec=' "$entry") <(grep -v '^Exec=' "$made") >&2 \
                    || fail "$case_name: lines other than Exec= changed"
                [[ $(exec_line "$made" "Desktop Action fullscreen") == "$(exec_line "$entry" "Desktop Action fullscreen")" ]] \
                    || fail "$case_name: the action's Exec= changed"
                # Readable by every user, or the entry vanishes from their menus.
                [[ $(stat -c %a "$made") == 644 ]] || fail "$case_name: mode $(stat -c %a "$made")"
                [[ $(other_files "$root") == "$others" ]] || fail "$case_name: other files changed or left behind"
                # Run again, it changes nothing more.
                after=$(manifest "$root")
                run "$block" "$root" || fail "$case_name: the second run failed: $(cat "$work/said")"
                [[ $(manifest "$root") == "$after" ]] || fail "$case_name: the second run changed the tree"
                works[$layout]=1
                echo "ok: $case_name: made the entry"
            else
                [[ $(manifest "$root") == "$before" ]] || fail "$case_name: failed and changed the tree"
                echo "ok: $case_name: failed, nothing changed"
            fi
        done
    done
    [[ -n ${works[package]:-} ]] || fail "$name gives no command that works with the package"
    [[ -n ${works[make-install]:-} ]] || fail "$name gives no command that works after make install"
    unset works
done
echo "ok: every command either made a valid entry or changed nothing"
