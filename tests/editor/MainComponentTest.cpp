/*
 * Drives a whole main component through its public calls, named child components and key handler,
 * then checks that the layout list, the combo box and the console still agree. Questions and file
 * choosers go to a scripted presenter, so a test queues its answer before the step that asks and
 * reads the recorded calls afterwards. Each test builds its own harness, and the table-driven ones
 * with changing state build one per case, so no open layout carries over. Where the component
 * finishes work through posted messages, the test runs the message loop briefly before it looks.
 */
#include "editor/CMainComponent.h"
#include "platform/VersionInfo.h"
#include "platform/VirtualMidiBackend.h"
#include "support/ComponentSearch.h"
#include "support/LayoutTestSupport.h"

#include <gtest/gtest.h>

namespace
{
// Button names end in this single character, not in three dots, so lookups by name need it too.
// Building it from the code point keeps it independent of the source file's encoding.
const juce::String ellipsis = juce::String::charToString ((juce::juce_wchar) 0x2026);

// A main component on the virtual MIDI backend, with layout files of the "synth" instrument.
struct CMainHarness : public CLayoutHarness
{
    // Starts with an empty presenter, so tests that count calls or read the first one see only
    // their own.
    CMainHarness() { services.presenter.clear(); }
    // The component goes while the virtual devices and the services of the base still exist. The
    // member order below would give the same result, since main is declared last.
    ~CMainHarness() { main.reset(); }

    CMainComponent& make (const juce::File& consoleFile = {})
    {
        // The new component is fully built before the assignment destroys an old one. A test that
        // reopens the same console file therefore resets main first, so that the file is written
        // before it is read again.
        main = std::make_unique<CMainComponent> (consoleFile);
        return *main;
    }

    // The name sets both the file and the ID: "a" gives a.tevl with the LayoutID "id-a" and a
    // single control, number 1, on "synth". The pages argument is raw XML placed after that
    // control.
    juce::File layoutFile (const juce::String& name, const juce::String& pages = {})
    {
        return write (name + ".tevl", layoutXml (controlXml (1, "synth", "vol") + pages, "id-" + name));
    }

    // Opens layouts named a, b, c, ... and returns the component.
    CMainComponent& makeWith (int count)
    {
        // No console file is passed, so the count starts from zero. Each opened layout becomes the
        // selected one: makeWith (2) leaves b selected at row 1.
        make();
        for (int i = 0; i < count; ++i)
            EXPECT_TRUE (main->openLayoutFile (
                layoutFile (juce::String::charToString ((juce::juce_wchar) ('a' + i)))));
        return *main;
    }

    // Searches by component name, not by caption, and needs make to have run. The default type is
    // enough for checks of bounds, visibility and the enabled state.
    template <typename T = juce::Component>
    T& child (const juce::String& name)
    {
        return requireNamed<T> (*main, name);
    }

    juce::ListBox& list() { return child<juce::ListBox> ("Layout List"); }
    juce::ComboBox& combo() { return child<juce::ComboBox> ("Layout Combo"); }
    CConsole& console() { return *main->getConsole(); }
    // Calls the listener directly, so the effect is there on return without a message loop. The
    // button itself is bypassed, which means its hidden or disabled state does not stop the click.
    void click (const juce::String& name) { main->buttonClicked (&child<juce::Button> (name)); }

    // Names come in console order, so one comparison covers the number of layouts, their names and
    // their sequence.
    juce::StringArray layoutNames()
    {
        juce::StringArray names;
        for (int i = 0; i < console().getNumLayouts(); ++i)
            names.add (console().getLayout (i)->LayoutName);
        return names;
    }

    // The order of these three matters: the override refers to devices, and main must be built
    // after both and destroyed before them.
    CVirtualMidiBackend devices;
    ScopedMidiDevices devicesOverride { devices };
    std::unique_ptr<CMainComponent> main;
};

} // namespace

TEST (MainComponent, StartsInRunModeWithTheControlsInPlace)
{
    CMainHarness h;
    auto& main = h.make();
    // The panel sits at (4, 4) and has the same 4 pixel border on the far sides, which makes 8 in
    // each direction.
    const int runWidth = CConsole::panelWidth + 8;
    EXPECT_EQ (main.getRunWidth(), runWidth);
    EXPECT_EQ (main.getBounds(), juce::Rectangle<int> (0, 0, runWidth, CConsole::panelHeight + 8));
    EXPECT_EQ (h.console().getPosition(), juce::Point<int> (4, 4));

    struct Case
    {
        // The name serves twice: to find the button and as its expected caption.
        juce::String name, tooltip;
        bool visible;
    };
    const Case cases[] = {
        { "Settings" + ellipsis, "Adjust Tev Settings", true },
        { "Edit " + juce::String::charToString ((juce::juce_wchar) 0xbb), "Edit Layouts", true },
        { "About" + ellipsis, "About Tev Varnok", true },
        { "New", "New Layout (Ctrl+N)", false },
        { "Open" + ellipsis, "Open Layout (Ctrl+O)", false },
        { "Save", "Save Layout (Ctrl+S)", false },
        { "Save As" + ellipsis, "Save Layout As", false },
        { "Remove", "Remove Layout", false },
    };
    for (const auto& c : cases)
    {
        auto& button = h.child<juce::TextButton> (c.name);
        EXPECT_EQ (button.getButtonText(), c.name);
        EXPECT_EQ (button.getTooltip(), c.tooltip) << c.name;
        EXPECT_EQ (button.isVisible(), c.visible) << c.name;
    }
    EXPECT_FALSE (h.child ("Layout Up").isVisible());
    EXPECT_FALSE (h.child ("Layout Down").isVisible());
    // isVisible reports the list's own flag, which stays set in run mode. The group starts at x =
    // runWidth, just beyond the right edge, so the edit area is out of view anyway.
    EXPECT_TRUE (h.list().isVisible());
    EXPECT_EQ (h.child ("LayoutGroup").getX(), runWidth);

    // The box starts at 94 and ends at runWidth - 143, which is 4 pixels before "Send All" at
    // runWidth - 139.
    auto& combo = h.combo();
    // The combo box leaves room for "Send All" before "Edit »".
    EXPECT_EQ (combo.getBounds(), juce::Rectangle<int> (94, 12, runWidth - 75 - 4 - 60 - 94 - 4, 16));
}

TEST (MainComponent, WithoutLayoutsTheComboSaysSoAndEditModeCreatesOne)
{
    CMainHarness h;
    // The extra entry replaces the text of the empty box, which shows that it passes through the
    // translation table. The table is in place before make, because nothing after it would set the
    // text again.
    CScopedTranslations translations (juce::String (echoingAlertTable) +
                                      "\n\"There are no open layouts\" = \"Nothing open\"\n");
    auto& main = h.make();
    EXPECT_EQ (h.combo().getSelectedItemIndex(), -1);
    EXPECT_EQ (h.combo().getTextWhenNothingSelected(), "Nothing open");
    EXPECT_EQ (h.combo().getTextWhenNoChoicesAvailable(), "Nothing open");
    // The escape is the UTF-8 form of the ellipsis. It has to go through CharPointer_UTF8, since
    // juce::String expects plain ASCII from a bare char pointer.
    for (auto* name : { "Remove", "Save", "Save As\xe2\x80\xa6" })
        EXPECT_FALSE (h.child (juce::CharPointer_UTF8 (name)).isEnabled()) << name;

    // Edit mode needs a layout to work on, so entering it with none open creates "untitled" and
    // selects it. The width doubles to make room for the edit area, and the combo box is locked
    // while editing.
    main.setEditMode (true);
    EXPECT_EQ (main.getWidth(), 2 * main.getRunWidth());
    EXPECT_EQ (h.layoutNames(), juce::StringArray ("untitled"));
    EXPECT_EQ (h.list().getSelectedRow(), 0);
    EXPECT_EQ (h.console().editedLayoutIndex, 0);
    EXPECT_TRUE (h.console().isEditMode());
    EXPECT_FALSE (h.combo().isEnabled());
    EXPECT_TRUE (h.child ("New").isVisible());
    EXPECT_TRUE (h.child ("Layout Down").isVisible());
    EXPECT_EQ (h.child<juce::TextButton> ("Edit " + juce::String::charToString ((juce::juce_wchar) 0xbb))
                   .getButtonText(),
               juce::String::charToString ((juce::juce_wchar) 0xab) + " Run");

    // Leaving edit mode keeps the layout it created: the box is enabled again and stands on index
    // 0.
    main.setEditMode (false);
    EXPECT_EQ (main.getWidth(), main.getRunWidth());
    EXPECT_TRUE (h.combo().isEnabled());
    EXPECT_EQ (h.combo().getSelectedItemIndex(), 0);
    EXPECT_FALSE (h.child ("New").isVisible());
}

TEST (MainComponent, EditAreaFollowsTheWidth)
{
    CMainHarness h;
    auto& main = h.make();
    main.setEditMode (true);
    auto& group = h.child ("LayoutGroup");
    // w is the space right of the group's left edge less a 2 pixel margin. The expected positions
    // of the children count from the group's corner: the buttons and arrows hang on its right
    // side, while the list takes up the rest. The list ends at 11 + (w - 117) = w - 106, 8 pixels
    // before the arrows at w - 98.
    const int w = main.getWidth() - group.getX() - 2;
    EXPECT_EQ (group.getBounds(), juce::Rectangle<int> (main.getRunWidth(), 1, w, 171));
    EXPECT_EQ (h.child ("New").getBounds(), juce::Rectangle<int> (w - 70, 19, 60, 20));
    EXPECT_EQ (h.child ("Remove").getBounds(), juce::Rectangle<int> (w - 70, 103, 60, 20));
    EXPECT_EQ (h.child ("Undo").getBounds(), juce::Rectangle<int> (w - 70, 124, 60, 20));
    EXPECT_EQ (h.child ("Redo").getBounds(), juce::Rectangle<int> (w - 70, 145, 60, 20));
    EXPECT_EQ (h.child ("Layout Up").getBounds(), juce::Rectangle<int> (w - 98, 66, 20, 20));
    EXPECT_EQ (h.child ("Layout Down").getBounds(), juce::Rectangle<int> (w - 98, 98, 20, 20));
    EXPECT_EQ (h.list().getBounds(), juce::Rectangle<int> (11, 24, w - 98 - 11 - 8, 136));
}

TEST (MainComponent, EveryNewLayoutCountsForItsName)
{
    CMainHarness h;
    auto& main = h.make();
    main.setEditMode (true); // creates the first

    // Each step: the action, then the names of the open layouts.
    struct Step
    {
        const char* action;
        juce::StringArray names;
    };
    // The number counts layouts created, not layouts open. Removing "untitled3" does not free its
    // number, so the next one is "untitled4" although only two are open at that point. The first
    // carries no number.
    const Step steps[] = {
        { "New", textsOf ({ "untitled", "untitled2" }) },
        { "New", textsOf ({ "untitled", "untitled2", "untitled3" }) },
        { "Remove", textsOf ({ "untitled", "untitled2" }) },
        { "New", textsOf ({ "untitled", "untitled2", "untitled4" }) },
    };
    for (const auto& step : steps)
    {
        h.click (step.action);
        EXPECT_EQ (h.layoutNames(), step.names) << step.action;
        EXPECT_EQ (h.list().getSelectedRow(), h.console().getNumLayouts() - 1) << step.action;
    }
    EXPECT_EQ (main.getUntitledCounter(), 4);
    EXPECT_EQ (h.combo().getItemText (2), "untitled4");
}

TEST (MainComponent, OpeningAnOpenFileSelectsItsRow)
{
    CMainHarness h;
    auto& main = h.makeWith (2);
    EXPECT_EQ (h.list().getSelectedRow(), 1);
    EXPECT_EQ (h.console().upperLayoutIndex, 1);
    EXPECT_EQ (h.console().layoutDirectory, h.temp.get().getFullPathName());

    // Opening a file that is already open counts as success, but it selects the existing row
    // instead of adding a second one, and raises no alert. A missing file returns false and leaves
    // the list as it was.
    EXPECT_TRUE (main.openLayoutFile (h.temp.child ("a.tevl")));
    EXPECT_EQ (h.layoutNames(), textsOf ({ "a", "b" }));
    EXPECT_EQ (h.list().getSelectedRow(), 0);
    EXPECT_EQ (h.console().upperLayoutIndex, 0);
    EXPECT_TRUE (h.services.alertCodes().empty());

    EXPECT_FALSE (main.openLayoutFile (h.temp.child ("missing.tevl")));
    EXPECT_EQ (h.console().getNumLayouts(), 2);
}

TEST (MainComponent, ReopeningTheModifiedEditedLayoutAsksFirst)
{
    // Answer to question 56, then whether the changes are still there.
    const std::pair<int, bool> cases[] = { { 1, false }, { 0, true } };
    for (const auto& [answer, stillModified] : cases)
    {
        CMainHarness h;
        auto& main = h.makeWith (2);
        main.setEditMode (true);
        ASSERT_EQ (h.console().editedLayoutIndex, 1);
        // The edit is made straight on the edit copy, so the modified flag has to be set by hand;
        // it is what makes the reopening ask. The changed name then tells a reloaded copy, "b",
        // from a kept one.
        h.console().editCopy->LayoutName = "changed";
        h.console().editCopyModified = true;

        h.services.presenter.answerAlert (answer);
        // The result is true for both answers, because the layout is open either way. It does not
        // tell whether the file was read again.
        EXPECT_TRUE (main.openLayoutFile (h.temp.child ("b.tevl")));
        EXPECT_EQ (h.services.alertCodes(), std::vector<int> { 56 });
        EXPECT_EQ (h.console().editCopyModified, stillModified) << answer;
        EXPECT_EQ (h.console().editCopy->LayoutName, stillModified ? "changed" : "b");
        EXPECT_EQ (h.console().getNumLayouts(), 2);
    }
}

TEST (MainComponent, AFailedReloadKeepsTheOpenLayout)
{
    CMainHarness h;
    auto& main = h.makeWith (1);
    main.setEditMode (true);
    h.console().editCopyModified = true;
    // Replaces the file on disk while its layout is open, so that the agreed reload fails halfway.
    h.write ("a.tevl", "<CustomLayout></CustomLayout>"); // no LayoutID: refused

    h.services.presenter.answerAlert (1);
    EXPECT_TRUE (main.openLayoutFile (h.temp.child ("a.tevl")));
    // The old ID, the single control and the modified flag together show that the refused file
    // replaced neither the open layout nor the pending edit.
    EXPECT_EQ (h.console().getLayout (0)->LayoutID, "id-a");
    EXPECT_EQ (h.console().getLayout (0)->getControls().size(), 1u);
    EXPECT_TRUE (h.console().editCopyModified);
}

TEST (MainComponent, RemoveSelectsTheRowThatTakesItsPlace)
{
    struct Case
    {
        int layouts, row;
        juce::StringArray left;
        int selectedAfter;
    };
    // The selection keeps its row number if a layout still follows, otherwise it moves to the new
    // last row. Removing row 0 of a, b, c leaves row 0, now b; removing row 2 leaves row 1, which
    // is b as well.
    const Case cases[] = {
        { 3, 2, textsOf ({ "a", "b" }), 1 },
        { 3, 0, textsOf ({ "b", "c" }), 0 },
        { 3, 1, textsOf ({ "a", "c" }), 1 },
    };
    for (const auto& c : cases)
    {
        CMainHarness h;
        auto& main = h.makeWith (c.layouts);
        main.setEditMode (true);
        h.list().selectRow (c.row);
        h.click ("Remove");
        EXPECT_EQ (h.layoutNames(), c.left) << c.row;
        EXPECT_EQ (h.list().getSelectedRow(), c.selectedAfter) << c.row;
        // The console, its edit copy and the combo box must follow the list. An index left behind
        // would point at a different layout, or past the end after the last row went.
        EXPECT_EQ (h.console().editedLayoutIndex, c.selectedAfter) << c.row;
        EXPECT_EQ (h.console().editCopy->LayoutName, c.left[c.selectedAfter]) << c.row;
        EXPECT_EQ (main.getComboLayoutIndex(), c.selectedAfter) << c.row;
        EXPECT_EQ (h.combo().getNumItems(), c.left.size()) << c.row;
        EXPECT_TRUE (h.child ("Remove").isEnabled());
    }
}

TEST (MainComponent, RemovingTheOnlyLayoutEmptiesEverything)
{
    CMainHarness h;
    auto& main = h.makeWith (1);
    main.setEditMode (true);
    // Removal alone does not create a replacement, so edit mode can stand with no layout at all:
    // both the row and the edited index are then -1.
    h.click ("Remove");
    EXPECT_EQ (h.console().getNumLayouts(), 0);
    EXPECT_EQ (h.list().getSelectedRow(), -1);
    EXPECT_EQ (h.combo().getText(), "");
    EXPECT_EQ (h.console().editedLayoutIndex, -1);
    for (auto* name : { "Remove", "Save", "Save As\xe2\x80\xa6" })
        EXPECT_FALSE (h.child (juce::CharPointer_UTF8 (name)).isEnabled()) << name;

    // Back in edit mode later, a fresh layout is made to edit.
    main.setEditMode (false);
    main.setEditMode (true);
    // The plain name without a number shows that a layout opened from a file does not use up the
    // counter.
    EXPECT_EQ (h.layoutNames(), juce::StringArray ("untitled"));
    EXPECT_EQ (h.console().editedLayoutIndex, 0);
}

TEST (MainComponent, UpAndDownMoveTheSelectedLayoutWithinTheList)
{
    struct Case
    {
        const char* button;
        int row; // -1: none selected
        juce::StringArray order;
        int selectedAfter;
    };
    // At either end a move does nothing, and neither does a move with no row selected. Otherwise
    // the layout swaps with its neighbour and the selection goes with it: Up on row 2 turns a, b,
    // c into a, c, b with row 1 selected.
    const Case cases[] = {
        { "Layout Up", 0, textsOf ({ "a", "b", "c" }), 0 },
        { "Layout Down", 2, textsOf ({ "a", "b", "c" }), 2 },
        { "Layout Up", 2, textsOf ({ "a", "c", "b" }), 1 },
        { "Layout Down", 0, textsOf ({ "b", "a", "c" }), 1 },
        { "Layout Up", -1, textsOf ({ "a", "b", "c" }), -1 },
        { "Layout Down", -1, textsOf ({ "a", "b", "c" }), -1 },
    };
    for (const auto& c : cases)
    {
        CMainHarness h;
        auto& main = h.makeWith (3);
        main.setEditMode (true);
        if (c.row >= 0)
            h.list().selectRow (c.row);
        else
            h.list().deselectAllRows();
        // Taken before the click, because the index may change with the move. The pointer
        // identifies the layout itself.
        const auto* edited = h.console().getLayout (h.console().editedLayoutIndex);
        h.click (c.button);
        EXPECT_EQ (h.layoutNames(), c.order) << c.button << " " << c.row;
        EXPECT_EQ (h.list().getSelectedRow(), c.selectedAfter) << c.button << " " << c.row;
        // The console goes on editing the same layout, wherever it moved.
        EXPECT_EQ (h.console().getLayout (h.console().editedLayoutIndex), edited);
        EXPECT_TRUE (h.services.alertCodes().empty());
    }
}

TEST (MainComponent, CancellingTheSaveQuestionKeepsThePreviousRow)
{
    // Answer to question 50, then the row and the edited layout afterwards.
    struct Case
    {
        int answer, row;
        bool modified;
        juce::String comboText;
    };
    // Answer 0 cancels: the list goes back to row 0 and the edit stays pending, with Save enabled.
    // Answer 2 lets the change to row 1 through and leaves nothing marked as modified.
    const Case cases[] = { { 0, 0, true, "a" }, { 2, 1, false, "b - Page 1 (1/1)" } };
    for (const auto& c : cases)
    {
        CMainHarness h;
        auto& main = h.makeWith (2);
        main.setEditMode (true);
        h.list().selectRow (0);
        ASSERT_EQ (h.console().editedLayoutIndex, 0);
        // Set only after row 0 is selected and edited, so that the first row change asks nothing
        // and the one recorded question belongs to the second.
        h.console().editCopyModified = true;

        h.services.presenter.answerAlert (c.answer);
        h.list().selectRow (1);
        EXPECT_EQ (h.services.alertCodes(), std::vector<int> { 50 });
        EXPECT_EQ (h.list().getSelectedRow(), c.row) << c.answer;
        EXPECT_EQ (h.console().editedLayoutIndex, c.row) << c.answer;
        EXPECT_EQ (h.console().editCopyModified, c.modified) << c.answer;
        EXPECT_EQ (h.combo().getText(), c.comboText) << c.answer;
        EXPECT_EQ (h.child ("Save").isEnabled(), c.modified) << c.answer;
    }
}

TEST (MainComponent, ComboShowsTheLayoutAndItsPage)
{
    CMainHarness h;
    // The middle page has no name, which makes the caption fall back to its number.
    const auto file =
        h.layoutFile ("song", "<PageList><Page>Intro</Page><Page></Page><Page>Solo</Page></PageList>");
    auto& main = h.make();
    ASSERT_TRUE (main.openLayoutFile (file));

    // The start control, then the caption it gives.
    const std::pair<int, juce::String> cases[] = {
        { 33, "song - Page 2 (2/3)" },
        { 65, "song - Solo (3/3)" },
        { 1, "song - Intro (1/3)" },
    };
    for (const auto& [start, caption] : cases)
    {
        h.console().showLayout (0, start, false, false, false);
        EXPECT_EQ (h.combo().getText(), caption) << start;
        EXPECT_EQ (main.getComboLayoutIndex(), 0) << start;
    }
}

TEST (MainComponent, TheSurfaceStepsTheListAndComboAlong)
{
    CMainHarness h;
    auto& main = h.makeWith (3);
    // makeWith (3) leaves row 2 selected. Going back to a first makes the step to index 2 a real
    // change.
    main.openLayoutFile (h.temp.child ("a.tevl"));
    main.showLayoutIndex (2);
    EXPECT_EQ (main.getComboLayoutIndex(), 2);
    EXPECT_EQ (h.list().getSelectedRow(), 2);
    EXPECT_EQ (h.console().upperLayoutIndex, 2);
}

TEST (MainComponent, ShortcutsActLikeTheirButtonsWhileShown)
{
    CMainHarness h;
    auto& main = h.makeWith (1);
    // commandModifier is Ctrl on Windows and Linux and Cmd on macOS.
    const juce::KeyPress ctrlN ('n', juce::ModifierKeys::commandModifier, 0);
    // A false result means that the key was not used and may go on to other handlers. In run mode
    // "New" is hidden, so its shortcut does nothing.
    EXPECT_FALSE (main.keyPressed (ctrlN, &main));
    EXPECT_EQ (h.console().getNumLayouts(), 1);

    main.setEditMode (true);
    EXPECT_TRUE (main.keyPressed (ctrlN, &main));
    EXPECT_EQ (h.layoutNames(), textsOf ({ "a", "untitled" }));

    h.services.presenter.answerFile (h.layoutFile ("b"));
    EXPECT_TRUE (main.keyPressed (juce::KeyPress ('o', juce::ModifierKeys::commandModifier, 0), &main));
    EXPECT_EQ (h.layoutNames(), textsOf ({ "a", "untitled", "b" }));
    ASSERT_FALSE (h.services.presenter.getCalls().empty());
    // Making a new layout asks nothing, so the first recorded call is the file chooser. It opens
    // in the folder of the layouts opened before.
    const auto& request = h.services.presenter.getCalls().front().file;
    EXPECT_EQ (request.title, "Select a layout file");
    EXPECT_EQ (request.patterns, "*.tevl");
    EXPECT_EQ (request.initialFile, h.temp.get());
}

TEST (MainComponent, CloseWaitsForQuestionsAndTheSettingsWindow)
{
    // Whether the settings window is up, the answer to question 50, then the result.
    struct Case
    {
        bool settings;
        int answer;
        bool closes;
        size_t questions;
    };
    // An open settings window refuses the close before any question is asked, so the queued answer
    // stays unused. Without it, question 50 decides: 0 cancels the close and 2 lets it go ahead.
    const Case cases[] = { { true, 1, false, 0 }, { false, 0, false, 1 }, { false, 2, true, 1 } };
    for (const auto& c : cases)
    {
        CMainHarness h;
        auto& main = h.makeWith (1);
        main.setEditMode (true);
        h.console().editCopyModified = true;
        juce::Component settings;
        if (c.settings)
            main.setSettingsWindow (&settings);
        h.services.presenter.answerAlert (c.answer);
        EXPECT_EQ (main.canClose(), c.closes) << c.answer;
        EXPECT_EQ (h.services.alertCodes().size(), c.questions) << c.answer;
        // settings is declared after the harness and is destroyed before it, so the component has
        // to let go of its address here.
        main.setSettingsWindow (nullptr);
    }
}

TEST (MainComponent, AboutBoxShowsNoIcon)
{
    CMainHarness h;
    h.make();
    h.click ("About" + ellipsis);
    ASSERT_EQ (h.services.presenter.getCalls().size(), 1u);
    const auto& alert = h.services.presenter.getCalls().front().alert;
    EXPECT_EQ (alert.icon, CAlertIcon::none);
    EXPECT_TRUE (alert.title.startsWith ("Tev Varnok"));
}

TEST (MainComponent, AboutBoxTellsTheVersionSourcesTexts)
{
    struct CFixedVersionInfo : public CVersionInfo
    {
        juce::String getFileVersion() override { return "9.8 rc7"; }
        juce::String getLegalNotice() override { return "(c) test"; }
    } fixed;
    // Installed before the component is made and removed after it is gone, so the fixed texts hold
    // for its whole life. The title joins the program name and the version; the legal notice is
    // the text as it stands.
    ScopedVersionInfo scoped (fixed);
    CMainHarness h;
    h.make();
    h.click ("About" + ellipsis);
    ASSERT_EQ (h.services.presenter.getCalls().size(), 1u);
    const auto& alert = h.services.presenter.getCalls().front().alert;
    EXPECT_EQ (alert.title, "Tev Varnok 9.8 rc7");
    EXPECT_EQ (alert.text, "(c) test");
}

TEST (MainComponent, TheConsoleFileKeepsTheOpenLayouts)
{
    CMainHarness h;
    const auto consoleFile = h.temp.child ("main_console.tevc");
    h.make (consoleFile);
    ASSERT_TRUE (h.main->openLayoutFile (h.layoutFile ("kept")));
    // Destroying the component is what leaves the console file behind, so the file is looked for
    // only after this.
    h.main.reset();
    ASSERT_TRUE (consoleFile.existsAsFile());

    auto& main = h.make (consoleFile);
    EXPECT_EQ (h.layoutNames(), juce::StringArray ("kept"));
    EXPECT_EQ (h.list().getSelectedRow(), 0);
    EXPECT_EQ (h.console().upperLayoutIndex, 0);
    EXPECT_EQ (h.combo().getItemText (0), "kept");
    EXPECT_TRUE (h.services.alertCodes().empty());

    juce::Component window;
    window.addChildComponent (main);
    // Selecting a row that is already selected reports no change. Clearing the selection first
    // makes the list announce row 0 again, now that there is a parent to take the name.
    h.list().deselectAllRows();
    h.list().selectRow (0);
    EXPECT_EQ (window.getName(), "kept");
}

TEST (MainComponent, AtStartTheFirstLayoutOfTheConsoleFileNamesTheWindow)
{
    CMainHarness h;
    const auto consoleFile = h.temp.child ("main_console.tevc");
    h.make (consoleFile);
    ASSERT_TRUE (h.main->openLayoutFile (h.layoutFile ("first")));
    ASSERT_TRUE (h.main->openLayoutFile (h.layoutFile ("second")));
    h.main.reset();

    // As the main window does: the content gets its parent before the message loop runs.
    juce::Component window;
    window.addChildComponent (h.make (consoleFile));
    // Both layouts come back, but the first one is shown, although "second" was opened last. The
    // page part after " - " is cut off before comparing.
    EXPECT_EQ (h.combo().getText().upToFirstOccurrenceOf (" - ", false, false), "first");
    // While it is being built the component has no parent to name. The title arrives with a
    // message handled later, so the loop has to run before the check.
    juce::MessageManager::getInstance()->runDispatchLoopUntil (50);
    EXPECT_EQ (window.getName(), "first");
    EXPECT_EQ (h.console().upperLayoutIndex, 0);
}

TEST (MainComponent, ALayoutSavedUnderANewNameIsShownByItEverywhere)
{
    // Save As with a layout of its own file, and the first save of a new layout with Save or
    // Ctrl+S: the chooser's file names the layout.
    const struct
    {
        const char* how;
        bool untitled;
    } cases[] = { { "Save As", false }, { "Save", true }, { "Ctrl+S", true } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.how);
        CMainHarness h;
        auto& main = h.makeWith (2); // a and b; b is shown
        juce::Component window;
        window.addAndMakeVisible (main);
        main.setEditMode (true);
        // The new layout goes to row 2 and has no file yet, so even a plain Save has to ask for
        // one. Otherwise b at row 1 is used.
        if (c.untitled)
            h.click ("New");
        const int index = h.list().getSelectedRow();
        ASSERT_EQ (h.console().editedLayoutIndex, index);
        if (c.untitled)
            h.console().markEdited();

        // The answer has no extension: saving adds it, giving renamed.tevl on disk, while the
        // layout is called just "renamed".
        h.services.presenter.answerFile (h.temp.child ("renamed"));
        const juce::String how (c.how);
        if (how == "Ctrl+S")
            EXPECT_TRUE (
                main.keyPressed (juce::KeyPress ('s', juce::ModifierKeys::commandModifier, 0), &main));
        else
            h.click (how == "Save As" ? "Save As" + ellipsis : juce::String ("Save"));
        ASSERT_EQ (h.console().getLayout (index)->LayoutName, "renamed");
        ASSERT_TRUE (h.temp.child ("renamed.tevl").existsAsFile());

        EXPECT_EQ (window.getName(), "renamed") << "the window's title";
        EXPECT_EQ (h.combo().getItemText (index), "renamed");
        EXPECT_EQ (h.combo().getText(), "renamed - Page 1 (1/1)");
        EXPECT_EQ (h.combo().getItemText (0), "a") << "the other layouts keep their names";
        EXPECT_EQ (h.list().getSelectedRow(), index);
        EXPECT_EQ (main.getComboLayoutIndex(), index);

        // Back in run mode the box offers the new name, and stands on it.
        main.setEditMode (false);
        // Lets messages posted by the change of mode run, so that a late update putting back the
        // old name would show.
        juce::MessageManager::getInstance()->runDispatchLoopUntil (30);
        EXPECT_EQ (h.combo().getItemText (index), "renamed");
        EXPECT_EQ (h.combo().getText().upToFirstOccurrenceOf (" - ", false, false), "renamed");
        EXPECT_EQ (window.getName(), "renamed");
        // The window does not own the component, which belongs to the harness, so it is taken out
        // before both go.
        window.removeChildComponent (&main);
    }
}

// "Send All" sits before "Edit »" in run mode only, and sends every control's value.
TEST (MainComponent, SendAllIsThereInRunModeAndSendsTheShownValues)
{
    CMainHarness h;
    const auto synthOut = h.devices.addOutput ("Synth Out");
    auto& main = h.makeWith (1);
    juce::MessageManager::getInstance()->runDispatchLoopUntil (20); // the combo box shows its layout
    ASSERT_EQ (h.console().upperLayoutIndex, 0);
    // The instrument list is shared by the whole program, not part of the harness, so the port
    // chosen here has to be given back at the end.
    auto& synth = *getInstrumentList().findInstrument ("synth");
    ASSERT_TRUE (synth.setMidiOutput (synthOut));
    synth.params[0].Message = "B0 07 00"; // the fixture's volume has no message of its own
    auto& button = h.child<juce::Button> ("Send All");
    const int runWidth = CConsole::panelWidth + 8;
    EXPECT_EQ (button.getBounds(), juce::Rectangle<int> (runWidth - 75 - 4 - 60, 10, 60, 20));
    EXPECT_TRUE (button.isVisible());
    EXPECT_TRUE (button.getTooltip().contains ("Shift + RUN/EDIT"));

    // The value is set on the control directly, and whatever was sent up to now is cleared. What
    // remains is the click's own output: one control, one message.
    h.console().getLayout (0)->findControl (1)->Value = 33;
    h.devices.clearSentMessages();
    h.click ("Send All");
    const auto sent = h.devices.getSentMessages();
    ASSERT_EQ (sent.size(), 1u);
    EXPECT_EQ (sent[0].outputName, "Synth Out");

    main.setEditMode (true);
    EXPECT_FALSE (button.isVisible());
    main.setEditMode (false);
    EXPECT_TRUE (button.isVisible());
    synth.chooseMidiOutput ({}); // the port goes before the devices it was opened on
}

TEST (MainComponent, UndoAndRedoButtonsAndKeysFollowTheHistory)
{
    CMainHarness h;
    auto& main = h.makeWith (1);
    main.setEditMode (true);
    auto& undo = h.child<juce::Button> ("Undo");
    auto& redo = h.child<juce::Button> ("Redo");
    EXPECT_FALSE (undo.isEnabled());
    EXPECT_EQ (undo.getTooltip(), "Nothing to undo");

    auto& console = h.console();
    // Deleting works on the selection, so the control is selected first. The undo text, the status
    // label and the Save button then all have to reflect that one step.
    console.selectControl (console.getKivoForControl (1), true, false, false);
    console.deleteSelection();
    EXPECT_TRUE (undo.isEnabled());
    EXPECT_EQ (undo.getTooltip(), "Undo: delete 1 control");
    EXPECT_EQ (main.getEditStatusLabel()->getText(), "Deleted 1 control");
    EXPECT_TRUE (h.child<juce::Button> ("Save").isEnabled());

    // Ctrl+Z anywhere but in a text field: back to the layout as opened, nothing left to save.
    const juce::KeyPress ctrlZ ('z', juce::ModifierKeys::commandModifier, 0);
    ASSERT_TRUE (main.keyPressed (ctrlZ, &main));
    // Undo puts the control back into the edit copy. Being at the state as opened again also
    // clears the need to save.
    EXPECT_NE (console.editCopy->findControl (1), nullptr);
    EXPECT_FALSE (h.child<juce::Button> ("Save").isEnabled());
    EXPECT_FALSE (undo.isEnabled());
    EXPECT_EQ (redo.getTooltip(), "Redo: delete 1 control");
    EXPECT_EQ (main.getEditStatusLabel()->getText(), "Undone: delete 1 control");

    // On the first pass Ctrl+Z has already emptied the undo history, so the click changes nothing
    // and the control is still there. On the second pass the click takes back the deletion redone
    // by the first key, which gives Ctrl+Y something to redo.
    for (const auto& key :
         { juce::KeyPress ('z', juce::ModifierKeys::commandModifier | juce::ModifierKeys::shiftModifier, 0),
           juce::KeyPress ('y', juce::ModifierKeys::commandModifier, 0) })
    {
        h.click ("Undo");
        EXPECT_NE (console.editCopy->findControl (1), nullptr);
        ASSERT_TRUE (main.keyPressed (key, &main)) << key.getTextDescription();
        EXPECT_EQ (console.editCopy->findControl (1), nullptr) << key.getTextDescription();
        EXPECT_TRUE (h.child<juce::Button> ("Save").isEnabled());
    }

    // In run mode the keys are not the editor's.
    main.setEditMode (false);
    EXPECT_FALSE (undo.isVisible());
}
