#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// The tips of the settings window's own components. The window is a desktop window of its own,
// which the main window's tooltips leave out; each tip is a window of its own, so that a long
// path is not cut at the window's edge.
class CSettingsTooltips : public juce::TooltipWindow
{
public:
    explicit CSettingsTooltips (juce::Component& ownerToUse)
        : juce::TooltipWindow (nullptr, 700), owner (ownerToUse)
    {
    }

    juce::String getTipFor (juce::Component& component) override
    {
        return owner.isParentOf (&component) ? juce::TooltipWindow::getTipFor (component) : juce::String();
    }

private:
    juce::Component& owner;
};
