/*
 * Builds the page, bank, group and control boxes of an editor tab, fills them from the current
 * selection and turns the user's input into changes. setFlags only stores its values, so it has to
 * run before setSelection, which redraws three boxes from the flags and the new pointers;
 * showPageCaption fills the page box separately. Edits to the bank, group or control are written
 * into the object itself, then the console is refreshed and told, typing through notePendingEdit
 * and clicks through commitEdit. The three objects are held by bare pointer, so they must outlive
 * their stay in this tab.
 */
#include "CDisplayTabComp.h"

#include "EditorStyle.h"
#include "console/CConsole.h"
#include "layouts/CControl.h"
#include "layouts/CDisplayGroup.h"
#include "layouts/CLayout.h"

using namespace editorstyle;

// Any widget may come back null from make. A box that could not be made is passed on as a null
// parent, and the lambdas then skip its contents and leave those members null, so the rest of the
// class has to reckon with null widgets.
CDisplayTabComp::CDisplayTabComp (CConsole* consoleToUse) : CTabComp (consoleToUse)
{
    setName ("Display Tab");

    auto box = [this] (const char* name, const char* title, int y)
    {
        auto* made = make<juce::GroupComponent> (this, name, title);
        if (made != nullptr)
            made->setTopLeftPosition (4, y);
        return made;
    };
    auto label = [this] (juce::Component* parent, const char* name, const char* text, int y)
    {
        if (parent == nullptr)
            return;
        if (auto* made = make<juce::Label> (parent, name, text))
        {
            styleLabel (*made);
            made->setBounds (6, y, 80, rowHeight);
        }
    };
    // With listened false the box gets no listener, so what is typed there never reaches
    // textEditorTextChanged. The control's Name box is made that way: it shows the name but cannot
    // change it.
    auto editor = [this] (juce::Component* parent, const char* name, int y, bool listened)
    {
        if (parent == nullptr)
            return (juce::TextEditor*) nullptr;
        auto* made = make<juce::TextEditor> (parent, name);
        if (made != nullptr)
        {
            styleEditor (*made, listened, ! listened);
            made->setBounds (90, y, 100, rowHeight);
            if (listened)
                made->addListener (this);
        }
        return made;
    };
    auto button = [this] (juce::Component* parent, const char* text, const char* tooltip, int x, int y)
    {
        if (parent == nullptr)
            return (juce::TextButton*) nullptr;
        auto* made = make<juce::TextButton> (parent, text);
        if (made != nullptr)
        {
            made->setTooltip (tooltip);
            made->setBounds (x, y, 60, 20);
            made->addListener (this);
        }
        return made;
    };
    auto toggle = [this] (juce::Component* parent, const char* name, const char* text, int x)
    {
        if (parent == nullptr)
            return (juce::ToggleButton*) nullptr;
        auto* made = make<juce::ToggleButton> (parent, text);
        if (made != nullptr)
        {
            made->setName (name);
            // The width of 0 is a placeholder that changeWidthToFitText replaces from the caption.
            // This has to happen here, because the group's Pickets toggle is placed at the right
            // edge of its Bars toggle.
            made->setBounds (x, 42, 0, 24);
            made->changeWidthToFitText();
            made->addListener (this);
        }
        return made;
    };

    pageGroup = box ("PageGroup", "Page", 4);
    label (pageGroup, "Page Name Label", "Name", 24);
    pageNameEdit = editor (pageGroup, "Page Name Edit", 24, true);
    addButton = button (pageGroup, "Add", "Add New Page After This Page", 90, 48);
    insertButton = button (pageGroup, "Insert", "Insert New Page Before This Page", 158, 48);
    deleteButton = button (pageGroup, "Delete", "Delete This Page", 226, 48);
    clearButton = button (pageGroup, "Clear", "Clear All Controls From This Page", 294, 48);

    bankGroup = box ("BankGroup", "Bank", 88);
    label (bankGroup, "Bank Name Label", "Name", 24);
    bankNameEdit = editor (bankGroup, "Bank Name Edit", 24, true);
    bankBarsToggle = toggle (bankGroup, "Bank Has Bars Toggle", "Bars", 90);

    groupGroup = box ("GroupGroup", "Group", 168);
    label (groupGroup, "Group Name Label", "Name", 24);
    groupNameEdit = editor (groupGroup, "Group Name Edit", 24, true);
    groupBarsToggle = toggle (groupGroup, "Group Has Bars Toggle", "Bars", 90);
    groupPicketsToggle = toggle (groupGroup, "Group Has Pickets Toggle", "Pickets",
                                 groupBarsToggle != nullptr ? groupBarsToggle->getRight() : 90);
    selectButton = button (groupGroup, "Select", "Select Group Controls", 90, 70);
    regroupButton = button (groupGroup, "Regroup", "Rebuild Group Using Selected Controls", 158, 70);

    controlGroup = box ("ControlGroup", "Control", 274);
    label (controlGroup, "Name Label", "Name", 24);
    nameEdit = editor (controlGroup, "Name Edit", 24, false);
    label (controlGroup, "Line1 Label", "Line 1", 44);
    line1Edit = editor (controlGroup, "Line1 Edit", 44, true);
    label (controlGroup, "Line2 Label", "Line 2", 64);
    line2Edit = editor (controlGroup, "Line2 Edit", 64, true);
    label (controlGroup, "Rotaty Label", "Rotary Mode", 84);
    if (controlGroup != nullptr)
    {
        rotaryCombo = make<juce::ComboBox> (controlGroup, "Rotary Combo");
        if (rotaryCombo != nullptr)
        {
            rotaryCombo->setBounds (90, 84, 150, rowHeight);
            rotaryCombo->setTextWhenNothingSelected (TRANS ("None"));
            // Item ids start at 1 because a ComboBox uses 0 for "nothing selected". An id is
            // therefore the ring style plus one: "Wrap" has id 3 and stands for style 2.
            // Reordering the texts would change the meaning of stored styles.
            int id = 1;
            for (const auto* text : { "Single Dot", "Boost/Cut", "Wrap", "Spread", "On/Off" })
                rotaryCombo->addItem (text, id++);
            rotaryCombo->addListener (this);
        }
    }
    picketsToggle = toggle (controlGroup, "Has Pickets Toggle", "Pickets", 90);
    if (picketsToggle != nullptr)
        picketsToggle->setTopLeftPosition (90, 102);

    // Comes after the widgets are made, because setSize calls resized, which can only size boxes
    // that exist. The two calls below then put the tab into its empty state.
    setSize (418, 529 - 30);
    setSelection (nullptr, nullptr, nullptr);
    showPageCaption (-1);
}

CDisplayTabComp::~CDisplayTabComp()
{
    deleteOwnedChildren();
}

// ---- Layout ----

void CDisplayTabComp::resized()
{
    const int w = juce::jmax (0, getWidth() - 8);
    auto size = [w] (juce::Component* box, int height)
    {
        if (box != nullptr)
            box->setSize (w, juce::jmax (0, height));
    };
    // These heights belong to the y positions given in the constructor: 4 + 78 = 82 leaves 6
    // pixels before the bank box at 88, 88 + 74 = 162 leaves 6 before 168, and 168 + 100 = 268
    // leaves 6 before 274. Changing one means moving the boxes below it.
    size (pageGroup, 78);
    size (bankGroup, 74);
    size (groupGroup, 100);
    // The last box takes what is left above a margin of 4: at the initial height of 499 that is
    // 499 - 274 - 4 = 221.
    if (controlGroup != nullptr)
        size (controlGroup, getHeight() - controlGroup->getY() - 4);
    // The editors sit inside boxes of width w, so their x counts from the box: at a tab width of
    // 418, w is 410 and an editor at x 90 becomes 410 - 90 - 10 = 310 wide.
    for (auto* editor : { pageNameEdit, bankNameEdit, groupNameEdit, nameEdit, line1Edit, line2Edit })
        if (editor != nullptr)
            editor->setSize (juce::jmax (0, w - editor->getX() - 10), rowHeight);
}

// ---- Showing ----

void CDisplayTabComp::setFlags (bool canGroupNow, bool controlSelectedNow)
{
    // Nothing is redrawn here: showGroupBox reads canGroup and showBankBox reads controlSelected
    // the next time they run.
    canGroup = canGroupNow;
    controlSelected = controlSelectedNow;
}

// Replaces all three pointers before drawing anything, so no box is filled from a mix of old and
// new selection. Null is allowed for each and empties its box.
void CDisplayTabComp::setSelection (CControl* controlToShow, CDisplayGroup* groupToShow,
                                    CDisplayGroup* bankToShow)
{
    control = controlToShow;
    group = groupToShow;
    bank = bankToShow;
    showControlBox();
    showGroupBox();
    showBankBox();
}

void CDisplayTabComp::showControlBox()
{
    enable (controlGroup, control != nullptr);
    showText (nameEdit, control != nullptr ? control->name : juce::String());
    showText (line1Edit, control != nullptr ? control->Display1 : juce::String());
    showText (line2Edit, control != nullptr ? control->Display2 : juce::String());
    // Style -1 (none) selects nothing, which shows "None".
    selectId (rotaryCombo, control != nullptr ? juce::jmax (0, control->RotaryStyle + 1) : 0);
    showToggle (picketsToggle, control != nullptr && control->pickets);
}

// Without a group the box still stays enabled while the selection could form one, since typing a
// name is how a group is made. The toggles and Select need an existing group, and Regroup needs
// both a group and a selection that can form one.
void CDisplayTabComp::showGroupBox()
{
    enable (groupGroup, group != nullptr || canGroup);
    showText (groupNameEdit, group != nullptr ? group->GroupName : juce::String());
    showToggle (groupBarsToggle, group != nullptr && group->bars);
    showToggle (groupPicketsToggle, group != nullptr && group->pickets);
    for (juce::Component* part :
         std::initializer_list<juce::Component*> { groupBarsToggle, groupPicketsToggle, selectButton })
        enable (part, group != nullptr);
    enable (regroupButton, group != nullptr && canGroup);
}

// Works like the group box: with a control selected but no bank, the name stays editable so that
// typing can create the bank, while the Bars toggle waits until there is one to store it in.
void CDisplayTabComp::showBankBox()
{
    enable (bankGroup, bank != nullptr || controlSelected);
    showText (bankNameEdit, bank != nullptr ? bank->GroupName : juce::String());
    showToggle (bankBarsToggle, bank != nullptr && bank->bars);
    enable (bankBarsToggle, bank != nullptr);
}

// Pages count from 1 and pageNames from 0, so page 3 of 5 gives the title "Page (3/5)" and the
// name at index 2. Zero, a negative page or a console without an edited layout clears and disables
// the box. Delete is offered only while another page would remain.
void CDisplayTabComp::showPageCaption (int page)
{
    const auto* layout = console != nullptr ? console->getEditedLayout() : nullptr;
    if (layout != nullptr && page > 0)
    {
        const int pages = layout->getNumPages();
        enable (pageGroup, true);
        if (pageGroup != nullptr)
            pageGroup->setText ("Page (" + juce::String (page) + "/" + juce::String (pages) + ")");
        showText (pageNameEdit, layout->pageNames[page - 1]);
        enable (deleteButton, pages > 1);
        return;
    }
    if (pageGroup != nullptr)
        pageGroup->setText ("Page");
    showText (pageNameEdit, {});
    enable (pageGroup, false);
}

// ---- User changes ----

void CDisplayTabComp::refresh()
{
    if (console != nullptr)
        console->refreshControl (0);
}

// Call this after group and bank hold their new values, because it passes on both as they are now.
// Called earlier it would hand out a pointer to a group just removed.
void CDisplayTabComp::groupsChanged()
{
    if (onGroupsChanged)
        onGroupsChanged (group, bank);
}

// Runs on each change of the text, not when the user is done. The bank and group branches may
// therefore create or remove an object in the middle of typing. The console is checked here once
// for the change methods called below.
void CDisplayTabComp::textEditorTextChanged (juce::TextEditor& editor)
{
    if (console == nullptr)
        return;
    if (&editor == pageNameEdit)
    {
        console->editRenamePage (editor.getText());
    }
    else if (&editor == bankNameEdit)
    {
        changeBankName();
        console->notePendingEdit ("name the bank", "Named the bank");
    }
    else if (&editor == groupNameEdit)
    {
        changeGroupName();
        console->notePendingEdit ("name the group", "Named the group");
    }
    else if (&editor == line1Edit || &editor == line2Edit)
    {
        if (control == nullptr)
            return;
        (&editor == line1Edit ? control->Display1 : control->Display2) = editor.getText();
        refresh();
        const auto n = juce::String (control->ControlID);
        console->notePendingEdit ("edit the LCD text of " + n, "Edited the LCD text of " + n);
    }
}

// The name decides whether the bank exists. With no bank shown, typing "AB" creates one at "A" and
// renames it at "B"; deleting both letters removes it again. The pointer is cleared right after
// the removal, before anyone is told.
void CDisplayTabComp::changeBankName()
{
    const auto text = textOf (bankNameEdit);
    if (text.isEmpty())
    {
        if (bank == nullptr)
            return;
        console->editRemoveGroup (bank);
        bank = nullptr;
        showToggle (bankBarsToggle, false);
        enable (bankBarsToggle, false);
        groupsChanged();
        refresh();
        return;
    }
    if (bank == nullptr)
    {
        bank = console->editAddBank();
        if (bank == nullptr)
            return; // no selected control, or no memory: the name is not kept anywhere
        enable (bankBarsToggle, true);
        groupsChanged();
    }
    bank->GroupName = text;
    refresh();
}

// Follows the same rule as changeBankName: the first letter groups the selected controls, later
// letters rename the group, and an empty box dissolves it.
void CDisplayTabComp::changeGroupName()
{
    const auto text = textOf (groupNameEdit);
    if (text.isEmpty())
    {
        if (group == nullptr)
            return;
        console->editRemoveGroup (group);
        group = nullptr;
        showToggle (groupBarsToggle, false);
        showToggle (groupPicketsToggle, false);
        for (juce::Component* part : std::initializer_list<juce::Component*> {
                 groupBarsToggle, groupPicketsToggle, selectButton, regroupButton })
            enable (part, false);
        groupsChanged();
        refresh();
        return;
    }
    if (group == nullptr)
    {
        group = console->editGroupSelection();
        if (group == nullptr)
            return; // no run of two or more selected Kivos around the selected control
        for (juce::Component* part :
             std::initializer_list<juce::Component*> { groupBarsToggle, groupPicketsToggle, selectButton })
            enable (part, true);
        // Regroup would call editGroupSelection again on the selection that has just formed this
        // group, so it stays off until showGroupBox next decides.
        enable (regroupButton, false);
        groupsChanged();
    }
    group->GroupName = text;
    refresh();
}

// Replaces the group by one made from the present selection and carries over its name, bars and
// pickets. The console must not be null, which buttonClicked has checked.
void CDisplayTabComp::regroup()
{
    if (group == nullptr)
        return;
    // The copy is taken before the removal, as the old group cannot be read afterwards. If it
    // cannot be made, the method leaves with the group untouched.
    std::unique_ptr<CDisplayGroup> kept (createChecked<CDisplayGroup> (false, *group));
    if (kept == nullptr)
        return;
    console->editRemoveGroup (group);
    group = console->editGroupSelection();
    if (group == nullptr)
        // The selection forms no group after all: the old one comes back as it was.
        if (auto* layout = console->getEditedLayout())
            group = layout->addGroup (kept->StartControl, kept->GroupLength);
    // Applies to a new group as well as a restored one: neither call above was given the name or
    // the two flags. If restoring failed too, group is null and the box is shown without one.
    if (group != nullptr)
    {
        group->GroupName = kept->GroupName;
        group->bars = kept->bars;
        group->pickets = kept->pickets;
    }
    showGroupBox();
    groupsChanged();
    refresh();
}

void CDisplayTabComp::buttonClicked (juce::Button* button)
{
    if (console == nullptr || button == nullptr)
        return;
    if (button == addButton)
        console->editInsertPageAfter (-1, true);
    else if (button == insertButton)
        console->editInsertPageBefore (-1, true);
    else if (button == deleteButton)
    {
        // The button's enabled state dates from the last showPageCaption, so the page count is
        // read again before a page is deleted.
        if (const auto* layout = console->getEditedLayout(); layout != nullptr && layout->getNumPages() > 1)
            console->editDeletePage (-1, true);
    }
    else if (button == clearButton)
        console->editClearPage (-1, true);
    else if (button == selectButton)
    {
        if (group != nullptr)
        {
            console->editSelectGroup (group);
            // The selection changed: the console tells the tabs what it now allows.
            console->updateEditorSelection();
        }
    }
    else if (button == regroupButton)
    {
        regroup();
        console->commitEdit ("regroup", "Regrouped the selection");
    }
    else if (button == bankBarsToggle)
    {
        if (bank == nullptr)
            return;
        // JUCE flips a ToggleButton before it calls the listeners, so the state read here is
        // already the new one.
        bank->bars = button->getToggleState();
        refresh();
        console->commitEdit ("bars of the bank",
                             bank->bars ? "The bank shows bars" : "The bank shows no bars");
    }
    else if (button == groupBarsToggle || button == groupPicketsToggle)
    {
        if (group == nullptr)
            return;
        // Both toggles share this branch, and the flag picks the field and the wording: switching
        // pickets off stores false and commits "pickets of the group" with "The group shows no
        // pickets".
        const bool bars = button == groupBarsToggle, on = button->getToggleState();
        (bars ? group->bars : group->pickets) = on;
        refresh();
        const juce::String what = bars ? "bars" : "pickets";
        console->commitEdit (what + " of the group", "The group shows " + (on ? what : "no " + what));
    }
    else if (button == picketsToggle)
    {
        if (control == nullptr)
            return;
        control->pickets = button->getToggleState();
        refresh();
        const auto n = juce::String (control->ControlID);
        console->commitEdit ("pickets of " + n, (control->pickets ? "Pickets on " : "No pickets on ") + n);
    }
}

// An id below 1 means nothing is selected, as for a control without a style, and must not be
// stored as one. Only styles 0 to 4 can be written from here; "None" is a placeholder text and not
// an item to choose.
void CDisplayTabComp::comboBoxChanged (juce::ComboBox* box)
{
    if (box != rotaryCombo || control == nullptr || box->getSelectedId() < 1)
        return;
    control->RotaryStyle = box->getSelectedId() - 1;
    refresh();
    const auto n = juce::String (control->ControlID);
    console->commitEdit ("ring style of " + n, "Ring style of " + n + ": " + box->getText());
}
