/*
 * Drives the editor's Display tab against a console with an edited layout and checks what the tab
 * shows and what it writes back. A harness loads the layout, builds the tab and passes on the
 * flags and the selection that the console reported to its listener. Tests then type, toggle or
 * click by calling the tab's listener methods directly, and look at the layout, the modified state
 * and the tab's own widgets. The tab does not follow the console by itself here, so a changed
 * selection has to be passed on with show() before the widgets are checked.
 */
#include "support/TabsTestSupport.h"

namespace
{
// Five names make a layout of five pages, even when it holds controls on the first page alone.
const juce::String fivePages = "<PageList><Page>One</Page><Page>Two</Page><Page>Three</Page><Page>Four</Page>"
                               "<Page>Five</Page></PageList>";

// The Display tab over an edited layout, told the console's selection as the tabs would tell it.
struct CDisplayHarness : public CTabsEditHarness
{
    explicit CDisplayHarness (const juce::String& inner = controlXml (1, "synth", "vol") +
                                                          controlXml (2, "synth", "pan") +
                                                          controlXml (3, "keys", "vol"))
    {
        // The layout is opened for editing before the tab is built. The recorded modified states
        // are cleared last, so that a test sees those of its own steps and not those of the
        // set-up.
        edit (inner);
        tab = std::make_unique<CDisplayTabComp> (console.get());
        tab->setSize (418, 470);
        listener.modifiedStates.clear();
    }
    // The tab was given a bare pointer to the console, so it goes first, while the base class
    // still holds the console.
    ~CDisplayHarness() { tab.reset(); }

    // The console selects, the tab is told.
    void selectAndShow (int n, bool add = false)
    {
        select (n, add);
        show();
    }
    // Hands over what the listener last recorded, flags before selection. Tests that claim a state
    // the console does not have call the two setters themselves, in the same order.
    void show()
    {
        tab->setFlags (listener.flags.canGroup, listener.flags.controlSelected);
        tab->setSelection (listener.selected.control, listener.selected.group, listener.selected.bank);
    }

    // Tests that need no more than the bounds or the enabled state leave T at its default.
    template <typename T = juce::Component>
    T& child (const juce::String& name)
    {
        return requireNamed<T> (*tab, name);
    }
    juce::TextEditor& editor (const juce::String& name) { return child<juce::TextEditor> (name); }
    juce::Button& button (const juce::String& name) { return child<juce::Button> (name); }

    // What a user's typing does: the text, then the listener.
    void type (const juce::String& name, const juce::String& text)
    {
        auto& e = editor (name);
        // With false the editor sends no change message of its own, so the tab hears of the text
        // once, from the direct call below, and has dealt with it when type() returns.
        e.setText (text, false);
        tab->textEditorTextChanged (e);
    }
    // The listener is called whether or not the button is enabled, so a test can also check that
    // the tab itself ignores a toggle that has no target.
    void toggle (const juce::String& name, bool on)
    {
        auto& b = button (name);
        b.setToggleState (on, juce::dontSendNotification);
        tab->buttonClicked (&b);
    }
    // Reaches the tab even when the button is disabled, which the test for Delete on a single page
    // relies on.
    void click (const juce::String& name) { tab->buttonClicked (&button (name)); }

    // Needs a layout in edit, which the constructor provides; the pointer is not checked.
    CLayout& copy() { return *console->getEditedLayout(); }

    // Declared in the derived class, so it can use the console and listener of the base for as
    // long as it lives.
    std::unique_ptr<CDisplayTabComp> tab;
};
} // namespace

TEST (DisplayTab, ChildrenHaveTheirNamesTextsTooltipsAndPlaces)
{
    CDisplayHarness h;
    struct Case
    {
        const char* name;
        juce::Rectangle<int> bounds;
    };
    // The boxes are 410 wide, the tab's 418 less a margin of 4 on both sides. The last one takes
    // the height that is left: 470 - 274 - 4 = 192.
    const Case boxes[] = {
        { "PageGroup", { 4, 4, 410, 78 } },
        { "BankGroup", { 4, 88, 410, 74 } },
        { "GroupGroup", { 4, 168, 410, 100 } },
        { "ControlGroup", { 4, 274, 410, 470 - 274 - 4 } },
    };
    for (const auto& box : boxes)
        EXPECT_EQ (h.child<juce::GroupComponent> (box.name).getBounds(), box.bounds) << box.name;
    // The page box is left out because its caption changes with the page; it has a test of its
    // own.
    EXPECT_EQ (h.child<juce::GroupComponent> ("BankGroup").getText(), "Bank");
    EXPECT_EQ (h.child<juce::GroupComponent> ("GroupGroup").getText(), "Group");
    EXPECT_EQ (h.child<juce::GroupComponent> ("ControlGroup").getText(), "Control");

    // Bounds are relative to the enclosing box, which is why the first editor of all four boxes
    // sits at y 24. The width of 310 leaves 10 free at the right edge.
    const Case editors[] = {
        { "Page Name Edit", { 90, 24, 410 - 100, 16 } }, { "Bank Name Edit", { 90, 24, 310, 16 } },
        { "Group Name Edit", { 90, 24, 310, 16 } },      { "Name Edit", { 90, 24, 310, 16 } },
        { "Line1 Edit", { 90, 44, 310, 16 } },           { "Line2 Edit", { 90, 64, 310, 16 } },
    };
    for (const auto& e : editors)
        EXPECT_EQ (h.editor (e.name).getBounds(), e.bounds) << e.name;
    h.selectAndShow (1);
    h.selectAndShow (2, true); // every box on
    // The page box is switched on by its caption, not by the selection, so it needs this extra
    // call.
    h.tab->showPageCaption (1);
    // The name is made from what the control is assigned to, so it can be read here but not typed
    // over, unlike the five editors below.
    EXPECT_TRUE (h.editor ("Name Edit").isReadOnly());
    EXPECT_FALSE (h.editor ("Name Edit").isCaretVisible());
    for (const auto* name :
         { "Page Name Edit", "Bank Name Edit", "Group Name Edit", "Line1 Edit", "Line2 Edit" })
    {
        EXPECT_FALSE (h.editor (name).isReadOnly()) << name;
        EXPECT_EQ (h.editor (name).findColour (juce::TextEditor::outlineColourId), juce::Colour (0xff808080));
        EXPECT_EQ (h.editor (name).findColour (juce::TextEditor::shadowColourId),
                   juce::Colours::black.withAlpha (0.22f));
    }

    struct ButtonCase
    {
        const char* name;
        const char* tooltip;
        juce::Rectangle<int> bounds;
    };
    // For these buttons the component name is also the text shown, so one column serves for both
    // checks.
    const ButtonCase buttons[] = {
        { "Add", "Add New Page After This Page", { 90, 48, 60, 20 } },
        { "Insert", "Insert New Page Before This Page", { 158, 48, 60, 20 } },
        { "Delete", "Delete This Page", { 226, 48, 60, 20 } },
        { "Clear", "Clear All Controls From This Page", { 294, 48, 60, 20 } },
        { "Select", "Select Group Controls", { 90, 70, 60, 20 } },
        { "Regroup", "Rebuild Group Using Selected Controls", { 158, 70, 60, 20 } },
    };
    for (const auto& b : buttons)
    {
        auto& button = h.child<juce::TextButton> (b.name);
        EXPECT_EQ (button.getButtonText(), b.name);
        EXPECT_EQ (button.getTooltip(), b.tooltip);
        EXPECT_EQ (button.getBounds(), b.bounds) << b.name;
    }

    // The first string is the component name used for the lookup and must match letter for letter;
    // the second is the text on screen.
    const std::pair<const char*, const char*> labels[] = {
        { "Page Name Label", "Name" },     { "Bank Name Label", "Name" }, { "Group Name Label", "Name" },
        { "Name Label", "Name" },          { "Line1 Label", "Line 1" },   { "Line2 Label", "Line 2" },
        { "Rotaty Label", "Rotary Mode" },
    };
    for (const auto& [name, text] : labels)
    {
        EXPECT_EQ (h.child<juce::Label> (name).getText(), text);
        // Setting y to 0 leaves the row out of the comparison: x, width and height are the same
        // for all labels, while y differs from row to row.
        EXPECT_EQ (h.child<juce::Label> (name).getBounds().withY (0), juce::Rectangle<int> (6, 0, 80, 16));
    }

    auto& bars = h.child<juce::ToggleButton> ("Group Has Bars Toggle");
    auto& pickets = h.child<juce::ToggleButton> ("Group Has Pickets Toggle");
    EXPECT_EQ (bars.getButtonText(), "Bars");
    EXPECT_EQ (pickets.getButtonText(), "Pickets");
    EXPECT_EQ (bars.getPosition(), juce::Point<int> (90, 42));
    // The second toggle begins where the first one ends, so its place depends on the width of the
    // first and is not a fixed number.
    EXPECT_EQ (pickets.getPosition(), juce::Point<int> (bars.getRight(), 42));
    EXPECT_EQ (pickets.getHeight(), 24);
    EXPECT_GT (pickets.getWidth(), bars.getWidth());
    EXPECT_EQ (h.child ("Bank Has Bars Toggle").getPosition(), juce::Point<int> (90, 42));
    EXPECT_EQ (h.child ("Has Pickets Toggle").getPosition(), juce::Point<int> (90, 102));

    auto& rotary = h.child<juce::ComboBox> ("Rotary Combo");
    EXPECT_EQ (rotary.getBounds(), juce::Rectangle<int> (90, 84, 150, 16));
    // Item ids run one ahead of the index, as the fifth item has id 5. Id 0 cannot be used for an
    // item, since a ComboBox uses it for nothing selected.
    EXPECT_EQ (rotary.getNumItems(), 5);
    EXPECT_EQ (rotary.getItemText (1), "Boost/Cut");
    EXPECT_EQ (rotary.getItemId (4), 5);
    EXPECT_EQ (rotary.getTextWhenNothingSelected(), "None");
}

TEST (DisplayTab, TheControlBoxShowsTheSelectedControl)
{
    CDisplayHarness h;
    // The control is changed before it is selected, because the tab reads these fields when it is
    // told the selection.
    h.copy().findControl (2)->Display1 = "Pan it";
    h.copy().findControl (2)->Display2 = "Pan";
    h.copy().findControl (2)->RotaryStyle = 2;
    h.copy().findControl (2)->pickets = true;
    h.selectAndShow (2);
    EXPECT_TRUE (h.child ("ControlGroup").isEnabled());
    EXPECT_EQ (h.editor ("Name Edit").getText(), "Synth - Pan");
    EXPECT_EQ (h.editor ("Line1 Edit").getText(), "Pan it");
    EXPECT_EQ (h.editor ("Line2 Edit").getText(), "Pan");
    // Style 2 is shown as the item with id 3, one higher than the stored number.
    EXPECT_EQ (h.child<juce::ComboBox> ("Rotary Combo").getText(), "Wrap");
    EXPECT_TRUE (h.button ("Has Pickets Toggle").getToggleState());

    // Without a selection the fields must be emptied as well as disabled, or the last control's
    // texts and ticks would stay on show.
    h.tab->setFlags (false, false);
    h.tab->setSelection (nullptr, nullptr, nullptr);
    EXPECT_FALSE (h.child ("ControlGroup").isEnabled());
    EXPECT_EQ (h.editor ("Line1 Edit").getText(), "");
    EXPECT_EQ (h.child<juce::ComboBox> ("Rotary Combo").getSelectedId(), 0);
    EXPECT_FALSE (h.button ("Has Pickets Toggle").getToggleState());
    EXPECT_FALSE (h.child ("BankGroup").isEnabled());
    EXPECT_FALSE (h.child ("GroupGroup").isEnabled());
}

TEST (DisplayTab, RingStyleMinusOneShowsNoneAndAChoiceIsStored)
{
    CDisplayHarness h;
    // The style is shown as id style + 1, so -1 becomes 0, the id for nothing selected.
    h.copy().findControl (1)->RotaryStyle = -1;
    h.selectAndShow (1);
    auto& rotary = h.child<juce::ComboBox> ("Rotary Combo");
    EXPECT_EQ (rotary.getSelectedId(), 0); // which shows the text for nothing selected
    EXPECT_EQ (rotary.getTextWhenNothingSelected(), "None");
    EXPECT_FALSE (h.modified());

    // Chosen silently and then reported by hand, so the tab handles the choice once. Id 4 is
    // stored as style 3.
    rotary.setSelectedId (4, juce::dontSendNotification); // "Spread"
    h.tab->comboBoxChanged (&rotary);
    EXPECT_EQ (h.copy().findControl (1)->RotaryStyle, 3);
    EXPECT_TRUE (h.modified());
}

TEST (DisplayTab, LinesAndPicketsGoIntoTheControl)
{
    CDisplayHarness h;
    h.selectAndShow (3);
    // The accented letter takes two bytes, so the text has to be read as UTF-8 to come through as
    // one character. The space after the second escape also ends it; a letter such as "a" right
    // there would be read as part of the hex number.
    const juce::String long1 (juce::CharPointer_UTF8 ("Piano \xc3\xa9 a text longer than any LCD cell"));
    h.type ("Line1 Edit", long1);
    h.type ("Line2 Edit", "");
    h.toggle ("Has Pickets Toggle", true);
    auto* control = h.copy().findControl (3);
    // The control keeps the whole text, however long; fitting it into a cell is left to the
    // console, so the check of the LCD line below looks for the first word alone.
    EXPECT_EQ (control->Display1,
               juce::String (juce::CharPointer_UTF8 ("Piano \xc3\xa9 a text longer than any LCD cell")));
    EXPECT_EQ (control->Display2, "");
    EXPECT_TRUE (control->pickets);
    EXPECT_TRUE (h.modified());
    EXPECT_TRUE (h.console->composeLcdLine (0, 0).contains ("Piano"));
}

TEST (DisplayTab, TypingABankNameMakesTheBankAndErasingItRemovesIt)
{
    CDisplayHarness h;
    h.selectAndShow (3);
    EXPECT_TRUE (h.child ("BankGroup").isEnabled());
    EXPECT_FALSE (h.button ("Bank Has Bars Toggle").isEnabled());
    ASSERT_TRUE (h.copy().getGroups().empty());

    // The first letter already makes the bank. The second call must rename that bank and not add
    // another, hence the single group expected afterwards.
    h.type ("Bank Name Edit", "B");
    h.type ("Bank Name Edit", "Bass");
    ASSERT_EQ (h.copy().getGroups().size(), 1u);
    // The layout owns the bank. This pointer is good until the name is erased further down and is
    // not used after that.
    auto* bank = h.copy().getGroups().front().get();
    EXPECT_TRUE (bank->isBank());
    // The bank covers the whole row of eight that holds the selected control: for control 3 it
    // starts at 1, not at 3.
    EXPECT_EQ (bank->StartControl, 1);
    EXPECT_EQ (bank->GroupLength, 8);
    EXPECT_EQ (bank->GroupName, "Bass");
    // The tab knows the new bank at once, without being told the selection again.
    EXPECT_EQ (h.tab->getBank(), bank);
    EXPECT_TRUE (h.button ("Bank Has Bars Toggle").isEnabled());
    EXPECT_TRUE (h.modified());
    EXPECT_TRUE (h.console->composeLcdLine (0, 0).contains ("Bass"));

    h.toggle ("Bank Has Bars Toggle", true);
    EXPECT_TRUE (bank->bars);

    // An empty name removes the bank itself, and with it the bars flag, so the toggle has to lose
    // both its tick and its enabled state.
    h.type ("Bank Name Edit", "");
    EXPECT_TRUE (h.copy().getGroups().empty());
    EXPECT_EQ (h.tab->getBank(), nullptr);
    EXPECT_FALSE (h.button ("Bank Has Bars Toggle").isEnabled());
    EXPECT_FALSE (h.button ("Bank Has Bars Toggle").getToggleState());
}

TEST (DisplayTab, ABankNameWithoutASelectedControlIsNotKept)
{
    CDisplayHarness h;
    // The flag alone would let the tab accept a name, but the bank is placed by the console's
    // selected control. With none there, the name has nowhere to go and the layout must stay
    // unmodified.
    h.tab->setFlags (false, true); // as if a control were selected, but the console has none
    h.tab->setSelection (nullptr, nullptr, nullptr);
    h.type ("Bank Name Edit", "Lost");
    EXPECT_TRUE (h.copy().getGroups().empty());
    EXPECT_EQ (h.tab->getBank(), nullptr);
    EXPECT_FALSE (h.modified());
}

TEST (DisplayTab, TheGroupBoxFollowsCanGroup)
{
    CDisplayHarness h;
    h.selectAndShow (1);
    EXPECT_FALSE (h.listener.flags.canGroup);
    EXPECT_FALSE (h.child ("GroupGroup").isEnabled());

    h.selectAndShow (2, true); // controls 1 and 2
    ASSERT_TRUE (h.listener.flags.canGroup);
    EXPECT_TRUE (h.child ("GroupGroup").isEnabled());
    // The box being enabled means that a group could be made. These buttons need one that exists,
    // so they wait until a name has been typed.
    for (const auto* name : { "Select", "Regroup", "Group Has Bars Toggle", "Group Has Pickets Toggle" })
        EXPECT_FALSE (h.button (name).isEnabled()) << name;

    // Typing makes a group of the selected run, here controls 1 and 2, so it starts at 1 with
    // length 2.
    h.type ("Group Name Edit", "Osc");
    ASSERT_EQ (h.copy().getGroups().size(), 1u);
    auto* group = h.copy().getGroups().front().get();
    EXPECT_EQ (group->StartControl, 1);
    EXPECT_EQ (group->GroupLength, 2);
    EXPECT_EQ (group->GroupName, "Osc");
    EXPECT_TRUE (h.button ("Select").isEnabled());
    EXPECT_FALSE (h.button ("Regroup").isEnabled());
    EXPECT_TRUE (h.button ("Group Has Pickets Toggle").isEnabled());

    // The console reports the selection again: now there is a group, and Regroup is possible.
    h.console->updateEditorSelection();
    h.show();
    EXPECT_EQ (h.tab->getGroup(), group);
    EXPECT_EQ (h.editor ("Group Name Edit").getText(), "Osc");
    EXPECT_TRUE (h.button ("Regroup").isEnabled());

    h.toggle ("Group Has Pickets Toggle", true);
    h.toggle ("Group Has Bars Toggle", true);
    EXPECT_TRUE (group->pickets);
    EXPECT_TRUE (group->bars);

    // Erasing the name removes the group, so the pointer taken above must not be used from here
    // on.
    h.type ("Group Name Edit", "");
    EXPECT_TRUE (h.copy().getGroups().empty());
    EXPECT_EQ (h.tab->getGroup(), nullptr);
    // Both flags were on, so this also shows that the ticks are cleared and not just greyed out.
    for (const auto* name : { "Select", "Regroup", "Group Has Bars Toggle", "Group Has Pickets Toggle" })
    {
        EXPECT_FALSE (h.button (name).isEnabled()) << name;
        EXPECT_FALSE (h.button (name).getToggleState()) << name;
    }
}

TEST (DisplayTab, AGroupNameWithoutARunOfKivosIsNotKept)
{
    CDisplayHarness h;
    h.selectAndShow (1);
    // The tab believes the flag and tries, yet the console makes no group from a single control.
    // The tab has to cope with getting none and leave its buttons off.
    h.tab->setFlags (true, true); // claimed, but one control alone forms no group
    h.tab->setSelection (h.copy().findControl (1), nullptr, nullptr);
    h.type ("Group Name Edit", "Alone");
    EXPECT_TRUE (h.copy().getGroups().empty());
    EXPECT_FALSE (h.button ("Select").isEnabled());
}

// The group first covers controls 1 and 2. It is rebuilt over 1 to 3 and takes over the name and
// flags, although a group made afresh would not have them.
TEST (DisplayTab, RegroupRebuildsTheGroupFromTheSelectionKeepingNameAndFlags)
{
    CDisplayHarness h;
    h.select (1);
    h.select (2, true);
    auto* old = h.console->editGroupSelection();
    ASSERT_NE (old, nullptr);
    old->GroupName = "Osc";
    old->pickets = true;
    h.select (3, true);
    // Control 3 is in no group, so with it as the selected control there would be no group to
    // rebuild. Adding 2 once more brings the selected control back into the group and keeps all
    // three selected.
    h.select (2, true); // 1, 2 and 3 selected, 2 (of the group) the selected control
    h.show();
    ASSERT_TRUE (h.button ("Regroup").isEnabled());

    h.click ("Regroup");
    ASSERT_EQ (h.copy().getGroups().size(), 1u);
    // Fetched again from the layout, since the pointer to the earlier group may no longer be good
    // after the rebuild.
    auto* group = h.copy().getGroups().front().get();
    EXPECT_EQ (group->StartControl, 1);
    EXPECT_EQ (group->GroupLength, 3);
    EXPECT_EQ (group->GroupName, "Osc");
    EXPECT_TRUE (group->pickets);
    EXPECT_FALSE (group->bars);
    EXPECT_EQ (h.tab->getGroup(), group);
    EXPECT_TRUE (h.modified());
}

TEST (DisplayTab, SelectMakesTheGroupTheSelection)
{
    CDisplayHarness h;
    h.select (1);
    h.select (2, true);
    h.select (3, true);
    auto* group = h.console->editGroupSelection();
    ASSERT_NE (group, nullptr);
    // Selecting without add drops the other controls, so the three counted after the click must
    // come from the button.
    h.select (2);
    h.show();
    ASSERT_EQ (h.tab->getGroup(), group);
    h.click ("Select");
    EXPECT_EQ (h.copy().selection.getNumSelected(), 3);
    // The selection grows to the whole group, but the selected control stays where it was.
    // Selecting is not an edit, so the layout is not marked modified.
    EXPECT_EQ (h.copy().selectedControl, 2);
    EXPECT_FALSE (h.modified());
}

TEST (DisplayTab, ThePageBoxNamesThePageAndItsPosition)
{
    CDisplayHarness h (controlXml (1, "synth", "vol") + fivePages);
    auto& box = h.child<juce::GroupComponent> ("PageGroup");
    EXPECT_EQ (box.getText(), "Page");
    EXPECT_FALSE (box.isEnabled());

    h.tab->showPageCaption (2);
    // The caption gives the page, counted from 1, and the number of pages. The page's name is
    // shown in the editor below it.
    EXPECT_EQ (box.getText(), "Page (2/5)");
    EXPECT_TRUE (box.isEnabled());
    EXPECT_EQ (h.editor ("Page Name Edit").getText(), "Two");
    EXPECT_TRUE (h.button ("Delete").isEnabled());
    EXPECT_FALSE (h.modified());

    // With -1 there is no page to show: the position and the name go and the box is disabled.
    h.tab->showPageCaption (-1);
    EXPECT_EQ (box.getText(), "Page");
    EXPECT_EQ (h.editor ("Page Name Edit").getText(), "");
    EXPECT_FALSE (box.isEnabled());
}

TEST (DisplayTab, DeleteIsDisabledOnAOnePageLayout)
{
    CDisplayHarness h;
    ASSERT_EQ (h.copy().getNumPages(), 1);
    h.tab->showPageCaption (1);
    EXPECT_EQ (h.child<juce::GroupComponent> ("PageGroup").getText(), "Page (1/1)");
    EXPECT_FALSE (h.button ("Delete").isEnabled());
    // The call gets past the disabled button, so the refusal has to come from behind it, and
    // before the question is put: no alert may have been recorded.
    h.click ("Delete");
    EXPECT_EQ (h.copy().getNumPages(), 1);
    EXPECT_TRUE (h.services.alertCodes().empty());
}

TEST (DisplayTab, PageButtonsAndTheNameGoThroughTheConsole)
{
    CDisplayHarness h (controlXml (1, "synth", "vol") + fivePages);
    // Start 33 is the first control of page 2, as a page holds 32.
    h.console->showLayout (0, 33, false, false, false); // page 2

    h.type ("Page Name Edit", "Second");
    // The names are indexed from 0, so page 2 is entry 1.
    EXPECT_EQ (h.copy().pageNames[1], "Second");
    EXPECT_TRUE (h.modified());

    h.click ("Add"); // a page after page 2, shown
    EXPECT_EQ (h.copy().getNumPages(), 6);
    EXPECT_EQ (h.console->getEditPage(), 3);
    // The new page takes the place of page 3 and pushes that one back, so the page in edit is
    // still number 3 while the count goes from 6 to 7.
    h.click ("Insert"); // before page 3
    EXPECT_EQ (h.copy().getNumPages(), 7);
    EXPECT_EQ (h.console->getEditPage(), 3);

    // Answers are set before the click, because the question is asked and answered while the click
    // is being handled.
    h.services.presenter.answerAlert (0); // No to question 52
    h.click ("Delete");
    EXPECT_EQ (h.copy().getNumPages(), 7);
    h.services.presenter.answerAlert (1);
    h.click ("Delete");
    EXPECT_EQ (h.copy().getNumPages(), 6);
    h.services.presenter.answerAlert (1);
    // Clear works on the page being shown, so page 1 must be brought up first.
    h.console->showLayout (0, 1, false, false, false);
    h.click ("Clear"); // page 1 holds control 1
    EXPECT_EQ (h.copy().findControl (1), nullptr);
    // The refused deletion, the accepted one and the clearing each asked once, in this order.
    EXPECT_EQ (h.services.alertCodes(), (std::vector<int> { 52, 52, 53 }));
}

// Filling in the widgets must not be taken for typing. The layout therefore has a group, a bank
// and an unset ring style, all of which a stray write from the tab could change.
TEST (DisplayTab, ShowingASelectionNeverMarksTheLayoutModified)
{
    CDisplayHarness h (controlXml (1, "synth", "vol") + controlXml (2, "synth", "pan") + fivePages);
    h.select (1);
    h.select (2, true);
    // Written straight into the layout, past the tab, so these preparations do not mark it as
    // modified.
    h.console->editGroupSelection()->GroupName = "G";
    h.console->editAddBank()->GroupName = "B";
    h.copy().findControl (2)->RotaryStyle = -1;
    // Control 3 is not in this layout, so the round also covers an empty place. Going from page 1
    // to page 3 changes the text of the page name editor, which would show up if that counted as
    // an edit.
    for (int n : { 1, 2, 3 })
    {
        h.selectAndShow (n);
        h.tab->showPageCaption (1);
        h.tab->showPageCaption (3);
    }
    h.selectAndShow (2);
    EXPECT_EQ (h.editor ("Bank Name Edit").getText(), "B");
    EXPECT_EQ (h.editor ("Group Name Edit").getText(), "G");
    EXPECT_FALSE (h.modified());
    // The list of reported states is checked as well, since a flag that was set and then taken
    // back would go unnoticed in the check above.
    EXPECT_TRUE (h.listener.modifiedStates.empty());
}

TEST (DisplayTab, TogglesWithoutTheirTargetChangeNothing)
{
    CDisplayHarness h;
    // One control alone, with no bank and no group around it, so the three toggles below have
    // nothing to write to. They must neither fail on that nor create a group to hold the flag.
    h.selectAndShow (1);
    h.toggle ("Bank Has Bars Toggle", true);
    h.toggle ("Group Has Bars Toggle", true);
    h.toggle ("Group Has Pickets Toggle", true);
    EXPECT_TRUE (h.copy().getGroups().empty());
    EXPECT_FALSE (h.modified());
}
