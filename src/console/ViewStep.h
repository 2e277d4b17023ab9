#pragma once

// Where a navigation switch moves the start of a window of rows f .. e-1 over a layout.
namespace viewstep
{
struct Step
{
    int target = 0;
    // The target lies past the last window the layout's pages can fill: the caller stops at the
    // last window, or makes room with another page.
    bool pastLastPage = false;
};

// For Param Left/Right, Bank Up/Down and Previous/Next Page; any other switch leaves the start
// where it is. A step back stops at control 1.
Step computeStep (int actionId, int f, int e, int pages, int current);
} // namespace viewstep
