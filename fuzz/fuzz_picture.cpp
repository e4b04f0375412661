// The pictures of the information windows ("bear.pict", "Logo.pict"), read by their content, and
// drawn as the windows draw them.
#include "fuzz/fuzzing.h"

#include "info/pictures.h"

#include <QPainter>

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    fuzzing::startGuiApplication();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QImage picture = info::readPicture(fuzzing::bytes(data, size));
    if (picture.isNull())
        return 0;
    FUZZ_CHECK(picture.width() > 0 && picture.height() > 0);
    QImage canvas(64, 64, QImage::Format_ARGB32_Premultiplied);
    canvas.fill(Qt::white);
    QPainter painter(&canvas);
    painter.drawImage(QRect(0, 0, 64, 64), picture);
    return 0;
}
