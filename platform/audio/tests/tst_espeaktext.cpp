/*
 * Checks platform::espeakSafeText with one data row per case, each giving a voice, a text and the
 * exact string expected back. Spanish voices, including a regional one, get " )" after a clause's
 * last word ending in "s" or "S". Other voices, and Spanish words ending otherwise, are left as
 * they were.
 */
#include "platform/audio/espeaktext.h"

#include <QTest>

// What espeak-ng is given in place of a text: a closing bracket after a Spanish clause's last word
// when that word ends in "s", and nothing else changed.
class TestEspeakText : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void guard_data()
    {
        QTest::addColumn<QString>("voice");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("given");
        // Builds each row from UTF-8 literals, so accented letters and inverted marks reach
        // QString intact.
        const auto row
            = [](const char *name, const char *voice, const char *text, const char *given) {
                  QTest::newRow(name) << QString::fromUtf8(voice) << QString::fromUtf8(text)
                                      << QString::fromUtf8(given);
              };
        row("question", "es", "¿Te gustan las películas?", "¿Te gustan las películas )?");
        row("each clause", "es", "Los gatos, los perros y los pájaros.",
            "Los gatos ), los perros y los pájaros ).");
        row("end of the text", "es", "tres gatos grandes", "tres gatos grandes )");
        // Blanks after the word stay after the bracket.
        row("blanks after", "es", "las  ", "las )  ");
        row("capital S", "es", "¡HOLA AMIGOS!", "¡HOLA AMIGOS )!");
        row("two marks", "es", "¿Más?!", "¿Más )?!");
        row("ellipsis", "es", "Los gatos… y yo", "Los gatos )… y yo");
        // "gatos" is followed by "y", not by a clause's end, and "perro" lacks the "s".
        row("word inside a clause", "es", "gatos y perro", "gatos y perro");
        row("other ending", "es", "¿Qué hora es? Las tres y media.",
            "¿Qué hora es )? Las tres y media.");
        row("only blanks", "es", "  ", "  ");
        row("empty", "es", "", "");
        row("regional voice", "es-419", "Adiós.", "Adiós ).");
        row("English", "en-us", "What is this?", "What is this?");
        row("French", "fr", "Les chats.", "Les chats.");
        // The voice decides, not the text's language: Spanish read by an English voice is left
        // alone.
        row("English fallback voice", "en", "¿Te gustan las películas?",
            "¿Te gustan las películas?");
    }
    void guard()
    {
        QFETCH(QString, voice);
        QFETCH(QString, text);
        QFETCH(QString, given);
        // Converted through std::string both ways, UTF-8 on each side.
        QCOMPARE(QString::fromStdString(
                     platform::espeakSafeText(text.toStdString(), voice.toStdString())),
            given);
    }
};

QTEST_APPLESS_MAIN(TestEspeakText)
#include "tst_espeaktext.moc"
