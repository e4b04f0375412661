// Where a caption's label stands and how large its letters are, so that every caption is shown
// whole: the design's label is too small for a few of them.
#pragma once

#include <QFont>
#include <QRect>
#include <QString>

class QLabel;

namespace captionfit {

struct Fit
{
    QRect place;
    int pixelSize = 0;
};

// The place and letter size for `text`, right-aligned and centred up and down, in `font` (the
// design's letters at the window's scale), for a label whose design place at that scale is
// `design` and which may take at most `room` around it. The design's place where the text fits
// it, ink and all; otherwise the label widens to the left, its right edge kept, and grows as much
// above as below, its baseline kept, by what the text needs. Only where `room` is still too small
// do the letters shrink, by whole pixels, to the largest size that fits.
Fit fit(const QString &text, const QFont &font, QRect design, QRect room);

// The place of a one-line label at `design`, centred up and down, grown as much above as below
// as its ink in `font` reaches past it (a descender, an accent), so that its baseline stays.
QRect inkHeight(const QString &text, const QFont &font, QRect design);

// The colouring window's caption where its whole text shows, at the window's scale: its room
// ends leftwards a little after `pageLabel`'s text, and up and down at the canvas's frame above
// and as far below.
void placeCaption(QLabel *caption, const QLabel *pageLabel);
// The page label at its design place, grown to its ink: at some scales the letters' descenders
// reach below that place.
void placePageLabel(QLabel *pageLabel);

} // namespace captionfit
