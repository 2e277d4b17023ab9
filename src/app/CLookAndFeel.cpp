#include "CLookAndFeel.h"

#include "widgets/SystemFonts.h"

// The light scheme: the framework's dark default would put pale text on the pale blue boxes.
CLookAndFeel::CLookAndFeel() : juce::LookAndFeel_V4 (getLightColourScheme())
{
    setColour (juce::AlertWindow::backgroundColourId, juce::Colour (alertBackground));
    setColour (juce::AlertWindow::textColourId, juce::Colours::black);
}

juce::Typeface::Ptr CLookAndFeel::getTypefaceForFont (const juce::Font& font)
{
    systemfonts::awaitScan();
    return juce::LookAndFeel_V4::getTypefaceForFont (font);
}
