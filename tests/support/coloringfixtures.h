// A colouring window on fixture pages, and the fixture pages themselves.
#pragma once

#include "book/pagelibrary.h"
#include "coloring/coloringwindow.h"
#include "platform/system/fonts.h"
#include "platform/system/messagebox.h"
#include "platform/system/quitting.h"
#include "sound/tones.h"
#include "state/mglobals.h"
#include "tests/support/pagefixtures.h"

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
