#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// A small box over a widget that tells a parameter's name and value while it is being changed.
// It lives in the widget's parent, so it scales with the panel, and it never takes a click or the
// keyboard focus: the mouse stays with the widget below.
class CValueBubble : public juce::Component, public juce::Timer
{
public:
    static constexpr int hideAfterMs = 1500;

    CValueBubble();

    // Shows the texts over `target` (below it where there is no room above), inside the target's
    // parent, and hides them hideAfterMs after this call unless another comes first.
    void showOver (juce::Component& target, const juce::String& name, const juce::String& value);
    void hide();

    const juce::String& getNameText() const { return nameText; }
    const juce::String& getValueText() const { return valueText; }

    void paint (juce::Graphics& g) override;
    void timerCallback() override;

private:
    static juce::Font nameFont();
    static juce::Font valueFont();

    juce::String nameText, valueText;
};
