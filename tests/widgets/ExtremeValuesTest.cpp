// Values of a loaded layout at the far ends of int, and the rings that show them.
#include "support/LayoutTestSupport.h"
#include "widgets/RingValue.h"

#include <gtest/gtest.h>

#include <limits>

// Values from the far ends of int, on ranges of two values, of 128 and of every int: binding holds
// each to its range (an extreme range keeps it), the ring shows the nearer end, and the clamp is
// not taken for a turn the console file would have to keep.
TEST (LayoutLoad, BindingHoldsTheValueToTheRange)
{
    CDefinitionHarness harness;
    CInstrumentList list;
    ScopedInstrumentList listOverride { list };
    const juce::File fixtures (TEV_FIXTURES_DIR);
    list.loadFromFolder (fixtures.getChildFile ("instruments").getChildFile ("extremes"));
    ASSERT_NE (list.findInstrument ("extremes"), nullptr);

    CLayout layout;
    CRecordingConsole console;
    ASSERT_TRUE (
        layout.load (fixtures.getChildFile ("layouts").getChildFile ("out-of-range.tevl"), &console));
    EXPECT_TRUE (harness.alerts().isEmpty()) << harness.alerts().joinIntoString ("\n");

    constexpr int top = std::numeric_limits<int>::max(), bottom = std::numeric_limits<int>::min();
    // Per parameter: the value bound from the file's top and bottom, and the ring of each by style
    // 0 (a dot at 1-11), 3 (spread 1-6) and 4 (on/off, 11 or 0).
    const struct
    {
        const char* param;
        int fromTop, fromBottom;
        int rings[3][2];
    } expected[] = {
        { "bit", 1, 0, { { 11, 1 }, { 6, 1 }, { 11, 0 } } },
        { "level", 127, 0, { { 11, 1 }, { 6, 1 }, { 11, 0 } } },
        { "wide", top, bottom, { { 11, 1 }, { 6, 1 }, { 11, 0 } } },
    };

    int id = 1;
    for (int styleIndex = 0; styleIndex < 3; ++styleIndex)
        for (const auto& e : expected)
            for (int end = 0; end < 2; ++end, ++id)
            {
                const auto* control = layout.findControl (id);
                ASSERT_NE (control, nullptr) << id;
                ASSERT_TRUE (control->isBound()) << id;
                EXPECT_EQ (control->ParamID, e.param) << id;
                EXPECT_EQ (control->Value, end == 0 ? e.fromTop : e.fromBottom) << id;
                EXPECT_EQ (control->fileValue, control->Value) << id;
                EXPECT_EQ (computeRingValue (control, 0, 1), e.rings[styleIndex][end])
                    << id << " " << e.param << " style " << control->RotaryStyle;
            }
    EXPECT_EQ (id, 19);

    // A value the user turned keeps counting as a turn when a new binding has to clamp it.
    auto* turned = layout.findControl (3);
    turned->fileValue = 5;
    turned->Value = 300;
    ASSERT_TRUE (turned->bind());
    EXPECT_EQ (turned->Value, 127);
    EXPECT_EQ (turned->fileValue, 5);
}
