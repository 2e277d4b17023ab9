/*
 * Checks the editor's tabs at two levels. One harness builds the tabbed component alone over an
 * edited layout and hands on, call by call, what the console told a recording listener. The other
 * opens layout files in a whole main component and leaves the passing on to it. In both,
 * selection, group and page flow from the console into the tabs, which remember them, so a tab
 * that is made or shown later starts from the remembered state. The tests also follow the way
 * back, from an edit in a tab to the remembered group.
 */
#include "editor/CMainComponent.h"
#include "editor/CMainTabbedComp.h"
#include "support/TabsTestSupport.h"

namespace
{
// Both harnesses add these pages to their layouts, so the captions below count to three, as in
// "Page (2/3)", and the second page's name is "Two".
const juce::String threePages = "<PageList><Page>One</Page><Page>Two</Page><Page>Three</Page></PageList>";

// The tabbed component over an edited layout, told what the console tells the main component.
struct CTabsHarness : public CTabsEditHarness
{
    CTabsHarness()
    {
        // The layout is edited before the tabs exist, so they start on a console that already has
        // its working copy. Control 1 is on "synth" and control 2 on "keys", so the two can be
        // told apart by device name.
        edit (controlXml (1, "synth", "vol") + controlXml (2, "keys", "vol") + threePages);
        tabs = std::make_unique<CMainTabbedComp> (console.get());
        listener.modifiedStates.clear();
    }
    // The tabs were built on a bare pointer to the console. A destructor's body runs before
    // members and bases are destroyed, so the tabs go while the console is still there.
    ~CTabsHarness() { tabs.reset(); }

    // The console selects n; the main component passes it on.
    void selectAndTell (int n, bool add = false)
    {
        // select fills the listener, and the next two calls read it, so it must come first. The
        // flags go in ahead of the selection so that they are in place when the selection is
        // handed to a tab.
        select (n, add);
        tabs->setSelectionFlags (listener.flags.canGroup, listener.flags.controlSelected);
        tabs->setSelection (listener.selected.control, listener.selected.group, listener.selected.bank);
    }

    // Needs the Display tab to have been shown once: until then getDisplayTab() is null and there
    // is nothing to search.
    template <typename T = juce::Component>
    T& inDisplay (const juce::String& name)
    {
        return requireNamed<T> (*tabs->getDisplayTab(), name);
    }
    juce::TextEditor& inAssignments (const juce::String& name)
    {
        return *findNamed<juce::TextEditor> (*tabs->getAssignmentsTab(), name);
    }

    std::unique_ptr<CMainTabbedComp> tabs;
};

struct CMainTabsHarness : public CLayoutHarness
{
    CMainTabsHarness() { services.presenter.clear(); }
    ~CMainTabsHarness() { main.reset(); }

    // Opens count layouts, each with its own file and ID: 2 gives a.tevl with "id-a" and b.tevl
    // with "id-b". Must run before console() or tabs(), which dereference main. A further call
    // would replace the main component and leave earlier references dangling.
    CMainComponent& makeWith (int count)
    {
        main = std::make_unique<CMainComponent>();
        for (int i = 0; i < count; ++i)
        {
            const auto name = juce::String::charToString ((juce::juce_wchar) ('a' + i));
            const auto file =
                write (name + ".tevl", layoutXml (controlXml (1, "synth", "vol") +
                                                      controlXml (2, "synth", "pan") + threePages,
                                                  "id-" + name));
            EXPECT_TRUE (main->openLayoutFile (file));
        }
        return *main;
    }

    CConsole& console() { return *main->getConsole(); }
    CMainTabbedComp& tabs() { return *main->getTabs(); }

    // The order of these members matters: the override refers to devices, so it comes after it,
    // and main is destroyed ahead of both.
    CVirtualMidiBackend devices;
    ScopedMidiDevices devicesOverride { devices };
    std::unique_ptr<CMainComponent> main;
};
} // namespace

TEST (MainTabs, AssignmentsComesFirstAndDisplayIsMadeOnFirstUse)
{
    CTabsHarness h;
    auto& tabs = *h.tabs;
    EXPECT_EQ (tabs.getNumTabs(), 2);
    EXPECT_EQ (tabs.getTabNames(), textsOf ({ "Assignments", "Display" }));
    EXPECT_EQ (tabs.getTabBackgroundColour (0), juce::Colour (0xffadd8e6));
    EXPECT_EQ (tabs.getTabBackgroundColour (1), juce::Colour (0xffadd8e6));
    EXPECT_EQ (tabs.getOrientation(), juce::TabbedButtonBar::TabsAtTop);
    EXPECT_EQ (tabs.getCurrentTabIndex(), 0);
    EXPECT_EQ (tabs.getWidth(), 418);
    EXPECT_EQ (tabs.getHeight(), 529);
    ASSERT_NE (tabs.getAssignmentsTab(), nullptr);
    EXPECT_EQ (tabs.getDisplayTab(), nullptr);
    EXPECT_EQ (tabs.getCurrentContent(), tabs.getAssignmentsTab());
    // isShowing needs every parent to be visible up to a window on the desktop; isVisible looks at
    // the component's own flag, so the check also holds without a window.
    EXPECT_TRUE (tabs.getAssignmentsTab()->isShowing() || tabs.getAssignmentsTab()->isVisible());

    tabs.setCurrentTabIndex (1);
    auto* display = tabs.getDisplayTab();
    ASSERT_NE (display, nullptr);
    EXPECT_TRUE (display->isVisible());
    EXPECT_FALSE (tabs.getAssignmentsTab()->isShowing());
    // Kept when another tab is shown, and reused.
    tabs.setCurrentTabIndex (0);
    tabs.setCurrentTabIndex (1);
    EXPECT_EQ (tabs.getDisplayTab(), display);
    EXPECT_EQ (tabs.getTabContent ("Elsewhere"), nullptr);
}

TEST (MainTabs, BeforeAnyPageThePageBoxIsOff)
{
    CTabsHarness h;
    h.tabs->setCurrentTabIndex (1);
    auto& box = h.inDisplay<juce::GroupComponent> ("PageGroup");
    EXPECT_EQ (box.getText(), "Page");
    EXPECT_FALSE (box.isEnabled());
    // -1 stands for no page told yet; pages themselves count from 1.
    EXPECT_EQ (h.tabs->getRememberedPage(), -1);
}

TEST (MainTabs, ATabShownLaterStartsWithTheRememberedSelectionAndPage)
{
    CTabsHarness h;
    h.selectAndTell (2);
    // The Display tab doesn't exist yet, so the page can only be kept by the tabbed component.
    // When tab 1 is first shown, the 2 becomes "Page (2/3)" and the name "Two".
    h.tabs->showPageCaption (2);
    EXPECT_EQ (h.tabs->getAssignmentsTab()->getControl(), h.listener.selected.control);
    EXPECT_EQ (h.inAssignments ("Device Edit").getText(), "Keys");

    h.tabs->setCurrentTabIndex (1);
    EXPECT_EQ (h.tabs->getDisplayTab()->getControl(), h.listener.selected.control);
    EXPECT_TRUE (h.tabs->getDisplayTab()->getControlSelected());
    EXPECT_EQ (h.inDisplay<juce::TextEditor> ("Name Edit").getText(), "Keys - Volume");
    EXPECT_EQ (h.inDisplay<juce::GroupComponent> ("PageGroup").getText(), "Page (2/3)");
    EXPECT_EQ (h.inDisplay<juce::TextEditor> ("Page Name Edit").getText(), "Two");
    EXPECT_TRUE (h.inDisplay ("BankGroup").isEnabled());

    // While Display is current: another control, then back to Assignments.
    h.selectAndTell (1);
    EXPECT_EQ (h.inDisplay<juce::TextEditor> ("Name Edit").getText(), "Synth - Volume");
    EXPECT_EQ (h.inAssignments ("Device Edit").getText(), "Keys"); // not current: not told yet
    h.tabs->setCurrentTabIndex (0);
    EXPECT_EQ (h.inAssignments ("Device Edit").getText(), "Synth");

    // The page reaches the Display tab even while it is hidden.
    h.tabs->showPageCaption (3);
    EXPECT_EQ (h.inDisplay<juce::GroupComponent> ("PageGroup").getText(), "Page (3/3)");
    EXPECT_FALSE (h.modified());
}

TEST (MainTabs, FlagsReachTheDisplayTabWithTheNextSelection)
{
    CTabsHarness h;
    h.tabs->setCurrentTabIndex (1);
    h.selectAndTell (1);
    // Adding control 2 keeps control 1 selected, and with two controls the console reports that
    // they can be grouped. The assertion on the listener comes first, since without that flag the
    // tab would have nothing to receive.
    h.selectAndTell (2, true);
    ASSERT_TRUE (h.listener.flags.canGroup);
    EXPECT_TRUE (h.tabs->getDisplayTab()->getCanGroup());
    EXPECT_TRUE (h.inDisplay ("GroupGroup").isEnabled());
}

TEST (MainTabs, AGroupMadeInTheDisplayTabIsRemembered)
{
    CTabsHarness h;
    h.tabs->setCurrentTabIndex (1);
    h.selectAndTell (1);
    h.selectAndTell (2, true);
    // This reference is used across the tab switches below, which works because the Display tab is
    // kept when hidden and not built again.
    auto& name = h.inDisplay<juce::TextEditor> ("Group Name Edit");
    // Passing false sends no change message, so the handler is called directly and runs at a known
    // moment.
    name.setText ("Pair", false);
    h.tabs->getDisplayTab()->textEditorTextChanged (name);
    // Nothing has called setSelection since the edit, so the new group reached the tabbed
    // component from the Display tab itself.
    ASSERT_NE (h.tabs->getRememberedGroup(), nullptr);
    EXPECT_EQ (h.tabs->getRememberedGroup()->GroupName, "Pair");

    // Coming back hands the remembered selection to the Display tab again. Had the group not been
    // remembered, the name box would lose "Pair" here.
    h.tabs->setCurrentTabIndex (0);
    h.tabs->setCurrentTabIndex (1);
    EXPECT_EQ (name.getText(), "Pair");

    // Erased: the group is gone, and so is the remembered pointer.
    name.setText ("", false);
    h.tabs->getDisplayTab()->textEditorTextChanged (name);
    EXPECT_EQ (h.tabs->getRememberedGroup(), nullptr);
    // The same round trip after the erasure: a group pointer still remembered would now lead to a
    // record that is gone.
    h.tabs->setCurrentTabIndex (0);
    h.tabs->setCurrentTabIndex (1);
    EXPECT_EQ (name.getText(), "");
}

TEST (MainTabs, TheMainComponentPlacesTheTabsAndPassesTheSelectionOn)
{
    CMainTabsHarness h;
    auto& main = h.makeWith (2);
    ASSERT_NE (main.getTabs(), nullptr);
    EXPECT_EQ (h.tabs().getPosition(), juce::Point<int> (main.getRunWidth() + 2, 184));
    main.setEditMode (true);
    EXPECT_EQ (h.tabs().getBounds(), main.getTabsArea());
    EXPECT_EQ (h.tabs().getWidth(), main.getWidth() - h.tabs().getX() - 4);
    // The tabs start 184 below the top and leave 4 free at the bottom, so a main component 700
    // high gives them 512.
    EXPECT_EQ (h.tabs().getHeight(), main.getHeight() - 184 - 4);
    EXPECT_TRUE (h.tabs().isShowing() || h.tabs().isVisible());

    // A click on Kivo 2 of the edited layout.
    h.console().selectControl (h.console().getKivoForControl (2), true, false, false);
    auto* control = h.console().getEditedLayout()->findControl (2);
    EXPECT_EQ (h.tabs().getRememberedControl(), control);
    EXPECT_EQ (h.tabs().getAssignmentsTab()->getControl(), control);
    EXPECT_EQ (main.getSelection().control, control);
    h.tabs().setCurrentTabIndex (1);
    EXPECT_EQ (h.tabs().getDisplayTab()->getControl(), control);
    EXPECT_EQ (findNamed<juce::GroupComponent> (*h.tabs().getDisplayTab(), "PageGroup")->getText(),
               "Page (1/3)");

    // A page step of the console reaches the Page box.
    h.console().showLayout (h.console().editedLayoutIndex, 65, false, false, false);
    EXPECT_EQ (findNamed<juce::GroupComponent> (*h.tabs().getDisplayTab(), "PageGroup")->getText(),
               "Page (3/3)");
    // Selecting and paging are no edits, so the working copy counts as unchanged and Save stays
    // off.
    EXPECT_FALSE (h.console().editCopyModified);
    EXPECT_FALSE (findNamed<juce::Button> (main, "Save")->isEnabled());
}

TEST (MainTabs, ShowingAnotherLayoutLetsGoOfTheOldCopysRecords)
{
    CMainTabsHarness h;
    auto& main = h.makeWith (2);
    main.setEditMode (true);
    h.console().selectControl (h.console().getKivoForControl (1), true, false, false);
    ASSERT_NE (h.tabs().getRememberedControl(), nullptr);

    findNamed<juce::ListBox> (main, "Layout List")->selectRow (0);
    ASSERT_EQ (h.console().editedLayoutIndex, 0);
    // The old working copy is gone; whatever the tabs hold belongs to the new one.
    const auto* copy = h.console().getEditedLayout();
    auto* remembered = h.tabs().getRememberedControl();
    // Compared with the new copy's own selected control, not a fixed number. The remembered
    // pointer, the Assignments tab and the main component's selection must all agree, as one left
    // behind would point into the destroyed copy.
    EXPECT_EQ (remembered, copy->findControl (copy->selectedControl));
    EXPECT_EQ (h.tabs().getAssignmentsTab()->getControl(), remembered);
    EXPECT_EQ (main.getSelection().control, remembered);
}

TEST (MainTabs, RefreshingTheInstrumentTreeRebuildsIt)
{
    CMainTabsHarness h;
    auto& main = h.makeWith (1);
    // The root item is held by reference through both rebuilds, so a refresh has to replace its
    // children and keep the item itself.
    auto& root = *h.tabs().getAssignmentsTab()->getRootItem();
    // Both controls of a.tevl use "synth", yet the instrument is listed once.
    EXPECT_EQ (childNames (root), textsOf ({ "Globals", "Maker-Synth" }));

    // Emptying the list leaves the tree as it was until the refresh reads it. "Globals" remains
    // because it doesn't come from consoleInstruments.
    h.console().consoleInstruments.clear();
    main.refreshInstrumentTree();
    EXPECT_EQ (childNames (root), juce::StringArray ("Globals"));

    // Binding another layout adds its instruments and the console asks for the tree anew.
    h.console().consoleInstruments.clear();
    // With the list emptied beforehand, "Maker-Synth" can come back only through this load, and no
    // refresh is called by hand.
    ASSERT_TRUE (
        main.openLayoutFile (h.write ("gm.tevl", layoutXml (controlXml (1, "synth", "vol"), "id-gm"))));
    EXPECT_EQ (childNames (root), textsOf ({ "Globals", "Maker-Synth" }));
}
