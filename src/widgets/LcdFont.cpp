#include "LcdFont.h"

#include "app/Alerts.h"

namespace
{
std::unique_ptr<juce::Font> lcdFont;
constexpr int lcdCharacters = 55;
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

    // Another monospaced face at this height is narrower: widen it so that the 55 characters
    // still span the line and each cell stands above its Kivo column.
    if (! hasPreferred)
    {
        const float width = lcdFont->getStringWidthFloat (juce::String::repeatedString ("M", lcdCharacters));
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
