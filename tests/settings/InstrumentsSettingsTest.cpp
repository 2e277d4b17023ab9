/*
 * Drives the instruments page of the settings window as a user would, then checks what reached the
 * program. A test gives CSettingsHarness::runSettings a function that works on the open window and
 * ends with H::ok or H::cancel; the checks after it see the outcome. The page holds the
 * instruments of the folder it shows, split into available and controlled ones, and edits stay
 * there until OK. OK can change just the console's set of instruments or replace the program's
 * whole list, and then the layouts must be bound to the new definitions.
 */
#include "settings/CFolderChooserField.h"
#include "support/SettingsTestSupport.h"

#include <gtest/gtest.h>

namespace
{
using H = CSettingsHarness;

// The page is passed as the list in which its own entries are looked up, because the folder it
// shows may differ from the program's. The console's entries are looked up in h.list instead;
// mixing the two would give wrong names.
juce::StringArray availableNames (const CInstrumentsSettingsComponent& page)
{
    return H::namesOf (page, page.getAvailable());
}
juce::StringArray controlledNames (const CInstrumentsSettingsComponent& page)
{
    return H::namesOf (page, page.getControlled());
}

// Picks a folder with the chooser's browse button, the presenter answering with it.
void browseTo (CSettingsHarness& h, CInstrumentsSettingsComponent& page, const juce::String& folder)
{
    // The answer has to be queued before the click, because onClick asks the presenter at once and
    // finding no answer counts as cancelled.
    h.services.presenter.answerFolder (h.temp.child (folder));
    page.getDirectoryChooser()->getBrowseButton()->onClick();
}

// Layout 0 and its control 1 must exist, since neither result is checked here. The instrument
// returned may be null when no definition matches the control.
const CInstrument* synthOfLayout (CSettingsHarness& h)
{
    return h.console().getLayout (0)->findControl (1)->instrument;
}

// After the list was replaced: the layouts play the new synth definition, which kept its port and
// channel, the tree was rebuilt and nothing was reported.
void expectRebound (CSettingsHarness& h)
{
    // Looked up afresh, since a pointer taken before the list was replaced would belong to an old
    // definition. A failing ASSERT leaves just this helper, not the calling test.
    auto* synth = h.list.findInstrument ("synth");
    ASSERT_NE (synth, nullptr);
    EXPECT_EQ (synthOfLayout (h), synth);
    EXPECT_EQ (synth->getMidiOutputIndex(), 3);
    EXPECT_EQ (synth->defaultChannel, 5);
    // The count must be exactly 1: with 0 the synth would have no open port, with 2 the port would
    // have been opened again without giving up the first opening.
    EXPECT_EQ (h.devices.getOpenOutputCount ("Synth Out"), 1);
    EXPECT_GE (h.main->treeRefreshes, 1);
    EXPECT_TRUE (h.services.alertCodes().empty());
}
} // namespace

// An instrument counts as controlled when the console uses it and as available otherwise. Global
// ones are in neither list, so the same instrument can be listed for one folder and not for
// another.
TEST (InstrumentsSettings, ListsSplitTheNonGlobalInstrumentsByUse)
{
    CSettingsHarness h;
    h.runSettings (
        [&] (CSettingsWindow& window)
        {
            auto& page = H::instrumentsPage (window);
            EXPECT_EQ (page.getDirectory(), h.folder ("instruments"));
            EXPECT_EQ (availableNames (page), textsOf ({ "Acme-Bass", "Zed-Organ" }));
            EXPECT_EQ (controlledNames (page), textsOf ({ "Beta-Pad", "Maker-Synth" }));
            EXPECT_EQ (page.getAvailableList()->getModel()->getNumRows(), 2);
            EXPECT_EQ (page.getControlledList()->getModel()->getNumRows(), 2);

            // In "other", pad is global: neither list has it, nor the global GM2.
            browseTo (h, page, "other");
            EXPECT_EQ (availableNames (page), textsOf ({ "Acme-Lead" }));
            EXPECT_EQ (controlledNames (page), textsOf ({ "Maker-Synth" }));
            H::cancel (window);
        });
}

TEST (InstrumentsSettings, RowsShowTheInstrumentNameAndTheSelection)
{
    CSettingsHarness h;
    h.runSettings (
        [&] (CSettingsWindow& window)
        {
            auto& page = H::instrumentsPage (window);
            auto paintRow = [&] (juce::ListBox& list, int row, bool selected)
            {
                juce::Image image (juce::Image::RGB, 120, 10, true);
                juce::Graphics g (image);
                // The cleared RGB image starts out black, so without the white fill the whole
                // background would count as dark pixels.
                g.fillAll (juce::Colours::white);
                list.getModel()->paintListBoxItem (row, g, 120, 10, selected);
                return image;
            };
            auto darkPixels = [] (const juce::Image& image)
            {
                int count = 0;
                for (int y = 0; y < image.getHeight(); ++y)
                    for (int x = 0; x < image.getWidth(); ++x)
                        count += image.getPixelAt (x, y).getBrightness() < 0.5f ? 1 : 0;
                return count;
            };

            const auto selected = paintRow (*page.getControlledList(), 0, true);
            EXPECT_EQ (selected.getPixelAt (1, 1).withAlpha (1.0f), juce::Colour (173, 216, 230));
            // The selection colour has a brightness of about 0.9 (230 of 255), above the 0.5
            // limit, so the dark pixels counted here come from the text.
            EXPECT_GT (darkPixels (selected), 10);
            EXPECT_GT (darkPixels (paintRow (*page.getAvailableList(), 1, false)), 10);
            // Past the last entry a row is blank.
            EXPECT_EQ (darkPixels (paintRow (*page.getAvailableList(), 2, false)), 0);
            H::cancel (window);
        });
}

TEST (InstrumentsSettings, DoubleClicksMoveOneEntryAndKeepBothSetsSorted)
{
    CSettingsHarness h;
    h.runSettings (
        [&] (CSettingsWindow& window)
        {
            auto& page = H::instrumentsPage (window);
            struct Step
            {
                bool inAvailable;
                int row;
                juce::StringArray available, controlled;
            };
            // The steps build on one another, so their order matters. Row 1 of the available list
            // is Zed-Organ, which sorts in behind Maker-Synth. Row 1 of the controlled list is
            // then Maker-Synth, which goes back behind Acme-Bass. Row 0 is Acme-Bass, and row 5
            // lies past the single entry left, so that click changes nothing.
            const Step steps[] = {
                { true, 1, textsOf ({ "Acme-Bass" }), textsOf ({ "Beta-Pad", "Maker-Synth", "Zed-Organ" }) },
                { false, 1, textsOf ({ "Acme-Bass", "Maker-Synth" }), textsOf ({ "Beta-Pad", "Zed-Organ" }) },
                { true, 0, textsOf ({ "Maker-Synth" }), textsOf ({ "Acme-Bass", "Beta-Pad", "Zed-Organ" }) },
                { true, 5, textsOf ({ "Maker-Synth" }), textsOf ({ "Acme-Bass", "Beta-Pad", "Zed-Organ" }) },
            };
            for (const auto& step : steps)
            {
                doubleClickRow (step.inAvailable ? *page.getAvailableList() : *page.getControlledList(),
                                step.row);
                EXPECT_EQ (availableNames (page), step.available) << step.row;
                EXPECT_EQ (controlledNames (page), step.controlled) << step.row;
                EXPECT_EQ (page.getAvailableList()->getModel()->getNumRows(), step.available.size());
            }
            H::cancel (window);
        });
}

TEST (InstrumentsSettings, ArrowsMoveEverySelectedRowAndNothingWithoutSelection)
{
    CSettingsHarness h;
    h.runSettings (
        [&] (CSettingsWindow& window)
        {
            auto& page = H::instrumentsPage (window);
            auto& available = *page.getAvailableList();
            auto& controlled = *page.getControlledList();

            page.buttonClicked (page.getSelectButton());
            page.buttonClicked (page.getRemoveButton());
            EXPECT_EQ (availableNames (page), textsOf ({ "Acme-Bass", "Zed-Organ" }));

            // Both controlled rows go back at once, which leaves the controlled set empty and four
            // sorted rows to pick from.
            controlled.selectRangeOfRows (0, 1);
            page.buttonClicked (page.getRemoveButton());
            EXPECT_EQ (availableNames (page),
                       textsOf ({ "Acme-Bass", "Beta-Pad", "Maker-Synth", "Zed-Organ" }));
            EXPECT_EQ (page.getControlled().size(), 0);

            // Three rows out of four, picked out of order.
            available.selectRow (3);
            // The last false keeps the rows already selected; with its default of true, each call
            // would replace the selection and just row 2 would move.
            available.selectRow (0, false, false);
            available.selectRow (2, false, false);
            page.buttonClicked (page.getSelectButton());
            EXPECT_EQ (controlledNames (page), textsOf ({ "Acme-Bass", "Maker-Synth", "Zed-Organ" }));
            EXPECT_EQ (availableNames (page), textsOf ({ "Beta-Pad" }));
            // Beta-Pad is now row 0, which was selected before the move. A selection left in place
            // would let the next click move an instrument the user did not pick.
            EXPECT_EQ (available.getNumSelectedRows(), 0);
            H::cancel (window);
        });
}

TEST (InstrumentsSettings, SelectionStaysOnTheInstrumentsChosenWhileRowsShift)
{
    CSettingsHarness h;
    h.runSettings (
        [&] (CSettingsWindow& window)
        {
            auto& page = H::instrumentsPage (window);
            auto& controlled = *page.getControlledList();
            controlled.selectRow (1);                     // Maker-Synth
            doubleClickRow (*page.getAvailableList(), 0); // Acme-Bass arrives above it

            ASSERT_EQ (controlledNames (page), textsOf ({ "Acme-Bass", "Beta-Pad", "Maker-Synth" }));
            EXPECT_EQ (controlled.getNumSelectedRows(), 1);
            // Acme-Bass takes row 0 and pushes Maker-Synth from row 1 to row 2, so the selection
            // has to move along. Kept by row number, it would now be on Beta-Pad.
            EXPECT_TRUE (controlled.isRowSelected (2));
            // So the arrow moves what the user chose, not the instrument now at row 1.
            page.buttonClicked (page.getRemoveButton());
            EXPECT_EQ (controlledNames (page), textsOf ({ "Acme-Bass", "Beta-Pad" }));
            H::cancel (window);
        });
}

TEST (InstrumentsSettings, MovingTheOnlyAvailableOnesAndOkAddsThemToTheConsole)
{
    CSettingsHarness h;
    const auto before = h.programInstruments();
    h.runSettings (
        [&] (CSettingsWindow& window)
        {
            auto& page = H::instrumentsPage (window);
            doubleClickRow (*page.getAvailableList(), 0);
            // Row 0 again: Acme-Bass has left the list, so Zed-Organ has moved up into its place.
            doubleClickRow (*page.getAvailableList(), 0);
            EXPECT_EQ (page.getAvailable().size(), 0);
            H::ok (window);
        });
    EXPECT_EQ (H::namesOf (h.list, h.console().consoleInstruments),
               textsOf ({ "Acme-Bass", "Beta-Pad", "Maker-Synth", "Zed-Organ" }));
    EXPECT_EQ (h.main->treeRefreshes, 1);
    EXPECT_EQ (h.programInstruments(), before); // the same folder: the list is not replaced
}

TEST (InstrumentsSettings, OkWithNothingChangedRebuildsNothing)
{
    CSettingsHarness h;
    const auto before = h.programInstruments();
    // This is a copy, so a change to the console's set would show in the comparison after OK.
    const auto inUse = h.console().consoleInstruments;
    const auto* bound = synthOfLayout (h);
    h.runSettings (
        [&] (CSettingsWindow& window)
        {
            auto& page = H::instrumentsPage (window);
            // Moved away and back: nothing changed in the end.
            doubleClickRow (*page.getControlledList(), 0);
            // Beta-Pad sorts between Acme-Bass and Zed-Organ, so it has to be fetched back from
            // row 1, not row 0.
            doubleClickRow (*page.getAvailableList(), 1);
            H::ok (window);
        });
    EXPECT_EQ (h.programInstruments(), before);
    EXPECT_EQ (h.console().consoleInstruments, inUse);
    EXPECT_EQ (synthOfLayout (h), bound);
    EXPECT_EQ (h.main->treeRefreshes, 0);
}

TEST (InstrumentsSettings, AnotherFolderThenTheFirstAgainKeepsTheProgramList)
{
    for (bool moveOne : { false, true })
    {
        // Built anew in each round, so the second starts from the same folder and console whatever
        // OK did in the first.
        CSettingsHarness h;
        const auto before = h.programInstruments();
        h.runSettings (
            [&] (CSettingsWindow& window)
            {
                auto& page = H::instrumentsPage (window);
                browseTo (h, page, "other");
                EXPECT_EQ (page.getDirectory(), h.folder ("other"));
                browseTo (h, page, "instruments");
                EXPECT_EQ (page.getDirectory(), h.folder ("instruments"));
                EXPECT_EQ (controlledNames (page), textsOf ({ "Beta-Pad", "Maker-Synth" }));
                if (moveOne)
                    doubleClickRow (*page.getAvailableList(), 0);
                H::ok (window);
            });

        // Both browse requests went through the presenter, each starting at the folder shown.
        std::vector<juce::File> starts;
        for (const auto& call : h.services.presenter.getCalls())
            if (call.type == CScriptedPresenter::Call::Type::folder)
                starts.push_back (call.folder.initialFolder);
        EXPECT_EQ (starts,
                   (std::vector<juce::File> { h.temp.child ("instruments"), h.temp.child ("other") }));

        // Ending on the first folder counts as no change of folder, so the program's list stays as
        // it was although the page showed another in between. A moved instrument still reaches the
        // console and costs one rebuild of the tree.
        EXPECT_EQ (h.programInstruments(), before) << moveOne;
        EXPECT_EQ (h.console().instrumentsDirectory, h.folder ("instruments"));
        EXPECT_EQ (H::namesOf (h.list, h.console().consoleInstruments),
                   moveOne ? textsOf ({ "Acme-Bass", "Beta-Pad", "Maker-Synth" })
                           : textsOf ({ "Beta-Pad", "Maker-Synth" }));
        EXPECT_EQ (h.main->treeRefreshes, moveOne ? 1 : 0);
    }
}

TEST (InstrumentsSettings, TheFirstFolderReadAgainIsMatchedByInstrumentID)
{
    CSettingsHarness h;
    h.runSettings (
        [&] (CSettingsWindow& window)
        {
            auto& page = H::instrumentsPage (window);
            browseTo (h, page, "other");
            // A definition added meanwhile sorts first and shifts every index of the folder.
            h.write ("instruments/first.tevi", instrumentXml ("first", "Aaa", "First"));
            browseTo (h, page, "instruments");
            EXPECT_EQ (controlledNames (page), textsOf ({ "Beta-Pad", "Maker-Synth" }));
            doubleClickRow (*page.getAvailableList(), 2); // Zed-Organ
            H::ok (window);
        });
    // The program's list was not read again; the choice reaches it by InstrumentID.
    EXPECT_EQ (h.list.size(), 5);
    // The page has one definition more than the program, Aaa-First, so its index for Zed-Organ
    // does not fit this list. Passed on as an index, the choice would name another instrument or
    // none.
    EXPECT_EQ (H::namesOf (h.list, h.console().consoleInstruments),
               textsOf ({ "Beta-Pad", "Maker-Synth", "Zed-Organ" }));
}

TEST (InstrumentsSettings, OkWithAnotherFolderHandsItsInstrumentsToTheProgram)
{
    CSettingsHarness h;
    ASSERT_NE (h.list.findInstrument ("synth"), nullptr);
    // expectRebound later compares with port 3, so the synth must be on it beforehand; otherwise
    // that check would not show that the port was kept.
    ASSERT_EQ (h.list.findInstrument ("synth")->getMidiOutputIndex(), 3);
    h.runSettings (
        [&] (CSettingsWindow& window)
        {
            auto& page = H::instrumentsPage (window);
            browseTo (h, page, "other");
            doubleClickRow (*page.getAvailableList(), 0); // Acme-Lead
            H::ok (window);
        });

    EXPECT_EQ (h.console().instrumentsDirectory, h.folder ("other"));
    EXPECT_EQ (h.list.getInstrumentIDs(), textsOf ({ "lead", "pad", "gm2", "synth" }));
    EXPECT_EQ (h.list.getGlobalIDs(), textsOf ({ "pad", "gm2" }));
    // Beta-Pad was in use before, but pad is global in this folder, so it drops out of the
    // console's set, while synth stays because both folders define it.
    EXPECT_EQ (H::namesOf (h.list, h.console().consoleInstruments), textsOf ({ "Acme-Lead", "Maker-Synth" }));
    // The layouts play the new definitions, and synth still sounds where it did.
    expectRebound (h);
}

TEST (InstrumentsSettings, CancelDiscardsAnotherFolder)
{
    CSettingsHarness h;
    const auto before = h.programInstruments();
    h.runSettings (
        [&] (CSettingsWindow& window)
        {
            // The page shows the other folder at once, but neither the list nor the directory may
            // reach the program before OK.
            browseTo (h, H::instrumentsPage (window), "other");
            H::cancel (window);
        });
    EXPECT_EQ (h.programInstruments(), before);
    EXPECT_EQ (h.console().instrumentsDirectory, h.folder ("instruments"));
}

TEST (InstrumentsSettings, AFolderWithoutDefinitionsEmptiesEverything)
{
    // The folder is empty, or it went away after it was chosen.
    for (auto folder : { "empty", "gone" })
    {
        CSettingsHarness h;
        h.runSettings (
            [&] (CSettingsWindow& window)
            {
                auto& page = H::instrumentsPage (window);
                // Called directly, without the chooser, so the page can also be given a folder
                // that is not on disk. A missing folder must act like an empty one: no
                // definitions, no rows, and OK still takes it over as the directory.
                page.showFolder (h.temp.child (folder));
                EXPECT_EQ (page.size(), 0) << folder;
                EXPECT_EQ (page.getAvailableList()->getModel()->getNumRows(), 0);
                EXPECT_EQ (page.getControlledList()->getModel()->getNumRows(), 0);
                H::ok (window);
            });
        EXPECT_EQ (h.list.size(), 0) << folder;
        EXPECT_TRUE (h.console().consoleInstruments.isEmpty());
        EXPECT_EQ (h.console().instrumentsDirectory, h.folder (folder));
        // The layout's control is left without its instrument, and says so.
        EXPECT_EQ (synthOfLayout (h), nullptr);
        // The whole vector is compared, so a second report, or one with another code, would fail
        // as well.
        EXPECT_EQ (h.services.alertCodes(), std::vector<int> { 11 });
    }
}

TEST (InstrumentsSettings, ACancelledChooserChangesNothing)
{
    CSettingsHarness h;
    h.runSettings (
        [&] (CSettingsWindow& window)
        {
            auto& page = H::instrumentsPage (window);
            page.getDirectoryChooser()->getBrowseButton()->onClick(); // no answer: cancelled
            EXPECT_EQ (page.getDirectory(), h.folder ("instruments"));
            EXPECT_EQ (availableNames (page), textsOf ({ "Acme-Bass", "Zed-Organ" }));
            // The chooser field must still name the folder the page shows, or the two would
            // disagree after a cancelled request.
            EXPECT_EQ (page.getDirectoryChooser()->getCurrentFile(), h.temp.child ("instruments"));
            H::ok (window);
        });
    EXPECT_EQ (h.main->treeRefreshes, 0);
}

TEST (InstrumentsSettings, ReadingTheFolderAgainOffersANewDefinitionAndOkBindsIt)
{
    // The Reload button, or the folder shown chosen once more.
    for (const bool reloadButton : { true, false })
    {
        SCOPED_TRACE (reloadButton ? "Reload" : "the same folder chosen");
        CSettingsHarness h;
        // A layout whose control plays an instrument that no definition names yet.
        ASSERT_TRUE (h.main->openLayoutFile (
            h.write ("fresh.tevl", layoutXml (controlXml (1, "fresh", "vol"), "id-fresh"))));
        // This must be null before fresh.tevi is written below; otherwise the binding found after
        // OK could not be put down to reading the folder again.
        ASSERT_EQ (h.console().getLayout (1)->findControl (1)->instrument, nullptr);
        h.write ("instruments/fresh.tevi", instrumentXml ("fresh", "Fresh", "Thing"));
        // Opening the layout may already have recorded reports. expectRebound wants no alert codes
        // at all, so the record has to start empty here.
        h.services.presenter.clear();

        h.runSettings (
            [&] (CSettingsWindow& window)
            {
                auto& page = H::instrumentsPage (window);
                EXPECT_EQ (availableNames (page), textsOf ({ "Acme-Bass", "Zed-Organ" }));
                if (reloadButton)
                {
                    ASSERT_NE (page.getReloadButton(), nullptr);
                    // triggerClick posts the click as a message, so the loop has to run before the
                    // page reads the folder. The browse branch calls its handler directly and
                    // needs no wait.
                    page.getReloadButton()->triggerClick();
                    juce::MessageManager::getInstance()->runDispatchLoopUntil (50);
                }
                else
                {
                    browseTo (h, page, "instruments");
                }
                EXPECT_EQ (page.getDirectory(), h.folder ("instruments"));
                EXPECT_EQ (availableNames (page), textsOf ({ "Acme-Bass", "Fresh-Thing", "Zed-Organ" }));
                EXPECT_EQ (controlledNames (page), textsOf ({ "Beta-Pad", "Maker-Synth" }));
                H::ok (window);
            });

        auto* fresh = h.list.findInstrument ("fresh");
        EXPECT_NE (fresh, nullptr) << "the program has the new definition";
        // Fresh-Thing stays among the available ones, yet the control is bound to it: a layout's
        // control finds its instrument in the program's list even when the console does not use
        // it.
        EXPECT_EQ (h.console().getLayout (1)->findControl (1)->instrument, fresh);
        EXPECT_EQ (h.console().instrumentsDirectory, h.folder ("instruments"));
        // The instruments in use stay so, on their port and channel, bound to the new list.
        EXPECT_EQ (H::namesOf (h.list, h.console().consoleInstruments),
                   textsOf ({ "Beta-Pad", "Maker-Synth" }));
        expectRebound (h);
    }
}

TEST (InstrumentsSettings, AReloadKeepsThePagesChoicesByInstrumentIDAndCancelDropsIt)
{
    CSettingsHarness h;
    const auto before = h.programInstruments();
    h.runSettings (
        [&] (CSettingsWindow& window)
        {
            auto& page = H::instrumentsPage (window);
            doubleClickRow (*page.getAvailableList(), 0); // Acme-Bass, not yet applied
            // A definition added meanwhile sorts first and shifts every index of the folder.
            h.write ("instruments/first.tevi", instrumentXml ("first", "Aaa", "First"));
            page.buttonClicked (page.getReloadButton());
            // Acme-Bass stays chosen although Aaa-First now sorts before it. Kept by index, the
            // choices would each name the entry one place earlier, Aaa-First instead of Acme-Bass.
            EXPECT_EQ (controlledNames (page), textsOf ({ "Acme-Bass", "Beta-Pad", "Maker-Synth" }));
            EXPECT_EQ (availableNames (page), textsOf ({ "Aaa-First", "Zed-Organ" }));
            H::cancel (window);
        });
    // Cancel drops both the list read again and the choice of Acme-Bass made before the reload.
    EXPECT_EQ (h.programInstruments(), before);
    EXPECT_EQ (H::namesOf (h.list, h.console().consoleInstruments), textsOf ({ "Beta-Pad", "Maker-Synth" }));
}
