/*
 * Places, paints and times out a small two-line box beside a target widget. A call to showOver
 * moves the box into the target's parent, measures both texts, sets the bounds and starts the
 * timer; the timer's callback then ends in hide. Painting uses the same fonts and padding as the
 * measuring, so the texts fit the box unless its width was limited.
 */
#include "CValueBubble.h"

#include <cmath>

namespace
{
constexpr int padX = 7, padY = 3, gap = 3, smallestWidth = 44;
constexpr float corner = 5.0f;
const juce::Colour boxColour { 0xee1e2226 }, edgeColour { 0x59ffffff }, nameColour { 0xffc4cad0 },
    valueColour { 0xfffafafa };
} // namespace

CValueBubble::CValueBubble()
{
    setInterceptsMouseClicks (false, false);
    setWantsKeyboardFocus (false);
    setMouseClickGrabsKeyboardFocus (false);
    setOpaque (false);
}

juce::Font CValueBubble::nameFont()
{
    return juce::Font (12.0f);
}

juce::Font CValueBubble::valueFont()
{
    return juce::Font (14.0f, juce::Font::bold);
}

void CValueBubble::showOver (juce::Component& target, const juce::String& name, const juce::String& value)
{
    auto* parent = target.getParentComponent();
    if (parent == nullptr)
        return;
    // One bubble can serve several panels: adding it here takes it out of its former parent. It is
    // added invisible and shown after its bounds are set.
    if (getParentComponent() != parent)
        parent->addChildComponent (this);

    nameText = name;
    valueText = value;

    const auto area = parent->getLocalBounds().reduced (2);
    const int textWidth = (int) std::ceil (
        juce::jmax (nameFont().getStringWidthFloat (name), valueFont().getStringWidthFloat (value)));
    // The inner jmax keeps the upper limit from falling below the lower one in a narrow parent:
    // with an area 36 wide, both limits are 44. In a wide one, a text 50 wide gives 50 + 14 = 64.
    const int width =
        juce::jlimit (smallestWidth, juce::jmax (smallestWidth, area.getWidth()), textWidth + 2 * padX);
    const int height = 2 * padY + (int) std::ceil (nameFont().getHeight() + valueFont().getHeight());

    const auto over = target.getBounds();
    // For a box 36 high, a target at y = 30 gives 30 - 3 - 36 = -9, which is above the area, so
    // the box goes below the target.
    int y = over.getY() - gap - height;
    if (y < area.getY())
        y = over.getBottom() + gap;
    // Centred on the target, then pushed back inside: in an area from 2 to 198, a box 64 wide over
    // a centre at 190 would start at 158 and is held to 134.
    const int x = juce::jlimit (area.getX(), juce::jmax (area.getX(), area.getRight() - width),
                                over.getCentreX() - width / 2);
    setBounds (x, y, width, height);

    toFront (false);
    setVisible (true);
    repaint();
    // Starting a running timer again restarts its countdown, so a steady run of changes keeps the
    // box up.
    startTimer (hideAfterMs);
}

void CValueBubble::hide()
{
    // The timer repeats by itself; stopping it here makes it fire once per showing.
    stopTimer();
    setVisible (false);
}

void CValueBubble::timerCallback()
{
    hide();
}

void CValueBubble::paint (juce::Graphics& g)
{
    // Inset by half a unit, the outline, one unit thick and centred on its path, stays within the
    // bounds.
    const auto box = getLocalBounds().toFloat().reduced (0.5f);
    g.setColour (boxColour);
    g.fillRoundedRectangle (box, corner);
    g.setColour (edgeColour);
    g.drawRoundedRectangle (box, corner, 1.0f);

    auto text = getLocalBounds().reduced (padX, padY);
    // Taking the name's line off the top shrinks the text area, and the value gets what is left.
    const auto nameLine = text.removeFromTop ((int) std::ceil (nameFont().getHeight()));
    g.setFont (nameFont());
    g.setColour (nameColour);
    g.drawText (nameText, nameLine, juce::Justification::centred, true);
    g.setFont (valueFont());
    g.setColour (valueColour);
    g.drawText (valueText, text, juce::Justification::centred, true);
}
