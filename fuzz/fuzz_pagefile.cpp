// Page files: the book's own one-bit BMP reader, Qt's readers for everything else, the cut to the
// page's size and the working picture with its white ground.
#include "fuzz/fuzzing.h"

#include "book/pagelibrary.h"

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    fuzzing::startGuiApplication();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const std::optional<pages::PageImage> page = pages::readPage(fuzzing::bytes(data, size));
    if (!page)
        return 0;
    FUZZ_CHECK(page->width() > 0 && page->width() <= pages::kWidth);
    FUZZ_CHECK(page->height() > 0 && page->height() <= pages::kHeight);
    const QImage picture = pages::newWorkingPicture(&*page);
    FUZZ_CHECK(picture.size() == QSize(pages::kWidth, pages::kHeight));
    FUZZ_CHECK(picture.format() == QImage::Format_RGB32);
    // Beyond the page image the ground is white.
    for (int y = 0; y < pages::kHeight; ++y) {
        const auto *line = reinterpret_cast<const QRgb *>(picture.constScanLine(y));
        for (int x = y < page->height() ? page->width() : 0; x < pages::kWidth; ++x)
            FUZZ_CHECK(line[x] == 0xffffffffu);
    }
    // A page turn draws over the picture already there.
    QImage again = picture;
    again.detach();
    FUZZ_CHECK(pages::drawWorkingPicture(again, &*page) && again == picture);
    return 0;
}
