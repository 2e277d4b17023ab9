#include "TevBinaryData.h"
#include "widgets/CLED.h"
#include "widgets/WidgetImages.h"

#include <gtest/gtest.h>

namespace
{
int embeddedPictureCount()
{
    int count = 0;
    for (int i = 0; i < TevBinaryData::namedResourceListSize; ++i)
        if (juce::String (TevBinaryData::originalFilenames[i]).endsWithIgnoreCase (".png"))
            ++count;
    return count;
}

juce::Image cachedPicture (const char* fileName)
{
    return juce::ImageCache::getFromHashCode (
        (juce::int64) (juce::pointer_sized_int) getWidgetImageData (fileName).first);
}

bool samePixels (const juce::Image& a, const juce::Image& b)
{
    if (a.getBounds() != b.getBounds() || a.getFormat() != b.getFormat())
        return false;
    for (int y = 0; y < a.getHeight(); ++y)
        for (int x = 0; x < a.getWidth(); ++x)
            if (a.getPixelAt (x, y).getARGB() != b.getPixelAt (x, y).getARGB())
                return false;
    return true;
}

const char* const sampleNames[] = { "panel.png",   "panel_2x.png",  "kivo.png",       "ring_00_2x.png",
                                    "led_red.png", "switch_up.png", "ring_centre.png" };
} // namespace

// What the prefetch decoded is what every widget then takes: found under the key they take it
// by, so that nothing is decoded a second time, and each the picture of its own data.
TEST (PicturePrefetch, WidgetsTakeThePicturesItDecoded)
{
    // Whatever an earlier start left in the cache goes, so that what is there comes from here.
    juce::ImageCache::releaseUnusedImages();

    CPicturePrefetch prefetch;
    ASSERT_TRUE (prefetch.start());
    EXPECT_FALSE (prefetch.start());
    EXPECT_EQ (prefetch.collect(), embeddedPictureCount());
    EXPECT_EQ (prefetch.collect(), 0);

    for (const auto* name : sampleNames)
    {
        const auto cached = cachedPicture (name);
        ASSERT_TRUE (cached.isValid()) << name;
        EXPECT_EQ (getWidgetImage (name).getPixelData(), cached.getPixelData()) << name;

        const auto [data, size] = getWidgetImageData (name);
        EXPECT_TRUE (samePixels (cached, juce::ImageFileFormat::loadFrom (data, (size_t) size))) << name;

        CLED lamp ("lamp", 0, 0, data, size);
        EXPECT_EQ (lamp.image.getPixelData(), cached.getPixelData()) << name;
    }
}

// A picture taken before the prefetch ends stays the one its takers share: the prefetch's own
// decoding of it is dropped rather than put in its place.
TEST (PicturePrefetch, KeepsThePicturesTheCacheHoldsAlready)
{
    juce::ImageCache::releaseUnusedImages();
    const auto taken = getWidgetImage ("kivo.png");
    const auto doubled = getWidgetImage ("kivo_2x.png");
    ASSERT_TRUE (taken.isValid() && doubled.isValid());

    CPicturePrefetch prefetch;
    ASSERT_TRUE (prefetch.start());
    EXPECT_EQ (prefetch.collect(), embeddedPictureCount() - 2);
    EXPECT_EQ (getWidgetImage ("kivo.png").getPixelData(), taken.getPixelData());
    EXPECT_EQ (getWidgetImage ("kivo_2x.png").getPixelData(), doubled.getPixelData());
}
