/*
 * Checks, from tables, where a console switch moves the start of the window of controls and where
 * the last full window of a part begins. The first test hands computeStep a switch, the part's
 * rows, the page count and the present start, then compares the new start and the flag for having
 * gone past the end. The second pins down lastWindowStart, the limit that the flags of the first
 * table agree with. Starts count from 1 and a page holds 32 controls.
 */
#include "console/ViewStep.h"
#include "console/CConsole.h"
#include "console/WindowRule.h"

#include <gtest/gtest.h>

TEST (ViewStep, TargetsAndTheLastPageForEachSwitchAndPart)
{
    const struct
    {
        const char* name;
        // A page step covers 8 * (e - f) controls, not a fixed 32: with 0 and 4 the start 33 goes
        // to 65, with 1 and 4 the start 1 goes to 25.
        int id, f, e, pages, current;
        int target;
        // True when a step lands beyond the last full window. The target is still given in full
        // then, as 65 + 32 = 97 of 3 pages. At the low end the start is held at 1 instead and this
        // stays false.
        bool past;
    } cases[] = {
        // Within a page, and across pages.
        { "bank down within a page", CConsole::bankDownSwitch, 0, 4, 3, 1, 9, false },
        { "a column right within a row", CConsole::paramRightSwitch, 0, 4, 2, 3, 4, false },
        { "a column left within a row", CConsole::paramLeftSwitch, 0, 4, 2, 3, 2, false },
        { "next page", CConsole::nextPageSwitch, 0, 4, 3, 33, 65, false },
        { "previous page", CConsole::previousPageSwitch, 0, 4, 3, 65, 33, false },
        { "bank up over a page line", CConsole::bankUpSwitch, 0, 4, 3, 33, 25, false },
        // At a row's edge a column step goes to the neighbouring window of the strip.
        { "right from the last column", CConsole::paramRightSwitch, 0, 4, 2, 8, 33, false },
        { "left from the first column", CConsole::paramLeftSwitch, 0, 4, 2, 33, 8, false },
        // Back from the first controls: no further than control 1.
        { "bank up at 1", CConsole::bankUpSwitch, 0, 4, 3, 1, 1, false },
        { "previous page at 9", CConsole::previousPageSwitch, 0, 4, 3, 9, 1, false },
        { "left from the first column at 1", CConsole::paramLeftSwitch, 0, 4, 3, 1, 1, false },
        // Up to the last full window, and past it.
        { "bank down onto the last window", CConsole::bankDownSwitch, 0, 4, 3, 57, 65, false },
        { "bank down past it", CConsole::bankDownSwitch, 0, 4, 3, 61, 69, true },
        { "next page past the last", CConsole::nextPageSwitch, 0, 4, 3, 65, 97, true },
        { "one page: next page", CConsole::nextPageSwitch, 0, 4, 1, 1, 33, true },
        { "one page: a column right", CConsole::paramRightSwitch, 0, 4, 1, 1, 2, true },
        // Split parts step by their own rows, and their last windows lie where their rows end.
        { "1/3 upper: next page is a row", CConsole::nextPageSwitch, 0, 1, 2, 1, 9, false },
        { "1/3 upper: its last window", CConsole::nextPageSwitch, 0, 1, 2, 57, 65, true },
        { "1/3 lower: next page is three rows", CConsole::nextPageSwitch, 1, 4, 2, 1, 25, false },
        { "1/3 lower: past its last window", CConsole::nextPageSwitch, 1, 4, 2, 25, 49, true },
        { "1/3 lower: right from the last column", CConsole::paramRightSwitch, 1, 4, 2, 8, 25, false },
        { "2/2 upper: left from the first column", CConsole::paramLeftSwitch, 0, 2, 2, 17, 8, false },
        { "2/2 lower: previous page", CConsole::previousPageSwitch, 2, 4, 2, 33, 17, false },
        // Other switches leave the start, even one past the last window.
        { "shift", CConsole::shiftSwitch, 0, 4, 3, 9, 9, false },
        { "split past the last window", CConsole::splitSwitch, 0, 4, 3, 97, 97, false },
        { "layout right", CConsole::layoutRightSwitch, 0, 4, 3, 9, 9, false },
    };
    for (const auto& c : cases)
    {
        const auto step = viewstep::computeStep (c.id, c.f, c.e, c.pages, c.current);
        EXPECT_EQ (step.target, c.target) << c.name;
        EXPECT_EQ (step.pastLastPage, c.past) << c.name;
    }
}

// A part's last window ends on the last control of the last page, so it starts at 32 * pages - 8 *
// (e - f) + 1. For 1 and 4 with 2 pages that is 64 - 24 + 1 = 41.
TEST (ViewStep, LastWindowOfEachPart)
{
    const struct
    {
        int f, e, pages, last;
    } cases[] = {
        { 0, 4, 1, 1 },  { 0, 4, 3, 65 }, { 0, 1, 2, 57 }, { 1, 4, 2, 41 },
        { 0, 2, 1, 17 }, { 2, 4, 1, 17 }, { 0, 3, 2, 41 }, { 3, 4, 2, 57 },
    };
    for (const auto& c : cases)
        EXPECT_EQ (windowrule::lastWindowStart (c.f, c.e, c.pages), c.last)
            << "rows " << c.f << "-" << c.e << " of " << c.pages << " pages";
}
