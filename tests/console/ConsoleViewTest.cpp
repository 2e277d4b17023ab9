/*
 * Checks the console's drawing and its mouse, wheel, key and drop handling without a surface
 * attached. The drawing tests compare two snapshots of the same console, so what counts is the
 * difference between them and not the artwork below. The input tests call the component's handlers
 * directly with built events and read the resulting start control, layout index or hover state.
 * Most tests use layouts of three empty pages, which give 96 positions to move through; edit tests
 * work on the console's working copy, which exists once a layout is shown in edit mode.
 */
#include "support/ConsoleTestSupport.h"
#include "widgets/WidgetImages.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>

namespace
{
juce::Image render (CConsole& console)
{
    return console.createComponentSnapshot (console.getLocalBounds(), true, 1.0f);
}

// A layout of that many pages and no controls, so that two renders of it differ by what the
// panel draws over the widgets alone.
juce::String emptyLayout (int pages, const juce::String& id)
{
    // Pages without controls still count as 32 positions each, so three pages let the view start
    // as far down as 65.
    juce::String list;
    for (int p = 1; p <= pages; ++p)
        list << "<Page>P" << p << "</Page>";
    return layoutXml ("<PageList>" + list + "</PageList>", id);
}

// Empty layouts of three pages; the first is shown at start 1 without split.
void openLayouts (CConsoleHarness& h, int count)
{
    for (int i = 0; i < count; ++i)
        h.showLayoutXml (emptyLayout (3, "layout-" + juce::String (i)),
                         "layout" + juce::String (i) + ".tevl");
    // Adding a layout shows it, so the first one is shown again at a known start.
    h.console->showLayout (0, 1, false, false, false);
}

// Edit mode on the first layout's working copy, at that start.
CLayout& editAt (CConsoleHarness& h, int start)
{
    // Switching to edit mode alone leaves editCopy null; showing a layout afterwards provides it,
    // and the second call moves it to the wanted start. The console needs at least one layout, or
    // the dereference below fails.
    h.console->setEditMode (true);
    h.console->showLayout (0, 0, false, false, false);
    h.console->showLayout (0, start, false, false, false);
    return *h.console->editCopy;
}

// A channel has to move by more than 12 of 255, so slight differences between two renders do not
// count as a change.
bool differs (juce::Colour a, juce::Colour b)
{
    return std::abs (a.getRed() - b.getRed()) > 12 || std::abs (a.getGreen() - b.getGreen()) > 12 ||
           std::abs (a.getBlue() - b.getBlue()) > 12;
}

bool isWhite (juce::Colour c)
{
    return c.getRed() > 230 && c.getGreen() > 230 && c.getBlue() > 230;
}

// A marker pixel over the dark panel: light grey keeps the channels together and brightens, red
// lifts red alone.
bool looksLike (juce::Colour marker, juce::Colour pixel, juce::Colour before)
{
    // Red has to lead both other channels by more than 100, which a grey or white pixel cannot do.
    if (marker == juce::Colours::red)
        return pixel.getRed() > pixel.getGreen() + 100 && pixel.getRed() > pixel.getBlue() + 100;
    const int spread = juce::jmax (pixel.getRed(), pixel.getGreen(), pixel.getBlue()) -
                       juce::jmin (pixel.getRed(), pixel.getGreen(), pixel.getBlue());
    // Light grey has 211 in all channels, so its spread is 0 and its brightness about 0.83. Over a
    // dark pixel of 30 in all channels, at about 0.12, the rise is far above the 0.2 asked for.
    return spread < 40 && pixel.getBrightness() > before.getBrightness() + 0.2f;
}

// One pixel row (horizontal) or column: at is its y (or x), from .. to - 1 its extent.
struct Line
{
    bool horizontal;
    int at, from, to;
    juce::Colour colour;

    // Turns a position along the line into a point, so callers can walk both directions with one
    // loop from from to to - 1.
    juce::Point<int> pixel (int i) const
    {
        return horizontal ? juce::Point<int> (i, at) : juce::Point<int> (at, i);
    }
    bool contains (juce::Point<int> p) const
    {
        // The reverse of pixel(): splits a point into its place along the line and across it. The
        // line is exactly one pixel thick.
        const int along = horizontal ? p.x : p.y, across = horizontal ? p.y : p.x;
        return across == at && along >= from && along < to;
    }
};

const auto grey = juce::Colours::lightgrey;
const auto red = juce::Colours::red;

Line horizontal (int y, int fromX, int toX, juce::Colour colour)
{
    return { true, y, fromX, toX, colour };
}

Line vertical (int x, int fromY, int toY, juce::Colour colour)
{
    return { false, x, fromY, toY, colour };
}

// The share of a line's pixels that changed to its colour between the two pictures.
float coverage (const Line& line, const juce::Image& picture, const juce::Image& before)
{
    int marked = 0;
    for (int i = line.from; i < line.to; ++i)
    {
        const auto p = line.pixel (i);
        const auto now = picture.getPixelAt (p.x, p.y), then = before.getPixelAt (p.x, p.y);
        marked += differs (now, then) && looksLike (line.colour, now, then) ? 1 : 0;
    }
    return (float) marked / (float) (line.to - line.from);
}

// Checks that the markers are exactly these dashed lines: each is about half covered (dashes of
// 2 on, 2 off), and nothing else above the switch area changed.
void expectOnlyLines (const std::vector<Line>& lines, const juce::Image& picture, const juce::Image& before)
{
    for (const auto& line : lines)
    {
        const float share = coverage (line, picture, before);
        EXPECT_GT (share, 0.4f) << (line.horizontal ? "y = " : "x = ") << line.at;
        EXPECT_LT (share, 0.6f) << (line.horizontal ? "y = " : "x = ") << line.at;
    }

    int strays = 0;
    juce::String first;
    // Rows from 600 down are left out, so a switch area that looks different in another split mode
    // does not count as a stray.
    for (int y = 0; y < 600; ++y)
        for (int x = 0; x < picture.getWidth(); ++x)
        {
            if (! differs (picture.getPixelAt (x, y), before.getPixelAt (x, y)))
                continue;
            const juce::Point<int> p (x, y);
            if (std::none_of (lines.begin(), lines.end(), [p] (const Line& l) { return l.contains (p); }))
            {
                // Remembers just the first stray pixel, enough to locate a misplaced line without
                // a message for each pixel.
                if (strays++ == 0)
                    first = p.toString();
            }
        }
    EXPECT_EQ (strays, 0) << "first changed pixel off the lines at " << first;
}

// The position is relative to the target component, not to the panel. The time can be given so
// that a test can space out events without waiting.
juce::MouseEvent mouseAt (juce::Component& target, float x, float y,
                          juce::Time time = juce::Time::getCurrentTime())
{
    auto source = juce::Desktop::getInstance().getMainMouseSource();
    return juce::MouseEvent (source, { x, y }, {}, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f, &target, &target, time,
                             { x, y }, time, 1, false);
}

juce::MouseWheelDetails wheelOf (float deltaY, bool smooth = false)
{
    // Value initialisation zeroes the remaining fields, so there is no sideways movement and no
    // inertia.
    juce::MouseWheelDetails wheel {};
    wheel.deltaY = deltaY;
    wheel.isSmooth = smooth;
    return wheel;
}

using SourceDetails = juce::DragAndDropTarget::SourceDetails;
} // namespace

// Rows 1, 2 and 3 begin near y 222, 345 and 467, columns 4 and 6 at x 215 and 310. A page boundary
// is grey and the split is red.
TEST (ConsoleViewMarkers, RunModeLinesShowWherePagesAndTheSplitFall)
{
    struct Case
    {
        const char* name;
        int split, upperStart, lowerStart;
        std::vector<Line> lines;
    };
    // With three upper rows at start 3, columns 0 to 5 show 3 to 8, and the next window, 24
    // controls on, begins with 25 in column 6. Its next row begins with 33, the first control of
    // page 2, hence the short line at y 222 from x 310. At 19 the left columns reach page 2 on row
    // 2 (19, 27, 35), while column 6 runs 41, 49, 57 and crosses no page boundary.
    const Case cases[] = {
        { "2/2, both parts at 1: only the split", 2, 1, 1, { horizontal (345, 0, 428, red) } },
        { "no split at 9: page 2 begins on row 3", 0, 9, 0, { horizontal (467, 0, 428, grey) } },
        { "no split at 3: the next window from column 6", 0, 3, 0, { vertical (310, 67, 587, grey) } },
        { "3/1, upper at 3: the next window's page 2 on row 1",
          3,
          3,
          1,
          { vertical (310, 67, 465, grey), horizontal (222, 310, 428, grey),
            horizontal (467, 0, 428, red) } },
        { "1/3, lower at 17: its page 2 on row 3",
          1,
          1,
          17,
          { horizontal (467, 0, 428, grey), horizontal (222, 0, 428, red) } },
        { "3/1, upper at 19: page 2 on row 2 left of column 6",
          3,
          19,
          1,
          { horizontal (345, 0, 310, grey), vertical (310, 67, 465, grey), horizontal (467, 0, 428, red) } },
        { "1/3, lower at 21: page 2 on row 3 left of column 4",
          1,
          1,
          21,
          { horizontal (467, 0, 215, grey), vertical (215, 220, 587, grey), horizontal (222, 0, 428, red) } },
        { "1/3, lower at 5: the next window from column 4, its page 2 on row 2",
          1,
          1,
          5,
          { vertical (215, 220, 587, grey), horizontal (345, 215, 428, grey),
            horizontal (222, 0, 428, red) } },
        { "2/2, lower at 5: the next window from column 4 in the lower rows",
          2,
          1,
          5,
          { vertical (215, 343, 587, grey), horizontal (345, 0, 428, red) } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        CConsoleHarness h;
        openLayouts (h, 2);
        auto& console = *h.console;
        // Has to be taken before the split is applied, since it is the picture the markers are
        // compared with.
        const auto before = render (console); // no split at start 1: no markers

        console.splitMode = c.split;
        // Setting the member alone is not enough; the new mode is applied by this call, and the
        // starts are set after it.
        console.applySplitMode (true);
        console.showLayout (0, c.upperStart, false, false, false);
        if (c.split > 0)
            console.showLayout (1, c.lowerStart, true, false, false);
        // If the console had moved the start, the expected lines would belong to another view.
        ASSERT_EQ (console.getLayout (0)->startControl, c.upperStart);

        expectOnlyLines (c.lines, render (console), before);
    }
}

// Both snapshots are taken in edit mode, so whatever edit mode itself draws is the same in both
// and cancels out.
TEST (ConsoleViewMarkers, EditModeShowsThePageLineAndNoRunMarkers)
{
    CConsoleHarness h;
    openLayouts (h, 1);
    editAt (h, 1);
    const auto before = render (*h.console);

    // Edit starts are whole rows: 11 is shown from 9, where page 2 begins on row 3.
    editAt (h, 11);
    ASSERT_EQ (h.console->editCopy->startControl, 9);
    expectOnlyLines ({ horizontal (467, 0, 428, grey) }, render (*h.console), before);
}

TEST (ConsoleViewLabels, ArePrintedInWhiteThroughTheTranslationTable)
{
    CConsoleHarness h;
    // The panel artwork on its own is the reference: its label boxes hold no white pixels, so
    // white found there in a render comes from printed text.
    const auto bare = getWidgetImage ("panel.png");
    ASSERT_TRUE (bare.isValid());

    // The first box belongs to "SPLIT", which the translation part below relies on.
    const juce::Rectangle<int> boxes[] = { { 25, 588, 28, 8 },  { 41, 603, 12, 8 },  { 91, 588, 64, 8 },
                                           { 191, 659, 32, 8 }, { 384, 641, 28, 8 }, { 348, 662, 48, 8 } };
    auto whiteIn = [] (const juce::Image& picture, juce::Rectangle<int> box)
    {
        int count = 0;
        for (int y = box.getY(); y < box.getBottom(); ++y)
            for (int x = box.getX(); x < box.getRight(); ++x)
                count += isWhite (picture.getPixelAt (x, y)) ? 1 : 0;
        return count;
    };

    const auto picture = render (*h.console);
    for (const auto& box : boxes)
    {
        EXPECT_EQ (whiteIn (bare, box), 0) << box.toString();
        // A few white pixels are enough, since small smoothed text has few that are fully white.
        EXPECT_GT (whiteIn (picture, box), 4) << box.toString();
    }

    // A table that turns "SPLIT" into a blank leaves its box dark.
    struct RestoreMappings
    {
        // The mappings are global to the process. Restoring them in a destructor keeps the test
        // table from reaching later tests, whichever way this one ends.
        ~RestoreMappings() { juce::LocalisedStrings::setCurrentMappings (nullptr); }
    } restore;
    // JUCE takes ownership of the table, so it is not deleted here.
    juce::LocalisedStrings::setCurrentMappings (
        new juce::LocalisedStrings ("language: Test\n\"SPLIT\" = \" \"\n", false));
    // The console is the one built before the table was set, so the labels have to be looked up
    // when painting for this to pass. The second box has no entry in the table and stays printed.
    const auto translated = render (*h.console);
    EXPECT_EQ (whiteIn (translated, boxes[0]), 0);
    EXPECT_GT (whiteIn (translated, boxes[1]), 4);
}

// The steps build on each other: each overlay is compared with the snapshot taken just before it
// appeared, so that earlier overlays do not count.
TEST (ConsoleViewEditOverlays, SelectionUnboundControlsAndDropHints)
{
    CConsoleHarness h;
    auto* layout = h.showLayoutXml (emptyLayout (3, "edited"));
    const auto bare = render (*h.console);
    auto unbound = std::make_unique<CControl>();
    unbound->ControlID = 2; // Kivo 33: a record without instrument or parameter
    layout->addControl (std::move (unbound));
    // Showing the layout again lets the Kivos pick up the control that was added after they were
    // set.
    h.console->showLayout (0, 1, false, false, false);
    const auto run = render (*h.console);
    // Comes after the control is added and the run-mode picture is taken, because from here on the
    // console shows the working copy.
    auto& copy = editAt (h, 1);
    auto& console = *h.console;

    // Counts the pixels of one row, from fromX up to but not including toX, that differ between
    // the pictures and pass the colour test in the first one.
    auto changedOnRow = [] (const juce::Image& a, const juce::Image& b, int y, int fromX, int toX,
                            std::function<bool (juce::Colour)> like)
    {
        int count = 0;
        for (int x = fromX; x < toX; ++x)
            count += differs (a.getPixelAt (x, y), b.getPixelAt (x, y)) && like (a.getPixelAt (x, y)) ? 1 : 0;
        return count;
    };
    // These tests compare channels and not exact colours, because the overlays blend with what
    // lies below.
    auto whitish = [] (juce::Colour c) { return c.getBrightness() > 0.5f && c.getSaturation() < 0.2f; };
    auto reddish = [] (juce::Colour c) { return c.getRed() > c.getGreen() + 60; };
    auto bluish = [] (juce::Colour c) { return c.getBlue() > c.getRed() + 60; };

    // The unbound record's Kivo cell (x 72 .. 119, top row 67) is outlined in white, in edit and
    // in run mode alike; the cells of the empty positions beside it are not.
    const auto edit = render (console);
    for (const auto* picture : { &edit, &run })
    {
        EXPECT_GT (changedOnRow (*picture, bare, 67, 74, 118, whitish), 30);
        EXPECT_EQ (changedOnRow (*picture, bare, 67, 123, 165, whitish), 0);
    }

    // Control 5 selected and focused: its cell (x 215 .. 262) filled and outlined in red.
    copy.selection.addToSelection (5);
    copy.selectedControl = 5;
    const auto selected = render (console);
    // Row 67 crosses the outline at the top of the cell and row 80 its filled inside. The last
    // check looks at the cell to the right, which has to stay as it was.
    EXPECT_GT (changedOnRow (selected, edit, 67, 217, 260, reddish), 30);
    EXPECT_GT (changedOnRow (selected, edit, 80, 217, 260, [] (juce::Colour) { return true; }), 30);
    EXPECT_EQ (changedOnRow (selected, edit, 80, 264, 308, [] (juce::Colour) { return true; }), 0);

    // A tree item hovering over Kivo 40 (control 9): the panel framed in blue and the drop-hint
    // cell (x 26 .. 69, top 247) tinted.
    console.itemDragEnter (SourceDetails ("CTreeDragItem", nullptr, { 48, 200 }));
    const auto entered = render (console);
    // x 0 and 427 are the outermost columns of the panel, where the frame runs.
    EXPECT_TRUE (bluish (entered.getPixelAt (0, 400)));
    EXPECT_TRUE (bluish (entered.getPixelAt (427, 400)));
    console.itemDragMove (SourceDetails ("CTreeDragItem", nullptr, { 48, 310 }));
    // Kivo 40 is the first of row 1, so at start 1 it stands for control 9.
    ASSERT_EQ (console.dragHoverControl, 9);
    // Compared with the picture after entering, the blue frame is in both, so just the tint of the
    // hovered cell is counted.
    const auto hovering = render (console);
    EXPECT_GT (changedOnRow (hovering, entered, 247, 28, 68, bluish), 30);
    EXPECT_EQ (changedOnRow (hovering, entered, 247, 76, 116, bluish), 0);
}

// A position is matched to a cell that covers both the LCD text and the Kivo below it. The
// component under the mouse takes precedence, but just when it is a Kivo.
TEST (ConsoleViewHitTest, FindsTheKivoByItsCellUnlessAKivoIsUnderTheMouse)
{
    CConsoleHarness h;
    auto& console = *h.console;
    struct Case
    {
        int x, y;
        juce::Component* component;
        int expected; // 0: none
    };
    // The pairs 405 and 406, and 584 and 585, sit on either side of the outer edges, so moving a
    // cell by one pixel makes one of them fail.
    const Case cases[] = {
        { 40, 190, nullptr, 32 },                    // on the Kivo
        { 50, 75, nullptr, 32 },                     // on its LCD cell
        { 270, 255, console.getLcdLine (1, 0), 45 }, // an LCD line is not a Kivo: by cell
        { 119, 100, nullptr, 33 },                   // cells 33 and 34 overlap: the first
        { 120, 100, nullptr, 34 },                   // 33 ends at x 120
        { 200, 230, &console, 0 },                   // between rows 0 and 1
        { 23, 300, nullptr, 0 },                     // left of the first column
        { 405, 300, nullptr, 47 },                   // last column, right edge
        { 406, 300, nullptr, 0 },                    //
        { 50, 584, nullptr, 56 },                    // bottom row, lower edge
        { 50, 585, nullptr, 0 },                     //
        { 400, 650, console.getKivo (50), 50 },      // the Kivo under the mouse wins
    };
    for (const auto& c : cases)
    {
        auto* kivo = console.hitTestKivo (c.x, c.y, c.component);
        // Kivo ids start at 32, so 0 can stand for no hit.
        EXPECT_EQ (kivo != nullptr ? kivo->id : 0, c.expected) << c.x << ", " << c.y;
    }
}

// Page keys move by 32 controls, Up and Down by 8, and Left and Right change the layout. The
// editing keys are not consumed in run mode, so they remain available to other components.
TEST (ConsoleViewKeys, RunModeMovesTheViewAndSwitchesLayouts)
{
    struct Case
    {
        const char* name;
        juce::KeyPress key;
        int start, expectedIndex, expectedStart;
        bool consumed;
    };
    const juce::KeyPress ctrlA ('a', juce::ModifierKeys::commandModifier, 'a');
    // Left from layout 0 wraps to 2, the last of three. A layout reached this way shows its own
    // start, here 1, and not the 9 of the one left. End goes to 65, the first control of the last
    // page.
    const Case cases[] = {
        { "Page Down", juce::KeyPress (juce::KeyPress::pageDownKey), 1, 0, 33, true },
        { "Page Up", juce::KeyPress (juce::KeyPress::pageUpKey), 33, 0, 1, true },
        { "Down", juce::KeyPress (juce::KeyPress::downKey), 1, 0, 9, true },
        { "Up", juce::KeyPress (juce::KeyPress::upKey), 9, 0, 1, true },
        { "Right", juce::KeyPress (juce::KeyPress::rightKey), 9, 1, 1, true },
        { "Left", juce::KeyPress (juce::KeyPress::leftKey), 9, 2, 1, true },
        { "Home", juce::KeyPress (juce::KeyPress::homeKey), 41, 0, 1, true },
        { "End", juce::KeyPress (juce::KeyPress::endKey), 1, 0, 65, true },
        { "Delete", juce::KeyPress (juce::KeyPress::deleteKey), 9, 0, 9, false },
        { "Backspace", juce::KeyPress (juce::KeyPress::backspaceKey), 9, 0, 9, false },
        { "Ctrl+A", ctrlA, 9, 0, 9, false },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        CConsoleHarness h;
        openLayouts (h, 3);
        auto& console = *h.console;
        console.showLayout (0, c.start, false, false, false);

        EXPECT_EQ (console.keyPressed (c.key), c.consumed);
        EXPECT_EQ (console.upperLayoutIndex, c.expectedIndex);
        // The index is used for a lookup next, so a null layout has to stop the test.
        ASSERT_NE (console.getLayout (console.upperLayoutIndex), nullptr);
        EXPECT_EQ (console.getLayout (console.upperLayoutIndex)->startControl, c.expectedStart);
    }
}

// The arrows step from the selected control, and the view follows just far enough to include the
// new one. A target already in view leaves the start alone.
TEST (ConsoleViewKeys, EditModeScrollsToTheNextControlOfTheArrow)
{
    struct Case
    {
        const char* name;
        juce::KeyPress key;
        int start, selected, expectedStart;
        bool consumed;
    };
    // At start 1 the window ends at 32. Down from 40 leads to 48, and the smallest move by whole
    // rows that shows it is to 17, whose window is 17 to 48. Left from 17 leads to 16, which is
    // above the window, so the start goes back one row to 9.
    const Case cases[] = {
        { "Down to 48", juce::KeyPress (juce::KeyPress::downKey), 1, 40, 17, true },
        { "Right to 41", juce::KeyPress (juce::KeyPress::rightKey), 9, 40, 17, true },
        { "Right to 32, in view", juce::KeyPress (juce::KeyPress::rightKey), 1, 31, 1, true },
        { "Left to 16", juce::KeyPress (juce::KeyPress::leftKey), 17, 17, 9, true },
        { "Left to 10, in view", juce::KeyPress (juce::KeyPress::leftKey), 9, 11, 9, true },
        { "Up to 12", juce::KeyPress (juce::KeyPress::upKey), 17, 20, 9, true },
        { "Page Down", juce::KeyPress (juce::KeyPress::pageDownKey), 1, 0, 33, true },
        { "Home", juce::KeyPress (juce::KeyPress::homeKey), 65, 0, 1, true },
        { "End", juce::KeyPress (juce::KeyPress::endKey), 1, 0, 65, true },
        { "Delete", juce::KeyPress (juce::KeyPress::deleteKey), 9, 9, 9, true },
        { "Ctrl+C", juce::KeyPress ('c', juce::ModifierKeys::commandModifier, 'c'), 9, 9, 9, true },
        { "plain C", juce::KeyPress ('c', {}, 'c'), 9, 9, 9, false },
        { "Escape without a lasso", juce::KeyPress (juce::KeyPress::escapeKey), 9, 9, 9, false },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        CConsoleHarness h;
        openLayouts (h, 1);
        auto& copy = editAt (h, c.start);
        // Selected after the view is placed, so the start differs from the expected one just
        // through the key.
        copy.selectedControl = c.selected;

        EXPECT_EQ (h.console->keyPressed (c.key), c.consumed);
        EXPECT_EQ (copy.startControl, c.expectedStart);
        // The editing keys find nothing selected to work on here, and that must not raise an
        // alert.
        EXPECT_TRUE (h.services.alertCodes().empty());
    }

    // Without a working copy only the page keys are taken.
    CConsoleHarness h;
    openLayouts (h, 1);
    h.console->setEditMode (true);
    ASSERT_EQ (h.console->editCopy, nullptr);
    EXPECT_TRUE (h.console->keyPressed (juce::KeyPress (juce::KeyPress::pageDownKey)));
    EXPECT_FALSE (h.console->keyPressed (juce::KeyPress (juce::KeyPress::downKey)));
    EXPECT_FALSE (h.console->keyPressed (juce::KeyPress (juce::KeyPress::homeKey)));
}

// Starting at 33 leaves room in both directions. A delta of -0.7 gives 0.7 * 20 / 7 = 2 banks
// down, to 33 + 16 = 49; 1.5 gives 4.28, cut to 4, up to 33 - 32 = 1; 0.3 gives 0.86, cut to 0 and
// raised to one bank, up to 25.
TEST (ConsoleViewWheel, StepsBanksByNotches)
{
    struct Case
    {
        float deltaY;
        int expectedStart;
    };
    // From start 33 of three pages: k = |trunc(delta * 20 / 7)| banks, up for a positive delta,
    // and one for a notch smaller than that (0.195 is one on X11).
    const Case cases[] = { { 0.35f, 25 },  { -0.7f, 49 },   { 0.3f, 25 }, { -0.3f, 41 },
                           { 0.195f, 25 }, { -0.195f, 41 }, { 1.5f, 1 } };
    for (const auto& c : cases)
    {
        CConsoleHarness h;
        openLayouts (h, 1);
        h.console->showLayout (0, 33, false, false, false);
        h.console->mouseWheelMove (mouseAt (*h.console, 200, 240), wheelOf (c.deltaY));
        EXPECT_EQ (h.console->getLayout (0)->startControl, c.expectedStart) << c.deltaY;
    }

    // In edit mode the working copy moves; a wheel over an LCD line reaches the panel too.
    CConsoleHarness h;
    openLayouts (h, 1);
    auto& copy = editAt (h, 1);
    h.console->mouseWheelMove (mouseAt (*h.console, 200, 240), wheelOf (-0.35f));
    EXPECT_EQ (copy.startControl, 9);
    auto* lcd = h.console->getLcdLine (2, 0);
    // The event is local to the LCD line and is handed to that component, so the step shows that
    // the movement is passed on to the panel: two banks, from 9 to 25.
    lcd->mouseWheelMove (mouseAt (*lcd, 10, 5), wheelOf (-0.7f));
    EXPECT_EQ (copy.startControl, 25);
}

TEST (ConsoleViewWheel, SmoothMovementsStepABankOnceTheyAddUpToOne)
{
    CConsoleHarness h;
    openLayouts (h, 1);
    h.console->showLayout (0, 1, false, false, false);
    // Fixed times 20 ms apart make the result independent of how fast the test runs.
    const auto start = juce::Time (2'000'000'000'000LL);
    auto move = [&] (juce::Component& over, float delta, int ms)
    {
        over.mouseWheelMove (mouseAt (over, 10, 5, start + juce::RelativeTime::milliseconds (ms)),
                             wheelOf (delta, true));
    };

    // Over the panel and over an LCD line alike: one sum for the whole panel.
    auto* lcd = h.console->getLcdLine (1, 0);
    // By the formula of the notch test one bank is 7 / 20 = 0.35. The first 0.2 is too little, and
    // the second brings the sum to 0.4 and one step. What is left over, at most 0.05, plus the
    // third 0.2 stays below the limit. A notch of the same size would have moved a bank at once.
    move (*h.console, -0.2f, 0);
    EXPECT_EQ (h.console->getLayout (0)->startControl, 1);
    move (*lcd, -0.2f, 20);
    EXPECT_EQ (h.console->getLayout (0)->startControl, 9);
    move (*h.console, -0.2f, 40);
    EXPECT_EQ (h.console->getLayout (0)->startControl, 9);
}

// Interest depends on edit mode and on the exact description of the drag. Entering records that
// description, moving records the control below the mouse, and leaving or dropping clears both.
TEST (ConsoleViewDrops, InterestAndHoverState)
{
    CConsoleHarness h;
    openLayouts (h, 1);
    auto& console = *h.console;
    auto details = [] (const char* description, juce::Point<int> at, juce::Component* source = nullptr)
    { return SourceDetails (description, source, at); };

    // Run mode takes no drops.
    EXPECT_FALSE (console.isInterestedInDragSource (details ("CTreeDragItem", {})));
    EXPECT_FALSE (console.isInterestedInDragSource (details ("CKivo", {})));

    editAt (h, 9);
    EXPECT_TRUE (console.isInterestedInDragSource (details ("CTreeDragItem", {})));
    EXPECT_TRUE (console.isInterestedInDragSource (details ("CKivo", {})));
    // One more letter is refused, so the description is compared as a whole and not by its
    // beginning.
    EXPECT_FALSE (console.isInterestedInDragSource (details ("CKivos", {})));
    EXPECT_FALSE (console.isInterestedInDragSource (details ("", {})));

    console.itemDragEnter (details ("CKivo", { 5, 5 }));
    EXPECT_EQ (console.dragHoverDescription, "CKivo");
    EXPECT_EQ (console.dragHoverControl, 0);

    // Kivo 45 (row 1, column 5) shows control 9 + 13, over its LCD text as over the Kivo.
    console.itemDragMove (details ("CKivo", { 280, 255 }));
    EXPECT_EQ (console.dragHoverControl, 22);
    console.itemDragMove (details ("CKivo", { 280, 310 }));
    EXPECT_EQ (console.dragHoverControl, 22);
    console.itemDragMove (details ("CKivo", { 200, 230 })); // between rows
    // Between two rows the hover falls back to 0, so the control hovered before does not stay
    // marked.
    EXPECT_EQ (console.dragHoverControl, 0);

    console.itemDragExit (details ("CKivo", { 200, 230 }));
    EXPECT_TRUE (console.dragHoverDescription.isEmpty());
    EXPECT_EQ (console.dragHoverControl, 0);

    // A drop ends the hover, with a source as without one.
    for (auto* source :
         { static_cast<juce::Component*> (console.getKivo (32)), static_cast<juce::Component*> (nullptr) })
    {
        console.itemDragEnter (details ("CTreeDragItem", { 40, 190 }, source));
        console.itemDragMove (details ("CTreeDragItem", { 40, 190 }, source));
        // Makes sure there is a hover to end; otherwise the checks after the drop would pass
        // without proving anything.
        ASSERT_EQ (console.dragHoverControl, 9);
        console.itemDropped (details ("CTreeDragItem", { 40, 190 }, source));
        EXPECT_TRUE (console.dragHoverDescription.isEmpty());
        EXPECT_EQ (console.dragHoverControl, 0);
    }
}

// Renders the run-mode panel with a shipped layout in split 3/1, the upper part at start 3, for a
// person to look at the markers in the test output.
TEST (ConsoleViewPicture, SavesThePanelWithRunModeMarkers)
{
    CConsoleHarness h;
    h.list.loadFromFolder (juce::File (TEV_SOURCE_DIR).getChildFile ("instruments"));
    for (int i = 0; i < 2; ++i)
    {
        auto layout = std::make_unique<CLayout>();
        ASSERT_TRUE (layout->load (juce::File (TEV_SOURCE_DIR).getChildFile ("layouts/example.tevl"),
                                   h.console.get()));
        // The first copy is shown and the second is just added.
        h.console->addLayout (std::move (layout), i == 0);
    }
    auto& console = *h.console;
    // Taken before the split is applied, as the reference for the markers below.
    const auto before = render (console);
    console.splitMode = 3;
    console.applySplitMode (true);
    console.showLayout (0, 3, false, false, false);
    const auto picture = render (console);

    const auto folder = juce::File (TEV_TEST_OUTPUT_DIR);
    folder.createDirectory();
    const auto file = folder.getChildFile ("console-markers.png");
    // A JUCE file stream appends to an existing file, so the picture of an earlier run has to go
    // first.
    file.deleteFile();
    {
        // The inner block closes the stream, so the picture is written out completely before its
        // size is read.
        juce::FileOutputStream out (file);
        ASSERT_TRUE (out.openedOk());
        juce::PNGImageFormat().writeImageToStream (picture, out);
    }
    EXPECT_GT (file.getSize(), 1000);

    // The split line and the column boundary are there over a real layout too.
    EXPECT_GT (coverage (horizontal (467, 0, 428, red), picture, before), 0.4f);
    // Just the lower bound is checked, and no search for strays is made: with a real layout, the
    // move to start 3 also changes texts and rings all over the panel.
    EXPECT_GT (coverage (vertical (310, 67, 465, grey), picture, before), 0.4f);
}
