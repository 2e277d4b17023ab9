/*
 * Checks that widget pictures exist in a normal and a doubled size, and that widgets choose
 * between them by the scale they are drawn at. The first test compares the picture pairs with each
 * other by shrinking the doubled one. The others draw widgets into images off screen and compare
 * the result pixel by pixel with the picture expected at that scale. The helpers in the unnamed
 * namespace do the comparing: one gives an average distance, the other counts pixels that differ
 * by more than rounding.
 */
#include "support/ConsoleTestSupport.h"
#include "widgets/CKivo.h"
#include "widgets/CLED.h"
#include "widgets/CSwitch.h"
#include "widgets/WidgetImages.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
const char* const pictureNames[] = {
    "panel.png",       "kivo.png",         "switch_plain.png", "switch_up.png", "switch_down.png",
    "switch_left.png", "switch_right.png", "ring_centre.png",  "ring_00.png",   "ring_01.png",
    "ring_02.png",     "ring_03.png",      "ring_04.png",      "ring_05.png",   "ring_06.png",
    "ring_07.png",     "ring_08.png",      "ring_09.png",      "ring_10.png",   "led_green.png",
    "led_red.png",
};

// How far, on average per channel and pixel out of 255, a doubled picture shrunk by averaging
// each 2x2 block lies from the normal one.
double meanDifferenceWhenHalved (const juce::Image& normal, const juce::Image& doubled)
{
    // Collects the absolute differences of four channels, each between 0 and 1, over all pixels of
    // the normal picture. The doubled picture is expected to be exactly twice as large, which the
    // caller checks beforehand.
    double sum = 0.0;
    for (int y = 0; y < normal.getHeight(); ++y)
        for (int x = 0; x < normal.getWidth(); ++x)
        {
            const auto n = normal.getPixelAt (x, y);
            float a = 0, r = 0, g = 0, b = 0;
            for (int dy = 0; dy < 2; ++dy)
                for (int dx = 0; dx < 2; ++dx)
                {
                    // Premultiplied, as the pictures are drawn and composed.
                    const auto d = doubled.getPixelAt (2 * x + dx, 2 * y + dy);
                    a += d.getFloatAlpha();
                    // Weighting by alpha keeps the colour of a transparent pixel, which nobody
                    // sees, from counting as a difference.
                    r += d.getFloatRed() * d.getFloatAlpha();
                    g += d.getFloatGreen() * d.getFloatAlpha();
                    b += d.getFloatBlue() * d.getFloatAlpha();
                }
            sum += std::abs (a / 4 - n.getFloatAlpha()) +
                   std::abs (r / 4 - n.getFloatRed() * n.getFloatAlpha()) +
                   std::abs (g / 4 - n.getFloatGreen() * n.getFloatAlpha()) +
                   std::abs (b / 4 - n.getFloatBlue() * n.getFloatAlpha());
        }
    // Turns the sum into an average on the 0-255 scale: if every channel of every pixel is off by
    // 0.01, each pixel adds 0.04, and 0.04 * 255 / 4 gives 2.55.
    return sum * 255.0 / 4.0 / (double) (normal.getWidth() * normal.getHeight());
}

juce::Image shifted (const juce::Image& image, juce::Point<int> by)
{
    // The new image starts out transparent, so the strip the drawing moves away from is empty, and
    // whatever is pushed past the opposite edge is lost.
    juce::Image moved (juce::Image::ARGB, image.getWidth(), image.getHeight(), true);
    juce::Graphics g (moved);
    g.drawImageAt (image, by.x, by.y);
    return moved;
}

// The pixels of `picture` against those of `area` of `image`, which must be the same size.
int differingPixels (const juce::Image& image, juce::Rectangle<int> area, const juce::Image& picture)
{
    // These are EXPECT and not ASSERT because Google Test's ASSERT macros return without a value
    // and can't be used in a function returning int.
    EXPECT_EQ (area.getWidth(), picture.getWidth());
    EXPECT_EQ (area.getHeight(), picture.getHeight());
    int differing = 0;
    for (int y = 0; y < picture.getHeight(); ++y)
        for (int x = 0; x < picture.getWidth(); ++x)
        {
            const auto a = image.getPixelAt (area.getX() + x, area.getY() + y);
            const auto b = picture.getPixelAt (x, y);
            // A difference of 1 in a channel is accepted, since composing with premultiplied alpha
            // and converting back can round by that much. A pixel counts once, however many of its
            // channels differ.
            if (std::abs (a.getAlpha() - b.getAlpha()) > 1 || std::abs (a.getRed() - b.getRed()) > 1 ||
                std::abs (a.getGreen() - b.getGreen()) > 1 || std::abs (a.getBlue() - b.getBlue()) > 1)
                ++differing;
        }
    return differing;
}
} // namespace

TEST (DoubledPictures, EveryPictureHasOneOfTwiceItsSizeShowingTheSameDrawing)
{
    // The suffix goes before the extension, or at the end of a name that has none.
    EXPECT_EQ (getDoubledImageName ("kivo.png"), "kivo_2x.png");
    EXPECT_EQ (getDoubledImageName ("ring_00.png"), "ring_00_2x.png");
    EXPECT_EQ (getDoubledImageName ("noext"), "noext_2x");

    for (const auto* name : pictureNames)
    {
        const auto picture = getWidgetPicture (name);
        ASSERT_TRUE (picture.normal.isValid()) << name;
        ASSERT_TRUE (picture.doubled.isValid()) << name;
        EXPECT_EQ (picture.doubled.getWidth(), 2 * picture.normal.getWidth()) << name;
        EXPECT_EQ (picture.doubled.getHeight(), 2 * picture.normal.getHeight()) << name;
        // The same drawing, not a shifted or cropped one: halved again it lies far closer to the
        // normal picture than it would half a unit off; only the edges, which the finer pixels
        // place more exactly, differ.
        const double same = meanDifferenceWhenHalved (picture.normal, picture.doubled);
        // One pixel of the doubled picture is half a unit. Each shifted copy must lie more than
        // three times as far away as the unshifted one: with a distance of 1.0 in place, both
        // shifts must give more than 3.0.
        for (const auto shift : { juce::Point<int> (1, 0), juce::Point<int> (0, 1) })
            EXPECT_LT (3.0 * same,
                       meanDifferenceWhenHalved (picture.normal, shifted (picture.doubled, shift)))
                << name << " shifted by " << shift.toString();
    }
    EXPECT_FALSE (getWidgetPicture ("missing.png").doubled.isValid());
}

// The panel, a switch, a Kivo and its lit segment and a lamp: drawn at one pixel per unit they
// show the normal pictures, at two pixels per unit the doubled ones, pixel for pixel.
TEST (DoubledPictures, WidgetsDrawTheDoubledPicturesWhereAUnitCoversTwoPixels)
{
    CConsoleHarness h;
    auto& console = *h.console;
    auto* button = console.getSwitch (CConsole::shiftSwitch);
    auto* kivo = console.getKivoAt (0, 0);
    auto* lamp = console.getLed (0);
    ASSERT_TRUE (button != nullptr && kivo != nullptr && lamp != nullptr);
    // Index 0 of the ring is the centre lamp, so index 6 is the segment drawn with ring_05.png.
    auto* segment = kivo->ringLeds[6];
    ASSERT_NE (segment, nullptr);

    const auto panel = getWidgetPicture ("panel.png");
    const auto plain = getWidgetPicture ("switch_plain.png");
    const auto knob = getWidgetPicture ("kivo.png");
    const auto lit = getWidgetPicture ("ring_05.png");
    const auto green = getWidgetPicture ("led_green.png");

    for (const int scale : { 1, 2 })
    {
        auto pick = [scale] (const CWidgetPicture& p) { return scale == 1 ? p.normal : p.doubled; };
        auto snapshot = [scale] (juce::Component& c)
        { return c.createComponentSnapshot (c.getLocalBounds(), true, (float) scale); };
        // What a lamp draws into its parent, alone.
        auto lampDrawing = [scale] (const CLED& led, juce::Rectangle<int> parent)
        {
            // The lamp is drawn into an empty image of its parent's size, because over the knob or
            // panel its half transparent edges would mix with what lies beneath and no longer
            // equal the picture.
            juce::Image image (juce::Image::ARGB, parent.getWidth() * scale, parent.getHeight() * scale,
                               true);
            juce::Graphics g (image);
            g.addTransform (juce::AffineTransform::scale ((float) scale));
            led.paintInto (g);
            return image;
        };

        // The screw in the top left corner, where nothing else is drawn.
        const juce::Rectangle<int> corner (0, 0, 24 * scale, 24 * scale);
        EXPECT_EQ (differingPixels (snapshot (console), corner, pick (panel).getClippedImage (corner)), 0)
            << scale;

        const auto drawnButton = snapshot (*button);
        EXPECT_EQ (differingPixels (drawnButton, drawnButton.getBounds(), pick (plain)), 0) << scale;

        // The segment has to be dark while the knob is compared, as it would otherwise appear in
        // the snapshot. Setting it in each pass matters: the pass at scale 1 leaves it lit.
        segment->state = 0;
        const auto drawnKivo = snapshot (*kivo);
        EXPECT_EQ (differingPixels (drawnKivo, drawnKivo.getBounds(), pick (knob)), 0) << scale;
        segment->state = 2;
        EXPECT_EQ (differingPixels (lampDrawing (*segment, kivo->getLocalBounds()),
                                    segment->getBounds() * scale, pick (lit)),
                   0)
            << scale;

        lamp->state = 2;
        EXPECT_EQ (differingPixels (lampDrawing (*lamp, console.getLocalBounds()), lamp->getBounds() * scale,
                                    pick (green)),
                   0)
            << scale;
    }
}

// Between the two, the doubled pictures shrink rather than the normal ones grow.
TEST (DoubledPictures, InBetweenScalesDrawTheDoubledPicture)
{
    const auto plain = getWidgetPicture ("switch_plain.png");
    CSwitch button ("Shift", CConsole::shiftSwitch, 0, 0, 0);
    for (const float scale : { 1.25f, 1.5f })
    {
        const auto drawn = button.createComponentSnapshot (button.getLocalBounds(), true, scale);
        auto drawnFrom = [&] (const juce::Image& picture)
        {
            juce::Image image (juce::Image::ARGB, drawn.getWidth(), drawn.getHeight(), true);
            juce::Graphics g (image);
            // The scale is taken from the finished snapshot because image sizes are whole numbers:
            // a button 17 units wide at 1.25 would need 21.25 pixels. Using the plain factor here
            // would resample slightly differently and show false differences.
            g.addTransform (
                juce::AffineTransform::scale ((float) drawn.getWidth() / (float) button.getWidth(),
                                              (float) drawn.getHeight() / (float) button.getHeight()));
            g.drawImage (picture, button.getLocalBounds().toFloat());
            return image;
        };
        EXPECT_EQ (differingPixels (drawn, drawn.getBounds(), drawnFrom (plain.doubled)), 0) << scale;
        // The counterpart proves that the comparison can tell the two pictures apart at this
        // scale; otherwise the zero above would mean little.
        EXPECT_GT (differingPixels (drawn, drawn.getBounds(), drawnFrom (plain.normal)), 0) << scale;
    }

    juce::Image canvas (juce::Image::ARGB, 4, 4, true);
    for (const auto& [scale, doubled] : { std::pair { 1.0f, false }, std::pair { 0.5f, false },
                                          std::pair { 1.25f, true }, std::pair { 2.0f, true } })
    {
        // A new Graphics for each row starts without a transform; on a shared one the scales would
        // multiply.
        juce::Graphics g (canvas);
        g.addTransform (juce::AffineTransform::scale (scale));
        EXPECT_EQ (drawsDoubled (g), doubled) << scale;
    }
}
