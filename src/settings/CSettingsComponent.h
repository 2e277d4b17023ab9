#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

class CSettingsHost;
class CSettingsTabbedComponent;

// The settings window's content: the two tabs, OK and Cancel.
class CSettingsComponent : public juce::Component, private juce::Button::Listener
{
public:
    juce::TooltipWindow* getTooltipWindow() const { return tooltips.get(); }
    // width and height are the window's, from which the children are placed.
    CSettingsComponent (CSettingsHost* owner, int width, int height);
    ~CSettingsComponent() override;

    CSettingsTabbedComponent* getTabs() const { return tabs.get(); }
    juce::TextButton* getOkButton() const { return okButton.get(); }
    juce::TextButton* getCancelButton() const { return cancelButton.get(); }

    // OK applies every page that was opened, then closes; Cancel closes.
    void buttonClicked (juce::Button* button) override;

private:
    void close (int result);

    CSettingsHost* owner;
    std::unique_ptr<CSettingsTabbedComponent> tabs;
    std::unique_ptr<juce::TextButton> okButton;
    std::unique_ptr<juce::TextButton> cancelButton;
    // Every page's tips, the Control Tev page's among them.
    std::unique_ptr<juce::TooltipWindow> tooltips;
    bool applied = false;
};
