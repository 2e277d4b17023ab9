/*
 * Builds a lamp from shared or embedded pictures and draws it into a graphics context that its
 * parent passes in. The constructors fill the images before they call place, because place takes
 * the lamp's size from the normal picture, and paintInto later draws at the position set there.
 */
#include "CLED.h"

CLED::CLED (const juce::String& name, int x, int y, const juce::Image& picture)
    : juce::Component (name), image (picture)
{
    place (x, y);
}

CLED::CLED (const juce::String& name, int x, int y, const CWidgetPicture& picture)
    : juce::Component (name), image (picture.normal), doubledImage (picture.doubled)
{
    place (x, y);
}

CLED::CLED (const juce::String& name, int x, int y, const void* data, int size, const void* doubledData,
            int doubledSize)
    : juce::Component (name), ownsImage (true)
{
    image = getEmbeddedPicture (data, size);
    doubledImage = getEmbeddedPicture (doubledData, doubledSize);
    place (x, y);
}

void CLED::place (int x, int y)
{
    // Without a valid picture the bounds stay empty at the origin, and x and y are dropped.
    if (image.isValid())
        setBounds (x, y, image.getWidth(), image.getHeight());
    // Clicks go to whatever lies beneath.
    setInterceptsMouseClicks (false, false);
}

void CLED::paintInto (juce::Graphics& parentGraphics) const
{
    // State 1 leaves the lamp as dark as state 0.
    if (! image.isValid() || state != 2)
        return;
    // The parent goes on drawing after its lamps: leave its context as it was.
    juce::Graphics::ScopedSaveState saved (parentGraphics);
    parentGraphics.setOpacity (1.0f);
    drawWidgetPicture (parentGraphics, image, doubledImage, getX(), getY());
}
