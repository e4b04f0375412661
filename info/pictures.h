// The pictures of the information windows, read from the bundle's Resources folder on first use.
#pragma once

#include <QByteArray>
#include <QImage>
#include <QString>

namespace info {

// A picture read from a file in Resources. Once read it is kept for the run; while the file is
// missing or unreadable every request tries it again, so a file that turns up later is found.
class PictureItem
{
public:
    explicit PictureItem(QString fileName)
        : m_fileName(std::move(fileName))
    {
    }
    PictureItem(const PictureItem &) = delete;
    PictureItem &operator=(const PictureItem &) = delete;

    // The picture, or nullptr while it cannot be read. The pointer stays valid for the run.
    const QImage *get();

private:
    QString m_fileName;
    QImage m_picture;
};

// A picture file's bytes as a picture, read as PictureItem reads its file; null when they are not
// a picture.
QImage readPicture(const QByteArray &bytes);

// The bear beside the hint windows' sentences and in the about window ("bear.pict").
const QImage *bear();
// The program's logo in the about and splash windows ("Logo.pict").
const QImage *Logo();

} // namespace info
