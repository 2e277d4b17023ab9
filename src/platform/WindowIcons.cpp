#include "WindowIcons.h"

#include "TevBinaryData.h"

#include <algorithm>

#if JUCE_LINUX || JUCE_BSD
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#endif

namespace
{
std::vector<juce::Image> smallestFirst (const std::vector<juce::Image>& icons)
{
    std::vector<juce::Image> sorted;
    for (const auto& icon : icons)
        if (icon.isValid())
            sorted.push_back (icon);
    std::stable_sort (sorted.begin(), sorted.end(),
                      [] (const juce::Image& a, const juce::Image& b)
                      { return a.getWidth() * a.getHeight() < b.getWidth() * b.getHeight(); });
    return sorted;
}

#if JUCE_LINUX || JUCE_BSD
// The size the window manager hints take: the framework's one picture per window.
constexpr int hintSize = 64;

// The framework writes _NET_WM_ICON with one picture only, so the property is written again here
// with all of them, over a connection of this layer's own: the framework's display is not in its
// public interface. Its own write is synchronous, so this one lands after it.
void writeNetWmIcon (::Window window, const std::vector<juce::Image>& icons)
{
    // Each picture as its width, its height and then its pixels row by row, one non-premultiplied
    // ARGB value per item; items of format 32 travel as longs whatever a long's size.
    std::vector<unsigned long> data;
    for (const auto& icon : icons)
    {
        data.push_back ((unsigned long) icon.getWidth());
        data.push_back ((unsigned long) icon.getHeight());
        const juce::Image::BitmapData pixels (icon, juce::Image::BitmapData::readOnly);
        for (int y = 0; y < icon.getHeight(); ++y)
            for (int x = 0; x < icon.getWidth(); ++x)
                data.push_back ((unsigned long) pixels.getPixelColour (x, y).getARGB());
    }

    auto* display = XOpenDisplay (nullptr);
    if (display == nullptr)
        return;
    const auto atom = XInternAtom (display, "_NET_WM_ICON", False);
    XChangeProperty (display, window, atom, XA_CARDINAL, 32, PropModeReplace,
                     reinterpret_cast<const unsigned char*> (data.data()), (int) data.size());
    XFlush (display);
    XCloseDisplay (display);
}
#endif
} // namespace

void setWindowIcons (juce::Component& window, const std::vector<juce::Image>& icons)
{
    auto* peer = window.getPeer();
    const auto sorted = smallestFirst (icons);
    if (peer == nullptr || sorted.empty())
        return;

#if JUCE_LINUX || JUCE_BSD
    const auto hinted = std::find_if (
        sorted.begin(), sorted.end(),
        [] (const juce::Image& icon) { return icon.getWidth() == hintSize && icon.getHeight() == hintSize; });
    peer->setIcon (hinted != sorted.end() ? *hinted : sorted.back());
    writeNetWmIcon ((::Window) (juce::pointer_sized_uint) peer->getNativeHandle(), sorted);
#else
    peer->setIcon (sorted.back());
#endif
}

std::vector<std::pair<const char*, int>> getProgramIconFiles()
{
    return {
        { TevBinaryData::window_icon_16_png, TevBinaryData::window_icon_16_pngSize },
        { TevBinaryData::window_icon_32_png, TevBinaryData::window_icon_32_pngSize },
        { TevBinaryData::window_icon_48_png, TevBinaryData::window_icon_48_pngSize },
        { TevBinaryData::window_icon_64_png, TevBinaryData::window_icon_64_pngSize },
        { TevBinaryData::window_icon_128_png, TevBinaryData::window_icon_128_pngSize },
        { TevBinaryData::window_icon_256_png, TevBinaryData::window_icon_256_pngSize },
    };
}

std::vector<juce::Image> getProgramIcons()
{
    std::vector<juce::Image> icons;
    for (const auto& [data, size] : getProgramIconFiles())
        icons.push_back (juce::ImageCache::getFromMemory (data, size));
    return icons;
}
