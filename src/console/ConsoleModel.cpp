// The console's model: its widgets, the open layouts and which control sits under which Kivo.
#include "CConsole.h"
#include "PanelGeometry.h"
#include "WindowRule.h"

#include "instruments/CInstrumentList.h"
#include "platform/UserFolders.h"
#include "report/Alerts.h"
#include "widgets/WidgetImages.h"

CConsole::CConsole (CConsoleListener* listenerToUse) : listener (listenerToUse)
{
    setName ("Console");
    background = getWidgetPicture ("panel.png");
    ledGreen = getWidgetPicture ("led_green.png");
    ledRed = getWidgetPicture ("led_red.png");
    setSize (panelWidth, panelHeight);
    // A click anywhere on the panel gives it the keys, so that the arrows move over the Kivos
    // rather than through whatever list had the focus before.
    setWantsKeyboardFocus (true);

    CMidiDeviceLayer::CListener& deviceListener = *this;
    deviceChanges = std::make_unique<CMidiDeviceLayer::CSubscription> (getMidiDevices(), deviceListener);

    // The user's own folders: an installed program's folder cannot take their files.
    instrumentsDirectory = getDefaultInstrumentsFolder().getFullPathName();
    layoutDirectory = getDefaultLayoutsFolder().getFullPathName();

    for (int id = firstKivoId; id < firstKivoId + numKivos; ++id)
    {
        // Kivos are numbered row by row, eight to a row: index 10 is row 1, column 2.
        const int index = id - firstKivoId;
        auto* kivo = createChecked<CKivo> (false, "Kivo 0x" + juce::String::toHexString (id), id,
                                           panel::kivoColumnX[(size_t) (index % 8)],
                                           panel::kivoRowY[(size_t) (index / 8)]);
        // Added even when creation gave null, because getKivo finds a Kivo by its position, id
        // minus firstKivoId.
        kivos.add (kivo);
        if (kivo != nullptr)
            addAndMakeVisible (kivo);
    }

    // Switches are stored under their own id. Ids without a table entry, or whose widget could not
    // be created, stay null, and getSwitch returns that null.
    switches.resize ((size_t) numSwitchSlots);
    for (const auto& entry : panel::switches)
    {
        auto* widget = createChecked<CSwitch> (false, juce::String (entry.name), entry.id, entry.x, entry.y,
                                               entry.image);
        if (widget == nullptr)
            continue;
        widget->mode = entry.mode;
        widget->setTooltip (entry.name);
        switches[(size_t) entry.id].reset (widget);
        addAndMakeVisible (widget);
    }

    for (int i = 0; i < numLeds; ++i)
    {
        const auto& entry = panel::lamps[i];
        auto* led = createChecked<CLED> (false, juce::String (entry.name), entry.x, entry.y,
                                         entry.red ? ledRed : ledGreen);
        leds.add (led);
        if (led != nullptr)
            addAndMakeVisible (led);
    }

    for (int i = 0; i < numLcdLines; ++i)
    {
        const int lcd = i / 2, line = i % 2;
        auto* lcdLine = createChecked<CLCD> (
            false, "LCD " + juce::String (lcd) + (line == 0 ? " Upper" : " Lower"), lcd, line,
            juce::Rectangle<int> (panel::lcdX, panel::lcdY[lcd] + panel::lcdLineHeight * line,
                                  panel::lcdWidth, panel::lcdLineHeight));
        lcdLines.add (lcdLine);
        if (lcdLine != nullptr)
            addAndMakeVisible (lcdLine);
    }
}

CConsole::~CConsole()
{
    // The subscription and the inputs go first, so that nothing calls into a console that is being
    // taken apart. Blanking the Kivos and LCD lines and the closing message come next, while the
    // outputs are still open to carry them.
    deviceChanges.reset();
    stopListeningToInstruments();
    closeSurfaceInput();
    closeOfferedInput();
    clearAllKivos();
    sendClosingMessage();
    if (surfaceOut != nullptr || ownSurfaceOut != nullptr)
        juce::Thread::sleep (surfacePauseMs); // lets the surface take the last messages
    surfaceOut.reset();
    ownSurfaceOut.reset();
    editCopy.reset();
    // The Kivos point into the layouts: they go first.
    kivos.clear();
    layouts.clear();
}

// Row 2, column 3 gives firstKivoId + 19. A place off the grid gives -1.
int CConsole::kivoIdAt (int row, int column)
{
    return row >= 0 && row < 4 && column >= 0 && column < 8 ? firstKivoId + 8 * row + column : -1;
}

CKivo* CConsole::getKivo (int id) const
{
    return id >= firstKivoId && id < firstKivoId + numKivos ? kivos[id - firstKivoId] : nullptr;
}

CSwitch* CConsole::getSwitch (int id) const
{
    return id >= 0 && id < numSwitchSlots ? switches[(size_t) id].get() : nullptr;
}

CLED* CConsole::getLed (int index) const
{
    return leds[index];
}

CLCD* CConsole::getLcdLine (int lcd, int line) const
{
    return lcd >= 0 && lcd < 4 && line >= 0 && line < 2 ? lcdLines[2 * lcd + line] : nullptr;
}

// Accepts any index, including the -1 that the index members hold when no layout is shown, and
// answers null. Callers can therefore pass those members on unchecked.
CLayout* CConsole::getLayout (int index) const
{
    return index >= 0 && index < (int) layouts.size() ? layouts[(size_t) index].get() : nullptr;
}

CLayout* CConsole::getLayoutForKivo (const CKivo* kivo) const
{
    if (kivo == nullptr)
        return nullptr;
    if (editMode)
        return editCopy.get();
    // The Kivo's row decides the part: with a split of 1, the Kivo at index 9 is in row 1 and
    // belongs to the lower layout.
    if (splitMode == 0 || (kivo->id - firstKivoId) / 8 < splitMode)
        return getLayout (upperLayoutIndex);
    return getLayout (lowerLayoutIndex);
}

// Works in edit mode, where the Kivos show consecutive controls from the copy's start. With a
// start of 9, control 20 has offset 11 and sits in row 1, column 3. Controls outside that window
// give null.
CKivo* CConsole::getKivoForControl (int n) const
{
    if (! editMode || editCopy == nullptr || n < editCopy->startControl)
        return nullptr;
    const auto offset = (juce::int64) n - editCopy->startControl;
    return offset < numKivos ? getKivo (firstKivoId + (int) offset) : nullptr;
}

int CConsole::getControlNumber (const CKivo* kivo) const
{
    if (kivo == nullptr || editCopy == nullptr)
        return 0;
    return editCopy->startControl + (kivo->id - firstKivoId);
}

// A positive n is a control number. Anything else asks for the page now shown, that of the working
// copy or of the upper layout; the lower part is not considered. 0 means that there is no layout.
int CConsole::getPageNumber (int n) const
{
    if (n > 0)
        return controlnumber::pageOf (n);
    const auto* layout = editMode ? editCopy.get() : getLayout (upperLayoutIndex);
    return layout != nullptr ? controlnumber::pageOf (layout->startControl) : 0;
}

// The working copy can outlive edit mode, since setEditMode does not drop it. This hands it out
// only while it is being edited.
CLayout* CConsole::getEditedLayout() const
{
    return editMode && editedLayoutIndex != -1 ? editCopy.get() : nullptr;
}

bool CConsole::addLayout (std::unique_ptr<CLayout> layout, bool show)
{
    if (layout == nullptr)
        return false;
    layouts.push_back (std::move (layout));
    // The layout is already in the list at this point. If showing it fails, for instance because
    // saving the edited one was refused, false comes back but the layout stays added.
    return show ? showLayout ((int) layouts.size() - 1, 0, false, true, false) : true;
}

bool CConsole::removeLayout (int index, bool clearSelection)
{
    if (editMode && index == editedLayoutIndex)
    {
        // A save that does not go through cancels the removal before anything has changed.
        if (! saveEditedLayout (false, true))
            return false;
        editedLayoutIndex = -1;
        upperLayoutIndex = -1;
    }

    if (getLayout (index) != nullptr)
    {
        // No Kivo may keep pointing into a layout that goes away.
        for (auto* kivo : kivos)
            if (kivo != nullptr && kivo->control != nullptr && getLayoutForKivo (kivo) == getLayout (index))
                kivo->setControl (nullptr, true);
        layouts.erase (layouts.begin() + index);

        // The list closes up behind the removed layout: the indexes follow the layouts they name.
        for (auto* shown : { &upperLayoutIndex, &lowerLayoutIndex, &editedLayoutIndex })
            *shown = *shown == index ? -1 : (*shown > index ? *shown - 1 : *shown);
    }

    if (clearSelection && editCopy != nullptr)
        editCopy->selection.deselectAll();
    return true;
}

void CConsole::swapLayouts (int a, int b)
{
    if (a == b || getLayout (a) == nullptr || getLayout (b) == nullptr)
        return;
    // Only the owning pointers change places. The layouts stay where they are in memory, so the
    // controls under the Kivos remain valid.
    std::swap (layouts[(size_t) a], layouts[(size_t) b]);

    auto follow = [a, b] (int& index) { index = index == a ? b : (index == b ? a : index); };
    follow (upperLayoutIndex);
    follow (editedLayoutIndex);
}

// Points the Kivos at the controls of a layout and redraws their rows. A start below 1 means the
// layout's own start. lower counts only with a split outside edit mode, while askToSave and reload
// count only inside it. In edit mode a refused save returns false and leaves the display as it
// was.
bool CConsole::showLayout (int index, int start, bool lower, bool askToSave, bool reload)
{
    if (editMode)
    {
        // Asking again for the layout being edited keeps the working copy, so paging through it
        // loses no edits. Another index, -1 or a reload replaces the copy.
        if (index == -1 || index != editedLayoutIndex || reload)
        {
            if (askToSave && ! saveEditedLayout (false, true))
                return false;
            editCopy.reset();
            editedLayoutIndex = -1;
            if (auto* source = getLayout (index))
            {
                editCopy.reset (createChecked<CLayout> (false, *source));
                editCopyModified = false;
                editedLayoutIndex = editCopy != nullptr ? index : -1;
            }
            resetEditHistory();
            // A fresh copy opens at the start it took from its source; the caller's start is
            // dropped.
            start = 0;
            updateEditorSelection(); // the editor must let go of the old copy's records
        }

        if (editCopy == nullptr)
        {
            editedLayoutIndex = -1;
            upperLayoutIndex = -1;
            clearAllKivos();
            if (listener != nullptr)
                listener->showLayoutCaption (nullptr, 0);
            return false;
        }

        upperLayoutIndex = index;
        if (start > 0)
            editCopy->startControl = start;
        else if (editCopy->startControl < 1)
            editCopy->startControl = 1;
        // Comes after both ways of choosing the start, so that a stored start is aligned to a row
        // as well.
        editCopy->startControl = controlnumber::firstOfRow (editCopy->startControl);

        for (int r = 0; r < 4; ++r)
        {
            for (int c = 0; c < 8; ++c)
                if (auto* kivo = getKivoAt (r, c))
                {
                    kivo->setControl (
                        editCopy->findControl (windowrule::controlAt (editCopy->startControl, 0, 4, r, c)),
                        false);
                    refreshKivo (kivo->id, false, false);
                }
            // The LCD lines are composed from the controls under the Kivos, so the whole row has
            // to be assigned first.
            refreshLcdLine (r, 0);
            refreshLcdLine (r, 1);
        }

        if (editCopy->selectedControl != 0 && getKivoForControl (editCopy->selectedControl) != nullptr &&
            ! editCopy->selection.isSelected (editCopy->selectedControl))
            editCopy->selection.addToSelection (editCopy->selectedControl);
        repaint();
        if (listener != nullptr)
            listener->showLayoutCaption (editCopy.get(), controlnumber::pageOf (editCopy->startControl));
        return true;
    }

    auto* layout = getLayout (index);
    if (layout == nullptr)
    {
        // A missing layout empties the whole console, both parts included, even when the call was
        // for the lower part.
        upperLayoutIndex = -1;
        lowerLayoutIndex = -1;
        lowerStartControl = 0;
        clearAllKivos();
        if (listener != nullptr)
            listener->showLayoutCaption (nullptr, 0);
        return false;
    }

    int p = start;
    if (p < 1)
        p = juce::jmax (1, layout->startControl);

    // The part takes rows f to e - 1. With a split of 1, the upper part is row 0 and the lower
    // part rows 1 to 3; without a split, the one part has all four.
    int f = 0, e = splitMode == 0 ? 4 : splitMode;
    if (lower && splitMode > 0)
    {
        // The lower part keeps its start in the console, the upper part in the layout. One layout
        // can thus be shown in both parts at different places. The members are set before the loop
        // because composeLcdLine reads them.
        lowerLayoutIndex = index;
        lowerStartControl = p;
        f = splitMode;
        e = 4;
    }
    else
    {
        upperLayoutIndex = index;
        layout->startControl = p;
    }

    for (int r = f; r < e; ++r)
    {
        for (int c = 0; c < 8; ++c)
            if (auto* kivo = getKivoAt (r, c))
            {
                kivo->setControl (layout->findControl (windowrule::controlAt (p, f, e, r, c)), false);
                refreshKivo (kivo->id, false, false);
            }
        refreshLcdLine (r, 0);
        refreshLcdLine (r, 1);
    }

    // The caption names the upper layout even after a change to the lower part, and the result
    // likewise tells whether an upper layout is shown.
    if (listener != nullptr)
        if (auto* shown = getLayout (upperLayoutIndex))
            listener->showLayoutCaption (shown, controlnumber::pageOf (shown->startControl));
    return getLayout (upperLayoutIndex) != nullptr;
}

bool CConsole::isControlVisible (int p, int n)
{
    return windowrule::isControlVisible (p, n);
}

// Empties the Kivos and blanks the LCD lines, on the surface too if an output is open. It also
// drops the selection in the working copy, but leaves the layout indexes to the caller.
void CConsole::clearAllKivos()
{
    for (auto* kivo : kivos)
        if (kivo != nullptr)
        {
            kivo->setControl (nullptr, false);
            refreshKivo (kivo->id, false, false);
        }
    for (int lcd = 0; lcd < 4; ++lcd)
        for (int line = 0; line < 2; ++line)
            blankLcdLine (lcd, line);
    if (editCopy != nullptr)
        editCopy->selection.deselectAll();
}

// With reassign false, the lamps, locks and indexes are brought into line with splitMode, but the
// Kivos keep their controls until showLayout is called.
void CConsole::applySplitMode (bool reassign)
{
    updateSplitLeds();

    auto* upperLock = getSwitch (lockUpperSwitch);
    auto* lowerLock = getSwitch (lockLowerSwitch);
    if (splitMode == 0)
    {
        if (upperLock != nullptr && upperLock->state != 0)
        {
            upperLock->state = 0;
            setLed (lockUpperSwitch, 0);
        }
        else if (lowerLock != nullptr && lowerLock->state != 0)
        {
            lowerLock->state = 0;
            setLed (lockLowerSwitch, 0);
        }
        lowerLayoutIndex = -1;
        // With 0 here, the next split opens the lower layout at its own start, since showLayout
        // takes a start below 1 that way.
        lowerStartControl = 0;
        if (reassign)
            showLayout (upperLayoutIndex, 0, false, false, false);
    }
    else
    {
        if (reassign)
            showLayout (upperLayoutIndex, 0, false, false, false);
        // Without a lower layout, the one after the upper is taken, wrapping round: of three
        // layouts, upper 0 gives 1 and upper 2 gives 0. A single layout fills both parts.
        if (lowerLayoutIndex == -1)
            lowerLayoutIndex = upperLayoutIndex + 1 < (int) layouts.size() ? upperLayoutIndex + 1 : 0;
        if (reassign)
            showLayout (lowerLayoutIndex, lowerStartControl, true, false, false);
    }
    repaint();
}

// Switches the mode without assigning controls: the Kivos point into the working copy only after a
// showLayout call.
void CConsole::setEditMode (bool on)
{
    if (on == editMode)
        return;
    editMode = on;

    if (on)
    {
        // A copy of the shown layout that is still there is kept. It takes over the start and
        // selection from the list's layout, so editing goes on at the place last shown.
        if (editCopy != nullptr && upperLayoutIndex == editedLayoutIndex)
            if (auto* source = getLayout (upperLayoutIndex))
            {
                editCopy->startControl = source->startControl;
                editCopy->selectedControl = source->selectedControl;
                editCopy->selection = source->selection;
            }
        // Editing uses all four rows, so the split is given up. Leaving edit mode does not bring
        // it back.
        splitMode = 0;
        applySplitMode (false);
    }
    repaint();
}

// Keeps each index once; false tells the caller that it was already there. The listener is not
// told here, but by instrumentsInUseChanged.
bool CConsole::addInstrumentInUse (int index)
{
    if (consoleInstruments.contains (index))
        return false;
    consoleInstruments.add (index);
    return true;
}

void CConsole::instrumentsInUseChanged()
{
    if (listener != nullptr)
        listener->refreshInstrumentTree();
}
