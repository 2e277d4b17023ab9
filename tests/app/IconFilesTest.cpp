// The icon files in resources/icons are what the artwork generator draws now: a drawing changed
// and not generated again fails here, at the size it changed.
#include "TevBinaryData.h"
#include "artgen/IconArt.h"
#include "platform/WindowIcons.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

namespace
{
const juce::File iconsFolder = juce::File (TEV_SOURCE_DIR).getChildFile ("resources").getChildFile ("icons");

juce::String describe (const iconart::IconFile& f, int size)
{
    return juce::String (f.name) + " at " + (size > 0 ? juce::String (size) : juce::String ("scalable"));
}

struct PngHeader
{
    int width = 0, height = 0, bitDepth = 0, colourType = -1;
};

// The IHDR chunk, which a PNG file must start with after its signature.
PngHeader readPngHeader (const juce::MemoryBlock& file)
{
    PngHeader h;
    const auto* b = static_cast<const unsigned char*> (file.getData());
    if (file.getSize() < 33 || juce::String::fromUTF8 ((const char*) b + 12, 4) != "IHDR")
        return h;
    auto word = [b] (size_t at)
    { return (int) ((b[at] << 24) | (b[at + 1] << 16) | (b[at + 2] << 8) | b[at + 3]); };
    h.width = word (16);
    h.height = word (20);
    h.bitDepth = b[24];
    h.colourType = b[25];
    return h;
}

// A picture as it comes back out of a PNG file: unpremultiplied to 8 bits and premultiplied again.
juce::Image throughPng (const juce::Image& image)
{
    juce::MemoryOutputStream out;
    juce::PNGImageFormat().writeImageToStream (image, out);
    return juce::ImageFileFormat::loadFrom (out.getData(), out.getDataSize());
}

// The first pixel where the premultiplied values differ by more than `tolerance`, as text; empty
// when there is none.
juce::String firstDifference (const juce::Image& a, const juce::Image& b, int tolerance)
{
    if (a.getBounds() != b.getBounds())
        return "sizes " + a.getBounds().toString() + " and " + b.getBounds().toString();
    for (int y = 0; y < a.getHeight(); ++y)
        for (int x = 0; x < a.getWidth(); ++x)
        {
            const auto p = a.getPixelAt (x, y).getPixelARGB(), q = b.getPixelAt (x, y).getPixelARGB();
            if (std::abs (p.getAlpha() - q.getAlpha()) > tolerance ||
                std::abs (p.getRed() - q.getRed()) > tolerance ||
                std::abs (p.getGreen() - q.getGreen()) > tolerance ||
                std::abs (p.getBlue() - q.getBlue()) > tolerance)
                return juce::String::formatted ("pixel (%d, %d): %08x and %08x", x, y,
                                                (unsigned) p.getNativeARGB(), (unsigned) q.getNativeARGB());
        }
    return {};
}

struct Difference
{
    int largest = 0;          // of any premultiplied channel of any pixel, 0 to 255
    double shareAbove2 = 0.0; // of the pixels with a channel more than 2 apart
};

Difference compare (const juce::Image& a, const juce::Image& b)
{
    Difference d;
    int above2 = 0;
    for (int y = 0; y < a.getHeight(); ++y)
        for (int x = 0; x < a.getWidth(); ++x)
        {
            const auto p = a.getPixelAt (x, y).getPixelARGB(), q = b.getPixelAt (x, y).getPixelARGB();
            const int most =
                std::max ({ std::abs (p.getAlpha() - q.getAlpha()), std::abs (p.getRed() - q.getRed()),
                            std::abs (p.getGreen() - q.getGreen()), std::abs (p.getBlue() - q.getBlue()) });
            d.largest = std::max (d.largest, most);
            above2 += most > 2 ? 1 : 0;
        }
    d.shareAbove2 = (double) above2 / (double) (a.getWidth() * a.getHeight());
    return d;
}

juce::Image renderSvg (const juce::XmlElement& svg, int size)
{
    juce::Image img (juce::Image::ARGB, size, size, true, juce::SoftwareImageType());
    if (auto drawable = juce::Drawable::createFromSVG (svg))
    {
        juce::Graphics g (img);
        // The drawing is laid out in its width and height of 64, which its view box maps to.
        drawable->draw (g, 1.0f, juce::AffineTransform::scale ((float) size / (float) iconart::designUnits));
    }
    return img;
}
} // namespace

TEST (IconFiles, EverySizeIsThePictureTheGeneratorDrawsNow)
{
    for (const auto& f : iconart::iconFiles)
        for (int size : iconart::iconSizes)
        {
            SCOPED_TRACE (describe (f, size));
            const auto file = iconart::themeFile (iconsFolder, f, size);
            juce::MemoryBlock bytes;
            ASSERT_TRUE (file.loadFileAsData (bytes)) << file.getFullPathName();

            // Eight bits each of red, green, blue and alpha.
            const auto header = readPngHeader (bytes);
            EXPECT_EQ (header.width, size);
            EXPECT_EQ (header.height, size);
            EXPECT_EQ (header.bitDepth, 8);
            EXPECT_EQ (header.colourType, 6);

            const auto stored = juce::ImageFileFormat::loadFrom (bytes.getData(), bytes.getSize());
            ASSERT_TRUE (stored.isValid());
            int transparent = 0, opaque = 0;
            for (int y = 0; y < size; ++y)
                for (int x = 0; x < size; ++x)
                {
                    const auto alpha = stored.getPixelAt (x, y).getAlpha();
                    transparent += alpha == 0 ? 1 : 0;
                    opaque += alpha == 255 ? 1 : 0;
                }
            EXPECT_GT (transparent, 0) << "no transparent pixel: the picture is not shaped";
            EXPECT_GT (opaque, size * size / 4) << "too little of the picture is drawn";

            // A step of antialiasing either way, for another platform's rounding in the renderer.
            const auto difference =
                firstDifference (stored, throughPng (iconart::renderIcon (f.icon, size)), 1);
            EXPECT_TRUE (difference.isEmpty())
                << difference << ": resources/icons differs from the drawing, run tev_artgen";
        }
}

TEST (IconFiles, TheEmbeddedPicturesAreTheThemeTreesOwn)
{
    auto same = [] (const char* data, int size, const juce::File& file)
    {
        juce::MemoryBlock bytes;
        return file.loadFileAsData (bytes) && bytes == juce::MemoryBlock (data, (size_t) size);
    };
    const auto& program = iconart::iconFiles[0];
    ASSERT_EQ (program.icon, iconart::Icon::program);

    // The 64-pixel copies that the Windows resources and the desktop registration take.
    const std::pair<const char*, int> legacy[] = {
        { TevBinaryData::app_png, TevBinaryData::app_pngSize },
        { TevBinaryData::instrument_png, TevBinaryData::instrument_pngSize },
        { TevBinaryData::layout_png, TevBinaryData::layout_pngSize },
    };
    for (size_t i = 0; i < iconart::iconFiles.size(); ++i)
    {
        const auto& f = iconart::iconFiles[i];
        SCOPED_TRACE (f.legacy);
        EXPECT_TRUE (same (legacy[i].first, legacy[i].second, iconsFolder.getChildFile (f.legacy)));
        EXPECT_TRUE (same (legacy[i].first, legacy[i].second, iconart::themeFile (iconsFolder, f, 64)));
    }

    // The window icons, one for each size of the theme tree.
    const auto window = getProgramIconFiles();
    ASSERT_EQ (window.size(), iconart::iconSizes.size());
    for (size_t i = 0; i < window.size(); ++i)
    {
        SCOPED_TRACE (iconart::iconSizes[i]);
        EXPECT_TRUE (same (window[i].first, window[i].second,
                           iconart::themeFile (iconsFolder, program, iconart::iconSizes[i])));
    }
}

TEST (IconFiles, TheScalableIconIsTheFullDrawing)
{
    for (const auto& f : iconart::iconFiles)
    {
        SCOPED_TRACE (describe (f, 0));
        const auto file = iconart::themeFile (iconsFolder, f, 0);
        const auto text = file.loadFileAsString();
        ASSERT_TRUE (text.isNotEmpty()) << file.getFullPathName();
        EXPECT_EQ (text, iconart::iconSvg (f.icon))
            << "resources/icons differs from the drawing: run tev_artgen";

        juce::XmlDocument parser (text);
        const auto svg = parser.getDocumentElement();
        ASSERT_NE (svg, nullptr) << parser.getLastParseError();
        EXPECT_EQ (svg->getTagName(), "svg");
        EXPECT_EQ (svg->getStringAttribute ("xmlns"), "http://www.w3.org/2000/svg");
        EXPECT_EQ (svg->getStringAttribute ("version"), "1.1");
        EXPECT_EQ (svg->getStringAttribute ("viewBox"), "0 0 64 64");
        // Every gradient that is referred to is defined.
        juce::StringArray defined;
        if (auto* defs = svg->getChildByName ("defs"))
            for (auto* gradient : defs->getChildIterator())
                defined.add (gradient->getStringAttribute ("id"));
        for (auto* shape : svg->getChildIterator())
            for (const auto* attribute : { "fill", "stroke" })
            {
                const auto paint = shape->getStringAttribute (attribute);
                if (paint.startsWith ("url(#"))
                {
                    EXPECT_TRUE (defined.contains (paint.fromFirstOccurrenceOf ("#", false, false)
                                                       .upToLastOccurrenceOf (")", false, false)))
                        << paint;
                }
            }

        // Drawn by another renderer, it is the picture at 64 and at 256 pixels but for a step or
        // two of antialiasing along some edges: nowhere much, and hardly anywhere at all.
        for (int size : { 64, 256 })
        {
            SCOPED_TRACE (size);
            const auto d = compare (renderSvg (*svg, size), iconart::renderIcon (f.icon, size));
            EXPECT_LE (d.largest, 12);
            EXPECT_LT (d.shareAbove2, 0.005);
        }
    }
}
