#include "ScreenInfo.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace
{
// JUCE reports displays in the units of its global scale factor, which the program's zoom sets;
// multiplied back, the figures are the desktop's own whatever the zoom.
class CDesktopScreenInfo : public CScreenInfo
{
public:
    std::optional<juce::Rectangle<int>> getPrimaryDisplayArea() override
    {
        // Without an X server there are no displays at all.
        if (auto* display = juce::Desktop::getInstance().getDisplays().getPrimaryDisplay())
            return (display->totalArea.toDouble() * globalScale()).toNearestInt();
        return std::nullopt;
    }

    double getDisplayScale() override
    {
        // On Linux JUCE takes the scale from the desktop's settings (Gdk/WindowScalingFactor
        // through XSETTINGS, then GNOME's scaling-factor, then the monitor's DPI) and multiplies
        // its own global scale factor in.
        if (auto* display = juce::Desktop::getInstance().getDisplays().getPrimaryDisplay())
            if (display->scale > 0.0)
                return display->scale / globalScale();
        return 1.0;
    }

private:
    static double globalScale()
    {
        const auto scale = (double) juce::Desktop::getInstance().getGlobalScaleFactor();
        return scale > 0.0 ? scale : 1.0;
    }
};
} // namespace

CScreenInfo& CScreenInfo::getDefault()
{
    static CDesktopScreenInfo info;
    return info;
}
