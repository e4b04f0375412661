// Program-wide settings, shared by every window on the GUI thread. Each value is read and written
// by its own name, and a write that changes it is announced through settings(), so that whoever
// writes it names no window: the effects hear sound switched off. A language chosen in the
// Preferences window is committed when that window closes, and the colouring window and the menus
// follow it then. The other windows read the values when they open. A write that leaves a value
// as it was announces nothing. All start zeroed; App::Event_Open sets the start values.
#pragma once

#include <QObject>
#include <QString>

#include <cstdint>
#include <memory>

namespace platform {
class Sound;
}

namespace mGlobals {

class Settings : public QObject
{
    Q_OBJECT
public:
    enum class Value {
        sTheFont,
        iTheFontSize,
        sLanguage,
        bSoundOn,
        bPrintOK,
        bColoringPagesIsOpen
    };
    Q_ENUM(Value)

    // Who follows a committed interface language, in the order they follow it: the colouring
    // window's page texts and caption before the menus that belong to it.
    enum class Follower { ColoringPages, Menus };
    Q_ENUM(Follower)

    // The Preferences window closed on a language chosen in it: announces it to each follower in
    // turn, so the order holds whichever listener connected first.
    void commitLanguage();

Q_SIGNALS:
    void changed(mGlobals::Settings::Value value);
    // Emitted once for each follower, in the order of Follower; each listener answers its own.
    void languageCommitted(mGlobals::Settings::Follower follower);
};

// The one settings object; it outlives every window.
Settings &settings();

// A value that announces a change: read as a T, written with =.
template <class T, Settings::Value V> class Setting
{
public:
    Setting() = default;
    Setting(const Setting &) = delete;
    Setting &operator=(const Setting &) = delete;

    operator const T &() const { return m_value; }
    const T &value() const { return m_value; }

    Setting &operator=(const T &value)
    {
        if (m_value == value)
            return *this;
        m_value = value;
        Q_EMIT settings().changed(V);
        return *this;
    }

private:
    T m_value {};
};

using Value = Settings::Value;

inline Setting<QString, Value::sTheFont> sTheFont; // font every window gives its text controls
inline Setting<int32_t, Value::iTheFontSize> iTheFontSize; // size of the help window's texts
inline Setting<QString, Value::sLanguage> sLanguage; // "English", "Spanish" or "French"
inline Setting<bool, Value::bSoundOn> bSoundOn; // effects, notes and speech only while true
inline Setting<bool, Value::bPrintOK> bPrintOK; // printing enabled
inline Setting<bool, Value::bColoringPagesIsOpen> bColoringPagesIsOpen;

// The sound effects, loaded once at start-up; empty when the file is not a playable sound. Held
// by a pointer that carries its own deleter, so that the settings need no more of the sound than
// its name.
inline std::shared_ptr<platform::Sound> sndStartProg;
inline std::shared_ptr<platform::Sound> sndPageForward;
inline std::shared_ptr<platform::Sound> sndRandom;
inline std::shared_ptr<platform::Sound> sndPageBack;

} // namespace mGlobals
