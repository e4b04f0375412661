// File items and where the program's files live. Every path the program reads is derived here.
#pragma once

#include <QList>
#include <QString>
#include <QStringList>

namespace platform {

// A file or folder, by path; it need not exist.
class FolderItem
{
public:
    FolderItem() = default;
    explicit FolderItem(QString path)
        : m_path(std::move(path))
    {
    }

    // The running program's own executable file.
    static FolderItem executable();

    QString path() const { return m_path; }
    bool isValid() const { return !m_path.isEmpty(); }
    bool exists() const;
    bool isFolder() const;
    FolderItem parent() const;
    // A plain name only: a name that could climb out of this folder or into another one
    // yields an invalid item.
    FolderItem child(const QString &name) const;
    // Makes this folder and whichever of its parents are missing, each readable by its owner only
    // (mode 0700, as the XDG base directory rules ask of a settings folder a program creates).
    // Folders already there keep their modes. True when the folder exists afterwards.
    bool createFolder() const;

private:
    QString m_path;
};

// The current user's preferences folder: $XDG_CONFIG_HOME, or ~/.config when that is unset,
// empty or relative. It need not exist yet.
FolderItem preferencesFolder();
// The preferences folders all users share, most important first: each absolute folder of
// $XDG_CONFIG_DIRS in order, or /etc/xdg when it names none.
QList<FolderItem> sharedPreferencesFolders();
// The first of them, where settings for all users are written.
FolderItem sharedPreferencesFolder();

// The bundle's Resources folder: executable -> its folder -> that folder's parent -> "Resources".
// Invalid when it does not exist.
FolderItem resourcesFolder();
// Where that folder belongs, whether or not it is there.
FolderItem resourcesPlace();

// The system's General MIDI SoundFonts, as Debian installs them, the small one first: the notes
// play on the first that is there.
QStringList soundFontFiles();

// The bundle's own name, by which the sound loaders find it.
inline constexpr const char *kBundleName = "VUX Coloring Book.app";
// The sound effects in the bundle's Resources folder.
inline constexpr const char *kStartUpSoundName = "dSound.wav";
inline constexpr const char *kPageForwardSoundName = "cSound.wav";
inline constexpr const char *kRandomSoundName = "eSound.wav";
inline constexpr const char *kPageBackSoundName = "bSound.wav";
// Lookups of the bundle by name before giving up.
constexpr int kBundleAttempts = 501;

// The folder that holds the running program's bundle: executable -> MacOS -> Contents -> the
// bundle -> its folder.
FolderItem applicationFolder();
// The item named kBundleName in `folder`, looked up at most kBundleAttempts times until it
// exists; it need not exist.
FolderItem bundleIn(const FolderItem &folder);

} // namespace platform
