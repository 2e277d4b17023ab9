#include "ScreenInfo.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace
{
class CDesktopScreenInfo : public CScreenInfo
{
public:
    std::optional<juce::Rectangle<int>> getPrimaryDisplayArea() override
    {
        // Without an X server there are no displays at all.
        if (auto* display = juce::Desktop::getInstance().getDisplays().getPrimaryDisplay())
            return display->totalArea;
        return std::nullopt;
    }
};
} // namespace

CScreenInfo& CScreenInfo::getDefault()
{
    static CDesktopScreenInfo info;
    return info;
}
