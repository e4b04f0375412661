// A colouring window on fixture pages, and the fixture pages themselves.
#pragma once

#include "book/pagelibrary.h"
#include "coloring/coloringwindow.h"
#include "menus/menubar.h"
#include "platform/system/fonts.h"
#include "platform/system/messagebox.h"
#include "platform/system/quitting.h"
#include "sound/tones.h"
#include "state/mglobals.h"
#include "tests/support/pagefixtures.h"
#include "tests/support/preffolders.h"

#include <QApplication>
#include <QTest>

#include <memory>

namespace fixtures {

// A colouring window on fixture pages, with message boxes and quitting recorded.
struct Session
{
    std::unique_ptr<pages::PageLibrary> library = std::make_unique<pages::PageLibrary>();
    pagechecks::Table table;
    QStringList messages;
    int quits = 0;

    explicit Session(pagechecks::Table checks = {})
        : table(std::move(checks))
    {
        platform::installFontSubstitutions();
        platform::setMessageHandler([this](const QString &text) { messages << text; });
        platform::setQuitHandler([this] { ++quits; });
        mGlobals::sTheFont = QStringLiteral("Geneva");
        mGlobals::sLanguage = QStringLiteral("English");
        mGlobals::bSoundOn = true;
        tones::iTone = 0;
        tones::bPlay = false;
        tones::iInstrument = 9;
    }
    ~Session()
    {
        platform::setMessageHandler({});
        platform::setQuitHandler({});
    }

    std::unique_ptr<wColoringPages> open(
        wColoringPages::Placement placement = wColoringPages::Placement::AsDesigned)
    {
        return std::make_unique<wColoringPages>(nullptr, library.get(), &table, placement);
    }

    // The window open and active, so that keys reach it; nullptr when it never became active.
    std::unique_ptr<wColoringPages> openActive()
    {
        auto w = open();
        w->activateWindow();
        if (!QTest::qWaitForWindowActive(w.get()))
            return nullptr;
        return w;
    }
};

// Pages 1 and 2 as the fixture page in black and white: the ground, box A and box B, three areas.
inline bool writeThreeAreaPages()
{
    const QImage threeAreas = page().convertToFormat(QImage::Format_Mono);
    return writePage(1, threeAreas) && writePage(2, threeAreas);
}

// A key as a real one reaches `window`: where the keyboard's focus is, or the window itself
// while nothing has it.
inline void press(QWidget *window, Qt::Key key, Qt::KeyboardModifiers modifiers = {})
{
    QWidget *to = QApplication::focusWidget() ? QApplication::focusWidget() : window;
    QTest::keyClick(to, key, modifiers);
}

// The whole book as the program opens it, its menu bar and the windows beside it, on one fixture
// page, in English with the sound off, its preferences in folders of its own, and message boxes
// and quitting taken by the test. Made once for a test case, after which each test opens the book.
struct BookWithMenus
{
    std::unique_ptr<preftest::Folders> folders;
    std::unique_ptr<pages::PageLibrary> library;
    pagechecks::Table checks;

    // False when the page could not be written.
    bool setUp()
    {
        platform::setMessageHandler([](const QString &) {});
        platform::setQuitHandler([] {});
        folders = std::make_unique<preftest::Folders>();
        if (!writePage(1, page()))
            return false;
        library = std::make_unique<pages::PageLibrary>();
        checks = table({ 1 });
        mGlobals::sTheFont = QStringLiteral("Geneva");
        mGlobals::iTheFontSize = 12;
        mGlobals::sLanguage = QStringLiteral("English");
        mGlobals::bSoundOn = false;
        return true;
    }

    // The book open and active, before any other window opens so that their activation comes
    // last; nullptr when it never became active.
    std::unique_ptr<wColoringPages> open()
    {
        auto book = std::make_unique<wColoringPages>(newMenuBar(), library.get(), &checks);
        return QTest::qWaitForWindowActive(book.get()) ? std::move(book) : nullptr;
    }
};

// Every page passes: no sample points to check.
inline pagechecks::Table anyPage()
{
    pagechecks::Table t;
    for (int n = 1; n <= 100; ++n)
        t.push_back({ n, {} });
    return t;
}

} // namespace fixtures
