/*
 * Implements the on-screen Kivo: it turns mouse input into requests to its host and draws the LED
 * ring from the control it holds. A press is sorted once, in mouseDown, into editing, fine drag,
 * centre push or ring, and fineDrag and centrePressed carry that choice to the drag and the
 * release. Turns, ring positions and resets go to the host by id; the control's value is not
 * changed here. The ring follows when updateRing is called, which computes each segment from
 * control, state and mode.
 */
#include "CKivo.h"

#include "RingValue.h"
#include "WidgetImages.h"
#include "report/Alerts.h"

#include <array>
#include <cmath>

namespace
{
// Where each LED of the ring sits on the Kivo, with its name and its picture.
struct RingLedPlace
{
    const char* name;
    const char* picture;
    int x, y;
};

// The order matters: updateRing addresses the LEDs by index, with the centre at 0 and the segments
// at 1 to 11, one more than the number in their names.
const RingLedPlace ringLedPlaces[] = {
    { "LED Center", "ring_centre.png", 19, 32 },
    { "LED 0", "ring_00.png", 4, 26 },
    { "LED 1", "ring_01.png", 2, 21 },
    { "LED 2", "ring_02.png", 2, 14 },
    { "LED 3", "ring_03.png", 5, 7 },
    { "LED 4", "ring_04.png", 11, 3 },
    { "LED 5", "ring_05.png", 19, 2 },
    { "LED 6", "ring_06.png", 23, 3 },
    { "LED 7", "ring_07.png", 27, 7 },
    { "LED 8", "ring_08.png", 31, 14 },
    { "LED 9", "ring_09.png", 31, 21 },
    { "LED 10", "ring_10.png", 28, 25 },
};

// Directions, seen from the centre, of the gaps between neighbouring ring segments.
const std::array<float, 10>& boundaryAngles()
{
    static const auto angles = []
    {
        // Each pair is the distance left of the centre, then the distance below it. With atan2 in
        // that order, 0 points straight down, the left side is positive, the right side negative,
        // and the jump between pi and -pi lies at the top.
        const float points[10][2] = { { 19.5f, 7.5f },    { 21.0f, -1.5f },   { 19.0f, -10.0f },
                                      { 13.0f, -17.0f },  { 4.5f, -20.5f },   { -4.5f, -20.5f },
                                      { -12.5f, -17.0f }, { -18.0f, -10.0f }, { -20.0f, -1.5f },
                                      { -18.5f, 7.5f } };
        std::array<float, 10> result {};
        for (size_t i = 0; i < 10; ++i)
            result[i] = std::atan2 (points[i][0], points[i][1]);
        return result;
    }();
    return angles;
}

// Tells whether segment k (1 to 11, with 6 at the top) is lit for ring value p; with p = 0 none
// is. For p = 3, style 0 lights 3 alone, style 1 lights 3 to 6, styles 2 and 4 light 1 to 3, and
// style 3 lights 4 to 8, spreading from the top.
bool ledLit (int style, int k, int p, bool& keep)
{
    keep = false;
    switch (style)
    {
        case 0:
            return k == p;
        case 1:
            return k <= 5 ? (p > 0 && k >= p) : (k == 6 ? p > 0 : k <= p);
        case 2:
        case 4:
            return k <= p;
        case 3:
            return k <= 5 ? 6 - k < p : (k == 6 ? p > 0 : k - 6 < p);
        default:
            keep = true; // no ring style: the segments stay as they were
            return false;
    }
}
} // namespace

CKivo::CKivo (const juce::String& name, int kivoId, int x, int y) : CSwitch (name, kivoId, x, y, 5)
{
    for (const auto& entry : ringLedPlaces)
    {
        const auto [data, size] = getWidgetImageData (entry.picture);
        const auto [doubledData, doubledSize] =
            getWidgetImageData (getDoubledImageName (entry.picture).toRawUTF8());
        auto* led = createChecked<CLED> (false, juce::String (entry.name), entry.x, entry.y, data, size,
                                         doubledData, doubledSize);
        if (led == nullptr)
            continue;
        // The array owns the LED; addAndMakeVisible merely makes it a child.
        ringLeds.add (led);
        addAndMakeVisible (led);
    }
    // Builds the static table now, so that the first click on the ring finds it ready.
    boundaryAngles();
}

void CKivo::setControl (CControl* newControl, bool redraw)
{
    // Compared before the assignment, as a bubble still showing would tell the value of the
    // previous control. Setting the same control again keeps the bubble but rereads the mode.
    if (newControl != control)
        hideValue();
    control = newControl;
    if (control != nullptr)
        mode = control->ToggleStyle;
    else
        state = 0;
    updateTooltip();
    if (redraw)
        updateRing();
}

void CKivo::updateTooltip()
{
    // Channels are stored from 0 and shown from 1.
    setTooltip (control != nullptr ? control->name + " (Ch. " + juce::String (control->Channel + 1) + ")"
                                   : juce::String ("Available"));
}

void CKivo::updateRing()
{
    auto setLed = [this] (int index, int newState)
    {
        // An index without an LED yields null from OwnedArray and is skipped; an LED already in
        // the wanted state causes no repaint.
        if (auto* led = ringLeds[index]; led != nullptr && led->state != newState)
        {
            led->state = newState;
            // The Kivo draws the LEDs in its own paint, so its own area is invalidated.
            repaint (led->getBounds());
        }
    };

    if (control == nullptr || ! control->isBound())
    {
        for (int i = 0; i < ringLeds.size(); ++i)
            setLed (i, 0);
        return;
    }

    setLed (0, state == 2 ? 2 : 0);
    const int p = computeRingValue (control, state, mode);
    for (int k = 1; k <= 11; ++k)
    {
        bool keep = false;
        const bool lit = ledLit (control->RotaryStyle, k, p, keep);
        if (! keep)
            setLed (k, lit ? 2 : 0);
    }
}

bool CKivo::getLcdCell (int& lcd, int& cell) const
{
    if (id < 32 || id > 63)
    {
        lcd = cell = 255;
        return false;
    }
    // Eight Kivos share an LCD: id 45 is 13 places after 32, which gives LCD 1, cell 5.
    lcd = (id - 32) / 8;
    cell = (id - 32) % 8;
    return true;
}

bool CKivo::isOnCentre (float x, float y)
{
    // A circle of radius 10 around (20, 20), edge included; comparing squares saves the root.
    return (y - 20.0f) * (y - 20.0f) + (20.0f - x) * (20.0f - x) <= 100.0f;
}

int CKivo::ringPositionAt (float x, float y)
{
    // Uses the same axes as boundaryAngles, or the comparisons below would not fit. The point (5,
    // 20) gives a quarter turn, about 1.57, which lies between the first two boundaries and so is
    // position 2.
    const float angle = std::atan2 (20.0f - x, y - 20.0f);
    const auto& angles = boundaryAngles();
    // The boundaries ascend within each half but not across both, so the halves are searched
    // apart. Position 6 spans the jump at the top and can come from either; straight down counts
    // as 11.
    if (angle > 0.0f)
    {
        for (size_t i = 0; i < 5; ++i)
            if (angles[i] > angle)
                return 1 + (int) i;
        return 6;
    }
    for (size_t i = 5; i < 10; ++i)
        if (angles[i] > angle)
            return 1 + (int) i;
    return 11;
}

bool CKivo::forwardToEditor() const
{
    // True implies a host, so callers may use getHost() without another check.
    const auto* host = getHost();
    return host != nullptr && host->isEditMode();
}

void CKivo::mouseDown (const juce::MouseEvent& e)
{
    if (forwardToEditor())
    {
        getHost()->getHostComponent().mouseDown (e.getEventRelativeTo (&getHost()->getHostComponent()));
        return;
    }

    // Read at the press alone: letting go of Alt during the drag does not end the fine turn.
    fineDrag = e.mods.isAltDown();
    if (fineDrag)
    {
        fineStartY = e.position.y;
        fineStepsSent = 0;
        centrePressed = false;
        // Calls the ImageButton handler directly, passing over CSwitch, so an Alt press on the
        // centre is no push.
        juce::ImageButton::mouseDown (e);
        return;
    }

    centrePressed = isOnCentre (e.position.x, e.position.y);
    if (centrePressed)
    {
        CSwitch::mouseDown (e);
        return;
    }
    juce::ImageButton::mouseDown (e);
    pointRing (e.position);
}

void CKivo::mouseDrag (const juce::MouseEvent& e)
{
    if (forwardToEditor())
    {
        getHost()->getHostComponent().mouseDrag (e.getEventRelativeTo (&getHost()->getHostComponent()));
        return;
    }
    juce::ImageButton::mouseDrag (e);
    if (! fineDrag)
    {
        // Does nothing after a press on the centre, so sliding off it does not move the value.
        pointRing (e.position);
        return;
    }

    // Counted from the press, so that movements too small for a step add up; up is more.
    const int steps = (int) ((fineStartY - e.position.y) / (float) pixelsPerStep);
    if (steps == fineStepsSent)
        return;
    // Sends the difference from what was already sent: 10 pixels up makes 2 steps, and coming back
    // to 6 makes 1, so -1 is sent.
    const int delta = steps - fineStepsSent;
    fineStepsSent = steps;
    if (auto* host = getHost())
    {
        host->turnKivo (id, delta, e.mods.isShiftDown());
        showValue();
    }
}

void CKivo::mouseUp (const juce::MouseEvent& e)
{
    if (forwardToEditor())
    {
        getHost()->getHostComponent().mouseUp (e.getEventRelativeTo (&getHost()->getHostComponent()));
        return;
    }
    if (fineDrag)
    {
        fineDrag = false;
        juce::ImageButton::mouseUp (e);
        hideValue();
        return;
    }
    if (centrePressed)
    {
        // Cleared before the release is passed on, so that later ring input is not blocked by
        // pointRing.
        centrePressed = false;
        CSwitch::mouseUp (e);
        return;
    }
    juce::ImageButton::mouseUp (e);
}

void CKivo::mouseDoubleClick (const juce::MouseEvent& e)
{
    auto* host = getHost();
    if (host == nullptr || host->isEditMode() || ! e.mods.isAltDown())
        return;
    host->resetKivo (id);
    // JUCE calls this after the second mouseUp, which has hidden the bubble, so it is shown again.
    showValue();
}

void CKivo::mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel)
{
    auto* host = getHost();
    if (host == nullptr)
        return;
    if (host->isEditMode())
    {
        host->getHostComponent().mouseWheelMove (e.getEventRelativeTo (&host->getHostComponent()), wheel);
        return;
    }
    // A movement too small for a whole step sends nothing: a turn by 0 would resend the value.
    if (const int steps = wheelSteps.feed (wheel.deltaY, wheel.isSmooth, e.eventTime.toMilliseconds()))
    {
        host->turnKivo (id, steps, e.mods.isShiftDown());
        showValue();
    }
}

void CKivo::showValue()
{
    const auto* host = getHost();
    if (host == nullptr)
        return;
    const auto reading = host->describeKivo (id);
    // Without a reading there is nothing to tell, and a bubble left from before must go.
    if (reading.isEmpty())
    {
        hideValue();
        return;
    }
    if (valueBubble == nullptr)
        valueBubble = std::make_unique<CValueBubble>();
    valueBubble->showOver (*this, reading.name, reading.value);
}

void CKivo::hideValue()
{
    if (valueBubble != nullptr)
        valueBubble->hide();
}

void CKivo::pointRing (juce::Point<float> point)
{
    // Keeps a centre press from also setting a ring position; mouseDown therefore sets the flag
    // before it calls this.
    if (centrePressed)
        return;
    if (auto* host = getHost())
        host->setKivoFromRing (id, ringPositionAt (point.x, point.y));
}

bool CKivo::hitTest (int x, int y)
{
    // In edit mode the transparent corners must select the Kivo too.
    if (forwardToEditor())
        return getLocalBounds().contains (x, y);
    return juce::ImageButton::hitTest (x, y);
}

void CKivo::paint (juce::Graphics& g)
{
    // The button goes first so that the LEDs lie on top of it.
    juce::Button::paint (g);
    for (auto* led : ringLeds)
        led->paintInto (g);
}

void CKivo::timerCallback()
{
    // JUCE timers repeat until stopped; this makes the long press fire once for each start.
    stopTimer();
    longPressFired = setState (true);
    if (auto* host = getHost())
        host->refreshKivo (id, true, false);
}
