/*
 * Holds the console and the layout editor beside it, and keeps the list box, the combo box, the
 * window's name and the console agreeing on the layout shown. Choices in the list pass through
 * selectedRowsChanged, those in the combo box through comboBoxChanged, and both end in the
 * console's showLayout. lastListRow, comboLayoutIndex and notifiedComboIndex remember the rows in
 * play, so code that moves or removes layouts must keep them in step. In run mode only the left
 * half is in view; setEditMode doubles the width. The console is made first and released after the
 * parts that point into it.
 */
#include "CMainComponent.h"

#include "CMainHost.h"
#include "CMidiMonitorWindow.h"

#include "layouts/CLayout.h"
#include "platform/VersionInfo.h"
#include "report/Alerts.h"
#include "settings/CSettingsWindow.h"

namespace
{
const juce::String ellipsis = juce::String::charToString ((juce::juce_wchar) 0x2026);
const juce::String editText = "Edit " + juce::String::charToString ((juce::juce_wchar) 0x00bb);
const juce::String runText = juce::String::charToString ((juce::juce_wchar) 0x00ab) + " Run";

// commandModifier is Ctrl on Windows and Linux and Cmd on a Mac. The text character is 0, so a
// comparison goes by key code and modifiers alone.
const juce::KeyPress newKey ('n', juce::ModifierKeys::commandModifier, 0);
const juce::KeyPress openKey ('o', juce::ModifierKeys::commandModifier, 0);
const juce::KeyPress saveKey ('s', juce::ModifierKeys::commandModifier, 0);
const juce::KeyPress midiMonitorKey ('m', juce::ModifierKeys::commandModifier, 0);
const juce::KeyPress undoKey ('z', juce::ModifierKeys::commandModifier, 0);
const juce::KeyPress redoKeys[] = {
    juce::KeyPress ('z', juce::ModifierKeys::commandModifier | juce::ModifierKeys::shiftModifier, 0),
    juce::KeyPress ('y', juce::ModifierKeys::commandModifier, 0)
};

// Gives null when the object could not be made, hence the tests after the calls below. Unlike the
// console, such a part can be missing and the program goes on.
template <typename T, typename... Args>
std::unique_ptr<T> createChild (Args&&... args)
{
    return std::unique_ptr<T> (createChecked<T> (false, std::forward<Args> (args)...));
}

// A widget that keeps the keys only while it is worked by keyboard (reached by Tab): a click on
// it chooses something to be seen on the panel, so the keys go on to the panel, and come back
// there when a box that the click opened has closed.
template <typename Widget>
class CClickReturnsKeys : public Widget
{
public:
    // The target is only pointed to, not owned; the remaining arguments go to the widget's own
    // constructor.
    template <typename... Args>
    CClickReturnsKeys (juce::Component* keysTarget, Args&&... args)
        : Widget (std::forward<Args> (args)...), target (keysTarget)
    {
    }

    void focusGained (juce::Component::FocusChangeType cause) override
    {
        // The widget's own handling comes first. The keys move on only if the target is on screen,
        // since JUCE cannot focus a component that is not showing.
        Widget::focusGained (cause);
        if (byClick (cause) && target != nullptr && target->isShowing())
            target->grabKeyboardFocus();
    }

private:
    // When the click is what brings the window its keys, the framework's Windows peer hands them
    // out from the window's own focus message, sent from inside the click's grab: they arrive here
    // "directly", and the click's own grab then finds them taken. A press held on this widget
    // tells the click apart from Tab, whatever cause the framework names.
    bool byClick (juce::Component::FocusChangeType cause) const
    {
        // Tab comes with a cause of its own and fails both tests, so the widget keeps the keys
        // then.
        return cause == juce::Component::focusChangedByMouseClick ||
               (cause == juce::Component::focusChangedDirectly && this->isMouseButtonDown (true));
    }

    // Turns null when the target is deleted, so a late change of focus does not reach a deleted
    // component.
    juce::Component::SafePointer<juce::Component> target;
};

std::unique_ptr<juce::TextButton> createTextButton (const juce::String& text, const juce::String& tooltip)
{
    auto button = createChild<juce::TextButton> (text);
    if (button != nullptr)
        button->setTooltip (tooltip);
    return button;
}
} // namespace

// The console comes first because its size sets runWidth, from which the other positions follow. A
// part that could not be made is skipped, and its neighbours fall back on fixed positions.
CMainComponent::CMainComponent (const juce::File& consoleFileToLoad, CMainHost* hostToUse) : host (hostToUse)
{
    console.reset (createChecked<CConsole> (true, this));
    if (console == nullptr)
        return; // the program is quitting
    addAndMakeVisible (*console);
    console->setTopLeftPosition (4, 4);
    // Four pixels of margin on either side of the console. This is also the x at which the editor
    // half begins.
    runWidth = console->getWidth() + 8;
    setSize (runWidth, console->getHeight() + 8);

    // Loaded before the combo box and the list are made, so that their first filling already finds
    // the layouts.
    if (consoleFileToLoad != juce::File())
        console->loadConsole (consoleFileToLoad);

    settingsButton = createTextButton ("Settings" + ellipsis, "Adjust Tev Settings");
    if (settingsButton != nullptr)
    {
        settingsButton->setBounds (20, 10, 70, 20);
        settingsButton->addListener (this);
        addAndMakeVisible (*settingsButton);
    }
    editRunButton = createTextButton (editText, "Edit Layouts");
    if (editRunButton != nullptr)
    {
        editRunButton->setBounds (runWidth - 55 - 20, 10, 55, 20);
        editRunButton->addListener (this);
        addAndMakeVisible (*editRunButton);
    }
    aboutButton = createTextButton ("About" + ellipsis, "About Tev Varnok");
    if (aboutButton != nullptr)
    {
        aboutButton->setBounds (20, 33, 70, 20);
        aboutButton->addListener (this);
        addAndMakeVisible (*aboutButton);
    }
    midiButton = createTextButton ("MIDI" + ellipsis, "MIDI Monitor (Ctrl+M)");
    if (midiButton != nullptr)
    {
        midiButton->setBounds (94, 33, 50, 20);
        midiButton->addListener (this);
        addAndMakeVisible (*midiButton);
    }

    // Beside the layouts, in run mode: a synth just switched on then matches the screen.
    sendAllButton =
        createTextButton (TRANS ("Send All"), TRANS ("Send every control's value to its instrument "
                                                     "(on the surface: Shift + RUN/EDIT)"));
    if (sendAllButton != nullptr)
    {
        // The top row is placed from the right: Run/Edit keeps 20 pixels from the edge, Send All
        // ends 4 before it, and the combo box takes what is left. Without the Run/Edit button, 75
        // stands for its width of 55 and that margin.
        const int right = editRunButton != nullptr ? editRunButton->getX() : runWidth - 75;
        sendAllButton->setBounds (right - 4 - sendAllWidth, 10, sendAllWidth, 20);
        sendAllButton->addListener (this);
        addAndMakeVisible (*sendAllButton);
    }

    layoutCombo = createChild<CClickReturnsKeys<juce::ComboBox>> (console.get(), "Layout Combo");
    if (layoutCombo != nullptr)
    {
        const int x = (settingsButton != nullptr ? settingsButton->getRight() : 90) + 4;
        const int right = sendAllButton != nullptr
                              ? sendAllButton->getX()
                              : (editRunButton != nullptr ? editRunButton->getX() : runWidth - 75);
        layoutCombo->setBounds (x, 12, right - x - 4, 16);
        layoutCombo->setTextWhenNothingSelected (TRANS ("There are no open layouts"));
        layoutCombo->setTextWhenNoChoicesAvailable (TRANS ("There are no open layouts"));
        layoutCombo->addListener (this);
        addAndMakeVisible (*layoutCombo);
        // With notification, so that the message loop brings the console and the title in line.
        refillLayoutCombo (console->getNumLayouts() > 0 ? 0 : -1);
    }

    // Where the surface stands, beside the layout combo box: a musician sees at once whether the
    // surface is plugged in.
    surfaceStatus = createChild<juce::Label> ("Surface Status");
    if (surfaceStatus != nullptr)
    {
        // Between the buttons and the strip's row of dots, which the text would hide.
        surfaceStatus->setBounds (148, 35, 172, 16);
        surfaceStatus->setJustificationType (juce::Justification::centredLeft);
        surfaceStatus->setFont (juce::Font (12.0f));
        surfaceStatus->setMinimumHorizontalScale (0.6f);
        addAndMakeVisible (*surfaceStatus);
        surfaceStatusChanged();
    }

    layoutGroup = createChild<juce::GroupComponent> ("LayoutGroup", "Layouts");
    if (layoutGroup != nullptr)
    {
        layoutGroup->setTopLeftPosition (runWidth, 1);
        addAndMakeVisible (*layoutGroup);

        layoutList = createChild<CClickReturnsKeys<juce::ListBox>> (console.get(), "Layout List", this);
        if (layoutList != nullptr)
        {
            layoutList->setTopLeftPosition (11, 24);
            layoutList->setColour (juce::ListBox::outlineColourId, juce::Colours::black);
            layoutList->setOutlineThickness (1);
            layoutList->setRowHeight (17);
            layoutGroup->addAndMakeVisible (*layoutList);
        }

        // addChildComponent leaves the buttons hidden, as the program starts in run mode;
        // setEditMode shows them.
        auto addHidden = [this] (juce::Button* button)
        {
            if (button == nullptr)
                return;
            button->addListener (this);
            layoutGroup->addChildComponent (*button);
        };
        // The direction is a part of a full turn clockwise from pointing right: 0.25 is down and
        // 0.75 is up.
        upButton = createChild<juce::ArrowButton> ("Layout Up", 0.75f, juce::Colours::black);
        downButton = createChild<juce::ArrowButton> ("Layout Down", 0.25f, juce::Colours::black);
        for (auto* arrow : { upButton.get(), downButton.get() })
            if (arrow != nullptr)
            {
                arrow->setSize (20, 20);
                addHidden (arrow);
            }

        newButton = createTextButton ("New", "New Layout (Ctrl+N)");
        openButton = createTextButton ("Open" + ellipsis, "Open Layout (Ctrl+O)");
        saveButton = createTextButton ("Save", "Save Layout (Ctrl+S)");
        saveAsButton = createTextButton ("Save As" + ellipsis, "Save Layout As");
        removeButton = createTextButton ("Remove", "Remove Layout");
        undoButton = createTextButton ("Undo", "Nothing to undo");
        redoButton = createTextButton ("Redo", "Nothing to redo");
        for (auto* button : { newButton.get(), openButton.get(), saveButton.get(), saveAsButton.get(),
                              removeButton.get(), undoButton.get(), redoButton.get() })
            if (button != nullptr)
            {
                button->setSize (60, 20);
                addHidden (button);
            }
        // There is no edit to take back yet; editHistoryChanged enables them once the console has
        // a text for one.
        for (auto* button : { undoButton.get(), redoButton.get() })
            if (button != nullptr)
                button->setEnabled (false);
    }

    tabs = createChild<CMainTabbedComp> (console.get());
    if (tabs != nullptr)
    {
        tabs->setBounds (runWidth + 2, 184, 418, 529);
        // What the Display tab makes or removes stays in the remembered selection.
        tabs->onGroupsChanged = [this] (CDisplayGroup* group, CDisplayGroup* bank)
        {
            // Only the record is changed. Calling setSelection would send the tabs the news they
            // have just given.
            selection.group = group;
            selection.bank = bank;
        };
        addAndMakeVisible (*tabs);
    }

    editStatus = createChild<juce::Label> ("Edit Status", juce::String());
    if (editStatus != nullptr)
    {
        editStatus->setFont (juce::Font (13.0f));
        editStatus->setColour (juce::Label::textColourId, juce::Colours::black);
        editStatus->setJustificationType (juce::Justification::centredRight);
        // The label lies over the tab bar, so clicks have to pass through it to the tabs.
        editStatus->setInterceptsMouseClicks (false, false);
        addChildComponent (*editStatus);
    }

    tooltipWindow = createChild<juce::TooltipWindow> (this, 700);

    // Selecting row 0 has the console show the first layout and writes a page caption into the
    // combo box. The notification queued by refillLayoutCombo arrives after that and finds its
    // index in notifiedComboIndex.
    if (console->getNumLayouts() > 0)
        selectListRow (0);
    else
        updateLayoutButtons (-1);
    if (saveButton != nullptr)
        saveButton->setEnabled (false);
    addKeyListener (this);

    // setSize above ran resized while the editor's children were missing, and it returned at once,
    // so they are laid out here.
    resized();
}

CMainComponent::~CMainComponent()
{
    // What could call back into this object goes first: the key listener, the monitor window and,
    // after the last save, the console's listener.
    removeKeyListener (this);
    midiMonitorWindow.reset();
    if (console != nullptr)
    {
        // Without a console file there is nowhere to save to, and no error to report either.
        // Closing the window has saved it already, or the user gave it up; what is left is an
        // ending nobody answers (a signal), where error 19 goes to standard error.
        if (console->consoleFile.isNotEmpty() && ! consoleFileSettled)
            console->saveConsole (juce::File (console->consoleFile));
        // Cleared after the save but before the widgets go, so that the console does not call
        // methods that would use them.
        console->setListener (nullptr);
    }

    // A JUCE parent does not own its children. The buttons and the list are released before
    // layoutGroup, which holds them.
    upButton.reset();
    downButton.reset();
    newButton.reset();
    openButton.reset();
    saveButton.reset();
    saveAsButton.reset();
    removeButton.reset();
    undoButton.reset();
    redoButton.reset();
    // Stopped before its label goes, so that no callback is left for a label already deleted.
    statusClearer.stopTimer();
    editStatusShown = nullptr;
    editStatus.reset();
    layoutList.reset();
    settingsWindow = nullptr; // owned by whoever runs it
    layoutGroup.reset();
    tabs.reset(); // its contents point into the console's working copy
    tooltipWindow.reset();
    layoutCombo.reset();
    settingsButton.reset();
    editRunButton.reset();
    aboutButton.reset();
    midiButton.reset();
    console.reset();
}

// ---- Layout ----

bool CMainComponent::hasEditorChildren() const
{
    // Gathers what resized needs in order to lay out the editor half at all. Undo, Redo and the
    // status label are not required, because resized tests them itself.
    return layoutGroup != nullptr && layoutList != nullptr && upButton != nullptr && downButton != nullptr &&
           newButton != nullptr && openButton != nullptr && saveButton != nullptr &&
           saveAsButton != nullptr && removeButton != nullptr && tabs != nullptr;
}

// In edit mode the component is 2 * runWidth wide and the area runWidth - 6. In run mode the sum
// gives -6, which jmax turns into 0.
juce::Rectangle<int> CMainComponent::getTabsArea() const
{
    const int x = runWidth + 2, y = 184;
    return { x, y, juce::jmax (0, getWidth() - x - 4), juce::jmax (0, getHeight() - y - 4) };
}

void CMainComponent::resized()
{
    if (! hasEditorChildren())
        return;

    // The group stands at x runWidth, so w is runWidth - 2 in edit mode. In run mode it is -2,
    // which JUCE takes as 0; the editor half then lies beyond the right edge.
    const int w = getWidth() - layoutGroup->getX() - 2;
    layoutGroup->setSize (w, 171);
    const int x = w - newButton->getWidth() - 10;
    // The seven buttons stand at 19, 40, 61, 82, 103, 124 and 145. The last ends at 165, within
    // the group's 171, and a missing one leaves no gap.
    int y = 19;
    for (auto* button : { newButton.get(), openButton.get(), saveButton.get(), saveAsButton.get(),
                          removeButton.get(), undoButton.get(), redoButton.get() })
        if (button != nullptr)
        {
            button->setTopLeftPosition (x, y);
            y += 21;
        }
    // The arrows are placed from the Open button and the list's width from the arrows, so the
    // buttons have to be in place before this.
    upButton->setTopLeftPosition (openButton->getX() - upButton->getWidth() - 8, 66);
    downButton->setTopLeftPosition (upButton->getX(), 98);
    layoutList->setSize (juce::jmax (0, upButton->getX() - layoutList->getX() - 8), 136);
    tabs->setBounds (getTabsArea());
    // On the tab bar's free end, just under the Layouts box.
    if (editStatus != nullptr)
        editStatus->setBounds (tabs->getX() + 150, tabs->getY() + 2, juce::jmax (0, tabs->getWidth() - 154),
                               22);
}

// ---- Modes ----

void CMainComponent::setEditMode (bool edit)
{
    // The combo box leads in run mode and the list in edit mode. Entering edit mode therefore
    // takes the row from comboLayoutIndex, and leaving it refills the box with the list's row.
    if (console == nullptr)
        return;
    editMode = edit;
    setSize (edit ? 2 * runWidth : runWidth, getHeight());
    console->setEditMode (edit);

    if (editRunButton != nullptr)
    {
        editRunButton->setButtonText (edit ? runText : editText);
        editRunButton->setTooltip (edit ? "Run Console" : "Edit Layouts");
    }
    if (layoutCombo != nullptr)
        layoutCombo->setEnabled (! edit);
    if (sendAllButton != nullptr)
        sendAllButton->setVisible (! edit);
    for (auto* button : std::initializer_list<juce::Button*> {
             newButton.get(), openButton.get(), saveButton.get(), saveAsButton.get(), removeButton.get(),
             undoButton.get(), redoButton.get(), upButton.get(), downButton.get() })
        if (button != nullptr)
            button->setVisible (edit);
    if (editStatus != nullptr)
        editStatus->setVisible (edit);
    editHistoryChanged();

    if (edit)
    {
        // If the list already stands on this row, selectListRow would reach selectedRowsChanged
        // with an unchanged row and load nothing, hence the direct call.
        if (comboLayoutIndex == getSelectedRow())
            ensureEditedLayout();
        else
            selectListRow (comboLayoutIndex);
        // The list may already have stood on that row, so that selecting it started no editing.
        if (console->getEditedLayout() == nullptr)
            ensureEditedLayout();
    }
    else
    {
        refillLayoutCombo (getSelectedRow());
    }
}

// Gives edit mode something to work on: the selected row if the console accepts it, otherwise row
// 0, and with no layouts at all a new one.
void CMainComponent::ensureEditedLayout()
{
    if (console == nullptr || console->showLayout (getSelectedRow(), 0, false, true, false))
        return;
    if (console->getNumLayouts() == 0)
    {
        newLayout();
        refillLayoutCombo (0);
    }
    selectListRow (0);
}

// ---- Layouts ----

void CMainComponent::newLayout()
{
    // Adds the layout without selecting it; clickNew and ensureEditedLayout do that afterwards.
    if (console == nullptr)
        return;
    std::unique_ptr<CLayout> layout (createChecked<CLayout> (false));
    if (layout == nullptr)
        return;
    layout->LayoutID = "New";
    layout->LayoutName = "untitled";
    // The names run "untitled", "untitled2", "untitled3". Removing a layout does not lower the
    // count.
    if (++untitledCounter > 1)
        layout->LayoutName << untitledCounter;
    // The console takes over the layout, and the local pointer must not be used after this.
    console->addLayout (std::move (layout), false);
    refreshLayoutList();
}

bool CMainComponent::openLayoutFile (const juce::String& path)
{
    if (console == nullptr || path.isEmpty())
        return false;

    // A layout counts as open when its filePath is exactly the same text as path. If it is in
    // another row, selecting that row is enough; only in the selected row can it be read again.
    for (int i = console->getNumLayouts(); --i >= 0;)
    {
        auto* existing = console->getLayout (i);
        if (existing == nullptr || existing->filePath != path)
            continue;

        if (i != getSelectedRow())
        {
            selectListRow (i);
            return true;
        }
        // Only a changed working copy raises the question; without a yes the file is not read.
        if (console->editCopyModified && askYesNo (56))
        {
            // Read into a fresh layout first: a file that fails to load must not wreck the open one.
            std::unique_ptr<CLayout> fresh (createChecked<CLayout> (false));
            // True even when loading failed: the layout asked for is open, with the contents it
            // had before.
            if (fresh == nullptr || ! fresh->load (juce::File (path), console.get()))
                return true;
            *existing = *fresh;
            // The new contents were copied into the existing object, so its address and row stay
            // the same. The console still has to be told to show them.
            const bool shown = console->showLayout (i, 0, false, false, true);
            refreshLayoutList();
            refillLayoutCombo (i);
            console->repaint();
            return shown;
        }
        // The list may stand on this row while the console plays another layout chosen in the combo box.
        if (! editMode && console->upperLayoutIndex != i)
        {
            console->showLayout (i, 0, false, true, false);
            refillLayoutCombo (i);
            setParentName (existing);
        }
        return true;
    }

    // juce::File expects an absolute path, so a relative one is resolved against the working
    // directory.
    const auto file = juce::File::isAbsolutePath (path)
                          ? juce::File (path)
                          : juce::File::getCurrentWorkingDirectory().getChildFile (path);
    std::unique_ptr<CLayout> layout (createChecked<CLayout> (false));
    if (layout == nullptr || ! layout->load (file, console.get()))
        return false;

    // Set only after a load that worked; clickOpen starts in this folder the next time.
    console->layoutDirectory = file.getParentDirectory().getFullPathName();
    const bool added = console->addLayout (std::move (layout), false);
    refreshLayoutList();
    const int last = console->getNumLayouts() - 1;
    // The box is refilled before the row is selected, since the selection may write a page caption
    // into the box, which a later refill would wipe out.
    refillLayoutCombo (last);
    selectListRow (last);
    return added;
}

// Follows the state of the working copy between selections; updateLayoutButtons works out the same
// button when the row changes.
void CMainComponent::showModified (bool modified)
{
    if (saveButton != nullptr)
        saveButton->setEnabled (modified);
}

void CMainComponent::refreshLayoutList()
{
    if (layoutList != nullptr)
    {
        // updateContent asks for the number of rows again. The repaint is needed besides, because
        // a rename or a swap leaves that number as it was.
        layoutList->updateContent();
        layoutList->repaint();
    }
}

// Rebuilds the entries from the console's layouts. With an index outside them the box ends up
// without a selection and comboLayoutIndex keeps its old value, so clickRemove resets it itself.
void CMainComponent::refillLayoutCombo (int index)
{
    if (layoutCombo == nullptr || console == nullptr)
        return;
    // A page caption matches no entry, so while one stands in the box this is false and the refill
    // sends a notification. It must be read before clear, which drops the selection.
    const bool wasSelected = layoutCombo->getSelectedItemIndex() >= 0;
    layoutCombo->clear (juce::dontSendNotification);
    // Id i + 1 belongs to layout i; layoutRenamed finds its entry by this.
    for (int i = 0; i < console->getNumLayouts(); ++i)
        if (const auto* layout = console->getLayout (i))
            layoutCombo->addItem (layout->LayoutName, i + 1);
    if (index >= 0 && index < layoutCombo->getNumItems())
    {
        // The page caption written into the box before the notification arrives clears the box's
        // selection, so the notification goes by the index chosen here.
        if (! wasSelected)
            notifiedComboIndex = index;
        layoutCombo->setSelectedItemIndex (index,
                                           wasSelected ? juce::dontSendNotification : juce::sendNotification);
        comboLayoutIndex = index;
    }
}

// Updates the places that carry the name without choosing a layout anew. The window's name follows
// the selected row, while the caption follows upperLayoutIndex, and the two can differ.
void CMainComponent::layoutRenamed (int index)
{
    refreshLayoutList();
    const auto* layout = console != nullptr ? console->getLayout (index) : nullptr;
    if (layout == nullptr)
        return;
    // The box's entries carry the names; which of them it shows stays as it is.
    if (layoutCombo != nullptr)
        layoutCombo->changeItemText (index + 1, layout->LayoutName);
    if (index == getSelectedRow())
        setParentName (layout);
    if (index == console->upperLayoutIndex)
        showLayoutCaption (layout, console->getPageNumber (0), false);
}

// The box changes without a notification, so comboBoxChanged does not run for it; the list then
// takes the row through its usual path.
void CMainComponent::showLayoutIndex (int index)
{
    comboLayoutIndex = index;
    if (layoutCombo != nullptr)
        layoutCombo->setSelectedItemIndex (index, juce::dontSendNotification);
    selectListRow (index);
}

// For page 2 of a three-page layout "Lead" whose page is named "Solo", the box shows "Lead - Solo
// (2/3)". Pages count from 1, so page 0 or less leaves the text alone.
void CMainComponent::showLayoutCaption (const CLayout* layout, int page, bool updateTabs)
{
    if (updateTabs)
    {
        // Recorded before the tests below, so the page is remembered even without a layout to
        // name.
        selection.page = page;
        if (tabs != nullptr)
            tabs->showPageCaption (page);
    }

    if (layout == nullptr || page <= 0 || layoutCombo == nullptr)
        return;
    auto pageName = layout->pageNames[page - 1];
    if (pageName.isEmpty())
        pageName = CLayout::defaultPageName (page);
    // jmax keeps the total from falling below the page: page 4 of a layout that reports 3 pages
    // shows "(4/4)".
    layoutCombo->setText (layout->LayoutName + " - " + pageName + " (" + juce::String (page) + "/" +
                              juce::String (juce::jmax (page, layout->getNumPages())) + ")",
                          juce::dontSendNotification);
}

// Refuses while the settings window or an alert is up, because its modal loop has not returned
// yet. The edited layout comes before the console file; if its saving gives false, the console
// file is not touched.
bool CMainComponent::canClose()
{
    if (console == nullptr)
        return true;
    if (isSettingsWindowShowing() || isAlertShowing())
        return false;
    return console->saveEditedLayout (false, true) && settleConsoleFile();
}

// True means that closing may go on, also when the user has given up on the file.
// consoleFileSettled then keeps the destructor from trying the save again.
bool CMainComponent::settleConsoleFile()
{
    // While the program ends on a signal nobody answers: the window goes in the application's
    // shutdown, which saves the console file and tells of a failure on standard error.
    auto endingOnSignal = [this] { return host != nullptr && host->isEndingOnSignal(); };
    if (consoleFileSettled)
        return true;
    if (endingOnSignal())
        return false;
    if (console->consoleFile.isEmpty())
        return true;

    auto button = [] (const char* key, const char* english)
    {
        // JUCE gives back the key itself when it has no translation, so "AlertText57Retry" without
        // one becomes "Retry".
        const auto text = juce::LocalisedStrings::translateWithCurrentMappings (key);
        return text != key ? text : juce::String (english);
    };
    const juce::StringArray buttons { button ("AlertText57Retry", "Retry"),
                                      button ("AlertText57Elsewhere", "Choose Another Place") + ellipsis,
                                      button ("AlertText57Quit", "Quit Anyway") };

    // Saved before anything starts to quit: a box of the ending itself would return at once.
    auto target = juce::File (console->consoleFile);
    // Repeats until a save works or the user gives up. Answer 0 quits anyway, 2 asks for another
    // place, and any other answer tries the same file again.
    while (! console->saveConsole (target, false))
    {
        // Escape, and a presenter nobody answers, give up: asking again could never end.
        const int answer =
            askYesNoCancelWith (57, CAlertArgs { CAlertArg (target.getFullPathName()) }, buttons);
        // The signal may have come while the box was up. The flag is still false here, so the
        // destructor does the saving.
        if (endingOnSignal())
            return false;
        if (answer == 0)
            break;
        if (answer == 2)
        {
            CFileRequest request;
            request.save = true;
            request.title = "Save the console file";
            request.initialFile = juce::File::getSpecialLocation (juce::File::userHomeDirectory)
                                      .getChildFile (target.getFileName());
            request.patterns = "*.tevc";
            const auto chosen = getPresenter().chooseFile (request);
            // Leaving the file box without a choice keeps the old target, which the loop then
            // tries once more.
            if (chosen != juce::File())
                target = chosen;
        }
    }
    consoleFileSettled = true;
    return true;
}

void CMainComponent::refreshInstrumentTree()
{
    if (tabs != nullptr)
        tabs->rebuildTree();
}

void CMainComponent::rebindLayouts()
{
    if (console == nullptr)
        return;
    // The controls are bound before the tree is rebuilt, because the Assignments tab then reads
    // the shown control's instrument and parameter again. The edited layout is a separate working
    // copy and needs a call of its own.
    for (int i = 0; i < console->getNumLayouts(); ++i)
        if (auto* layout = console->getLayout (i))
            layout->bindControls (console.get(), true);
    if (auto* edited = console->getEditedLayout())
        edited->bindControls (console.get(), false);
    refreshInstrumentTree();
    // A list read anew holds instruments the console has not listened to yet.
    console->listenToInstruments();
    console->refreshSurface();
}

int CMainComponent::getDesktopDefaultZoom() const
{
    // Without a program to zoom the windows they stay at 100 %.
    return host != nullptr ? host->getDesktopDefaultZoom() : 100;
}

bool CMainComponent::zoomFits (int percent) const
{
    return host != nullptr && host->zoomFits (*this, percent);
}

void CMainComponent::applyZoom()
{
    if (host != nullptr)
        host->applyZoom (*this);
}

void CMainComponent::setSelection (CControl* control, CDisplayGroup* group, CDisplayGroup* bank)
{
    // Remembered here as well as passed on, so the record is right even when there are no tabs.
    selection.control = control;
    selection.group = group;
    selection.bank = bank;
    if (tabs != nullptr)
        tabs->setSelection (control, group, bank);
}

void CMainComponent::setSelectionFlags (bool canGroup, bool controlSelected)
{
    selection.canGroup = canGroup;
    selection.controlSelected = controlSelected;
    if (tabs != nullptr)
        tabs->setSelectionFlags (canGroup, controlSelected);
}

// ---- List box ----

int CMainComponent::getNumRows()
{
    return console != nullptr ? console->getNumLayouts() : 0;
}

// A row without a layout still gets its highlight but no name.
void CMainComponent::paintListBoxItem (int row, juce::Graphics& g, int width, int height, bool selected)
{
    if (selected)
        g.fillAll (juce::Colour (0xff0000ff).withAlpha (0.2f));
    if (const auto* layout = console != nullptr ? console->getLayout (row) : nullptr)
    {
        g.setColour (juce::Colours::black);
        g.drawText (layout->LayoutName, 4, 0, width - 4, height, juce::Justification::centredLeft, true);
    }
}

// -1 stands for no selected row, and also for a missing list box.
int CMainComponent::getSelectedRow() const
{
    return layoutList != nullptr ? layoutList->getSelectedRow() : -1;
}

// Each branch leads to selectedRowsChanged: through the list box when the selection changes, and
// by a direct call when it does not. Callers can therefore count on the buttons being brought up
// to date.
void CMainComponent::selectListRow (int row)
{
    if (layoutList == nullptr)
        return;
    // Selecting the row already selected tells the model nothing; the rule below must still run.
    if (row < 0)
    {
        if (layoutList->getNumSelectedRows() == 0)
            selectedRowsChanged (-1);
        else
            layoutList->deselectAllRows();
    }
    else if (layoutList->isRowSelected (row))
        selectedRowsChanged (row);
    else
        layoutList->selectRow (row);
}

// Asks the console to show the row and goes back if it refuses. lastListRow is the last row
// accepted, and a row equal to it only updates the buttons.
void CMainComponent::selectedRowsChanged (int row)
{
    if (console == nullptr)
        return;
    if (row != lastListRow)
    {
        if (row == -1)
        {
            lastListRow = -1;
            if (layoutCombo != nullptr)
                layoutCombo->setSelectedItemIndex (-1, juce::dontSendNotification);
        }
        else
        {
            const bool accepted = console->showLayout (row, 0, false, true, false);
            if (accepted)
            {
                setParentName (console->getLayout (row));
                lastListRow = row;
            }
            else if (layoutList != nullptr)
            {
                // With row 1 accepted and row 3 refused, the list returns to 1. That calls this
                // method again with row equal to lastListRow, so it goes no deeper.
                if (lastListRow >= 0)
                    layoutList->selectRow (lastListRow);
                else
                    layoutList->deselectAllRows();
            }
            // lastListRow is now the row that stands, new or old. The caption has to follow this
            // line, because selecting an entry replaces the box's text.
            if (layoutCombo != nullptr)
                layoutCombo->setSelectedItemIndex (lastListRow, juce::dontSendNotification);
            if (accepted)
                showLayoutCaption (console->getLayout (row), console->getPageNumber (0), false);
        }
    }
    // Asks the list and does not use row, which may have been refused and taken back above.
    updateLayoutButtons (getSelectedRow());
}

// Remove and Save As need only a selected row; Save also needs changes in the working copy.
void CMainComponent::updateLayoutButtons (int row)
{
    if (removeButton != nullptr)
        removeButton->setEnabled (row != -1);
    if (saveAsButton != nullptr)
        saveAsButton->setEnabled (row != -1);
    if (saveButton != nullptr)
        saveButton->setEnabled (row != -1 && console != nullptr && console->editCopyModified);
}

// During the constructor there is no parent to name yet. The notification queued for the combo box
// comes later and sets the name then.
void CMainComponent::setParentName (const CLayout* layout)
{
    if (layout != nullptr)
        if (auto* parent = getParentComponent())
            parent->setName (layout->LayoutName);
}

// ---- Combo box ----

void CMainComponent::comboBoxChanged (juce::ComboBox* box)
{
    if (box != layoutCombo.get() || console == nullptr)
        return;
    // A caption written after the notification was queued makes the box report -1, and the index
    // set aside by refillLayoutCombo stands in. It serves once, so a later emptying of the box is
    // not taken for that choice.
    int index = box->getSelectedItemIndex();
    if (index < 0)
        index = notifiedComboIndex;
    notifiedComboIndex = -1;
    if (index < 0 || index >= console->getNumLayouts())
        return; // emptied, not a choice: the console keeps what it shows
    comboLayoutIndex = index;
    console->showLayout (index, 0, false, true, false);
    setParentName (console->getLayout (index));
}

// ---- Buttons and keys ----

void CMainComponent::buttonClicked (juce::Button* button)
{
    // keyPressed also comes here with the button of a shortcut, so both ways do the same. Run/Edit
    // is handed to the console as a switch press; setEditMode is not called from here.
    if (console == nullptr || button == nullptr)
        return;
    if (button == settingsButton.get())
        clickSettings();
    else if (button == editRunButton.get())
        console->pressSwitch (CConsole::runEditSwitch, true);
    else if (button == aboutButton.get())
        clickAbout();
    else if (button == midiButton.get())
        showMidiMonitor();
    else if (button == sendAllButton.get())
        console->sendAllValues();
    else if (button == upButton.get())
        clickUp();
    else if (button == downButton.get())
        clickDown();
    else if (button == openButton.get())
        clickOpen();
    else if (button == newButton.get())
        clickNew();
    else if (button == saveButton.get())
        console->saveEditedLayout (false, false);
    else if (button == saveAsButton.get())
        console->saveEditedLayout (true, false);
    else if (button == removeButton.get())
        clickRemove();
    else if (button == undoButton.get())
        console->undoEdit();
    else if (button == redoButton.get())
        console->redoEdit();
}

void CMainComponent::editHistoryChanged()
{
    if (console == nullptr)
        return;
    // An empty text means that there is nothing to undo or redo, so the text decides both the
    // enabled state and the tooltip.
    const std::pair<juce::TextButton*, juce::String> buttons[] = {
        { undoButton.get(), console->getUndoText() }, { redoButton.get(), console->getRedoText() }
    };
    for (const auto& [button, text] : buttons)
        if (button != nullptr)
        {
            const bool undo = button == undoButton.get();
            button->setEnabled (text.isNotEmpty());
            button->setTooltip (text.isEmpty() ? juce::String (undo ? "Nothing to undo" : "Nothing to redo")
                                               : juce::String (undo ? "Undo: " : "Redo: ") + text);
        }
}

void CMainComponent::showEditStatus (const juce::String& status)
{
    if (editStatus == nullptr)
        return;
    editStatus->setText (status, juce::dontSendNotification);
    editStatus->setTooltip (status);
    editStatusShown = editStatus.get();
    // Starting a running timer begins its count again, so a newer status stays up for its full
    // time.
    statusClearer.startTimer (editStatusMs);
}

void CMainComponent::CStatusClearer::timerCallback()
{
    // A JUCE timer repeats until it is stopped, and the text needs clearing only once.
    stopTimer();
    if (label != nullptr)
        label->setText ({}, juce::dontSendNotification);
}

void CMainComponent::clickSettings()
{
    if (isSettingsWindowShowing())
        return;
    std::unique_ptr<CSettingsWindow> window (createChecked<CSettingsWindow> (false, this, this));
    if (window == nullptr)
        return;
    // The pointer is set for as long as the modal loop runs and taken back before the window is
    // deleted at the end of this method.
    setSettingsWindow (window.get());
    getPresenter().runModalLoop (*window);
    setSettingsWindow (nullptr);
}

void CMainComponent::surfaceStatusChanged()
{
    if (surfaceStatus == nullptr || console == nullptr)
        return;
    const bool connected = console->isSurfaceConnected();
    surfaceStatus->setText (console->getSurfaceStatus(), juce::dontSendNotification);
    surfaceStatus->setColour (juce::Label::textColourId,
                              connected ? juce::Colour (0xff9be39b) : juce::Colour (0xfff0c060));
    // The tooltip explains only a missing surface. It is emptied on connection, or the old
    // explanation would stay.
    surfaceStatus->setTooltip (
        connected ? juce::String()
                  : TRANS ("Tev Varnok opens the surface's ports by itself as soon as they are there"));
}

// Keeps at most one monitor window and brings it forward when asked again. Closing it resets the
// pointer, and the next call makes a new one.
void CMainComponent::showMidiMonitor()
{
    if (midiMonitorWindow == nullptr)
    {
        midiMonitorWindow.reset (createChecked<CMidiMonitorWindow> (false, this));
        if (midiMonitorWindow == nullptr)
            return;
        midiMonitorWindow->onClose = [this] { midiMonitorWindow.reset(); };
    }
    if (midiMonitorWindow->isOnDesktop())
    {
        // A minimised window has to be restored before it can be seen in front; the true also
        // gives it the keyboard focus.
        midiMonitorWindow->setMinimised (false);
        midiMonitorWindow->toFront (true);
    }
}

void CMainComponent::clickAbout()
{
    auto& version = CService<CVersionInfo>::get();
    const juce::String title = "Tev Varnok " + version.getFileVersion();
    auto text = version.getLegalNotice();
    // Holding T, E and V together while the box is opened adds the credits.
    if (juce::KeyPress::isKeyCurrentlyDown ('t') && juce::KeyPress::isKeyCurrentlyDown ('e') &&
        juce::KeyPress::isKeyCurrentlyDown ('v'))
        text << "\n\nDesigned, built and tested by the Tev Varnok team, with thanks to everyone who "
                "played it first."
             << "\n\nPowered by JUCE.";
    showAlertBox (CAlertIcon::none, title, text, {});
}

void CMainComponent::clickUp()
{
    const int row = getSelectedRow();
    if (row <= 0)
        return;
    // Set before the row is selected: the layout only changes its number, so selectListRow finds
    // the row already accepted and loads nothing. Moving row 2 up makes it row 1, with the
    // selection on it. The combo box gets the new order when edit mode ends.
    lastListRow = row - 1;
    console->swapLayouts (row - 1, row);
    refreshLayoutList();
    selectListRow (row - 1);
}

void CMainComponent::clickDown()
{
    const int row = getSelectedRow();
    // No row, or the last one, cannot move down: with three layouts, row 2 stays. Otherwise
    // lastListRow goes ahead as in clickUp.
    if (row < 0 || row + 1 >= getNumRows())
        return;
    lastListRow = row + 1;
    console->swapLayouts (row, row + 1);
    refreshLayoutList();
    selectListRow (row + 1);
}

void CMainComponent::clickOpen()
{
    CFileRequest request;
    request.save = false;
    request.title = "Select a layout file";
    // A File needs an absolute path; with any other directory the request is left without a
    // starting place.
    if (console->layoutDirectory.isNotEmpty() && juce::File::isAbsolutePath (console->layoutDirectory))
        request.initialFile = juce::File (console->layoutDirectory);
    request.patterns = "*.tevl";
    const auto file = getPresenter().chooseFile (request);
    // An empty File means that nothing was chosen.
    if (file != juce::File())
        openLayoutFile (file.getFullPathName());
}

void CMainComponent::clickNew()
{
    // The layout being edited is dealt with first. If saveEditedLayout gives false, no new layout
    // is made and the selection stays.
    if (! console->saveEditedLayout (false, true))
        return;
    newLayout();
    const int last = console->getNumLayouts() - 1;
    refillLayoutCombo (last);
    selectListRow (last);
}

void CMainComponent::clickRemove()
{
    int row = getSelectedRow();
    if (row == -1 || ! console->removeLayout (row, false))
        return;

    // Brings lastListRow to -1. After removing row 1 of three, the former row 2 stands in row 1,
    // and selecting it would otherwise look like no change and load nothing.
    selectListRow (-1);
    refreshLayoutList();
    const int count = console->getNumLayouts();
    // Removing row 2 of three leaves a count of 2, so row becomes 1. Removing the only layout
    // gives -1, which leads to the empty state at the end.
    if (row >= count)
        row = count - 1;
    // Refilled with the row that stays selected: the removed row may no longer exist.
    refillLayoutCombo (row);
    if (row >= 0)
    {
        selectListRow (row);
        return;
    }
    // No layout is left. The refill with -1 did not change comboLayoutIndex, so it is cleared
    // here, and the console is told to show none.
    comboLayoutIndex = -1;
    updateLayoutButtons (-1);
    console->showLayout (-1, 0, false, true, false);
    if (layoutCombo != nullptr)
        layoutCombo->setText ({}, juce::dontSendNotification);
}

// True means that the key is used up. Zoom keys come first, then the shortcuts here, and the
// console gets what is left.
bool CMainComponent::keyPressed (const juce::KeyPress& key, juce::Component*)
{
    if (console == nullptr)
        return false;
    if (host != nullptr && host->handleZoomKey (*this, key))
        return true;
    // The shortcuts follow their buttons: only while those are on screen and usable.
    for (auto [shortcut, button] :
         { std::pair { newKey, newButton.get() }, std::pair { openKey, openButton.get() },
           std::pair { saveKey, saveButton.get() } })
        if (key == shortcut)
        {
            // In run mode New, Open and Save are hidden, so their keys are not used here. The same
            // goes for Ctrl+S while the Save button is disabled.
            if (button == nullptr || ! button->isVisible() || ! button->isEnabled())
                return false;
            buttonClicked (button);
            return true;
        }
    if (key == midiMonitorKey)
    {
        showMidiMonitor();
        return true;
    }
    // In a text field its own undo serves; elsewhere in edit mode, the working copy's.
    const bool inTextField =
        dynamic_cast<juce::TextEditor*> (juce::Component::getCurrentlyFocusedComponent()) != nullptr;
    if (editMode && ! inTextField)
    {
        // The key counts as used even when there is nothing to undo.
        if (key == undoKey)
        {
            console->undoEdit();
            return true;
        }
        for (const auto& redoKey : redoKeys)
            if (key == redoKey)
            {
                console->redoEdit();
                return true;
            }
    }
    // A press the console itself had focus for has already been offered to it.
    if (console->hasKeyboardFocus (true))
        return false;
    // Reached while the focus is outside the console, for instance on a button, so its keys work
    // from there too.
    return console->keyPressed (key);
}
