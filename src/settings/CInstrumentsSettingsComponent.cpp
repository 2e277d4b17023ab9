/*
 * Lets the user divide the instruments of a folder between an available and a controlled list, and
 * hands the result to the console at OK. The page fills an instrument list of its own from the
 * program's list or from a folder, and both list boxes show sets of indexes into it. Such indexes
 * lose their meaning when the list is read anew, so choices cross from one list to another by
 * InstrumentID. Until apply runs, moves and folder reads change the page's sets and leave the
 * console's alone. apply then either replaces the program's list or just maps the choices onto it.
 */
#include "CInstrumentsSettingsComponent.h"
#include "SettingsText.h"

#include "CFolderChooserField.h"
#include "CSettingsHost.h"
#include "CUpdateLink.h"

#include "console/CConsole.h"
#include "report/Alerts.h"

#include <map>

namespace
{
const juce::Colour selectedRowColour (173, 216, 230);

// A failed creation is reported but does not quit the program, and gives a null pointer. That is
// why the page tests each child before using it and goes on without those it lacks.
template <typename T, typename... Args>
std::unique_ptr<T> createChild (Args&&... args)
{
    return std::unique_ptr<T> (createChecked<T> (false, std::forward<Args> (args)...));
}

// updateContent picks up a new number of rows; the repaint covers rows whose text changed while
// their number stayed the same.
void refresh (juce::ListBox* list)
{
    if (list != nullptr)
    {
        list->updateContent();
        list->repaint();
    }
}
} // namespace

// ---- Available list ----

CAllInstListBoxModel::CAllInstListBoxModel (CInstrumentsSettingsComponent* pageToUse) : page (pageToUse)
{
    auto* console = page != nullptr && page->getOwner() != nullptr ? page->getOwner()->getConsole() : nullptr;
    if (console == nullptr)
        return;
    for (int i = 0; i < page->size(); ++i)
    {
        // Global instruments appear in neither list, and controlled ones belong to the other.
        // Testing consoleInstruments with the page's index i works because the page's list has
        // just been assigned from the program's, so both number the instruments alike.
        const auto* instrument = page->getInstrument (i);
        if (instrument == nullptr || instrument->global || console->consoleInstruments.contains (i))
            continue;
        items.add (i);
    }
}

void CAllInstListBoxModel::paintListBoxItem (int row, juce::Graphics& g, int width, int height, bool selected)
{
    if (page != nullptr)
        page->paintRow (items, row, g, width, height, selected);
}

juce::String CAllInstListBoxModel::getTooltipForRow (int row)
{
    return page != nullptr && juce::isPositiveAndBelow (row, items.size()) ? page->rowTooltip (items[row])
                                                                           : juce::String();
}

void CAllInstListBoxModel::listBoxItemDoubleClicked (int row, const juce::MouseEvent&)
{
    if (page != nullptr)
        page->moveAvailableRow (row);
}

// ---- The page ----

CInstrumentsSettingsComponent::CInstrumentsSettingsComponent (CSettingsHost* ownerToUse, int w, int h)
    : owner (ownerToUse)
{
    setSize (w, h);
    introText =
        layoutSettingsIntro ("Select the instruments you wish to control from the list below.", w - 8);

    availableLabel = createChild<juce::Label> ("All Label", TRANS ("Available"));
    controlledLabel = createChild<juce::Label> ("Controlled Label", TRANS ("Controlled"));
    for (auto [label, x] :
         { std::pair { availableLabel.get(), 2 }, std::pair { controlledLabel.get(), 240 } })
        if (label != nullptr)
        {
            label->setBounds (x, 60, 70, 14);
            label->setFont (juce::Font (14.0f));
            label->setColour (juce::Label::textColourId, juce::Colours::black);
            addAndMakeVisible (*label);
        }

    // The page must have its instruments before anything below runs: look-alikes, the set of
    // controlled indexes and the available model are all worked out from them. While this list
    // mirrors the program's, the console's indexes can be copied into controlled unchanged.
    auto& programList = getInstrumentList();
    assignFrom (&programList);
    markLookAlikes();

    if (auto* console = owner != nullptr ? owner->getConsole() : nullptr)
    {
        controlled = console->consoleInstruments;
        directory = console->instrumentsDirectory;
    }

    // The model's constructor reads the page's instruments, so it comes after assignFrom. Without
    // a model there is no available list either, and the move methods return at once because they
    // would have no set to move to or from.
    availableModel = createChild<CAllInstListBoxModel> (this);
    if (availableModel != nullptr)
        availableList = createChild<juce::ListBox> ("Layout List", availableModel.get());
    // The page itself is the model of this list, which is why its own list callbacks deal with
    // controlled entries.
    controlledList = createChild<juce::ListBox> ("Layout List", this);
    for (auto [list, x] : { std::pair { availableList.get(), 4 }, std::pair { controlledList.get(), 242 } })
        if (list != nullptr)
        {
            list->setBounds (x, 75, 188, 152);
            list->setColour (juce::ListBox::outlineColourId, juce::Colours::black);
            list->setOutlineThickness (1);
            // Rows of 12-point names need 14 pixels, or their descenders are cut off.
            list->setRowHeight (14);
            list->setColour (juce::ListBox::backgroundColourId, juce::Colours::white);
            list->setMultipleSelectionEnabled (true);
            addAndMakeVisible (*list);
        }

    // A direction of 0.0 points right, towards the controlled list, and 0.5 points back left. The
    // buttons span x = 202 to 232, inside the gap between the lists from 192 to 242.
    selectButton = createChild<juce::ArrowButton> ("Select Instrument", 0.0f, juce::Colours::black);
    removeButton = createChild<juce::ArrowButton> ("Remove Instrument", 0.5f, juce::Colours::black);
    for (auto [button, y] : { std::pair { selectButton.get(), 125 }, std::pair { removeButton.get(), 155 } })
        if (button != nullptr)
        {
            button->setBounds (202, y, 30, 15);
            button->addListener (this);
            addAndMakeVisible (*button);
        }

    directoryLabel = createChild<juce::Label> ("Directory Label", TRANS ("Instrument Definitions Folder:"));
    if (directoryLabel != nullptr)
    {
        directoryLabel->setBounds (2, 250, 250, 16);
        directoryLabel->setColour (juce::Label::textColourId, juce::Colours::black);
        addAndMakeVisible (*directoryLabel);
    }

    directoryChooser = createChild<CFolderChooserField> ("DirectoryFNC", directory,
                                                         TRANS ("<Invalid folder: Please select another>"));
    reloadButton = createChild<juce::TextButton> (TRANS ("Reload"));
    if (reloadButton != nullptr)
    {
        reloadButton->setTooltip (TRANS ("Read the definitions in this folder again"));
        reloadButton->setBounds (376, 269, 56, 18);
        reloadButton->addListener (this);
        addAndMakeVisible (*reloadButton);
    }

    if (directoryChooser != nullptr)
    {
        // Placed after the reload button because its width depends on it: 4 + 366 ends at 370,
        // just before the button at 376. Without the button the field runs to 4 + 428 = 432, where
        // the button would have ended.
        directoryChooser->setBounds (4, 270, reloadButton != nullptr ? 366 : 428, 16);
        directoryChooser->addListener (this);
        directoryChooser->onChosenAgain = [this] { reloadFolder(); };
        addAndMakeVisible (*directoryChooser);
    }

    updateLink = createChild<CUpdateLink> (TRANS ("Click here for instrument definition file updates"),
                                           TRANS ("UpdateURL"));
    if (updateLink != nullptr)
    {
        updateLink->setBounds (2, 300, 400, 20);
        updateLink->setColour (juce::HyperlinkButton::textColourId, juce::Colour (0xAA1111EE));
        updateLink->changeWidthToFitText();
        addAndMakeVisible (*updateLink);
    }
}

CInstrumentsSettingsComponent::~CInstrumentsSettingsComponent()
{
    if (directoryChooser != nullptr)
        directoryChooser->removeListener (this);
    if (reloadButton != nullptr)
        reloadButton->removeListener (this);
    // The lists go before the model they show.
    availableList.reset();
    // Its model is the page, so the list goes while the page's members still exist.
    controlledList.reset();
    availableModel.reset();
}

void CInstrumentsSettingsComponent::paint (juce::Graphics& g)
{
    // The area has the width the text was laid out for, w - 8, and ends at y = 60, where the list
    // labels begin.
    introText.draw (g, juce::Rectangle<float> (4.0f, 20.0f, (float) getWidth() - 8.0f, 40.0f));
}

void CInstrumentsSettingsComponent::paintRow (const juce::SortedSet<int>& entries, int row, juce::Graphics& g,
                                              int width, int height, bool selected) const
{
    // The highlight comes first, before the text is drawn over it. The row is then checked against
    // the set, since a list can ask for a row the set no longer has between a change of entries
    // and its refresh.
    if (selected)
        g.fillAll (selectedRowColour);
    if (! juce::isPositiveAndBelow (row, entries.size()))
        return;
    if (getInstrument (entries[row]) != nullptr)
    {
        g.setColour (juce::Colours::black);
        g.setFont (juce::Font (12.0f));
        g.drawText (rowText (entries[row]), 4, 0, width - 4, height, juce::Justification::centredLeft, true);
    }
}

juce::String CInstrumentsSettingsComponent::rowText (int index) const
{
    const auto* instrument = getInstrument (index);
    if (instrument == nullptr)
        return {};
    // Only look-alikes get a suffix. With /defs shown, a "Synth" from /defs/a/x.txt reads "Synth
    // (a/x.txt)"; one from a file outside /defs gets the bare file name, "Synth (x.txt)".
    if (! lookAlikes.contains (index) || ! juce::File::isAbsolutePath (instrument->filePath))
        return instrument->getDisplayName();

    // Below the folder shown, so that files of one name in two subfolders differ too.
    const juce::File file (instrument->filePath);
    const auto folder = juce::File::isAbsolutePath (directory) ? juce::File (directory) : juce::File();
    const auto shown = folder != juce::File() && file.isAChildOf (folder) ? file.getRelativePathFrom (folder)
                                                                          : file.getFileName();
    return instrument->getDisplayName() + " (" + shown + ")";
}

juce::String CInstrumentsSettingsComponent::rowTooltip (int index) const
{
    const auto* instrument = getInstrument (index);
    return instrument != nullptr ? instrument->filePath : juce::String();
}

// Two passes are needed because the first of a pair is not known to be one until the second has
// been counted. "Piano" and "piano" both raise the same lower-case key to 2, so both are marked; a
// shared InstrumentID marks them as well, whatever the names. Global instruments are not counted,
// as they have no row to be confused with.
void CInstrumentsSettingsComponent::markLookAlikes()
{
    std::map<juce::String, int> names, ids;
    for (int i = 0; i < size(); ++i)
        if (const auto* instrument = getInstrument (i); instrument != nullptr && ! instrument->global)
        {
            ++names[instrument->getDisplayName().toLowerCase()];
            ++ids[instrument->InstrumentID];
        }

    lookAlikes.clear();
    for (int i = 0; i < size(); ++i)
        if (const auto* instrument = getInstrument (i);
            instrument != nullptr && ! instrument->global &&
            (names[instrument->getDisplayName().toLowerCase()] > 1 || ids[instrument->InstrumentID] > 1))
            lookAlikes.add (i);
}

void CInstrumentsSettingsComponent::paintListBoxItem (int row, juce::Graphics& g, int width, int height,
                                                      bool selected)
{
    paintRow (controlled, row, g, width, height, selected);
}

// ---- Moves ----

juce::Array<int> CInstrumentsSettingsComponent::selectedEntries (const juce::ListBox* list,
                                                                 const juce::SortedSet<int>& entries) const
{
    // Turns row numbers into entries while the two still match, so callers can change the sets
    // afterwards. Rows beyond the set are dropped.
    juce::Array<int> selected;
    if (list == nullptr)
        return selected;
    const auto rows = list->getSelectedRows();
    for (int i = 0; i < rows.size(); ++i)
        if (juce::isPositiveAndBelow (rows[i], entries.size()))
            selected.add (entries[rows[i]]);
    return selected;
}

void CInstrumentsSettingsComponent::moveEntries (const juce::Array<int>& entries, juce::SortedSet<int>& from,
                                                 juce::ListBox* fromList, juce::SortedSet<int>& to,
                                                 juce::ListBox* toList)
{
    if (entries.isEmpty())
        return;

    // A list keeps its selection by row number; rows shift as entries arrive or leave, so the
    // selection is carried by entry instead, or it would stand on instruments nobody chose.
    const auto keptInTarget = selectedEntries (toList, to);
    for (int entry : entries)
        to.add (entry);
    // The list must learn its new row count before the selection is restored: selectRow ignores
    // rows beyond the count last read, which would lose a kept entry pushed to the end.
    refresh (toList);
    if (toList != nullptr)
    {
        // Say the target holds {2, 5} with 5 selected at row 1, and 3 arrives. The set becomes {2,
        // 3, 5}, so row 1 now means 3; looking up 5 again gives row 2, and that row is selected
        // instead.
        toList->deselectAllRows();
        for (int entry : keptInTarget)
            toList->selectRow (to.indexOf (entry), true, false);
    }

    // Entries leave the source only after the target has taken them. The source ends up with no
    // selection, because its remaining rows have moved up under the old row numbers.
    for (int entry : entries)
        from.removeValue (entry);
    if (fromList != nullptr)
        fromList->deselectAllRows();
    refresh (fromList);
}

void CInstrumentsSettingsComponent::moveAvailableRow (int row)
{
    if (availableModel == nullptr || ! juce::isPositiveAndBelow (row, availableModel->items.size()))
        return;
    moveEntries ({ availableModel->items[row] }, availableModel->items, availableList.get(), controlled,
                 controlledList.get());
}

void CInstrumentsSettingsComponent::moveControlledRow (int row)
{
    // Without the available model there is no set to give the entry back to, so it stays
    // controlled.
    if (availableModel == nullptr || ! juce::isPositiveAndBelow (row, controlled.size()))
        return;
    moveEntries ({ controlled[row] }, controlled, controlledList.get(), availableModel->items,
                 availableList.get());
}

void CInstrumentsSettingsComponent::listBoxItemDoubleClicked (int row, const juce::MouseEvent&)
{
    moveControlledRow (row);
}

juce::String CInstrumentsSettingsComponent::getTooltipForRow (int row)
{
    return juce::isPositiveAndBelow (row, controlled.size()) ? rowTooltip (controlled[row]) : juce::String();
}

void CInstrumentsSettingsComponent::buttonClicked (juce::Button* button)
{
    // Both move branches read availableModel->items, so without the model no button does anything
    // here, Reload included.
    if (availableModel == nullptr || button == nullptr)
        return;
    if (button == reloadButton.get())
        reloadFolder();
    else if (button == selectButton.get())
        moveEntries (selectedEntries (availableList.get(), availableModel->items), availableModel->items,
                     availableList.get(), controlled, controlledList.get());
    else if (button == removeButton.get())
        moveEntries (selectedEntries (controlledList.get(), controlled), controlled, controlledList.get(),
                     availableModel->items, availableList.get());
}

// ---- Another folder ----

void CInstrumentsSettingsComponent::filenameComponentChanged (juce::FilenameComponent* component)
{
    // An empty text means no folder is shown; the lists then keep the instruments they have.
    if (component == nullptr || component != directoryChooser.get() ||
        component->getCurrentFileText().isEmpty())
        return;
    showFolder (component->getCurrentFile());
}

void CInstrumentsSettingsComponent::showFolder (const juce::File& folder)
{
    directory = folder.getFullPathName();
    // Browsing back to the program's folder from another one replaces nothing at OK; Reload does.
    reloaded = false;

    // What the console controls, by InstrumentID, to be found in the new folder.
    juce::StringArray controlledIDs;
    // These IDs come from the console and the program's list, not from the page, so moves made
    // here but not yet applied are not carried into another folder. The console's indexes fit the
    // program's list; the page's may by now number another folder's instruments.
    if (auto* console = owner != nullptr ? owner->getConsole() : nullptr)
        for (int index : console->consoleInstruments)
            controlledIDs.add (getInstrumentList().getInstrumentIDs()[index]);
    readFolder (folder, controlledIDs);
}

void CInstrumentsSettingsComponent::reloadFolder()
{
    // What is controlled on this page so far, choices not yet applied included.
    juce::StringArray controlledIDs;
    // The IDs have to be gathered before readFolder, which replaces the list these indexes point
    // into.
    for (int index : controlled)
        controlledIDs.add (instrumentIDs[index]);
    readFolder (juce::File::isAbsolutePath (directory) ? juce::File (directory) : juce::File(),
                controlledIDs);
    // Tells apply to replace the program's list even though the directory is unchanged; comparing
    // folders alone would miss definitions edited in place.
    reloaded = true;
}

// Rebuilds the page for a folder: first the instruments, then the look-alikes, then both sets from
// the new indexes. The caller passes IDs because the old indexes do not survive the first step.
void CInstrumentsSettingsComponent::readFolder (const juce::File& folder,
                                                const juce::StringArray& controlledIDs)
{
    if (folder.isDirectory())
    {
        loadFromFolder (folder);
    }
    else
    {
        // Gone since it was chosen: nothing is found there, rather than the last folder's
        // instruments under this folder's name.
        CInstrumentList none;
        assignFrom (&none);
    }
    markLookAlikes();

    if (availableModel == nullptr)
        return;
    auto& items = availableModel->items;
    items.clear();
    for (int i = 0; i < size(); ++i)
        if (const auto* instrument = getInstrument (i); instrument != nullptr && ! instrument->global)
            items.add (i);

    // All non-global instruments start as available, and those asked for then change sides. For
    // IDs A and B in a folder holding A (0) and C (1), available goes from {0, 1} to {1} and
    // controlled becomes {0}; B is not found and drops out. If two instruments share an ID,
    // indexOf finds the first, and the other stays available.
    controlled.clear();
    for (const auto& id : controlledIDs)
    {
        const int found = id.isNotEmpty() ? instrumentIDs.indexOf (id) : -1;
        // Defined as global in this folder, it is in use anyway and belongs in neither list.
        if (found < 0 || getInstrument (found) == nullptr || getInstrument (found)->global)
            continue;
        controlled.add (found);
        items.removeValue (found);
    }

    for (auto* list : { availableList.get(), controlledList.get() })
        if (list != nullptr)
        {
            // The rows now stand for other instruments, so a selection kept by row number would
            // point at ones nobody picked.
            list->deselectAllRows();
            refresh (list);
        }
}

// ---- OK ----

juce::SortedSet<int> CInstrumentsSettingsComponent::controlledInProgramList() const
{
    // After browsing away and back, the page may number an instrument differently from the
    // program: one at index 4 here can be at 7 there. Each choice is therefore looked up by ID,
    // and those the program lacks or holds as global are left out.
    const auto& program = getInstrumentList();
    juce::SortedSet<int> mapped;
    for (int index : controlled)
    {
        const int found = program.getInstrumentIDs().indexOf (instrumentIDs[index]);
        if (found >= 0 && program.getInstrument (found) != nullptr && ! program.getInstrument (found)->global)
            mapped.add (found);
    }
    return mapped;
}

void CInstrumentsSettingsComponent::replaceProgramList()
{
    auto& program = getInstrumentList();

    // The definitions read from a folder come without ports; an instrument that was in use before
    // keeps its ports and channel rather than going silent.
    struct CPorts
    {
        int input, output, channel;
    };
    // Filled before assignFrom, while the old instruments still exist to be asked. The ID is the
    // key because positions may change with the new list; when two old instruments share an ID,
    // emplace keeps the ports of the first.
    std::map<juce::String, CPorts> ports;
    for (int i = 0; i < program.size(); ++i)
        if (const auto* instrument = program.getInstrument (i))
            ports.emplace (instrument->InstrumentID,
                           CPorts { instrument->getMidiInputIndex(), instrument->getMidiOutputIndex(),
                                    instrument->defaultChannel });

    program.assignFrom (this); // the old instruments close their ports here

    for (int i = 0; i < program.size(); ++i)
    {
        auto* instrument = program.getInstrument (i);
        const auto it = instrument != nullptr ? ports.find (instrument->InstrumentID) : ports.end();
        if (it == ports.end())
            continue;
        // A port the new instrument already has is left alone, and a negative index means there
        // was none to restore. The channel below is carried over in either case.
        if (instrument->getMidiInput() == nullptr && it->second.input >= 0)
            instrument->setMidiInput (it->second.input);
        if (instrument->getMidiOutput() == nullptr && it->second.output >= 0)
            instrument->setMidiOutput (it->second.output);
        instrument->defaultChannel = it->second.channel;
    }
}

void CInstrumentsSettingsComponent::apply()
{
    auto* console = owner != nullptr ? owner->getConsole() : nullptr;
    if (console == nullptr)
        return;

    // Either another folder or an explicit reload calls for the new definitions. Otherwise the
    // program's instruments stay in place, and with them their ports and the layouts' bindings.
    if (directory != console->instrumentsDirectory || reloaded)
    {
        // Must come before the indexes are handed over. Once the program's list has been assigned
        // from the page's, both number the instruments alike, and controlled can go to the console
        // without mapping.
        replaceProgramList();
        console->instrumentsDirectory = directory;
        // The old indexes named instruments that are gone; and before any binding can show an
        // alert (and so let the panel paint), every layout is bound to the new instruments.
        console->consoleInstruments = controlled;
        for (int i = 0; i < console->getNumLayouts(); ++i)
            if (auto* layout = console->getLayout (i))
                layout->bindControls (nullptr, false);
        if (auto* edited = console->getEditedLayout())
            edited->bindControls (nullptr, false);
        owner->rebindLayouts();
        // Set once more after the layouts are bound again, so that the page's choice is what
        // stands when the tree is refreshed.
        console->consoleInstruments = controlled;
        owner->refreshInstrumentTree();
        return;
    }

    // The same folder, perhaps browsed away from and back to: entries are carried over by
    // InstrumentID.
    const auto mapped = controlledInProgramList();
    // Both sides are sorted sets, so the order in which entries were moved does not matter: moving
    // one out and back again compares equal and skips the refresh.
    if (mapped == console->consoleInstruments)
        return;
    console->consoleInstruments = mapped;
    owner->refreshInstrumentTree();
}
