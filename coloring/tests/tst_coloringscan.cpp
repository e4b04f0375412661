// Switch scanning in the colouring window, with real key presses and the scan's clock moved by the
// test: a child with two switches, or one, colours the cat's belly on the first page red.
#include "book/pagetexts.h"
#include "book/palette.h"
#include "coloring/coloringscan.h"
#include "platform/audio/audio.h"
#include "platform/audio/speech.h"
#include "platform/ui/accessibility.h"
#include "platform/ui/clock.h"
#include "tests/support/accessible.h"
#include "tests/support/coloringfixtures.h"

#include <QAccessible>
#include <QApplication>
#include <QTest>

using namespace mGlobals;

namespace {

// The cat's belly on the first page: area 17 of 22.
constexpr QPoint kBelly { 250, 425 };
constexpr QRgb kRed = 0xff0000;

} // namespace

class TestColoringScan : public QObject
{
    Q_OBJECT
    std::unique_ptr<fixtures::Session> m_session;
    platform::SteppedClock m_clock;

    std::unique_ptr<wColoringPages> open(scansettings::Kind kind)
    {
        auto w = m_session->openActive();
        if (!w)
            return nullptr;
        w->scan()->scanner()->setClock(&m_clock);
        scansettings::Settings settings;
        settings.kind = kind;
        w->setScanning(settings);
        return w;
    }

    // Whether choosing the highlighted stop leads on to red and then to the belly: what a child
    // who knows where they are going presses Space for.
    static bool wanted(wColoringPages *w)
    {
        const platform::Scanner *scanner = w->scan()->scanner();
        if (scanner->isResting() || scanner->atWayOut())
            return false;
        const platform::ScanStop *stop = scanner->current();
        if (w->cSelectedColor != kRed)
            return std::find(stop->ringed.begin(), stop->ringed.end(), w->Rectangle(1))
                != stop->ringed.end();
        const int belly = w->areas().indexAt(kBelly);
        return stop->ringed == std::vector<QWidget *> { w->Canvas1() }
        || std::find(stop->marks.begin(), stop->marks.end(), belly) != stop->marks.end();
    }

    static void press(wColoringPages *w, Qt::Key key) { fixtures::press(w, key); }

private Q_SLOTS:
    void initTestCase() { QVERIFY(platform::audio::waitUntilReady(std::chrono::seconds(10))); }
    void init()
    {
        m_session = std::make_unique<fixtures::Session>(fixtures::anyPage());
        const QImage shipped(qEnvironmentVariable("VUX_BUNDLE")
            + QStringLiteral("/Contents/Resources/Picture1.bmp"));
        QVERIFY(!shipped.isNull());
        QVERIFY(fixtures::writePage(1, shipped));
        bSoundOn = false;
    }
    void cleanup()
    {
        QTRY_VERIFY_WITH_TIMEOUT(!platform::isSpeaking(), 20000);
        m_session.reset();
        fixtures::removePages();
    }

    // Two switches: Tab to the next stop, Space to choose it. Linear Tab takes 42 presses.
    void stepScanningFillsTheBelly()
    {
        const auto w = open(scansettings::Kind::Step);
        QVERIFY(w);
        QCOMPARE(w->areas().count(), 22);
        QCOMPARE(w->areas().indexAt(kBelly), 16);
        int presses = 0;
        while (w->p.pixel(kBelly) != (0xff000000 | kRed) && presses < 60) {
            m_clock.advance(1000);
            press(w.get(), wanted(w.get()) ? Qt::Key_Space : Qt::Key_Tab);
            ++presses;
        }
        QCOMPARE(w->p.pixel(kBelly), 0xff000000 | kRed);
        QVERIFY2(presses <= 16, qPrintable(QString::number(presses)));
        qInfo("%d presses", presses);
    }

    // The highlight is bold, in a colour no fill has, around a group's members or along its
    // areas' edges, drawn over the picture and never into it; each stop takes the focus as an
    // object named in the interface language, and a control keeps its own name.
    void theHighlightAndTheFocus()
    {
        const auto w = open(scansettings::Kind::Step);
        QVERIFY(w);
        const auto focusedName = [] {
            QWidget *f = QApplication::focusWidget();
            return f ? QAccessible::queryAccessibleInterface(f)->text(QAccessible::Name)
                     : QString();
        };
        m_clock.advance(1000);
        press(w.get(), Qt::Key_Tab);
        QCOMPARE(w->focusRing()->members().size(), std::size_t(palette::kSwatchCount));
        QCOMPARE(w->focusRing()->look().colour, QColor(0xff00ff));
        QVERIFY(w->focusRing()->thickness() >= 6);
        QCOMPARE(focusedName(),
            pagetexts::scanStopName(Language::English, pagetexts::ScanStop::Colours));
        m_clock.advance(1000);
        press(w.get(), Qt::Key_Space);
        QCOMPARE(focusedName(), pagetexts::colourRowName(Language::English, 1));
        QCOMPARE(w->focusRing()->members().size(), std::size_t(5));
        m_clock.advance(1000);
        press(w.get(), Qt::Key_Space);
        QCOMPARE(QApplication::focusWidget(), w->Rectangle(1));
        QCOMPARE(focusedName(), QStringLiteral("Red"));
        m_clock.advance(1000);
        press(w.get(), Qt::Key_Space);
        QCOMPARE(w->cSelectedColor, kRed);
        // A screen reader is told the result, as in keyboard play.
        QVERIFY(platform::announcer(w.get()));
        QCOMPARE(accessible::name(platform::announcer(w.get())), QStringLiteral("Red"));
        // On to the picture's first group: its areas' edges.
        QCOMPARE(QApplication::focusWidget(), w->Canvas1());
        QVERIFY(!w->focusRing()->isVisible());
        const platform::ScanStop *group = w->scan()->scanner()->current();
        QVERIFY(group && group->isGroup());
        const QPoint edge = pageareas::edge(w->areas(), group->marks.front(), 1).front();
        QTRY_COMPARE(w->Canvas1()->grab().toImage().pixel(edge) & 0xffffff, 0xff00ffu);
        QCOMPARE(w->p.pixel(edge) & 0xffffff, 0xffffffu);
        // Scanning off: the ring and the edges go, and the keyboard plays as before.
        w->setScanning({});
        QTRY_COMPARE(w->Canvas1()->grab().toImage().pixel(edge) & 0xffffff, 0xffffffu);
        QCOMPARE(w->focusRing()->look(), platform::FocusRing::Look {});
        press(w.get(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), w->bbPrevious());
    }

    // While scanning, a group of controls is an object that holds them, as the picture holds its
    // groups and areas: Red lies in Row 1, which lies in Colours. Only the stop highlighted has
    // the focus, not a group around it. Scanning off, the controls are the window's again.
    void groupsHoldTheirControls()
    {
        const auto w = open(scansettings::Kind::Step);
        QVERIFY(w);
        QAccessibleInterface *content = accessible::of(w->content());
        QAccessibleInterface *red = accessible::of(w->Rectangle(1));
        const auto up = [](QWidget *member, int levels) {
            QStringList names;
            for (QAccessibleInterface *at = accessible::of(member)->parent(); at && levels-- > 0;
                 at = at->parent())
                names << at->text(QAccessible::Name);
            return names;
        };
        QCOMPARE(up(w->Rectangle(1), 2), (QStringList { "Row 1", "Colours" }));
        QCOMPARE(up(w->Rectangle(20), 2), (QStringList { "Row 4", "Colours" }));
        QCOMPARE(red->parent()->parent()->parent(), content);
        QCOMPARE(
            up(w->StaticText2(), 2), (QStringList { "Shades", content->text(QAccessible::Name) }));
        QCOMPARE(up(w->BevelButton1(), 1), QStringList { "Pages" });
        QAccessibleInterface *row = red->parent();
        QCOMPARE(row->role(), QAccessible::Grouping);
        QCOMPARE(row->childCount(), 6); // five colours, then the way out
        QCOMPARE(row->child(0), red);
        QCOMPARE(row->indexOfChild(red), 0);
        QCOMPARE(row->child(5)->text(QAccessible::Name), QStringLiteral("Back"));
        QCOMPARE(row->child(5)->parent(), row);
        QCOMPARE(row->parent()->indexOfChild(row), 0);
        QCOMPARE(content->indexOfChild(red), -1);
        QCOMPARE(content->indexOfChild(row->parent()) >= 0, true);
        QCOMPARE(content->indexOfChild(accessible::of(w->Canvas1())) >= 0, true);

        // Colours, Row 1, Red: each focused alone in turn.
        const auto focused = [&] {
            QStringList names;
            for (QAccessibleInterface *at : { row->parent(), row, red })
                if (at->state().focused)
                    names << at->text(QAccessible::Name);
            return names;
        };
        const std::pair<Qt::Key, const char *> presses[]
            = { { Qt::Key_Tab, "Colours" }, { Qt::Key_Space, "Row 1" }, { Qt::Key_Space, "Red" } };
        for (const auto &[key, expected] : presses) {
            m_clock.advance(1000);
            press(w.get(), key);
            QCOMPARE(focused(), QStringList { QString::fromLatin1(expected) });
        }

        w->setScanning({});
        QCOMPARE(red->parent(), content);
        QVERIFY(content->indexOfChild(red) >= 0);
        QCOMPARE(content->indexOfChild(row), -1);
    }

    // Auditory scanning: each stop's short name in the program's own voice, in the interface's
    // language, and nothing while the sound is off.
    void stopsSpoken_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<bool>("sound");
        QTest::addColumn<QString>("voice");
        QTest::newRow("English") << "English" << true << "en";
        QTest::newRow("French") << "French" << true << "fr";
        QTest::newRow("sound off") << "English" << false << "";
    }
    void stopsSpoken()
    {
        QFETCH(QString, language);
        QFETCH(bool, sound);
        QFETCH(QString, voice);
        sLanguage = language;
        bSoundOn = sound;
        const auto w = open(scansettings::Kind::Step);
        QVERIFY(w);
        scansettings::Settings settings = w->scanning();
        settings.speakStops = true;
        w->setScanning(settings);
        QTRY_VERIFY_WITH_TIMEOUT(!platform::isSpeaking(), 20000);
        m_clock.advance(1000);
        press(w.get(), Qt::Key_Tab);
        QCOMPARE(platform::isSpeaking(), sound);
        if (sound)
            QTRY_VERIFY(platform::lastSpeechVoice().startsWith(voice));
        QTRY_VERIFY_WITH_TIMEOUT(!platform::isSpeaking(), 20000);
    }

    // One switch: the highlight moves by itself, and Space alone chooses.
    void autoScanningFillsTheBelly()
    {
        const auto w = open(scansettings::Kind::Auto);
        QVERIFY(w);
        int presses = 0;
        qint64 waited = 0;
        while (w->p.pixel(kBelly) != (0xff000000 | kRed) && waited < 120000) {
            if (wanted(w.get())) {
                press(w.get(), Qt::Key_Space);
                ++presses;
            }
            m_clock.advance(500);
            waited += 500;
        }
        QCOMPARE(w->p.pixel(kBelly), 0xff000000 | kRed);
        QVERIFY2(presses <= 10, qPrintable(QString::number(presses)));
        qInfo("%d presses, %.1f s", presses, waited / 1000.0);
    }
};

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    TestColoringScan test;
    const int result = QTest::qExec(&test, argc, argv);
    platform::audio::shutdown();
    return result;
}
#include "tst_coloringscan.moc"
