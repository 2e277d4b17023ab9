// A window's icons as the X server holds them for the desktop to read: every size in
// _NET_WM_ICON, smallest first, and one picture in the window manager hints.
#include "platform/WindowIcons.h"
#include "support/DesktopMouse.h"

#include <gtest/gtest.h>

#include <algorithm>

#if JUCE_LINUX || JUCE_BSD
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace
{
// One picture decoded from the property: its two leading items become width and height, and the
// width * height items after them become pixels, in stored order.
struct NetWmIcon
{
    int width, height;
    std::vector<unsigned long> pixels;
};

struct WindowIconState
{
    // Cleared when no connection opens, when type or format is unexpected, or when the data is cut
    // off. A window without the property leaves it true with no icons, so the tests compare the
    // widths as well.
    bool wellFormed = true;
    std::vector<NetWmIcon> icons;
    int hintWidth = 0, hintHeight = 0; // of the hints' icon pixmap; 0 without one
};

// Read back over a connection of the test's own, as the desktop would.
WindowIconState readIconState (juce::ComponentPeer& peer)
{
    // A second connection sees what the server has already processed, so the icons must have been
    // sent before this call.
    WindowIconState state;
    auto* display = XOpenDisplay (nullptr);
    if (display == nullptr)
    {
        state.wellFormed = false;
        return state;
    }
    // The peer gives its handle as a pointer, while an X window is an integer ID, hence the cast
    // through a pointer-sized integer.
    const auto window = (::Window) (juce::pointer_sized_uint) peer.getNativeHandle();

    Atom type = 0;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    // The length is counted in 32-bit units. The six sizes from 16 to 256 need 89600 pixels and 12
    // header items, 89612 in all, far below 1 << 24; a longer property would show in after.
    if (XGetWindowProperty (display, window, XInternAtom (display, "_NET_WM_ICON", False), 0, 1L << 24, False,
                            XA_CARDINAL, &type, &format, &count, &after, &data) == Success &&
        data != nullptr)
    {
        state.wellFormed = type == XA_CARDINAL && format == 32 && after == 0;
        // For format 32 Xlib returns an array of longs, even where a long has 64 bits, so stepping
        // by a 32-bit type would misread it.
        const auto* items = reinterpret_cast<const unsigned long*> (data);
        // Each round takes one header and its pixels. With sizes 16 and 32, at goes from 0 to 2,
        // then 258 (2 + 256), 260 and 1284, where count ends the loop.
        for (unsigned long at = 0; state.wellFormed && at < count;)
        {
            if (count - at < 2)
            {
                state.wellFormed = false;
                break;
            }
            NetWmIcon icon { (int) items[at], (int) items[at + 1], {} };
            const auto size = (unsigned long) icon.width * (unsigned long) icon.height;
            at += 2;
            // The header check above keeps at within count, so this unsigned subtraction cannot
            // wrap round.
            if (count - at < size)
            {
                state.wellFormed = false;
                break;
            }
            // Xlib hands each 32-bit item back in a long, sign-extended.
            for (unsigned long i = 0; i < size; ++i)
                icon.pixels.push_back (items[at + i] & 0xffffffffUL);
            at += size;
            state.icons.push_back (std::move (icon));
        }
        XFree (data);
    }

    if (auto* hints = XGetWMHints (display, window))
    {
        // The pixmap field means something only when its flag is set; otherwise both hint sizes
        // stay 0.
        if ((hints->flags & IconPixmapHint) != 0)
        {
            ::Window root = 0;
            int x = 0, y = 0;
            unsigned int w = 0, h = 0, border = 0, depth = 0;
            // A pixmap lives in the server, so its ID can be asked about from this connection too.
            if (XGetGeometry (display, hints->icon_pixmap, &root, &x, &y, &w, &h, &border, &depth) != 0)
            {
                state.hintWidth = (int) w;
                state.hintHeight = (int) h;
            }
        }
        XFree (hints);
    }
    XCloseDisplay (display);
    return state;
}

// A picture whose every pixel tells where it is, some of them part transparent.
juce::Image numberedPicture (int size)
{
    // In the 16-pixel picture, pixel (3, 2) has red 3 * 255 / 16 = 47, green 31, blue 16 and alpha
    // 128, as x is odd. Blue holds the size, which wraps to 0 for 256.
    juce::Image img (juce::Image::ARGB, size, size, true, juce::SoftwareImageType());
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x)
            img.setPixelAt (x, y,
                            juce::Colour ((juce::uint8) (x * 255 / size), (juce::uint8) (y * 255 / size),
                                          (juce::uint8) size, (juce::uint8) (x % 2 == 0 ? 255 : 128)));
    return img;
}

// Keeps the stored order, so one comparison checks both which sizes are there and how they are
// sorted.
std::vector<int> widths (const std::vector<NetWmIcon>& icons)
{
    std::vector<int> w;
    for (const auto& icon : icons)
        w.push_back (icon.width);
    return w;
}
} // namespace

TEST (WindowIcons, TheWindowCarriesEverySizeSmallestFirst)
{
    if (! CDesktopMouse::hasDisplay())
        GTEST_SKIP() << "needs a display (the suite runs under Xvfb)";

    struct Case
    {
        const char* what;
        std::vector<int> given;
        std::vector<int> expected;
        // Expected width and height of the hints' pixmap: 64 if that size is given, otherwise the
        // largest.
        int hinted;
    };
    const Case cases[] = {
        { "the program's sizes, given in any order",
          { 256, 16, 128, 48, 64, 32 },
          { 16, 32, 48, 64, 128, 256 },
          64 },
        { "without a 64-pixel picture the hints take the largest", { 32, 16, 48 }, { 16, 32, 48 }, 48 },
        { "a single picture", { 128 }, { 128 }, 128 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        juce::Component window;
        window.setSize (200, 120);
        // The native window exists only from here on, so this comes before the peer is fetched and
        // the icons are set.
        window.addToDesktop (juce::ComponentPeer::windowHasTitleBar);
        auto* peer = window.getPeer();
        ASSERT_NE (peer, nullptr);

        std::vector<juce::Image> pictures;
        for (int size : c.given)
            pictures.push_back (numberedPicture (size));
        setWindowIcons (window, pictures);

        const auto state = readIconState (*peer);
        ASSERT_TRUE (state.wellFormed);
        EXPECT_EQ (widths (state.icons), c.expected);
        for (const auto& icon : state.icons)
        {
            SCOPED_TRACE (icon.width);
            EXPECT_EQ (icon.height, icon.width);
            // Must hold before the loop below, which indexes pixels by y * width + x.
            ASSERT_EQ (icon.pixels.size(), (size_t) (icon.width * icon.height));
            // Row by row, each pixel one ARGB value, not premultiplied.
            const auto expected = numberedPicture (icon.width);
            // Counted rather than expected one by one, so a shifted picture gives one failure
            // instead of thousands. The expected value is read back from an image, so any rounding
            // of part transparent colours in storage applies to it too.
            int wrong = 0;
            for (int y = 0; y < icon.height; ++y)
                for (int x = 0; x < icon.width; ++x)
                    if (icon.pixels[(size_t) (y * icon.width + x)] !=
                        (unsigned long) expected.getPixelAt (x, y).getARGB())
                        ++wrong;
            EXPECT_EQ (wrong, 0);
        }
        EXPECT_EQ (state.hintWidth, c.hinted);
        EXPECT_EQ (state.hintHeight, c.hinted);
        // Destroys the peer, so the pointer taken above must not be used after this.
        window.removeFromDesktop();
    }
}

TEST (WindowIcons, TheProgramsOwnIconsAreEmbeddedAtEverySize)
{
    if (! CDesktopMouse::hasDisplay())
        GTEST_SKIP() << "needs a display (the suite runs under Xvfb)";

    const auto icons = getProgramIcons();
    std::vector<int> sizes;
    for (const auto& icon : icons)
    {
        EXPECT_EQ (icon.getHeight(), icon.getWidth());
        EXPECT_TRUE (icon.hasAlphaChannel());
        sizes.push_back (icon.getWidth());
    }
    // The order counts here as well: the same list serves below as the expected order in the
    // property.
    EXPECT_EQ (sizes, (std::vector<int> { 16, 32, 48, 64, 128, 256 }));

    juce::Component window;
    window.setSize (200, 120);
    window.addToDesktop (juce::ComponentPeer::windowHasTitleBar);
    ASSERT_NE (window.getPeer(), nullptr);
    setWindowIcons (window, icons);
    const auto state = readIconState (*window.getPeer());
    ASSERT_TRUE (state.wellFormed);
    EXPECT_EQ (widths (state.icons), sizes);
    EXPECT_EQ (state.hintWidth, 64);
}
#endif
