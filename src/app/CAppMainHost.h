#pragma once

#include "editor/CMainHost.h"

// The program's side of the main component: the ending is the running application's (none
// where no application object runs, as in tests), the zoom is ZoomControl's.
class CAppMainHost : public CMainHost
{
public:
    bool isEndingOnSignal() const override;
    bool handleZoomKey (CMainComponent& main, const juce::KeyPress& key) override;
    bool zoomFits (const CMainComponent& main, int percent) const override;
    void applyZoom (CMainComponent& main) override;
    int getDesktopDefaultZoom() const override;
};
