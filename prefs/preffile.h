// The preferences file "VUXCB1Pref": sound, printing and language, one digit a line.
#pragma once

#include "state/languages.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <optional>

namespace platform {
class FolderItem;
}

namespace preffile {

inline constexpr char kFileName[] = "VUXCB1Pref";
// The file holds five bytes; anything larger than this is no preferences file of ours and is not
// read, like a file that cannot be opened.
inline constexpr qint64 kMaxFileBytes = 64 * 1024;

struct Settings
{
    bool soundOn = true;
    bool printOK = false;
    QString language = languageName(Language::English);

    bool operator==(const Settings &) const = default;
};

// The settings a file's bytes give: each of the first two lines is true only when it is exactly
// "1"; the third line "1" gives Spanish, "2" French, anything else English. A missing line reads
// as empty. Lines end with "\n" or "\r\n".
Settings parse(const QByteArray &contents);

// The file's bytes: "1\n0\n2" for sound on, printing off, French; nothing after the third line.
QByteArray contents(const Settings &settings);

// The settings of the file in the user's preferences folder or, when that one is missing,
// unreadable or oversized, of the one in the shared folder; nothing when neither can be read.
std::optional<Settings> read();

// What a write did: true when the file was saved; the folders it tried either way.
struct WriteResult
{
    bool saved = false;
    QStringList folders;

    explicit operator bool() const { return saved; }
};

// Replaces the file in the user's preferences folder (creating the folder, mode 0700), or in the
// shared folder when the user's cannot be written and holds no copy that read() would take
// instead: a copy there would hide the shared file at the next start. The old file stays whole
// until the new one is complete. Not saved, with one warning line on standard error, when no
// folder takes it: the settings then hold for this run only.
// Linux files carry no type or creator codes, so none are recorded.
WriteResult write(const Settings &settings);

} // namespace preffile
