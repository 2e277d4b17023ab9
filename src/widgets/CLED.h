#pragma once

#include "WidgetImages.h"

#include <juce_gui_basics/juce_gui_basics.h>

// One lamp: its picture shows when it is on. Drawn by its parent, into the parent's picture.
class CLED : public juce::Component
{
public:
    // Shares a picture the caller keeps (with its double-resolution variant, when given).
    CLED (const juce::String& name, int x, int y, const juce::Image& picture);
    CLED (const juce::String& name, int x, int y, const CWidgetPicture& picture);
    // Loads its own picture from embedded data, and the doubled one when there is data for it.
    CLED (const juce::String& name, int x, int y, const void* data, int size,
          const void* doubledData = nullptr, int doubledSize = 0);

    // Draws the lit picture at the lamp's own position in the parent's coordinates.
    void paintInto (juce::Graphics& parentGraphics) const;
    void paint (juce::Graphics&) override {}

    juce::Image image;
    juce::Image doubledImage; // drawn instead where the screen shows a unit with more than a pixel
    bool ownsImage = false;
    int state = 0; // 0 off, 1 the surface's alternate state, 2 on

private:
    void place (int x, int y);
};
