// Switch scanning in the colouring window: its stops in the order book/scanorder.h gives, the
// colours in rows, the picture's areas in groups by where they lie, the bold highlight over the
// controls and the picture, the stops' names spoken, and where the scan goes after each choice.
#pragma once

#include "book/areagroups.h"
#include "book/scanorder.h"
#include "platform/system/scansettings.h"
#include "platform/ui/scanner.h"

#include <QColor>
#include <QObject>

#include <functional>
#include <vector>

class AreaCursor;
class QPushButton;

namespace platform {
class Canvas;
class FocusCycle;
class Label;
class Shape;
} // namespace platform

class ColoringScan : public QObject
{
    Q_OBJECT
public:
    // The window's controls a scan reaches, and what choosing them does.
    struct Window
    {
        QWidget *window = nullptr;
        std::vector<platform::Shape *> swatches;
        platform::Label *darker = nullptr;
        platform::Label *lighter = nullptr;
        platform::Canvas *canvas = nullptr;
        std::vector<QPushButton *> pageButtons; // previous, next, random
        platform::Label *caption = nullptr;
        std::function<void(int swatch)> chooseColour; // 1..20, as a click
        std::function<void(const QString &key)> typeKey; // as the keys d and l
        std::function<void()> readCaption; // as a click
        std::function<void(QPoint at)> fillAt; // as a click
    };

    // Scans the window's controls; keyboard play (`cycle`) rests meanwhile.
    ColoringScan(Window window, platform::FocusCycle *cycle, AreaCursor *cursor);

    // Starts scanning of the settings' kind with their timing and highlight, or ends it.
    void set(const scansettings::Settings &settings);
    const scansettings::Settings &settings() const { return m_settings; }
    bool isOn() const { return m_scanner->isOn(); }
    platform::Scanner *scanner() const { return m_scanner; }
    // The stops again, for new names (a new language) or a new picture.
    void rebuild();

private:
    platform::ScanStop topStop(scanorder::TopStop stop);
    platform::ScanStop colours();
    // `inName`: the name of the group it lies in, which its own must not repeat.
    platform::ScanStop pictureStop(const areagroups::Node &node, const QString &inName = {});
    void fill(int area);
    void resume(scanorder::Resume where, int filledArea = -1);
    int topIndex(scanorder::TopStop stop) const;
    void highlighted();

    Window m_window;
    platform::FocusCycle *m_cycle;
    AreaCursor *m_cursor;
    platform::Scanner *m_scanner;
    scansettings::Settings m_settings;
    QColor m_colour;
    areagroups::Node m_groups; // the picture's, as its stops stand
};
