#include "menubar.h"

#include "system.h"

#include <QAction>
#include <QKeySequence>
#include <QMenu>
#include <QMenuBar>

namespace {

struct Item
{
    const char *name;
    const char *text;
    QKeySequence shortcut;
    QAction::MenuRole role;
};

struct Menu
{
    const char *name;
    const char *text;
    std::initializer_list<Item> items;
};

} // namespace

QMenuBar *newMenuBar(QWidget *parent)
{
    const Menu menus[] = {
        {"FileMenu", "&File",
         {{"FilePrint", "Print", QKeySequence(QStringLiteral("Ctrl+P")), QAction::NoRole},
          {"FileQuit", "Quit", QKeySequence(QStringLiteral("Ctrl+Q")), QAction::QuitRole}}},
        {"mHelp", "Help",
         {{"HelpAbout", "About VUX Coloring Book", QKeySequence(), QAction::AboutRole},
          {"EditPreferences", "Preferences...", QKeySequence(), QAction::PreferencesRole},
          {"mHelpWith", "Help with VUX Coloring Book", QKeySequence(QStringLiteral("Ctrl+H")),
           QAction::NoRole}}},
    };
    auto *bar = new QMenuBar(parent);
    bar->setObjectName(QStringLiteral("MenuBar1"));
    for (const Menu &m : menus) {
        QMenu *menu = bar->addMenu(QString::fromUtf8(m.text));
        menu->setObjectName(QLatin1String(m.name));
        menu->menuAction()->setObjectName(QLatin1String(m.name));
        for (const Item &i : m.items) {
            QAction *action = menu->addAction(QString::fromUtf8(i.text));
            action->setObjectName(QLatin1String(i.name));
            action->setShortcut(i.shortcut);
            action->setMenuRole(i.role);
        }
    }
    QObject::connect(bar->findChild<QAction *>(QStringLiteral("FileQuit")), &QAction::triggered,
                     [] { platform::quitApplication(); });
    return bar;
}
