#pragma once

#include "Service.h"

#include <juce_graphics/juce_graphics.h>

#include <optional>

class CScreenInfo
{
public:
    virtual ~CScreenInfo() = default;
    // The primary display's full area (not the work area); none when there is no display.
    virtual std::optional<juce::Rectangle<int>> getPrimaryDisplayArea() = 0;

    static CScreenInfo& getDefault();
};

using ScopedScreenInfo = CService<CScreenInfo>::ScopedOverride;

class CFixedScreenInfo : public CScreenInfo
{
public:
    explicit CFixedScreenInfo (std::optional<juce::Rectangle<int>> areaToReport) : area (areaToReport) {}
    std::optional<juce::Rectangle<int>> getPrimaryDisplayArea() override { return area; }

private:
    std::optional<juce::Rectangle<int>> area;
};
