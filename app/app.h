// The application object: start-up of the program-wide state.
#pragma once

#include <QApplication>

#include <functional>
#include <optional>

class QMenuBar;

class App : public QApplication
{
    Q_OBJECT
public:
    App(int &argc, char **argv);

    // The open step: program-wide state to its start values, before any window opens.
    void Event_Open();

    // Reads the preferences file into bSoundOn, bPrintOK and sLanguage; without a readable
    // file they keep their start values.
    void mReadPrefFile();

    // Where the open step asks for the system version; a test can answer for the system.
    static void setSystemVersionSource(std::function<std::optional<int>()> source);

    // The lowest supported system version, in major/minor/maintenance hex digits (10.7.0).
    static constexpr int kLowestSystemVersion = 0x1070;

public Q_SLOTS:
    // The commands the application handles in every window. Each shows its window and leaves
    // the command unconsumed (false).
    bool _mHelpWith_Action();
    bool _HelpAbout_Action();
    bool _EditPreferences_Action();
};
