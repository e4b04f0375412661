// The menu bar MenuBar1: File (Print, Quit) and Help (About, Preferences, Help), its texts in the
// three languages and how its commands reach their handlers.
//
// On Linux each main window carries a menu bar of its own, all built from the one definition here.
// A command goes first to the handler its window added for it, then to the application's.
#pragma once

#include <QMenuBar>

#include <functional>
#include <map>

class MenuBar : public QMenuBar
{
    Q_OBJECT
public:
    // A command handler; true means it consumed the command.
    using Handler = std::function<bool()>;

    // A menu bar with the design-time texts and the shortcuts.
    explicit MenuBar(QWidget *parent = nullptr);
    ~MenuBar() override;

    // The menu or item of that name (FileMenu, FilePrint, FileQuit, mHelp, HelpAbout,
    // EditPreferences, mHelpWith), or nullptr.
    QAction *item(const QString &name) const;

    // Binds a command of this bar to its window's handler.
    void addMenuHandler(const QString &name, Handler handler);
    // The window's enabling step; it runs after the application's, before a menu shows.
    void setEnableMenuItems(std::function<void()> step) { m_enableMenuItems = std::move(step); }

    // Enables the items as the window in front wants them: the platform's quit item always, the
    // application's items always, then what the window's enabling step enables.
    void updateEnabling();
    // Chooses the named command, as a click or its shortcut does.
    void choose(const QString &name);
    // Opens the first menu with its first item chosen, as F10 does.
    void openFirstMenu();

    // Binds a command to the application's handler, in every menu bar, present or future.
    static void addApplicationHandler(const QString &name, Handler handler);
    static void removeApplicationHandlers();
    // Every menu bar that exists.
    static QList<MenuBar *> all();

private:
    std::map<QString, Handler> m_handlers;
    std::function<void()> m_enableMenuItems;
};

// A new menu bar with the shortcuts and the texts the menu bars already there show (the
// design-time texts for the first one).
MenuBar *newMenuBar(QWidget *parent = nullptr);

// For a window with no room for a menu bar: a hidden bar of its own, whose items the window
// answers from the keyboard as every window does. `enable` is the window's enabling step, if any.
MenuBar *addHiddenMenuBar(QWidget *window, std::function<void(MenuBar &)> enable = {});

// Puts the texts of every menu bar into the language sLanguage names. A name other than
// "English", "Spanish" and "French" changes nothing. Shortcuts never change.
void mMenusLanguageUpdate();
