#pragma once

#include "CLED.h"
#include "CSwitch.h"
#include "CValueBubble.h"
#include "WheelSteps.h"
#include "layouts/CControl.h"

// A rotary encoder of the surface: its push is a switch, its LED ring shows the control it holds.
// Clicks on the centre push it, clicks and drags on the ring ask for that ring position, and
// the wheel turns it. With Alt held at the press, a vertical drag anywhere turns it finely and a
// double-click returns it to its default; a bubble over it tells the value as it changes.
class CKivo : public CSwitch
{
public:
    static constexpr int longPressMs = 600;
    // Vertical movement of an Alt drag, in panel pixels, for one step.
    static constexpr int pixelsPerStep = 4;

    CKivo (const juce::String& name, int kivoId, int x, int y);

    void setControl (CControl* newControl, bool redraw);
    void updateRing();
    void updateTooltip();
    // The LCD cell above this Kivo; false (both 255) for an id outside the Kivos.
    bool getLcdCell (int& lcd, int& cell) const;

    // The ring position 1-11 of a point in Kivo coordinates.
    static int ringPositionAt (float x, float y);
    static bool isOnCentre (float x, float y);

    void mouseDown (const juce::MouseEvent& e) override;
    void mouseDrag (const juce::MouseEvent& e) override;
    void mouseUp (const juce::MouseEvent& e) override;
    void mouseDoubleClick (const juce::MouseEvent& e) override;
    void mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel) override;
    bool hitTest (int x, int y) override;
    void paint (juce::Graphics& g) override;
    void timerCallback() override;

    CControl* control = nullptr;
    bool centrePressed = false;
    bool longPressFired = false;
    juce::OwnedArray<CLED> ringLeds;
    CWheelSteps wheelSteps;
    // Made at the first value it tells, in the Kivo's parent.
    std::unique_ptr<CValueBubble> valueBubble;

private:
    void pointRing (juce::Point<float> point);
    void showValue();
    void hideValue();

    // An Alt press: a fine turn until the release, neither a push nor a ring position.
    bool fineDrag = false;
    float fineStartY = 0.0f;
    int fineStepsSent = 0;
    bool forwardToEditor() const;
};
