#include "LcdFont.h"

#include "CLCD.h"
#include "SystemFonts.h"
#include "report/Alerts.h"

namespace
{
std::unique_ptr<juce::Font> lcdFont;
bool faceChosen = false;
// An LCD line is as wide as 55 characters of Lucida Console at the LCD height.
constexpr float lcdLineWidth = 378.0f;

// Which faces the system has is only known once every font file has been read (systemfonts): the
// face is chosen when the first line is drawn.
void chooseFace()
{
    faceChosen = true;
    systemfonts::awaitScan();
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
} // namespace

void createLcdFont()
{
    lcdFont.reset (createChecked<juce::Font> (false, juce::Font::getDefaultMonospacedFontName(),
                                              lcdFontHeight, juce::Font::plain));
    faceChosen = false;
}

void deleteLcdFont()
{
    lcdFont.reset();
    faceChosen = false;
}

const juce::Font* getLcdFont()
{
    if (lcdFont != nullptr && ! faceChosen)
        chooseFace();
    return lcdFont.get();
}
