#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <map>
#include <memory>

// On Windows the framework hands a window's repaints to the system only at the display's
// vertical blank, which it learns from DXGI. Where DXGI has no output for the window's monitor
// (Wine without a graphics card, a display adapter without one) no blank ever comes, and windows
// keep showing what they showed first. While this exists, every window that has seen no blank
// lately gets its repaints from a timer instead. Elsewhere the framework paints on its own timer
// and this does nothing.
class CRepaintFallback : private juce::Timer
{
public:
    CRepaintFallback();
    ~CRepaintFallback() override;

    CRepaintFallback (const CRepaintFallback&) = delete;
    CRepaintFallback& operator= (const CRepaintFallback&) = delete;

private:
    struct BlankWatch;

    void timerCallback() override;

    // By the peer's unique id: a new window at the address of a closed one is not the same.
    std::map<juce::uint32, std::unique_ptr<BlankWatch>> watches;
};
