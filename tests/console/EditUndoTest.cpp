// Undo and redo of the editor's operations: each user action one step, the copy restored record
// by record, and the saved files the same byte for byte after any sequence undone and redone.
#include "instruments/CInstrumentList.h"
#include "support/EditTestSupport.h"

namespace
{
using Mods = juce::ModifierKeys;

// Hands dropTreeItems a fixed list of picks, so a drop from the tree can be tried without real
// tree items. It is a TreeView and a CParameterSource at once, as the dropped component is passed
// in as one object.
struct CPickedTree : public juce::TreeView, public CParameterSource
{
    std::vector<CParameterPick> getPickedParameters() const override { return picks; }
    std::vector<CParameterPick> picks;
};

// Selects the controls; the first given is the selected control the operations start from.
void select (CEditHarness& h, std::initializer_list<int> numbers)
{
    // Walked backwards, so that the first number given is the last one selected. For { 1, 2, 3 }
    // the calls go out for 3, 2 and then 1, which leaves 1 as the control the operations start
    // from.
    std::vector<int> order (numbers);
    std::reverse (order.begin(), order.end());
    bool first = true;
    for (const int n : order)
    {
        // The first call passes true and false and starts a new selection; the later ones pass the
        // flags the other way round and add to it. The Kivo is passed on unchecked, so the numbers
        // must lie on the pages being shown.
        h.console->selectControl (h.console->getKivoForControl (n), first, ! first, false);
        first = false;
    }
}

int keysIndex()
{
    // Looked up by ID, so the tests do not depend on where the instrument stands in the list. The
    // callers use the index on h.list, so both lists must have the same order. An unknown ID gives
    // -1.
    return getInstrumentList().getInstrumentIDs().indexOf ("keys");
}

// Takes the layout by value, so whatever saving changes in the object stays out of the console's
// edit copy. The file is written anew at each call, and the bytes are read back from disk, so the
// comparison covers what a user would really get.
juce::MemoryBlock savedBytes (CLayout copy, const juce::File& file)
{
    // Must start empty, because loadFileAsData appends to what the block already holds.
    juce::MemoryBlock bytes;
    EXPECT_TRUE (copy.save (file));
    file.loadFileAsData (bytes);
    return bytes;
}
} // namespace

TEST (EditUndo, EveryKindOfOperationIsOneStepUndoneAndRedoneRecordByRecord)
{
    const struct
    {
        const char* undoText;
        const char* status;
        // Runs on a fresh harness and must end with its edit committed, since exactly one step is
        // expected right after it.
        std::function<void (CEditHarness&)> operation;
    } cases[] = {
        { "assign Pad", "Assigned Pad to 4",
          [] (CEditHarness& h) { h.console->assignParameter (h.list.getInstrument (keysIndex()), 1, 4); } },
        { "assign 4 parameters",
          "Assigned 4 parameters at 11\xe2\x80\x93"
          "14",
          [] (CEditHarness& h)
          {
              CPickedTree tree;
              // A single pick with -1 as its parameter leads to four assignments, at 11 to 14,
              // which still have to be one step.
              tree.picks = { { keysIndex(), -1 } };
              h.console->dropTreeItems (&tree, 11);
          } },
        { "move 2 controls",
          "Moved 2 controls to 17\xe2\x80\x93"
          "18",
          [] (CEditHarness& h)
          {
              select (h, { 1, 2 });
              h.console->dropKivos (17);
          } },
        { "copy 2 controls",
          "Copied 2 controls to 2\xe2\x80\x93"
          "3",
          [] (CEditHarness& h)
          {
              // Control 2 is both a source and a target here: 1 and 2 are copied to 2 and 3, so
              // the copy also overwrites records that undo must bring back.
              select (h, { 1, 2 });
              CDesktopMouse::setModifiers (Mods (juce::ModifierKeys::ctrlModifier));
              h.console->dropKivos (2);
              // The modifier is set through a static call and outlives the harness. Left on, it
              // would turn later drops from moves into copies.
              CDesktopMouse::setModifiers ({});
          } },
        { "paste 3 controls",
          "Pasted 3 controls at 20\xe2\x80\x93"
          "22",
          [] (CEditHarness& h)
          {
              select (h, { 1, 2, 3 });
              h.console->copySelection();
              // The selection now marks the target: the three copied controls land at 20, 21 and
              // 22.
              select (h, { 20 });
              h.console->pasteClipboard();
          } },
        { "cut 2 controls", "Cut 2 controls",
          [] (CEditHarness& h)
          {
              select (h, { 2, 9 });
              h.console->cutSelection();
          } },
        { "delete 2 controls", "Deleted 2 controls",
          [] (CEditHarness& h)
          {
              select (h, { 1, 3 });
              h.console->deleteSelection();
          } },
        { "insert page 2", "Inserted page 2",
          [] (CEditHarness& h) { h.console->editInsertPageAfter (2, false); } },
        { "delete page 1", "Deleted page 1", [] (CEditHarness& h) { h.console->editDeletePage (1, false); } },
        { "clear page 1", "Cleared page 1", [] (CEditHarness& h) { h.console->editClearPage (1, false); } },
        { "rename page 1", "Renamed page 1",
          [] (CEditHarness& h)
          {
              // Typed letter by letter, then the field is left.
              for (const auto* name : { "N", "Ne", "New" })
                  h.console->editRenamePage (name);
              // Ends the typing, so that the three calls become one step with the name "New".
              h.console->commitPendingEdit();
          } },
        { "name the bank", "Named the bank",
          [] (CEditHarness& h)
          {
              select (h, { 2 });
              h.console->editAddBank()->GroupName = "Bank";
              // The name was written straight into the record, past the console, so the console
              // has to be told that an edit is open. Adding the bank and naming it then close as
              // one step.
              h.console->notePendingEdit ("name the bank", "Named the bank");
              h.console->commitPendingEdit();
          } },
        { "carry the channel", "Channel carried",
          [] (CEditHarness& h)
          {
              h.console->updateInstrumentControls (h.list.findInstrument ("keys"), {}, 7);
              // Turns the change made by the line above into a step with these texts. The step
              // count of 1 also shows that updateInstrumentControls adds none of its own.
              h.console->commitEdit ("carry the channel", "Channel carried");
          } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.undoText);
        CEditHarness h ({ 1, 2, 3, 9, 10 });
        const CLayout before (h.copy());
        c.operation (h);
        const CLayout after (h.copy());
        // Guards the checks below: if the operation changed nothing, undo and redo would seem to
        // work whatever they did.
        ASSERT_FALSE (sameContent (before, after));
        EXPECT_EQ (h.console->getEditHistory().getNumSteps(), 1);
        EXPECT_EQ (h.console->getUndoText(), c.undoText);
        ASSERT_FALSE (h.listener.statuses.isEmpty());
        EXPECT_EQ (h.listener.statuses.strings.getLast(), c.status);
        EXPECT_TRUE (h.console->editCopyModified);

        ASSERT_TRUE (h.console->undoEdit());
        EXPECT_TRUE (sameContent (h.copy(), before));
        EXPECT_FALSE (h.console->editCopyModified) << "back at the state the copy was opened in";
        // What the step touched is selected; every Kivo shows the record under it now.
        EXPECT_FALSE (h.selection().empty());
        for (int n = h.copy().startControl; n < h.copy().startControl + 32; ++n)
        {
            if (const auto* kivo = h.console->getKivoForControl (n))
            {
                // Compares pointers, not contents, so a Kivo still holding a record that undo has
                // replaced is caught even if both look alike. Where the copy has no control, the
                // Kivo must hold null too.
                EXPECT_EQ (kivo->control, h.copy().findControl (n)) << n;
            }
        }
        EXPECT_EQ (h.console->getRedoText(), c.undoText);

        ASSERT_TRUE (h.console->redoEdit());
        EXPECT_TRUE (sameContent (h.copy(), after));
        EXPECT_TRUE (h.console->editCopyModified);
        EXPECT_EQ (h.console->getUndoText(), c.undoText);
    }
}

TEST (EditUndo, NothingDoneIsNoStepButStillSaysWhy)
{
    CEditHarness h ({ 1 });
    select (h, { 1 });
    h.console->pasteClipboard();
    // Compares the whole list, so selecting a control must not report a status of its own.
    EXPECT_EQ (h.listener.statuses, juce::StringArray ("Nothing to paste"));
    // The harness was given control 1 alone, so 5 is an empty place and there is nothing to
    // delete.
    select (h, { 5 });
    h.console->deleteSelection();
    EXPECT_EQ (h.listener.statuses.strings.getLast(), "Nothing to delete");
    EXPECT_FALSE (h.console->canUndoEdit());
    EXPECT_FALSE (h.console->undoEdit());
}

TEST (EditUndo, SavingKeepsTheHistoryAndTheModifiedFlagFollowsIt)
{
    CEditHarness h ({ 1, 2 });
    select (h, { 1 });
    h.console->deleteSelection();
    ASSERT_TRUE (h.console->saveEditedLayout (false, false));
    EXPECT_FALSE (h.console->editCopyModified);
    EXPECT_TRUE (h.console->canUndoEdit());

    // The flag compares with the saved state, not with the opened one: the save came after step 1,
    // so going back to step 0 counts as modified and redoing step 1 does not.
    ASSERT_TRUE (h.console->undoEdit());
    EXPECT_TRUE (h.console->editCopyModified) << "the file holds the deletion";
    ASSERT_TRUE (h.console->redoEdit());
    EXPECT_FALSE (h.console->editCopyModified);
    EXPECT_FALSE (h.listener.modifiedStates.empty());
    EXPECT_FALSE (h.listener.modifiedStates.back());
}

TEST (EditUndo, AnotherLayoutOrSavingAsAnotherFileStartsAFreshHistory)
{
    CEditHarness h ({ 1, 2 });
    select (h, { 1 });
    h.console->deleteSelection();
    ASSERT_TRUE (h.console->canUndoEdit());

    const auto other = h.temp.child ("other.tevl");
    // The answer has to be in place before the save, which asks for a file when its first argument
    // is true.
    h.services.presenter.answerFile (other);
    ASSERT_TRUE (h.console->saveEditedLayout (true, false));
    EXPECT_FALSE (h.console->canUndoEdit());
    EXPECT_FALSE (h.console->editCopyModified);

    select (h, { 2 });
    h.console->deleteSelection();
    ASSERT_TRUE (h.console->canUndoEdit());
    // Editing the layout again from its file: the steps of the former copy are gone.
    ASSERT_TRUE (h.console->saveEditedLayout (false, false));
    // Saving under the same name keeps the history, so it is this call that empties it.
    h.console->showLayout (0, 0, false, false, true);
    EXPECT_FALSE (h.console->canUndoEdit());
}

TEST (EditUndo, ATypedFieldIsOneStepEndedByTheNextOperation)
{
    CEditHarness h ({ 1, 2 });
    for (const auto* name : { "A", "Ab", "Abc" })
        h.console->editRenamePage (name);
    EXPECT_EQ (h.console->getUndoText(), "rename page 1") << "undo offers the edit still being typed";
    // Another operation begins: the name is a step of its own before it.
    select (h, { 2 });
    // Closes the open rename as step 1 before the deletion becomes step 2. The first undo
    // therefore brings back control 2 and leaves "Abc" alone.
    h.console->deleteSelection();
    EXPECT_EQ (h.console->getEditHistory().getNumSteps(), 2);

    ASSERT_TRUE (h.console->undoEdit());
    EXPECT_NE (h.copy().findControl (2), nullptr);
    EXPECT_EQ (h.copy().pageNames[0], "Abc");
    ASSERT_TRUE (h.console->undoEdit());
    // Back to "P1" in one go, not to "Ab", because the three calls were one step.
    EXPECT_EQ (h.copy().pageNames[0], "P1");
}

TEST (EditUndo, FiftyRandomOperationsUndoneAndRedoneSaveTheSameFiles)
{
    CEditHarness h ({ 1, 2, 3, 9, 10, 17, 33, 34 });
    const auto file = h.temp.child ("saved.tevl");
    const auto start = savedBytes (h.copy(), file);

    // A fixed seed repeats the same sequence in each run, so a failure can be reproduced. Adding
    // or reordering operations changes the sequence.
    juce::Random random (20270102);
    // nextInt (32) gives 0 to 31, so the numbers run from 1 to 32. Draws may repeat or hit empty
    // places, which is wanted: some operations then change nothing.
    auto someKivo = [&random] { return 1 + random.nextInt (32); };
    const std::function<void()> operations[] = {
        [&]
        { h.console->assignParameter (h.list.getInstrument (keysIndex()), random.nextInt (4), someKivo()); },
        [&]
        {
            select (h, { someKivo(), someKivo() });
            h.console->dropKivos (someKivo());
        },
        [&]
        {
            select (h, { someKivo(), someKivo() });
            CDesktopMouse::setModifiers (Mods (juce::ModifierKeys::ctrlModifier));
            h.console->dropKivos (someKivo());
            CDesktopMouse::setModifiers ({});
        },
        [&]
        {
            select (h, { someKivo(), someKivo(), someKivo() });
            h.console->copySelection();
            select (h, { someKivo() });
            h.console->pasteClipboard();
        },
        [&]
        {
            select (h, { someKivo() });
            h.console->cutSelection();
        },
        [&]
        {
            select (h, { someKivo(), someKivo() });
            h.console->deleteSelection();
        },
        [&] { h.console->editInsertPageAfter (1 + random.nextInt (h.copy().getNumPages()), false); },
        [&] { h.console->editDeletePage (1 + random.nextInt (h.copy().getNumPages()), false); },
        [&] { h.console->editClearPage (1 + random.nextInt (h.copy().getNumPages()), false); },
        [&]
        {
            h.console->editRenamePage ("Page " + juce::String (random.nextInt (100)));
            h.console->commitPendingEdit();
        },
        [&]
        {
            select (h, { someKivo() });
            // There may be no bank to name, so the pointer is checked. The commit follows either
            // way.
            if (auto* bank = h.console->editAddBank())
                bank->GroupName = "B" + juce::String (random.nextInt (10));
            h.console->commitEdit ("add a bank");
        },
    };

    // Entry k holds the saved bytes after k steps, with the start as entry 0. The walk back below
    // relies on this.
    std::vector<juce::MemoryBlock> states { start };
    for (int i = 0; i < 50; ++i)
    {
        const auto steps = h.console->getEditHistory().getNumSteps();
        operations[(size_t) random.nextInt ((int) std::size (operations))]();
        // An operation that changed nothing adds no step and must add no state either, or the
        // states and the undo steps would no longer line up.
        if (h.console->getEditHistory().getNumSteps() > steps)
            states.push_back (savedBytes (h.copy(), file));
    }
    // Without enough real steps the loops below would prove little.
    ASSERT_GT (states.size(), 30u) << "most operations changed something";
    const auto end = states.back();

    // Starts one before the last, as the copy is already in the last state. With 41 states the
    // first undo must give entry 39, and the fortieth entry 0.
    for (auto state = states.rbegin() + 1; state != states.rend(); ++state)
    {
        ASSERT_TRUE (h.console->undoEdit());
        ASSERT_EQ (savedBytes (h.copy(), file), *state) << "undone to step " << (states.rend() - state - 1);
    }
    // The undos used up the whole history, so no operation recorded more steps than it has states.
    EXPECT_FALSE (h.console->canUndoEdit());
    EXPECT_EQ (savedBytes (h.copy(), file), start);

    while (h.console->canRedoEdit())
        ASSERT_TRUE (h.console->redoEdit());
    EXPECT_EQ (savedBytes (h.copy(), file), end);
}
