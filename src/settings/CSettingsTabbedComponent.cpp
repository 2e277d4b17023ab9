#include "CSettingsTabbedComponent.h"

#include "CInstrumentsSettingsComponent.h"
#include "CTevSettingsComponent.h"

#include "app/Alerts.h"

namespace
{
const juce::Colour tabColour (173, 216, 230);
}

CSettingsTabbedComponent::CSettingsTabbedComponent (CMainComponent* ownerToUse, int width, int height)
    : juce::TabbedComponent (juce::TabbedButtonBar::TabsAtTop), owner (ownerToUse)
{
    setSize (width, height);
    // The first tab added becomes the current one, which builds its page.
    addTab (tevTabName, tabColour, &tevHolder, false);
    addTab (instrumentsTabName, tabColour, &instrumentsHolder, false);
}

CSettingsTabbedComponent::~CSettingsTabbedComponent()
{
    clearTabs();
}

juce::Component* CSettingsTabbedComponent::getPage (const juce::String& tabName)
{
    const int w = getWidth() - 8, h = getHeight() - 8;
    if (tabName == tevTabName)
    {
        if (tevPage == nullptr)
        {
            tevPage.reset (createChecked<CTevSettingsComponent> (false, owner, w, h));
            if (tevPage != nullptr)
            {
                tevPage->setTopLeftPosition (4, 4);
                tevHolder.addAndMakeVisible (*tevPage);
            }
        }
        return tevPage.get();
    }
    if (tabName == instrumentsTabName)
    {
        if (instrumentsPage == nullptr)
        {
            instrumentsPage.reset (createChecked<CInstrumentsSettingsComponent> (false, owner, w, h));
            if (instrumentsPage != nullptr)
            {
                instrumentsPage->setTopLeftPosition (4, 4);
                instrumentsHolder.addAndMakeVisible (*instrumentsPage);
            }
        }
        return instrumentsPage.get();
    }
    return nullptr;
}

void CSettingsTabbedComponent::currentTabChanged (int, const juce::String& newCurrentTabName)
{
    getPage (newCurrentTabName);
}
