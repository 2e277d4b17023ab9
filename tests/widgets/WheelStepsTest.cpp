// Wheel movements into whole steps: notches of every platform move, trackpads move smoothly.
#include "widgets/WheelSteps.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
struct Movement
{
    float delta;
    bool smooth;
    juce::int64 timeMs;
};

struct Sequence
{
    std::string name;
    std::vector<Movement> movements;
    std::vector<int> steps; // one per movement
};

// n movements of the same delta, `gapMs` apart, from time `startMs`.
std::vector<Movement> repeated (int n, float delta, bool smooth, juce::int64 gapMs,
                                juce::int64 startMs = 1000)
{
    std::vector<Movement> movements;
    for (int i = 0; i < n; ++i)
        movements.push_back ({ delta, smooth, startMs + i * gapMs });
    return movements;
}

std::vector<Movement> operator+ (std::vector<Movement> a, const std::vector<Movement>& b)
{
    a.insert (a.end(), b.begin(), b.end());
    return a;
}
} // namespace

TEST (WheelSteps, EachSequenceStepsAsExpected)
{
    const Sequence sequences[] = {
        // X11: 50/256 a notch, whether turned slowly or fast, up or down.
        { "X11 notches one at a time",
          { { 0.195f, false, 0 }, { 0.195f, false, 1000 }, { -0.195f, false, 2000 } },
          { 1, 1, -1 } },
        { "X11 notches in a quick run",
          repeated (4, 0.195f, false, 15) + repeated (3, -0.195f, false, 15, 1100),
          { 1, 1, 1, 1, -1, -1, -1 } },
        // Windows: the arithmetic as it was.
        { "Windows notches",
          { { 0.47f, false, 0 }, { 1.0f, false, 1000 }, { -0.47f, false, 2000 }, { -1.0f, false, 3000 } },
          { 1, 2, -1, -2 } },
        // A fast flick: notch after notch moves one step each, nothing saved up between them;
        // several notches in one message move what their sum does.
        { "Windows flick",
          repeated (6, 0.47f, false, 5) + std::vector<Movement> { { 1.41f, false, 1040 } },
          { 1, 1, 1, 1, 1, 1, 4 } },
        // A trackpad's smooth run steps once its sum reaches a whole step, and keeps the rest.
        { "smooth deltas that add up",
          { { 0.3f, true, 0 }, { 0.2f, true, 20 }, { 0.3f, true, 40 } },
          { 0, 1, 1 } },
        { "a smooth movement of several steps", { { 0.7f, true, 0 }, { -1.1f, true, 1000 } }, { 2, -3 } },
        // Turning back drops what was saved in the other direction, and so does turning again.
        { "direction changes",
          { { 0.3f, true, 0 }, { -0.02f, true, 20 }, { 0.2f, true, 40 }, { -0.3f, true, 60 } },
          { 0, 0, 0, 0 } },
        // After more than 300 ms the rest has gone; at 300 ms it is still there.
        { "a pause", { { 0.3f, true, 0 }, { 0.2f, true, 301 }, { 0.3f, true, 601 } }, { 0, 0, 1 } },
        { "no pause yet", { { 0.3f, true, 0 }, { 0.2f, true, 300 } }, { 0, 1 } },
        // A clock that jumps back counts as a pause, not as a run.
        { "a clock turned back", { { 0.3f, true, 5000 }, { 0.2f, true, 4000 } }, { 0, 0 } },
        // Only a horizontal movement: nothing here, and nothing disturbed.
        { "no vertical movement",
          { { 0.3f, true, 0 }, { 0.0f, true, 20 }, { 0.2f, true, 40 } },
          { 0, 0, 1 } },
    };

    for (const auto& sequence : sequences)
    {
        ASSERT_EQ (sequence.movements.size(), sequence.steps.size()) << sequence.name;
        CWheelSteps wheel;
        std::vector<int> steps;
        for (const auto& m : sequence.movements)
            steps.push_back (wheel.feed (m.delta, m.smooth, m.timeMs));
        EXPECT_EQ (steps, sequence.steps) << sequence.name;
    }
}

TEST (WheelSteps, ATrackpadStepsOnceForEveryWholeStepOfItsSum)
{
    // 0.02 at a time, 10 ms apart: 0.35 of movement is a step, so 17.5 deltas make one.
    CWheelSteps wheel;
    std::vector<int> stepAt;
    int total = 0;
    for (int n = 1; n <= 105; ++n)
    {
        const int steps = wheel.feed (-0.02f, true, n * 10);
        ASSERT_TRUE (steps == 0 || steps == -1) << n;
        if (steps != 0)
            stepAt.push_back (n);
        total += steps;
    }
    // Exactly at 35 and 70 the sum is a whole 2 and 4 steps.
    EXPECT_EQ (stepAt, (std::vector<int> { 18, 35, 53, 70, 88, 105 }));
    EXPECT_EQ (total, -6);
}

TEST (WheelSteps, ANotchAloneIsTheOldArithmeticButNeverNothing)
{
    const struct
    {
        float delta;
        int steps;
    } cases[] = { { 0.35f, 1 },  { 0.7f, 2 },  { 1.0f, 2 },  { -1.0f, -2 }, { 0.3f, 1 },
                  { -0.3f, -1 }, { 0.01f, 1 }, { 1.41f, 4 }, { 0.0f, 0 } };
    for (const auto& c : cases)
        EXPECT_EQ (CWheelSteps::notchSteps (c.delta), c.steps) << c.delta;
}
