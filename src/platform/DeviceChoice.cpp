/*
 * Turns a list index into a name and a count of equal names before it, and back. The plan finds
 * the open port by id and the choice by name, then compares the two indexes. Names and ids must
 * therefore list the devices in the same order.
 */
#include "DeviceChoice.h"

CDeviceChoice CDeviceChoice::at (const juce::StringArray& names, int index)
{
    if (! juce::isPositiveAndBelow (index, names.size()))
        return {};

    CDeviceChoice choice { names[index], 0 };
    for (int i = 0; i < index; ++i)
        if (names[i] == choice.name)
            ++choice.occurrence;
    return choice;
}

int CDeviceChoice::indexIn (const juce::StringArray& names) const
{
    if (! isSet())
        return -1;

    int seen = 0;
    // seen counts name matches only: occurrence 1 in A, B, A gives index 2.
    for (int i = 0; i < names.size(); ++i)
        if (names[i] == name && seen++ == occurrence)
            return i;
    return -1;
}

CPortPlan CPortPlan::make (const CDeviceChoice& choice, const juce::String& openId,
                           const juce::StringArray& names, const juce::StringArray& ids)
{
    CPortPlan plan;
    plan.choice = choice;

    const int openIndex = openId.isEmpty() ? -1 : ids.indexOf (openId);
    if (openIndex >= 0 && names[openIndex] != choice.name)
    {
        // Renamed under the open port: still the device the user chose.
        plan.choice = CDeviceChoice::at (names, openIndex);
        plan.index = openIndex;
        return plan;
    }

    const int wanted = choice.indexIn (names);
    plan.index = wanted;

    // An open id no longer listed gives -1, so it can't match and the port closes.
    if (openIndex >= 0 && openIndex == wanted)
        plan.action = keep;
    else if (openId.isNotEmpty())
        plan.action = wanted >= 0 ? reopen : closeOnly;
    else
        plan.action = wanted >= 0 ? open : keep;
    return plan;
}
