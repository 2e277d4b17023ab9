#include "widgets/SystemFonts.h"
#include "app/CLookAndFeel.h"

#include <gtest/gtest.h>

// The program's look resolves faces while the start-up still reads the font files: each is the
// face the framework gives once the reading has ended.
TEST (SystemFonts, FacesAskedForDuringTheScanAreTheFacesAfterIt)
{
    const juce::Font fonts[] = {
        juce::Font (14.0f),
        juce::Font (juce::Font::getDefaultMonospacedFontName(), 11.35f, juce::Font::plain),
        juce::Font (juce::Font::getDefaultSerifFontName(), 20.0f, juce::Font::bold),
    };

    CLookAndFeel look;
    systemfonts::startScan();
    juce::StringArray during;
    for (const auto& font : fonts)
    {
        const auto face = look.getTypefaceForFont (font);
        ASSERT_NE (face, nullptr);
        during.add (face->getName() + " " + face->getStyle());
    }

    systemfonts::awaitScan();
    systemfonts::awaitScan(); // once it has ended, at once
    juce::LookAndFeel_V4 framework;
    for (int i = 0; i < (int) std::size (fonts); ++i)
    {
        const auto face = framework.getTypefaceForFont (fonts[i]);
        ASSERT_NE (face, nullptr);
        EXPECT_EQ (during[i], face->getName() + " " + face->getStyle()) << i;
        EXPECT_TRUE (face->getName().isNotEmpty()) << i;
    }
}
