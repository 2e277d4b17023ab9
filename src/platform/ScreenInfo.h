#pragma once

#include "Service.h"

#include <juce_graphics/juce_graphics.h>

#include <optional>

class CScreenInfo
{
public:
    virtual ~CScreenInfo() = default;
    // The primary display's full area (not the work area) in the desktop's own units, whatever
    // zoom the program shows its windows at; none when there is no display.
    virtual std::optional<juce::Rectangle<int>> getPrimaryDisplayArea() = 0;
    // How many device pixels the desktop gives each of its units (2 on a desktop scaled to
    // 200 %); 1 without a display.
    virtual double getDisplayScale() { return 1.0; }

    static CScreenInfo& getDefault();
};

using ScopedScreenInfo = CService<CScreenInfo>::ScopedOverride;

class CFixedScreenInfo : public CScreenInfo
{
public:
    explicit CFixedScreenInfo (std::optional<juce::Rectangle<int>> areaToReport, double scaleToReport = 1.0)
        : area (areaToReport), scale (scaleToReport)
    {
    }
    std::optional<juce::Rectangle<int>> getPrimaryDisplayArea() override { return area; }
    double getDisplayScale() override { return scale; }

private:
    std::optional<juce::Rectangle<int>> area;
    double scale;
};
