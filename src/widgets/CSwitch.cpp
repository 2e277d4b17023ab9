/*
 * Builds a surface button from one of six pictures and reports presses and releases to the host,
 * leaving its own state alone in the mouse handlers. The state changes in setState, by toggle or
 * momentary rules. For an arrow in momentary mode setState also starts the timer, whose callback
 * sends further presses until setState is told of the release.
 */
#include "CSwitch.h"

#include "WidgetImages.h"

namespace
{
const char* const pictureNames[] = { "switch_plain.png", "switch_up.png",    "switch_down.png",
                                     "switch_left.png",  "switch_right.png", "kivo.png" };

constexpr float opacityNormal = 1.0f, opacityOver = 0.6f, opacityDown = 0.8f;
} // namespace

CSwitch::CSwitch (const juce::String& name, int switchId, int x, int y, int imageType)
    : juce::ImageButton (name), id (switchId)
{
    if (imageType < 0 || imageType > 5)
        return;

    const auto picture = getWidgetPicture (pictureNames[imageType]);
    image = picture.normal;
    doubledImage = picture.doubled;
    repeats = imageType >= 1 && imageType <= 4;
    if (! image.isValid())
        return;

    const auto clear = juce::Colours::transparentBlack;
    // This resizes the button to the normal picture; the final 0.5 makes the more transparent
    // pixels ignore the mouse.
    setImages (true, false, true, image, opacityNormal, clear, image, opacityOver, clear, image, opacityDown,
               clear, 0.5f);
    setTopLeftPosition (x, y);
}

bool CSwitch::setState (bool pressed)
{
    if (mode == 1)
    {
        // Only the press flips the state, so a full click changes it once.
        if (! pressed)
            return false;
        state = state != 0 ? 0 : 2;
        return true;
    }

    if (mode == 2)
    {
        if (pressed)
        {
            state = 2;
            // Repeated presses may come back here through the host while the button is held;
            // restarting the timer then would reset holdCount and keep the slow rate.
            if (repeats && ! isTimerRunning())
            {
                holdCount = 0;
                startTimer (firstRepeatMs);
            }
        }
        else
        {
            stopTimer();
            state = 0;
        }
        return true;
    }

    return false;
}

void CSwitch::mouseDown (const juce::MouseEvent& e)
{
    juce::ImageButton::mouseDown (e);
    if (auto* host = getHost())
        host->pressSwitch (id, true);
}

void CSwitch::mouseUp (const juce::MouseEvent& e)
{
    juce::ImageButton::mouseUp (e);
    if (auto* host = getHost())
        host->pressSwitch (id, false);
}

void CSwitch::paintButton (juce::Graphics& g, bool highlighted, bool down)
{
    if (! doubledImage.isValid() || ! drawsDoubled (g))
    {
        juce::ImageButton::paintButton (g, highlighted, down);
        return;
    }
    // As the image button draws its picture, at the button's size; its hit test keeps reading
    // the normal picture, which covers the same units.
    if (! isEnabled())
        highlighted = down = false;
    const float opacity =
        down || getToggleState() ? opacityDown : (highlighted ? opacityOver : opacityNormal);
    getLookAndFeel().drawImageButton (g, &doubledImage, 0, 0, image.getWidth(), image.getHeight(),
                                      juce::Colours::transparentBlack, opacity, *this);
}

void CSwitch::timerCallback()
{
    if (auto* host = getHost())
        host->pressSwitch (id, true);
    // Repeats come 600, 1200 and 1800 ms after the start, then every 250 ms. Testing for exactly 3
    // changes the interval once per hold.
    if (++holdCount == 3)
        startTimer (repeatMs);
}
