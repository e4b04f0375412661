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

    // Where the open step asks for the system version; a test can answer for the system.
    static void setSystemVersionSource(std::function<std::optional<int>()> source);

    // The lowest supported system version, in major/minor/maintenance hex digits (10.7.0).
    static constexpr int kLowestSystemVersion = 0x1070;
};
