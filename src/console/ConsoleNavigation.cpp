// Moving the view over the shown layouts, and switching between them.
#include "CConsole.h"

#include "report/Alerts.h"

namespace
{
bool isUnlocked (const CSwitch* lock)
{
    return lock == nullptr || lock->state == 0;
}
} // namespace

int CConsole::computeStep (int actionId, int f, int e, CLayout* layout, int current)
{
    if (layout == nullptr)
        return current;

    const int rows = e - f;
    int step = 0;
    switch (actionId)
    {
        case paramLeftSwitch:
            step = (current - 1) % 8 == 0 ? 8 * (f - e) + 7 : -1;
            break;
        case paramRightSwitch:
            step = current % 8 == 0 ? 8 * rows - 7 : 1;
            break;
        case bankUpSwitch:
            step = -8;
            break;
        case bankDownSwitch:
            step = 8;
            break;
        case previousPageSwitch:
            step = -8 * rows;
            break;
        case nextPageSwitch:
            step = 8 * rows;
            break;
        default:
            return current;
    }

    const int target = current + step;
    const int limit = 8 * (f + 4 * layout->getNumPages() - e) + 1;

    if (step < 0)
        return juce::jmax (1, target);
    if (target <= limit)
        return target;
    if (! editMode)
        return limit;

    if (askYesNo (51))
    {
        layout->insertPage (controlnumber::pageOf (layout->startControl) + 1, {});
        markEdited();
        return target;
    }
    return current;
}

void CConsole::stepView (int actionId)
{
    auto* layout = editMode ? editCopy.get() : getLayout (upperLayoutIndex);
    if (layout == nullptr)
        return;

    if (editMode || splitMode == 0)
    {
        const int target = computeStep (actionId, 0, 4, layout, layout->startControl);
        if (target != layout->startControl)
            showLayout (upperLayoutIndex, target, false, false, false);
    }
    else
    {
        if (isUnlocked (getSwitch (lockUpperSwitch)))
        {
            const int target = computeStep (actionId, 0, splitMode, layout, layout->startControl);
            if (target != layout->startControl)
                showLayout (upperLayoutIndex, target, false, false, false);
        }
        if (isUnlocked (getSwitch (lockLowerSwitch)))
        {
            const int target =
                computeStep (actionId, splitMode, 4, getLayout (lowerLayoutIndex), lowerStartControl);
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

    const bool forward = actionId == layoutRightSwitch;
    auto next = [count, forward] (int index)
    { return forward ? (index + 1) % count : (index <= 0 ? count - 1 : index - 1); };

    if (isUnlocked (getSwitch (lockUpperSwitch)))
    {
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
        if (editCopy != nullptr && editCopy->startControl != 32 * editCopy->getNumPages() - 31)
            showLayout (editedLayoutIndex, 32 * editCopy->getNumPages() - 31, false, false, false);
        return;
    }

    auto* layout = getLayout (upperLayoutIndex);
    if (layout == nullptr)
        return;
    const int last = 32 * layout->getNumPages() - 31;
    if (splitMode == 0)
    {
        if (layout->startControl != last)
            showLayout (upperLayoutIndex, last, false, false, false);
        return;
    }
    const int upperTarget = last + 8 * (4 - splitMode);
    if (isUnlocked (getSwitch (lockUpperSwitch)) && layout->startControl != upperTarget)
        showLayout (upperLayoutIndex, upperTarget, false, false, false);
    if (auto* lower = getLayout (lowerLayoutIndex))
    {
        const int lowerTarget = 8 * (splitMode + 4 * lower->getNumPages()) - 31;
        if (isUnlocked (getSwitch (lockLowerSwitch)) && lowerStartControl != lowerTarget)
            showLayout (lowerLayoutIndex, lowerTarget, true, false, false);
    }
}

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
        q = juce::jmax (p - 8, 1);
        while (! isControlVisible (q, n) && q > 1)
            q = juce::jmax (q - 8, 1);
    }
    else
    {
        const int last = 32 * editCopy->getNumPages() - 31;
        q = juce::jmin (p + 8, last);
        while (! isControlVisible (q, n) && q < last)
            q = juce::jmin (q + 8, last);
    }
    showLayout (editedLayoutIndex, q, false, false, false);
}
