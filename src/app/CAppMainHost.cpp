/*
 * Forwards the main component's questions to the running application and to the free zoom
 * functions. The leading :: is essential: without it each zoom method would call itself endlessly.
 */
#include "CAppMainHost.h"

#include "TevVarnok.h"
#include "ZoomControl.h"

bool CAppMainHost::isEndingOnSignal() const
{
    return theApplication != nullptr && theApplication->isEndingOnSignal();
}

bool CAppMainHost::handleZoomKey (CMainComponent& main, const juce::KeyPress& key)
{
    return ::handleZoomKey (main, key);
}

bool CAppMainHost::zoomFits (const CMainComponent& main, int percent) const
{
    return ::zoomFits (main, percent);
}

void CAppMainHost::applyZoom (CMainComponent& main)
{
    ::applyZoom (main);
}

int CAppMainHost::getDesktopDefaultZoom() const
{
    return ::getDesktopDefaultZoom();
}
