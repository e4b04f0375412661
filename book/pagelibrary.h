// The book's page images: read from the bundle at most once per run, kept compactly, and
// copied into a fresh 32-bit working picture on every page load.
#pragma once

#include <QByteArray>
#include <QImage>
#include <QString>

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

namespace pages {

constexpr int kPageCount = 100;
constexpr int kWidth = 800;
constexpr int kHeight = 600;

// A decoded page image. Pages of only pure black and pure white are held at one bit per pixel;
// anything else is kept losslessly as 32-bit pixels, so that near-black stays near-black.
class PageImage
{
public:
    static PageImage fromImage(const QImage &image);

    int width() const { return m_width; }
    int height() const { return m_height; }
    bool isBilevel() const { return m_other.isNull(); }
    // Draws the image into `picture` at (0, 0), unscaled; what lies outside it is cut off.
    void drawInto(QImage &picture) const;
    std::size_t bytes() const;

private:
    int m_width = 0;
    int m_height = 0;
    int m_rowBytes = 0;
    std::vector<uint8_t> m_bits; // bilevel: 1 = white, most significant bit leftmost
    QImage m_other; // everything else, as Format_RGB32
};

// Reads a page file by its content, whatever its name says; nothing when it cannot be read.
// Images beyond any page's size are refused before they are decoded.
std::optional<PageImage> readPageFile(const QString &path);
// The same for a page file's bytes.
std::optional<PageImage> readPage(const QByteArray &bytes);

// "Picture" followed by the page number: the page image's name; its file adds ".bmp".
QString pageName(int page);

// The slots of the 100 page images, each filled by the first request that can read its file.
class PageLibrary
{
public:
    // The page image of page n (1..100), or nullptr when there is none.
    const PageImage *picture(int n);
    std::size_t bytesHeld() const;
    int pagesHeld() const;

private:
    std::array<std::optional<PageImage>, kPageCount> m_slots;
};

// The program's one library.
PageLibrary &library();

// The working picture for a page load: 800 by 600, 32 bits, white where no image covers it.
// Drawn over `picture` when that is already such a picture and not shared, otherwise into a new
// one; false, and a null picture, when none can be made.
bool drawWorkingPicture(QImage &picture, const PageImage *image);
QImage newWorkingPicture(const PageImage *image);

} // namespace pages
