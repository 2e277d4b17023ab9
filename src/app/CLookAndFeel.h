#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// The program's look: the framework's own, with opaque pale blue alert windows.
class CLookAndFeel : public juce::LookAndFeel_V4
{
public:
    CLookAndFeel();

    // Waits for the start-up's reading of the system's font files first.
    juce::Typeface::Ptr getTypefaceForFont (const juce::Font& font) override;

    static constexpr juce::uint32 alertBackground = 0xFFE0F0FF;
};
