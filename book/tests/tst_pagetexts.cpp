// The names a screen reader and a scan give the picture's areas and the scan's stops, in the
// three interface languages: where an area lies in thirds of the picture, and how big it is.
#include "book/pagetexts.h"
#include "book/palette.h"

#include <QTest>

using pagetexts::ScanStop;

Q_DECLARE_METATYPE(Language)

namespace {

// A group of the first two levels, standing for the ninth `place` of the picture.
areagroups::Node third(int place)
{
    areagroups::Node group;
    group.place = place;
    return group;
}

areagroups::Node band(areagroups::Cut cut, int place, int bands)
{
    areagroups::Node group;
    group.cut = cut;
    group.place = place;
    group.bands = bands;
    return group;
}

} // namespace

class TestPageTexts : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void areaPlace_data()
    {
        QTest::addColumn<Language>("language");
        QTest::addColumn<QRect>("bounds");
        QTest::addColumn<int>("pixels");
        QTest::addColumn<QString>("place");
        const auto E = Language::English;
        const auto S = Language::Spanish;
        const auto F = Language::French;
        // Thirds by the box's middle; the sizes' limits, each side.
        QTest::newRow("top left") << E << QRect(10, 10, 100, 50) << 3000 << "top left, small";
        QTest::newRow("top") << E << QRect(350, 0, 100, 100) << 5000 << "top, medium";
        QTest::newRow("top right") << E << QRect(700, 150, 100, 40) << 499 << "top right, tiny";
        QTest::newRow("left, up to a third")
            << E << QRect(0, 250, 533, 100) << 29999 << "left, medium";
        QTest::newRow("middle, past a third")
            << E << QRect(0, 250, 534, 100) << 30000 << "middle, big";
        QTest::newRow("right") << E << QRect(600, 250, 100, 100) << 500 << "right, small";
        QTest::newRow("bottom left")
            << E << QRect(0, 400, 200, 200) << 4999 << "bottom left, small";
        QTest::newRow("bottom") << E << QRect(300, 500, 200, 100) << 20000 << "bottom, medium";
        QTest::newRow("bottom right") << E << QRect(799, 599, 1, 1) << 20 << "bottom right, tiny";
        // Most of the page across and down, whatever its pixels: the ground around a drawing.
        QTest::newRow("all around") << E << QRect(0, 0, 800, 600) << 200 << "all around";
        QTest::newRow("three quarters") << E << QRect(100, 100, 600, 450) << 90000 << "all around";
        QTest::newRow("wide, not tall") << E << QRect(0, 0, 800, 300) << 90000 << "top, big";
        QTest::newRow("tall, not wide") << E << QRect(0, 0, 599, 600) << 90000 << "middle, big";

        QTest::newRow("es top left")
            << S << QRect(10, 10, 100, 50) << 3000 << "arriba a la izquierda, pequeña";
        QTest::newRow("es middle")
            << S << QRect(300, 200, 200, 200) << 40000 << "en el medio, grande";
        QTest::newRow("es bottom") << S << QRect(300, 500, 200, 100) << 100 << "abajo, muy pequeña";
        QTest::newRow("es all around") << S << QRect(0, 0, 800, 600) << 200 << "alrededor de todo";
        QTest::newRow("fr bottom right")
            << F << QRect(700, 500, 20, 20) << 400 << "en bas à droite, toute petite";
        QTest::newRow("fr left") << F << QRect(0, 250, 100, 100) << 10000 << "à gauche, moyenne";
        QTest::newRow("fr top") << F << QRect(350, 0, 100, 100) << 4000 << "en haut, petite";
        QTest::newRow("fr all around") << F << QRect(0, 0, 800, 600) << 200 << "tout autour";
    }
    void areaPlace()
    {
        QFETCH(Language, language);
        QFETCH(QRect, bounds);
        QFETCH(int, pixels);
        QFETCH(QString, place);
        QCOMPARE(pagetexts::areaPlace(language, bounds, pixels), place);
    }

    // The texts built from several parts, each language once, and a shade's name in a sentence.
    void names_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("expected");
        const QRect topLeft(10, 10, 100, 50);
        const QRgb pinkish = palette::lighter(0xff0000);
        struct Row
        {
            Language language;
            const char *tag;
            std::array<const char *, 6> expected;
        };
        const Row rows[] = {
            { Language::English, "English",
                { "Area 3 of 41, white, top left, small", "Area 2 of 9, red, lighter, all around",
                    "Top left", "Row 2", "Area 3", "Undone: area 3, white" } },
            { Language::Spanish, "Spanish",
                { "Zona 3 de 41, blanco, arriba a la izquierda, pequeña",
                    "Zona 2 de 9, rojo, más claro, alrededor de todo", "Arriba a la izquierda",
                    "Fila 2", "Zona 3", "Deshecho: zona 3, blanco" } },
            { Language::French, "French",
                { "Zone 3 sur 41, blanc, en haut à gauche, petite",
                    "Zone 2 sur 9, rouge, plus clair, tout autour", "En haut à gauche", "Rangée 2",
                    "Zone 3", "Annulé : zone 3, blanc" } },
        };
        for (const Row &row : rows) {
            const Language l = row.language;
            const QString names[] = {
                pagetexts::areaName(l, 3, 41, 0xffffff, topLeft, 3000),
                pagetexts::areaName(l, 2, 9, pinkish, QRect(0, 0, 800, 600), 1000),
                pagetexts::groupName(l, third(0)),
                pagetexts::colourRowName(l, 2),
                pagetexts::shortAreaName(l, 3),
                pagetexts::undoneName(l, 3, 0xffffff),
            };
            for (std::size_t i = 0; i < row.expected.size(); ++i)
                QTest::addRow("%s %zu", row.tag, i)
                    << names[i] << QString::fromUtf8(row.expected[i]);
        }
        // A group's name begins with a capital, accented or not.
        QTest::newRow("French right")
            << pagetexts::groupName(Language::French, third(5)) << QStringLiteral("À droite");
        // Below the thirds, a group is its band along its parent's cut: the first, the middle one
        // and the last by words, any other by its place from the first.
        using areagroups::Cut;
        const struct
        {
            Language language;
            areagroups::Node group;
            const char *expected;
            const char *in = ""; // the name of the group it lies in
        } bands[] = {
            { Language::English, band(Cut::Columns, 1, 3), "Middle part" },
            { Language::English, band(Cut::Rows, 1, 2), "Bottom part" },
            { Language::English, band(Cut::Columns, 3, 5), "Part 4 from left" },
            { Language::English, band(Cut::Rows, 2, 5), "Middle part" },
            { Language::English, band(Cut::Columns, 4, 5), "Right part" },
            { Language::Spanish, band(Cut::Rows, 0, 4), "Parte de arriba" },
            { Language::Spanish, band(Cut::Columns, 1, 5), "Parte 2 desde la izquierda" },
            { Language::French, band(Cut::Columns, 2, 3), "Partie droite" },
            { Language::French, band(Cut::Rows, 2, 4), "Partie 3 depuis le haut" },
            // A name the group it lies in has already: counted instead, or counted among all.
            { Language::English, band(Cut::Columns, 0, 3), "Part 1 from left", "Left part" },
            { Language::Spanish, band(Cut::Rows, 2, 3), "Parte 3 desde arriba", "Parte de abajo" },
            { Language::French, band(Cut::Columns, 1, 4), "Partie 2 sur 4",
                "Partie 2 depuis la gauche" },
            // The picture's columns, whose ninths lie within them.
            { Language::English, band(Cut::PictureColumns, 3, 3), "Left column" },
            { Language::Spanish, band(Cut::PictureColumns, 7, 3), "Columna del medio" },
            { Language::French, band(Cut::PictureColumns, 2, 3), "Colonne de droite" },
        };
        for (const auto &b : bands)
            QTest::addRow("band %s", b.expected) << pagetexts::groupName(b.language, b.group,
                QString::fromUtf8(b.in)) << QString::fromUtf8(b.expected);
    }
    void names()
    {
        QFETCH(QString, name);
        QFETCH(QString, expected);
        QCOMPARE(name, expected);
    }

    void scanStops()
    {
        const std::array<QStringList, 3> expected = { {
            { "Colours", "Shades", "Picture", "Pages", "Caption", "Back" },
            { "Colores", "Tonos", "Dibujo", "Páginas", "Leyenda", "Volver" },
            { "Couleurs", "Nuances", "Dessin", "Pages", "Légende", "Retour" },
        } };
        for (const LanguageInfo &info : kLanguages) {
            QStringList names;
            for (int stop = 0; stop <= int(ScanStop::Back); ++stop)
                names << pagetexts::scanStopName(info.language, ScanStop(stop));
            QCOMPARE(names, expected[column(info.language)]);
        }
    }
};

QTEST_GUILESS_MAIN(TestPageTexts)
#include "tst_pagetexts.moc"
