// Edit mode: the working copy's life (modified, saved back, asked about) and the selection.
#include "CConsole.h"

#include "platform/ModalPresenter.h"
#include "platform/UserFolders.h"
#include "report/Alerts.h"

namespace
{
// The leading dot lets the same string complete the file pattern ("*.tevl") and be appended to a
// name typed without it.
const juce::String layoutExtension (".tevl");

bool isFirstOfRow (int n)
{
    return controlnumber::columnOf (n) == 0;
}

bool isLastOfRow (int n)
{
    return controlnumber::columnOf (n) == controlnumber::perRow - 1;
}
} // namespace

// Does nothing outside edit mode or before a working copy exists, so the modified state always
// belongs to a copy that can be saved.
void CConsole::markEdited()
{
    if (! editMode || editCopy == nullptr)
        return;
    editCopyModified = true;
    if (listener != nullptr)
        listener->showModified (true);
}

void CConsole::refreshControl (int n)
{
    if (! editMode || editCopy == nullptr)
        return;
    // 0 stands for the control currently selected in the working copy.
    if (n == 0)
        n = editCopy->selectedControl;
    if (auto* kivo = getKivoForControl (n))
    {
        refreshKivo (kivo->id, true, true);
        markEdited();
    }
}

// The result tells the caller whether it may go on, not whether a file was written: true also when
// there was nothing to save or the user chose to discard, false when the user cancelled or writing
// failed.
bool CConsole::saveEditedLayout (bool saveAs, bool ask)
{
    if (! editMode || editCopy == nullptr || editedLayoutIndex == -1)
        return true;

    auto* source = getLayout (editedLayoutIndex);
    if (! editCopyModified && ! saveAs)
    {
        // With no changes to write, the view and the selection still go back to the open layout,
        // so they outlast the working copy without the file being touched.
        if (source != nullptr)
        {
            source->startControl = editCopy->startControl;
            source->selectedControl = editCopy->selectedControl;
            source->selection = editCopy->selection;
        }
        return true;
    }

    // Exits below this point go through here, so the listener's modified mark follows the flag as
    // it stands after a save, a discard or a failure.
    auto finish = [this] (bool result)
    {
        if (listener != nullptr)
            listener->showModified (editCopyModified);
        return result;
    };

    if (ask)
    {
        const int answer = askYesNoCancel (50, editCopy->LayoutName);
        // 0 is cancel: the copy and its modified flag stay as they are. 2 is discard. Any other
        // answer goes on to save.
        if (answer == 0)
            return finish (false);
        if (answer == 2)
        {
            // Dropping the index as well makes a further call return true at once, so the question
            // is not asked again for the discarded copy.
            editCopyModified = false;
            editedLayoutIndex = -1;
            return finish (true);
        }
    }

    // A field's edit in progress is saved as a step of its own.
    commitPendingEdit();
    // Run only after the file was written. The flag is cleared and the history marked before the
    // open layout is overwritten, so a failed write leaves the layout, the flag and the history's
    // saved mark as they were.
    auto takeCopy = [this]
    {
        editCopyModified = false;
        editHistory.markSaved();
        if (listener != nullptr)
            listener->editHistoryChanged();
        if (auto* target = getLayout (editedLayoutIndex))
            *target = *editCopy;
    };

    // A layout of an installed program's own folder is the system's: saved, it becomes the user's.
    const auto shown = juce::File (editCopy->filePath);
    const bool systemOwned = editCopy->filePath.isNotEmpty() &&
                             getLayoutSaveFolder (shown.getParentDirectory()) != shown.getParentDirectory();
    if (! saveAs && ! systemOwned && editCopy->filePath.isNotEmpty())
    {
        // The plain save: a user's own layout with a known path is written in place, without a
        // file dialog.
        if (! editCopy->save (juce::File (editCopy->filePath)))
            return finish (false);
        takeCopy();
        return finish (true);
    }

    CFileRequest request;
    request.save = true;
    request.title = "Save a layout file";
    request.patterns = "*" + layoutExtension;
    // The dialog starts at the copy's present file name, moved to the user's folder if needed. A
    // copy without a file is offered its layout name in the layout directory, but only if that is
    // an absolute path, as juce::File needs one.
    if (editCopy->filePath.isNotEmpty())
        request.initialFile =
            getLayoutSaveFolder (shown.getParentDirectory()).getChildFile (shown.getFileName());
    else if (juce::File::isAbsolutePath (layoutDirectory))
        request.initialFile = getLayoutSaveFolder (juce::File (layoutDirectory))
                                  .getChildFile (editCopy->LayoutName + layoutExtension);
    const auto chosen = getPresenter().chooseFile (request);
    if (chosen == juce::File())
        return finish (false);

    auto path = chosen.getFullPathName();
    // "Live" becomes "Live.tevl", while "Live.TEVL" stays as typed because case is ignored.
    if (! path.endsWithIgnoreCase (layoutExtension))
        path += layoutExtension;
    // Must be worked out before filePath is overwritten below, or the two would always be equal.
    const bool otherFile = juce::File (path) != juce::File (editCopy->filePath);
    editCopy->LayoutName = chosen.getFileNameWithoutExtension();
    editCopy->filePath = path;
    if (! editCopy->save (juce::File (path)))
        return finish (false);
    takeCopy();
    // Another file is another document: what led to the old one is not undone in it.
    if (otherFile)
        resetEditHistory();
    if (listener != nullptr)
        listener->layoutRenamed (editedLayoutIndex);
    return finish (true);
}

// With a null kivo the selection is cleared. Otherwise "only" goes before "add", and both before
// the keys held down. "interactive" means a mouse press, where a click on an already selected
// control may yet turn into a drag, so its effect is put off through pendingClick.
void CConsole::selectControl (CKivo* kivo, bool only, bool add, bool interactive)
{
    if (! editMode || listener == nullptr)
        return;
    pendingClick = false;

    if (kivo == nullptr)
    {
        if (editCopy != nullptr)
        {
            editCopy->selection.deselectAll();
            editCopy->selectedControl = 0;
        }
    }
    else
    {
        // The first selection may come before there is a working copy. The listener is asked for
        // one, and the result is checked again because it may still be absent.
        if (editCopy == nullptr)
            listener->ensureEditedLayout();
        if (editCopy == nullptr)
            return;

        auto& set = editCopy->selection;
        const int n = getControlNumber (kivo);
        const auto mods = juce::ModifierKeys::currentModifiers;
        auto onlyThis = [&set, n]
        {
            if (set.isSelected (n))
            {
                // Counting down keeps the indexes still to be visited valid while items drop out.
                for (int i = set.getNumSelected(); --i >= 0;)
                    if (set.getSelectedItem (i) != n)
                        set.deselect (set.getSelectedItem (i));
            }
            else
            {
                set.selectOnly (n);
            }
        };

        if (only)
        {
            onlyThis();
            editCopy->selectedControl = n;
        }
        else if (add)
        {
            set.addToSelection (n);
            editCopy->selectedControl = n;
        }
        else if (mods.isShiftDown())
        {
            // Extends from the current control in either direction: with 5 current, a press on 2
            // adds 2 to 5 and makes 2 current. What was selected before stays selected.
            const int c = editCopy->selectedControl;
            if (c != 0)
                for (int i = juce::jmin (c, n); i <= juce::jmax (c, n); ++i)
                    set.addToSelection (i);
            else
                set.addToSelection (n);
            editCopy->selectedControl = n;
        }
        else if (mods.isCommandDown())
        {
            if (! set.isSelected (n))
            {
                set.addToSelection (n);
                editCopy->selectedControl = n;
            }
            else if (interactive)
            {
                pendingClick = true; // removed at mouse-up unless the press becomes a drag
            }
            else
            {
                set.deselect (n);
                editCopy->selectedControl = 0;
            }
        }
        else
        {
            editCopy->selectedControl = n;
            if (interactive && set.isSelected (n))
                pendingClick = true; // the whole selection may still be dragged
            else
                onlyThis();
        }
    }

    updateEditorSelection();
    repaint();
}

void CConsole::updateEditorSelection()
{
    if (listener == nullptr)
        return;
    // 0 means no current control, and the editor is then shown as empty.
    const int n = editMode && editCopy != nullptr ? editCopy->selectedControl : 0;
    if (n == 0)
    {
        listener->setSelectionFlags (false, false);
        listener->setSelection (nullptr, nullptr, nullptr);
        return;
    }

    const auto& set = editCopy->selection;
    const auto* plain = editCopy->findGroup (n);
    const int row = controlnumber::rowOf (n);
    // The run is the unbroken stretch of selected controls around n within its row. A gap or the
    // row's end stops it, so controls selected elsewhere don't count.
    auto inRun = [&] (int i) { return i >= 1 && set.isSelected (i) && controlnumber::rowOf (i) == row; };
    // A control outside any group may join P; one of another group may not.
    auto inOtherGroup = [&] (int i)
    { return editCopy->findGroup (i) != nullptr && editCopy->findGroup (i) != plain; };

    // Whether the selected run around n could become one plain group: it must not reach into
    // another group, nor cover the whole row (that would be a bank).
    bool canGroup = false;
    // The walk goes left first, noting whether it reached the row's first column, then right. With
    // n and n + 1 selected in one row, both ungrouped, the left walk finds nothing and the right
    // one allows the group, unless the two fill the row.
    if (set.getNumSelected() > 1)
    {
        bool rowStart = isFirstOfRow (n);
        bool foreign = false;
        for (int i = n - 1; inRun (i); --i)
        {
            if (inOtherGroup (i))
            {
                foreign = true;
                break;
            }
            canGroup = true;
            rowStart = isFirstOfRow (i);
        }
        if (foreign)
            canGroup = false;
        else if (rowStart && isLastOfRow (n))
            canGroup = false;
        else
            for (int i = n + 1; inRun (i); ++i)
            {
                // A run that began in the first column and now reaches the last covers the whole
                // row, so the permission given by earlier steps is withdrawn.
                if ((rowStart && isLastOfRow (i)) || inOtherGroup (i))
                {
                    canGroup = false;
                    break;
                }
                canGroup = true;
            }
    }

    listener->setSelectionFlags (canGroup, true);
    listener->setSelection (editCopy->findControl (n), editCopy->findGroup (n), editCopy->findBank (n));
}

void CConsole::startLasso (int x, int y, bool keep)
{
    if (! editMode || editCopy == nullptr)
        return;
    // Without "keep" the old selection goes at once; with it, the lasso's catch is merged in when
    // it ends.
    if (! keep)
        selectControl (nullptr, false, false, false);
    lassoActive = true;
    lassoStart = { x, y };
    lassoRect = {};
    lassoSet.deselectAll();
}

void CConsole::updateLasso (int x, int y)
{
    if (! lassoActive)
        return;
    // The press has become a drag, so the click that was put off must not act at mouse-up.
    pendingClick = false;
    // Built from two opposite corners, the rectangle is valid whichever way the mouse is dragged.
    lassoRect = juce::Rectangle<int> (lassoStart, { x, y });
    // Collected afresh at each move, so Kivos the shrinking rectangle no longer touches drop out.
    // The layout's own selection is not changed until endLasso.
    lassoSet.deselectAll();
    for (auto* kivo : kivos)
        if (kivo != nullptr && getKivoCell (*kivo).intersects (lassoRect))
            lassoSet.addToSelection (getControlNumber (kivo));
    repaint();
}

void CConsole::endLasso (bool commit)
{
    if (commit && lassoActive && editMode && editCopy != nullptr)
    {
        auto& set = editCopy->selection;
        // With 3 and 4 selected and a lasso over 4 and 5, the result is 3, 4, 5; with the command
        // key held it is 3 and 5.
        const bool toggle = juce::ModifierKeys::currentModifiers.isCommandDown();
        for (int i = 0; i < lassoSet.getNumSelected(); ++i)
        {
            const int n = lassoSet.getSelectedItem (i);
            if (! set.isSelected (n))
                set.addToSelection (n);
            else if (toggle)
            {
                set.deselect (n);
                // The current control must not stay current once it is deselected.
                if (editCopy->selectedControl == n)
                    editCopy->selectedControl = 0;
            }
        }
        if (editCopy->selectedControl == 0)
            updateEditorSelection();
    }
    // The lasso state is cleared whether or not the catch was taken over, so a cancelled lasso
    // leaves nothing behind for the next one.
    lassoActive = false;
    lassoStart = { -1, -1 };
    lassoRect = {};
    lassoSet.deselectAll();
    repaint();
}
