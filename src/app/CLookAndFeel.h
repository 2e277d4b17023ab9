#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// The program's look: the framework's own, with opaque pale blue alert windows.
class CLookAndFeel : public juce::LookAndFeel_V4
{
public:
    CLookAndFeel();

    static constexpr juce::uint32 alertBackground = 0xFFE0F0FF;
};
