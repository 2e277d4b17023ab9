// Fine control of the on-screen Kivos in run mode: Alt with a vertical drag turns, Alt with a
// double-click returns to the default, and a bubble over the Kivo tells the value meanwhile.
#include "console/KivoArithmetic.h"
#include "support/ConsoleTestSupport.h"

#include <gtest/gtest.h>

#include <limits>
#include <vector>

namespace
{
const auto alt = juce::ModifierKeys (juce::ModifierKeys::altModifier);
const auto altShift =
    juce::ModifierKeys (juce::ModifierKeys::altModifier | juce::ModifierKeys::shiftModifier);

juce::MouseEvent mouseAt (juce::Component& target, float x, float y, juce::ModifierKeys mods = {},
                          int clicks = 1)
{
    auto source = juce::Desktop::getInstance().getMainMouseSource();
    const auto time = juce::Time::getCurrentTime();
    return juce::MouseEvent (source, { x, y }, mods, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f, &target, &target, time,
                             { x, y }, time, clicks, false);
}

juce::MouseWheelDetails notch (float deltaY)
{
    juce::MouseWheelDetails wheel {};
    wheel.deltaY = deltaY;
    return wheel;
}

// The console of the harness on the fixture layout "fine", connected.
struct CFineHarness : public CConsoleHarness
{
    CFineHarness()
    {
        layout = showLayoutXml (juce::File (TEV_FIXTURES_DIR)
                                    .getChildFile ("layouts")
                                    .getChildFile ("fine.tevl")
                                    .loadFileAsString());
        connect();
    }

    CKivo& kivo (int id)
    {
        auto* found = console->getKivo (id);
        EXPECT_NE (found, nullptr) << id;
        return *found;
    }
    CControl& control (int n) { return *layout->findControl (n); }

    // A press at (x, y), drags to each y in turn at the same x, and the release.
    void drag (CKivo& k, float x, float y, const std::vector<float>& ys, juce::ModifierKeys mods)
    {
        k.mouseDown (mouseAt (k, x, y, mods));
        for (const float to : ys)
            k.mouseDrag (mouseAt (k, x, to, mods));
        k.mouseUp (mouseAt (k, x, ys.empty() ? y : ys.back(), mods));
    }

    // Two clicks in a row at (x, y), as the framework delivers them.
    void doubleClick (CKivo& k, float x, float y, juce::ModifierKeys mods)
    {
        k.mouseDown (mouseAt (k, x, y, mods, 1));
        k.mouseUp (mouseAt (k, x, y, mods, 1));
        k.mouseDown (mouseAt (k, x, y, mods, 2));
        k.mouseUp (mouseAt (k, x, y, mods, 2));
        k.mouseDoubleClick (mouseAt (k, x, y, mods, 2));
    }

    CLayout* layout = nullptr;
};

bool bubbleShowing (const CKivo& kivo)
{
    return kivo.valueBubble != nullptr && kivo.valueBubble->isVisible();
}
} // namespace

TEST (KivoFineControl, AltDragsTurnOneStepPerFourPixelsUpAndNeverPushOrPoint)
{
    CFineHarness h;
    const struct
    {
        const char* name;
        int id;
        float x, y; // the press: the centre (a push without Alt) or the ring
        std::vector<float> ys;
        juce::ModifierKeys mods;
        std::vector<juce::String> sent;
    } drags[] = {
        { "12 up at once", 32, 20, 20, { 8 }, alt, { "B2 07 3F" } },
        { "12 up by threes", 32, 4, 30, { 27, 24, 21, 18 }, alt, { "B2 07 3D", "B2 07 3E", "B2 07 3F" } },
        { "3 up, short of a step", 32, 20, 20, { 17 }, alt, {} },
        { "8 down by halves of a step", 32, 20, 20, { 22, 24, 26, 28 }, alt, { "B2 07 3B", "B2 07 3A" } },
        { "12 up and back", 32, 2, 20, { 8, 20 }, alt, { "B2 07 3F", "B2 07 3C" } },
        { "12 up with Shift: the console's large step", 32, 20, 20, { 8 }, altShift, { "B2 07 5A" } },
        { "12 up with Shift: the control's large step", 34, 20, 20, { 8 }, altShift, { "B0 07 30" } },
        { "a press and release alone", 32, 20, 20, {}, alt, {} },
    };
    for (const auto& d : drags)
    {
        h.control (1).Value = 60;
        h.control (3).Value = 0;
        h.sentTo ("Keys");
        auto& kivo = h.kivo (d.id);
        const int stateBefore = kivo.state;

        h.drag (kivo, d.x, d.y, d.ys, d.mods);

        EXPECT_EQ (h.sentTo ("Keys"), juce::StringArray (d.sent.data(), (int) d.sent.size())) << d.name;
        EXPECT_EQ (kivo.state, stateBefore) << d.name;
        EXPECT_FALSE (kivo.centrePressed) << d.name;
        EXPECT_FALSE (kivo.isTimerRunning()) << d.name << ": a long press began";
    }
    EXPECT_TRUE (h.services.alertCodes().empty());
}

TEST (KivoFineControl, WithoutAltTheCentrePushesAndTheRingPointsAsBefore)
{
    CFineHarness h;
    auto& kivo = h.kivo (32);

    // From ring position 1 to 10: the values of those positions, not steps from 60.
    h.drag (kivo, 4, 30, {}, {});
    kivo.mouseDown (mouseAt (kivo, 4, 30));
    kivo.mouseDrag (mouseAt (kivo, 38, 20));
    kivo.mouseUp (mouseAt (kivo, 38, 20));
    EXPECT_EQ (h.sentTo ("Keys"), textsOf ({ "B2 07 00", "B2 07 00", "B2 07 72" }));

    // A click on the centre of a toggle Kivo returns it to its reset value at the release.
    kivo.mouseDown (mouseAt (kivo, 20, 20));
    EXPECT_TRUE (kivo.centrePressed);
    kivo.mouseUp (mouseAt (kivo, 20, 20));
    EXPECT_EQ (h.sentTo ("Keys"), textsOf ({ "B2 07 40" }));

    // A double-click without Alt is two clicks on the ring, and nothing more.
    h.doubleClick (kivo, 38, 20, {});
    EXPECT_EQ (h.sentTo ("Keys"), textsOf ({ "B2 07 72", "B2 07 72" }));
    EXPECT_FALSE (bubbleShowing (kivo));
}

TEST (KivoFineControl, DefaultValuesByResetValueAndRange)
{
    const int unset = CControl::unset, top = std::numeric_limits<int>::max(), belowTop = top - 1,
              bottom = std::numeric_limits<int>::min(), aboveBottom = bottom + 1;
    const struct
    {
        int min, max, reset, expected;
    } cases[] = {
        { 0, 127, 100, 100 },
        { 0, 127, 0, 0 },
        { 0, 127, 200, 127 },
        { 0, 127, -5, 0 },
        { -20, -1, -10, -10 },
        { 0, 127, unset, 64 },
        { 0, 100, unset, 50 },
        { 0, 1, unset, 1 },
        { 5, 5, unset, 5 },
        { -64, 63, unset, 0 },
        { -5, -3, unset, -4 },
        { -4, -1, unset, -2 },
        { -1, 0, unset, 0 },
        { -100, 0, unset, -50 },
        { bottom, top, unset, 0 },
        { belowTop, top, unset, top },
        { bottom, aboveBottom, unset, aboveBottom },
    };
    for (const auto& c : cases)
    {
        CControl control;
        control.ValueRangeMin = c.min;
        control.ValueRangeMax = c.max;
        control.ToggleResetValue = c.reset;
        control.Value = c.min;
        EXPECT_EQ (kivoarithmetic::defaultValue (control), c.expected)
            << c.min << ".." << c.max << " reset " << c.reset;
    }
}

TEST (KivoFineControl, AltDoubleClickSendsTheDefaultAsATurnWould)
{
    CFineHarness h;
    const int unset = CControl::unset;
    const struct
    {
        int min, max, reset;
        int value;
        const char* sent;
    } cases[] = {
        { 0, 127, 100, 10, "B2 07 64" },    { 0, 127, 200, 10, "B2 07 7F" },
        { 0, 127, unset, 10, "B2 07 40" },  { 0, 100, unset, 10, "B2 07 32" },
        { 0, 127, 100, 100, "B2 07 64" }, // at the default: sent again
        { -64, 63, unset, 10, "B2 07 00" }, { -20, -1, -10, -20, "B2 07 76" },
    };
    auto& kivo = h.kivo (32);
    auto& control = h.control (1);
    for (const auto& c : cases)
    {
        control.ValueRangeMin = c.min;
        control.ValueRangeMax = c.max;
        control.ToggleResetValue = c.reset;
        control.Value = c.value;
        h.sentTo ("Keys");
        h.sentTo ("Tev");

        h.doubleClick (kivo, 20, 20, alt);

        const auto expected = kivoarithmetic::defaultValue (control);
        EXPECT_EQ (control.Value, expected) << c.min << ".." << c.max << " reset " << c.reset;
        EXPECT_EQ (h.sentTo ("Keys"), textsOf ({ c.sent })) << c.min << ".." << c.max << " reset " << c.reset;
        // The surface's ring follows, as after a turn.
        const auto ring = h.sentTo ("Tev");
        EXPECT_TRUE (ring.size() == 1 && ring[0].startsWith ("B0 20 ")) << ring.joinIntoString (", ");
    }

    // A Kivo with no control does nothing, and tells nothing.
    auto& empty = h.kivo (40);
    h.doubleClick (empty, 20, 20, alt);
    EXPECT_TRUE (h.sentTo ("Keys").isEmpty());
    EXPECT_FALSE (bubbleShowing (empty));
}

TEST (KivoFineControl, TheBubbleTellsNameAndValueTextOverTheKivoAndGoes)
{
    CFineHarness h;
    auto& spread = h.kivo (33);

    // A wheel notch down: 1, which the parameter's value text calls "Low", as the LCD does.
    spread.mouseWheelMove (mouseAt (spread, 20, 20), notch (-0.195f));
    ASSERT_TRUE (bubbleShowing (spread));
    auto& bubble = *spread.valueBubble;
    EXPECT_EQ (bubble.getNameText(), "Keys - Spread");
    EXPECT_EQ (bubble.getValueText(), "Low");
    h.console->setShowAllValues (true);
    EXPECT_TRUE (h.console->composeLcdLine (0, 1).contains (bubble.getValueText()));
    h.console->setShowAllValues (false);

    // In the panel above the Kivo, neither taking clicks nor the keyboard focus.
    h.console->setVisible (true);
    EXPECT_EQ (bubble.getParentComponent(), h.console.get());
    EXPECT_LE (bubble.getBottom(), spread.getY());
    EXPECT_TRUE (h.console->getLocalBounds().contains (bubble.getBounds()));
    EXPECT_NE (h.console->getComponentAt (bubble.getBounds().getCentre()), &bubble);
    EXPECT_FALSE (bubble.getWantsKeyboardFocus());
    EXPECT_FALSE (bubble.getMouseClickGrabsKeyboardFocus());

    // It goes when its time is up.
    EXPECT_TRUE (bubble.isTimerRunning());
    EXPECT_EQ (bubble.getTimerInterval(), CValueBubble::hideAfterMs);
    bubble.timerCallback();
    EXPECT_FALSE (bubble.isVisible());

    // An Alt drag shows each value and the bubble goes at the release; a number without a text
    // shows as the number.
    spread.mouseDown (mouseAt (spread, 20, 20, alt));
    EXPECT_FALSE (bubble.isVisible());
    spread.mouseDrag (mouseAt (spread, 20, 4, alt));
    ASSERT_TRUE (bubble.isVisible());
    EXPECT_EQ (bubble.getValueText(), "5");
    spread.mouseUp (mouseAt (spread, 20, 4, alt));
    EXPECT_FALSE (bubble.isVisible());

    // The default, from an Alt double-click, shows until its time is up.
    h.doubleClick (spread, 20, 20, alt);
    ASSERT_TRUE (bubble.isVisible());
    EXPECT_EQ (bubble.getValueText(), juce::String (h.control (2).ToggleResetValue));
    EXPECT_TRUE (bubble.isTimerRunning());

    // Another control under the Kivo takes the old reading away.
    spread.setControl (nullptr, true);
    EXPECT_FALSE (bubble.isVisible());

    // Kivos along the panel's edges keep theirs inside it, off the Kivo.
    for (const int id : { 32, 39, 63 })
    {
        auto& kivo = h.kivo (id);
        kivo.setControl (&h.control (1), true);
        kivo.mouseWheelMove (mouseAt (kivo, 20, 20), notch (0.195f));
        ASSERT_TRUE (bubbleShowing (kivo)) << id;
        EXPECT_TRUE (h.console->getLocalBounds().contains (kivo.valueBubble->getBounds())) << id;
        EXPECT_FALSE (kivo.valueBubble->getBounds().intersects (kivo.getBounds())) << id;
    }

    // A wheel over a Kivo with no control shows nothing.
    auto& empty = h.kivo (45);
    empty.mouseWheelMove (mouseAt (empty, 20, 20), notch (0.195f));
    EXPECT_FALSE (bubbleShowing (empty));
}

TEST (KivoFineControl, InEditModeAltClicksAndTheWheelPlayNothing)
{
    CFineHarness h;
    h.console->setEditMode (true);
    auto& kivo = h.kivo (32);
    h.sentTo ("Keys");
    h.doubleClick (kivo, 20, 20, alt);
    kivo.mouseWheelMove (mouseAt (kivo, 20, 20, alt), notch (0.195f));
    EXPECT_TRUE (h.sentTo ("Keys").isEmpty());
    EXPECT_FALSE (bubbleShowing (kivo));
}
