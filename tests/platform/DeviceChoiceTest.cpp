/*
 * Checks how a chosen device is remembered by its name and its place among devices of that name,
 * and what happens to a port when the device lists change. The first test converts between list
 * indexes and choices in both directions. The second gives a choice, the id of the open device and
 * the new lists to the planner, and checks the action, the index and the choice to keep.
 */
#include "platform/DeviceChoice.h"

#include <gtest/gtest.h>

TEST (DeviceChoice, ADeviceIsFoundByItsNameAndItsPlaceAmongThoseOfTheName)
{
    // Twin stands at indexes 1 and 3, so index 3 becomes place 1 of that name.
    const juce::StringArray names { "Keys", "Twin", "Pads", "Twin" };
    const struct
    {
        int index;
        CDeviceChoice choice;
    } cases[] = { { 0, { "Keys", 0 } }, { 1, { "Twin", 0 } }, { 3, { "Twin", 1 } }, { 4, {} }, { -1, {} } };
    for (const auto& c : cases)
    {
        EXPECT_EQ (CDeviceChoice::at (names, c.index), c.choice) << c.index;
        // Indexes outside the list give an unset choice, which has no index to return to.
        if (c.choice.isSet())
        {
            EXPECT_EQ (c.choice.indexIn (names), c.index);
        }
    }
    // There are two Twins, at places 0 and 1, so place 2 finds none.
    EXPECT_EQ ((CDeviceChoice { "Twin", 2 }).indexIn (names), -1);
    EXPECT_EQ (CDeviceChoice::named ("twin").indexIn (names), -1) << "letter case counts";
    EXPECT_EQ (CDeviceChoice().indexIn (names), -1);
}

TEST (DeviceChoice, APortStaysOnItsDeviceOrMovesToWhatItsChoiceNamesNow)
{
    using Plan = CPortPlan;
    const struct
    {
        const char* name;
        CDeviceChoice choice;
        // Empty when no port is open. The names and ids below run in parallel, one entry of each
        // per device.
        const char* openId;
        juce::StringArray names, ids;
        Plan::Action action;
        // The entry to use, or -1 if the choice matches no listed device.
        int index;
        CDeviceChoice after;
    } cases[] = {
        { "still there, moved down",
          { "Keys", 0 },
          "b",
          { "Pads", "Keys" },
          { "a", "b" },
          Plan::keep,
          1,
          { "Keys", 0 } },
        { "gone", { "Keys", 0 }, "b", { "Pads" }, { "a" }, Plan::closeOnly, -1, { "Keys", 0 } },
        { "gone and back under a new id",
          { "Keys", 0 },
          "b",
          { "Keys" },
          { "c" },
          Plan::reopen,
          0,
          { "Keys", 0 } },
        { "renamed", { "Keys", 0 }, "b", { "Keys MkII" }, { "b" }, Plan::keep, 0, { "Keys MkII", 0 } },
        { "came", { "Keys", 0 }, "", { "Pads", "Keys" }, { "a", "b" }, Plan::open, 1, { "Keys", 0 } },
        { "still away", { "Keys", 0 }, "", { "Pads" }, { "a" }, Plan::keep, -1, { "Keys", 0 } },
        // Devices of one name are taken in their order, as at start.
        { "the first twin went",
          { "Twin", 1 },
          "y",
          { "Twin" },
          { "y" },
          Plan::closeOnly,
          -1,
          { "Twin", 1 } },
        { "the first of twins went",
          { "Twin", 0 },
          "x",
          { "Twin" },
          { "y" },
          Plan::reopen,
          0,
          { "Twin", 0 } },
        { "the second twin came back",
          { "Twin", 1 },
          "",
          { "Twin", "Twin" },
          { "x", "z" },
          Plan::open,
          1,
          { "Twin", 1 } },
    };
    for (const auto& c : cases)
    {
        // An open id listed under a new name is kept and the choice takes that name. Under the
        // same name the place still decides: with one Twin left, place 1 closes although its id y
        // is listed, and place 0 moves from x to y.
        const auto plan = Plan::make (c.choice, c.openId, c.names, c.ids);
        EXPECT_EQ (plan.action, c.action) << c.name;
        EXPECT_EQ (plan.index, c.index) << c.name;
        EXPECT_EQ (plan.choice, c.after) << c.name;
    }
}
