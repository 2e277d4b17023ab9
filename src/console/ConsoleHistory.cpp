// Edit mode: the working copy's undo history, and the line that says what an edit did.
#include "CConsole.h"
#include "WindowRule.h"

// Groups changes to the working copy into undo steps. The outermost scope first commits any edit
// still pending, and its destructor turns the described texts into one step, or only shows the
// status when there is no undo text. An edit that comes in pieces waits under one undo text until
// another text, a scope or a step through the history commits it. Commits and steps compare
// historyCopy with editCopy, since the history belongs to the copy it was reset with. Undo and
// redo both go through stepEdit, which then brings the selection, the view and the listener in
// line.
CConsole::CEditScope::CEditScope (CConsole& consoleToUse)
    : console (consoleToUse), outermost (console.editScopeDepth++ == 0)
{
    // A field's edit in progress is a step of its own, before whatever this action does.
    if (outermost)
        console.commitPendingEdit();
}

CConsole::CEditScope::~CEditScope()
{
    --console.editScopeDepth;
    // A nested scope's texts are dropped here; only the outermost scope makes a step.
    if (! outermost)
        return;
    if (undoText.isNotEmpty())
        console.commitEdit (undoText, status);
    else if (status.isNotEmpty())
        console.showEditStatus (status);
}

void CConsole::CEditScope::describe (const juce::String& undoTextToUse, const juce::String& statusToUse)
{
    // The last call wins, and nothing is committed until the scope ends.
    undoText = undoTextToUse;
    status = statusToUse;
}

void CConsole::resetEditHistory()
{
    editHistory.reset (editCopy.get());
    historyCopy = editCopy.get();
    pendingUndoText.clear();
    pendingStatus.clear();
    if (listener != nullptr)
        listener->editHistoryChanged();
}

void CConsole::showEditStatus (const juce::String& status)
{
    if (listener != nullptr && status.isNotEmpty())
        listener->showEditStatus (status);
}

void CConsole::commitEdit (const juce::String& undoText, const juce::String& status)
{
    if (editCopy == nullptr)
        return;
    // A copy the history has not seen starts a history of its own; what it held then is its start.
    if (historyCopy != editCopy.get())
        resetEditHistory();
    // commitPendingEdit comes back into this method with pendingUndoText already empty, so the
    // recursion ends after one level. With equal texts the pending edit simply becomes part of
    // this commit.
    if (! pendingUndoText.isEmpty() && undoText != pendingUndoText)
        commitPendingEdit();
    pendingUndoText.clear();
    pendingStatus.clear();

    // What changed nothing is no step, and nothing to tell.
    if (! editHistory.commit (*editCopy, undoText))
        return;
    editCopyModified = ! editHistory.isAtSavedStep();
    if (listener != nullptr)
    {
        listener->showModified (editCopyModified);
        listener->editHistoryChanged();
    }
    showEditStatus (status);
}

void CConsole::notePendingEdit (const juce::String& undoText, const juce::String& status)
{
    if (pendingUndoText.isNotEmpty() && pendingUndoText != undoText)
        commitPendingEdit();
    pendingUndoText = undoText;
    pendingStatus = status;
}

void CConsole::commitPendingEdit()
{
    if (pendingUndoText.isEmpty())
        return;
    // Copies are needed: commitEdit takes references and clears both members before it uses the
    // texts.
    const auto undoText = pendingUndoText, status = pendingStatus;
    pendingUndoText.clear();
    pendingStatus.clear();
    if (editCopy != nullptr && historyCopy == editCopy.get())
        commitEdit (undoText, status);
}

bool CConsole::canUndoEdit() const
{
    // A pending edit counts as undoable because stepEdit commits it before it steps back.
    return editMode && editCopy != nullptr && historyCopy == editCopy.get() &&
           (editHistory.canUndo() || pendingUndoText.isNotEmpty());
}

bool CConsole::canRedoEdit() const
{
    return editMode && editCopy != nullptr && historyCopy == editCopy.get() && editHistory.canRedo() &&
           pendingUndoText.isEmpty();
}

juce::String CConsole::getUndoText() const
{
    if (! canUndoEdit())
        return {};
    return pendingUndoText.isNotEmpty() ? pendingUndoText : editHistory.getUndoDescription();
}

juce::String CConsole::getRedoText() const
{
    return canRedoEdit() ? editHistory.getRedoDescription() : juce::String();
}

bool CConsole::undoEdit()
{
    return stepEdit (false);
}

bool CConsole::redoEdit()
{
    return stepEdit (true);
}

bool CConsole::stepEdit (bool forward)
{
    if (! editMode || editCopy == nullptr || historyCopy != editCopy.get())
        return false;
    commitPendingEdit();
    // Read after the pending edit is committed, so it names that edit, and before the step, which
    // moves the history on.
    const auto text = forward ? editHistory.getRedoDescription() : editHistory.getUndoDescription();
    // No Kivo may hold a record the step replaces.
    releaseKivoControls();
    const bool done = forward ? editHistory.redo (*editCopy) : editHistory.undo (*editCopy);
    // Runs even when there was no step to take, because the Kivos released above get their
    // controls back in there.
    showHistoryStep();
    if (done)
        showEditStatus ((forward ? "Redone: " : "Undone: ") + text);
    else
        showEditStatus (forward ? "Nothing to redo" : "Nothing to undo");
    return done;
}

void CConsole::showHistoryStep()
{
    const auto& touched = editHistory.getTouched();
    if (! touched.empty())
    {
        juce::Array<int> items;
        for (const int n : touched)
            if (n >= 1 && n <= CLayout::maxControlNumber)
                items.add (n);
        editCopy->selection = CControlSet (items);
        // The first touched control still in range leads the selection; 0 means none.
        editCopy->selectedControl = items.isEmpty() ? 0 : items.getFirst();
    }
    // Pages may have come or gone: the view stays within the copy.
    const int lastStart = windowrule::lastWindowStart (0, 4, editCopy->getNumPages());
    // The inner jmax keeps the upper limit from falling below 1: a lastStart of 0 gives the range
    // 1 to 1.
    editCopy->startControl = juce::jlimit (1, juce::jmax (1, lastStart), editCopy->startControl);
    reassignEditKivos();
    if (editCopy->selectedControl != 0)
        scrollToControl (editCopy->selectedControl);

    editCopyModified = ! editHistory.isAtSavedStep();
    if (listener != nullptr)
    {
        listener->showLayoutCaption (editCopy.get(), getEditPage());
        listener->showModified (editCopyModified);
        listener->editHistoryChanged();
    }
    updateEditorSelection();
    repaint();
}
