// The working copy's undo history: steps found by comparison, restored record by record.
#include "layouts/LayoutHistory.h"
#include "support/LayoutTestSupport.h"

#include <gtest/gtest.h>

namespace
{
struct HistoryFixture : public ::testing::Test
{
    // The reference is taken before the move, because control is null afterwards and copy owns the
    // record. It is good only while copy keeps that record, so no test may hold it past a removal
    // or a new layout in copy.
    CControl& place (int id, const juce::String& param = "vol", const juce::String& text = {})
    {
        auto control = std::make_unique<CControl>();
        control->ControlID = id;
        control->InstrumentID = "synth";
        control->ParamID = param;
        control->bind();
        control->Display1 = text;
        auto& placed = *control;
        copy.addControl (std::move (control));
        return placed;
    }

    // Members are built in this order and destroyed in reverse, so the instruments in the harness
    // outlive the controls in copy that point at them.
    CLayoutHarness harness;
    CLayout copy;
    CLayoutHistory history;
};
} // namespace

// Each case goes through commit, undo and redo on one history. The result is compared with whole
// layouts copied on either side of the change, so a restore that misses a part the case did not
// mean to touch fails too.
TEST_F (HistoryFixture, EachKindOfChangeIsUndoneAndRedoneRecordByRecord)
{
    // A change of the copy, made by hand as the editor's operations make them.
    const struct
    {
        const char* what;
        std::function<void (CLayout&)> change;
        // The numbers reported after undo and again after redo. They need not belong to placed
        // controls: addGroup (2, 3) reports 2, 3 and 4 although only 3 was placed, a change to the
        // bank at 9 reports 9 to 16, and renaming the page at index 1 reports 33.
        std::vector<int> touched; // empty: not checked
    } cases[] = {
        { "a field of a record", [] (CLayout& l) { l.findControl (3)->Display2 = "edited"; }, { 3 } },
        { "a record removed", [] (CLayout& l) { l.removeControl (l.findControl (5)); }, { 5 } },
        { "a record added",
          [] (CLayout& l)
          {
              auto c = std::make_unique<CControl>();
              c->ControlID = 40;
              l.addControl (std::move (c));
          },
          { 40 } },
        { "a second record of one number, before the first",
          [] (CLayout& l)
          {
              auto c = std::make_unique<CControl>();
              // place() has already made a control 3, so two records now share the number. The
              // step must restore both records, yet 3 is reported once.
              c->ControlID = 3;
              c->Display1 = "twin";
              l.addControl (std::move (c));
          },
          { 3 } },
        { "a page inserted, moving what follows", [] (CLayout& l) { l.insertPage (1, "New"); }, {} },
        { "a page deleted", [] (CLayout& l) { l.deletePage (1); }, {} },
        { "a page renamed", [] (CLayout& l) { l.pageNames.set (1, "Second"); }, { 33 } },
        { "a group added", [] (CLayout& l) { l.addGroup (2, 3)->GroupName = "Trio"; }, { 2, 3, 4 } },
        { "a group removed",
          [] (CLayout& l) { l.removeGroup (l.getGroups().front().get()); },
          { 9, 10, 11, 12, 13, 14, 15, 16 } },
        { "a group renamed",
          [] (CLayout& l) { l.getGroups().front()->GroupName = "Renamed"; },
          { 9, 10, 11, 12, 13, 14, 15, 16 } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        copy = CLayout();
        place (3, "vol", "three");
        place (5, "pan", "five");
        copy.insertPage (2, "Two");
        place (35, "hold");
        copy.addBank (9)->GroupName = "Bank";
        // Resetting after the setup makes the placed controls the starting point and drops the
        // steps of the previous case. Without it the first commit would also contain the setup,
        // and undo would not end at before.
        history.reset (&copy);
        const CLayout before (copy);

        c.change (copy);
        const CLayout after (copy);
        ASSERT_TRUE (history.commit (copy, c.what));
        EXPECT_EQ (history.getUndoDescription(), c.what);

        ASSERT_TRUE (history.undo (copy));
        EXPECT_TRUE (sameContent (copy, before));
        if (! c.touched.empty())
        {
            EXPECT_EQ (history.getTouched(), c.touched);
        }
        // One commit made one step, so a single undo leaves nothing further to take back.
        EXPECT_FALSE (history.canUndo());
        EXPECT_EQ (history.getRedoDescription(), c.what);

        ASSERT_TRUE (history.redo (copy));
        EXPECT_TRUE (sameContent (copy, after));
        if (! c.touched.empty())
        {
            EXPECT_EQ (history.getTouched(), c.touched);
        }

        // What the copy was at the step is the start of the next one: nothing is left to commit.
        EXPECT_FALSE (history.commit (copy, "nothing"));
    }
}

TEST_F (HistoryFixture, AStepOfControlsGroupsAndNamesIsOneStepAndNothingChangedIsNone)
{
    place (1);
    history.reset (&copy);
    // commit() compares copy with its state at the last step or reset. It returns false and stores
    // no step when the two are equal.
    EXPECT_FALSE (history.commit (copy, "nothing"));
    EXPECT_FALSE (history.canUndo());

    const CLayout before (copy);
    // A control, a group and a page name change before the single commit, so one undo has to bring
    // back all three.
    copy.findControl (1)->Value = 99;
    copy.addGroup (1, 2);
    copy.pageNames.set (0, "Renamed");
    ASSERT_TRUE (history.commit (copy, "three kinds"));
    EXPECT_EQ (history.getNumSteps(), 1);
    ASSERT_TRUE (history.undo (copy));
    EXPECT_TRUE (sameContent (copy, before));
}

TEST_F (HistoryFixture, TheSavedStepIsFoundAgainByUndoAndRedo)
{
    history.reset (&copy);
    // A reset counts as saved even though markSaved() has not been called.
    EXPECT_TRUE (history.isAtSavedStep());
    place (1);
    history.commit (copy, "a");
    history.markSaved();
    place (2);
    history.commit (copy, "b");
    EXPECT_FALSE (history.isAtSavedStep());

    // The saved mark sits after a. Undoing b arrives there, undoing a goes past it, and redoing a
    // arrives there again.
    history.undo (copy);
    EXPECT_TRUE (history.isAtSavedStep());
    history.undo (copy);
    EXPECT_FALSE (history.isAtSavedStep());
    history.redo (copy);
    EXPECT_TRUE (history.isAtSavedStep());

    // A new step where b was: the saved step stays behind it, b is gone for good.
    place (3);
    // b could still be redone at this point. Committing c discards it, while the mark after a
    // stays because it lies before the place where the steps part.
    history.commit (copy, "c");
    EXPECT_FALSE (history.canRedo());
    history.undo (copy);
    EXPECT_TRUE (history.isAtSavedStep());

    history.reset (&copy);
    EXPECT_TRUE (history.isAtSavedStep());
    EXPECT_FALSE (history.canUndo());
}

TEST_F (HistoryFixture, TheOldestStepsGoBeyondTwoHundredStepsOrSixtyFourMegabytes)
{
    history.reset (&copy);
    // Each round adds one control and commits it, so step i is exactly control i. That lets the
    // controls left at the end show which steps were dropped.
    for (int i = 1; i <= 250; ++i)
    {
        place (i);
        ASSERT_TRUE (history.commit (copy, "place " + juce::String (i)));
    }
    EXPECT_EQ (history.getNumSteps(), CLayoutHistory::maxSteps);
    EXPECT_EQ (history.getUndoDescription(), "place 250");
    // With 200 steps kept, the undos take away controls 250 down to 51.
    for (int i = 0; i < CLayoutHistory::maxSteps; ++i)
        ASSERT_TRUE (history.undo (copy));
    EXPECT_FALSE (history.canUndo());
    // The first 50 steps are gone: their controls stay.
    EXPECT_EQ ((int) copy.getControls().size(), 50);
    EXPECT_EQ (copy.getControls().back()->ControlID, 50);

    // Large steps: 1,000 records with 8 KB of text each, some 8 MB a step.
    history.reset (&copy);
    const juce::String text = juce::String::repeatedString ("x", 8192);
    // At step 0 the controls 1 to 50 left from above get new text and 51 to 1000 are placed. From
    // then on the step number at the end makes every text differ from the one before, otherwise
    // commit would find nothing changed.
    for (int step = 0; step < 12; ++step)
    {
        // Both branches are cast to void because a conditional needs one common type, and the
        // assignment and place() return different ones.
        for (int n = 1; n <= 1000; ++n)
            copy.findControl (n) != nullptr
                ? (void) (copy.findControl (n)->Display1 = text + juce::String (step))
                : (void) place (n, "vol", text);
        ASSERT_TRUE (history.commit (copy, "big " + juce::String (step)));
        EXPECT_GT (history.getLastStepBytes(), (size_t) 8'000'000);
        // Checked after every commit, so the limit has to hold at each step and not just at the
        // end.
        EXPECT_LE (history.getStoredUnits(), CLayoutHistory::maxBytes);
    }
    // Twelve steps of more than 8,000,000 bytes come to over 96,000,000, beyond 64 MB, so some
    // must have been dropped. The lower bound shows that the history does not empty itself to make
    // room.
    EXPECT_LT (history.getNumSteps(), 12);
    EXPECT_GE (history.getNumSteps(), 3);
}

TEST_F (HistoryFixture, RestoredRecordsAreBoundToTheInstrumentsOfNow)
{
    place (1);
    history.reset (&copy);
    copy.removeControl (copy.findControl (1));
    history.commit (copy, "delete");

    // The definitions are loaded again: the record's old instrument is gone.
    harness.list.loadFromFolder (harness.temp.child ("instruments"));
    ASSERT_TRUE (history.undo (copy));
    const auto* control = copy.findControl (1);
    ASSERT_NE (control, nullptr);
    // The pointer is compared with a fresh lookup, so the restored record must have been bound
    // through the reloaded list and not brought its earlier pointer back.
    EXPECT_EQ (control->instrument, harness.list.findInstrument ("synth"));
    ASSERT_NE (control->parameter, nullptr);
    EXPECT_EQ (control->parameter->ParamID, "vol");
}
