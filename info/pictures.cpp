#include "pictures.h"

#include "files.h"

#include <QImageReader>

namespace info {

const QImage *PictureItem::get()
{
    if (m_picture.isNull()) {
        const platform::FolderItem folder = platform::resourcesFolder();
        if (folder.isValid()) {
            // The format is known from the content; the ".pict" name says nothing about it.
            QImageReader reader(folder.child(m_fileName).path());
            reader.setDecideFormatFromContent(true);
            m_picture = reader.read();
        }
    }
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
