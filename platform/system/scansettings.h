// The switch scanning settings: a file a teacher writes beside the preferences, for one child in
// the user's folder or for a classroom in the shared one, and the command line over it. The
// program only reads the file; the preferences file stays the one file it writes.
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QtGlobal>

#include <span>

namespace scansettings {

inline constexpr char kFileName[] = "vux-coloring-book-scanning.conf";
// A settings file holds a few short lines; anything larger is no file of ours and is not read.
inline constexpr qint64 kMaxFileBytes = 64 * 1024;

enum class Kind { Off, Step, Auto };

struct Settings
{
    Kind kind = Kind::Off;
    int stopMs = 1500; // auto scanning: each stop
    double firstStopFactor = 1.5; // the first stop of a group is held this much longer
    int roundsBeforeRest = 3; // auto: rounds with no press, then back to the first level to rest
    int ignoreRepeatMs = 300; // a press this soon after the last is ignored (both kinds)
    // 0xRRGGBB: magenta, none of the palette's colours nor any shade L and D make of them, so a
    // highlight is never taken for a fill.
    quint32 highlightColour = 0xFF00FF;
    double highlightWidth = 6; // pixels at scale 1, scaled with the window
    bool speakStops = false; // auditory scanning: each stop's short name spoken
    bool operator==(const Settings &) const = default;
};

// The file's bytes: "key=value" lines, "#" comment lines and blank lines; each key at most once
// wanted, the last one counting. Every problem (a line that is no key=value, an unknown key, a
// value that cannot be read or lies outside its range, a highlight colour among `refused`) is one
// full line for standard error naming the bad value and the default used instead. `problems` may
// be null.
Settings parse(
    const QByteArray &contents, QStringList *problems, std::span<const quint32> refused = {});

// The file (the user's folder first, then each entry of the shared folders in order, the first
// file found wins), then the command line over it: --scan=step, --scan=auto, --scan (bare: the
// file's kind, auto when it names none; the desktop entry's "Switch scanning" action uses it),
// --scan-seconds=S (0.5 to 10). A file that cannot be read or is oversized is a problem and counts
// as none.
Settings load(
    const QStringList &arguments, QStringList *problems, std::span<const quint32> refused = {});

} // namespace scansettings
