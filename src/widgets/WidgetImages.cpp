/*
 * Turns a file name into a resource name, finds the embedded bytes under it and decodes them
 * through JUCE's image cache. A picture's two variants go through that same lookup, so a missing
 * doubled file shows up merely as an invalid image. Drawing then picks a variant by the context's
 * scale and falls back to the normal one.
 */
#include "WidgetImages.h"

#include "TevBinaryData.h"

std::pair<const void*, int> getWidgetImageData (const char* fileName)
{
    // Resource names are the file names with the dot made an underscore.
    const auto resourceName = juce::String (fileName).replaceCharacter ('.', '_');
    int size = 0;
    const char* data = TevBinaryData::getNamedResource (resourceName.toRawUTF8(), size);
    return { data, data != nullptr ? size : 0 };
}

juce::Image getWidgetImage (const char* fileName)
{
    const auto [data, size] = getWidgetImageData (fileName);
    return data != nullptr ? juce::ImageCache::getFromMemory (data, size) : juce::Image();
}

juce::String getDoubledImageName (const char* fileName)
{
    const juce::String name (fileName);
    const int dot = name.lastIndexOfChar ('.');
    // The last dot counts, and substring (dot) keeps it: "a.b.png" has it at 3 and becomes
    // "a.b_2x.png".
    return dot < 0 ? name + "_2x" : name.substring (0, dot) + "_2x" + name.substring (dot);
}

CWidgetPicture getWidgetPicture (const char* fileName)
{
    return { getWidgetImage (fileName), getWidgetImage (getDoubledImageName (fileName).toRawUTF8()) };
}

bool drawsDoubled (juce::Graphics& g)
{
    return g.getInternalContext().getPhysicalPixelScaleFactor() > 1.0f;
}

void drawWidgetPicture (juce::Graphics& g, const juce::Image& normal, const juce::Image& doubled, int x,
                        int y)
{
    // Without a valid normal picture nothing is drawn, since its size sets the area.
    if (normal.isValid() && doubled.isValid() && drawsDoubled (g))
        g.drawImage (doubled, juce::Rectangle<int> (x, y, normal.getWidth(), normal.getHeight()).toFloat());
    else if (normal.isValid())
        g.drawImageAt (normal, x, y);
}
