/*
 * Draws title-bar buttons as shapes and gives a combo box's list the font of its box. The
 * framework's menu code asks for its font through getPopupMenuFont, which is not told which menu
 * is meant. The drawing and measuring overrides therefore find the font from the menu's options,
 * park it in comboFont for the length of the base call, and getPopupMenuFont hands it back. Row
 * heights are settled earlier, when the list's options are made.
 */
#include "CLookAndFeel.h"

#include "widgets/SystemFonts.h"

#include <cmath>
#include <new>

namespace
{
// The menu's font for as long as one item is drawn or measured.
class CScopedMenuFont
{
public:
    CScopedMenuFont (std::optional<juce::Font>& slotToUse, std::optional<juce::Font> font)
        : slot (slotToUse), saved (slotToUse)
    {
        // The old value was saved in the initialiser list, before this overwrites it; the
        // destructor puts it back, so one menu's font cannot leak into the next.
        slot = std::move (font);
    }
    ~CScopedMenuFont() { slot = saved; }

    CScopedMenuFont (const CScopedMenuFont&) = delete;
    CScopedMenuFont& operator= (const CScopedMenuFont&) = delete;

private:
    std::optional<juce::Font>& slot;
    std::optional<juce::Font> saved;
};

// Rows of the framework's menus hold a font of up to 1/1.3 of their height within a pixel's margin.
int rowHeightFor (const juce::Font& font)
{
    // A font 20 high gives 26 + 2 = 28, and 28 / 1.3 is about 21.5, so the font fits without being
    // shrunk.
    return (int) std::ceil (font.getHeight() * 1.3f) + 2;
}
} // namespace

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

juce::Button* CLookAndFeel::createDocumentWindowButton (int buttonType)
{
    return createTitleBarButton (buttonType);
}

juce::ShapeButton* CLookAndFeel::createTitleBarButton (int buttonType)
{
    // In a unit square: the frame, then the glyph; the corners of a margin keep the frame off
    // the button's edges when the shape is scaled to fit it.
    const float frame = 0.08f, stroke = 0.11f;
    juce::Path glyph;
    const char* name = nullptr;
    switch (buttonType)
    {
        case juce::DocumentWindow::closeButton:
            name = "close";
            glyph.addLineSegment ({ 0.32f, 0.32f, 0.68f, 0.68f }, stroke);
            glyph.addLineSegment ({ 0.68f, 0.32f, 0.32f, 0.68f }, stroke);
            break;
        case juce::DocumentWindow::minimiseButton:
            name = "minimise";
            glyph.addLineSegment ({ 0.3f, 0.5f, 0.7f, 0.5f }, stroke);
            break;
        case juce::DocumentWindow::maximiseButton:
            name = "maximise";
            glyph.addLineSegment ({ 0.5f, 0.3f, 0.5f, 0.7f }, stroke);
            glyph.addLineSegment ({ 0.3f, 0.5f, 0.7f, 0.5f }, stroke);
            break;
        default:
            return nullptr;
    }

    juce::Path outline;
    outline.addRoundedRectangle (0.0f, 0.0f, 1.0f, 1.0f, 0.2f);
    juce::Path shape;
    // The stroke is centred on the outline, so half of it, 0.04, lies outside the unit square.
    juce::PathStrokeType (frame).createStrokedPath (shape, outline);
    shape.addPath (glyph);
    // These two points draw nothing but stretch the shape's bounds to 1.4 each way. Scaled into a
    // button 28 pixels wide, the square is 20 pixels wide, whichever glyph it holds.
    shape.startNewSubPath (-0.2f, -0.2f);
    shape.startNewSubPath (1.2f, 1.2f);

    auto* button = new (std::nothrow) juce::ShapeButton (
        name, juce::Colour (0xFF4A5A6A), juce::Colour (0xFF1A2A3A), juce::Colour (0xFF000000));
    // The allocation does not throw, so null has to be caught before the shape is set. The caller
    // receives null and otherwise owns the button.
    if (button != nullptr)
        button->setShape (shape, false, true, false);
    return button;
}

juce::PopupMenu::Options CLookAndFeel::getOptionsForComboBoxPopupMenu (juce::ComboBox& box,
                                                                       juce::Label& label)
{
    const auto options = juce::LookAndFeel_V4::getOptionsForComboBoxPopupMenu (box, label);
    // Rows only ever grow: the framework's height stays when it already exceeds what the font
    // needs.
    return options.withStandardItemHeight (
        juce::jmax (options.getStandardItemHeight(), rowHeightFor (getComboBoxFont (box))));
}

juce::Font CLookAndFeel::getPopupMenuFontFor (const juce::PopupMenu::Options& options)
{
    // A combo box's list has the box as its target component; for other targets, or none, the cast
    // gives null and the standard font is used.
    if (auto* box = dynamic_cast<juce::ComboBox*> (options.getTargetComponent()))
        return getComboBoxFont (*box);
    return juce::LookAndFeel_V4::getPopupMenuFont();
}

juce::Font CLookAndFeel::getPopupMenuFont()
{
    return comboFont ? *comboFont : juce::LookAndFeel_V4::getPopupMenuFont();
}

void CLookAndFeel::drawPopupMenuItemWithOptions (juce::Graphics& g, const juce::Rectangle<int>& area,
                                                 bool isHighlighted, const juce::PopupMenu::Item& item,
                                                 const juce::PopupMenu::Options& options)
{
    const CScopedMenuFont font (comboFont, getPopupMenuFontFor (options));
    juce::LookAndFeel_V4::drawPopupMenuItemWithOptions (g, area, isHighlighted, item, options);
}

void CLookAndFeel::getIdealPopupMenuItemSizeWithOptions (const juce::String& text, bool isSeparator,
                                                         int standardMenuItemHeight, int& idealWidth,
                                                         int& idealHeight,
                                                         const juce::PopupMenu::Options& options)
{
    // Measured in the same font as it is drawn in; otherwise the width could be too small for the
    // text.
    const CScopedMenuFont font (comboFont, getPopupMenuFontFor (options));
    juce::LookAndFeel_V4::getIdealPopupMenuItemSizeWithOptions (text, isSeparator, standardMenuItemHeight,
                                                                idealWidth, idealHeight, options);
}
