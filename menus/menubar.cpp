#include "menus/menubar.h"

#include "platform/system/quitting.h"
#include "state/languages.h"
#include "state/mglobals.h"

#include <QAction>
#include <QKeySequence>
#include <QMenu>
#include <QShortcut>

#include <array>

using namespace mGlobals;

namespace {

enum class Kind {
    Menu,
    Item,
    Quit // the platform's quit item: always available, handled by the platform
};

// Who enables an item before its menu shows.
enum class EnabledBy { Platform, Application, Window };

struct Entry
{
    const char *name;
    const char *parent; // nullptr for a menu of the bar
    Kind kind;
    const char *designText;
    const char *shortcut;
    QAction::MenuRole role;
    EnabledBy enabledBy;
    std::array<const char *, kLanguages.size()> texts; // in the order of Language
};

// In menu order. The language columns are the ones showLanguage puts in.
const std::array<Entry, 7> kEntries = { {
    { "FileMenu", nullptr, Kind::Menu, "&File", "", QAction::NoRole, EnabledBy::Platform,
        { "File", "Arhivo", "Fichier" } },
    { "FilePrint", "FileMenu", Kind::Item, "Print", "Ctrl+P", QAction::NoRole, EnabledBy::Window,
        { "Print", "Impresión", "Imprimer" } },
    { "FileQuit", "FileMenu", Kind::Quit, "Quit", "Ctrl+Q", QAction::QuitRole, EnabledBy::Platform,
        { "Quit", "Dejar", "Quitter" } },
    { "mHelp", nullptr, Kind::Menu, "Help", "", QAction::NoRole, EnabledBy::Platform,
        { "Help", "Ayuda", "Aide" } },
    { "HelpAbout", "mHelp", Kind::Item, "About VUX Coloring Book", "", QAction::AboutRole,
        EnabledBy::Application,
        { "About VUX Coloring Book", "Acerca VUX Coloring Book", "À propos VUX Coloring Book" } },
    { "EditPreferences", "mHelp", Kind::Item, "Preferences...", "", QAction::PreferencesRole,
        EnabledBy::Application, { "Preferences...", "Preferencias...", "Préférences..." } },
    { "mHelpWith", "mHelp", Kind::Item, "Help with VUX Coloring Book", "Ctrl+H", QAction::NoRole,
        EnabledBy::Application,
        { "Help with VUX Coloring Book", "Ayuda con la VUX Coloring Book",
            "Aide pour VUX Coloring Book" } },
} };

std::map<QString, MenuBar::Handler> &applicationHandlers()
{
    static std::map<QString, MenuBar::Handler> handlers;
    return handlers;
}

QList<MenuBar *> &menuBars()
{
    static QList<MenuBar *> bars;
    return bars;
}

// Puts the bar's texts into the language sLanguage names; any other name changes nothing.
void showLanguage(MenuBar &bar)
{
    // Only a language's own name selects its column.
    const std::optional<Language> language = languageNamed(sLanguage);
    if (!language)
        return;
    for (const Entry &e : kEntries)
        bar.item(QLatin1String(e.name))->setText(QString::fromUtf8(e.texts[column(*language)]));
}

} // namespace

MenuBar::MenuBar(QWidget *parent)
    : QMenuBar(parent)
{
    setObjectName(QStringLiteral("MenuBar1"));
    menuBars().append(this);

    std::map<QString, QMenu *> menus;
    for (const Entry &e : kEntries) {
        const QString name = QLatin1String(e.name);
        const QString text = QString::fromUtf8(e.designText);
        QAction *action = nullptr;
        if (e.kind == Kind::Menu) {
            QMenu *menu = addMenu(text);
            menu->setObjectName(name);
            connect(menu, &QMenu::aboutToShow, this, &MenuBar::updateEnabling);
            menus[name] = menu;
            action = menu->menuAction();
        } else {
            action = menus.at(QLatin1String(e.parent))->addAction(text);
            action->setShortcut(QKeySequence(QLatin1String(e.shortcut)));
            action->setMenuRole(e.role);
            connect(action, &QAction::triggered, this, [this, name] { choose(name); });
        }
        action->setObjectName(name);
    }
    connect(&settings(), &Settings::languageCommitted, this, [this](Settings::Follower follower) {
        if (follower == Settings::Follower::Menus)
            showLanguage(*this);
    });
    // F10 opens the first menu, as it does in the desktop's other programs. Bound to the bar, it
    // works where the bar is shown; a hidden bar has no menu to open.
    new QShortcut(QKeySequence(Qt::Key_F10), this, this, &MenuBar::openFirstMenu);
}

void MenuBar::openFirstMenu()
{
    const QList<QAction *> menus = actions();
    if (menus.isEmpty())
        return;
    setActiveAction(menus.front());
    // The first item chosen too, so that a screen reader has an item to read and Enter to press.
    if (QMenu *menu = menus.front()->menu(); menu && !menu->actions().isEmpty())
        menu->setActiveAction(menu->actions().front());
}

MenuBar::~MenuBar() { menuBars().removeOne(this); }

QAction *MenuBar::item(const QString &name) const
{
    if (const QMenu *menu = findChild<QMenu *>(name))
        return menu->menuAction();
    return findChild<QAction *>(name);
}

void MenuBar::addMenuHandler(const QString &name, Handler handler)
{
    m_handlers[name] = std::move(handler);
}

void MenuBar::updateEnabling()
{
    for (const Entry &e : kEntries)
        if (e.kind != Kind::Menu)
            item(QLatin1String(e.name))->setEnabled(e.enabledBy != EnabledBy::Window);
    if (m_enableMenuItems)
        m_enableMenuItems();
}

void MenuBar::choose(const QString &name)
{
    if (name == QLatin1String("FileQuit")) {
        platform::quitApplication();
        return;
    }
    if (const auto own = m_handlers.find(name);
        own != m_handlers.end() && own->second && own->second())
        return;
    const std::map<QString, Handler> &app = applicationHandlers();
    if (const auto handler = app.find(name); handler != app.end() && handler->second)
        handler->second();
}

void MenuBar::addApplicationHandler(const QString &name, Handler handler)
{
    applicationHandlers()[name] = std::move(handler);
}

void MenuBar::removeApplicationHandlers() { applicationHandlers().clear(); }

QList<MenuBar *> MenuBar::all() { return menuBars(); }

MenuBar *newMenuBar(QWidget *parent)
{
    // A window opened later shows the texts the others show, not the design-time ones.
    const QList<MenuBar *> others = MenuBar::all();
    auto *bar = new MenuBar(parent);
    if (!others.isEmpty())
        for (const Entry &e : kEntries)
            bar->item(QLatin1String(e.name))
                ->setText(others.front()->item(QLatin1String(e.name))->text());
    return bar;
}

MenuBar *addHiddenMenuBar(QWidget *window, std::function<void(MenuBar &)> enable)
{
    auto *bar = newMenuBar(window);
    bar->hide();
    if (enable)
        bar->setEnableMenuItems([bar, enable = std::move(enable)] { enable(*bar); });
    // No menu of it ever shows to ask for the enabling: what the window enables holds throughout.
    bar->updateEnabling();
    for (const Entry &e : kEntries)
        if (e.kind != Kind::Menu)
            window->addAction(bar->item(QLatin1String(e.name)));
    return bar;
}

void mMenusLanguageUpdate()
{
    for (MenuBar *bar : MenuBar::all())
        showLanguage(*bar);
}
