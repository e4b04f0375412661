// Ctrl+Z in the colouring window: the last fill of the page shown taken back, by mouse or by
// keyboard, with no note, and a screen reader told what came back.
#include "book/pagetexts.h"
#include "book/palette.h"
#include "platform/audio/audio.h"
#include "platform/ui/accessibility.h"
#include "tests/support/accessible.h"
#include "tests/support/coloringfixtures.h"

#include <QApplication>
#include <QTest>

using namespace mGlobals;

namespace {

void undo(QWidget *window) { fixtures::press(window, Qt::Key_Z, Qt::ControlModifier); }

} // namespace

class TestUndo : public QObject
{
    Q_OBJECT
    std::unique_ptr<fixtures::Session> m_session;

    std::unique_ptr<wColoringPages> open() { return m_session->openActive(); }

private Q_SLOTS:
    void initTestCase() { QVERIFY(platform::audio::waitUntilReady(std::chrono::seconds(10))); }
    void init()
    {
        m_session = std::make_unique<fixtures::Session>(fixtures::anyPage());
        QVERIFY(fixtures::writeThreeAreaPages());
    }
    void cleanup()
    {
        m_session.reset();
        fixtures::removePages();
    }

    // Mouse fills come back one by one, last first, each exactly; the note is left alone.
    void mouseFillsComeBackInTurn()
    {
        const auto w = open();
        QVERIFY(w);
        std::vector<QImage> before;
        const auto fill = [&](int swatch, QPoint at) {
            QTest::mouseClick(w->Rectangle(swatch), Qt::LeftButton);
            before.push_back(w->p.copy());
            QTest::mouseClick(w->Canvas1(), Qt::LeftButton, {}, at);
        };
        fill(1, fixtures::kInsideA); // red
        fill(11, fixtures::kInsideA); // blue over red
        fill(11, QPoint(20, 20)); // the ground blue
        fill(1, fixtures::kInsideB);
        QCOMPARE(w->p.pixel(fixtures::kInsideB) & 0xffffff, 0xff0000u);
        QTRY_VERIFY(!tones::bPlay);
        const int tone = tones::iTone;
        while (!before.empty()) {
            undo(w.get());
            QVERIFY(w->p == before.back());
            before.pop_back();
            QVERIFY(!tones::bPlay);
            QCOMPARE(tones::iTone, tone);
        }
        const QImage page = w->p.copy();
        undo(w.get());
        QVERIFY(w->p == page);
        QCOMPARE(w->Canvas1()->grab().toImage().pixel(fixtures::kInsideA) & 0xffffff, 0xffffffu);
    }

    // Colouring is not kept across page turns, nor are its fills: an undo on the new page must
    // not bring back the old page's red.
    void aPageTurnForgetsTheFills()
    {
        const auto w = open();
        QVERIFY(w);
        QTest::mouseClick(w->Rectangle(1), Qt::LeftButton);
        QTest::mouseClick(w->Canvas1(), Qt::LeftButton, {}, fixtures::kInsideA);
        QTest::mouseClick(w->Rectangle(11), Qt::LeftButton);
        QTest::mouseClick(w->Canvas1(), Qt::LeftButton, {}, fixtures::kInsideA); // red to blue
        QTest::mouseClick(w->bbNext(), Qt::LeftButton);
        QCOMPARE(w->iPageNumber, 2);
        const QImage page = w->p.copy();
        QTest::mouseClick(w->Canvas1(), Qt::LeftButton, {}, fixtures::kInsideB);
        undo(w.get());
        QVERIFY(w->p == page);
        undo(w.get());
        QVERIFY(w->p == page);
    }

    // Playing by keyboard, Ctrl+Z is taken before the keys' own handler; the outline stays on
    // the area given back, and a screen reader is told, in the interface's language.
    void byKeyboardAndTold_data()
    {
        QTest::addColumn<QString>("language");
        QTest::newRow("English") << "English";
        QTest::newRow("Spanish") << "Spanish";
    }
    void byKeyboardAndTold()
    {
        QFETCH(QString, language);
        sLanguage = language;
        const auto w = open();
        QVERIFY(w);
        QTest::keyClick(w.get(), Qt::Key_Tab);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space); // red
        for (int i = 0; i < 50 && QApplication::focusWidget() != w->Canvas1(); ++i)
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), w->Canvas1());
        QTest::keyClick(w->Canvas1(), Qt::Key_Tab); // box A, the second area
        QCOMPARE(w->selectedArea(), 1);
        const QImage page = w->p.copy();
        QTest::keyClick(w->Canvas1(), Qt::Key_Space);
        QCOMPARE(w->p.pixel(fixtures::kInsideA) & 0xffffff, 0xff0000u);
        undo(w.get());
        QVERIFY(w->p == page);
        QCOMPARE(QApplication::focusWidget(), w->Canvas1());
        QCOMPARE(w->selectedArea(), 1);
        const QString told = pagetexts::undoneName(languageOf(language), 2, 0xffffff);
        QVERIFY(told.contains(language == QLatin1String("English") ? "Undone: area 2, white"
                                                                   : "Deshecho: zona 2, blanco"));
        QCOMPARE(accessible::description(w->Canvas1()), told);
        QWidget *notice = platform::announcer(w.get());
        QVERIFY(notice);
        QCOMPARE(accessible::name(notice), told);
    }
};

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    TestUndo test;
    const int result = QTest::qExec(&test, argc, argv);
    platform::audio::shutdown();
    return result;
}
#include "tst_undo.moc"
