#include "support/TestSupport.h"
#include "widgets/CKivo.h"
#include "widgets/CLCD.h"
#include "widgets/CLED.h"
#include "widgets/CSwitch.h"
#include "widgets/LcdFont.h"
#include "widgets/WidgetImages.h"

#include <gtest/gtest.h>

namespace
{
// A panel that records what its widgets ask of it.
struct RecordingHost : public juce::Component, public CWidgetHost
{
    void pressSwitch (int id, bool down) override
    {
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
    void mouseDown (const juce::MouseEvent&) override { ++forwardedDowns; }
    void mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails&) override
    {
        ++forwardedWheels;
    }

    struct Press
    {
        int id;
        bool down;
        double time;
    };
    std::vector<Press> presses;
    std::vector<std::tuple<int, int, bool>> turns;
    std::vector<std::pair<int, int>> ringClicks;
    std::vector<std::tuple<int, bool, bool>> refreshes;
    bool editMode = false;
    int forwardedDowns = 0, forwardedWheels = 0;
};

juce::MouseEvent mouseAt (juce::Component& target, float x, float y, juce::ModifierKeys mods = {})
{
    auto source = juce::Desktop::getInstance().getMainMouseSource();
    return juce::MouseEvent (source, { x, y }, mods, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f, &target, &target,
                             juce::Time::getCurrentTime(), { x, y }, juce::Time::getCurrentTime(), 1, false);
}

// A control bound to a parameter made here, with the given range, value and ring style.
struct BoundControl
{
    BoundControl (int min, int max, int value, int style)
    {
        control.instrument = &instrument;
        control.parameter = &parameter;
        control.ValueRangeMin = min;
        control.ValueRangeMax = max;
        control.Value = value;
        control.RotaryStyle = style;
        control.name = "Synth - Cutoff";
        control.Channel = 4;
    }
    CInstrument instrument;
    CParam parameter;
    CControl control;
};

std::string litRing (const CKivo& kivo)
{
    std::string pattern;
    for (int k = 0; k < kivo.ringLeds.size(); ++k)
        pattern += kivo.ringLeds[k]->state == 2 ? 'x' : '.';
    return pattern;
}
} // namespace

TEST (Switch, PressLogicByMode)
{
    RecordingHost host;
    CSwitch toggle ("t", 3, 0, 0, 0), momentary ("m", 13, 0, 0, 0), other ("o", 5, 0, 0, 0);
    momentary.mode = 2;
    other.mode = 7;

    EXPECT_TRUE (toggle.setState (true));
    EXPECT_EQ (toggle.state, 2);
    EXPECT_FALSE (toggle.setState (false));
    EXPECT_EQ (toggle.state, 2);
    EXPECT_TRUE (toggle.setState (true));
    EXPECT_EQ (toggle.state, 0);

    EXPECT_TRUE (momentary.setState (true));
    EXPECT_EQ (momentary.state, 2);
    EXPECT_FALSE (momentary.isTimerRunning()); // a plain button does not repeat
    EXPECT_TRUE (momentary.setState (false));
    EXPECT_EQ (momentary.state, 0);

    EXPECT_FALSE (other.setState (true));
    EXPECT_EQ (other.state, 0);

    // The pictures give the buttons their sizes.
    EXPECT_EQ (toggle.getWidth(), 17);
    EXPECT_EQ (toggle.getHeight(), 18);
    CSwitch arrow ("a", 17, 359, 593, 1);
    EXPECT_EQ (arrow.getBounds(), juce::Rectangle<int> (359, 593, 23, 23));
    EXPECT_TRUE (arrow.repeats);
    CSwitch none ("n", 1, 10, 10, 9);
    EXPECT_EQ (none.getBounds(), juce::Rectangle<int>());
}

TEST (Switch, HeldArrowRepeatsAfter600ThenEvery250Ms)
{
    RecordingHost host;
    host.setSize (400, 400);
    auto* arrow = new CSwitch ("Bank Up", 17, 10, 10, 1);
    std::unique_ptr<CSwitch> owner (arrow);
    host.addAndMakeVisible (arrow);
    arrow->mode = 2;

    const double start = juce::Time::getMillisecondCounterHiRes();
    arrow->mouseDown (mouseAt (*arrow, 11, 11));
    arrow->setState (true); // as the console does on the press
    juce::MessageManager::getInstance()->runDispatchLoopUntil (2450);
    arrow->mouseUp (mouseAt (*arrow, 11, 11));
    arrow->setState (false);
    juce::MessageManager::getInstance()->runDispatchLoopUntil (400);

    // The press, repeats at about 600, 1200, 1800, 2050, 2300, then the one release.
    ASSERT_EQ (host.presses.size(), 7u);
    EXPECT_TRUE (host.presses.front().down);
    EXPECT_FALSE (host.presses.back().down);
    const double expectedAt[] = { 600, 1200, 1800, 2050, 2300 };
    for (size_t i = 0; i < 5; ++i)
    {
        EXPECT_TRUE (host.presses[i + 1].down);
        EXPECT_NEAR (host.presses[i + 1].time - start, expectedAt[i], 150.0) << "repeat " << i + 1;
    }
    EXPECT_FALSE (arrow->isTimerRunning());
}

TEST (Kivo, CentrePushesRingPointsWheelTurns)
{
    RecordingHost host;
    host.setSize (400, 400);
    auto kivo = std::make_unique<CKivo> ("Kivo 0x20", 32, 28, 178);
    host.addAndMakeVisible (*kivo);
    EXPECT_EQ (kivo->getBounds(), juce::Rectangle<int> (28, 178, 40, 36));
    EXPECT_EQ (kivo->ringLeds.size(), 12);

    kivo->mouseDown (mouseAt (*kivo, 20, 30)); // exactly 10 from the centre
    kivo->mouseUp (mouseAt (*kivo, 20, 30));
    ASSERT_EQ (host.presses.size(), 2u);
    EXPECT_TRUE (host.presses[0].down);
    EXPECT_FALSE (host.presses[1].down);
    EXPECT_TRUE (host.ringClicks.empty());

    kivo->mouseDown (mouseAt (*kivo, 20, 31));
    kivo->mouseUp (mouseAt (*kivo, 20, 31));
    EXPECT_EQ (host.presses.size(), 2u);
    EXPECT_EQ (host.ringClicks, (std::vector<std::pair<int, int>> { { 32, 11 } }));

    const struct
    {
        float x, y;
        int position;
    } points[] = { { 20, 35, 11 }, { 2, 20, 2 }, { 38, 20, 10 }, { 20, 1, 6 }, { 4, 30, 1 }, { 36, 30, 11 } };
    for (const auto& p : points)
        EXPECT_EQ (CKivo::ringPositionAt (p.x, p.y), p.position) << p.x << "," << p.y;

    // Clockwise from just past straight below, every position comes once, in order.
    std::vector<int> seen;
    for (int step = 1; step < 720; ++step)
    {
        const double pi = juce::MathConstants<double>::pi;
        const double a = step < 360 ? step * pi / 360.0 : -pi + (step - 360) * pi / 360.0;
        const int position = CKivo::ringPositionAt (20.0f - 16.0f * (float) std::sin (a),
                                                    20.0f + 16.0f * (float) std::cos (a));
        if (seen.empty() || seen.back() != position)
            seen.push_back (position);
    }
    EXPECT_EQ (seen, (std::vector<int> { 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11 }));

    const std::pair<float, int> wheels[] = {
        { 0.35f, 1 }, { 0.7f, 2 }, { 1.0f, 2 }, { -1.0f, -2 }, { 0.3f, 0 }
    };
    for (const auto& [increment, delta] : wheels)
    {
        juce::MouseWheelDetails wheel {};
        wheel.deltaY = increment;
        kivo->mouseWheelMove (mouseAt (*kivo, 20, 20, juce::ModifierKeys::shiftModifier), wheel);
        ASSERT_FALSE (host.turns.empty());
        EXPECT_EQ (host.turns.back(), std::make_tuple (32, delta, true)) << increment;
    }
    EXPECT_EQ (host.turns.size(), 5u);
}

TEST (Kivo, RingPatternsByStyle)
{
    const struct
    {
        int style, value;
        std::string pattern; // centre, then segments 1-11
    } cases[] = {
        { 0, 0, ".x.........." },  { 0, 50, "......x....." },  { 0, 100, "...........x" },
        { 1, 50, "......x....." }, { 1, 0, ".xxxxxx....." },   { 1, 100, "......xxxxxx" },
        { 1, 70, "......xxx..." }, { 2, 30, ".xxxx......." },  { 2, 100, ".xxxxxxxxxxx" },
        { 3, 0, "......x....." },  { 3, 100, ".xxxxxxxxxxx" }, { 3, 40, "....xxxxx..." },
        { 4, 40, "............" }, { 4, 60, ".xxxxxxxxxxx" },
    };

    for (const auto& c : cases)
    {
        RecordingHost host;
        BoundControl bound (0, 100, c.value, c.style);
        CKivo kivo ("k", 40, 0, 0);
        kivo.setControl (&bound.control, true);
        EXPECT_EQ (litRing (kivo), c.pattern) << "style " << c.style << " value " << c.value;
    }

    // The centre follows the push state; no style keeps the segments; unbound is dark.
    BoundControl bound (0, 100, 100, 2);
    CKivo kivo ("k", 40, 0, 0);
    kivo.setControl (&bound.control, true);
    kivo.state = 2;
    kivo.updateRing();
    EXPECT_EQ (litRing (kivo), "xxxxxxxxxxxx");
    bound.control.RotaryStyle = -1;
    bound.control.Value = 0;
    kivo.state = 0;
    kivo.updateRing();
    EXPECT_EQ (litRing (kivo), ".xxxxxxxxxxx");
    bound.control.parameter = nullptr;
    kivo.state = 2;
    kivo.updateRing();
    EXPECT_EQ (litRing (kivo), "............");
}

TEST (Kivo, ControlTooltipLcdCellLongPressAndEditMode)
{
    RecordingHost host;
    host.setSize (400, 400);
    BoundControl bound (0, 127, 0, 0);
    bound.control.ToggleStyle = 1;
    auto kivo = std::make_unique<CKivo> ("Kivo 0x2b", 43, 0, 0);
    host.addAndMakeVisible (*kivo);

    EXPECT_EQ (kivo->getTooltip(), "");
    kivo->setControl (&bound.control, false);
    EXPECT_EQ (kivo->getTooltip(), "Synth - Cutoff (Ch. 5)");
    EXPECT_EQ (kivo->mode, 1);
    kivo->state = 2;
    kivo->setControl (nullptr, true);
    EXPECT_EQ (kivo->getTooltip(), "Available");
    EXPECT_EQ (kivo->state, 0);
    EXPECT_EQ (kivo->mode, 1); // the mode is left

    int lcd = 0, cell = 0;
    EXPECT_TRUE (kivo->getLcdCell (lcd, cell));
    EXPECT_EQ (std::make_pair (lcd, cell), std::make_pair (1, 3));
    CKivo stranger ("x", 70, 0, 0);
    EXPECT_FALSE (stranger.getLcdCell (lcd, cell));
    EXPECT_EQ (std::make_pair (lcd, cell), std::make_pair (255, 255));

    // The long press: at 600 ms the state flips and the console is asked to refresh with values.
    kivo->setControl (&bound.control, false);
    kivo->startTimer (CKivo::longPressMs);
    juce::MessageManager::getInstance()->runDispatchLoopUntil (800);
    EXPECT_TRUE (kivo->longPressFired);
    EXPECT_EQ (kivo->state, 2);
    EXPECT_EQ (host.refreshes, (std::vector<std::tuple<int, bool, bool>> { { 43, true, false } }));
    EXPECT_FALSE (kivo->isTimerRunning());

    // In edit mode every point hits and the panel gets the events.
    EXPECT_FALSE (kivo->hitTest (0, 0));
    host.editMode = true;
    EXPECT_TRUE (kivo->hitTest (0, 0));
    kivo->mouseDown (mouseAt (*kivo, 20, 20));
    juce::MouseWheelDetails wheel {};
    wheel.deltaY = 1.0f;
    kivo->mouseWheelMove (mouseAt (*kivo, 20, 20), wheel);
    EXPECT_EQ (host.forwardedDowns, 1);
    EXPECT_EQ (host.forwardedWheels, 1);
    EXPECT_TRUE (host.presses.empty());
    EXPECT_TRUE (host.turns.empty());
}

TEST (LcdLine, SetTextKeepsOrGrowsTheLine)
{
    CLCD line ("LCD 0 Upper", 0, 0, { 27, 71, 378, 13 });
    EXPECT_EQ (line.text, juce::String::repeatedString (" ", 55));

    line.setText ("abc", 7, false);
    EXPECT_EQ (line.text,
               juce::String::repeatedString (" ", 7) + "abc" + juce::String::repeatedString (" ", 45));
    line.setText ("0123456789", 50, false);
    EXPECT_EQ (line.text.length(), 60);
    EXPECT_TRUE (line.text.endsWith ("0123456789"));
    line.setText ("x", -4, false);
    EXPECT_TRUE (line.text.startsWith ("x      abc"));
    line.setText ("end", 99, false);
    EXPECT_TRUE (line.text.endsWith ("0123456789end"));
    line.clear (false);
    EXPECT_EQ (line.text, CLCD::blankLine());
}

TEST (LcdLine, WheelAlwaysReachesThePanelClicksOnlyInEditMode)
{
    RecordingHost host;
    host.setSize (428, 675);
    CLCD line ("LCD 1 Lower", 1, 1, { 27, 263, 378, 13 });
    host.addAndMakeVisible (line);

    line.mouseDown (mouseAt (line, 5, 5));
    EXPECT_EQ (host.forwardedDowns, 0);
    juce::MouseWheelDetails wheel {};
    line.mouseWheelMove (mouseAt (line, 5, 5), wheel);
    EXPECT_EQ (host.forwardedWheels, 1);
    host.editMode = true;
    line.mouseDown (mouseAt (line, 5, 5));
    EXPECT_EQ (host.forwardedDowns, 1);
}

TEST (Lamp, DrawsOnlyWhenOnAtItsOwnPlaceAndLetsClicksThrough)
{
    const auto picture = getWidgetImage ("led_green.png");
    ASSERT_TRUE (picture.isValid());
    CLED led ("Marker LED", 104, 601, picture);
    EXPECT_EQ (led.getBounds(), juce::Rectangle<int> (104, 601, 4, 4));
    bool self = true, children = true;
    led.getInterceptsMouseClicks (self, children);
    EXPECT_FALSE (self);
    EXPECT_FALSE (children);

    for (const int state : { 0, 1, 2 })
    {
        juce::Image parent (juce::Image::ARGB, 200, 700, true);
        {
            juce::Graphics g (parent);
            led.state = state;
            led.paintInto (g);
        }
        const auto pixel = parent.getPixelAt (106, 603);
        EXPECT_EQ (pixel.getAlpha() > 0, state == 2) << "state " << state;
        EXPECT_EQ (parent.getPixelAt (10, 10).getAlpha(), 0);
    }

    // A picture that cannot be decoded leaves an LED without size.
    const char junk[] = "not a picture";
    CLED broken ("broken", 5, 5, junk, (int) sizeof (junk));
    EXPECT_TRUE (broken.getBounds().isEmpty());
}

TEST (LcdFontFace, SpansTheLineWithFiftyFiveCharacters)
{
    createLcdFont();
    ASSERT_NE (getLcdFont(), nullptr);
    EXPECT_FLOAT_EQ (getLcdFont()->getHeight(), lcdFontHeight);
    const float width = getLcdFont()->getStringWidthFloat (juce::String::repeatedString ("M", 55));
    EXPECT_NEAR (width, 378.0f, 12.0f);
    deleteLcdFont();
    EXPECT_EQ (getLcdFont(), nullptr);
}
