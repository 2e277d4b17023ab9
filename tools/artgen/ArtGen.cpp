// Draws the console artwork and the document icons that the program embeds.
//
//   tev_artgen RESOURCES              writes RESOURCES/images/*.png, each also at double
//                                     resolution (*_2x.png), RESOURCES/icons/*.png and the icon
//                                     theme tree RESOURCES/icons/hicolor (IconArt.h)
//   tev_artgen RESOURCES --preview F  also writes F: the panel with every widget picture placed
//                                     on it, some rings and lamps lit and sample display text,
//                                     and F with "_2x" before its extension from the doubled ones
//
// Everything is drawn with the software renderer and without fonts, so the pictures come out the
// same on every machine. The preview is the only part that uses fonts; it is never embedded.

#include "IconArt.h"
#include "console/PanelGeometry.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <cmath>
#include <iostream>

namespace
{
using juce::Colour;
using juce::ColourGradient;
using juce::Graphics;
using juce::Image;
using juce::Path;
using juce::Rectangle;

constexpr float pi = juce::MathConstants<float>::pi;

// Panel geometry: the program's own, so that the pictures fit where the widgets go.
constexpr int panelWidth = panel::width;
constexpr int panelHeight = panel::height;
// These are references to arrays, not pointers, so the array sizes stay known to the range loops
// and to std::size further down.
constexpr auto& kivoRowY = panel::kivoRowY;
constexpr auto& lcdY = panel::lcdY;
constexpr int lcdX = panel::lcdX;
constexpr int lcdWidth = panel::lcdWidth;
constexpr int lcdLineHeight = panel::lcdLineHeight;
constexpr auto& switchPlaces = panel::switches;
constexpr auto& lampPlaces = panel::lamps;
constexpr auto& kivoColumnX = panel::kivoColumnX;
constexpr auto& labels = panel::labels;
constexpr int labelHeight = panel::labelHeight;

// A rectangle in the knob picture's units. The same box clips an unlit light pipe, cuts out its
// lit picture and places that picture in the preview.
struct Box
{
    int x, y, w, h;
    Rectangle<int> rect() const { return { x, y, w, h }; }
};

// The values are also indices: Artwork::buttons is filled by them, and the image number of a panel
// switch is compared with plainButton and used to pick the picture. Their order must therefore
// match those image numbers.
enum ButtonKind
{
    plainButton,
    upButton,
    downButton,
    leftButton,
    rightButton
};

// Kivo geometry in the knob picture's own coordinates.
constexpr int kivoWidth = 40;
// Less than the width on purpose of the layout: around the centre at 20 the body would reach down
// to 39.6, so the picture cuts off its lowest 3.6 units.
constexpr int kivoHeight = 36;
constexpr float kivoCentre = 20.0f;
constexpr float capRadius = 10.6f;
// Must stay larger than segmentOuter, so that the whole ring lies on the opaque body.
constexpr float bodyRadius = 19.6f;
// The ring runs from 12.6 to 18.4, which leaves 2 units between it and the cap at 10.6 for the
// cap's shadow.
constexpr float segmentInner = 12.6f;
constexpr float segmentOuter = 18.4f;

// In clockwise order from the lower left over the top (index 5) to the lower right. segmentArcs,
// the ring_NN file names and the preview's bars all count in this order, so reordering the boxes
// would light the wrong segments.
constexpr std::array<Box, 11> ringBoxes { {
    { 4, 26, 8, 6 },
    { 2, 21, 8, 4 },
    { 2, 14, 8, 5 },
    { 5, 7, 8, 7 },
    { 11, 3, 6, 8 },
    { 19, 2, 3, 8 },
    { 23, 3, 6, 8 },
    { 27, 7, 8, 7 },
    { 31, 14, 8, 5 },
    { 31, 21, 8, 4 },
    { 28, 25, 8, 7 },
} };
// Its centre is at (20.5, 33.5), half a unit right of the knob's own centre line; centreLedCircle
// follows the box.
constexpr Box centreLedBox { 19, 32, 3, 3 };

// The colour of the floor of every well; the knob body fades into it so that the panel can
// continue the well where the knob picture ends at its bottom edge.
const Colour wellFloor { 0xff0e0f11 };
const Colour faceTop { 0xff383b40 };
const Colour faceBottom { 0xff27292d };

// The picture starts cleared to transparent, so whatever a drawing does not cover stays
// see-through. The image type is given explicitly to avoid the platform's native one.
Image newImage (int w, int h)
{
    return Image (Image::ARGB, w, h, true, juce::SoftwareImageType());
}

// Every picture is drawn in the panel's own units; at a scale of 2 the same drawing fills a
// picture of twice the size, for screens that show one unit with two pixels.
Image newImage (int w, int h, int scale)
{
    return newImage (w * scale, h * scale);
}

// Call this right after making the Graphics: a transform affects only what is drawn or clipped
// later. From then on coordinates are in panel units, while sizes and cut-outs of the image itself
// remain in pixels.
void scaleDrawing (Graphics& g, int scale)
{
    if (scale != 1)
        g.addTransform (juce::AffineTransform::scale ((float) scale));
}

Rectangle<float> circle (float cx, float cy, float r)
{
    return { cx - r, cy - r, 2.0f * r, 2.0f * r };
}

//==============================================================================================
// Ring segments.

struct Arc
{
    float from, to; // JUCE arc angles: 0 at twelve o'clock, clockwise
};

// Each segment sits in the middle of the angles that its rectangle can hold, within the angles
// where the program's ring pointing chooses that segment, so a click lands on the segment it
// lights. All segments get the same length where their rectangle leaves room for it.
std::array<Arc, 11> segmentArcs()
{
    // Points (20 - x, y - 20) between neighbouring segments, as the ring pointing uses them.
    constexpr float gaps[10][2] = { { 19.5f, 7.5f },    { 21.0f, -1.5f },   { 19.0f, -10.0f },
                                    { 13.0f, -17.0f },  { 4.5f, -20.5f },   { -4.5f, -20.5f },
                                    { -12.5f, -17.0f }, { -18.0f, -10.0f }, { -20.0f, -1.5f },
                                    { -18.5f, 7.5f } };
    // Angle 0 below the centre, growing clockwise on screen.
    std::array<float, 12> edges {};
    // With x as the first argument, atan2 measures from straight below. The first gap (19.5, 7.5)
    // gives about 69 degrees and the second about 94. Past the top the result turns negative, so a
    // full turn is added: the sixth gap becomes 192 instead of -168, and the edges keep rising.
    for (size_t i = 0; i < 10; ++i)
    {
        const float a = std::atan2 (gaps[i][0], gaps[i][1]);
        edges[i + 1] = a < 0.0f ? a + 2.0f * pi : a;
    }
    // The first and last segments have a gap on one side only. Their outer edges are set by
    // repeating the width of the neighbouring segment, which gives about 44 and 318 degrees.
    edges[0] = edges[1] - (edges[2] - edges[1]);
    edges[11] = edges[10] + (edges[10] - edges[9]);

    // Half of a segment's length, so no segment is longer than 15 degrees.
    constexpr float maxHalfLength = 7.5f * pi / 180.0f;
    constexpr int steps = 400, radialSteps = 50;
    std::array<Arc, 11> arcs {};
    for (size_t k = 0; k < arcs.size(); ++k)
    {
        const auto box = ringBoxes[k].rect().toFloat();
        float lo = 0.0f, hi = 0.0f;
        bool found = false;
        // Tries 401 angles from edge to edge. At each one, 50 points spread over the ring's
        // thickness are tested against the segment's box.
        for (int i = 0; i <= steps; ++i)
        {
            const float t = edges[k] + (edges[k + 1] - edges[k]) * (float) i / (float) steps;
            int inside = 0;
            for (int j = 0; j < radialSteps; ++j)
            {
                const float r =
                    segmentInner + (segmentOuter - segmentInner) * ((float) j + 0.5f) / (float) radialSteps;
                // The minus before the sine makes the angle run clockwise on screen: 90 degrees is
                // left of the centre, 180 is above it.
                if (box.contains (kivoCentre - r * std::sin (t), kivoCentre + r * std::cos (t)))
                    ++inside;
            }
            // An angle counts when at least 40 of its 50 points lie in the box, that is 80
            // percent, reckoned in whole numbers. lo keeps the first such angle and hi the last.
            if (inside * 5 >= radialSteps * 4)
            {
                if (! found)
                    lo = t;
                hi = t;
                found = true;
            }
        }
        // With no fitting angle the segment sits midway between its edges; the lower limit below
        // then gives it its length.
        if (! found)
            lo = hi = 0.5f * (edges[k] + edges[k + 1]);
        const float middle = 0.5f * (lo + hi);
        // The limit of 4 degrees is applied last, so a segment is at least 8 degrees long even
        // where its box has less room.
        const float half = juce::jmax (std::min (0.5f * (hi - lo), maxHalfLength), 4.0f * pi / 180.0f);
        // Adding half a turn changes from angles counted from below to JUCE's, counted from twelve
        // o'clock. Left of the centre, 90 becomes 270. Both run clockwise, so from stays below to.
        arcs[k] = { middle - half + pi, middle + half + pi };
    }
    return arcs;
}

Path segmentPath (size_t index)
{
    // Worked out once, on the first call, because the search tests some 220,000 points. The index
    // must be below 11; it is not checked here.
    static const std::array<Arc, 11> arcs = segmentArcs();
    Path p;
    // The last argument is the hole's size as a share of the outer size, here 12.6 / 18.4 or about
    // 0.68, and not a radius.
    p.addPieSegment (circle (kivoCentre, kivoCentre, segmentOuter), arcs[index].from, arcs[index].to,
                     segmentInner / segmentOuter);
    return p;
}

// The radius of 1.45 leaves 0.05 units to the edge of the 3-unit box, so cutting out the box does
// not clip the circle.
Rectangle<float> centreLedCircle()
{
    return circle ((float) centreLedBox.x + 1.5f, (float) centreLedBox.y + 1.5f, 1.45f);
}

ColourGradient segmentGradient (Colour innerColour, Colour midColour, Colour outerColour)
{
    ColourGradient cg (innerColour, kivoCentre, kivoCentre, outerColour, kivoCentre + segmentOuter,
                       kivoCentre, true);
    // Positions are shares of the outer radius. The inner colour holds from the centre to the
    // ring's inner edge, the middle colour sits at 15.5 / 18.4, about 0.84, and the outer colour
    // at 1. The visible ring thus gets the full run of colours.
    cg.addColour (segmentInner / segmentOuter, innerColour);
    cg.addColour ((segmentInner + segmentOuter) * 0.5f / segmentOuter, midColour);
    return cg;
}

Image makeSegment (size_t index, int scale)
{
    // Drawn where the segment lies in a whole knob picture and cut out afterwards, so that its
    // edge pixels fall exactly on those of the unlit pipe in makeKivo.
    Image canvas = newImage (kivoWidth, kivoHeight, scale);
    {
        Graphics g (canvas);
        scaleDrawing (g, scale);
        g.setGradientFill (segmentGradient (Colour (0xffd8140c), Colour (0xffff6a4c), Colour (0xffe81e10)));
        g.fillPath (segmentPath (index));
    }
    // The cut is made in pixels, so the box is scaled too: segment 0, at (4, 26) and 8 by 6,
    // becomes (8, 52) and 16 by 12 at double size. getClippedImage still refers to the canvas;
    // createCopy gives the piece its own pixels.
    return canvas.getClippedImage (ringBoxes[index].rect() * scale).createCopy();
}

Image makeCentreLed (int scale)
{
    // Same method as makeSegment: draw in the knob's coordinates, then cut out the box.
    Image canvas = newImage (kivoWidth, kivoHeight, scale);
    {
        Graphics g (canvas);
        scaleDrawing (g, scale);
        const auto c = centreLedCircle();
        g.setGradientFill (ColourGradient (Colour (0xffff8a70), c.getCentreX() - 0.3f, c.getCentreY() - 0.3f,
                                           Colour (0xffe01a0e), c.getCentreX() + 1.6f, c.getCentreY(), true));
        g.fillEllipse (c);
    }
    return canvas.getClippedImage (centreLedBox.rect() * scale).createCopy();
}

//==============================================================================================
// Knob and buttons.

Image makeKivo (int scale)
{
    // Painted from back to front: body, unlit pipes, shadow, cap. The shadow has to come after the
    // pipes to darken them and before the cap that covers its middle.
    Image img = newImage (kivoWidth, kivoHeight, scale);
    Graphics g (img);
    scaleDrawing (g, scale);
    const float c = kivoCentre;

    // Body: opaque out to the ring's outer edge, because clicks on the ring set the value and only
    // count where the picture is opaque.
    ColourGradient body (Colour (0xff17181b), c, c, wellFloor, c + bodyRadius, c, true);
    body.addColour (0.8, Colour (0xff131417));
    g.setGradientFill (body);
    g.fillEllipse (circle (c, c, bodyRadius));

    // Unlit light pipes, exactly under the lit pictures.
    for (size_t k = 0; k < ringBoxes.size(); ++k)
    {
        // Restores the clip region at the end of each round. Without it every clip would be
        // intersected with the earlier ones, and soon nothing would be drawn.
        Graphics::ScopedSaveState state (g);
        // The lit picture is cut to the same box, so no part of an unlit pipe can show beside it.
        g.reduceClipRegion (ringBoxes[k].rect());
        g.setGradientFill (segmentGradient (Colour (0xff1e0e0e), Colour (0xff2c1312), Colour (0xff200e0d)));
        g.fillPath (segmentPath (k));
    }
    {
        Graphics::ScopedSaveState state (g);
        g.reduceClipRegion (centreLedBox.rect());
        g.setColour (Colour (0xff2a1211));
        g.fillEllipse (centreLedCircle());
    }

    // Shadow the cap throws on the ring, a little towards the bottom right.
    ColourGradient shadow (juce::Colours::black.withAlpha (0.75f), c + 0.4f, c + 0.9f,
                           juce::Colours::transparentBlack, c + 0.4f + capRadius + 2.2f, c + 0.9f, true);
    // Stays dark up to 10.6 / 12.8 of the radius, about 0.83, where the cap's edge is, and fades
    // out over the remaining 2.2 units.
    shadow.addColour (capRadius / (capRadius + 2.2f), juce::Colours::black.withAlpha (0.7f));
    g.setGradientFill (shadow);
    g.fillEllipse (circle (c + 0.4f, c + 0.9f, capRadius + 2.2f));

    // Skirt of the cap, knurled.
    g.setGradientFill (
        ColourGradient (Colour (0xffa3a6ab), c, c - capRadius, Colour (0xff55585d), c, c + capRadius, false));
    g.fillEllipse (circle (c, c, capRadius));
    // One groove every 10 degrees, from 8.9 to 10.4: outside the top face at 8.3 and inside the
    // cap's edge at 10.6.
    for (int i = 0; i < 36; ++i)
    {
        const float a = (float) i * 2.0f * pi / 36.0f;
        // Screen y grows downwards, so the minus puts groove 0 at the top.
        const float sx = std::sin (a), cy = -std::cos (a);
        g.setColour (juce::Colours::black.withAlpha (0.22f));
        g.drawLine (c + sx * 8.9f, c + cy * 8.9f, c + sx * 10.4f, c + cy * 10.4f, 0.7f);
    }
    g.setColour (juce::Colours::black.withAlpha (0.55f));
    g.drawEllipse (circle (c, c, capRadius - 0.3f), 0.6f);

    // Top face, slightly dished, lit from the top left.
    const float face = 8.3f;
    // The gradient reaches 14.1 units from the bright point. The far rim of the face is about 13
    // away, so the face does not run into a flat area of the end colour.
    ColourGradient top (Colour (0xfff2f3f5), c - 3.2f, c - 3.8f, Colour (0xffa9adb3), c - 3.2f + face * 1.7f,
                        c - 3.8f, true);
    g.setGradientFill (top);
    g.fillEllipse (circle (c, c - 0.3f, face));
    g.setGradientFill (ColourGradient (juce::Colours::black.withAlpha (0.28f), c, c - face,
                                       juce::Colours::white.withAlpha (0.35f), c, c + face, false));
    g.drawEllipse (circle (c, c - 0.3f, face - 0.35f), 0.7f);
    g.setColour (juce::Colours::white.withAlpha (0.10f));
    g.drawEllipse (circle (c, c - 0.3f, face - 2.6f), 0.6f);
    return img;
}

Image makeButton (int w, int h, ButtonKind kind, int scale)
{
    Image img = newImage (w, h, scale);
    Graphics g (img);
    scaleDrawing (g, scale);
    const float cx = (float) w * 0.5f;
    const float r = kind == plainButton ? 8.2f : 10.9f;
    const float cy = kind == plainButton ? 8.5f : 11.1f;
    // What is left of the height below the face, less a margin of 0.2. A plain button, 18 high,
    // gets 18 - 16.7 - 0.2 = 1.1; an arrow button, 23 high, gets 0.8. A height that leaves nothing
    // would hide the side or push it upwards.
    const float drop = (float) h - (cy + r) - 0.2f;

    // The side of the button shows below its face.
    g.setGradientFill (
        ColourGradient (Colour (0xff55585d), cx, cy, Colour (0xff26282b), cx, cy + r + drop, false));
    // The same circle as the face, moved down by drop; the face drawn over it leaves a crescent at
    // the bottom.
    g.fillEllipse (circle (cx, cy + drop, r));

    ColourGradient faceFill (Colour (0xffdcdee1), cx - r * 0.35f, cy - r * 0.45f, Colour (0xff85888e),
                             cx - r * 0.35f + r * 1.55f, cy - r * 0.45f, true);
    g.setGradientFill (faceFill);
    g.fillEllipse (circle (cx, cy, r));
    g.setGradientFill (ColourGradient (juce::Colours::white.withAlpha (0.45f), cx, cy - r,
                                       juce::Colours::black.withAlpha (0.35f), cx, cy + r, false));
    g.drawEllipse (circle (cx, cy, r - 0.45f), 0.8f);
    g.setColour (juce::Colours::black.withAlpha (0.55f));
    g.drawEllipse (circle (cx, cy, r), 0.5f);
    // A shallow dish in the middle.
    g.setGradientFill (ColourGradient (juce::Colours::black.withAlpha (0.16f), cx, cy - r * 0.6f,
                                       juce::Colours::white.withAlpha (0.22f), cx, cy + r * 0.6f, false));
    g.drawEllipse (circle (cx, cy, r * 0.62f), 0.7f);

    if (kind != plainButton)
    {
        Path arrow;
        // Points up and lies around the origin, so that the rotation below turns it in place.
        arrow.addTriangle (0.0f, -3.6f, 3.9f, 2.3f, -3.9f, 2.3f);
        // Clockwise on screen. The left button has no test of its own: it is the case that
        // remains, at three quarters of a turn.
        const float turn = kind == upButton      ? 0.0f
                           : kind == rightButton ? 0.5f * pi
                           : kind == downButton  ? pi
                                                 : 1.5f * pi;
        // The order matters: turn around the origin first, then move to the middle of the face.
        const auto place = juce::AffineTransform::rotation (turn).translated (cx, cy);
        g.setColour (juce::Colours::white.withAlpha (0.45f));
        // A light copy goes underneath, shifted after the rotation, so the highlight lies below
        // the arrow whichever way it points.
        g.fillPath (arrow, place.translated (0.0f, 0.8f));
        g.setColour (Colour (0xff2a2c30));
        g.fillPath (arrow, place);
    }
    return img;
}

// The lens fills the 4 by 4 picture and covers exactly the unlit lens that drawLampWell paints at
// the lamp's position. The bright core sits a little up and left of the middle, as in the other
// lit parts.
Image makeLamp (Colour core, Colour edge, int scale)
{
    Image img = newImage (4, 4, scale);
    Graphics g (img);
    scaleDrawing (g, scale);
    g.setGradientFill (ColourGradient (core, 1.6f, 1.5f, edge, 1.6f + 2.6f, 1.5f, true));
    g.fillEllipse (0.0f, 0.0f, 4.0f, 4.0f);
    return img;
}

//==============================================================================================
// Panel.

void drawScrew (Graphics& g, float cx, float cy)
{
    g.setColour (juce::Colours::black.withAlpha (0.6f));
    g.fillEllipse (circle (cx, cy + 0.5f, 4.4f));
    g.setGradientFill (ColourGradient (Colour (0xff9a9ea4), cx - 1.5f, cy - 2.0f, Colour (0xff464a50),
                                       cx + 2.5f, cy + 3.0f, false));
    g.fillEllipse (circle (cx, cy, 3.9f));
    g.setColour (juce::Colours::black.withAlpha (0.45f));
    g.drawEllipse (circle (cx, cy, 3.9f), 0.5f);
    // Cross recess.
    Path cross;
    // The two bars overlap in the middle. A Path fills by the non-zero rule unless told otherwise,
    // so the overlap is filled and does not become a hole.
    cross.addRectangle (-2.4f, -0.45f, 4.8f, 0.9f);
    cross.addRectangle (-0.45f, -2.4f, 0.9f, 4.8f);
    // Turned by 0.35 radians, about 20 degrees, then moved to the screw's centre; the light copy
    // is drawn first so that the dark recess covers most of it.
    const auto turned = juce::AffineTransform::rotation (0.35f).translated (cx, cy);
    g.setColour (juce::Colours::white.withAlpha (0.25f));
    g.fillPath (cross, turned.translated (0.4f, 0.5f));
    g.setColour (Colour (0xff202226));
    g.fillPath (cross, turned);
}

// A round hole in the face: its upper wall lies in shadow, the lower one catches the light.
void drawWell (Graphics& g, float cx, float cy, float r, float wall)
{
    g.setGradientFill (ColourGradient (Colour (0xff0b0c0d), cx - r * 0.6f, cy - r * 0.8f, Colour (0xff5a5e65),
                                       cx + r * 0.5f, cy + r * 0.9f, false));
    g.fillEllipse (circle (cx, cy, r));
    // The same colour as the rim of the knob's body, so no seam shows where the knob picture ends.
    g.setColour (wellFloor);
    // Set 0.25 lower than the hole, which makes the wall thicker at the top and thinner at the
    // bottom: 1.65 against 1.15 units for a knob's wall of 1.4.
    g.fillEllipse (circle (cx, cy + 0.25f, r - wall));
}

void drawLampWell (Graphics& g, const panel::Lamp& lamp)
{
    // A lamp's position is the top left corner of its 4-unit picture, hence the 2 to its centre.
    const float cx = (float) lamp.x + 2.0f, cy = (float) lamp.y + 2.0f;
    drawWell (g, cx, cy, 3.4f, 0.8f);
    g.setColour (juce::Colours::black);
    g.fillEllipse (circle (cx, cy, 2.4f));
    const Colour off = lamp.red ? Colour (0xff341614) : Colour (0xff173019);
    g.setGradientFill (ColourGradient (off.brighter (0.3f), cx - 0.4f, cy - 0.5f, off.darker (0.5f),
                                       cx + 2.2f, cy - 0.5f, true));
    g.fillEllipse ((float) lamp.x, (float) lamp.y, 4.0f, 4.0f);
}

void drawLcdWindow (Graphics& g, int lcd)
{
    // lcd is the index of a display, 0 to 3, each of them two text lines high. Bezel and glass are
    // measured outwards from the text area, so they follow when the geometry changes.
    const float top = (float) lcdY[(size_t) lcd];
    const float left = (float) lcdX;
    const float right = (float) (lcdX + lcdWidth);
    const float bottom = top + 2.0f * (float) lcdLineHeight;

    // Recessed bezel.
    const Rectangle<float> bezel (left - 8.0f, top - 7.0f, right - left + 16.0f, bottom - top + 14.0f);
    g.setGradientFill (ColourGradient (Colour (0xff141518), 0.0f, bezel.getY(), Colour (0xff565a61), 0.0f,
                                       bezel.getBottom(), false));
    g.fillRoundedRectangle (bezel, 3.5f);
    g.setColour (Colour (0xff08090a));
    g.fillRoundedRectangle (bezel.reduced (1.5f), 2.5f);

    // Glass: dark enough for the text to stand out, with a faint reflection across its upper half.
    const Rectangle<float> glass (left - 4.0f, top - 3.0f, right - left + 8.0f, bottom - top + 6.0f);
    g.setGradientFill (ColourGradient (Colour (0xff071417), 0.0f, glass.getY(), Colour (0xff0c2226), 0.0f,
                                       glass.getBottom(), false));
    g.fillRect (glass);
    // A slanted band from the left edge over the full height, 150 units wide at the top and 120 at
    // the bottom.
    Path sheen;
    sheen.startNewSubPath (glass.getX(), glass.getY());
    sheen.lineTo (glass.getX() + 150.0f, glass.getY());
    sheen.lineTo (glass.getX() + 120.0f, glass.getBottom());
    sheen.lineTo (glass.getX(), glass.getBottom());
    sheen.closeSubPath();
    g.setColour (juce::Colours::white.withAlpha (0.018f));
    g.fillPath (sheen);
    g.setColour (juce::Colours::black.withAlpha (0.55f));
    // Two rows under the upper edge, the first darker than the second, make the shadow that the
    // bezel throws on the glass.
    g.fillRect (glass.withHeight (1.0f));
    g.setColour (juce::Colours::black.withAlpha (0.25f));
    g.fillRect (glass.withHeight (1.0f).translated (0.0f, 1.0f));
    g.setColour (Colour (0xff7fffd4).withAlpha (0.06f));
    g.drawRect (glass, 1.0f);
}

// The maker's mark, built from strokes so that it needs no font.
Path tevMark (float x, float y, float h)
{
    // All measures are shares of the height. At 18 the stroke is 3.6, a letter 14.04 and the space
    // 3.96, so E starts 18 to the right of T and the whole mark is about 48 wide. Overlapping
    // strokes fill as one shape.
    const float s = h * 0.2f; // stroke
    const float w = h * 0.78f;
    const float space = h * 0.22f;
    Path p;
    // T
    p.addRectangle (x, y, w, s);
    p.addRectangle (x + (w - s) * 0.5f, y, s, h);
    // E
    const float ex = x + w + space;
    p.addRectangle (ex, y, s, h);
    p.addRectangle (ex, y, w * 0.86f, s);
    p.addRectangle (ex, y + (h - s) * 0.5f, w * 0.74f, s);
    p.addRectangle (ex, y + h - s, w * 0.86f, s);
    // V
    const float vx = ex + w * 0.86f + space;
    // One closed outline: down the inner left side to the notch, 1.5 strokes above the base, up to
    // the right corner and back along the outer side to the flat foot.
    Path v;
    v.startNewSubPath (vx, y);
    v.lineTo (vx + s * 1.15f, y);
    v.lineTo (vx + w * 0.5f, y + h - s * 1.5f);
    v.lineTo (vx + w - s * 1.15f, y);
    v.lineTo (vx + w, y);
    v.lineTo (vx + w * 0.5f + s * 0.62f, y + h);
    v.lineTo (vx + w * 0.5f - s * 0.62f, y + h);
    v.closeSubPath();
    p.addPath (v);
    return p;
}

Image makeFace (int scale)
{
    Image img = newImage (panelWidth, panelHeight, scale);
    Graphics g (img);
    scaleDrawing (g, scale);
    const auto all = Rectangle<float> (0.0f, 0.0f, (float) panelWidth, (float) panelHeight);
    // Fills the corners outside the rounded rectangles, so the face is opaque everywhere.
    g.setColour (Colour (0xff0a0a0b));
    g.fillRect (all);
    // Bevelled edge of the enclosure, lit from the top left.
    g.setGradientFill (ColourGradient (Colour (0xff62666d), 0.0f, 0.0f, Colour (0xff17181a), 0.0f,
                                       (float) panelHeight, false));
    g.fillRoundedRectangle (all.reduced (1.0f), 6.0f);
    g.setGradientFill (
        ColourGradient (faceTop, 0.0f, 4.0f, faceBottom, 0.0f, (float) panelHeight - 4.0f, false));
    g.fillRoundedRectangle (all.reduced (4.0f), 4.0f);
    g.setColour (juce::Colours::white.withAlpha (0.05f));
    g.drawRoundedRectangle (all.reduced (4.5f), 4.0f, 1.0f);
    return img;
}

Image makePanel (int scale)
{
    // Kept untouched until the end, when the label areas are copied back from it over whatever was
    // drawn there. That step has to stay last, and it reads its source areas in pixels, hence
    // their factor of scale.
    const Image face = makeFace (scale);
    // An Image is a handle to shared pixels. Without createCopy the drawing below would change
    // face as well, and there would be no bare areas left to copy back.
    Image img = face.createCopy();
    Graphics g (img);
    scaleDrawing (g, scale);

    // Name plate strip.
    const Rectangle<float> plate ((float) lcdX - 8.0f, 18.0f, (float) lcdWidth + 16.0f, 36.0f);
    g.setGradientFill (ColourGradient (Colour (0xff101113), 0.0f, plate.getY(), Colour (0xff1b1c1f), 0.0f,
                                       plate.getBottom(), false));
    g.fillRoundedRectangle (plate, 3.0f);
    g.setColour (juce::Colours::white.withAlpha (0.08f));
    g.drawHorizontalLine ((int) plate.getBottom(), plate.getX() + 3.0f, plate.getRight() - 3.0f);
    // Centres the mark, 18 high, in the plate of 36: the plate runs from 18 to 54, so the mark
    // starts at 27.
    const float markTop = plate.getCentreY() - 9.0f;
    const Path mark = tevMark (plate.getX() + 12.0f, markTop, 18.0f);
    g.setColour (juce::Colours::black.withAlpha (0.7f));
    g.fillPath (mark, juce::AffineTransform::translation (0.0f, 1.0f));
    g.setGradientFill (ColourGradient (Colour (0xffeceef0), 0.0f, markTop, Colour (0xff9ea2a8), 0.0f,
                                       markTop + 18.0f, false));
    g.fillPath (mark);
    // A row of ring-red dots: the surface's signature.
    for (int i = 0; i < 11; ++i)
    {
        // Counted from the right: dot 10 lies 20 units from the plate's edge and dot 0 another 70
        // to the left. The first seven take the lit colour.
        const float dx = plate.getRight() - 20.0f - (float) (10 - i) * 7.0f;
        g.setColour (i < 7 ? Colour (0xffe8261a) : Colour (0xff3a1816));
        g.fillEllipse (circle (dx, plate.getCentreY(), 1.7f));
    }

    for (int lcd = 0; lcd < 4; ++lcd)
        drawLcdWindow (g, lcd);

    // Vent holes for the display electronics, between the top display and the first knob row.
    for (int row = 0; row < 7; ++row)
        for (int col = 0; col < 69; ++col)
        {
            // Odd rows are shifted by half a step for a staggered pattern. Even rows run from x =
            // 44 to 384.
            const float hx = 44.0f + (float) col * 5.0f + (row % 2 == 0 ? 0.0f : 2.5f);
            const float hy = 125.0f + (float) row * 5.0f;
            // The shift would put the last hole of an odd row at 386.5, beyond the even rows, so
            // odd rows have 68 holes instead of 69.
            if (row % 2 != 0 && col == 68)
                continue;
            g.setColour (juce::Colours::white.withAlpha (0.06f));
            g.fillEllipse (circle (hx, hy + 0.6f, 1.05f));
            g.setColour (Colour (0xff101113));
            g.fillEllipse (circle (hx, hy, 1.0f));
        }

    // The well's floor has a radius of 21 - 1.4 = 19.6, the same as the knob's body. It shows
    // below the knob picture, which ends before the body's circle closes.
    for (auto y : kivoRowY)
        for (auto x : kivoColumnX)
            drawWell (g, (float) x + kivoCentre, (float) y + kivoCentre, 21.0f, 1.4f);

    // The centres follow the pictures: half of 17 and half of 23 across, and a little below the
    // face's centre down. If the sizes in drawArtwork or the radii in makeButton change, these
    // numbers must change with them.
    for (const auto& s : switchPlaces)
    {
        if (s.image == plainButton)
            drawWell (g, (float) s.x + 8.5f, (float) s.y + 8.9f, 10.0f, 1.0f);
        else
            drawWell (g, (float) s.x + 11.5f, (float) s.y + 11.6f, 12.6f, 1.1f);
    }
    for (const auto& lamp : lampPlaces)
        drawLampWell (g, lamp);

    // Engraved lines between the groups of switches.
    for (auto x : { 54, 88, 156, 232, 320 })
    {
        // One unit wide, from y = 590 to 668.
        g.setColour (Colour (0xff141517));
        g.fillRect (x, 590, 1, 78);
    }

    drawScrew (g, 12.0f, 12.0f);
    drawScrew (g, (float) panelWidth - 12.0f, 12.0f);
    drawScrew (g, 12.0f, (float) panelHeight - 12.0f);
    drawScrew (g, (float) panelWidth - 12.0f, (float) panelHeight - 12.0f);

    // Where the program prints its labels the face stays bare.
    for (const auto& l : labels)
        g.drawImage (face, l.x, l.y, l.width, labelHeight, l.x * scale, l.y * scale, l.width * scale,
                     labelHeight * scale);
    return img;
}

//==============================================================================================

bool writePng (const Image& image, const juce::File& file)
{
    // Lets a run start with an empty resources folder. The result is not looked at here; a missing
    // folder shows when the stream fails to open.
    file.getParentDirectory().createDirectory();
    // A FileOutputStream opens an existing file at its end, so without this the new picture would
    // be appended to the old one.
    file.deleteFile();
    juce::FileOutputStream out (file);
    if (! out.openedOk())
        return false;
    juce::PNGImageFormat png;
    return png.writeImageToStream (image, out);
}

// One complete set of pictures at one scale. buttons is indexed by ButtonKind, segments in the
// order of ringBoxes.
struct Artwork
{
    int scale = 1;
    Image panel, kivo, centreLed, greenLamp, redLamp;
    std::array<Image, 5> buttons;
    std::array<Image, 11> segments;
};

Artwork drawArtwork (int scale)
{
    Artwork a;
    a.scale = scale;
    a.panel = makePanel (scale);
    a.kivo = makeKivo (scale);
    a.centreLed = makeCentreLed (scale);
    for (size_t k = 0; k < a.segments.size(); ++k)
        a.segments[k] = makeSegment (k, scale);
    // These sizes fix the middle of each button, 8.5 and 11.5 across, on which makePanel centres
    // the wells.
    a.buttons[plainButton] = makeButton (17, 18, plainButton, scale);
    a.buttons[upButton] = makeButton (23, 23, upButton, scale);
    a.buttons[downButton] = makeButton (23, 23, downButton, scale);
    a.buttons[leftButton] = makeButton (23, 23, leftButton, scale);
    a.buttons[rightButton] = makeButton (23, 23, rightButton, scale);
    a.greenLamp = makeLamp (Colour (0xffd8ffc8), Colour (0xff2ed12a), scale);
    a.redLamp = makeLamp (Colour (0xffffd0c4), Colour (0xffee2a18), scale);
    return a;
}

// The double-resolution pictures carry "_2x" before the extension (the embedded resources are
// named after the files, and '@' has no place in those names).
bool writeArtwork (const Artwork& a, const juce::File& resources)
{
    const auto images = resources.getChildFile ("images");
    // Scale 1 gives "panel.png", scale 2 "panel_2x.png".
    const juce::String suffix = a.scale == 1 ? juce::String (".png") : "_" + juce::String (a.scale) + "x.png";
    auto write = [&] (const Image& image, const juce::String& name)
    { return writePng (image, images.getChildFile (name + suffix)); };

    bool ok = write (a.panel, "panel");
    // The call stands before "&& ok" so that it is made even after an earlier failure. Turned
    // round, the first failure would skip the pictures that follow.
    ok = write (a.kivo, "kivo") && ok;
    ok = write (a.buttons[plainButton], "switch_plain") && ok;
    ok = write (a.buttons[upButton], "switch_up") && ok;
    ok = write (a.buttons[downButton], "switch_down") && ok;
    ok = write (a.buttons[leftButton], "switch_left") && ok;
    ok = write (a.buttons[rightButton], "switch_right") && ok;
    ok = write (a.centreLed, "ring_centre") && ok;
    // Two digits, from ring_00 to ring_10, by the same index as ringBoxes.
    for (size_t k = 0; k < a.segments.size(); ++k)
        ok = write (a.segments[k], juce::String::formatted ("ring_%02d", (int) k)) && ok;
    ok = write (a.greenLamp, "led_green") && ok;
    ok = write (a.redLamp, "led_red") && ok;
    return ok;
}

bool writeText (const juce::String& text, const juce::File& file)
{
    file.getParentDirectory().createDirectory();
    // Written as UTF-8 without a byte order mark and with fixed line ends, so the bytes do not
    // depend on the platform. replaceWithText replaces old content, so no delete is needed here.
    return file.replaceWithText (text, false, false, "\n");
}

// Every icon at every size into the icon theme's tree, its SVG beside them, and the 64-pixel one
// once more under the name the program embeds it by.
bool writeIcons (const juce::File& resources)
{
    const auto icons = resources.getChildFile ("icons");
    bool ok = true;
    for (const auto& f : iconart::iconFiles)
    {
        for (int size : iconart::iconSizes)
        {
            const Image image = iconart::renderIcon (f.icon, size);
            ok = writePng (image, iconart::themeFile (icons, f, size)) && ok;
            // The embedded copy depends on designUnits being one of iconSizes; if it were taken
            // out of that list, no file would be written under the legacy name.
            if (size == iconart::designUnits)
                ok = writePng (image, icons.getChildFile (f.legacy)) && ok;
        }
        // The SVG has no pixel size, and 0 is passed in its place. It is written once per icon,
        // outside the loop over sizes.
        ok = writeText (iconart::iconSvg (f.icon), iconart::themeFile (icons, f, 0)) && ok;
    }
    return ok;
}

// The panel as the program shows it, for judging the artwork by eye.
// A picture of the artwork's scale at (x, y) in panel units.
void place (Graphics& g, const Image& image, int x, int y, int scale)
{
    // A larger picture is shrunk by its scale and then moved. Together with the scale already on g
    // its pixels land one to one: at scale 2, (4, 26) becomes pixel (8, 52). g must therefore have
    // gone through scaleDrawing with the same scale.
    if (scale == 1)
        g.drawImageAt (image, x, y);
    else
        g.drawImageTransformed (
            image, juce::AffineTransform::scale (1.0f / (float) scale).translated ((float) x, (float) y));
}

Image drawPreview (const Artwork& a)
{
    const int scale = a.scale;
    Image img = newImage (panelWidth, panelHeight, scale);
    Graphics g (img);
    scaleDrawing (g, scale);
    // The opaque panel goes first, because it covers the whole picture.
    place (g, a.panel, 0, 0, scale);

    for (size_t i = 0; i < std::size (lampPlaces); ++i)
        if (i == 1 || i == 3 || i == 4 || i == 6 || i == 8)
            place (g, lampPlaces[i].red ? a.redLamp : a.greenLamp, lampPlaces[i].x, lampPlaces[i].y, scale);

    const char* lines[8] = {
        "Cutoff Reso   EnvAmt Attack Decay  Sustai ReleasVolume",
        "  8.4k  62%    +24   12ms  340ms   -6dB  1.20s  -3.0 ",
        "LFO1 R LFO1 D LFO2 R LFO2 D Delay  Feedbk Mix    Width",
        " 3.2Hz   40%   0.5Hz   12%  250ms   35%    20%   100 ",
        "Osc1   Osc2   Detune Noise  Sub    PWM    Glide  Porta",
        " Saw    Sqr    +7ct    0%   -12    50%    Off    0ms ",
        "Chorus Phaser Reverb Size   Damp   PreDly Lo Cut Hi Ct",
        "  On    Off    28%   Hall   4.5k   20ms   80Hz   12k ",
    };
    g.setFont (juce::Font ("DejaVu Sans Mono", 11.35f, juce::Font::plain));
    g.setColour (Colour (0xff7fffd4));
    for (int i = 0; i < 8; ++i)
        g.drawText (lines[i], lcdX, lcdY[(size_t) (i / 2)] + (i % 2) * lcdLineHeight, lcdWidth, lcdLineHeight,
                    juce::Justification::topLeft, true);

    g.setFont (juce::Font (8.0f));
    g.setColour (juce::Colours::white);
    for (const auto& l : labels)
        g.drawFittedText (l.text, l.x, l.y, l.width, labelHeight,
                          l.leftAligned ? juce::Justification::centredLeft : juce::Justification::centred, 1);

    // Each picture goes to the position given for its switch; its well is already part of the
    // panel.
    for (const auto& s : switchPlaces)
        place (g, a.buttons[(size_t) s.image], s.x, s.y, scale);

    for (size_t row = 0; row < std::size (kivoRowY); ++row)
        for (size_t col = 0; col < std::size (kivoColumnX); ++col)
        {
            const int x = kivoColumnX[col], y = kivoRowY[row];
            // The knob has to come before its segments, since its unlit pipes lie in the same
            // places.
            place (g, a.kivo, x, y, scale);
            // A mixture of ring patterns: full, a growing bar, a single dot, boost/cut and dark.
            const int p = (int) ((row * 8 + col) % 12);
            for (size_t k = 0; k < 11; ++k)
            {
                // Counted from 1, so that p = 0 can mean that no segment is lit.
                const int led = (int) k + 1;
                bool lit = false;
                switch (row)
                {
                    case 0:
                        // In row 0, p equals the column: column 0 is fully lit and column 3 lights
                        // segments 1 to 3.
                        lit = col == 0 || led <= p;
                        break;
                    case 1:
                        // One segment: in row 1, column 0 has p = 8, column 3 has 11, and column 4
                        // wraps to 0 and stays dark.
                        lit = led == p;
                        break;
                    case 2:
                        // A bar from the middle segment, 6, towards p. In row 2, column 0 has p =
                        // 4 and lights 4 to 6, column 2 lights 6 alone, and column 5 lights 6 to
                        // 9.
                        lit = p > 0 && (led == 6 || (led < 6 && led >= p) || (led > 6 && led <= p));
                        break;
                    default:
                        // Columns 0 to 3 light 2, 5, 8 and 11 segments; the others stay dark.
                        lit = col < 4 && led <= (int) col * 3 + 2;
                        break;
                }
                if (lit)
                    place (g, a.segments[k], x + ringBoxes[k].x, y + ringBoxes[k].y, scale);
            }
            if ((row + col) % 3 == 0)
                place (g, a.centreLed, x + centreLedBox.x, y + centreLedBox.y, scale);
        }
    return img;
}
} // namespace

int main (int argc, char* argv[])
{
    // Starts JUCE before anything is drawn. As the first local it is destroyed last, after the
    // pictures.
    juce::ScopedJuceInitialiser_GUI gui;
    // argc counts the program's name too: 2 is RESOURCES alone, 4 adds --preview and its file.
    if (argc != 2 && argc != 4)
    {
        std::cerr << "usage: tev_artgen RESOURCES [--preview FILE]\n";
        return 2;
    }
    // A relative path is taken from the working directory; getChildFile keeps an absolute one as
    // it is.
    const auto resources = juce::File::getCurrentWorkingDirectory().getChildFile (argv[1]);
    const Artwork art = drawArtwork (1);
    const Artwork doubled = drawArtwork (2);
    // The first set that fails ends the run with status 1, and the sets after it are not written.
    // Within a set the remaining files are still tried.
    if (! writeArtwork (art, resources) || ! writeArtwork (doubled, resources) || ! writeIcons (resources))
    {
        std::cerr << "tev_artgen: could not write the pictures into " << resources.getFullPathName() << "\n";
        return 1;
    }
    if (argc == 4)
    {
        if (juce::String (argv[2]) != "--preview")
        {
            std::cerr << "usage: tev_artgen RESOURCES [--preview FILE]\n";
            return 2;
        }
        const auto preview = juce::File::getCurrentWorkingDirectory().getChildFile (argv[3]);
        // "shot.png" gives "shot_2x.png" in the same folder.
        const auto preview2x = preview.getSiblingFile (preview.getFileNameWithoutExtension() + "_2x" +
                                                       preview.getFileExtension());
        if (! writePng (drawPreview (art), preview) || ! writePng (drawPreview (doubled), preview2x))
        {
            std::cerr << "tev_artgen: could not write " << preview.getFullPathName() << "\n";
            return 1;
        }
    }
    return 0;
}
