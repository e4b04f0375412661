/*
 * Builds the switch-scanning tree for the colouring window and keeps the picture's accessible
 * parts in step with it. set() starts or stops a platform::Scanner, and rebuild() groups the
 * cursor's areas, publishes them to assistive technology and hands the scanner one top stop for
 * each entry of scanorder::kTopLevel. A stop's select callback acts through the Window's
 * functions, as a click or key would. It then calls resume(), which moves the scan to a place: a
 * list of indices that starts with the top stop's index and goes down through child stops.
 * highlighted() runs on each scanner move: it marks picture stops on the area cursor, focuses the
 * matching accessible part and speaks the stop's name. m_groups must stay the grouping the stops
 * were built from, because resume() walks it to find a filled area's group.
 */
#include "coloring/coloringscan.h"

#include "book/pagetexts.h"
#include "book/palette.h"
#include "coloring/areacursor.h"
#include "platform/audio/speech.h"
#include "platform/ui/accessibleparts.h"
#include "platform/ui/controls.h"
#include "platform/ui/focuscycle.h"
#include "state/languages.h"
#include "state/mglobals.h"

#include <algorithm>

using mGlobals::sLanguage;
using platform::ScanStop;
using scanorder::TopStop;

namespace {

// Reads the global sLanguage on each call, so names built by the next rebuild follow a change of
// language.
Language language() { return languageOf(sLanguage); }

// A group's way back out, the last of its members, over the whole group.
platform::AccessiblePart wayOutPart(const QRect &group)
{
    // Named as the scanner's own way out is named in rebuild, so the spoken stop and the
    // accessible name agree; it has no child parts.
    return { pagetexts::scanStopName(language(), pagetexts::ScanStop::Back), group, {}, true };
}

// A group of the picture's areas, or an area, as assistive technology finds it: named as the
// keyboard's area cursor names it, at its place in the picture.
platform::AccessiblePart picturePart(
    const areagroups::Node &node, const pageareas::Areas &areas, const QString &inName)
{
    platform::AccessiblePart part;
    part.rect = node.bounds;
    // A node with area >= 0 is a single area. Area indices are 0-based and names are 1-based, so
    // area 0 is named as area 1 of areas.count().
    if (node.area >= 0) {
        const pageareas::Area &area = areas.area(node.area);
        part.name = pagetexts::areaName(
            language(), node.area + 1, areas.count(), area.colour, area.bounds, area.pixels);
        return part;
    }
    // The group's own name becomes the children's inName, so a child's name need not repeat the
    // group it lies in.
    part.name = pagetexts::groupName(language(), node, inName);
    for (const areagroups::Node &child : node.children)
        part.parts.push_back(picturePart(child, areas, part.name));
    // The way out is added after the children, as the scan orders a group's stops, so child i of a
    // part is the scan's child i.
    part.parts.push_back(wayOutPart(node.bounds));
    return part;
}

// What assistive technology finds of the picture's groups and areas: the picture's stops, in the
// scan's order with each level's way out last, so that a stop's place in the scan is its path
// among them.
void showPictureParts(
    QWidget *canvas, const areagroups::Node &groups, const pageareas::Areas &areas)
{
    std::vector<platform::AccessiblePart> parts;
    for (const areagroups::Node &child : groups.children)
        parts.push_back(picturePart(child, areas, {}));
    // The top level's way out covers the whole picture's bounds.
    parts.push_back(wayOutPart(groups.bounds));
    platform::setAccessibleParts(canvas, std::move(parts));
}

// The path holds child indices below the picture's root; an empty path is used while the scan sits
// on the Picture stop itself.
void focusPicturePart(QWidget *canvas, const std::vector<int> &path)
{
    platform::focusAccessiblePart(canvas, path);
}

} // namespace

// The scanner is parented to the window and moves over the focus cycle's ring. The cycle and the
// cursor are kept as raw pointers, so they must outlive this object.
ColoringScan::ColoringScan(Window window, platform::FocusCycle *cycle, AreaCursor *cursor)
    : QObject(window.window)
    , m_window(std::move(window))
    , m_cycle(cycle)
    , m_cursor(cursor)
    , m_scanner(new platform::Scanner(m_window.window, cycle->ring()))
{
    connect(m_scanner, &platform::Scanner::highlighted, this, &ColoringScan::highlighted);
    // A fill or a new page changes the picture's areas, and its groups with them.
    connect(m_cursor, &AreaCursor::areasChanged, this, [this] {
        // With scanning off there are no stops to refresh; set() rebuilds when scanning starts
        // again.
        if (isOn())
            rebuild();
    });
}

void ColoringScan::set(const scansettings::Settings &settings)
{
    m_settings = settings;
    // Turning off clears the picture marks (no marks, width 0) and gives focus moves back to the
    // keyboard cycle, then returns before any rebuild.
    if (settings.kind == scansettings::Kind::Off) {
        m_scanner->stop();
        m_cursor->setHighlight({}, {}, 0, false);
        m_cycle->setEnabled(true);
        return;
    }
    // The highlight is never one of the colours a child fills with, so that it is never taken
    // for a fill.
    const auto refused = std::find(palette::kSwatches.begin(), palette::kSwatches.end(),
                             QRgb(settings.highlightColour & 0xffffff))
        != palette::kSwatches.end();
    // Only the low 24 bits of the chosen colour are compared with the swatches. On a match, the
    // default Settings' highlight colour is used instead. m_colour feeds both the scanner's look
    // and the picture marks.
    m_colour = QColor::fromRgb(
        refused ? scansettings::Settings {}.highlightColour : settings.highlightColour);
    // The keyboard cycle is disabled while the scan moves the focus, so the two do not compete
    // over the same ring.
    m_cycle->setEnabled(false);
    m_scanner->setTiming({ settings.stopMs, settings.firstStopFactor, settings.roundsBeforeRest,
        settings.ignoreRepeatMs });
    m_scanner->setLook({ m_colour, settings.highlightWidth, false });
    // The stops are built before start(), so the scan begins with the current picture and
    // language.
    rebuild();
    m_scanner->start(settings.kind == scansettings::Kind::Auto ? platform::Scanner::Kind::Auto
                                                               : platform::Scanner::Kind::Step);
}

int ColoringScan::topIndex(TopStop stop) const
{
    // A stop's index is its position in kTopLevel. A stop missing from the table yields
    // kTopLevel's size, which matches no place.
    return int(std::find(scanorder::kTopLevel.begin(), scanorder::kTopLevel.end(), stop)
        - scanorder::kTopLevel.begin());
}

void ColoringScan::rebuild()
{
    // m_groups is replaced first, because topStop(Picture) builds from it and resume() walks it
    // later.
    m_groups = areagroups::group(m_cursor->areas());
    showPictureParts(m_window.canvas, m_groups, m_cursor->areas());
    // The way-out name is reset on each rebuild so a language change reaches it.
    m_scanner->setWayOutName(pagetexts::scanStopName(language(), pagetexts::ScanStop::Back));
    std::vector<ScanStop> top;
    for (TopStop stop : scanorder::kTopLevel)
        top.push_back(topStop(stop));
    m_scanner->setStops(std::move(top));
}

// Each case fills only the stop's shape and callbacks. The name is set afterwards from kNames, so
// the Caption item's empty name is replaced too.
ScanStop ColoringScan::topStop(TopStop which)
{
    static constexpr std::pair<TopStop, pagetexts::ScanStop> kNames[] = {
        { TopStop::Colours, pagetexts::ScanStop::Colours },
        { TopStop::Shades, pagetexts::ScanStop::Shades },
        { TopStop::Picture, pagetexts::ScanStop::Picture },
        { TopStop::Pages, pagetexts::ScanStop::Pages },
        { TopStop::Caption, pagetexts::ScanStop::Caption },
    };
    // A leaf stop for one control: it rings and focuses that control, and select runs the given
    // action.
    const auto item = [](QWidget *control, const QString &name, std::function<void()> select) {
        ScanStop stop;
        stop.name = name;
        stop.ringed = { control };
        stop.focus = control;
        stop.select = std::move(select);
        return stop;
    };
    // After a shade, a page or the caption the scan stays: a child often darkens twice, or turns
    // several pages.
    const auto stay = [this] { m_scanner->moveTo(m_scanner->place()); };
    ScanStop stop;
    switch (which) {
    case TopStop::Colours:
        stop = colours();
        break;
    case TopStop::Shades:
        // As the keys d and l: a click would open the bear's hints, which are for the mouse.
        for (const auto &[control, key, name] :
            { std::tuple { m_window.darker, "d", pagetexts::Control::Darker },
                std::tuple { m_window.lighter, "l", pagetexts::Control::Lighter } })
            stop.stops.push_back(
                item(control, pagetexts::controlName(language(), name), [this, key, stay] {
                    m_window.typeKey(QString::fromLatin1(key));
                    stay();
                }));
        // The Shades group rings both letters together while its two children ring one each.
        stop.ringed = { m_window.darker, m_window.lighter };
        break;
    case TopStop::Picture:
        // Built from the root of the grouping, whose children become the picture's stops. The ring
        // is the canvas, and the marks are cleared so that where highlighted() draws this stop's
        // marks, no area is marked.
        stop = pictureStop(m_groups);
        stop.ringed = { m_window.canvas };
        stop.marks.clear();
        break;
    case TopStop::Pages:
        // Children follow pageButtons' order: previous, next, random. Each one clicks its button,
        // so the window's own handlers turn the page.
        for (const auto &[button, name] :
            { std::pair { m_window.pageButtons[0],
                  pagetexts::controlName(language(), pagetexts::Control::PreviousPage) },
                std::pair { m_window.pageButtons[1],
                    pagetexts::controlName(language(), pagetexts::Control::NextPage) },
                std::pair { m_window.pageButtons[2], pagetexts::randomButton(language()) } })
            stop.stops.push_back(item(button, name, [button, stay] {
                button->click();
                stay();
            }));
        // The Pages stop rings all three buttons at once.
        stop.ringed.assign(m_window.pageButtons.begin(), m_window.pageButtons.end());
        break;
    case TopStop::Caption:
        stop = item(m_window.caption, {}, [this, stay] {
            m_window.readCaption();
            stay();
        });
        break;
    }
    for (const auto &[top, name] : kNames)
        if (top == which)
            stop.name = pagetexts::scanStopName(language(), name);
    return stop;
}

ScanStop ColoringScan::colours()
{
    ScanStop colours;
    // The swatches are split into rows of kColoursPerRow. For example, 20 swatches at 5 per row
    // give first = 0, 5, 10, 15 and rows named 1 to 4; the std::min caps a shorter last row.
    for (int first = 0; first < palette::kSwatchCount; first += scanorder::kColoursPerRow) {
        ScanStop row;
        row.name = pagetexts::colourRowName(language(), first / scanorder::kColoursPerRow + 1);
        for (int swatch = first;
             swatch < std::min(first + scanorder::kColoursPerRow, palette::kSwatchCount);
             ++swatch) {
            platform::Shape *control = m_window.swatches[std::size_t(swatch)];
            ScanStop colour;
            colour.name = palette::swatchName(language(), swatch + 1);
            colour.ringed = { control };
            colour.focus = control;
            colour.select = [this, swatch] {
                // chooseColour takes a 1-based swatch, as the window's click handler does.
                m_window.chooseColour(swatch + 1);
                resume(scanorder::kAfterColour);
            };
            row.ringed.push_back(control);
            row.stops.push_back(std::move(colour));
        }
        // The top Colours stop rings every swatch, row after row.
        colours.ringed.insert(colours.ringed.end(), row.ringed.begin(), row.ringed.end());
        colours.stops.push_back(std::move(row));
    }
    return colours;
}

ScanStop ColoringScan::pictureStop(const areagroups::Node &node, const QString &inName)
{
    ScanStop stop;
    // Every picture stop focuses the canvas; the marks tell the cursor which areas to highlight.
    stop.focus = m_window.canvas;
    if (node.area >= 0) {
        stop.name = pagetexts::shortAreaName(language(), node.area + 1);
        stop.marks = { node.area };
        stop.select = [this, area = node.area] { fill(area); };
        return stop;
    }
    stop.name = pagetexts::groupName(language(), node, inName);
    // A group marks all its areas. resume() binary-searches this list, so it is taken as sorted.
    stop.marks = node.areas;
    for (const areagroups::Node &child : node.children)
        stop.stops.push_back(pictureStop(child, stop.name));
    return stop;
}

void ColoringScan::fill(int area)
{
    // As a click at the area's own point: the same fill, and the same note for its height.
    const QPoint at = m_cursor->areas().area(area).at;
    m_window.fillAt(at);
    // The area is looked up again at the same point after the fill, because a fill can join areas
    // and renumber them.
    resume(scanorder::kAfterFill, m_cursor->areas().indexAt(at));
}

void ColoringScan::resume(scanorder::Resume where, int filledArea)
{
    using scanorder::Resume;
    // Each place starts with the top stop's index. A trailing 0 means the first child inside that
    // stop.
    const int picture = topIndex(TopStop::Picture);
    switch (where) {
    case Resume::TopColours:
        m_scanner->moveTo({ topIndex(TopStop::Colours) });
        return;
    case Resume::ColourRows:
        // The first colour row, not a single colour.
        m_scanner->moveTo({ topIndex(TopStop::Colours), 0 });
        return;
    case Resume::TopPicture:
        m_scanner->moveTo({ picture });
        return;
    case Resume::Picture:
        m_scanner->moveTo({ picture, 0 });
        return;
    // Descends only through groups (area < 0) whose sorted area list holds filledArea, stopping
    // when no child group holds it. For example, if area 7 lies in picture child 2 and, inside it,
    // in child group 0, the place becomes {picture, 2, 0, 0}. A filledArea of -1 or one in no
    // group gives {picture, 0}.
    case Resume::FilledGroup: {
        // Down the groups that hold the area, to the innermost.
        platform::Scanner::Place place { picture };
        const areagroups::Node *node = &m_groups;
        for (bool deeper = true; deeper;) {
            deeper = false;
            for (std::size_t i = 0; i < node->children.size(); ++i) {
                const areagroups::Node &child = node->children[i];
                if (child.area < 0
                    && std::binary_search(child.areas.begin(), child.areas.end(), filledArea)) {
                    place.push_back(int(i));
                    node = &child;
                    deeper = true;
                    break;
                }
            }
        }
        // The first stop inside the innermost group found.
        place.push_back(0);
        m_scanner->moveTo(place);
        return;
    }
    }
}

void ColoringScan::highlighted()
{
    const platform::Scanner::Place &place = m_scanner->place();
    // True only below the Picture top stop, not on the stop itself.
    const bool inPicture = place.size() > 1 && place.front() == topIndex(TopStop::Picture);
    // At a way out, the group being left is highlighted rather than the way out itself.
    const ScanStop *shown = m_scanner->atWayOut() ? m_scanner->group() : m_scanner->current();
    if (inPicture && shown)
        m_cursor->setHighlight(shown->marks, m_colour,
            std::max(1, int(std::lround(m_settings.highlightWidth))), m_scanner->atWayOut());
    else
        m_cursor->setHighlight({}, {}, 0, false);
    // The picture's way out, too, is a part of it.
    if (inPicture)
        focusPicturePart(m_window.canvas, { place.begin() + 1, place.end() });
    else if (!place.empty() && place.front() == topIndex(TopStop::Picture))
        focusPicturePart(m_window.canvas, {});
    // The program's own voice, in the interface's language; the next stop cuts it off.
    if (m_settings.speakStops && mGlobals::bSoundOn && !m_scanner->isResting())
        platform::speak(m_scanner->currentName(), languageInfo(language()).voice);
}
