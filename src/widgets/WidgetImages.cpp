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
