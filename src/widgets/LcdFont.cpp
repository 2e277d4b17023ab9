#include "LcdFont.h"

#include "CLCD.h"
#include "app/Alerts.h"

namespace
{
std::unique_ptr<juce::Font> lcdFont;
// An LCD line is as wide as 55 characters of Lucida Console at the LCD height.
constexpr float lcdLineWidth = 378.0f;
} // namespace

void createLcdFont()
{
    lcdFont.reset (createChecked<juce::Font> (false));
    if (lcdFont == nullptr)
        return;

    const juce::String preferred ("Lucida Console");
    const bool hasPreferred = juce::Font::findAllTypefaceNames().contains (preferred);
    *lcdFont = juce::Font (hasPreferred ? preferred : juce::Font::getDefaultMonospacedFontName(),
                           lcdFontHeight, juce::Font::plain);

    // Another monospaced face of the same height has other character widths: scale it to the
    // line's width, so that each cell of the line still stands above its Kivo column.
    if (! hasPreferred)
    {
        const float width = lcdFont->getStringWidthFloat (juce::String::repeatedString ("M", CLCD::length));
        if (width > 0.0f)
            lcdFont->setHorizontalScale (juce::jlimit (0.5f, 2.0f, lcdLineWidth / width));
    }
}

void deleteLcdFont()
{
    lcdFont.reset();
}

const juce::Font* getLcdFont()
{
    return lcdFont.get();
}
