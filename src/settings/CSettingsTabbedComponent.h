#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

class CSettingsHost;
class CTevSettingsComponent;
class CInstrumentsSettingsComponent;

// The "Control Tev" and "Instruments" tabs. A page is built the first time its tab is shown, so
// that a tab never opened applies nothing.
class CSettingsTabbedComponent : public juce::TabbedComponent
{
public:
    static inline const juce::String tevTabName = "Control Tev";
    static inline const juce::String instrumentsTabName = "Instruments";

    CSettingsTabbedComponent (CSettingsHost* owner, int width, int height);
    ~CSettingsTabbedComponent() override;

    // The page of that tab, created on the first request; null for any other name.
    juce::Component* getPage (const juce::String& tabName);

    CTevSettingsComponent* getTevPage() const { return tevPage.get(); }
    CInstrumentsSettingsComponent* getInstrumentsPage() const { return instrumentsPage.get(); }

    void currentTabChanged (int newCurrentTabIndex, const juce::String& newCurrentTabName) override;

private:
    juce::Rectangle<int> getPageArea (const juce::Component& holder) const;

    CSettingsHost* owner;
    // The framework shows these holders; each page sits in its holder once it exists.
    juce::Component tevHolder, instrumentsHolder;
    std::unique_ptr<CTevSettingsComponent> tevPage;
    std::unique_ptr<CInstrumentsSettingsComponent> instrumentsPage;
};
