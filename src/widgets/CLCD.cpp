/*
 * Keeps the text of one LCD line, which appears when the parent calls paintInto. Text is spliced
 * in with setText or reset with clear, and passing false for the repaint flag lets several changes
 * share one redraw. Mouse events go on to the host panel, presses and drags only in edit mode.
 */
#include "CLCD.h"

#include "CWidgetHost.h"
#include "LcdFont.h"

const juce::String& CLCD::blankLine()
{
    static const juce::String blank = juce::String::repeatedString (" ", length);
    return blank;
}

CLCD::CLCD (const juce::String& name, int lcdIndex, int lineIndex, juce::Rectangle<int> bounds)
    : juce::Component (name), text (blankLine()), lcd (lcdIndex), line (lineIndex)
{
    setBounds (bounds);
}

void CLCD::setText (const juce::String& newText, int position, bool repaintNow)
{
    position = juce::jmax (0, position);
    // "AB" at position 53 leaves 55 characters, at 54 it makes 56. A position beyond the end
    // appends directly, without padding.
    text = text.substring (0, position) + newText + text.substring (position + newText.length());
    if (repaintNow)
        repaint();
}

void CLCD::clear (bool repaintNow)
{
    text = blankLine();
    if (repaintNow)
        repaint();
}

void CLCD::paintInto (juce::Graphics& parentGraphics) const
{
    // The first call after createLcdFont also chooses the face, so the first line drawn bears that
    // delay.
    const auto* font = getLcdFont();
    if (font == nullptr)
        return;
    juce::Graphics::ScopedSaveState saved (parentGraphics);
    parentGraphics.setOpacity (1.0f);
    parentGraphics.setFont (*font);
    parentGraphics.setColour (juce::Colour (0xFF7FFFD4));
    parentGraphics.drawText (text, getBounds(), juce::Justification::topLeft, true);
}

namespace
{
CWidgetHost* hostOf (const juce::Component& c)
{
    // The result is null without a parent or when the parent is no host; the handlers then drop
    // the event.
    return dynamic_cast<CWidgetHost*> (c.getParentComponent());
}
} // namespace

void CLCD::mouseDown (const juce::MouseEvent& e)
{
    if (auto* host = hostOf (*this); host != nullptr && host->isEditMode())
        host->getHostComponent().mouseDown (e.getEventRelativeTo (&host->getHostComponent()));
}

void CLCD::mouseDrag (const juce::MouseEvent& e)
{
    if (auto* host = hostOf (*this); host != nullptr && host->isEditMode())
        host->getHostComponent().mouseDrag (e.getEventRelativeTo (&host->getHostComponent()));
}

void CLCD::mouseUp (const juce::MouseEvent& e)
{
    if (auto* host = hostOf (*this); host != nullptr && host->isEditMode())
        host->getHostComponent().mouseUp (e.getEventRelativeTo (&host->getHostComponent()));
}

void CLCD::mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel)
{
    // The panel's wheel moves the view in run mode too.
    if (auto* host = hostOf (*this))
        host->getHostComponent().mouseWheelMove (e.getEventRelativeTo (&host->getHostComponent()), wheel);
}
