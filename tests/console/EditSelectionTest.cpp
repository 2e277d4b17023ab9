// The working copy's selection, driven by mouse events through a real window, and saving it back.
#include "support/EditTestSupport.h"

namespace
{
using Mods = juce::ModifierKeys;

// A point on the panel between Kivo cells: left of the first column, level with row 2.
juce::Point<int> emptySpotBeside (const CEditHarness& h, int n)
{
    // The Kivo found for n is dereferenced, so n has to be a control the panel is showing. It also
    // has to be the first of its row, as 1 and 9 are: three pixels left of any other column may
    // belong to the neighbouring cell.
    const auto cell = CConsole::getKivoCell (*h.console->getKivoForControl (n));
    return { cell.getX() - 3, cell.getCentreY() };
}
} // namespace

TEST (EditSelection, ClicksWithShiftAndCtrl)
{
    // The mouse tests need a display because CDesktopMouse works on an open window. The tests
    // further down that call the console's methods directly do without one.
    REQUIRE_DISPLAY();
    struct Step
    {
        // 0 stands for a click beside the Kivos, which hits no control.
        int control;
        int mods;
    };
    struct Case
    {
        const char* name;
        std::vector<Step> clicks;
        std::set<int> selection;
        // 0 means that no control is the selected one, which is possible even while the selection
        // holds some.
        int selected;
    };
    // Shift spans from the selected control to the clicked one in either direction, so 12 then 9
    // gives 9-12. With nothing selected there is no start for a range, and only the clicked
    // control is taken. Ctrl on the selected control 1 leaves { 3 } with selected 0: the role
    // isn't passed on to a control that remains.
    const Case cases[] = {
        { "Kivo 32 then Shift on Kivo 35", { { 1, 0 }, { 4, shift } }, range (1, 4), 4 },
        { "Shift range backwards", { { 12, 0 }, { 9, shift } }, range (9, 12), 9 },
        { "Shift without a selected control", { { 0, 0 }, { 7, shift } }, { 7 }, 7 },
        { "plain clicks replace", { { 1, 0 }, { 2, 0 } }, { 2 }, 2 },
        { "Ctrl adds", { { 1, 0 }, { 3, ctrl }, { 5, ctrl } }, { 1, 3, 5 }, 5 },
        { "Ctrl on a selected one removes it at mouse-up", { { 1, 0 }, { 3, ctrl }, { 1, ctrl } }, { 3 }, 0 },
        { "plain click on one of several leaves it alone", { { 1, 0 }, { 4, shift }, { 2, 0 } }, { 2 }, 2 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // A new harness for each case, so no selection carries over from the one before.
        CEditHarness h;
        CDesktopMouse mouse (*h.console);
        ASSERT_TRUE (mouse.isOpen());
        for (const auto& step : c.clicks)
        {
            if (step.control == 0)
                mouse.click (emptySpotBeside (h, 1));
            else
                mouse.click (h.kivoCentre (step.control), Mods (step.mods));
        }
        EXPECT_EQ (h.selection(), c.selection);
        EXPECT_EQ (h.copy().selectedControl, c.selected);
        // A press on an already selected control is held back as a pending click. By now the
        // release must have settled it.
        EXPECT_FALSE (h.console->pendingClick);
        EXPECT_FALSE (h.console->editCopyModified) << "selecting is no change";
    }
}

TEST (EditSelection, PressOnASelectedControlWaitsForTheRelease)
{
    REQUIRE_DISPLAY();
    CEditHarness h;
    CDesktopMouse mouse (*h.console);
    mouse.click (h.kivoCentre (1));
    mouse.click (h.kivoCentre (3), shift);

    // Still all three while the button is down: the press may yet become a drag of all of them.
    mouse.press (h.kivoCentre (2));
    // The selected control moves to 2 at the press, while the narrowing of 1-3 to 2 alone is put
    // off until the button goes up.
    EXPECT_TRUE (h.console->pendingClick);
    EXPECT_EQ (h.selection(), range (1, 3));
    EXPECT_EQ (h.copy().selectedControl, 2);
    mouse.release();
    EXPECT_EQ (h.selection(), std::set<int> { 2 });

    // The editor hears of each change: the record, its group and bank, and the flags.
    EXPECT_EQ (h.listener.selected.control, nullptr); // no record at 2
    // The flag follows the control number, not the record: position 2 counts as selected although
    // nothing is stored there.
    EXPECT_TRUE (h.listener.flags.controlSelected);
    mouse.click (emptySpotBeside (h, 9));
    EXPECT_FALSE (h.listener.flags.controlSelected);
    EXPECT_TRUE (h.selection().empty());
}

TEST (EditSelection, AClickOnTheLcdTextAboveAKivoSelectsIt)
{
    REQUIRE_DISPLAY();
    CEditHarness h ({ 10 });
    CDesktopMouse mouse (*h.console);
    const auto cell = CConsole::getKivoCell (*h.console->getKivoForControl (10));
    // Eight pixels below the top edge of the cell is still inside it, so the text area takes
    // clicks for the Kivo beneath.
    mouse.click ({ cell.getCentreX(), cell.getY() + 8 });
    EXPECT_EQ (h.selection(), std::set<int> { 10 });
    // The editor is handed the record of the working copy itself, so the pointers are compared and
    // not the contents.
    EXPECT_EQ (h.listener.selected.control, h.copy().findControl (10));
}

TEST (EditSelection, LassoAddsAndWithCtrlInverts)
{
    REQUIRE_DISPLAY();
    CEditHarness h;
    CDesktopMouse mouse (*h.console);

    // From left of row 1 to the middle of Kivo 3 of row 2: controls 1-3 and 9-11.
    const auto from = emptySpotBeside (h, 1) - juce::Point<int> (0, 20);
    mouse.press (from);
    EXPECT_TRUE (h.console->isLassoOpen());
    mouse.dragTo (h.kivoCentre (11));
    const std::set<int> area { 1, 2, 3, 9, 10, 11 };
    // isInLasso is asked while the button is still down, because the lasso is gone after the
    // release and only the selection can be checked then.
    for (const int n : area)
        EXPECT_TRUE (h.console->isInLasso (n)) << n;
    EXPECT_FALSE (h.console->isInLasso (4));
    mouse.release();
    EXPECT_FALSE (h.console->isLassoOpen());
    EXPECT_EQ (h.selection(), area);
    EXPECT_EQ (h.copy().selectedControl, 0) << "a lasso adds without choosing a focus";

    // With Ctrl over 2-4 and 10-12: the selected ones leave, the others join.
    mouse.click (h.kivoCentre (10), ctrl); // 10 out, and it was the one chosen... (removed)
    mouse.click (h.kivoCentre (10), ctrl); // ...and back in as the selected control
    // The check for a lost selected control at the end proves something only if 10 holds that role
    // now, so the test stops here otherwise.
    ASSERT_EQ (h.copy().selectedControl, 10);
    // The press has to miss the cells, since a press inside one would act on its control instead
    // of opening a lasso.
    mouse.press ({ h.kivoCentre (2).x, 60 }, ctrl); // above the first LCD
    EXPECT_TRUE (h.console->isLassoOpen());
    mouse.dragTo (h.kivoCentre (12), ctrl);
    mouse.release (ctrl);
    // Before the drag the selection is 1-3 and 9-11. The lasso covers 2-4 and 10-12, so 2, 3, 10
    // and 11 leave, 4 and 12 join, and 1 and 9 lie outside it and stay.
    EXPECT_EQ (h.selection(), (std::set<int> { 1, 9, 4, 12 }));
    EXPECT_EQ (h.copy().selectedControl, 0) << "the selected control was toggled out";
    EXPECT_FALSE (h.listener.flags.controlSelected);
}

TEST (EditSelection, ShiftLassoKeepsAndEscapeCancels)
{
    REQUIRE_DISPLAY();
    CEditHarness h;
    CDesktopMouse mouse (*h.console);
    // Kivo 32 is the last on the panel, well outside the lassos drawn below, so it shows whether
    // the old selection survives.
    mouse.click (h.kivoCentre (32));

    mouse.press (emptySpotBeside (h, 1) - juce::Point<int> (0, 20), shift);
    mouse.dragTo (h.kivoCentre (2), shift);
    EXPECT_TRUE (h.console->keyPressed (juce::KeyPress (juce::KeyPress::escapeKey)));
    EXPECT_FALSE (h.console->isLassoOpen());
    // The button still has to go up after Escape. With the lasso already closed, this release must
    // not add 1 and 2.
    mouse.release (shift);
    EXPECT_EQ (h.selection(), std::set<int> { 32 }) << "Escape drops what the lasso held";

    mouse.press (emptySpotBeside (h, 1) - juce::Point<int> (0, 20), shift);
    mouse.dragTo (h.kivoCentre (2), shift);
    mouse.release (shift);
    // Unlike a Shift click, a Shift lasso makes no range from the selected control: only the
    // covered 1 and 2 join 32, and 32 stays the selected one.
    EXPECT_EQ (h.selection(), (std::set<int> { 1, 2, 32 }));
    EXPECT_EQ (h.copy().selectedControl, 32);

    // A lasso without modifiers starts afresh.
    mouse.press (emptySpotBeside (h, 9));
    mouse.dragTo (h.kivoCentre (9));
    mouse.release();
    // The lasso touches only 9, so 1, 2 and 32 can be gone only because the old selection was
    // dropped.
    EXPECT_EQ (h.selection(), std::set<int> { 9 });
}

TEST (EditSelection, ArrowKeysSelectLikeClicks)
{
    CEditHarness h;
    h.console->selectControl (h.console->getKivoForControl (10), true, false, false);
    EXPECT_TRUE (h.console->keyPressed (juce::KeyPress (juce::KeyPress::rightKey)));
    EXPECT_EQ (h.selection(), std::set<int> { 11 });

    // Shift is set as the current modifier state as well as in the key press. It is cleared
    // straight afterwards because that state is static, and the plain Up presses below must
    // replace the range, not extend it.
    CDesktopMouse::setModifiers (shift);
    h.console->keyPressed (juce::KeyPress (juce::KeyPress::downKey, shift, 0));
    CDesktopMouse::setModifiers ({});
    // Down moves by a row of eight, from 11 to 19. The range runs through the numbers between
    // them, nine controls in all, and is not a block of columns.
    EXPECT_EQ (h.selection(), range (11, 19));
    EXPECT_EQ (h.copy().selectedControl, 19);

    h.console->keyPressed (juce::KeyPress (juce::KeyPress::upKey));
    h.console->keyPressed (juce::KeyPress (juce::KeyPress::upKey));
    // Up without Shift starts from the selected control, not from the whole range: 19 to 11, then
    // 11 to 3.
    EXPECT_EQ (h.selection(), std::set<int> { 3 });
    h.console->keyPressed (juce::KeyPress (juce::KeyPress::upKey));
    // A row above 3 would be -5, and the move ends at 1 instead of being ignored.
    EXPECT_EQ (h.selection(), std::set<int> { 1 }) << "not below the first control";
}

TEST (EditSelection, GroupingIsPossibleForARunWithinOneRowAndGroup)
{
    struct Case
    {
        const char* name;
        std::vector<int> selection;
        int selected;
        bool canGroup;
    };
    // What counts is the run of selected neighbours around the selected control, ended by a gap,
    // the row's edge or a group's border. Runs of two to seven can be grouped, a full row of eight
    // can't. With 17, 18 and 19 selected from 18, the border cuts off 17 and leaves 18-19, which
    // is enough; with 20 and 21 from 21, only 21 is left.
    const Case cases[] = {
        { "one control", { 2 }, 2, false },
        { "two side by side", { 2, 3 }, 3, true },
        { "a run ending on the row's last", { 2, 3, 4, 5, 6, 7, 8 }, 8, true },
        { "a run from the row's first", { 1, 2, 3, 4, 5, 6, 7 }, 1, true },
        { "the whole row from its first", { 1, 2, 3, 4, 5, 6, 7, 8 }, 1, false },
        { "the whole row from its last", { 1, 2, 3, 4, 5, 6, 7, 8 }, 8, false },
        { "the whole row from the middle", { 1, 2, 3, 4, 5, 6, 7, 8 }, 4, false },
        { "reaching into a group", { 17, 18 }, 17, false },
        { "within that group", { 18, 19 }, 19, true },
        { "from inside the group onto free controls", { 17, 18, 19 }, 18, true },
        { "from one group into the next", { 20, 21 }, 21, false },
        { "neighbours not selected", { 2, 4 }, 2, false },
        { "across rows", { 8, 9 }, 9, false },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        CEditHarness h ({ 2, 3, 18 });
        h.copy().addGroup (18, 3); // 18-20
        h.copy().addGroup (21, 2); // 21-22
        for (const int n : c.selection)
            h.copy().selection.addToSelection (n);
        h.copy().selectedControl = c.selected;
        // The selection was written straight into the copy, past the console, so the editor has to
        // be told before its flags can be read.
        h.console->updateEditorSelection();
        EXPECT_EQ (h.listener.flags.canGroup, c.canGroup);
        EXPECT_TRUE (h.listener.flags.controlSelected);
        EXPECT_EQ (h.listener.selected.control, h.copy().findControl (c.selected));
        EXPECT_EQ (h.listener.selected.group, h.copy().findGroup (c.selected));
    }
}

TEST (EditSelection, RefreshMarksTheCopyModifiedOnlyForShownControls)
{
    CEditHarness h ({ 3, 40 });
    h.console->refreshControl (40); // page 2, not on the panel
    EXPECT_FALSE (h.console->editCopyModified);
    EXPECT_TRUE (h.listener.modifiedStates.empty());

    // Changing the record reports nothing by itself. It is refreshControl that marks the copy and
    // informs the listener, so it has to follow such a change.
    h.copy().findControl (3)->Display1 = "Renamed";
    h.console->refreshControl (3);
    EXPECT_TRUE (h.console->editCopyModified);
    EXPECT_EQ (h.listener.modifiedStates, std::vector<bool> { true });
    // Control 3 has a cell of seven characters, which the new name fills exactly, so it appears
    // uncut.
    EXPECT_TRUE (h.console->composeLcdLine (0, 0).contains ("Renamed"));
}

TEST (EditSaving, LeavingEditModeAsksOnlyAfterAChange)
{
    // Unchanged: nothing is asked, the list's layout keeps the view.
    {
        CEditHarness h ({ 1 });
        h.console->selectControl (h.console->getKivoForControl (5), true, false, false);
        h.console->pressSwitch (CConsole::runEditSwitch, true);
        h.console->pressSwitch (CConsole::runEditSwitch, false);
        EXPECT_TRUE (h.services.alertCodes().empty());
        EXPECT_EQ (h.listener.editSwitches, std::vector<bool> { false });
        // The selection was made on the working copy and still reaches the list's layout, although
        // nothing was saved.
        EXPECT_EQ (h.layout->selectedControl, 5);
    }

    struct Case
    {
        const char* name;
        int answer; // 1 yes, 2 no, 0 cancel
        bool leaves;
        bool savedToFile;
    };
    const Case cases[] = {
        { "yes saves", 1, true, true },
        { "no drops the change", 2, true, false },
        { "cancel stays in edit mode", 0, false, false },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        CEditHarness h ({ 1 });
        const auto file = juce::File (h.layout->filePath);
        const auto before = file.loadFileAsString();
        h.console->deleteSelection(); // nothing selected: no change
        h.console->selectControl (h.console->getKivoForControl (1), true, false, false);
        h.console->deleteSelection();
        // Without a change no question would come up, and the cases below would test nothing.
        ASSERT_TRUE (h.console->editCopyModified);

        // The answer is queued first, as the question is asked while the switch press is being
        // handled.
        h.services.presenter.answerAlert (c.answer);
        h.console->pressSwitch (CConsole::runEditSwitch, true);
        h.console->pressSwitch (CConsole::runEditSwitch, false);
        EXPECT_EQ (h.services.alertCodes(), std::vector<int> { 50 });
        EXPECT_EQ (h.listener.editSwitches.size(), c.leaves ? 1u : 0u);
        EXPECT_EQ (h.console->isEditMode(), ! c.leaves);
        // The switch shows 2 in edit mode and 0 outside it. After a cancel it must be back at 2,
        // although it was pressed.
        EXPECT_EQ (h.console->getSwitch (CConsole::runEditSwitch)->state, c.leaves ? 0 : 2);
        EXPECT_EQ (h.console->getLed (CConsole::runEditSwitch)->state, c.leaves ? 0 : 2)
            << "the Run/Edit lamp shows the mode the console is in";
        EXPECT_EQ (file.loadFileAsString() != before, c.savedToFile);
        // Control 1 was deleted from the working copy only. The list's layout loses it on yes and
        // keeps it on no or cancel.
        EXPECT_EQ (h.layout->findControl (1) == nullptr, c.savedToFile) << "the list's layout";
        if (c.answer != 0)
            EXPECT_FALSE (h.console->editCopyModified);
        else
            EXPECT_TRUE (h.console->editCopyModified);
        EXPECT_EQ (h.listener.modifiedStates.back(), h.console->editCopyModified);
    }
}

TEST (EditSaving, SaveAsAppendsTheExtensionAndNamesTheLayoutByTheFile)
{
    struct Case
    {
        const char* typed;
        const char* path;
        const char* name;
    };
    // The extension is recognised in any case, so Mine.TEVL stays as typed. In two.parts the
    // ending is a different one, so .tevl is added after it, and the layout's name stops at the
    // first dot: two.
    const Case cases[] = {
        { "mine", "mine.tevl", "mine" },
        { "Mine.TEVL", "Mine.TEVL", "Mine" },
        { "two.parts", "two.parts.tevl", "two" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.typed);
        CEditHarness h ({ 1 });
        const auto chosen = h.temp.child (c.typed);
        h.services.presenter.answerFile (chosen);
        EXPECT_TRUE (h.console->saveEditedLayout (true, false));
        const auto expected = h.temp.child (c.path);
        EXPECT_TRUE (expected.existsAsFile());
        EXPECT_EQ (h.copy().filePath, expected.getFullPathName());
        EXPECT_EQ (h.copy().LayoutName, c.name);
        EXPECT_EQ (h.layout->LayoutName, c.name) << "the list's layout is the saved copy";
        EXPECT_EQ (h.listener.layoutListRefreshes, 1);
        EXPECT_EQ (h.listener.renamedLayouts, std::vector<int> { h.console->editedLayoutIndex });

        CLayout reloaded;
        // Loading the file again shows that it holds the control, which its mere existence would
        // not.
        EXPECT_TRUE (reloaded.load (expected, h.console.get()));
        EXPECT_NE (reloaded.findControl (1), nullptr);
    }

    // Cancelling the chooser saves nothing and says so.
    CEditHarness h ({ 1 });
    h.console->markEdited();
    // No file answer is queued for this harness, and that counts as a cancelled chooser.
    EXPECT_FALSE (h.console->saveEditedLayout (true, false));
    EXPECT_TRUE (h.console->editCopyModified);
    const auto calls = h.services.presenter.getCalls();
    ASSERT_FALSE (calls.empty());
    EXPECT_EQ (calls.back().file.title, "Save a layout file");
}

TEST (EditSaving, AFailedSaveKeepsTheCopyModified)
{
    CEditHarness h ({ 1 });
    // The layout's file is now a folder with a file in it: nothing can replace it.
    const auto file = juce::File (h.layout->filePath);
    file.deleteFile();
    // Creating the child also creates its missing parent, which turns the layout's own path into a
    // folder. The child matters: an empty folder could still be deleted to make room for the file.
    file.getChildFile ("inside").create();
    h.console->markEdited();
    EXPECT_FALSE (h.console->saveEditedLayout (false, false));
    EXPECT_TRUE (h.console->editCopyModified);
    EXPECT_EQ (h.services.alertCodes(), std::vector<int> { 19 });

    // Leaving edit mode after the failed save goes nowhere either.
    h.services.presenter.clear();
    // Yes leads to another save, which fails on the same folder. The console has to stay in edit
    // mode then, or the unsaved change would be lost.
    h.services.presenter.answerAlert (1);
    h.console->pressSwitch (CConsole::runEditSwitch, true);
    h.console->pressSwitch (CConsole::runEditSwitch, false);
    EXPECT_TRUE (h.console->isEditMode());
}
