#pragma once

#include "CWidgetHost.h"

// A button of the surface: its picture, its on/off state, toggle or momentary behaviour and, for
// the arrow buttons, the repeat while held. Presses go to the panel it sits on.
class CSwitch : public juce::ImageButton, public juce::Timer
{
public:
    // Image types: 0 plain button, 1-4 up, down, left and right arrows, 5 a Kivo knob.
    CSwitch (const juce::String& name, int switchId, int x, int y, int imageType);

    // The switch's own reaction to a press or release; true when it counts as a change.
    bool setState (bool pressed);

    void mouseDown (const juce::MouseEvent& e) override;
    void mouseUp (const juce::MouseEvent& e) override;
    void timerCallback() override;
    // The doubled picture where the screen shows a unit with more than a pixel.
    void paintButton (juce::Graphics& g, bool highlighted, bool down) override;

    static constexpr int firstRepeatMs = 600, repeatMs = 250;

    int id;
    int state = 0; // 0 off, 2 on
    int mode = 1;  // 1 toggle, 2 momentary
    bool repeats = false;
    int holdCount = 0;
    juce::Image image;
    juce::Image doubledImage;

protected:
    CWidgetHost* getHost() const { return dynamic_cast<CWidgetHost*> (getParentComponent()); }
};
