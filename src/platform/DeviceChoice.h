#pragma once

#include <juce_core/juce_core.h>

// A device as the user chose it: by its name, and which of the devices of that name it is, so that
// the choice outlives the device's absence and a change in the other devices' indexes.
struct CDeviceChoice
{
    juce::String name;
    int occurrence = 0;

    bool isSet() const { return name.isNotEmpty(); }
    bool operator== (const CDeviceChoice& other) const
    {
        return name == other.name && occurrence == other.occurrence;
    }

    // The device at an index of a name list; none for an index out of range.
    static CDeviceChoice at (const juce::StringArray& names, int index);
    // The first device of that name.
    static CDeviceChoice named (const juce::String& name) { return { name, 0 }; }
    // Where the chosen device stands in a name list now, or -1.
    int indexIn (const juce::StringArray& names) const;
};

// What a port must do after the device lists changed, so that it ends on the device its choice
// names now. A port stays on its device while the device is listed under the chosen name and at
// the chosen place among the devices of that name; a device renamed while open keeps its port and
// the choice follows the new name. Otherwise it is closed, and opened on whatever the choice names
// now, if anything: devices of one name are taken in their order, as at start.
struct CPortPlan
{
    enum Action
    {
        keep,      // the port stays as it is
        closeOnly, // closed; the choice waits for its device
        reopen,    // closed, then opened at index
        open       // none was open: opened at index
    };

    Action action = keep;
    int index = -1;       // where the port's device stands now (-1 when none)
    CDeviceChoice choice; // the choice, updated for a rename

    // openId: the device id of the open port, empty when none is open.
    static CPortPlan make (const CDeviceChoice& choice, const juce::String& openId,
                           const juce::StringArray& names, const juce::StringArray& ids);
};

// Brings one port in line with its choice after the device lists changed: index follows the
// port's device, close() runs when the port must go and open (index) when one must come (the
// choice survives what open does to it). True when the port was closed or opened.
template <typename Port, typename Close, typename Open>
bool followChoice (CDeviceChoice& choice, int& index, const Port* port, const juce::StringArray& names,
                   const juce::StringArray& ids, Close&& close, Open&& open)
{
    if (! choice.isSet())
        return false;

    const auto plan =
        CPortPlan::make (choice, port != nullptr ? port->getDeviceId() : juce::String(), names, ids);
    choice = plan.choice;
    if (plan.action == CPortPlan::keep)
    {
        index = port != nullptr ? plan.index : -1;
        return false;
    }

    if (port != nullptr)
        close();
    index = -1;
    if (plan.action != CPortPlan::closeOnly)
    {
        const auto kept = choice;
        open (plan.index);
        choice = kept;
    }
    return true;
}
