#include "CSwitch.h"

#include "WidgetImages.h"

namespace
{
const char* const pictureNames[] = { "switch_plain.png", "switch_up.png",    "switch_down.png",
                                     "switch_left.png",  "switch_right.png", "kivo.png" };
} // namespace

CSwitch::CSwitch (const juce::String& name, int switchId, int x, int y, int imageType)
    : juce::ImageButton (name), id (switchId)
{
    if (imageType < 0 || imageType > 5)
        return;

    image = getWidgetImage (pictureNames[imageType]);
    repeats = imageType >= 1 && imageType <= 4;
    if (! image.isValid())
        return;

    const auto clear = juce::Colours::transparentBlack;
    setImages (true, false, true, image, 1.0f, clear, image, 0.6f, clear, image, 0.8f, clear, 0.5f);
    setTopLeftPosition (x, y);
}

bool CSwitch::setState (bool pressed)
{
    if (mode == 1)
    {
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

void CSwitch::timerCallback()
{
    if (auto* host = getHost())
        host->pressSwitch (id, true);
    if (++holdCount == 3)
        startTimer (repeatMs);
}
