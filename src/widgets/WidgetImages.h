#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <utility>

// The embedded pictures, looked up by their file name (for example "kivo.png"). Loaded once
// through the image cache; an unknown name gives an invalid image.
juce::Image getWidgetImage (const char* fileName);
std::pair<const void*, int> getWidgetImageData (const char* fileName);
