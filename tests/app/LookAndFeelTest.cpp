#include "app/CLookAndFeel.h"

#include <gtest/gtest.h>

#include <memory>

namespace
{
juce::Image paintButton (juce::Button& button, int width, int height)
{
    button.setSize (width, height);
    juce::Image image (juce::Image::RGB, width, height, true);
    juce::Graphics g (image);
    g.fillAll (juce::Colours::white);
    button.paintEntireComponent (g, true);
    return image;
}

bool isDark (juce::Colour colour)
{
    return colour.getBrightness() < 0.6f;
}

// The rows from the first to the last that hold a dark pixel, as a height; 0 for none.
int inkHeight (const juce::Image& image)
{
    int top = -1, bottom = -1;
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            if (isDark (image.getPixelAt (x, y)))
            {
                top = top < 0 ? y : top;
                bottom = y;
            }
    return top < 0 ? 0 : bottom - top + 1;
}
} // namespace

TEST (LookAndFeel, TitleBarButtonsAreOneFramedPairWithTheirOwnGlyphs)
{
    CLookAndFeel look;
    std::unique_ptr<juce::Button> close (look.createDocumentWindowButton (juce::DocumentWindow::closeButton));
    std::unique_ptr<juce::Button> minimise (
        look.createDocumentWindowButton (juce::DocumentWindow::minimiseButton));
    ASSERT_NE (close, nullptr);
    ASSERT_NE (minimise, nullptr);

    // At a title bar's button size: the frame is drawn alike, pixel for pixel; within it the
    // glyphs differ, and the minimise glyph is a flat bar, the close glyph a cross.
    const int w = 30, h = 25;
    const auto closeImage = paintButton (*close, w, h);
    const auto minimiseImage = paintButton (*minimise, w, h);
    int frameInk = 0, glyphDifferences = 0;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
        {
            const auto a = closeImage.getPixelAt (x, y), b = minimiseImage.getPixelAt (x, y);
            const bool inGlyph = x >= w / 2 - 5 && x <= w / 2 + 5 && y >= h / 2 - 5 && y <= h / 2 + 5;
            if (inGlyph)
                glyphDifferences += isDark (a) != isDark (b) ? 1 : 0;
            else
            {
                EXPECT_EQ (a, b) << x << "," << y;
                frameInk += isDark (a) ? 1 : 0;
            }
        }
    EXPECT_GT (frameInk, 40);
    EXPECT_GT (glyphDifferences, 10);

    // The frame's four sides are there: a dark pixel on the middle row and column near each edge.
    auto darkAlong = [&] (bool row, int fixed, int from, int to)
    {
        for (int i = from; i <= to; ++i)
            if (isDark (row ? closeImage.getPixelAt (i, fixed) : closeImage.getPixelAt (fixed, i)))
                return true;
        return false;
    };
    EXPECT_TRUE (darkAlong (true, h / 2, 0, w / 2 - 6));      // left side
    EXPECT_TRUE (darkAlong (true, h / 2, w / 2 + 6, w - 1));  // right side
    EXPECT_TRUE (darkAlong (false, w / 2, 0, h / 2 - 6));     // top
    EXPECT_TRUE (darkAlong (false, w / 2, h / 2 + 6, h - 1)); // bottom

    EXPECT_EQ (look.createDocumentWindowButton (12345), nullptr);
}

TEST (LookAndFeel, AComboBoxListIsInTheBoxsFont)
{
    CLookAndFeel look;
    // The Layouts box's height, and one of a height whose font the menus' default is not.
    for (const int boxHeight : { 16, 24 })
    {
        juce::ComboBox box;
        box.setLookAndFeel (&look);
        box.setBounds (0, 0, 200, boxHeight);
        box.addItem ("Hxg layout", 1);
        juce::Label label;
        label.setBounds (1, 1, 170, boxHeight - 2);

        const auto options = look.getOptionsForComboBoxPopupMenu (box, label);
        const auto boxFont = look.getComboBoxFont (box);
        int width = 0, rowHeight = 0;
        look.getIdealPopupMenuItemSizeWithOptions ("Hxg layout", false, options.getStandardItemHeight(),
                                                   width, rowHeight, options);
        ASSERT_GT (rowHeight, 0) << boxHeight;

        // The text of a row in the list and the same text in the box's font are drawn as tall.
        juce::Image row (juce::Image::RGB, 300, rowHeight, true);
        {
            juce::Graphics g (row);
            g.fillAll (juce::Colours::white);
            juce::PopupMenu::Item item ("Hxg layout");
            item.colour = juce::Colours::black;
            look.drawPopupMenuItemWithOptions (g, { 0, 0, 300, rowHeight }, false, item, options);
        }
        juce::Image inBox (juce::Image::RGB, 300, rowHeight, true);
        {
            juce::Graphics g (inBox);
            g.fillAll (juce::Colours::white);
            g.setColour (juce::Colours::black);
            g.setFont (boxFont);
            g.drawText ("Hxg layout", 0, 0, 300, rowHeight, juce::Justification::centred);
        }
        EXPECT_GT (inkHeight (inBox), 5) << boxHeight;
        EXPECT_NEAR (inkHeight (row), inkHeight (inBox), 1) << boxHeight;
        box.setLookAndFeel (nullptr);
    }

    // Other menus keep the menus' own font.
    juce::PopupMenu::Options plain;
    EXPECT_EQ (look.getPopupMenuFontFor (plain).getHeight(),
               juce::LookAndFeel_V4().getPopupMenuFont().getHeight());
}
