#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <optional>

// The program's look: the framework's own, with opaque pale blue alert windows, title-bar buttons
// that read as a set, and combo box lists in their box's font.
class CLookAndFeel : public juce::LookAndFeel_V4
{
public:
    CLookAndFeel();

    // Waits for the start-up's reading of the system's font files first.
    juce::Typeface::Ptr getTypefaceForFont (const juce::Font& font) override;

    // Where no window manager draws the title bar, the framework's own draws these.
    juce::Button* createDocumentWindowButton (int buttonType) override;
    // The title-bar button of that DocumentWindow type (close, minimise, maximise), of one style:
    // an outlined square with the type's glyph, darker under the mouse. Null when memory runs out.
    static juce::ShapeButton* createTitleBarButton (int buttonType);

    // A combo box's list is in the box's own font, in rows that fit it.
    juce::PopupMenu::Options getOptionsForComboBoxPopupMenu (juce::ComboBox& box,
                                                             juce::Label& label) override;
    juce::Font getPopupMenuFont() override;
    void drawPopupMenuItemWithOptions (juce::Graphics& g, const juce::Rectangle<int>& area,
                                       bool isHighlighted, const juce::PopupMenu::Item& item,
                                       const juce::PopupMenu::Options& options) override;
    void getIdealPopupMenuItemSizeWithOptions (const juce::String& text, bool isSeparator,
                                               int standardMenuItemHeight, int& idealWidth, int& idealHeight,
                                               const juce::PopupMenu::Options& options) override;
    // The font a menu's items are drawn in: its combo box's for a combo box's list.
    juce::Font getPopupMenuFontFor (const juce::PopupMenu::Options& options);

    static constexpr juce::uint32 alertBackground = 0xFFE0F0FF;

private:
    // The menu being drawn or measured belongs to a combo box of this font.
    std::optional<juce::Font> comboFont;
};
