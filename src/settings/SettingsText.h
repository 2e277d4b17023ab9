#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// The line of explanation at the top of a settings page, laid out once for its width.
inline juce::TextLayout layoutSettingsIntro (const juce::String& text, int width)
{
    juce::AttributedString attributed;
    attributed.setJustification (juce::Justification::topLeft);
    attributed.append (TRANS (text), juce::Font (15.0f), juce::Colours::black);
    juce::TextLayout layout;
    layout.createLayout (attributed, (float) width);
    return layout;
}
