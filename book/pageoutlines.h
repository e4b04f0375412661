// A page's outlines as smooth curves, traced from the pure-black pixels of its picture, and the
// colours carried on under them: a page shown larger than its pixels then has lines as sharp as
// the screen or the paper allows, and colours that reach them. The picture stays what every fill
// acts on; all of this is derived from it.
#pragma once

#include <QImage>
#include <QPainterPath>
#include <QRect>

#include <cstdint>
#include <memory>
#include <vector>

namespace pageoutlines {

// The pure-black pixels of a picture, one bit each: rows of 64-bit words, the leftmost pixel in
// a word's most significant bit, as the tracer reads them.
class Mask
{
public:
    static Mask of(const QImage &picture);

    int width() const { return m_width; }
    int height() const { return m_height; }
    int wordsPerRow() const { return m_wordsPerRow; }
    bool black(int x, int y) const
    {
        return (m_words[std::size_t(y) * std::size_t(m_wordsPerRow) + std::size_t(x / 64)]
                   >> (63 - x % 64))
            & 1u;
    }
    const std::vector<uint64_t> &words() const { return m_words; }
    // Two masks with the same key are taken to be the same: 128 bits of two hashes.
    std::pair<std::size_t, std::size_t> key() const;

private:
    int m_width = 0;
    int m_height = 0;
    int m_wordsPerRow = 0;
    std::vector<uint64_t> m_words;
};

// Closed curves around the black, in the picture's pixel coordinates (a pixel (x, y) covers
// x..x+1, y..y+1), kept in a thirty-second of a pixel: a page's are a few tens of kilobytes.
class Outlines
{
public:
    // Filled with the winding rule, the curves cover the black.
    QPainterPath path() const;
    // The same as shapes apart, each an outline with the holes in it: a rasteriser fills many
    // small shapes much faster than one that spans the page.
    std::vector<QPainterPath> shapes() const;
    std::size_t bytes() const;
    bool isEmpty() const { return m_curveEnds.empty(); }

private:
    friend Outlines trace(const Mask &mask);
    void addCurves(QPainterPath &path, std::size_t from, std::size_t to) const;

    std::vector<uint32_t> m_curveEnds; // one past each curve's last segment
    std::vector<uint32_t> m_shapeEnds; // one past each shape's last curve
    std::vector<uint8_t> m_corners; // per segment: a corner (two lines) or a Bézier curve
    std::vector<int16_t> m_points; // each curve's start, then three points a segment
};

// Traces the black of `mask` into curves (potrace); nothing for a picture without black.
Outlines trace(const Mask &mask);

// The outlines of `mask`, traced the first time and then kept for the rest of the run, so that a
// page shown again has them at once. Safe to call from any thread.
std::shared_ptr<const Outlines> outlinesOf(const Mask &mask);
// What the kept outlines take in memory.
std::size_t bytesHeld();

// Where each black pixel takes its colour from: the nearest pixel that is not black. Carried under
// the lines, the colours reach the middle of every line, so that a smooth line drawn over them,
// which never lies exactly on the pixels' edges, leaves no white seam beside a fill and no
// colour beyond it.
class UnderLines
{
public:
    static UnderLines find(const Mask &mask);

    // Copies `rect` of `picture` into `layer` (both of the mask's size, 32 bits a pixel), each
    // black pixel in its source's colour.
    void carry(const QImage &picture, QImage &layer, const QRect &rect) const;
    // The pixels whose colour in the layer follows the pixels of `rect`.
    QRect reachOf(const QRect &rect) const;

private:
    int m_width = 0;
    int m_height = 0;
    int m_reach = 0; // the farthest any black pixel lies from its source
    // The black pixels only, a tenth of a page or so: every other pixel is its own source.
    struct Black
    {
        int32_t x;
        int32_t source; // an index into the picture's pixels; -1 for none
    };
    std::vector<Black> m_black; // row by row, left to right
    std::vector<int32_t> m_rowStarts; // row y's start in m_black, and one past the last row
};

} // namespace pageoutlines
