// Texts of the colouring window that follow the interface language.
#pragma once

#include "book/areagroups.h"
#include "state/languages.h"

#include <QRect>
#include <QRgb>
#include <QString>

namespace pagetexts {

// "Page 12 of 100" in the given language.
QString pageLabel(Language language, int page);
QString randomButton(Language language);

// The window's controls that assistive technology names by what they do rather than by what
// they show.
enum class Control { CurrentColor, Darker, Lighter, PreviousPage, NextPage };
QString controlName(Language language, Control control);
// The colour circle as assistive technology names it: what it is, then the colour it shows.
QString currentColourName(Language language, QRgb colour);
// Where an area lies and how big it is, for someone who cannot see it: its middle in thirds of
// the picture across and down, then its size by its pixels ("top left, small"). An area that spans
// most of the picture, mostly the ground around the drawing, has a name of its own ("all around").
QString areaPlace(Language language, const QRect &bounds, int pixels);
// An area of the picture chosen by keyboard or scanning: "Area 3 of 41, white, top left, small".
QString areaName(
    Language language, int area, int count, QRgb colour, const QRect &bounds, int pixels);
// A group of the picture's areas as a scan names it, by its place among its siblings, so that no
// two share a name: on the first two levels the ninth of the picture it stands for ("Top left"),
// below them its band along its parent's cut: the first, the middle one and the last by words
// ("Left part", "Middle part", "Right part"), any other by its place ("Part 2 from left"); and
// one whose name would repeat that of the group it lies in (`inName`), by its place among how
// many ("Part 1 of 3").
QString groupName(
    Language language, const areagroups::Node &group, const QString &inName = QString());

// The first level of switch scanning, and the stop that leads back out of a group.
enum class ScanStop { Colours, Shades, Picture, Pages, Caption, Back };
QString scanStopName(Language language, ScanStop stop);
// A row of the colours, counted from 1 at the top: "Row 2".
QString colourRowName(Language language, int row);
// An area as a scan says it in passing: "Area 3".
QString shortAreaName(Language language, int area);
// What a screen reader is told when a fill is taken back: "Undone: area 3, white", the colour the
// area has again.
QString undoneName(Language language, int area, QRgb colour);
// What the colouring window tells a screen reader when it opens: how to play without a mouse.
QString keyboardHelp(Language language);
// The picture as assistive technology names it: "Page 12: " and the page's caption.
QString pictureName(Language language, int page);

} // namespace pagetexts
