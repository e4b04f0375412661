/*
 * Decodes pictures from in-memory bytes or from a file in the Resources folder, with the format
 * detected from content in both cases. PictureItem keeps the first successful read; bear and Logo
 * each own one static item, created on first call.
 */
#include "info/pictures.h"

#include "platform/system/files.h"

#include <QBuffer>
#include <QImageReader>

namespace info {

namespace {

QImage read(QImageReader &reader)
{
    // The format is known from the content; the ".pict" name says nothing about it.
    reader.setDecideFormatFromContent(true);
    return reader.read();
}

} // namespace

QImage readPicture(const QByteArray &bytes)
{
    QBuffer buffer;
    buffer.setData(bytes);
    if (!buffer.open(QIODevice::ReadOnly))
        return {};
    QImageReader reader(&buffer);
    return read(reader);
}

const QImage *PictureItem::get()
{
    if (m_picture.isNull()) {
        const platform::FolderItem folder = platform::resourcesFolder();
        if (folder.isValid()) {
            QImageReader reader(folder.child(m_fileName).path());
            m_picture = read(reader);
        }
    }
    // A failed read leaves m_picture null, so the next call looks for the file again.
    return m_picture.isNull() ? nullptr : &m_picture;
}

const QImage *bear()
{
    static PictureItem item(QStringLiteral("bear.pict"));
    return item.get();
}

const QImage *Logo()
{
    static PictureItem item(QStringLiteral("Logo.pict"));
    return item.get();
}

} // namespace info
