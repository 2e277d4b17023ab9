#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// One line of one of the surface's LCDs: 55 characters. Drawn by its parent.
class CLCD : public juce::Component
{
public:
    static constexpr int length = 55;
    static const juce::String& blankLine();

    CLCD (const juce::String& name, int lcdIndex, int lineIndex, juce::Rectangle<int> bounds);

    // Replaces the characters from position on by newText (a write past the end lengthens the line).
    void setText (const juce::String& newText, int position, bool repaintNow);
    void clear (bool repaintNow);
    void paintInto (juce::Graphics& parentGraphics) const;
    void paint (juce::Graphics&) override {}

    void mouseDown (const juce::MouseEvent& e) override;
    void mouseDrag (const juce::MouseEvent& e) override;
    void mouseUp (const juce::MouseEvent& e) override;
    void mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel) override;

    juce::String text;
    int lcd;
    int line;
};
