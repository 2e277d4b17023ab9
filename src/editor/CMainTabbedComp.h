#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>

class CConsole;
class CControl;
class CDisplayTabComp;
class CInstrumentTabComp;
struct CDisplayGroup;

// The layout editor's tabs, "Assignments" and "Display". Each tab's content is made the first
// time the tab is shown and kept; the console's selection, flags and page are remembered so that
// a tab shown later starts from them.
class CMainTabbedComp : public juce::TabbedComponent
{
public:
    explicit CMainTabbedComp (CConsole* console);
    ~CMainTabbedComp() override;

    static inline const juce::String assignmentsName { "Assignments" }, displayName { "Display" };

    // From the console, through the main component.
    void setSelection (CControl* control, CDisplayGroup* group, CDisplayGroup* bank);
    void setSelectionFlags (bool canGroup, bool controlSelected);
    void showPageCaption (int page);
    void rebuildTree();

    // The content of the tab of that name, made on first use and brought up to date; null for
    // any other name (or when it could not be made).
    juce::Component* getTabContent (const juce::String& name);

    CInstrumentTabComp* getAssignmentsTab() const { return assignmentsTab.get(); }
    CDisplayTabComp* getDisplayTab() const { return displayTab.get(); }
    juce::Component* getCurrentContent() const;

    CControl* getRememberedControl() const { return control; }
    CDisplayGroup* getRememberedGroup() const { return group; }
    CDisplayGroup* getRememberedBank() const { return bank; }
    int getRememberedPage() const { return page; }

    // The Display tab made or removed the group or bank of the selection.
    std::function<void (CDisplayGroup* group, CDisplayGroup* bank)> onGroupsChanged;

    void currentTabChanged (int newIndex, const juce::String& newName) override;

private:
    // Where the framework puts a tab's content: the real content is made inside on first use.
    class CHolder : public juce::Component
    {
    public:
        explicit CHolder (const juce::String& name) : juce::Component (name) {}
        void resized() override
        {
            for (auto* child : getChildren())
                child->setBounds (getLocalBounds());
        }
    };

    CConsole* console;
    std::unique_ptr<CHolder> assignmentsHolder, displayHolder;
    std::unique_ptr<CInstrumentTabComp> assignmentsTab;
    std::unique_ptr<CDisplayTabComp> displayTab;
    CControl* control = nullptr;
    CDisplayGroup* group = nullptr;
    CDisplayGroup* bank = nullptr;
    bool canGroup = false;
    bool controlSelected = false;
    int page = -1;

    JUCE_DECLARE_NON_COPYABLE (CMainTabbedComp)
};
