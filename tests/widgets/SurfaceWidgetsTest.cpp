/*
 * Exercises the panel's widgets (switches, Kivos, LCD lines and LEDs) off screen, by calling their
 * mouse, timer and paint methods directly. RecordingHost stands in for the console: widgets added
 * to it report presses, turns and ring clicks there, and the tests compare its lists. Because it
 * only records, a test must itself apply what the console would do in answer, such as calling
 * setState or starting a timer. Drawing is checked by painting into images and examining the
 * pixels, repaint requests through RepaintRecorder. Time dependent tests run the real message
 * loop, so their limits leave room for late timers.
 */
#include "console/CConsole.h"
#include "support/TestSupport.h"
#include "support/WindowsSkips.h"
#include "widgets/CKivo.h"
#include "widgets/CLCD.h"
#include "widgets/CLED.h"
#include "widgets/CSwitch.h"
#include "widgets/LcdFont.h"
#include "widgets/WidgetImages.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

namespace
{
// A panel that records what its widgets ask of it, including the events they hand to it.
struct RecordingHost : public juce::Component, public CWidgetHost
{
    RecordingHost()
    {
        // Large enough for the panel coordinates the tests use. Visibility matters although no
        // window exists: JUCE ignores repaints of a hidden component and does not find it by
        // position.
        setSize (428, 675);
        setVisible (true);
    }

    void pressSwitch (int id, bool down) override
    {
        // The time is kept so that the repeat test can measure the gaps between presses.
        presses.push_back ({ id, down, juce::Time::getMillisecondCounterHiRes() });
    }
    void turnKivo (int id, int delta, bool shift) override { turns.push_back ({ id, delta, shift }); }
    void setKivoFromRing (int id, int position) override { ringClicks.push_back ({ id, position }); }
    void refreshKivo (int id, bool valueLine, bool nameLine) override
    {
        refreshes.push_back ({ id, valueLine, nameLine });
    }
    bool isEditMode() const override { return editMode; }
    juce::Component& getHostComponent() override { return *this; }

    void mouseDown (const juce::MouseEvent& e) override { record ("down", e); }
    void mouseDrag (const juce::MouseEvent& e) override { record ("drag", e); }
    void mouseUp (const juce::MouseEvent& e) override { record ("up", e); }
    void mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel) override
    {
        record ("wheel", e);
        lastWheel = wheel.deltaY;
    }

    // Shared by the four mouse handlers. A forwarding widget must first convert the event to the
    // panel: its component has to be this host, and its position is stored in panel coordinates,
    // rounded to whole pixels.
    void record (const char* kind, const juce::MouseEvent& e)
    {
        EXPECT_EQ (e.eventComponent, this) << kind;
        forwarded.push_back ({ kind, e.position.roundToInt() });
    }

    struct Press
    {
        int id;
        bool down;
        // Milliseconds of a running counter, so only differences between two presses mean
        // anything.
        double time;
    };
    std::vector<Press> presses;
    std::vector<std::tuple<int, int, bool>> turns;
    std::vector<std::pair<int, int>> ringClicks;
    std::vector<std::tuple<int, bool, bool>> refreshes;
    // The kind of event and its place on the panel, in order of arrival.
    std::vector<std::pair<std::string, juce::Point<int>>> forwarded;
    float lastWheel = 0.0f;
    bool editMode = false;
};

juce::MouseEvent mouseAt (juce::Component& target, float x, float y, juce::ModifierKeys mods = {},
                          juce::Time time = juce::Time::getCurrentTime())
{
    auto source = juce::Desktop::getInstance().getMainMouseSource();
    // The press position and time are set to those of the event itself, so a drag made here does
    // not remember where an earlier mouseDown was. A widget that needs to know how a gesture began
    // must have kept that itself.
    return juce::MouseEvent (source, { x, y }, mods, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f, &target, &target, time,
                             { x, y }, time, 1, false);
}

juce::MouseWheelDetails wheelOf (float deltaY, bool smooth = false)
{
    // The braces clear the remaining fields, so there is no sideways, reversed or inertial
    // movement unless a test sets it.
    juce::MouseWheelDetails wheel {};
    wheel.deltaY = deltaY;
    wheel.isSmooth = smooth;
    return wheel;
}

// Records the areas a component is asked to repaint, which is all a repaint does off screen.
struct RepaintRecorder : public juce::CachedComponentImage
{
    // Keeps a reference to the test's vector, which must stay alive as long as a repaint can still
    // arrive.
    explicit RepaintRecorder (std::vector<juce::Rectangle<int>>& areasToFill) : areas (areasToFill) {}
    void paint (juce::Graphics&) override {}
    bool invalidateAll() override
    {
        // A request for the whole component comes without an area, so one larger than anything
        // drawn here is noted and a contains check succeeds on it.
        areas.push_back ({ 0, 0, 10000, 10000 });
        // Returning true lets JUCE carry the repaint on as usual; the recorder only listens.
        return true;
    }
    bool invalidate (const juce::Rectangle<int>& area) override
    {
        areas.push_back (area);
        return true;
    }
    void releaseResources() override {}
    std::vector<juce::Rectangle<int>>& areas;
};

// A control bound to an instrument and parameter made here.
struct BoundControl
{
    // Nothing clamps the value here as binding through a layout does, which lets tests hold values
    // outside the range. The control points at members of the same object, so a copy would still
    // refer to the original's instrument and parameter.
    BoundControl (int min, int max, int value, int style)
    {
        control.instrument = &instrument;
        control.parameter = &parameter;
        control.ValueRangeMin = min;
        control.ValueRangeMax = max;
        control.Value = value;
        control.RotaryStyle = style;
        control.name = "Synth - Cutoff";
        // Channels count from 0 here and from 1 in the tooltip, so 4 is shown as "Ch. 5".
        control.Channel = 4;
    }
    CInstrument instrument;
    CParam parameter;
    CControl control;
};

// The centre LED, then ring segments 1-11: 'x' lit, '.' dark.
std::string litRing (const CKivo& kivo)
{
    // Gives 12 characters for a whole ring, the character's index being the index in ringLeds.
    // Only state 2 counts as lit.
    std::string pattern;
    for (auto* led : kivo.ringLeds)
        pattern += led->state == 2 ? 'x' : '.';
    return pattern;
}

// The smallest rectangle holding every pixel that is not fully transparent.
juce::Rectangle<int> paintedArea (const juce::Image& image, juce::Rectangle<int> within = {})
{
    // An empty rectangle, the default, stands for the whole image.
    if (within.isEmpty())
        within = image.getBounds();
    const juce::Image::BitmapData pixels (image, juce::Image::BitmapData::readOnly);
    juce::Rectangle<int> area;
    for (int y = within.getY(); y < within.getBottom(); ++y)
        for (int x = within.getX(); x < within.getRight(); ++x)
            if (pixels.getPixelColour (x, y).getAlpha() > 0)
                area = area.isEmpty() ? juce::Rectangle<int> (x, y, 1, 1) : area.getUnion ({ x, y, 1, 1 });
    return area;
}

// The most opaque pixel of an area.
juce::Colour strongestPixel (const juce::Image& image, juce::Rectangle<int> area)
{
    // Text edges are smoothed and therefore partly transparent, so the true colour is best read
    // where alpha is highest. Among equals the first one found wins, and an unpainted area returns
    // transparent black.
    juce::Colour strongest = juce::Colours::transparentBlack;
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
            if (image.getPixelAt (x, y).getAlpha() > strongest.getAlpha())
                strongest = image.getPixelAt (x, y);
    return strongest;
}

// The LCD font is shared by all lines rather than owned by one. The destructor removes it even
// when a failed ASSERT leaves the test early, so it does not carry over into the next test.
struct ScopedLcdFont
{
    ScopedLcdFont() { createLcdFont(); }
    ~ScopedLcdFont() { deleteLcdFont(); }
};
} // namespace

// ---------------------------------------------------------------------------------------------
// Pictures and switches

TEST (WidgetImages, LoadByFileNameWithTheirSizes)
{
    const struct
    {
        const char* file;
        int width, height;
    } pictures[] = { { "switch_plain.png", 17, 18 }, { "switch_up.png", 23, 23 },
                     { "switch_right.png", 23, 23 }, { "kivo.png", 40, 36 },
                     { "ring_centre.png", 3, 3 },    { "ring_00.png", 8, 6 },
                     { "ring_10.png", 8, 7 },        { "led_red.png", 4, 4 } };
    for (const auto& p : pictures)
    {
        const auto image = getWidgetImage (p.file);
        ASSERT_TRUE (image.isValid()) << p.file;
        EXPECT_EQ (image.getBounds(), juce::Rectangle<int> (p.width, p.height)) << p.file;
        EXPECT_GT (getWidgetImageData (p.file).second, 0) << p.file;
    }

    EXPECT_FALSE (getWidgetImage ("missing.png").isValid());
    // An unknown name gives a null pointer and size 0, not an exception.
    EXPECT_EQ (getWidgetImageData ("missing.png"), (std::pair<const void*, int> (nullptr, 0)));
}

TEST (Switch, PicturePlacesTheButtonAndArrowsRepeat)
{
    // Types 1 to 4 are the arrows, the only ones that repeat, and type 5 has the size of the Kivo
    // picture. For numbers outside 0 to 5 the widget stays empty: no picture and a rectangle
    // without size or position.
    const struct
    {
        int imageType;
        juce::Rectangle<int> bounds;
        bool repeats;
    } cases[] = {
        { 0, { 28, 640, 17, 18 }, false },
        { 1, { 28, 640, 23, 23 }, true },
        { 2, { 28, 640, 23, 23 }, true },
        { 3, { 28, 640, 23, 23 }, true },
        { 4, { 28, 640, 23, 23 }, true },
        { 5, { 28, 640, 40, 36 }, false },
        { 6, {}, false },
        { -1, {}, false },
    };
    for (const auto& c : cases)
    {
        CSwitch widget ("Split", CConsole::splitSwitch, 28, 640, c.imageType);
        EXPECT_EQ (widget.getBounds(), c.bounds) << "type " << c.imageType;
        EXPECT_EQ (widget.repeats, c.repeats) << "type " << c.imageType;
        EXPECT_EQ (widget.image.isValid(), ! c.bounds.isEmpty()) << "type " << c.imageType;
        EXPECT_EQ (widget.getName(), "Split");
        // A new switch is off, in toggle mode, and has counted no repeats.
        EXPECT_EQ (std::make_tuple (widget.id, widget.state, widget.mode, widget.holdCount),
                   std::make_tuple (0, 0, 1, 0));
    }
}

TEST (Switch, PressLogicByMode)
{
    const struct
    {
        // The rows run in order on one widget, so each expected state builds on the row before.
        // "changed" is what setState returns: in momentary mode a second press in a row still
        // reports true although the state stays 2.
        int mode;
        bool pressed;
        bool changed;
        int state;
    } steps[] = {
        // toggle: each press flips, releases change nothing
        { 1, true, true, 2 },
        { 1, false, false, 2 },
        { 1, true, true, 0 },
        { 1, false, false, 0 },
        // momentary: on while held
        { 2, true, true, 2 },
        { 2, true, true, 2 },
        { 2, false, true, 0 },
        { 2, false, true, 0 },
        // anything else: no reaction
        { 0, true, false, 0 },
        { 3, true, false, 0 },
    };
    CSwitch widget ("Shift", CConsole::shiftSwitch, 164, 606, 0);
    int lastMode = 0;
    for (const auto& s : steps)
    {
        // A new mode starts from the off state; otherwise the last state of the previous mode
        // would leak into its first row.
        if (s.mode != lastMode)
        {
            widget.mode = lastMode = s.mode;
            widget.state = 0;
        }
        EXPECT_EQ (widget.setState (s.pressed), s.changed) << "mode " << s.mode << " pressed " << s.pressed;
        EXPECT_EQ (widget.state, s.state) << "mode " << s.mode << " pressed " << s.pressed;
        EXPECT_FALSE (widget.isTimerRunning()); // a plain button never repeats
    }

    // A toggle arrow does not repeat either.
    CSwitch arrow ("Bank Up", CConsole::bankUpSwitch, 359, 593, 1);
    arrow.setState (true);
    EXPECT_FALSE (arrow.isTimerRunning());
}

TEST (Switch, HeldArrowRepeatsAfter600ThenEvery250Ms)
{
    RecordingHost host;
    // Declared after the host, the widget is destroyed first and leaves its parent while that
    // still exists.
    auto arrow = std::make_unique<CSwitch> ("Bank Up", CConsole::bankUpSwitch, 359, 593, 1);
    host.addAndMakeVisible (*arrow);
    // Only momentary arrows repeat. In toggle mode each repeat would flip the state.
    arrow->mode = 2;
    auto* messages = juce::MessageManager::getInstance();

    // The press as the console sees it: the mouse press, then the press logic.
    arrow->mouseDown (mouseAt (*arrow, 11, 11));
    // mouseDown only reports the press to the host; it is setState that starts the timer.
    arrow->setState (true);
    EXPECT_EQ (arrow->getTimerInterval(), CSwitch::firstRepeatMs);

    // Presses are due at 0, 600, 1200, 1800, 2050, 2300 and 2550 ms: stop between the last two.
    messages->runDispatchLoopUntil (2425);
    ASSERT_EQ (host.presses.size(), 6u);
    for (const auto& press : host.presses)
        EXPECT_TRUE (press.id == CConsole::bankUpSwitch && press.down);
    // The first three gaps are nominally 600 ms and the next two 250 ms. The limits of 450 and 400
    // leave 150 ms for timers that fire early or late.
    for (size_t i = 1; i < 4; ++i)
        EXPECT_GT (host.presses[i].time - host.presses[i - 1].time, 450.0) << "repeat " << i;
    for (size_t i = 4; i < 6; ++i)
        EXPECT_LT (host.presses[i].time - host.presses[i - 1].time, 400.0) << "repeat " << i;
    EXPECT_EQ (arrow->getTimerInterval(), CSwitch::repeatMs);
    // Counts the repeats without the first press: six presses are one plus five.
    EXPECT_EQ (arrow->holdCount, 5);

    // The release ends the repeat: one release and nothing after it.
    arrow->mouseUp (mouseAt (*arrow, 11, 11));
    arrow->setState (false);
    EXPECT_FALSE (arrow->isTimerRunning());
    // Waits longer than the first delay of 600 ms, so a timer left running would have sent another
    // press by now.
    messages->runDispatchLoopUntil (700);
    ASSERT_EQ (host.presses.size(), 7u);
    EXPECT_FALSE (host.presses.back().down);

    // The next hold starts over with the long first delay.
    arrow->setState (true);
    // The counter must go back to 0 with the new press, since it decides when the short interval
    // begins.
    EXPECT_EQ (arrow->holdCount, 0);
    EXPECT_EQ (arrow->getTimerInterval(), CSwitch::firstRepeatMs);
    arrow->setState (false);
}

// ---------------------------------------------------------------------------------------------
// Kivos

TEST (Kivo, RingLedsSitInsideTheKnob)
{
    CKivo kivo ("Kivo 0x20", 32, 28, 178);
    EXPECT_EQ (kivo.getBounds(), juce::Rectangle<int> (28, 178, 40, 36));
    EXPECT_EQ (kivo.mode, 1);
    EXPECT_FALSE (kivo.repeats);
    ASSERT_EQ (kivo.ringLeds.size(), 12);

    // Positions are relative to the knob. After the centre lamp at the bottom, indices 1 to 11 run
    // clockwise from the lower left over the top, where index 6 sits at 19,2, to the lower right.
    const juce::Rectangle<int> expected[] = { { 19, 32, 3, 3 }, { 4, 26, 8, 6 },  { 2, 21, 8, 4 },
                                              { 2, 14, 8, 5 },  { 5, 7, 8, 7 },   { 11, 3, 6, 8 },
                                              { 19, 2, 3, 8 },  { 23, 3, 6, 8 },  { 27, 7, 8, 7 },
                                              { 31, 14, 8, 5 }, { 31, 21, 8, 4 }, { 28, 25, 8, 7 } };
    for (int i = 0; i < 12; ++i)
    {
        auto* led = kivo.ringLeds[i];
        // Names lag one behind the index because of the centre lamp: index 6 is "LED 5".
        EXPECT_EQ (led->getName(), i == 0 ? juce::String ("LED Center") : "LED " + juce::String (i - 1));
        EXPECT_EQ (led->getBounds(), expected[i]) << led->getName();
        EXPECT_EQ (led->getParentComponent(), &kivo);
        EXPECT_TRUE (led->isVisible() && led->ownsImage);
    }
}

TEST (Kivo, CentrePushesAndTheRingPoints)
{
    RecordingHost host;
    auto kivo = std::make_unique<CKivo> ("Kivo 0x20", 32, 28, 178);
    host.addAndMakeVisible (*kivo);

    // A point within 10 pixels of (20, 20) pushes; any other asks for its ring position.
    const struct
    {
        // The limit belongs to the push: 20,30 is exactly 10 from the middle and 27,27 about 9.9,
        // so both push. 9.9,20 is 10.1 away and points at position 2 instead.
        float x, y;
        int position; // 0: a push
    } clicks[] = {
        { 20, 30, 0 }, { 20, 20, 0 },  { 10, 20, 0 }, { 27, 27, 0 }, { 20, 31, 11 }, { 20, 35, 11 },
        { 2, 20, 2 },  { 38, 20, 10 }, { 20, 1, 6 },  { 4, 30, 1 },  { 36, 30, 11 }, { 9.9f, 20, 2 },
    };
    for (const auto& c : clicks)
    {
        host.presses.clear();
        host.ringClicks.clear();
        kivo->mouseDown (mouseAt (*kivo, c.x, c.y));
        EXPECT_EQ (kivo->centrePressed, c.position == 0) << c.x << "," << c.y;
        // Releasing after a push sends the matching release, while releasing after a ring click
        // sends nothing, so one position is all that is recorded.
        kivo->mouseUp (mouseAt (*kivo, c.x, c.y));
        EXPECT_FALSE (kivo->centrePressed);

        if (c.position == 0)
        {
            ASSERT_EQ (host.presses.size(), 2u) << c.x << "," << c.y;
            EXPECT_TRUE (host.presses[0].id == 32 && host.presses[0].down);
            EXPECT_TRUE (host.presses[1].id == 32 && ! host.presses[1].down);
            EXPECT_TRUE (host.ringClicks.empty());
        }
        else
        {
            EXPECT_TRUE (host.presses.empty()) << c.x << "," << c.y;
            EXPECT_EQ (host.ringClicks, (std::vector<std::pair<int, int>> { { 32, c.position } }))
                << c.x << "," << c.y;
        }
    }

    // Dragging after a push does not point; dragging from the ring points wherever it goes.
    host.ringClicks.clear();
    // The place of the mouseDown decides for the whole gesture. This drag ends at 2,20, where a
    // click would point at 2, yet it must not move the value.
    kivo->mouseDown (mouseAt (*kivo, 20, 20));
    kivo->mouseDrag (mouseAt (*kivo, 2, 20));
    kivo->mouseUp (mouseAt (*kivo, 2, 20));
    EXPECT_TRUE (host.ringClicks.empty());

    // The press and the two drags each send one position; the release repeats none.
    kivo->mouseDown (mouseAt (*kivo, 4, 30));
    kivo->mouseDrag (mouseAt (*kivo, 20, 1));
    kivo->mouseDrag (mouseAt (*kivo, 38, 20));
    kivo->mouseUp (mouseAt (*kivo, 38, 20));
    EXPECT_EQ (host.ringClicks, (std::vector<std::pair<int, int>> { { 32, 1 }, { 32, 6 }, { 32, 10 } }));
}

TEST (Kivo, DraggingAroundTheRingReachesEveryPositionInOrder)
{
    RecordingHost host;
    auto kivo = std::make_unique<CKivo> ("Kivo 0x21", 33, 76, 178);
    host.addAndMakeVisible (*kivo);

    // Clockwise on a circle of radius 16 from just left of straight below, round to just right of it.
    kivo->mouseDown (mouseAt (*kivo, 19.5f, 36.0f));
    for (int degrees = 2; degrees <= 358; ++degrees)
    {
        // The angle is measured from straight below: 90 degrees gives x = 20 - 16 = 4, the left
        // side, and 180 gives y = 20 - 16 = 4, the top. This is the clockwise way round.
        const double a = juce::degreesToRadians ((double) degrees);
        kivo->mouseDrag (
            mouseAt (*kivo, 20.0f - 16.0f * (float) std::sin (a), 20.0f + 16.0f * (float) std::cos (a)));
    }
    kivo->mouseUp (mouseAt (*kivo, 20.5f, 36.0f));

    // Runs of the same position are reduced to one entry, so the hundreds of drag events must
    // leave exactly 1 to 11. A skipped position, a step back or a jump across the gap at the
    // bottom would show in the list.
    std::vector<int> sequence;
    for (const auto& [id, position] : host.ringClicks)
    {
        EXPECT_EQ (id, 33);
        if (sequence.empty() || sequence.back() != position)
            sequence.push_back (position);
    }
    EXPECT_EQ (sequence, (std::vector<int> { 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11 }));
}

TEST (Kivo, WheelTurnsByTruncatedStepsAndEveryNotchByOneAtLeast)
{
    RecordingHost host;
    auto kivo = std::make_unique<CKivo> ("Kivo 0x3f", 63, 362, 545);
    host.addAndMakeVisible (*kivo);

    // 0.195 is a notch on X11, 0.47 one on Windows.
    const struct
    {
        float increment;
        bool shift;
        int delta;
    } cases[] = { { 0.35f, false, 1 }, { 0.7f, true, 2 },      { 1.0f, false, 2 },    { -1.0f, true, -2 },
                  { 0.3f, false, 1 },  { -0.3f, false, -1 },   { -0.35f, false, -1 }, { 0.195f, false, 1 },
                  { 0.195f, true, 1 }, { -0.195f, false, -1 }, { 0.47f, false, 1 } };
    for (const auto& c : cases)
    {
        host.turns.clear();
        kivo->mouseWheelMove (
            mouseAt (*kivo, 20, 20, c.shift ? juce::ModifierKeys::shiftModifier : juce::ModifierKeys()),
            wheelOf (c.increment));
        EXPECT_EQ (host.turns, (std::vector<std::tuple<int, int, bool>> { { 63, c.delta, c.shift } }))
            << c.increment;
    }
    EXPECT_TRUE (host.forwarded.empty());
}

TEST (Kivo, SmoothWheelMovementsAddUpForEachKivoAlone)
{
    RecordingHost host;
    CKivo left ("Kivo 0x20", 32, 28, 178), right ("Kivo 0x21", 33, 76, 178);
    host.addAndMakeVisible (left);
    host.addAndMakeVisible (right);
    // A fixed start time with offsets makes the test independent of the clock: the pause below
    // exists only in the events.
    const auto start = juce::Time (2'000'000'000'000LL);
    auto move = [&] (CKivo& kivo, float delta, int ms)
    {
        kivo.mouseWheelMove (mouseAt (kivo, 20, 20, {}, start + juce::RelativeTime::milliseconds (ms)),
                             wheelOf (delta, true));
    };

    // Each 0.2 is 0.57 of a step: the second on the same Kivo completes one, whatever the other
    // Kivo was given between them; below a whole step nothing is turned at all.
    move (left, 0.2f, 0);
    move (right, 0.2f, 10);
    EXPECT_TRUE (host.turns.empty());
    // The left Kivo now has 0.57 + 0.57 = 1.14 steps and turns by one. With a sum shared by both,
    // the right Kivo's event would already have turned something.
    move (left, 0.2f, 20);
    EXPECT_EQ (host.turns, (std::vector<std::tuple<int, int, bool>> { { 32, 1, false } }));

    // The time comes from the event: after a pause the rest is gone.
    host.turns.clear();
    // The right Kivo's 0.57 from 10 ms is dropped after 390 ms of silence. Had it been kept, this
    // event would complete a step at 1.14; now only the next one, 10 ms later, does.
    move (right, 0.2f, 400);
    EXPECT_TRUE (host.turns.empty());
    move (right, 0.2f, 410);
    EXPECT_EQ (host.turns, (std::vector<std::tuple<int, int, bool>> { { 33, 1, false } }));
}

TEST (Kivo, RingPatternsByStyle)
{
    // Range 0-100: for styles 0-2 and 4 the ring value p is value / 10 + 1 (rounded); for style
    // 3 it is value / 20 + 1.
    const struct
    {
        // Style 0 lights segment p alone, style 1 everything between the top segment 6 and p,
        // style 2 segments 1 to p. Style 3 spreads from segment 6 to both sides: 40 gives 40 / 20
        // + 1 = 3 segments each way, the middle included, so 4 to 8. Style 4 lights the whole ring
        // or nothing: 40 is off, 60 on.
        int style, value;
        std::string pattern; // centre, then segments 1-11
    } cases[] = {
        { 0, 0, ".x.........." },  { 0, 50, "......x....." },  { 0, 100, "...........x" },
        { 1, 0, ".xxxxxx....." },  { 1, 40, ".....xx....." },  { 1, 50, "......x....." },
        { 1, 70, "......xxx..." }, { 1, 100, "......xxxxxx" }, { 2, 0, ".x.........." },
        { 2, 30, ".xxxx......." }, { 2, 100, ".xxxxxxxxxxx" }, { 3, 0, "......x....." },
        { 3, 40, "....xxxxx..." }, { 3, 100, ".xxxxxxxxxxx" }, { 4, 40, "............" },
        { 4, 60, ".xxxxxxxxxxx" },
    };
    for (const auto& c : cases)
    {
        BoundControl bound (0, 100, c.value, c.style);
        CKivo kivo ("Kivo 0x28", 40, 28, 300);
        kivo.setControl (&bound.control, true);
        EXPECT_EQ (litRing (kivo), c.pattern) << "style " << c.style << " value " << c.value;
    }
}

// A value outside its range (as a control not bound through a layout may hold) shows as the nearer
// end, and the widest ranges scale without leaving int: once the segment number overflowed.
TEST (Kivo, RingOfValuesOutsideTheirRangeAndOfTheWidestRanges)
{
    constexpr int top = std::numeric_limits<int>::max(), bottom = std::numeric_limits<int>::min();
    const struct
    {
        // The widest range spans 2 to the power of 32 less one, which does not fit into an int, so
        // differences have to be taken in a wider type. Its middle, 0, falls on segment 6. Where
        // the minimum equals or exceeds the maximum there is no range to scale and the ring stays
        // dark.
        int min, max, value, style;
        std::string pattern;
    } cases[] = {
        { 0, 1, top, 0, "...........x" },           { 0, 1, bottom, 0, ".x.........." },
        { 0, 127, top, 2, ".xxxxxxxxxxx" },         { 0, 127, bottom, 1, ".xxxxxx....." },
        { 0, 1, top, 3, ".xxxxxxxxxxx" },           { 0, 1, top, 4, ".xxxxxxxxxxx" },
        { 0, 1, bottom, 4, "............" },        { bottom, top, top, 0, "...........x" },
        { bottom, top, bottom, 0, ".x.........." }, { bottom, top, 0, 0, "......x....." },
        { bottom, top, top, 3, ".xxxxxxxxxxx" },    { bottom, top, bottom, 3, "......x....." },
        { bottom, top, top, 1, "......xxxxxx" },    { top, top, bottom, 0, "............" },
        { top, bottom, 0, 0, "............" },
    };
    for (const auto& c : cases)
    {
        BoundControl bound (c.min, c.max, c.value, c.style);
        CKivo kivo ("Kivo 0x28", 40, 28, 300);
        kivo.setControl (&bound.control, true);
        EXPECT_EQ (litRing (kivo), c.pattern)
            << c.min << ".." << c.max << " value " << c.value << " style " << c.style;
    }
}

TEST (Kivo, RingCentreFollowsThePushAndOnlyBoundControlsLight)
{
    BoundControl bound (0, 100, 100, 2);
    CKivo kivo ("Kivo 0x28", 40, 28, 300);

    // Assigning without redraw leaves the ring alone.
    kivo.setControl (&bound.control, false);
    EXPECT_EQ (litRing (kivo), "............");
    // Changing the state does not touch the lamps; updateRing carries it over to them.
    kivo.state = 2;
    kivo.updateRing();
    EXPECT_EQ (litRing (kivo), "xxxxxxxxxxxx");

    // Without a ring style the segments keep what they showed; the centre still follows.
    bound.control.RotaryStyle = -1;
    bound.control.Value = 0;
    kivo.state = 0;
    kivo.updateRing();
    EXPECT_EQ (litRing (kivo), ".xxxxxxxxxxx");

    // A mode-2 on/off control without a range shows its push state on the whole ring.
    BoundControl button (1, 1, 1, 4);
    button.control.ToggleStyle = 2;
    kivo.setControl (&button.control, true);
    EXPECT_EQ (litRing (kivo), "............");
    kivo.state = 2;
    kivo.updateRing();
    EXPECT_EQ (litRing (kivo), "xxxxxxxxxxxx");

    // A control that lost its parameter, or none at all: dark even while pushed.
    bound.control.RotaryStyle = 2;
    bound.control.Value = 100;
    bound.control.parameter = nullptr;
    kivo.setControl (&bound.control, true);
    kivo.state = 2;
    kivo.updateRing();
    EXPECT_EQ (litRing (kivo), "............");
    // The parameter alone makes the difference: the push state is still 2, so the full ring and
    // its centre return at the next update.
    bound.control.parameter = &bound.parameter;
    kivo.updateRing();
    EXPECT_EQ (litRing (kivo), "xxxxxxxxxxxx");
    kivo.setControl (nullptr, true);
    EXPECT_EQ (litRing (kivo), "............");
}

TEST (Kivo, ControlSetsModeTooltipAndState)
{
    BoundControl bound (0, 127, 0, 0);
    bound.control.ToggleStyle = 2;
    CKivo kivo ("Kivo 0x2b", 43, 171, 300);

    kivo.setControl (&bound.control, false);
    EXPECT_EQ (kivo.control, &bound.control);
    EXPECT_EQ (kivo.mode, 2);
    EXPECT_EQ (kivo.getTooltip(), "Synth - Cutoff (Ch. 5)");

    bound.control.Channel = 15;
    bound.control.name = "Synth - Resonance";
    // The Kivo is not told when the control's name or channel changes, so the tooltip has to be
    // renewed by a call.
    kivo.updateTooltip();
    EXPECT_EQ (kivo.getTooltip(), "Synth - Resonance (Ch. 16)");

    kivo.state = 2;
    kivo.setControl (nullptr, false);
    EXPECT_EQ (kivo.control, nullptr);
    EXPECT_EQ (kivo.getTooltip(), "Available");
    // Taking the control away also releases the push state, so a later control does not start out
    // lit.
    EXPECT_EQ (kivo.state, 0);
    EXPECT_EQ (kivo.mode, 2); // the mode stays until the next control
}

TEST (Kivo, LcdCellAboveTheKivo)
{
    const struct
    {
        // Kivo ids start at 32 with eight to each LCD: 43 - 32 = 11, which is LCD 1, cell 3. Ids
        // outside 32 to 63 give 255 for both.
        int id;
        bool found;
        int lcd, cell;
    } cases[] = { { 32, true, 0, 0 },      { 39, true, 0, 7 },     { 40, true, 1, 0 },
                  { 43, true, 1, 3 },      { 63, true, 3, 7 },     { 31, false, 255, 255 },
                  { 64, false, 255, 255 }, { -1, false, 255, 255 } };
    for (const auto& c : cases)
    {
        CKivo kivo ("k", c.id, 0, 0);
        // The starting value -7 can't be a result, so it shows that both outputs are written even
        // when the function returns false.
        int lcd = -7, cell = -7;
        EXPECT_EQ (kivo.getLcdCell (lcd, cell), c.found) << c.id;
        EXPECT_EQ (std::make_pair (lcd, cell), std::make_pair (c.lcd, c.cell)) << c.id;
    }
}

TEST (Kivo, LongPressFlipsTheStateAndAsksForTheValueLine)
{
    RecordingHost host;
    BoundControl bound (0, 127, 0, 0);
    bound.control.ToggleStyle = 1;
    auto kivo = std::make_unique<CKivo> ("Kivo 0x2b", 43, 171, 300);
    host.addAndMakeVisible (*kivo);
    kivo->setControl (&bound.control, false);
    auto* messages = juce::MessageManager::getInstance();

    // The console starts the timer on the push.
    kivo->startTimer (CKivo::longPressMs);
    messages->runDispatchLoopUntil (300);
    EXPECT_FALSE (kivo->longPressFired);
    EXPECT_EQ (kivo->state, 0);
    EXPECT_TRUE (host.refreshes.empty());

    // The loop has now run 900 ms in all. The long press must fire between the two checks, neither
    // before 300 ms nor after 900.
    messages->runDispatchLoopUntil (600);
    EXPECT_TRUE (kivo->longPressFired);
    EXPECT_EQ (kivo->state, 2);
    // The timer stops itself, so holding on does not flip the state a second time.
    EXPECT_FALSE (kivo->isTimerRunning());
    EXPECT_EQ (host.refreshes, (std::vector<std::tuple<int, bool, bool>> { { 43, true, false } }));
    EXPECT_TRUE (host.presses.empty()); // no auto-repeat for a Kivo

    // A second long press flips back.
    kivo->longPressFired = false;
    kivo->startTimer (CKivo::longPressMs);
    messages->runDispatchLoopUntil (900);
    EXPECT_TRUE (kivo->longPressFired);
    EXPECT_EQ (kivo->state, 0);
    EXPECT_EQ (host.refreshes.size(), 2u);
}

TEST (Kivo, EditModeHandsEveryEventToThePanel)
{
    RecordingHost host;
    auto kivo = std::make_unique<CKivo> ("Kivo 0x20", 32, 28, 178);
    host.addAndMakeVisible (*kivo);

    // Outside edit mode only the knob's opaque picture hits; in edit mode the whole rectangle.
    EXPECT_TRUE (kivo->hitTest (20, 20));
    EXPECT_FALSE (kivo->hitTest (0, 0));
    EXPECT_FALSE (kivo->hitTest (39, 35));
    host.editMode = true;
    for (const auto& corner : { juce::Point<int> (0, 0), { 39, 0 }, { 0, 35 }, { 39, 35 } })
        EXPECT_TRUE (kivo->hitTest (corner.x, corner.y)) << corner.toString();

    // With the Kivo at 28,178 the local point 20,20 arrives as 48,198. In edit mode even a press
    // on the centre or a turn of the wheel goes to the panel and must leave the Kivo's own state
    // alone.
    kivo->mouseDown (mouseAt (*kivo, 20, 20));
    kivo->mouseDrag (mouseAt (*kivo, 2, 20));
    kivo->mouseUp (mouseAt (*kivo, 2, 20));
    kivo->mouseWheelMove (mouseAt (*kivo, 20, 31), wheelOf (1.0f));

    using Forwarded = std::pair<std::string, juce::Point<int>>;
    EXPECT_EQ (host.forwarded, (std::vector<Forwarded> { { "down", { 48, 198 } },
                                                         { "drag", { 30, 198 } },
                                                         { "up", { 30, 198 } },
                                                         { "wheel", { 48, 209 } } }));
    EXPECT_FLOAT_EQ (host.lastWheel, 1.0f);
    EXPECT_TRUE (host.presses.empty());
    EXPECT_TRUE (host.turns.empty());
    EXPECT_TRUE (host.ringClicks.empty());
    EXPECT_FALSE (kivo->centrePressed);
}

TEST (Kivo, WithoutAPanelNothingIsAsked)
{
    CKivo kivo ("Kivo 0x20", 32, 0, 0);
    BoundControl bound (0, 127, 0, 0);
    kivo.setControl (&bound.control, true);

    kivo.mouseDown (mouseAt (kivo, 20, 20));
    kivo.mouseUp (mouseAt (kivo, 20, 20));
    kivo.mouseDown (mouseAt (kivo, 2, 20));
    kivo.mouseDrag (mouseAt (kivo, 38, 20));
    kivo.mouseUp (mouseAt (kivo, 38, 20));
    kivo.mouseWheelMove (mouseAt (kivo, 20, 20), wheelOf (1.0f));
    // Called directly rather than through a running timer. The state flips even though there is no
    // panel to ask for the value line.
    kivo.timerCallback();
    EXPECT_TRUE (kivo.longPressFired);
    EXPECT_EQ (kivo.state, 2);
    EXPECT_TRUE (kivo.hitTest (20, 20));
}

TEST (Kivo, PaintsTheKnobAndItsLitSegmentsOnly)
{
    RecordingHost host;
    std::vector<juce::Rectangle<int>> repainted;
    // The component takes ownership of the recorder, so it is not deleted here.
    host.setCachedComponentImage (new RepaintRecorder (repainted));
    BoundControl bound (0, 100, 50, 0); // single dot on segment 6
    auto kivo = std::make_unique<CKivo> ("Kivo 0x20", 32, 28, 178);
    host.addAndMakeVisible (*kivo);

    const auto dark = kivo->createComponentSnapshot (kivo->getLocalBounds());
    EXPECT_FALSE (paintedArea (dark, { 10, 10, 20, 20 }).isEmpty()); // the knob itself

    // Adding the Kivo and taking the snapshot may have caused repaints of their own; only those
    // from setControl are of interest.
    repainted.clear();
    kivo->setControl (&bound.control, true);
    const auto segment = kivo->ringLeds[6]->getBounds();
    ASSERT_FALSE (repainted.empty());
    // Other parts may be repainted too, so it is enough that one area covers the segment. The
    // Kivo's position is added because the areas arrive in host coordinates.
    EXPECT_TRUE (std::any_of (repainted.begin(), repainted.end(),
                              [&] (const auto& area)
                              { return area.contains (segment + kivo->getPosition()); }));

    const auto lit = kivo->createComponentSnapshot (kivo->getLocalBounds());
    std::vector<int> changed;
    for (int i = 0; i < 12; ++i)
    {
        const auto area = kivo->ringLeds[i]->getBounds();
        for (int y = area.getY(); y < area.getBottom(); ++y)
            for (int x = area.getX(); x < area.getRight(); ++x)
                if (dark.getPixelAt (x, y) != lit.getPixelAt (x, y) &&
                    (changed.empty() || changed.back() != i))
                    changed.push_back (i);
    }
    EXPECT_EQ (changed, std::vector<int> { 6 });
    const auto centre = lit.getPixelAt (segment.getCentreX(), segment.getCentreY());
    EXPECT_GT (centre.getRed(), centre.getGreen());
}

// ---------------------------------------------------------------------------------------------
// LCD lines

TEST (LcdLine, SetTextReplacesInPlaceOrGrowsTheLine)
{
    const auto blanks = [] (int n) { return juce::String::repeatedString (" ", n); };
    const struct
    {
        const char* text;
        int position;
        // A line is 55 characters wide. Ten characters at 45 end exactly at its edge, while at 50
        // they lengthen it to 60. Positions outside the line move to the nearer end: -4 to 0 and
        // 99 to 55.
        juce::String expected;
    } cases[] = {
        { "abc", 7, blanks (7) + "abc" + blanks (45) },
        { "0123456789", 50, blanks (50) + "0123456789" },
        { "0123456789", 45, blanks (45) + "0123456789" },
        { "xy", -4, "xy" + blanks (53) },
        { "end", 55, blanks (55) + "end" },
        { "end", 99, blanks (55) + "end" },
        { "", 10, blanks (55) },
    };
    for (const auto& c : cases)
    {
        CLCD line ("LCD 0 Upper", 0, 0, { 27, 71, 378, 13 });
        line.setText (c.text, c.position, false);
        EXPECT_EQ (line.text, c.expected) << c.text << " at " << c.position;
    }

    // Writes over earlier ones keep what lies outside them.
    CLCD line ("LCD 0 Lower", 0, 1, { 27, 84, 378, 13 });
    EXPECT_EQ (std::make_pair (line.lcd, line.line), std::make_pair (0, 1));
    EXPECT_EQ (line.text, CLCD::blankLine());
    EXPECT_EQ (CLCD::blankLine(), blanks (55));
    // Seven characters at 0 and seven at 7 fill two neighbouring cells. The single "Q" then
    // replaces just the "R", as a short text does not clear the rest of its cell.
    line.setText ("Cutoff ", 0, false);
    line.setText ("Reso   ", 7, false);
    line.setText ("Q", 7, false);
    EXPECT_EQ (line.text, "Cutoff Qeso   " + blanks (41));
}

TEST (LcdLine, RepaintsOnlyWhenAsked)
{
    RecordingHost host;
    std::vector<juce::Rectangle<int>> repainted;
    host.setCachedComponentImage (new RepaintRecorder (repainted));
    CLCD line ("LCD 1 Lower", 1, 1, { 27, 263, 378, 13 });
    host.addAndMakeVisible (line);
    // Adding the line already asked for a repaint, which must not be counted.
    repainted.clear();

    line.setText ("abc", 0, false);
    line.clear (false);
    EXPECT_TRUE (repainted.empty());
    EXPECT_EQ (line.text, CLCD::blankLine());

    line.setText ("abc", 0, true);
    ASSERT_EQ (repainted.size(), 1u);
    EXPECT_EQ (repainted[0], line.getBounds());
    line.clear (true);
    EXPECT_EQ (repainted.size(), 2u);
}

TEST (LcdLine, PaintsIntoTheParentAtItsOwnPlace)
{
    const juce::Rectangle<int> bounds (27, 263, 378, 13);
    // Paints a fresh line into an empty panel-sized image and returns it. The corner pixel, filled
    // only to test the drawing state, is cleared again so that measurements see nothing but the
    // text.
    const auto paintLine = [&] (const juce::String& text)
    {
        CLCD line ("LCD 1 Lower", 1, 1, bounds);
        line.setText (text, 0, false);
        juce::Image parent (juce::Image::ARGB, 428, 675, true);
        juce::Graphics g (parent);
        g.setColour (juce::Colours::white);
        g.setOpacity (0.2f);
        line.paintInto (g);
        // The parent's own drawing state is left as it was.
        g.fillRect (0, 0, 1, 1);
        EXPECT_EQ (parent.getPixelAt (0, 0).getAlpha(), juce::Colours::white.withAlpha (0.2f).getAlpha());
        EXPECT_EQ (parent.getPixelAt (0, 0).getRed(), 0xFF);
        parent.setPixelAt (0, 0, juce::Colours::transparentBlack);
        return parent;
    };

    // Without the font the line draws nothing.
    deleteLcdFont();
    EXPECT_TRUE (paintedArea (paintLine ("Cutoff")).isEmpty());

    ScopedLcdFont font;
    ASSERT_NE (getLcdFont(), nullptr);
    const auto picture = paintLine ("Cutoff");
    const auto area = paintedArea (picture);
    ASSERT_FALSE (area.isEmpty());
    EXPECT_TRUE (bounds.contains (area)) << area.toString();
    EXPECT_LT (area.getX() - bounds.getX(), 3); // top left
    EXPECT_LT (area.getY() - bounds.getY(), 4);
    // Six of 55 characters on 378 pixels take about 41, so 100 leaves ample room while still
    // showing that the text is not stretched over the line.
    EXPECT_LT (area.getRight(), bounds.getX() + 100);

    // Aquamarine, at full strength whatever the parent's opacity.
    const auto colour = strongestPixel (picture, area);
    EXPECT_GT (colour.getAlpha(), 200);
    EXPECT_NEAR (colour.getRed(), 0x7F, 8);
    EXPECT_NEAR (colour.getGreen(), 0xFF, 8);
    EXPECT_NEAR (colour.getBlue(), 0xD4, 8);

    // A full line spans the width; a longer one is shortened to it.
    const auto full = paintedArea (paintLine (juce::String::repeatedString ("M", 55)));
    EXPECT_GT (full.getRight(), bounds.getRight() - 20);
    const auto longer = paintedArea (paintLine (juce::String::repeatedString ("M", 70)));
    EXPECT_TRUE (bounds.contains (longer)) << longer.toString();
}

TEST (LcdLine, WheelAlwaysReachesThePanelClicksOnlyInEditMode)
{
    RecordingHost host;
    CLCD line ("LCD 1 Lower", 1, 1, { 27, 263, 378, 13 });
    host.addAndMakeVisible (line);

    // Outside edit mode these three leave no trace, and only the wheel event is expected in the
    // list. The line sits at 27,263, so 5,5 becomes 32,268 on the panel.
    line.mouseDown (mouseAt (line, 5, 5));
    line.mouseDrag (mouseAt (line, 6, 5));
    line.mouseUp (mouseAt (line, 6, 5));
    line.mouseWheelMove (mouseAt (line, 5, 5), wheelOf (-0.5f));

    using Forwarded = std::pair<std::string, juce::Point<int>>;
    EXPECT_EQ (host.forwarded, (std::vector<Forwarded> { { "wheel", { 32, 268 } } }));
    EXPECT_FLOAT_EQ (host.lastWheel, -0.5f);

    host.forwarded.clear();
    host.editMode = true;
    line.mouseDown (mouseAt (line, 5, 5));
    line.mouseDrag (mouseAt (line, 6, 5));
    line.mouseUp (mouseAt (line, 6, 5));
    EXPECT_EQ (
        host.forwarded,
        (std::vector<Forwarded> { { "down", { 32, 268 } }, { "drag", { 33, 268 } }, { "up", { 33, 268 } } }));

    // Without a panel nothing happens.
    CLCD alone ("LCD 0 Upper", 0, 0, { 27, 71, 378, 13 });
    alone.mouseDown (mouseAt (alone, 5, 5));
    alone.mouseWheelMove (mouseAt (alone, 5, 5), wheelOf (1.0f));
    // The count is still the three events from edit mode, so the line without a parent has reached
    // no host.
    EXPECT_EQ (host.forwarded.size(), 3u);
}

TEST (LcdFontFace, OneFontOfTheLcdHeightSpanningTheLine)
{
    createLcdFont();
    ASSERT_NE (getLcdFont(), nullptr);
    const auto* font = getLcdFont();
    EXPECT_FLOAT_EQ (font->getHeight(), lcdFontHeight);
    // The expected face depends on the fonts installed on the machine running the test, with the
    // system's monospaced font as the fallback.
    const bool hasLucida = juce::Font::findAllTypefaceNames().contains ("Lucida Console");
    EXPECT_EQ (font->getTypefaceName(),
               hasLucida ? juce::String ("Lucida Console") : juce::Font::getDefaultMonospacedFontName());

    // Each of the eight cells must stay above its Kivo column: 55 characters fill the line, each
    // as wide as the next.
#if JUCE_WINDOWS
    // Wine has no Lucida Console, and what it gives for the monospaced name is proportional.
    const bool measurable = hasLucida || ! isRunningUnderWine();
#else
    const bool measurable = true;
#endif
    // 378 is the width of an LCD line in pixels. The tolerance of 8 is little more than one
    // character, 378 / 55 being about 6.9.
    EXPECT_NEAR (font->getStringWidthFloat (juce::String::repeatedString ("M", 55)), 378.0f, 8.0f);
    if (measurable)
    {
        // The narrowest and widest letters must be equally wide, or texts written at fixed
        // character positions would drift away from their cells.
        EXPECT_FLOAT_EQ (font->getStringWidthFloat ("i"), font->getStringWidthFloat ("W"));
    }

    deleteLcdFont();
    EXPECT_EQ (getLcdFont(), nullptr);
}

// ---------------------------------------------------------------------------------------------
// LEDs

TEST (Lamp, DrawsOnlyWhenOnAtItsOwnPlace)
{
    const auto picture = getWidgetImage ("led_green.png");
    ASSERT_TRUE (picture.isValid());
    CLED led ("Marker LED", 104, 601, picture);
    EXPECT_EQ (led.getBounds(), juce::Rectangle<int> (104, 601, 4, 4));
    EXPECT_FALSE (led.ownsImage);
    EXPECT_EQ (led.state, 0);

    for (const int state : { 0, 1, 2 })
    {
        juce::Image parent (juce::Image::ARGB, 428, 675, true);
        {
            // The inner scope ends the Graphics before the pixels are read, so that all its
            // drawing has reached the image.
            juce::Graphics g (parent);
            g.setOpacity (0.1f); // the lamp draws at full strength whatever the parent set
            led.state = state;
            led.paintInto (g);
        }
        const auto area = paintedArea (parent);
        if (state == 2)
        {
            EXPECT_TRUE (! area.isEmpty() && led.getBounds().contains (area)) << area.toString();
            // 105,602 on the panel is 1,1 within the lamp at 104,601. State 1 must draw nothing,
            // like 0.
            EXPECT_EQ (parent.getPixelAt (105, 602), picture.getPixelAt (1, 1));
        }
        else
            EXPECT_TRUE (area.isEmpty()) << "state " << state;
    }
}

TEST (Lamp, OwnPictureFromDataOrNoneAndNeverTakesClicks)
{
    const auto [data, size] = getWidgetImageData ("ring_05.png");
    ASSERT_NE (data, nullptr);
    // Given the raw picture data, the lamp decodes an image of its own and takes its size from it,
    // whereas a lamp given a ready image does not own it.
    CLED own ("LED 5", 19, 2, data, size);
    EXPECT_TRUE (own.ownsImage);
    EXPECT_EQ (own.getBounds(), juce::Rectangle<int> (19, 2, 3, 8));

    // Data that can't be decoded, like no data at all, gives a lamp without size that stays
    // invisible even in state 2, so a bad picture does no harm beyond its absence.
    const char junk[] = "not a picture";
    CLED broken ("broken", 5, 5, junk, (int) sizeof (junk));
    EXPECT_TRUE (broken.getBounds().isEmpty());
    CLED none ("none", 5, 5, nullptr, 0);
    EXPECT_TRUE (none.getBounds().isEmpty());
    juce::Image parent (juce::Image::ARGB, 20, 20, true);
    {
        juce::Graphics g (parent);
        broken.state = 2;
        broken.paintInto (g);
    }
    EXPECT_TRUE (paintedArea (parent).isEmpty());

    // A click on a lamp reaches the panel beneath it.
    RecordingHost host;
    CLED lamp ("Marker LED", 104, 601, getWidgetImage ("led_green.png"));
    host.addAndMakeVisible (lamp);
    for (const auto* led : { &own, &lamp })
    {
        // Both start out true, so the call has to overwrite them for the check to pass.
        bool self = true, children = true;
        led->getInterceptsMouseClicks (self, children);
        EXPECT_FALSE (self || children);
    }
    EXPECT_EQ (host.getComponentAt (105, 602), &host);
}

// The framework paints the widgets as children too; only the parent's drawing may show them.
TEST (ParentPaintedWidgets, ShowOnlyThroughTheirParent)
{
    RecordingHost host;
    CLED lamp ("Marker LED", 104, 601, getWidgetImage ("led_green.png"));
    lamp.state = 2;
    CLCD line ("LCD 0 Upper", 0, 0, { 27, 71, 378, 13 });
    line.setText ("Cutoff", 0, false);
    host.addAndMakeVisible (lamp);
    host.addAndMakeVisible (line);
    // The font has to exist and the lamp has to be on. Otherwise both would be blank anyway, and
    // an empty picture would not show that painting is left to the parent.
    ScopedLcdFont font;

    const auto picture = host.createComponentSnapshot (host.getLocalBounds());
    EXPECT_TRUE (paintedArea (picture).isEmpty()) << paintedArea (picture).toString();
}
