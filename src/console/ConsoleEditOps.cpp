// Edit mode: assigning parameters, moving and copying assignments, the clipboard, pages and
// display groups, all on the working copy.
#include "CConsole.h"

#include "instruments/CInstrumentList.h"
#include "report/Alerts.h"

namespace
{
// Takes 64 bits so that callers can test a shifted number such as p + target - s before narrowing
// it to int; a sum that overflowed first could pass as valid.
bool isValidControlNumber (juce::int64 n)
{
    return n >= 1 && n <= CLayout::maxControlNumber;
}

// The selection set's entries, first to last; the operations walk it backwards.
std::vector<int> entriesOf (const CControlSet& set)
{
    // A copy, so that a caller can go on walking it while the operation changes the records or
    // replaces the selection itself.
    std::vector<int> entries;
    entries.reserve ((size_t) set.getNumSelected());
    for (int i = 0; i < set.getNumSelected(); ++i)
        entries.push_back (set.getSelectedItem (i));
    return entries;
}

juce::String controlsText (size_t count)
{
    return juce::String ((int) count) + (count == 1 ? " control" : " controls");
}

// "17", or "17–20" for a run: the numbers an operation's status line names.
juce::String rangeText (const std::vector<int>& numbers)
{
    // An empty list has no smallest or largest entry to dereference below.
    if (numbers.empty())
        return {};
    // The entries may come in either order and may have gaps: 20, 18, 17 still reads "17–20",
    // although 19 is not among them.
    const auto [low, high] = std::minmax_element (numbers.begin(), numbers.end());
    return *low == *high
               ? juce::String (*low)
               : juce::String (*low) + juce::String::fromUTF8 ("\xe2\x80\x93") + juce::String (*high);
}

// Entries known to be distinct, taken in one go: adding them one by one is quadratic.
void replaceSelection (CControlSet& set, const std::vector<int>& entries)
{
    juce::Array<int> items;
    items.addArray (entries.data(), (int) entries.size());
    set = CControlSet (items);
}
} // namespace

// Before records are destroyed wholesale, so that no Kivo is left pointing at one.
void CConsole::releaseKivoControls()
{
    // The Kivos hold plain pointers to records the working copy owns. editDeletePage and
    // editClearPage call this first and have the Kivos seated again afterwards.
    for (auto* kivo : kivos)
        if (kivo != nullptr)
            kivo->setControl (nullptr, false);
}

// Every Kivo takes the copy's record under it anew: records may have moved or gone.
void CConsole::reassignEditKivos()
{
    if (editCopy == nullptr)
        return;
    for (auto* kivo : kivos)
        if (kivo != nullptr)
        {
            // A position without a record gives null, which leaves the Kivo empty. The Kivo is
            // refreshed without its LCD lines, because the loop below does those once per line
            // instead of once per Kivo.
            kivo->setControl (editCopy->findControl (getControlNumber (kivo)), false);
            refreshKivo (kivo->id, false, false);
        }
    for (int r = 0; r < 4; ++r)
    {
        refreshLcdLine (r, 0);
        refreshLcdLine (r, 1);
    }
}

// After a page operation: the view moves to that page, or stays where it is with the Kivos
// re-seated; either way the editor is told the page.
void CConsole::showEditPage (int page, bool go)
{
    // With go unset the view keeps its start control, but the Kivos still need new records, since
    // inserting or deleting a page can put other ones under them.
    if (go)
        showLayout (editedLayoutIndex, controlnumber::firstOfPage (page), false, true, false);
    else
        reassignEditKivos();
    if (listener != nullptr)
        listener->showLayoutCaption (editCopy.get(), page);
}

// Gives the record at n, making an empty one if there is none. The caller must have checked that
// editCopy exists and n is valid, and must expect null when no record could be created.
CControl* CConsole::findOrAddEditControl (int n)
{
    if (auto* existing = editCopy->findControl (n))
        return existing;
    std::unique_ptr<CControl> created (createChecked<CControl> (false));
    if (created == nullptr)
        return nullptr;
    created->ControlID = n;
    // The pointer is taken before the move, which leaves created empty; from then on the working
    // copy owns the record. A Kivo showing n gets it at once, so callers need not seat it
    // themselves.
    auto* control = created.get();
    editCopy->addControl (std::move (created));
    if (auto* kivo = getKivoForControl (n))
        kivo->setControl (control, false);
    return control;
}

// Removes the record at n, if there is one. The Kivo lets go before the working copy does, so that
// it never points at a record that is gone; refreshing the display is left to the caller.
void CConsole::removeEditControl (int n)
{
    auto* control = editCopy->findControl (n);
    if (control == nullptr)
        return;
    if (auto* kivo = getKivoForControl (n))
        if (kivo->control == control)
            kivo->setControl (nullptr, false);
    editCopy->removeControl (control);
}

// Binds control n to one parameter and gives it that parameter's default settings, overwriting the
// assignment a record already there had. A bad number or an unknown parameter returns before the
// edit scope opens, so it leaves no undo step.
void CConsole::assignParameter (CInstrument* instrument, int parameterIndex, int n)
{
    if (! editMode || editCopy == nullptr || instrument == nullptr || ! isValidControlNumber (n))
        return;
    const auto* parameter = instrument->getParam (parameterIndex);
    if (parameter == nullptr)
        return;

    // Within dropTreeItems this scope is an inner one: it commits nothing by itself, and the whole
    // drop becomes one step.
    CEditScope scope (*this);
    auto* control = findOrAddEditControl (n);
    if (control == nullptr)
        return;
    scope.describe ("assign " + parameter->FunctionName,
                    "Assigned " + parameter->FunctionName + " to " + juce::String (n));

    // The record keeps both the pointers, for use now, and the two IDs, which name the same
    // instrument and parameter without them.
    control->instrument = instrument;
    control->parameter = parameter;
    control->InstrumentID = instrument->InstrumentID;
    control->ParamID = parameter->ParamID;
    control->name = CControl::nameOf (*instrument, *parameter);
    control->Display1 = instrument->DeviceName;
    control->Display2 = parameter->FunctionName;

    // The value starts at the bottom of the range and the toggle's reset value in its middle, so
    // both lie within the parameter's limits from the start.
    const int low = parameter->ValueRangeMin, high = parameter->ValueRangeMax;
    control->ValueRangeMin = low;
    control->ValueRangeMax = high;
    control->Value = low;
    control->ToggleResetValue = rangeMiddle (low, high);
    control->Channel = instrument->defaultChannel;
    // Subtracted in 64 bits, as two int limits far apart could overflow. A parameter of 0 to 1
    // gives 1 and sets only the rotary style; one of 5 to 5 gives 0 and sets the toggle style as
    // well, as does a momentary parameter of whatever range.
    const auto range = (juce::int64) high - low;
    if (range == 1 || range == 0)
        control->RotaryStyle = 4;
    if (range == 0 || parameter->momentary)
        control->ToggleStyle = 2;

    // refreshControl marks the copy only when the control is shown, so an assignment to a control
    // on another page depends on this call.
    markEdited();
    refreshControl (n); // its Kivo, when shown, already holds the record
}

// Assigns the dragged parameters to consecutive controls from firstControl on, then selects that
// run. A firstControl of 0 means the drop met no control.
void CConsole::dropTreeItems (juce::TreeView* tree, int firstControl)
{
    if (! editMode || firstControl == 0)
        return;
    // The listener may open a layout for editing here, so editCopy can only be tested after the
    // call.
    if (editedLayoutIndex == -1 && listener != nullptr)
        listener->ensureEditedLayout();
    if (editCopy == nullptr)
        return;
    // The cast also gives null for a null tree, so both cases end here.
    const auto* source = dynamic_cast<const CParameterSource*> (tree);
    if (source == nullptr)
        return;

    // Holds the assignments below together: forty dropped parameters are undone at once, under the
    // text given at the end.
    CEditScope scope (*this);
    auto& list = getInstrumentList();
    // Shared by all picks, so each goes on where the last one stopped: an instrument of 4
    // parameters dropped at 30 takes 30 to 33, across a page boundary, and the next pick starts at
    // 34. Past the last control number the remaining parameters are left out.
    int n = firstControl;
    auto assignAll = [this, &n] (CInstrument* instrument)
    {
        if (instrument == nullptr)
            return;
        for (int p = 0; p < (int) instrument->params.size() && isValidControlNumber (n); ++p)
            assignParameter (instrument, p, n++);
    };

    for (const auto& pick : source->getPickedParameters())
    {
        if (pick.instrumentIndex == -1)
        {
            for (const auto& id : list.getGlobalIDs())
                assignAll (list.getInstrument (list.indexOfInstrument (id)));
        }
        else if (pick.parameterIndex == -1)
        {
            assignAll (list.getInstrument (pick.instrumentIndex));
        }
        else if (isValidControlNumber (n))
        {
            assignParameter (list.getInstrument (pick.instrumentIndex), pick.parameterIndex, n++);
        }
    }

    std::vector<int> assigned;
    for (int i = firstControl; i < n; ++i)
        assigned.push_back (i);
    // With no number taken nothing is described, and the scope ends without an undo step.
    const auto count = assigned.size();
    const auto what = juce::String ((int) count) + (count == 1 ? " parameter" : " parameters");
    if (count > 0)
        scope.describe ("assign " + what, "Assigned " + what + " at " + rangeText (assigned));
    replaceSelection (editCopy->selection, assigned);
    selectControl (getKivoForControl (firstControl), false, true, false);
}

// Moves or copies the selected assignments so that the selected control lands on target and the
// others keep their distance from it. A target of 0 is a drop away from the controls: a move then
// removes the assignments, a copy does nothing.
void CConsole::dropKivos (int target)
{
    if (! editMode)
        return;
    if (editedLayoutIndex == -1 && listener != nullptr)
        listener->ensureEditedLayout();
    if (editCopy == nullptr)
        return;
    const int s = editCopy->selectedControl;
    if (target == s)
        return;

    // Read at the moment of the drop, so the keys held at the release decide, not those held when
    // the drag began.
    const auto mods = juce::ModifierKeys::currentModifiers;
    const bool copyMode = mods.isCommandDown() || mods.isShiftDown();
    CEditScope scope (*this);
    std::vector<int> landed;
    const auto sources = entriesOf (editCopy->selection);
    for (auto it = sources.rbegin(); it != sources.rend(); ++it)
    {
        const int p = *it;
        // With control 33 selected and dropped on 10, an entry at 40 goes to 40 + 10 - 33 = 17. A
        // result outside the valid numbers has nowhere to land.
        const auto shifted = (juce::int64) p + target - s;
        const bool valid = target != 0 && isValidControlNumber (shifted);
        const int q = valid ? (int) shifted : 0;
        if (valid)
            landed.push_back (q);

        auto* a = editCopy->findControl (p);
        if (a != nullptr && valid)
        {
            if (auto* b = findOrAddEditControl (q))
                b->copyFrom (a);
            refreshControl (q);
        }
        if (a != nullptr && ! copyMode)
        {
            // Also reached when the entry had nowhere to land: a move past either end drops the
            // assignment.
            removeEditControl (p);
            refreshControl (p);
        }
        else if (a == nullptr && valid && editCopy->findControl (q) != nullptr)
        {
            // Empty positions count as part of the selection: the record under the target goes, so
            // that the target ends up as empty as its source.
            removeEditControl (q);
            refreshControl (q);
        }
    }

    // The scratch set was filled from the last entry to the first.
    std::reverse (landed.begin(), landed.end());
    const auto moved = controlsText (sources.size());
    // Nothing landed: a copy then has no text and makes no step, while a move is told as a
    // removal.
    if (landed.empty())
        scope.describe (copyMode ? juce::String() : "remove " + moved,
                        copyMode ? juce::String() : "Removed " + moved);
    else
        scope.describe ((copyMode ? "copy " : "move ") + moved,
                        (copyMode ? "Copied " : "Moved ") + moved + " to " + rangeText (landed));
    replaceSelection (editCopy->selection, landed);
    // Away from any Kivo there is no Kivo to select, and the selection ends up empty.
    selectControl (getKivoForControl (target), false, true, false);
}

// Carries a rename or a channel change of one instrument into the working copy's controls bound to
// it, matched by instrument pointer.
void CConsole::updateInstrumentControls (const CInstrument* instrument, const juce::String& name, int channel)
{
    if (! editMode || editCopy == nullptr || instrument == nullptr)
        return;
    const auto& controls = editCopy->getControls();
    for (auto it = controls.rbegin(); it != controls.rend(); ++it)
    {
        auto& control = **it;
        if (control.instrument != instrument)
            continue;
        bool changed = false;
        if (channel != -1 && channel != control.Channel)
        {
            control.Channel = channel;
            changed = true;
        }
        if (name.isNotEmpty())
        {
            control.setDisplay1 (name);
            changed = true;
        }
        // Controls on other pages have no Kivo and need no refresh; their records are changed all
        // the same. The name line is redrawn only for a new name.
        if (changed)
            if (auto* kivo = getKivoForControl (control.ControlID))
                refreshKivo (kivo->id, false, name.isNotEmpty());
    }
}

// ---- Pages ----

int CConsole::getEditPage() const
{
    // The 0 given without a working copy is no page number, so the range checks of the page
    // operations refuse it.
    return editCopy != nullptr ? controlnumber::pageOf (editCopy->startControl) : 0;
}

// An explicit page is the number the new page gets, not the page it follows; only -1 means "after
// the current one". On page 2 of 3, -1 and 3 both make a new page 3, and 4 appends one at the end.
void CConsole::editInsertPageAfter (int page, bool go)
{
    if (! editMode || editCopy == nullptr)
        return;
    const int a = page == -1 ? getEditPage() + 1 : page;
    if (a < 1 || a > editCopy->getNumPages() + 1)
        return;
    CEditScope scope (*this);
    // insertPage is judged by the page count: if it has not grown, the insertion was refused, and
    // the status is told without an undo step.
    const int before = editCopy->getNumPages();
    editCopy->insertPage (a, {});
    if (editCopy->getNumPages() == before)
    {
        scope.describe ({}, "No more pages: the layout is as long as a layout can be");
        return; // refused: the layout is as long as a layout can be
    }
    scope.describe ("insert page " + juce::String (a), "Inserted page " + juce::String (a));
    showEditPage (a, go);
    markEdited();
}

void CConsole::editInsertPageBefore (int page, bool go)
{
    if (! editMode || editCopy == nullptr)
        return;
    // Handing over the page's own number puts the new page in its place: before page 2, the new
    // page becomes 2 and the old one 3.
    editInsertPageAfter (page == -1 ? getEditPage() : page, go);
}

// Deletes a page unless it is the last one left. The ask flag also decides the view: after a
// question it moves to the page, otherwise it stays.
void CConsole::editDeletePage (int page, bool ask)
{
    if (! editMode || editCopy == nullptr || editCopy->getNumPages() <= 1)
        return;
    int a = page == -1 ? getEditPage() : page;
    if (a < 1 || a > editCopy->getNumPages())
        return;
    // Asked before the scope opens and before anything changes, so a "no" leaves neither an edit
    // nor a step.
    if (ask && ! askYesNo (52, a))
        return;
    CEditScope scope (*this);
    scope.describe ("delete page " + juce::String (a), "Deleted page " + juce::String (a));
    releaseKivoControls();
    editCopy->deletePage (a);
    // Deleting page 3 of 3 leaves two pages, so page 2 is shown; deleting page 1 shows the page
    // that moved up into its place.
    a = juce::jmin (a, editCopy->getNumPages());
    showEditPage (a, ask);
    markEdited();
    // The selected control may have lost its record, so the editor is brought up to date last.
    updateEditorSelection();
}

// Empties a page but keeps it, so the page count and the numbers of the other pages stay as they
// are.
void CConsole::editClearPage (int page, bool ask)
{
    if (! editMode || editCopy == nullptr)
        return;
    const int a = page == -1 ? getEditPage() : page;
    if (a < 1 || a > editCopy->getNumPages())
        return;
    if (ask && ! askYesNo (53, a))
        return;
    CEditScope scope (*this);
    scope.describe ("clear page " + juce::String (a), "Cleared page " + juce::String (a));
    releaseKivoControls();
    editCopy->clearPage (a);
    if (ask)
        showLayout (editedLayoutIndex, 0, false, true, false);
    else
        reassignEditKivos();
    markEdited();
    updateEditorSelection();
}

void CConsole::editRenamePage (const juce::String& name)
{
    if (! editMode || editCopy == nullptr)
        return;
    const int c = getEditPage();
    if (c < 1 || c > editCopy->getNumPages())
        return;
    // Pages count from 1, the names from 0.
    editCopy->pageNames.set (c - 1, name);
    if (listener != nullptr)
        listener->showLayoutCaption (editCopy.get(), c);
    markEdited();
    // Typed letter by letter: one step for the whole name.
    notePendingEdit ("rename page " + juce::String (c), "Renamed page " + juce::String (c));
}

// ---- Display groups ----

CDisplayGroup* CConsole::editAddBank()
{
    if (! editMode || editCopy == nullptr || editCopy->selectedControl == 0)
        return nullptr;
    return editCopy->addBank (editCopy->selectedControl);
}

// Groups the unbroken run of selected controls around the selected one; null when there is no such
// run or the selected control is not shown.
CDisplayGroup* CConsole::editGroupSelection()
{
    if (! editMode || editCopy == nullptr)
        return nullptr;
    const int s = editCopy->selectedControl;
    if (s == 0 || getKivoForControl (s) == nullptr)
        return nullptr;

    // A neighbour joins only if it is selected, shown and in the same row, so a group never wraps
    // from the end of one row into the next.
    const auto& set = editCopy->selection;
    const int row = controlnumber::rowOf (s);
    auto joins = [&] (int i)
    {
        return i >= 1 && set.isSelected (i) && getKivoForControl (i) != nullptr &&
               controlnumber::rowOf (i) == row;
    };
    // The run grows both ways from the selected control and stops at the first gap: with 10
    // selected and 9, 10, 11 and 13 in the set, it is 9 to 11, and 13 stays out. A run of one
    // makes no group.
    int a = s, e = s;
    while (joins (a - 1))
        --a;
    while (joins (e + 1))
        ++e;
    if (a < 1 || e - a + 1 < 2)
        return nullptr;
    return editCopy->addGroup (a, e - a + 1);
}

void CConsole::editRemoveGroup (CDisplayGroup* group)
{
    if (editMode && editCopy != nullptr && group != nullptr)
        editCopy->removeGroup (group);
}

void CConsole::editSelectGroup (const CDisplayGroup* group)
{
    if (! editMode || editCopy == nullptr || group == nullptr)
        return;
    // Only a group wholly inside the 32 controls in view is selected. From start 33, a group of 5
    // at 60 ends at 64 and passes; one of 6 ends at 65 and is refused.
    const int start = editCopy->startControl;
    if (start > group->StartControl ||
        (juce::int64) group->StartControl + group->GroupLength - 1 >= start + numKivos)
        return;
    std::vector<int> members;
    for (int i = group->StartControl; i <= group->getLastControl(); ++i)
        members.push_back (i);
    replaceSelection (editCopy->selection, members);
    repaint();
}

// ---- Clipboard ----

void CConsole::copySelection()
{
    // An empty selection returns before the clipboard is cleared, so what was copied earlier can
    // still be pasted.
    if (! editMode || editCopy == nullptr || editCopy->selection.getNumSelected() == 0)
        return;
    clipboardSet.deselectAll();
    clipboardControls.clear();
    clipboardOrigin = 0;

    std::vector<int> copied;
    const auto entries = entriesOf (editCopy->selection);
    for (auto it = entries.rbegin(); it != entries.rend(); ++it)
    {
        const int p = *it;
        // Stays null where the position has no record; it is stored all the same, since
        // clipboardSet and clipboardControls are matched by index and pasting needs the gap.
        std::unique_ptr<CControl> copy;
        if (const auto* record = editCopy->findControl (p))
        {
            copy.reset (createChecked<CControl> (false, *record));
            if (copy == nullptr)
            {
                // Reported; a clipboard missing a record would clear its target when pasted.
                clipboardControls.clear();
                clipboardOrigin = 0;
                return;
            }
        }
        copied.push_back (p);
        clipboardControls.push_back (std::move (copy));
        // The smallest number copied becomes the point that pasting lines up with the selected
        // control, whatever order the entries were selected in.
        if (clipboardOrigin == 0 || p < clipboardOrigin)
            clipboardOrigin = p;
    }
    replaceSelection (clipboardSet, copied);
}

void CConsole::pasteClipboard()
{
    if (! editMode || editCopy == nullptr)
        return;
    // Opened before the two checks below, so that their status lines are told although no step is
    // made.
    CEditScope scope (*this);
    const int t = editCopy->selectedControl;
    if (clipboardOrigin == 0)
        return scope.describe ({}, "Nothing to paste");
    if (t == 0)
        return scope.describe ({}, "Nothing to paste into: select a control first");

    std::vector<int> landed;
    for (int i = clipboardSet.getNumSelected(); --i >= 0;)
    {
        // With 18 and 20 copied the origin is 18, so pasting at 40 fills 40 and 42. Entries that
        // would land past the last control are skipped and the others still pasted.
        const auto shifted = (juce::int64) clipboardSet.getSelectedItem (i) + t - clipboardOrigin;
        if (! isValidControlNumber (shifted))
            continue;
        const int q = (int) shifted;
        landed.push_back (q);
        if (const auto* record = clipboardControls[(size_t) i].get())
        {
            if (auto* target = findOrAddEditControl (q))
                target->copyFrom (record);
            refreshControl (q);
        }
        else if (editCopy->findControl (q) != nullptr)
        {
            removeEditControl (q);
            refreshControl (q);
        }
    }

    std::reverse (landed.begin(), landed.end());
    scope.describe ("paste " + controlsText (landed.size()),
                    "Pasted " + controlsText (landed.size()) + " at " + rangeText (landed));
    replaceSelection (editCopy->selection, landed);
    // Scrolling comes first: a control has a Kivo to select only while it is shown.
    scrollToControl (t);
    selectControl (getKivoForControl (t), false, true, false);
}

void CConsole::cutSelection()
{
    if (! editMode || editCopy == nullptr)
        return;
    CEditScope scope (*this);
    // Counted now, because deleteSelection leaves nothing selected.
    const auto count = (size_t) editCopy->selection.getNumSelected();
    // Copying must come before deleting, which destroys the records. The scope above makes the cut
    // a single undo step, and its text names the cut instead of the deletion.
    copySelection();
    deleteSelection();
    scope.describe (count > 0 ? "cut " + controlsText (count) : juce::String(),
                    count > 0 ? "Cut " + controlsText (count) : "Nothing to cut");
}

void CConsole::deleteSelection()
{
    if (! editMode || editCopy == nullptr)
        return;
    CEditScope scope (*this);
    const auto entries = entriesOf (editCopy->selection);
    size_t removed = 0;
    for (auto it = entries.rbegin(); it != entries.rend(); ++it)
        if (editCopy->findControl (*it) != nullptr)
        {
            // Only positions with a record count: deleting 17 to 19 with 18 empty reports 2
            // controls.
            removeEditControl (*it);
            markEdited();
            refreshControl (*it);
            ++removed;
        }
    scope.describe (removed > 0 ? "delete " + controlsText (removed) : juce::String(),
                    removed > 0 ? "Deleted " + controlsText (removed) : "Nothing to delete");
    selectControl (nullptr, false, false, false);
}

void CConsole::selectAll()
{
    if (! editMode || editCopy == nullptr)
        return;
    // No single control stands out now, and until one is chosen pasteClipboard and
    // editGroupSelection have no anchor and do nothing.
    editCopy->selectedControl = 0;
    std::vector<int> all;
    // Listed from the highest number down, because the operations walk the selection backwards:
    // with 3 pages the list runs from 96 to 1, and they start at control 1.
    for (int n = controlnumber::lastOfPage (editCopy->getNumPages()); n >= 1; --n)
        all.push_back (n);
    replaceSelection (editCopy->selection, all);
    updateEditorSelection(); // no selected control: the editor shows none
    repaint();
}
