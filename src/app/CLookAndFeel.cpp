#include "CLookAndFeel.h"

// The light scheme: the framework's dark default would put pale text on the pale blue boxes.
CLookAndFeel::CLookAndFeel() : juce::LookAndFeel_V4 (getLightColourScheme())
{
    setColour (juce::AlertWindow::backgroundColourId, juce::Colour (alertBackground));
    setColour (juce::AlertWindow::textColourId, juce::Colours::black);
}
