#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>
#include <utility>
#include <vector>

// The embedded pictures, looked up by their file name (for example "kivo.png"). Loaded once
// through the image cache; an unknown name gives an invalid image.
juce::Image getWidgetImage (const char* fileName);
std::pair<const void*, int> getWidgetImageData (const char* fileName);
// The picture of embedded data, as getWidgetImage gives it.
juce::Image getEmbeddedPicture (const void* data, int size);

// Decodes every embedded picture on threads of its own, so that the widgets built later find
// them ready.
class CPicturePrefetch
{
public:
    CPicturePrefetch();
    // Waits for a decoding still under way; what it decoded is dropped.
    ~CPicturePrefetch();

    // False while a decoding it started is still to be collected.
    bool start();
    // Waits for the decoding and hands each picture to the image cache, under the key the
    // pictures are taken by, unless the cache holds that one already; the number handed over.
    int collect();

    CPicturePrefetch (const CPicturePrefetch&) = delete;
    CPicturePrefetch& operator= (const CPicturePrefetch&) = delete;

private:
    static constexpr int maxThreads = 3;
    struct Worker;
    std::vector<std::unique_ptr<Worker>> workers;
};

// The start's prefetch, once per run. The first picture taken waits for it to end.
void prefetchWidgetPictures();
// Waits for that prefetch, if it is still under way, as before the program ends.
void awaitWidgetPictures();

// Every picture is also drawn at twice its resolution, under the name with "_2x" before the
// extension: "kivo.png" has "kivo_2x.png".
juce::String getDoubledImageName (const char* fileName);

// A picture in the panel's units and its double-resolution variant (invalid where there is none).
struct CWidgetPicture
{
    juce::Image normal, doubled;
};

CWidgetPicture getWidgetPicture (const char* fileName);

// Whether the context puts more than one device pixel into each unit, as on a zoomed or scaled
// screen: the doubled pictures then stay sharp where the normal ones would be blurred.
bool drawsDoubled (juce::Graphics& g);

// The picture with its top-left corner at (x, y), covering the normal picture's size in units:
// the doubled one where the context draws more than one pixel per unit.
void drawWidgetPicture (juce::Graphics& g, const juce::Image& normal, const juce::Image& doubled, int x,
                        int y);
