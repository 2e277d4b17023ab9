/*
 * Shows two tabs whose contents are built on demand and fed from one remembered state: control,
 * group, bank, flags and page. Setters store their values first and then pass them to a content
 * only if it exists, with selection and flags going no further than the tab on show. Showing a tab
 * runs currentTabChanged into getTabContent, which builds the content if needed and replays the
 * stored state, so a hidden tab catches up then.
 */
#include "CMainTabbedComp.h"

#include "CDisplayTabComp.h"
#include "CInstrumentTabComp.h"
#include "report/Alerts.h"

namespace
{
const juce::Colour tabColour (0xffadd8e6);
}

CMainTabbedComp::CMainTabbedComp (CConsole* consoleToUse)
    : juce::TabbedComponent (juce::TabbedButtonBar::TabsAtTop), console (consoleToUse)
{
    setName ("Editor Tabs");
    setSize (418, 529);
    // Both holders must exist before addTab, because adding the first tab already places a content
    // inside assignmentsHolder. The false passed to addTab leaves their ownership with the
    // unique_ptr members.
    assignmentsHolder = std::make_unique<CHolder> (assignmentsName);
    displayHolder = std::make_unique<CHolder> (displayName);
    // The first tab becomes the current one as it is added, which makes its content.
    addTab (assignmentsName, tabColour, assignmentsHolder.get(), false);
    addTab (displayName, tabColour, displayHolder.get(), false);
}

CMainTabbedComp::~CMainTabbedComp()
{
    // The contents go before the framework's own destruction.
    clearTabs();
    assignmentsTab.reset();
    displayTab.reset();
    assignmentsHolder.reset();
    displayHolder.reset();
}

void CMainTabbedComp::currentTabChanged (int, const juce::String& newName)
{
    // The result is ignored, since the call matters for its side effects. If a content could not
    // be made, the holder stays empty and the next showing tries again.
    getTabContent (newName);
}

juce::Component* CMainTabbedComp::getTabContent (const juce::String& name)
{
    if (name == assignmentsName)
    {
        if (assignmentsTab == nullptr)
        {
            assignmentsTab.reset (createChecked<CInstrumentTabComp> (false, console));
            if (assignmentsTab == nullptr)
                return nullptr;
            assignmentsHolder->addAndMakeVisible (*assignmentsTab);
            assignmentsTab->setBounds (assignmentsHolder->getLocalBounds());
        }
        // Replayed on each call, not just after creation, because setSelection skips this tab
        // while it is hidden.
        assignmentsTab->setControl (control);
        return assignmentsTab.get();
    }
    if (name == displayName)
    {
        if (displayTab == nullptr)
        {
            displayTab.reset (createChecked<CDisplayTabComp> (false, console));
            if (displayTab == nullptr)
                return nullptr;
            displayTab->onGroupsChanged = [this] (CDisplayGroup* newGroup, CDisplayGroup* newBank)
            {
                // Stored before the callback goes outward, so the next replay hands back the new
                // pointers and not the group or bank that was just replaced.
                group = newGroup;
                bank = newBank;
                if (onGroupsChanged)
                    onGroupsChanged (newGroup, newBank);
            };
            displayHolder->addAndMakeVisible (*displayTab);
            displayTab->setBounds (displayHolder->getLocalBounds());
        }
        displayTab->setFlags (canGroup, controlSelected);
        displayTab->setSelection (control, group, bank);
        displayTab->showPageCaption (page);
        return displayTab.get();
    }
    return nullptr;
}

juce::Component* CMainTabbedComp::getCurrentContent() const
{
    const auto name = getCurrentTabName();
    if (name == assignmentsName)
        return assignmentsTab.get();
    if (name == displayName)
        return displayTab.get();
    return nullptr;
}

void CMainTabbedComp::setSelection (CControl* newControl, CDisplayGroup* newGroup, CDisplayGroup* newBank)
{
    control = newControl;
    group = newGroup;
    bank = newBank;
    auto* current = getCurrentContent();
    if (current == nullptr)
        return;
    if (current == assignmentsTab.get())
        assignmentsTab->setControl (control);
    else if (current == displayTab.get())
        displayTab->setSelection (control, group, bank);
}

void CMainTabbedComp::setSelectionFlags (bool newCanGroup, bool newControlSelected)
{
    canGroup = newCanGroup;
    controlSelected = newControlSelected;
    // The null test comes first because getCurrentContent also returns null for a content not made
    // yet, and two nulls would compare equal.
    if (displayTab != nullptr && getCurrentContent() == displayTab.get())
        displayTab->setFlags (canGroup, controlSelected);
}

void CMainTabbedComp::showPageCaption (int newPage)
{
    page = newPage;
    // Unlike the selection, the page reaches the Display content even while it is hidden.
    if (displayTab != nullptr)
        displayTab->showPageCaption (page);
}

void CMainTabbedComp::rebuildTree()
{
    if (assignmentsTab != nullptr)
        assignmentsTab->rebuildTree();
}
