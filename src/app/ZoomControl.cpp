#include "ZoomControl.h"

#include "TevVarnok.h"
#include "editor/CMainComponent.h"
#include "platform/ModalPresenter.h"
#include "platform/ScreenInfo.h"
#include "widgets/Zoom.h"

#include <cmath>
#include <vector>

namespace
{
std::optional<zoom::CScreen> getScreen()
{
    auto& info = CService<CScreenInfo>::get();
    if (const auto area = info.getPrimaryDisplayArea())
        return zoom::CScreen { *area, info.getDisplayScale() };
    return std::nullopt;
}

constexpr juce::Point<int> minimumScreen { TevVarnok::minimumScreenWidth, TevVarnok::minimumScreenHeight };

// The main window at its widest, in edit mode: its frame around the content stays as it is.
juce::Point<int> largestWindowOf (const CMainComponent& main)
{
    const auto* top = main.getTopLevelComponent();
    const int frameWidth = top != nullptr ? top->getWidth() - main.getWidth() : 0;
    const int frameHeight = top != nullptr ? top->getHeight() - main.getHeight() : 0;
    return { frameWidth + 2 * main.getRunWidth(), frameHeight + main.getHeight() };
}

// JUCE keeps a window's native size when the global scale changes and reads its size in the new
// units from it; each window is given back its size in its own units, with its top-left corner
// where it was on the screen and then moved, if need be, to lie on the display.
void setGlobalScale (float newScale)
{
    auto& desktop = juce::Desktop::getInstance();
    const float oldScale = desktop.getGlobalScaleFactor();
    if (juce::approximatelyEqual (oldScale, newScale) || newScale <= 0.0f)
        return;

    struct CWindow
    {
        juce::Component::SafePointer<juce::Component> component;
        juce::Rectangle<int> bounds;
    };
    std::vector<CWindow> windows;
    for (int i = 0; i < desktop.getNumComponents(); ++i)
        if (auto* component = desktop.getComponent (i))
            windows.push_back ({ component, component->getBounds() });

    desktop.setGlobalScaleFactor (newScale);

    for (const auto& window : windows)
    {
        auto* component = window.component.getComponent();
        if (component == nullptr)
            continue;
        auto bounds = window.bounds.withPosition (
            (window.bounds.getPosition().toFloat() * (oldScale / newScale)).roundToInt());
        if (const auto* display = desktop.getDisplays().getDisplayForRect (bounds))
        {
            const auto area = display->totalArea;
            bounds.setX (
                juce::jmax (area.getX(), juce::jmin (bounds.getX(), area.getRight() - bounds.getWidth())));
            bounds.setY (
                juce::jmax (area.getY(), juce::jmin (bounds.getY(), area.getBottom() - bounds.getHeight())));
        }
        component->setBounds (bounds);
        if (auto* peer = component->getPeer())
            peer->updateBounds();
    }
}
} // namespace

int getZoomInUse()
{
    const double scale =
        juce::Desktop::getInstance().getGlobalScaleFactor() * CService<CScreenInfo>::get().getDisplayScale();
    return (int) std::lround (scale * 100.0);
}

int getDesktopDefaultZoom()
{
    return zoom::defaultPercent (CService<CScreenInfo>::get().getDisplayScale());
}

bool zoomFits (const CMainComponent& main, int percent)
{
    const auto screen = getScreen();
    return screen.has_value() && zoom::fits (percent, *screen, minimumScreen, largestWindowOf (main));
}

int applyZoom (CMainComponent& main)
{
    const auto screen = getScreen();
    auto* console = main.getConsole();
    if (! screen.has_value() || console == nullptr)
        return getZoomInUse();

    const int wanted = zoom::wantedPercent (console->zoomPercent, screen->scale);
    int percent = zoom::fittedPercent (wanted, *screen, minimumScreen, largestWindowOf (main));
    // The start refuses screens where not even 100 % fits; anything that runs on one anyway
    // shows its windows at 100 %.
    if (percent == 0)
        percent = zoom::smallestPercent;
    setGlobalScale (zoom::globalScaleFor (percent, screen->scale));
    return percent;
}

bool handleZoomKey (CMainComponent& main, const juce::KeyPress& key)
{
    const auto action = zoom::keyAction (key);
    if (action == zoom::CKeyAction::none)
        return false;
    auto* console = main.getConsole();
    if (console == nullptr)
        return true;

    const int inUse = getZoomInUse();
    switch (action)
    {
        case zoom::CKeyAction::larger:
        case zoom::CKeyAction::smaller:
        {
            const bool up = action == zoom::CKeyAction::larger;
            const int next = up ? zoom::largerPercent (inUse) : zoom::smallerPercent (inUse);
            if (next == inUse || (up && ! zoomFits (main, next)))
            {
                getPresenter().beep();
                return true;
            }
            console->zoomPercent = next;
            break;
        }
        case zoom::CKeyAction::reset:
        case zoom::CKeyAction::none:
            console->zoomPercent = 0;
            break;
    }
    applyZoom (main);
    return true;
}
