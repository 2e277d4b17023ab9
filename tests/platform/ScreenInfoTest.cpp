#include "platform/ScreenInfo.h"

#include <gtest/gtest.h>

#include <juce_gui_basics/juce_gui_basics.h>

// The desktop's figures stay the desktop's own while the program's zoom changes JUCE's units.
TEST (DesktopScreenInfo, AreaAndScaleIgnoreTheGlobalScaleFactor)
{
    auto& info = CScreenInfo::getDefault();
    const auto area = info.getPrimaryDisplayArea();
    auto* display = juce::Desktop::getInstance().getDisplays().getPrimaryDisplay();
    if (display == nullptr)
    {
        EXPECT_FALSE (area.has_value());
        EXPECT_EQ (info.getDisplayScale(), 1.0);
        return;
    }
    ASSERT_TRUE (area.has_value());
    EXPECT_EQ (*area, display->totalArea);
    const double scale = info.getDisplayScale();
    EXPECT_DOUBLE_EQ (scale, display->scale);

    auto& desktop = juce::Desktop::getInstance();
    for (const float global : { 2.0f, 1.25f, 0.5f })
    {
        desktop.setGlobalScaleFactor (global);
        // JUCE's own figures move with the factor, the screen's do not.
        EXPECT_NE (desktop.getDisplays().getPrimaryDisplay()->totalArea.getWidth(), area->getWidth())
            << global;
        EXPECT_EQ (info.getPrimaryDisplayArea(), area) << global;
        EXPECT_DOUBLE_EQ (info.getDisplayScale(), scale) << global;
    }
    desktop.setGlobalScaleFactor (1.0f);
}
