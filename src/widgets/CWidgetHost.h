#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// What the surface widgets ask of the panel they sit on (the console). They only detect and
// forward; what a press, a turn or a ring click means is the host's business.
class CWidgetHost
{
public:
    virtual ~CWidgetHost() = default;

    virtual void pressSwitch (int id, bool down) = 0;
    virtual void turnKivo (int id, int delta, bool shift) = 0;
    virtual void setKivoFromRing (int id, int position) = 0;
    virtual void refreshKivo (int id, bool valueLine, bool nameLine) = 0;

    // Fine control of a Kivo, which a panel may go without: the Kivo's control back to its default
    // value, and what the Kivo holds now as a reading (empty while it holds no bound control).
    struct CKivoReading
    {
        juce::String name, value;
        bool isEmpty() const { return name.isEmpty() && value.isEmpty(); }
    };
    virtual void resetKivo (int /*id*/) {}
    virtual CKivoReading describeKivo (int /*id*/) const { return {}; }

    // In edit mode the panel is the editor's canvas: widgets hand their mouse events to it.
    virtual bool isEditMode() const = 0;
    // The panel component whose own mouse handlers receive forwarded events.
    virtual juce::Component& getHostComponent() = 0;
};
