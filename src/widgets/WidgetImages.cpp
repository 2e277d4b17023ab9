#include "WidgetImages.h"

#include "TevBinaryData.h"

#include <algorithm>
#include <atomic>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace
{
// The image cache's key for embedded data, as it takes pictures from memory: their address.
juce::int64 cacheKey (const void* data)
{
    return (juce::int64) (juce::pointer_sized_int) data;
}
} // namespace

struct CPicturePrefetch::Worker : public juce::Thread
{
    Worker() : juce::Thread ("Picture prefetch") {}

    // Only decodes: the image cache is filled on the thread that takes the pictures.
    void run() override
    {
        for (auto& [data, size, image] : pictures)
            image = juce::ImageFileFormat::loadFrom (data, (size_t) size);
    }

    struct Picture
    {
        const void* data;
        int size;
        juce::Image image;
    };
    std::vector<Picture> pictures;
    size_t bytes = 0;
};

CPicturePrefetch::CPicturePrefetch() = default;

CPicturePrefetch::~CPicturePrefetch()
{
    for (auto& worker : workers)
        worker->waitForThreadToExit (-1);
}

bool CPicturePrefetch::start()
{
    if (! workers.empty())
        return false;

    std::vector<Worker::Picture> pictures;
    for (int i = 0; i < TevBinaryData::namedResourceListSize; ++i)
    {
        int size = 0;
        const auto* data = TevBinaryData::getNamedResource (TevBinaryData::namedResourceList[i], size);
        if (data != nullptr && juce::String (TevBinaryData::originalFilenames[i]).endsWithIgnoreCase (".png"))
            pictures.push_back ({ data, size, {} });
    }

    // The doubled panel alone is most of the work: the largest first, each to the thread with
    // the least to do so far.
    std::sort (pictures.begin(), pictures.end(),
               [] (const auto& a, const auto& b) { return a.size > b.size; });
    const auto numWorkers = (size_t) juce::jlimit (1, maxThreads, (int) std::thread::hardware_concurrency());
    for (size_t i = 0; i < numWorkers; ++i)
        workers.push_back (std::make_unique<Worker>());
    for (auto& picture : pictures)
    {
        auto& least = *std::min_element (workers.begin(), workers.end(),
                                         [] (const auto& a, const auto& b) { return a->bytes < b->bytes; });
        least->bytes += (size_t) picture.size;
        least->pictures.push_back (std::move (picture));
    }

    // A thread that cannot start leaves its pictures to be decoded when they are first taken.
    for (auto& worker : workers)
        worker->startThread();
    return true;
}

int CPicturePrefetch::collect()
{
    int handed = 0;
    for (auto& worker : workers)
    {
        worker->waitForThreadToExit (-1);
        for (const auto& picture : worker->pictures)
            if (picture.image.isValid() &&
                juce::ImageCache::getFromHashCode (cacheKey (picture.data)).isNull())
            {
                juce::ImageCache::addImageToCache (picture.image, cacheKey (picture.data));
                ++handed;
            }
    }
    workers.clear();
    return handed;
}

namespace
{
// The start's own prefetch.
std::mutex prefetchLock;
std::unique_ptr<CPicturePrefetch> prefetch;
bool prefetchStarted = false;
std::atomic<bool> prefetchPending { false };
} // namespace

void prefetchWidgetPictures()
{
    const std::lock_guard<std::mutex> lock (prefetchLock);
    if (prefetchStarted)
        return;
    prefetchStarted = true;
    prefetch = std::make_unique<CPicturePrefetch>();
    prefetchPending = prefetch->start();
    if (! prefetchPending)
        prefetch.reset(); // each picture is decoded when it is first taken, as it always could be
}

void awaitWidgetPictures()
{
    if (! prefetchPending.load())
        return;
    const std::lock_guard<std::mutex> lock (prefetchLock);
    if (prefetch != nullptr)
        prefetch->collect();
    prefetch.reset();
    prefetchPending = false;
}

juce::Image getEmbeddedPicture (const void* data, int size)
{
    if (data == nullptr || size <= 0)
        return {};
    awaitWidgetPictures();
    return juce::ImageCache::getFromMemory (data, size);
}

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
    return getEmbeddedPicture (data, size);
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
