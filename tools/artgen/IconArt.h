// The program's icon and its documents' icons: one drawing each, rendered at every size the
// desktop asks for and written out as SVG from the same geometry. Header-only, so that the
// generator and the tests that hold the committed files against it draw with the same code.
//
// From 48 pixels up each icon is the full drawing, designed on a 64-unit grid and scaled. At 32
// and 16 pixels that detail turns to mush, so those sizes have drawings of their own, laid out
// on their own pixel grid: straight edges on whole pixels (a 1-pixel line on a pixel's centre),
// fewer and larger parts.

#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <functional>
#include <optional>

namespace iconart
{
using juce::Colour;
using juce::ColourGradient;
using juce::Image;
using juce::Path;
using juce::Rectangle;

enum class Icon
{
    program,
    instrument,
    layout
};

struct IconFile
{
    Icon icon;
    const char* context; // the icon theme's folder: apps or mimetypes
    const char* name;    // the icon theme's name
    const char* legacy;  // the 64-pixel copy beside the theme tree, as the program embeds it
};

inline constexpr std::array<IconFile, 3> iconFiles { {
    { Icon::program, "apps", "tev-varnok", "app.png" },
    { Icon::instrument, "mimetypes", "application-x-tev-instrument", "instrument.png" },
    { Icon::layout, "mimetypes", "application-x-tev-layout", "layout.png" },
} };

inline constexpr std::array<int, 6> iconSizes { { 16, 32, 48, 64, 128, 256 } };

// The grid the full drawings are designed on, and the SVGs' view box.
inline constexpr int designUnits = 64;

//==============================================================================================
// What the drawings paint with, and on.

struct Paint
{
    Paint (Colour c) : colour (c) {}
    Paint (const ColourGradient& g) : gradient (g) {}

    Colour colour;
    std::optional<ColourGradient> gradient;
};

// The few shapes the icons are made of, so that each renderer can write them in its own terms.
class Canvas
{
public:
    virtual ~Canvas() = default;
    virtual void fillRect (Rectangle<float> r, const Paint& p) = 0;
    virtual void fillRoundedRect (Rectangle<float> r, float corner, const Paint& p) = 0;
    virtual void fillEllipse (Rectangle<float> r, const Paint& p) = 0;
    virtual void fillPath (const Path& path, const Paint& p) = 0;
    virtual void strokeEllipse (Rectangle<float> r, float width, const Paint& p) = 0;
    virtual void strokePath (const Path& path, float width, const Paint& p) = 0;
};

class GraphicsCanvas final : public Canvas
{
public:
    explicit GraphicsCanvas (juce::Graphics& graphics) : g (graphics) {}

    void fillRect (Rectangle<float> r, const Paint& p) override
    {
        use (p);
        g.fillRect (r);
    }
    void fillRoundedRect (Rectangle<float> r, float corner, const Paint& p) override
    {
        use (p);
        g.fillRoundedRectangle (r, corner);
    }
    void fillEllipse (Rectangle<float> r, const Paint& p) override
    {
        use (p);
        g.fillEllipse (r);
    }
    void fillPath (const Path& path, const Paint& p) override
    {
        use (p);
        g.fillPath (path);
    }
    void strokeEllipse (Rectangle<float> r, float width, const Paint& p) override
    {
        use (p);
        g.drawEllipse (r, width);
    }
    void strokePath (const Path& path, float width, const Paint& p) override
    {
        use (p);
        g.strokePath (path, juce::PathStrokeType (width));
    }

private:
    void use (const Paint& p)
    {
        if (p.gradient)
            g.setGradientFill (*p.gradient);
        else
            g.setColour (p.colour);
    }

    juce::Graphics& g;
};

// Writes the shapes as SVG 1.1 elements in user units, each gradient a definition of its own.
class SvgCanvas final : public Canvas
{
public:
    void fillRect (Rectangle<float> r, const Paint& p) override
    {
        body << "<rect" << box (r) << fill (p) << "/>\n";
    }
    void fillRoundedRect (Rectangle<float> r, float corner, const Paint& p) override
    {
        body << "<rect" << box (r) << attr ("rx", corner) << attr ("ry", corner) << fill (p) << "/>\n";
    }
    void fillEllipse (Rectangle<float> r, const Paint& p) override
    {
        body << ellipse (r) << fill (p) << "/>\n";
    }
    void fillPath (const Path& path, const Paint& p) override
    {
        body << "<path d=\"" << pathData (path) << "\"" << fill (p) << "/>\n";
    }
    void strokeEllipse (Rectangle<float> r, float width, const Paint& p) override
    {
        body << ellipse (r) << stroke (width, p) << "/>\n";
    }
    void strokePath (const Path& path, float width, const Paint& p) override
    {
        body << "<path d=\"" << pathData (path) << "\"" << stroke (width, p) << "/>\n";
    }

    juce::String document (int units) const
    {
        juce::String svg;
        svg << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
            << "<svg xmlns=\"http://www.w3.org/2000/svg\" version=\"1.1\" width=\"" << units << "\" height=\""
            << units << "\" viewBox=\"0 0 " << units << " " << units << "\">\n";
        if (defs.isNotEmpty())
            svg << "<defs>\n" << defs << "</defs>\n";
        svg << body << "</svg>\n";
        return svg;
    }

    // Three decimals are far below what any rendering shows, and keep the files short.
    static juce::String number (double v)
    {
        auto s = juce::String (v, 3);
        if (s.containsChar ('.'))
            s = s.trimCharactersAtEnd ("0").trimCharactersAtEnd (".");
        return s == "-0" ? juce::String ("0") : s;
    }

    static juce::String pathData (const Path& path)
    {
        juce::String d;
        auto point = [&d] (float x, float y) { d << number (x) << ' ' << number (y); };
        for (Path::Iterator i (path); i.next();)
        {
            if (d.isNotEmpty())
                d << ' ';
            switch (i.elementType)
            {
                case Path::Iterator::startNewSubPath:
                    d << "M";
                    point (i.x1, i.y1);
                    break;
                case Path::Iterator::lineTo:
                    d << "L";
                    point (i.x1, i.y1);
                    break;
                case Path::Iterator::quadraticTo:
                    d << "Q";
                    point (i.x1, i.y1);
                    d << ' ';
                    point (i.x2, i.y2);
                    break;
                case Path::Iterator::cubicTo:
                    d << "C";
                    point (i.x1, i.y1);
                    d << ' ';
                    point (i.x2, i.y2);
                    d << ' ';
                    point (i.x3, i.y3);
                    break;
                case Path::Iterator::closePath:
                    d << "Z";
                    break;
            }
        }
        return d;
    }

private:
    static juce::String attr (const char* name, double v)
    {
        return juce::String (" ") + name + "=\"" + number (v) + "\"";
    }

    static juce::String box (Rectangle<float> r)
    {
        return attr ("x", r.getX()) + attr ("y", r.getY()) + attr ("width", r.getWidth()) +
               attr ("height", r.getHeight());
    }

    static juce::String ellipse (Rectangle<float> r)
    {
        const auto centre = attr ("cx", r.getCentreX()) + attr ("cy", r.getCentreY());
        if (r.getWidth() == r.getHeight())
            return "<circle" + centre + attr ("r", r.getWidth() * 0.5f);
        return "<ellipse" + centre + attr ("rx", r.getWidth() * 0.5f) + attr ("ry", r.getHeight() * 0.5f);
    }

    static juce::String hex (Colour c) { return "#" + c.toDisplayString (false).toLowerCase(); }

    // A colour, or a reference to a new gradient definition, with its opacity if it has one.
    juce::String paint (const char* property, const Paint& p)
    {
        if (! p.gradient)
        {
            juce::String s;
            s << " " << property << "=\"" << hex (p.colour) << "\"";
            if (! p.colour.isOpaque())
                s << attr ((juce::String (property) + "-opacity").toRawUTF8(), p.colour.getFloatAlpha());
            return s;
        }

        const auto& cg = *p.gradient;
        const auto id = "g" + juce::String (++gradients);
        if (cg.isRadial)
            defs << "<radialGradient id=\"" << id << "\" gradientUnits=\"userSpaceOnUse\""
                 << attr ("cx", cg.point1.x) << attr ("cy", cg.point1.y)
                 << attr ("r", cg.point1.getDistanceFrom (cg.point2)) << ">\n";
        else
            defs << "<linearGradient id=\"" << id << "\" gradientUnits=\"userSpaceOnUse\""
                 << attr ("x1", cg.point1.x) << attr ("y1", cg.point1.y) << attr ("x2", cg.point2.x)
                 << attr ("y2", cg.point2.y) << ">\n";
        for (int i = 0; i < cg.getNumColours(); ++i)
        {
            const auto c = cg.getColour (i);
            defs << "<stop" << attr ("offset", cg.getColourPosition (i)) << " stop-color=\"" << hex (c)
                 << "\"";
            if (! c.isOpaque())
                defs << attr ("stop-opacity", c.getFloatAlpha());
            defs << "/>\n";
        }
        defs << (cg.isRadial ? "</radialGradient>\n" : "</linearGradient>\n");
        return juce::String (" ") + property + "=\"url(#" + id + ")\"";
    }

    juce::String fill (const Paint& p) { return paint ("fill", p); }

    juce::String stroke (float width, const Paint& p)
    {
        return " fill=\"none\"" + paint ("stroke", p) + attr ("stroke-width", width);
    }

    juce::String defs, body;
    int gradients = 0;
};

//==============================================================================================
// The drawings.

namespace detail
{
constexpr float pi = juce::MathConstants<float>::pi;

inline Rectangle<float> circle (float cx, float cy, float r)
{
    return { cx - r, cy - r, 2.0f * r, 2.0f * r };
}

inline ColourGradient vertical (Colour top, float y1, Colour bottom, float y2)
{
    return ColourGradient (top, 0.0f, y1, bottom, 0.0f, y2, false);
}

// A segment of a ring meter of eleven, as the console's knobs have: 270 degrees from the lower
// left, clockwise, each segment `fill` of its share and the rest gap.
inline Path ringSegment (float cx, float cy, float outer, float inner, int index, float fill)
{
    const float start = 1.25f * pi, span = 1.5f * pi / 11.0f;
    const float a0 = start + (float) index * span + span * (1.0f - fill) * 0.5f;
    Path seg;
    seg.addPieSegment (circle (cx, cy, outer), a0, a0 + span * fill, inner / outer);
    return seg;
}

// The places of segments `from` to `to` as one arc, for sizes too small to show them apart.
inline Path ringArc (float cx, float cy, float outer, float inner, float from, float to)
{
    const float start = 1.25f * pi, span = 1.5f * pi / 11.0f;
    Path arc;
    arc.addPieSegment (circle (cx, cy, outer), start + from * span, start + to * span, inner / outer);
    return arc;
}

const Colour litSegment { 0xffff4a32 };
const Colour darkSegment { 0xff3e1a18 };
const Colour displayGlass { 0xff0c2226 };
const Colour displayText { 0xff7fffd4 };
const Colour synthBody { 0xff2c2f34 };
const Colour pageEdge { 0xff7d828a };
const Colour foldFace { 0xffc4c8ce };
const Colour whiteKey { 0xfff7f7f7 };

inline Path pageOutline (Rectangle<float> r, float fold)
{
    Path p;
    p.startNewSubPath (r.getX(), r.getY());
    p.lineTo (r.getRight() - fold, r.getY());
    p.lineTo (r.getRight(), r.getY() + fold);
    p.lineTo (r.getRight(), r.getBottom());
    p.lineTo (r.getX(), r.getBottom());
    p.closeSubPath();
    return p;
}

// A sheet with its top right corner folded over. On the small grids the caller puts the edges on
// pixel centres, so that the 1-unit outline is one crisp pixel.
inline void drawPage (Canvas& c, Rectangle<float> r, float fold, juce::Point<float> shadowOffset)
{
    const Path page = pageOutline (r, fold);
    c.fillPath (pageOutline (r + shadowOffset, fold), juce::Colours::black.withAlpha (0.3f));
    c.fillPath (page, vertical (Colour (0xfffbfbfc), r.getY(), Colour (0xffdfe2e6), r.getBottom()));
    c.strokePath (page, 1.0f, pageEdge);
    Path corner;
    corner.startNewSubPath (r.getRight() - fold, r.getY());
    corner.lineTo (r.getRight() - fold, r.getY() + fold);
    corner.lineTo (r.getRight(), r.getY() + fold);
    corner.closeSubPath();
    c.fillPath (corner, foldFace);
    c.strokePath (corner, 1.0f, pageEdge);
}

// A knob with a ring of eleven segments, the first `lit` of them lit.
inline void drawRingKnob (Canvas& c, float cx, float cy, float r, int lit, Colour body)
{
    c.fillEllipse (circle (cx, cy, r), body);
    const float outer = r * 0.9f, inner = r * 0.64f;
    for (int k = 0; k < 11; ++k)
        c.fillPath (ringSegment (cx, cy, outer, inner, k, 0.76f),
                    k < lit ? Colour (0xffff3422) : Colour (0xff3c1a18));
    const float cap = r * 0.52f;
    c.fillEllipse (circle (cx + cap * 0.05f, cy + cap * 0.12f, cap * 1.08f),
                   juce::Colours::black.withAlpha (0.5f));
    c.fillEllipse (circle (cx, cy, cap),
                   ColourGradient (Colour (0xfff2f3f5), cx - cap * 0.4f, cy - cap * 0.5f, Colour (0xff8d9197),
                                   cx + cap * 1.1f, cy + cap * 0.5f, true));
}

//----------------------------------------------------------------------------------------------
// The program: a console knob with its ring of eleven, seven of them lit, on a dark tile.

inline void drawProgram64 (Canvas& c)
{
    const Rectangle<float> tile (3.0f, 3.0f, 58.0f, 58.0f);
    c.fillRoundedRect (tile.translated (0.0f, 1.0f), 11.0f, juce::Colours::black.withAlpha (0.35f));
    c.fillRoundedRect (tile, 11.0f,
                       vertical (Colour (0xff4a4e55), tile.getY(), Colour (0xff1e2023), tile.getBottom()));
    c.fillEllipse (circle (32.0f, 33.0f, 24.0f), Colour (0xff0c0d0e));
    c.strokeEllipse (circle (32.0f, 33.0f, 24.0f), 1.0f, juce::Colours::white.withAlpha (0.12f));

    for (int k = 0; k < 11; ++k)
    {
        const Path seg = ringSegment (32.0f, 33.0f, 22.0f, 15.0f, k, 0.8f);
        if (k < 7)
        {
            c.strokePath (seg, 1.6f, Colour (0xffff2a14).withAlpha (0.3f));
            c.fillPath (seg, litSegment);
        }
        else
        {
            c.fillPath (seg, darkSegment);
        }
    }
    c.fillEllipse (circle (32.5f, 34.2f, 13.2f), juce::Colours::black.withAlpha (0.6f));
    c.fillEllipse (circle (32.0f, 33.0f, 12.5f),
                   vertical (Colour (0xff9fa3a9), 20.0f, Colour (0xff50535a), 45.0f));
    c.fillEllipse (circle (32.0f, 32.6f, 10.0f), ColourGradient (Colour (0xfff5f6f7), 28.5f, 28.5f,
                                                                 Colour (0xffaeb2b8), 40.0f, 36.0f, true));
}

inline void drawProgram32 (Canvas& c)
{
    const Rectangle<float> tile (1.0f, 1.0f, 30.0f, 30.0f);
    c.fillRoundedRect (tile.translated (0.0f, 1.0f), 6.0f, juce::Colours::black.withAlpha (0.35f));
    c.fillRoundedRect (tile, 6.0f,
                       vertical (Colour (0xff4a4e55), tile.getY(), Colour (0xff1e2023), tile.getBottom()));
    c.fillEllipse (circle (16.0f, 16.0f, 13.0f), Colour (0xff0c0d0e));

    // Fewer, wider gaps: at this size a gap under a pixel wide only muddies the ring.
    for (int k = 0; k < 11; ++k)
        c.fillPath (ringSegment (16.0f, 16.0f, 12.0f, 8.0f, k, 0.7f), k < 7 ? litSegment : darkSegment);
    c.fillEllipse (circle (16.5f, 16.5f, 7.0f), juce::Colours::black.withAlpha (0.6f));
    c.fillEllipse (circle (16.0f, 16.0f, 6.0f), ColourGradient (Colour (0xfff5f6f7), 14.0f, 14.0f,
                                                                Colour (0xff9fa3a9), 21.0f, 19.0f, true));
}

inline void drawProgram16 (Canvas& c)
{
    const Rectangle<float> tile (0.0f, 0.0f, 16.0f, 15.0f);
    c.fillRoundedRect (tile.translated (0.0f, 1.0f), 3.0f, juce::Colours::black.withAlpha (0.35f));
    c.fillRoundedRect (tile, 3.0f,
                       vertical (Colour (0xff4a4e55), tile.getY(), Colour (0xff1e2023), tile.getBottom()));
    c.fillEllipse (circle (8.0f, 8.0f, 7.0f), Colour (0xff0c0d0e));

    // The ring as one arc, lit for seven elevenths: its segments would be a pixel each.
    c.fillPath (ringArc (8.0f, 8.0f, 6.5f, 4.0f, 0.0f, 7.0f), litSegment);
    c.fillPath (ringArc (8.0f, 8.0f, 6.5f, 4.0f, 7.0f, 11.0f), darkSegment);
    c.fillEllipse (circle (8.0f, 8.0f, 3.5f),
                   ColourGradient (Colour (0xfff5f6f7), 7.0f, 7.0f, Colour (0xff9fa3a9), 11.0f, 10.0f, true));
}

//----------------------------------------------------------------------------------------------
// Instrument definitions: a page with a small synthesizer on it, display, two knobs, keyboard.

inline void drawInstrument64 (Canvas& c)
{
    drawPage (c, { 10.5f, 4.5f, 43.0f, 55.0f }, 11.0f, { 1.0f, 1.5f });

    c.fillRoundedRect ({ 15.0f, 24.0f, 34.0f, 28.0f }, 2.0f, synthBody);
    c.fillRect ({ 18.0f, 27.0f, 12.0f, 5.0f }, displayGlass);
    c.fillRect ({ 19.0f, 29.0f, 7.0f, 1.0f }, displayText);
    drawRingKnob (c, 36.0f, 29.5f, 3.4f, 6, Colour (0xff111214));
    drawRingKnob (c, 44.0f, 29.5f, 3.4f, 9, Colour (0xff111214));

    const Rectangle<float> keys (17.0f, 36.0f, 30.0f, 14.0f);
    c.fillRect (keys, whiteKey);
    const float keyWidth = keys.getWidth() / 7.0f;
    for (int k = 1; k < 7; ++k)
        c.fillRect ({ keys.getX() + (float) k * keyWidth - 0.4f, keys.getY(), 0.8f, keys.getHeight() },
                    synthBody);
    for (int k : { 1, 2, 4, 5, 6 })
        c.fillRect ({ keys.getX() + (float) k * keyWidth - 1.6f, keys.getY(), 3.2f, keys.getHeight() * 0.6f },
                    synthBody);
}

// A keyboard for the small grids: white keys a pixel apart, black keys over the gaps named, every
// edge on a pixel boundary. Where a black key is no wider than the gap, a lighter gap shows it.
inline void drawKeys (Canvas& c, int x, int y, int whiteKeys, int keyWidth, int height, int blackHeight,
                      std::initializer_list<int> blackAfter, int blackWidth)
{
    const int width = whiteKeys * (keyWidth + 1) - 1;
    c.fillRect (Rectangle<int> (x, y, width, height).toFloat(), whiteKey);
    for (int k = 1; k < whiteKeys; ++k)
        c.fillRect (Rectangle<int> (x + k * (keyWidth + 1) - 1, y, 1, height).toFloat(),
                    blackWidth > 1 ? synthBody : pageEdge);
    for (int k : blackAfter)
    {
        const int separator = x + k * (keyWidth + 1) - 1;
        c.fillRect (Rectangle<int> (separator - blackWidth / 2, y, blackWidth, blackHeight).toFloat(),
                    synthBody);
    }
}

// A knob small enough that its ring is one red circle around a light cap.
inline void drawDotKnob (Canvas& c, float cx, float cy, float r, bool lit)
{
    c.fillEllipse (circle (cx, cy, r), lit ? litSegment : darkSegment);
    c.fillEllipse (circle (cx, cy, r * 0.5f), Colour (0xffd8dbe0));
}

inline void drawInstrument32 (Canvas& c)
{
    drawPage (c, { 5.5f, 1.5f, 21.0f, 29.0f }, 6.0f, { 1.0f, 1.0f });
    c.fillRoundedRect ({ 8.0f, 13.0f, 17.0f, 15.0f }, 1.0f, synthBody);
    c.fillRect ({ 10.0f, 15.0f, 5.0f, 2.0f }, displayGlass);
    c.fillRect ({ 11.0f, 15.0f, 3.0f, 1.0f }, displayText);
    drawDotKnob (c, 18.5f, 15.5f, 1.5f, true);
    drawDotKnob (c, 22.5f, 15.5f, 1.5f, true);
    drawKeys (c, 9, 19, 4, 3, 8, 5, { 1, 2 }, 3);
}

inline void drawInstrument16 (Canvas& c)
{
    drawPage (c, { 1.5f, 0.5f, 13.0f, 15.0f }, 4.0f, { 1.0f, 0.0f });
    c.fillRect ({ 3.0f, 6.0f, 10.0f, 8.0f }, synthBody);
    c.fillRect ({ 4.0f, 7.0f, 3.0f, 1.0f }, displayText);
    c.fillRect ({ 9.0f, 7.0f, 1.0f, 1.0f }, litSegment);
    c.fillRect ({ 11.0f, 7.0f, 1.0f, 1.0f }, litSegment);
    drawKeys (c, 4, 9, 3, 2, 4, 3, { 1, 2 }, 1);
}

//----------------------------------------------------------------------------------------------
// Layouts: a page with rows of knobs, each row under a display strip.

inline void drawLayout64 (Canvas& c)
{
    drawPage (c, { 10.5f, 4.5f, 43.0f, 55.0f }, 11.0f, { 1.0f, 1.5f });
    for (int row = 0; row < 4; ++row)
    {
        const float y = 18.0f + (float) row * 10.0f;
        c.fillRect ({ 15.0f, y - 0.5f, 34.0f, 2.0f }, displayGlass);
        for (int col = 0; col < 4; ++col)
            drawRingKnob (c, 19.5f + (float) col * 8.3f, y + 5.5f, 3.6f, 2 + (row * 3 + col * 5) % 9,
                          synthBody);
    }
}

inline void drawLayout32 (Canvas& c)
{
    drawPage (c, { 5.5f, 1.5f, 21.0f, 29.0f }, 6.0f, { 1.0f, 1.0f });
    for (int row = 0; row < 3; ++row)
    {
        const float y = 9.0f + (float) row * 7.0f;
        c.fillRect ({ 8.0f, y, 16.0f, 1.0f }, displayGlass);
        for (int col = 0; col < 3; ++col)
            drawDotKnob (c, 11.0f + (float) col * 5.0f, y + 4.0f, 2.0f, (row + col) % 3 != 1);
    }
}

inline void drawLayout16 (Canvas& c)
{
    drawPage (c, { 1.5f, 0.5f, 13.0f, 15.0f }, 4.0f, { 1.0f, 0.0f });
    // Knobs three pixels across with a light pixel in the middle.
    for (int row = 0; row < 2; ++row)
    {
        const float y = 5.0f + (float) row * 5.0f;
        c.fillRect ({ 3.0f, y, 10.0f, 1.0f }, displayGlass);
        for (int col = 0; col < 2; ++col)
        {
            const float x = 5.5f + (float) col * 5.0f;
            c.fillEllipse (circle (x, y + 2.5f, 1.6f), row != col ? litSegment : darkSegment);
            c.fillRect ({ x - 0.5f, y + 2.0f, 1.0f, 1.0f }, Colour (0xffd8dbe0));
        }
    }
}
} // namespace detail

// The drawing for a size, and the grid it is laid out on.
struct Drawing
{
    int units;
    std::function<void (Canvas&)> draw;
};

inline Drawing drawingFor (Icon icon, int size)
{
    using namespace detail;
    switch (icon)
    {
        case Icon::program:
            return size <= 16   ? Drawing { 16, drawProgram16 }
                   : size <= 32 ? Drawing { 32, drawProgram32 }
                                : Drawing { designUnits, drawProgram64 };
        case Icon::instrument:
            return size <= 16   ? Drawing { 16, drawInstrument16 }
                   : size <= 32 ? Drawing { 32, drawInstrument32 }
                                : Drawing { designUnits, drawInstrument64 };
        case Icon::layout:
            break;
    }
    return size <= 16   ? Drawing { 16, drawLayout16 }
           : size <= 32 ? Drawing { 32, drawLayout32 }
                        : Drawing { designUnits, drawLayout64 };
}

// With the software renderer, so that every machine draws the same pixels.
inline Image renderIcon (Icon icon, int size)
{
    const auto drawing = drawingFor (icon, size);
    Image img (Image::ARGB, size, size, true, juce::SoftwareImageType());
    juce::Graphics g (img);
    if (size != drawing.units)
        g.addTransform (juce::AffineTransform::scale ((float) size / (float) drawing.units));
    GraphicsCanvas canvas (g);
    drawing.draw (canvas);
    return img;
}

inline juce::String iconSvg (Icon icon)
{
    const auto drawing = drawingFor (icon, designUnits);
    SvgCanvas canvas;
    drawing.draw (canvas);
    return canvas.document (drawing.units);
}

// Where the theme tree keeps a file, under RESOURCES/icons.
inline juce::File themeFile (const juce::File& icons, const IconFile& f, int size)
{
    const auto folder =
        size > 0 ? juce::String (size) + "x" + juce::String (size) : juce::String ("scalable");
    return icons.getChildFile ("hicolor").getChildFile (folder).getChildFile (f.context).getChildFile (
        juce::String (f.name) + (size > 0 ? ".png" : ".svg"));
}
} // namespace iconart
