// Moving the view over the shown layouts, and switching between them.
#include "CConsole.h"
#include "ViewStep.h"
#include "WindowRule.h"

#include "report/Alerts.h"

namespace
{
// A missing lock switch counts as open, so its part of the view can still be moved.
bool isUnlocked (const CSwitch* lock)
{
    return lock == nullptr || lock->state == 0;
}
} // namespace

// Edit mode and an unsplit panel move one four-row window and ignore the locks. A split panel
// moves its upper splitMode rows and the rows below as two windows, each held still by its own
// lock. The upper start is kept in the layout and the lower one in lowerStartControl, so the two
// parts can stand at different places.
void CConsole::stepView (int actionId)
{
    auto* layout = editMode ? editCopy.get() : getLayout (upperLayoutIndex);
    if (layout == nullptr)
        return;

    // Past the last page run mode stops at the last window; the editor offers a page to go on to.
    auto targetOf = [this, actionId] (int f, int e, CLayout* part, int current)
    {
        if (part == nullptr)
            return current;
        const auto step = viewstep::computeStep (actionId, f, e, part->getNumPages(), current);
        if (! step.pastLastPage)
            return step.target;
        // With two pages, Bank Down from 33 aims at 41, but a four-row window can start no later
        // than 8 * (0 + 4 * 2 - 4) + 1 = 33, so the view stays.
        if (! editMode)
            return windowrule::lastWindowStart (f, e, part->getNumPages());
        if (! askYesNo (51))
            return current;
        // The target lies past the end of the old page count, so the page must exist before the
        // caller shows that start.
        part->insertPage (controlnumber::pageOf (part->startControl) + 1, {});
        markEdited();
        return step.target;
    };

    if (editMode || splitMode == 0)
    {
        const int target = targetOf (0, 4, layout, layout->startControl);
        if (target != layout->startControl)
            showLayout (upperLayoutIndex, target, false, false, false);
    }
    else
    {
        if (isUnlocked (getSwitch (lockUpperSwitch)))
        {
            const int target = targetOf (0, splitMode, layout, layout->startControl);
            if (target != layout->startControl)
                showLayout (upperLayoutIndex, target, false, false, false);
        }
        if (isUnlocked (getSwitch (lockLowerSwitch)))
        {
            const int target = targetOf (splitMode, 4, getLayout (lowerLayoutIndex), lowerStartControl);
            if (target != lowerStartControl)
                showLayout (lowerLayoutIndex, target, true, false, false);
        }
    }
    repaint();
}

void CConsole::stepLayout (int actionId)
{
    const int count = (int) layouts.size();
    if (count < 2)
        return;

    // Any id but layoutRightSwitch steps left. Of three layouts, right from index 2 gives 0 and
    // left from 0 gives 2.
    const bool forward = actionId == layoutRightSwitch;
    auto next = [count, forward] (int index)
    { return forward ? (index + 1) % count : (index <= 0 ? count - 1 : index - 1); };

    if (isUnlocked (getSwitch (lockUpperSwitch)))
    {
        // Only the upper part's change is reported to the listener, and before the layout is
        // shown.
        const int target = next (upperLayoutIndex);
        if (listener != nullptr)
            listener->showLayoutIndex (target);
        showLayout (target, 0, false, true, false);
    }
    if (splitMode != 0 && isUnlocked (getSwitch (lockLowerSwitch)))
        showLayout (next (lowerLayoutIndex), 0, true, false, false);
}

void CConsole::goToFirstWindow()
{
    if (editMode)
    {
        if (editCopy != nullptr && editCopy->startControl != 1)
            showLayout (editedLayoutIndex, 1, false, false, false);
        return;
    }

    auto* layout = getLayout (upperLayoutIndex);
    if (layout == nullptr)
        return;
    if (splitMode == 0)
    {
        if (layout->startControl != 1)
            showLayout (upperLayoutIndex, 1, false, false, false);
        return;
    }
    if (isUnlocked (getSwitch (lockUpperSwitch)) && layout->startControl != 1)
        showLayout (upperLayoutIndex, 1, false, false, false);
    if (isUnlocked (getSwitch (lockLowerSwitch)) && lowerStartControl != 1)
        showLayout (lowerLayoutIndex, 1, true, false, false);
}

void CConsole::goToLastWindow()
{
    if (editMode)
    {
        if (editCopy == nullptr)
            return;
        const int last = windowrule::lastWindowStart (0, 4, editCopy->getNumPages());
        if (editCopy->startControl != last)
            showLayout (editedLayoutIndex, last, false, false, false);
        return;
    }

    auto* layout = getLayout (upperLayoutIndex);
    if (layout == nullptr)
        return;
    if (splitMode == 0)
    {
        const int last = windowrule::lastWindowStart (0, 4, layout->getNumPages());
        if (layout->startControl != last)
            showLayout (upperLayoutIndex, last, false, false, false);
        return;
    }
    // The parts end at different starts because their heights differ: with two pages and splitMode
    // 1, the one-row upper part stops at 57 and the three-row lower part at 41.
    const int upperTarget = windowrule::lastWindowStart (0, splitMode, layout->getNumPages());
    if (isUnlocked (getSwitch (lockUpperSwitch)) && layout->startControl != upperTarget)
        showLayout (upperLayoutIndex, upperTarget, false, false, false);
    if (auto* lower = getLayout (lowerLayoutIndex))
    {
        const int lowerTarget = windowrule::lastWindowStart (splitMode, 4, lower->getNumPages());
        if (isUnlocked (getSwitch (lockLowerSwitch)) && lowerStartControl != lowerTarget)
            showLayout (lowerLayoutIndex, lowerTarget, true, false, false);
    }
}

// Moves the edit window one row of 8 at a time and stops at the first start that shows control n,
// so the view shifts no further than needed.
void CConsole::scrollToControl (int n)
{
    if (! editMode || editCopy == nullptr)
        return;

    const int p = editCopy->startControl;
    if (isControlVisible (p, n))
        return;
    n = juce::jmax (n, 1);

    int q = p;
    if (n < p)
    {
        // Control 20 from start 33 tries 25, which shows 25 to 56, then 17, which shows 17 to 48
        // and ends the search.
        q = juce::jmax (p - 8, 1);
        while (! isControlVisible (q, n) && q > 1)
            q = juce::jmax (q - 8, 1);
    }
    else
    {
        // Stopping at the last window ends the loop even for a control number beyond the layout's
        // pages.
        const int last = windowrule::lastWindowStart (0, 4, editCopy->getNumPages());
        q = juce::jmin (p + 8, last);
        while (! isControlVisible (q, n) && q < last)
            q = juce::jmin (q + 8, last);
    }
    showLayout (editedLayoutIndex, q, false, false, false);
}
