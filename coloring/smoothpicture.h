// The page as the screen shows it above its own size: the colours of the working picture, carried
// on under the lines and scaled pixel for pixel, with the outlines over them as smooth curves at
// the screen's own resolution. The working picture stays what every fill acts on; this is drawn
// from it, and a fill redraws only what it changed.
#pragma once

#include "book/pageoutlines.h"

#include <QImage>
#include <QObject>
#include <QPainterPath>

#include <future>
#include <memory>
#include <vector>

class QPainter;

class SmoothPicture : public QObject
{
    Q_OBJECT
public:
    explicit SmoothPicture(QObject *parent = nullptr);
    ~SmoothPicture() override;

    // Whether a picture shown `device` pixels large is drawn smoothly: above its own size only;
    // at its own size it is drawn pixel for pixel, and smaller as the canvas draws it.
    static bool smoothAt(QSize device);

    // A new page in `picture`, which must outlive it: its black is read only when the page is
    // first drawn smooth, so that at its own size a page turn costs no more. Fills leave the black
    // as it is. Until what a smooth drawing needs is made, draw() declines.
    void setPage(const QImage &picture);
    // Makes what drawing the page `device` pixels large needs, away from the event loop, so that
    // neither a page turn nor a click waits for it; `ready` follows. draw() asks for it once the
    // paint that declined is over, so that it does not hold up the new page's first paint.
    void prepare(QSize device);
    // The pixels of `rect` of `picture` changed (a fill): redraws what shows them. Returns the
    // device pixels redrawn, or an empty rectangle when nothing smooth is shown yet.
    QRect changed(const QImage &picture, const QRect &rect);
    // Draws `picture`, `device` pixels large, onto `g` at the canvas's origin. False, having
    // drawn nothing, when it cannot yet: it then asks for what it lacks.
    bool draw(QPainter &g, const QImage &picture, QSize device);

    // Whether draw() can draw the present page `device` pixels large.
    bool isReadyFor(QSize device) const { return device.isValid() && device == m_device; }

    // The outlines' coverage of each device pixel, where they have any.
    struct Run
    {
        int from, to; // device columns, `to` excluded
        int values; // where the run's coverage starts in `values`
    };
    struct Coverage
    {
        std::vector<Run> runs; // in rows, each left to right
        std::vector<int> rowRuns; // row y's runs start at runs[rowRuns[y]]
        std::vector<uchar> values; // out of 255
    };

Q_SIGNALS:
    // What the page needs for `device` is there: the canvas should be drawn again.
    void ready();

private:
    struct Prepared;
    void accept(const std::shared_ptr<Prepared> &prepared);
    void rebuild(const QImage &picture);
    void redraw(const QRect &device);

    int m_generation = 0; // of the page: results for an earlier page are dropped
    std::shared_ptr<const pageoutlines::Mask> m_mask;
    const QImage *m_page = nullptr; // whose black m_mask holds, once read
    bool readMask();
    std::shared_ptr<const pageoutlines::Outlines> m_outlines;
    std::shared_ptr<const pageoutlines::UnderLines> m_under;
    std::future<void> m_job;
    bool m_busy = false;
    QSize m_wanted; // the size the next job should make, once the running one is done

    // For the size shown.
    QSize m_device;
    Coverage m_coverage;
    std::vector<int> m_column, m_row; // the picture's pixel each device pixel shows
    std::vector<int> m_firstColumn, m_firstRow; // the first device pixel showing each picture's

    QImage m_layer; // the picture's colours carried under the lines
    QImage m_shown; // what the canvas shows, device pixels large
    qint64 m_shownFrom = 0; // the picture's cache key m_shown was drawn from; 0 for none
};
