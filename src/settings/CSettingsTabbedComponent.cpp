#include "CSettingsTabbedComponent.h"

#include "CInstrumentsSettingsComponent.h"
#include "CTevSettingsComponent.h"

#include "report/Alerts.h"

namespace
{
const juce::Colour tabColour (173, 216, 230);
}

CSettingsTabbedComponent::CSettingsTabbedComponent (CSettingsHost* ownerToUse, int width, int height)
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

juce::Rectangle<int> CSettingsTabbedComponent::getPageArea (const juce::Component& holder) const
{
    // The pages' children reach 432 pixels across: a page fills the area under the tabs, which is
    // already inset from the frame, rather than a smaller one inside it that would cut them off.
    if (holder.getWidth() > 0 && holder.getHeight() > 0)
        return holder.getLocalBounds();
    return { 0, 0, getWidth() - 8, getHeight() - 8 };
}

juce::Component* CSettingsTabbedComponent::getPage (const juce::String& tabName)
{
    if (tabName == tevTabName)
    {
        if (tevPage == nullptr)
        {
            const auto area = getPageArea (tevHolder);
            tevPage.reset (
                createChecked<CTevSettingsComponent> (false, owner, area.getWidth(), area.getHeight()));
            if (tevPage != nullptr)
                tevHolder.addAndMakeVisible (*tevPage);
        }
        return tevPage.get();
    }
    if (tabName == instrumentsTabName)
    {
        if (instrumentsPage == nullptr)
        {
            const auto area = getPageArea (instrumentsHolder);
            instrumentsPage.reset (createChecked<CInstrumentsSettingsComponent> (
                false, owner, area.getWidth(), area.getHeight()));
            if (instrumentsPage != nullptr)
                instrumentsHolder.addAndMakeVisible (*instrumentsPage);
        }
        return instrumentsPage.get();
    }
    return nullptr;
}

void CSettingsTabbedComponent::currentTabChanged (int, const juce::String& newCurrentTabName)
{
    getPage (newCurrentTabName);
}
