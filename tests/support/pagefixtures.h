// Fixture pages written into the test's own bundle, where the program looks for its pages.
#pragma once

#include "book/pagechecks.h"
#include "tests/support/testbundle.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QPainter>

namespace fixtures {

inline QString pagePath(int page)
{
    return resourcePath(QStringLiteral("Picture%1.bmp").arg(page));
}

// Two boxes with 4-pixel outlines on white: box A (100,100)-(299,299), box B (400,100)-(599,299).
inline QImage page(QRgb outline = 0x000000)
{
    QImage image(800, 600, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    const QColor ink = QColor::fromRgb(outline);
    for (const QRect &box : { QRect(100, 100, 200, 200), QRect(400, 100, 200, 200) }) {
        painter.fillRect(box, ink);
        painter.fillRect(box.adjusted(4, 4, -4, -4), Qt::white);
    }
    return image;
}

inline constexpr QPoint kInsideA { 200, 200 };
inline constexpr QPoint kInsideB { 500, 200 };
inline constexpr QPoint kOutline { 101, 150 };

// Sample points made for page(): one on an outline, two on open ground.
inline pagechecks::Table table(std::initializer_list<int> pages)
{
    pagechecks::Table t;
    for (int n : pages)
        t.push_back({ n, { { 101, 150, 'b' }, { 200, 200, 'w' }, { 700, 500, 'w' } } });
    return t;
}

inline bool writePage(int n, const QImage &image, const char *format = "BMP")
{
    return image.save(pagePath(n), format);
}

inline void writeBytes(int n, const QByteArray &bytes)
{
    QFile file(pagePath(n));
    file.open(QIODevice::WriteOnly | QIODevice::Truncate);
    file.write(bytes);
}

inline void removePages() { QDir(resourcesDir()).removeRecursively(); }

} // namespace fixtures
