/*
 * Checks the arithmetic behind the console's controls: which control numbers a window shows, and
 * which value a control takes when its Kivo is turned, clicked on the ring or pushed. The window
 * tests build the grid of numbers through controlAt and ask isControlVisible about single numbers,
 * mostly at the edges. The value tests build a control in memory and compare returned values, so
 * no console is needed.
 */
#include "console/WindowRule.h"
#include "console/KivoArithmetic.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

namespace
{
// The control numbers a window shows, row by row.
std::vector<std::vector<int>> window (int p, int f, int e)
{
    std::vector<std::vector<int>> rows;
    // The row passed on counts from the top of the strip, not from the top of the part: the single
    // row of the case 5, 3, 4 is asked for as row 3 and still begins with control 5.
    for (int r = f; r < e; ++r)
    {
        rows.emplace_back();
        for (int c = 0; c < 8; ++c)
            rows.back().push_back (windowrule::controlAt (p, f, e, r, c));
    }
    return rows;
}

using Rows = std::vector<std::vector<int>>;
} // namespace

TEST (WindowRule, ControlsUnderTheKivosForStartAndSplit)
{
    // A start inside a row shifts every row alike, and columns past the eighth come from the next
    // window of the same size. With start 3 and four rows, the seventh column would be 9, which
    // becomes 9 - 8 + 32 = 33; with two rows it becomes 9 - 8 + 16 = 17.
    const struct
    {
        int p, f, e;
        Rows expected;
    } cases[] = {
        { 1,
          0,
          4,
          { { 1, 2, 3, 4, 5, 6, 7, 8 },
            { 9, 10, 11, 12, 13, 14, 15, 16 },
            { 17, 18, 19, 20, 21, 22, 23, 24 },
            { 25, 26, 27, 28, 29, 30, 31, 32 } } },
        { 33,
          0,
          4,
          { { 33, 34, 35, 36, 37, 38, 39, 40 },
            { 41, 42, 43, 44, 45, 46, 47, 48 },
            { 49, 50, 51, 52, 53, 54, 55, 56 },
            { 57, 58, 59, 60, 61, 62, 63, 64 } } },
        { 3,
          0,
          4,
          { { 3, 4, 5, 6, 7, 8, 33, 34 },
            { 11, 12, 13, 14, 15, 16, 41, 42 },
            { 19, 20, 21, 22, 23, 24, 49, 50 },
            { 27, 28, 29, 30, 31, 32, 57, 58 } } },
        { 8,
          0,
          4,
          { { 8, 33, 34, 35, 36, 37, 38, 39 },
            { 16, 41, 42, 43, 44, 45, 46, 47 },
            { 24, 49, 50, 51, 52, 53, 54, 55 },
            { 32, 57, 58, 59, 60, 61, 62, 63 } } },
        { 2,
          0,
          4,
          { { 2, 3, 4, 5, 6, 7, 8, 33 },
            { 10, 11, 12, 13, 14, 15, 16, 41 },
            { 18, 19, 20, 21, 22, 23, 24, 49 },
            { 26, 27, 28, 29, 30, 31, 32, 57 } } },
        // Split 2: the upper window of two rows.
        { 3, 0, 2, { { 3, 4, 5, 6, 7, 8, 17, 18 }, { 11, 12, 13, 14, 15, 16, 25, 26 } } },
        // Split 3: the lower part is a single row, so the next window is the next row.
        { 5, 3, 4, { { 5, 6, 7, 8, 9, 10, 11, 12 } } },
    };

    for (const auto& c : cases)
        EXPECT_EQ (window (c.p, c.f, c.e), c.expected) << "p " << c.p << " rows " << c.f << "-" << c.e;
}

TEST (WindowRule, VisibleControlsOfAFullWindow)
{
    // The visible numbers are not one unbroken run. From start 3 the first row shows 3 to 8, then
    // 33 and 34, so 9 is hidden although it lies between them; the last row ends with 58.
    const struct
    {
        int p, n;
        bool visible;
    } cases[] = {
        { 1, 1, true },    { 1, 32, true },  { 1, 33, false }, { 1, 0, false },  { 33, 64, true },
        { 33, 32, false }, { 3, 3, true },   { 3, 8, true },   { 3, 9, false },  { 3, 33, true },
        { 3, 34, true },   { 3, 35, false }, { 3, 58, true },  { 3, 59, false }, { 3, 2, false },
        { 8, 8, true },    { 8, 39, true },  { 8, 40, false },
    };
    for (const auto& c : cases)
        EXPECT_EQ (windowrule::isControlVisible (c.p, c.n), c.visible) << c.p << "/" << c.n;
}

namespace
{
CControl controlWith (int min, int max, int value, int style = 0)
{
    CControl control;
    control.ValueRangeMin = min;
    control.ValueRangeMax = max;
    control.Value = value;
    control.RotaryStyle = style;
    // Rounds the middle upwards: 0 to 127 gives 64, 0 to 1 gives 1. For the full int range the sum
    // is -1 before the 1 is added, so it does not overflow.
    control.ToggleResetValue = (min + max + 1) / 2;
    return control;
}
} // namespace

// The change is delta times a step, held within the control's range. Shifted turns use the mega
// step, or the 10 passed in the call when the mega step is 0: 50 with delta 2 and mega step 5
// gives 60, and 50 with delta 1 and none also gives 60.
TEST (KivoArithmetic, TurnsStepAndStopAtTheLimits)
{
    const struct
    {
        int value, delta, step, mega;
        bool shift;
        int expected;
    } cases[] = {
        { 126, 3, 1, 0, false, 127 }, { 127, 1, 1, 0, false, 127 }, { 1, -5, 1, 0, false, 0 },
        { 50, 0, 1, 0, false, 50 },   { 50, 1, 1, 0, true, 60 },    { 50, -1, 1, 0, true, 40 },
        { 50, 2, 1, 5, true, 60 },    { 50, 2, 3, 0, false, 56 },   { 120, 15, 1, 0, true, 127 },
    };
    for (const auto& c : cases)
    {
        auto control = controlWith (0, 127, c.value);
        control.RotaryStepSize = c.step;
        control.RotaryMegaStepSize = c.mega;
        EXPECT_EQ (kivoarithmetic::turnedValue (control, c.delta, c.shift, 10), c.expected)
            << c.value << " by " << c.delta << (c.shift ? " shifted" : "");
    }

    // Extreme steps cannot wrap around the range.
    auto wide = controlWith (std::numeric_limits<int>::min(), std::numeric_limits<int>::max(), 0);
    // Fifteen of these steps do not fit into an int, so a product taken in int would overflow
    // before it could be held at the limit.
    wide.RotaryStepSize = std::numeric_limits<int>::max();
    EXPECT_EQ (kivoarithmetic::turnedValue (wide, 15, false, 10), std::numeric_limits<int>::max());
    EXPECT_EQ (kivoarithmetic::turnedValue (wide, -15, false, 10), std::numeric_limits<int>::min());
}

// The ring has positions 1 to 11, spread evenly over the range: position 6 gives 127 * 5 / 10 =
// 63.5, rounded to 64. Style 3 measures from the middle outwards, so position 4 gives 127 * 2 / 5
// = 50.8, rounded to 51. Positions 0 and 12 lie off the ring and leave the value at 33.
TEST (KivoArithmetic, RingClicksAndPushes)
{
    const struct
    {
        int style, position, expected;
    } clicks[] = {
        { 0, 1, 0 },   { 0, 6, 64 },   { 0, 11, 127 }, { 2, 4, 38 }, { 3, 6, 0 },
        { 3, 1, 127 }, { 3, 11, 127 }, { 3, 4, 51 },   { 0, 0, 33 }, { 0, 12, 33 },
    };
    for (const auto& c : clicks)
        EXPECT_EQ (kivoarithmetic::valueForRingPosition (controlWith (0, 127, 33, c.style), c.position),
                   c.expected)
            << "style " << c.style << " position " << c.position;

    // On/Off flips between its ends by the ring; other styles return to the reset value.
    EXPECT_EQ (kivoarithmetic::pushedValue (controlWith (0, 1, 0, 4), 0), 1);
    // The reset value of this control is 1 too, so the 0 expected here can come from the flip but
    // not from a reset.
    EXPECT_EQ (kivoarithmetic::pushedValue (controlWith (0, 1, 1, 4), 11), 0);
    EXPECT_EQ (kivoarithmetic::pushedValue (controlWith (0, 127, 3, 0), 2), 64);
}
