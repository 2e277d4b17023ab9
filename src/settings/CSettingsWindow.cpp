#include "CSettingsWindow.h"

#include "CSettingsComponent.h"

#include "platform/ScreenInfo.h"
#include "platform/WindowIcons.h"
#include "report/Alerts.h"

namespace
{
bool hasDisplay()
{
    return CService<CScreenInfo>::get().getPrimaryDisplayArea().has_value();
}
} // namespace

CSettingsWindow::CSettingsWindow (CSettingsHost* owner, juce::Component* openedFrom)
    // Without a display there is no desktop to put it on; tests drive it all the same.
    : juce::DialogWindow ("Tev Varnok - Settings", juce::Colour (176, 196, 222), false, hasDisplay())
{
    setResizable (false, false);
    setSize (windowWidth, windowHeight);

    settings = createChecked<CSettingsComponent> (false, owner, windowWidth, windowHeight);
    if (settings != nullptr)
        setContentOwned (settings, false);

    setWantsKeyboardFocus (true);
    setWindowIcons (*this, getProgramIcons());

    // Over the window it was opened from, rather than in a corner of the screen.
    if (hasDisplay())
        if (openedFrom != nullptr)
            if (auto* top = openedFrom->getTopLevelComponent(); top != nullptr && top->isOnDesktop())
                centreAroundComponent (top, windowWidth, windowHeight);
}

CSettingsWindow::~CSettingsWindow()
{
    clearContentComponent();
}

void CSettingsWindow::finish (int resultToReturn)
{
    result = resultToReturn;
    finished = true;
    exitModalState (resultToReturn);
}

void CSettingsWindow::minimisationStateChanged (bool isNowMinimised)
{
    if (isNowMinimised && juce::ModalComponentManager::getInstance()->getNumModalComponents() > 0)
        setMinimised (false);
}

void CSettingsWindow::closeButtonPressed()
{
    finish (0);
}
