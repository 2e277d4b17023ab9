/*
 * Styles the editor tabs' small controls and moves values in and out of them through helpers that
 * accept a null pointer. The combo look uses one arrow width both to place the text and to draw
 * the arrow, so the two do not overlap. The text, toggle and selection helpers write silently, so
 * a tab can refresh its fields without its listeners taking that for user input.
 */
#pragma once

// Small shared pieces of the editor tabs: the look of their labels and editors, and updates that
// tolerate a child that could not be made (the tab goes on without it).
#include <juce_gui_basics/juce_gui_basics.h>

namespace editorstyle
{
constexpr int rowHeight = 16;
inline const juce::Colour listenedOutline { 0xff808080 };

// Combo boxes only 16 pixels high (some 36 wide): a narrow arrow, so that "16" still shows.
class CCompactComboLook : public juce::LookAndFeel_V4
{
public:
    // The light scheme is passed explicitly because LookAndFeel_V4 starts with a dark one by
    // default.
    CCompactComboLook() : juce::LookAndFeel_V4 (getLightColourScheme()) {}

    static constexpr int arrowWidth = 14;

    juce::Font getComboBoxFont (juce::ComboBox&) override { return juce::Font (13.0f); }

    void positionComboBoxText (juce::ComboBox& box, juce::Label& label) override
    {
        // A box 36 by 16 gives a label 20 wide (36 - 14 - 2) and 14 high, and the side borders of
        // 3 and 1 leave 16 for the text. The lower limit of 0 covers a box that has no size yet.
        label.setBounds (1, 1, juce::jmax (0, box.getWidth() - arrowWidth - 2),
                         juce::jmax (0, box.getHeight() - 2));
        label.setBorderSize (juce::BorderSize<int> (0, 3, 0, 1));
        label.setFont (getComboBoxFont (box));
    }

    void drawComboBox (juce::Graphics& g, int width, int height, bool, int, int, int, int,
                       juce::ComboBox& box) override
    {
        const auto bounds = juce::Rectangle<int> (0, 0, width, height).toFloat();
        g.setColour (box.findColour (juce::ComboBox::backgroundColourId));
        g.fillRoundedRectangle (bounds, 2.0f);
        g.setColour (box.findColour (juce::ComboBox::outlineColourId));
        // Moving the outline in by half its thickness keeps the whole one-pixel line inside the
        // bounds.
        g.drawRoundedRectangle (bounds.reduced (0.5f), 2.0f, 1.0f);

        // For a width of 36 the zone runs from 21 to 35 and so begins where the label ends. The
        // arrow inside it spans 24 to 32.
        const auto zone = juce::Rectangle<float> ((float) (width - arrowWidth - 1), 0.0f, (float) arrowWidth,
                                                  (float) height);
        juce::Path arrow;
        arrow.startNewSubPath (zone.getX() + 3.0f, zone.getCentreY() - 2.0f);
        arrow.lineTo (zone.getCentreX(), zone.getCentreY() + 2.0f);
        arrow.lineTo (zone.getRight() - 3.0f, zone.getCentreY() - 2.0f);
        g.setColour (
            box.findColour (juce::ComboBox::arrowColourId).withAlpha (box.isEnabled() ? 0.9f : 0.2f));
        g.strokePath (arrow, juce::PathStrokeType (1.5f));
    }
};

inline void styleLabel (juce::Label& label)
{
    label.setFont (juce::Font (13.0f));
    label.setBorderSize (juce::BorderSize<int> (1, 2, 1, 2));
    label.setColour (juce::Label::textColourId, juce::Colours::black);
}

// The listened flag affects colours alone, and registering a listener is left to the caller.
// Passing false later does not take back colours set earlier.
inline void styleEditor (juce::TextEditor& editor, bool listened, bool readOnly)
{
    editor.setFont (juce::Font (13.0f));
    editor.setIndents (3, 1);
    editor.setReadOnly (readOnly);
    editor.setCaretVisible (! readOnly);
    if (listened)
    {
        editor.setColour (juce::TextEditor::outlineColourId, listenedOutline);
        editor.setColour (juce::TextEditor::shadowColourId, juce::Colours::black.withAlpha (0.22f));
    }
}

// Updates made without change notification, so that showing never edits.
inline void showText (juce::TextEditor* editor, const juce::String& text)
{
    if (editor != nullptr)
        editor->setText (text, false);
}

inline void showToggle (juce::Button* toggle, bool on)
{
    if (toggle != nullptr)
        toggle->setToggleState (on, juce::dontSendNotification);
}

inline void selectIndex (juce::ComboBox* combo, int index)
{
    // Takes a position counted from 0, where -1 clears the selection. selectId takes the item's
    // own ID instead, and there 0 clears it.
    if (combo != nullptr)
        combo->setSelectedItemIndex (index, juce::dontSendNotification);
}

inline void selectId (juce::ComboBox* combo, int id)
{
    if (combo != nullptr)
        combo->setSelectedId (id, juce::dontSendNotification);
}

inline void enable (juce::Component* component, bool on)
{
    if (component != nullptr)
        component->setEnabled (on);
}

inline juce::String textOf (const juce::TextEditor* editor)
{
    // A missing editor reads the same as an empty one.
    return editor != nullptr ? editor->getText() : juce::String();
}
} // namespace editorstyle
