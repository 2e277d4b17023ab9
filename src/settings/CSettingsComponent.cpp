/*
 * Builds the content of the settings window and turns its two buttons into a result. OK calls
 * apply() on the pages that exist, the Control Tev page before the Instruments page, then ends the
 * window with 1. Cancel ends it with 0 and applies nothing. Children may be null, so each is
 * tested before use.
 */
#include "CSettingsComponent.h"

#include "CInstrumentsSettingsComponent.h"
#include "CSettingsTabbedComponent.h"
#include "CSettingsTooltips.h"
#include "CSettingsWindow.h"
#include "CTevSettingsComponent.h"

#include "report/Alerts.h"

CSettingsComponent::CSettingsComponent (CSettingsHost* ownerToUse, int width, int height) : owner (ownerToUse)
{
    setSize (width, height);

    // In a 450 by 450 window the tabs take 436 by 370 and end at y 374, above the buttons at y
    // 382.
    tabs.reset (createChecked<CSettingsTabbedComponent> (false, owner, width - 14, height - 80));
    if (tabs != nullptr)
    {
        tabs->setTopLeftPosition (4, 4);
        addAndMakeVisible (*tabs);
    }

    okButton.reset (createChecked<juce::TextButton> (false, "OK"));
    if (okButton != nullptr)
    {
        okButton->setBounds (width - 216, height - 68, 100, 30);
        okButton->addListener (this);
        addAndMakeVisible (*okButton);
    }

    cancelButton.reset (createChecked<juce::TextButton> (false, "Cancel"));
    if (cancelButton != nullptr)
    {
        cancelButton->setBounds (width - 108, height - 68, 100, 30);
        cancelButton->addListener (this);
        addAndMakeVisible (*cancelButton);
    }

    tooltips.reset (createChecked<CSettingsTooltips> (false, *this));
}

CSettingsComponent::~CSettingsComponent()
{
    // The tips first, which look at the pages; the pages before the buttons that could still reach them.
    tooltips.reset();
    tabs.reset();
}

void CSettingsComponent::buttonClicked (juce::Button* button)
{
    if (button == nullptr)
        return;

    if (button == okButton.get())
    {
        // A second OK before the window has gone would apply everything again.
        if (applied)
            return;
        // Set before the pages apply and never cleared, so one instance applies at most once.
        applied = true;
        if (tabs != nullptr)
        {
            if (auto* page = tabs->getTevPage())
                page->apply();
            if (auto* page = tabs->getInstrumentsPage())
                page->apply();
        }
        close (1);
    }
    else if (button == cancelButton.get())
    {
        close (0);
    }
}

void CSettingsComponent::close (int result)
{
    // Outside a settings window no parent is found and the result is dropped.
    if (auto* window = findParentComponentOfClass<CSettingsWindow>())
        window->finish (result);
}
