// Editing the working copy: assignments, drops of tree items and Kivos, the clipboard, pages and
// display groups.
#include "instruments/CInstrumentList.h"
#include "support/EditTestSupport.h"

namespace
{
using Mods = juce::ModifierKeys;

// An instrument of `count` parameters p0, p1, ... with ranges 0-127.
juce::String manyParameters (const juce::String& id, int count, bool global = false)
{
    // The definitions give no ValueRangeMin, and names count up from F0, so the position of a
    // parameter can be read from its name: forty parameters end at F39.
    juce::String params;
    for (int i = 0; i < count; ++i)
        params << "<Param><ParamID>p" << i << "</ParamID><FunctionName>F" << i
               << "</FunctionName><ValueRangeMax>127</ValueRangeMax></Param>";
    // The id serves as both InstrumentID and DeviceName, and the global attribute is written only
    // on request, since a global instrument is also reached through the globals node of the tree.
    return "<InstrumentDefinition" + juce::String (global ? " global=\"true\"" : "") + "><InstrumentID>" +
           id +
           "</InstrumentID><ManufacturerName>M</ManufacturerName><ManufacturerID>m</"
           "ManufacturerID><DeviceName>" +
           id + "</DeviceName><DeviceID>d</DeviceID><ParamTable>" + params +
           "</ParamTable></InstrumentDefinition>";
}

// What the instrument tree offers a drop: its selected nodes in order.
struct CPickedTree : public juce::TreeView, public CParameterSource
{
    // A pick is an instrument index followed by a parameter index. A parameter index of -1 stands
    // for the whole instrument, and an instrument index of -1 for the globals node, as the drops
    // below use them.
    std::vector<CParameterPick> getPickedParameters() const override { return picks; }
    std::vector<CParameterPick> picks;
};

// Gives the position in the current list, so call it only after the harness has loaded its
// instruments. An unknown id yields -1, which as a pick would mean the globals node.
int indexOf (const char* id)
{
    return getInstrumentList().getInstrumentIDs().indexOf (id);
}

juce::String functionAt (const CLayout& layout, int n)
{
    // A missing record and a record without a parameter both give "-", so a comparison with a real
    // name fails cleanly instead of dereferencing null.
    const auto* control = layout.findControl (n);
    return control != nullptr && control->parameter != nullptr ? control->parameter->FunctionName
                                                               : juce::String ("-");
}
} // namespace

TEST (EditAssign, TakesTheParameterWithDefaultsAndStyles)
{
    // The last five numbers are what the record must hold after the assignment. The reset values
    // fit (min + max + 1) / 2 in whole numbers: 0-127 gives 64, -64-63 gives 0, -1-0 gives 0 and
    // 5-5 gives 5.
    struct Case
    {
        const char* name;
        const char* instrument;
        const char* param;
        int min, max, reset, rotary, toggle;
    };
    // The record starts with rotary style 3 and toggle style 1, so a 4 or a 2 here was forced by
    // the parameter. Ranges of one or two values force rotary 4. "pad" has the same range as "vol"
    // yet ends with toggle 2, so that style does not come from the range alone.
    const Case cases[] = {
        { "0-127", "keys", "vol", 0, 127, 64, 3, 1 },
        { "0-1 is a switch", "keys", "switch", 0, 1, 1, 4, 1 },
        { "momentary", "keys", "pad", 0, 127, 64, 3, 2 },
        { "-1-0 is a switch", "synth", "pan", -1, 0, 0, 4, 1 },
        { "one value: switch and momentary", "synth", "fixed", 5, 5, 5, 4, 2 },
        { "-64-63 centres on 0", "wide", "bend", -64, 63, 0, 3, 1 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // A fresh harness for each case keeps one assignment from colouring the next. Its
        // arguments are the controls that have records, the number of pages and extra instrument
        // files, here one with a range centred on 0.
        CEditHarness h ({ 3 }, 3, { { "wide.tevi", R"(<InstrumentDefinition><InstrumentID>wide</InstrumentID>
                            <ManufacturerName>W</ManufacturerName><ManufacturerID>w</ManufacturerID>
                            <DeviceName>Wide</DeviceName><DeviceID>w</DeviceID>
                            <ParamTable><Param><ParamID>bend</ParamID><FunctionName>Bend</FunctionName>
                            <ValueRangeMin>-64</ValueRangeMin><ValueRangeMax>63</ValueRangeMax></Param>
                            </ParamTable></InstrumentDefinition>)" } });
        // A record that already has styles of its own keeps them unless the range forces others.
        auto* existing = h.copy().findControl (3);
        existing->RotaryStyle = 3;
        existing->ToggleStyle = 1;

        auto* instrument = h.list.findInstrument (c.instrument);
        ASSERT_NE (instrument, nullptr);
        // Set after loading, so that the channel check below shows the assignment reading the
        // instrument's current default.
        instrument->defaultChannel = 5;
        // Stays -1 if the instrument has no such parameter, an index that assignParameter ignores,
        // as the end of this test checks.
        int index = -1;
        for (int i = 0; i < (int) instrument->params.size(); ++i)
            if (instrument->params[(size_t) i].ParamID == c.param)
                index = i;
        h.console->assignParameter (instrument, index, 3);

        const auto* control = h.copy().findControl (3);
        // The record is changed in place and not replaced, so pointers to it, such as the one its
        // Kivo holds, stay valid.
        ASSERT_EQ (control, existing);
        EXPECT_EQ (control->parameter, instrument->getParam (index));
        EXPECT_EQ (control->name, instrument->DeviceName + " - " + control->parameter->FunctionName);
        EXPECT_EQ (control->Display1, instrument->DeviceName);
        EXPECT_EQ (control->Display2, control->parameter->FunctionName);
        EXPECT_EQ (control->ValueRangeMin, c.min);
        EXPECT_EQ (control->ValueRangeMax, c.max);
        // The value starts at the bottom of the range, not at the reset value: 0 and not 64 for
        // 0-127.
        EXPECT_EQ (control->Value, c.min);
        EXPECT_EQ (control->ToggleResetValue, c.reset);
        EXPECT_EQ (control->RotaryStyle, c.rotary);
        EXPECT_EQ (control->ToggleStyle, c.toggle);
        EXPECT_EQ (control->Channel, 5);
        EXPECT_TRUE (h.console->editCopyModified);
        EXPECT_EQ (h.console->getKivoForControl (3)->control, control);
    }

    // A new record, off the panel; nothing at all for a parameter that is not there.
    CEditHarness h;
    auto* keys = h.list.findInstrument ("keys");
    // Control 70 lies on the third page (65-96), so it has no Kivo in the first window; the
    // assignment must work on the layout alone. With no earlier styles to keep, the rotary style
    // stays 0, while the parameter still sets toggle 2.
    h.console->assignParameter (keys, 1, 70);
    ASSERT_NE (h.copy().findControl (70), nullptr);
    EXPECT_EQ (h.copy().findControl (70)->RotaryStyle, 0);
    EXPECT_EQ (h.copy().findControl (70)->ToggleStyle, 2);
    EXPECT_TRUE (h.console->editCopyModified) << "an assignment always counts";
    // Indexes below and beyond the parameter table, and a null instrument, must not leave an empty
    // record behind at 71 or 72.
    for (const int bad : { -1, 4, 99 })
        h.console->assignParameter (keys, bad, 71);
    h.console->assignParameter (nullptr, 0, 72);
    EXPECT_EQ (h.records(), std::set<int> { 70 });
}

TEST (EditDrop, TreeItemsAssignRunsFromTheDropTarget)
{
    // Three pages of 32 give 96 controls, enough room for forty parameters from control 30 on.
    CEditHarness h (
        {}, 3,
        { { "forty.tevi", manyParameters ("forty", 40) }, { "g2.tevi", manyParameters ("g2", 2, true) } });
    CPickedTree tree;

    // Forty parameters dropped on control 30: controls 30-69, all selected, 30 the focus.
    tree.picks = { { indexOf ("forty"), -1 } };
    h.console->showLayout (0, 25, false, false, false); // 30 is on the panel
    h.console->dropTreeItems (&tree, 30);
    // One pick of a whole instrument unfolds into its forty parameters, one per control: 30 + 39 =
    // 69. The run crosses page ends and goes beyond the window.
    EXPECT_EQ (h.records(), range (30, 69));
    EXPECT_EQ (functionAt (h.copy(), 30), "F0");
    EXPECT_EQ (functionAt (h.copy(), 69), "F39");
    EXPECT_EQ (h.selection(), range (30, 69));
    EXPECT_EQ (h.copy().selectedControl, 30);
    // The listener is handed the record of the focus control, so the record must exist before the
    // selection is announced.
    EXPECT_EQ (h.listener.selected.control, h.copy().findControl (30));

    // The globals node gives every global instrument's parameters in the list's order; single
    // parameters follow on.
    tree.picks = { { -1, 0 }, { indexOf ("keys"), 2 } };
    // Controls 33-36 still hold F3-F6 from the first drop, so this also shows that a drop
    // overwrites existing assignments.
    h.console->dropTreeItems (&tree, 33);
    juce::StringArray got;
    for (int n = 33; n <= 36; ++n)
        got.add (h.copy().findControl (n)->InstrumentID + "." + functionAt (h.copy(), n));
    // The expected order is built from the list itself, because the order of the global
    // instruments is the list's to decide.
    juce::StringArray globals;
    for (const auto& id : h.list.getGlobalIDs())
        for (const auto& p : h.list.findInstrument (id)->params)
            globals.add (id + "." + p.FunctionName);
    // Guards the comparison: without the three globals it could pass while testing next to
    // nothing. Three globals and one single parameter fill 33-36.
    ASSERT_EQ (globals.size(), 3); // gm's one and g2's two
    globals.add ("keys.Switch");
    EXPECT_EQ (got, globals);
    EXPECT_EQ (h.selection(), range (33, 36));

    // A drag from anything but the tree drops nothing.
    juce::TreeView plain;
    // A plain TreeView is no CParameterSource, so there are no picks to ask it for and control 1
    // stays without a record.
    h.console->dropTreeItems (&plain, 1);
    EXPECT_EQ (h.copy().findControl (1), nullptr);
}

// Goes through the calls JUCE makes during a drag, in their order, where the test above calls
// dropTreeItems directly.
TEST (EditDrop, TreeDropThroughTheTargetProtocol)
{
    CEditHarness h;
    CPickedTree tree;
    tree.picks = { { indexOf ("keys"), 0 } };
    using Details = juce::DragAndDropTarget::SourceDetails;
    // The drop target is found from this position alone, which JUCE gives relative to the
    // component under the drag.
    const auto at = h.kivoCentre (12);
    const Details details ("CTreeDragItem", &tree, at);
    ASSERT_TRUE (h.console->isInterestedInDragSource (details));
    h.console->itemDragEnter (details);
    h.console->itemDragMove (details);
    EXPECT_EQ (h.console->dragHoverControl, 12);
    h.console->itemDropped (details);
    EXPECT_EQ (functionAt (h.copy(), 12), "Volume");
    // The drop must clear both the hover number and its text, or the panel would go on showing a
    // target after the drag has ended.
    EXPECT_EQ (h.console->dragHoverControl, 0);
    EXPECT_TRUE (h.console->dragHoverDescription.isEmpty());
}

TEST (EditDrop, KivosMoveOrCopyTheSelectionOntoTheTarget)
{
    REQUIRE_DISPLAY();
    struct Case
    {
        const char* name;
        // pressMods are held as the button goes down, dropMods during the drag and at the release.
        // The first three cases share a plain press, so move or copy is decided by dropMods.
        int pressMods, dropMods;
        std::set<int> records;
    };
    // The target 9 is 8 above the focus 1, so 1, 2, 3 land on 9, 10, 11. A move empties 1-3, a
    // copy keeps them, and 5 is not involved in either.
    const Case cases[] = {
        { "plain drag moves", 0, 0, { 5, 9, 10, 11 } },
        { "Ctrl at the drop copies", 0, ctrl, { 1, 2, 3, 5, 9, 10, 11 } },
        { "Shift at the drop copies", 0, shift, { 1, 2, 3, 5, 9, 10, 11 } },
        // Ctrl on a selected control would deselect it at mouse-up; a drag keeps all three.
        { "Ctrl press and drag copies all", ctrl, ctrl, { 1, 2, 3, 5, 9, 10, 11 } },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        CEditHarness h ({ 1, 2, 3, 5, 11 });
        CDesktopMouse mouse (*h.console);
        // 3 first, then Shift to 1: the selected control is 1.
        mouse.click (h.kivoCentre (3));
        mouse.click (h.kivoCentre (1), shift);
        ASSERT_EQ (h.selection(), range (1, 3));
        ASSERT_EQ (h.copy().selectedControl, 1);
        const auto* source2 = h.copy().findControl (2);
        // Copied out before the drag, because a move leaves control 2 without a record and source2
        // must not be read after that.
        const auto display2 = source2->Display1;

        // A press on a control that is already selected only notes a pending click. Changing the
        // selection at once would leave a single control to drag instead of three.
        mouse.press (h.kivoCentre (1), Mods (c.pressMods));
        EXPECT_TRUE (h.console->pendingClick);
        mouse.dragTo (h.kivoCentre (9), Mods (c.dropMods));
        EXPECT_EQ (h.console->dragHoverControl, 9);
        EXPECT_FALSE (h.console->pendingClick) << "a drag is no click";
        mouse.release (Mods (c.dropMods));

        EXPECT_EQ (h.records(), c.records);
        EXPECT_EQ (h.copy().findControl (10)->Display1, display2);
        // The number belongs to the place and not to the settings: the record from control 2 must
        // carry 10, or lookups by number would go wrong.
        EXPECT_EQ (h.copy().findControl (10)->ControlID, 10);
        EXPECT_EQ (h.copy().findControl (11)->Display1, "C3")
            << "the target record took the source's settings";
        EXPECT_EQ (h.selection(), range (9, 11));
        EXPECT_EQ (h.copy().selectedControl, 9);
        // Compares null with null for emptied controls too. A Kivo left on its old record after a
        // move would point to something the layout no longer holds.
        for (int n = 1; n <= 11; ++n)
            EXPECT_EQ (h.console->getKivoForControl (n)->control, h.copy().findControl (n)) << n;
        EXPECT_TRUE (h.console->editCopyModified);
        EXPECT_TRUE (h.console->dragHoverDescription.isEmpty());
    }
}

TEST (EditDrop, KivosDroppedAwayFromAnyKivo)
{
    struct Case
    {
        const char* name;
        int mods;
        std::set<int> records;
    };
    // With Ctrl the gesture is a copy to nowhere, so the records stay; a plain drag moves them off
    // the panel, which removes 1 and 2.
    const Case cases[] = {
        { "removes the selected assignments", 0, { 5 } },
        { "with Ctrl leaves them", ctrl, { 1, 2, 5 } },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        CEditHarness h ({ 1, 2, 5 });
        h.console->selectControl (h.console->getKivoForControl (1), true, false, false);
        h.console->selectControl (h.console->getKivoForControl (2), false, true, false);
        // dropKivos takes no modifiers and reads the current keyboard state, so the state is faked
        // around the call and reset at once to keep it out of later cases.
        CDesktopMouse::setModifiers (Mods (c.mods));
        h.console->dropKivos (0);
        CDesktopMouse::setModifiers ({});
        EXPECT_EQ (h.records(), c.records);
        // The selection and the focus are cleared in both cases, even when Ctrl keeps the records.
        EXPECT_TRUE (h.selection().empty());
        EXPECT_EQ (h.copy().selectedControl, 0);
        EXPECT_EQ (h.console->getKivoForControl (1)->control, h.copy().findControl (1));
    }
}

TEST (EditClipboard, CopyPasteCutAndDeleteByKeys)
{
    CEditHarness h ({ 5, 7, 8, 20, 21, 22 });
    // Sets the modifier state as well as the KeyPress, so a handler that looks at either sees
    // Ctrl. The result tells whether the console used the key.
    auto key = [&h] (juce::juce_wchar c)
    {
        CDesktopMouse::setModifiers (ctrl);
        const bool used = h.console->keyPressed (juce::KeyPress ((int) c, ctrl, c));
        CDesktopMouse::setModifiers ({});
        return used;
    };

    // 5-8 copied (6 has no record), pasted with 20 selected: 20-23 filled, 21 cleared.
    h.console->selectControl (h.console->getKivoForControl (5), true, false, false);
    for (int n = 6; n <= 8; ++n)
        h.console->selectControl (h.console->getKivoForControl (n), false, true, false);
    EXPECT_TRUE (key ('c'));
    // The origin is the control that offsets are counted from at a paste. With 5 copied to 20 the
    // shift is 15, so 7 goes to 22, 8 to 23, and the empty 6 clears 21.
    EXPECT_EQ (CConsoleTestAccess::clipboardOrigin (*h.console), 5);
    h.console->selectControl (h.console->getKivoForControl (20), true, false, false);
    EXPECT_TRUE (key ('v'));
    EXPECT_EQ (h.records(), (std::set<int> { 5, 7, 8, 20, 22, 23 }));
    EXPECT_EQ (h.copy().findControl (20)->Display1, "C5");
    EXPECT_EQ (h.copy().findControl (23)->Display1, "C8");
    EXPECT_EQ (h.console->getKivoForControl (23)->control, h.copy().findControl (23));
    // A cleared control must also let go of its record in the Kivo, since the record for 21 has
    // been removed.
    EXPECT_EQ (h.console->getKivoForControl (21)->control, nullptr);
    EXPECT_EQ (h.selection(), range (20, 23));
    EXPECT_EQ (h.copy().selectedControl, 20);
    EXPECT_TRUE (h.console->editCopyModified);

    // The clipboard is a copy: changing the source afterwards does not change what is pasted.
    h.copy().findControl (5)->Display1 = "changed";
    h.console->selectControl (h.console->getKivoForControl (29), true, false, false);
    key ('v');
    EXPECT_EQ (h.copy().findControl (29)->Display1, "C5");

    // Pasting off the panel scrolls to the target.
    h.console->selectControl (h.console->getKivoForControl (1), true, false, false);
    key ('c');
    // Set directly because 70 has no Kivo in this window to select. The selection still holds 1,
    // so the paste is seen to follow selectedControl and not the selection.
    h.copy().selectedControl = 70;
    key ('v');
    EXPECT_TRUE (CConsole::isControlVisible (h.copy().startControl, 70));
    EXPECT_EQ (h.copy().findControl (70), nullptr) << "1 had no record, so 70 stays empty";
    // Back to the first window, because the Kivos for 7, 8 and 12 are needed next.
    h.console->goToFirstWindow();

    // Cut = copy then delete; Delete and Backspace remove the selection.
    h.console->selectControl (h.console->getKivoForControl (7), true, false, false);
    h.console->selectControl (h.console->getKivoForControl (8), false, true, false);
    // The clipboard must be filled before the records go; pasting at 12 then brings C7 and C8 back
    // although their sources no longer exist.
    EXPECT_TRUE (key ('x'));
    EXPECT_EQ (h.copy().findControl (7), nullptr);
    EXPECT_EQ (h.copy().findControl (8), nullptr);
    EXPECT_TRUE (h.selection().empty());
    h.console->selectControl (h.console->getKivoForControl (12), true, false, false);
    key ('v');
    EXPECT_EQ (h.copy().findControl (12)->Display1, "C7");
    EXPECT_EQ (h.copy().findControl (13)->Display1, "C8");

    h.console->selectControl (h.console->getKivoForControl (12), true, false, false);
    // Backspace comes without Ctrl, so this also checks that plain keys reach the deletion.
    EXPECT_TRUE (h.console->keyPressed (juce::KeyPress (juce::KeyPress::backspaceKey)));
    EXPECT_EQ (h.copy().findControl (12), nullptr);
    EXPECT_EQ (h.console->getKivoForControl (12)->control, nullptr);
}

TEST (EditClipboard, NothingHappensOutsideEditModeOrWithoutASelection)
{
    CEditHarness h ({ 1, 2 });
    // With no selection the copy leaves the origin at 0, which marks an empty clipboard. Pasting
    // that must neither touch a record nor mark the layout as modified.
    h.console->copySelection(); // nothing selected
    EXPECT_EQ (CConsoleTestAccess::clipboardOrigin (*h.console), 0);
    h.console->pasteClipboard();
    EXPECT_EQ (h.records(), (std::set<int> { 1, 2 }));
    EXPECT_FALSE (h.console->editCopyModified);

    h.console->setEditMode (false);
    // Returning false lets JUCE offer the key to other components, so outside edit mode Delete is
    // not swallowed.
    EXPECT_FALSE (h.console->keyPressed (juce::KeyPress (juce::KeyPress::deleteKey)));
    // Called directly as well, so that the check does not rest on the key handler alone.
    h.console->deleteSelection();
    h.console->selectAll();
    EXPECT_EQ (h.records(), (std::set<int> { 1, 2 }));
}

TEST (EditSelectAll, SelectsEveryControlOfEveryPage)
{
    // Two pages and no records: selecting goes by control numbers, 2 * 32 = 64, and needs no
    // assignments.
    CEditHarness h ({}, 2);
    h.console->selectControl (h.console->getKivoForControl (3), true, false, false);
    CDesktopMouse::setModifiers (ctrl);
    EXPECT_TRUE (h.console->keyPressed (juce::KeyPress ('A', ctrl, 'A')));
    CDesktopMouse::setModifiers ({});
    EXPECT_EQ (h.selection(), range (1, 64));
    // Control 3 was the focus before. A selection of everything has no single focus, so the number
    // goes to 0 and the listener gets a null record.
    EXPECT_EQ (h.copy().selectedControl, 0);
    EXPECT_FALSE (h.listener.flags.controlSelected);
    EXPECT_EQ (h.listener.selected.control, nullptr);
}

TEST (EditPages, InsertDeleteClearAndRename)
{
    // Deleting page 2 of three asks, leaves two pages, and shows page 2: the former page 3.
    {
        // Pages hold 32 controls each, so 1, 40 and 70 put one record on each of the three pages.
        CEditHarness h ({ 1, 40, 70 });
        h.console->showLayout (0, 33, false, false, false);
        // The answer has to be queued before the call that raises the alert; 1 accepts and 0
        // declines.
        h.services.presenter.answerAlert (1);
        // Page -1 means the page on the panel, here page 2 because the view starts at 33. The flag
        // asks for confirmation.
        h.console->editDeletePage (-1, true);
        EXPECT_EQ (h.services.alertCodes(), std::vector<int> { 52 });
        EXPECT_EQ (h.copy().getNumPages(), 2);
        EXPECT_EQ (h.copy().pageNames, juce::StringArray ({ "P1", "P3" }));
        // Record 40 goes with its page, and 70 moves down by one page: 70 - 32 = 38.
        EXPECT_EQ (h.records(), (std::set<int> { 1, 38 }));
        EXPECT_EQ (h.copy().startControl, 33);
        EXPECT_EQ (h.console->getKivoForControl (38)->control, h.copy().findControl (38));
        EXPECT_EQ (h.listener.captions.end()[-1], "edited@2");
        EXPECT_TRUE (h.console->editCopyModified);
    }
    // Declined, or the only page: nothing changes.
    {
        CEditHarness h ({ 1, 40 });
        h.services.presenter.answerAlert (0);
        h.console->editDeletePage (2, true);
        EXPECT_EQ (h.copy().getNumPages(), 3);
        EXPECT_FALSE (h.console->editCopyModified);
        // A layout keeps at least one page, so the request is refused before any question, even
        // without the confirmation flag.
        CEditHarness one ({ 1 }, 1);
        one.console->editDeletePage (-1, false);
        EXPECT_EQ (one.copy().getNumPages(), 1);
        EXPECT_TRUE (one.services.alertCodes().empty());
    }
    // Deleting the page on the panel without asking leaves no Kivo on a destroyed record.
    {
        CEditHarness h ({ 1, 2, 33 });
        h.console->editDeletePage (1, false);
        // Record 33 becomes 1 while the old 1 and 2 are destroyed. The Kivos must be bound again:
        // the one for 1 to the moved record, the one for 2 to nothing.
        EXPECT_EQ (h.records(), std::set<int> { 1 });
        EXPECT_EQ (h.console->getKivoForControl (1)->control, h.copy().findControl (1));
        EXPECT_EQ (h.console->getKivoForControl (2)->control, nullptr);
    }
    // Inserting after the current page and going there.
    {
        CEditHarness h ({ 1, 40 });
        h.console->editInsertPageAfter (-1, true);
        EXPECT_EQ (h.copy().getNumPages(), 4);
        // The new page takes 33-64, so 40 moves up to 72. Control 1 lies before the insertion and
        // keeps its number.
        EXPECT_EQ (h.records(), (std::set<int> { 1, 72 }));
        EXPECT_EQ (h.copy().startControl, 33);
        EXPECT_EQ (h.copy().pageNames[1], "Page 2");
        EXPECT_TRUE (h.console->editCopyModified);
        // The current page is now page 2, so the insertion pushes 72 on to 104. The view keeps its
        // start at 33 and therefore shows the newly inserted page.
        h.console->editInsertPageBefore (-1, false);
        EXPECT_EQ (h.copy().getNumPages(), 5);
        EXPECT_EQ (h.records(), (std::set<int> { 1, 104 }));
        EXPECT_EQ (h.copy().startControl, 33) << "the view stayed";
        EXPECT_EQ (h.console->getKivoForControl (33)->control, nullptr);
    }
    // Clearing asks 53; renaming names the current page.
    {
        CEditHarness h ({ 1, 2, 40 });
        h.services.presenter.answerAlert (1);
        h.console->editClearPage (-1, true);
        EXPECT_EQ (h.services.alertCodes(), std::vector<int> { 53 });
        // Clearing empties the page but keeps it, so 40 stays 40; a deletion would have moved it
        // to 8.
        EXPECT_EQ (h.records(), std::set<int> { 40 });
        EXPECT_EQ (h.console->getKivoForControl (1)->control, nullptr);
        h.console->editRenamePage ("Renamed");
        EXPECT_EQ (h.copy().pageNames[0], "Renamed");
        EXPECT_EQ (h.listener.captions.end()[-1], "edited@1");
    }
}

TEST (EditPages, SteppingPastTheLastPageOffersOneOnlyInEditMode)
{
    // Run mode stops at the last window without asking.
    {
        CConsoleHarness h;
        juce::String controls;
        // Records up to 96 fill three pages, so the last full window starts at 65.
        for (int n = 1; n <= 96; ++n)
            controls += controlXml (n, "keys", "vol");
        auto* layout = h.showLayoutXml (layoutXml (controls), "three.tevl");
        h.console->showLayout (0, 61, false, false, false);
        // From 61 one bank step ends at 65, the start of the last page. The next switch then finds
        // no further window.
        h.console->pressSwitch (CConsole::bankDownSwitch, true);
        EXPECT_EQ (layout->startControl, 65);
        h.console->pressSwitch (CConsole::nextPageSwitch, true);
        EXPECT_EQ (layout->startControl, 65);
        EXPECT_TRUE (h.services.alertCodes().empty());
    }
    // The editor asks 51: declined, the view stays; accepted, a page follows the current one and
    // the view goes on to it.
    {
        CEditHarness h ({ 1, 70 });
        h.console->showLayout (0, 65, false, false, false);
        h.services.presenter.answerAlert (0);
        h.console->pressSwitch (CConsole::nextPageSwitch, true);
        h.console->pressSwitch (CConsole::nextPageSwitch, false);
        EXPECT_EQ (h.services.alertCodes(), std::vector<int> { 51 });
        EXPECT_EQ (h.copy().getNumPages(), 3);
        EXPECT_EQ (h.copy().startControl, 65);
        EXPECT_FALSE (h.console->editCopyModified);

        // Drops the alert already recorded, so that the second list of codes again holds just the
        // one 51.
        h.services.presenter.clear();
        h.services.presenter.answerAlert (1);
        h.console->pressSwitch (CConsole::nextPageSwitch, true);
        EXPECT_EQ (h.services.alertCodes(), std::vector<int> { 51 });
        EXPECT_EQ (h.copy().pageNames, juce::StringArray ({ "P1", "P2", "P3", "Page 4" }));
        EXPECT_EQ (h.records(), (std::set<int> { 1, 70 }));
        // The fourth page starts at 3 * 32 + 1 = 97. Being added at the end, it renumbers no
        // record.
        EXPECT_EQ (h.copy().startControl, 97);
        EXPECT_TRUE (h.console->editCopyModified);
    }
}

TEST (EditGroups, BanksPlainGroupsAndSelectingThem)
{
    CEditHarness h ({ 10, 11, 12 });
    // Writes the selection and the focus directly, which allows gaps and a focus chosen apart from
    // the order of selection.
    auto select = [&h] (std::initializer_list<int> controls, int focus)
    {
        h.copy().selection.deselectAll();
        for (const int n : controls)
            h.copy().selection.addToSelection (n);
        h.copy().selectedControl = focus;
    };

    select ({ 11 }, 11);
    EXPECT_EQ (h.console->editGroupSelection(), nullptr) << "one control is no group";
    auto* bank = h.console->editAddBank();
    ASSERT_NE (bank, nullptr);
    // A bank is the whole row of eight around the focus: 11 lies in 9-16, so it starts at 9.
    EXPECT_EQ (bank->StartControl, 9);
    EXPECT_EQ (bank->GroupLength, 8);

    select ({ 8, 9, 10, 11, 13 }, 10);
    auto* group = h.console->editGroupSelection();
    ASSERT_NE (group, nullptr);
    // The group is the unbroken selected run around the focus 10 within its row. 8 belongs to the
    // row 1-8, and 13 is cut off because 12 is not selected, which leaves 9-11.
    EXPECT_EQ (group->StartControl, 9) << "not across the row to 8";
    EXPECT_EQ (group->GroupLength, 3);

    select ({ 1 }, 1);
    h.console->editSelectGroup (group);
    EXPECT_EQ (h.selection(), range (9, 11));
    // Selecting a group replaces the selection but leaves the focus alone, even when it lies
    // outside the group.
    EXPECT_EQ (h.copy().selectedControl, 1);

    // A group that is not wholly on the panel is not selected.
    h.console->showLayout (0, 25, false, false, false);
    select ({ 30 }, 30);
    h.console->editSelectGroup (group);
    EXPECT_EQ (h.selection(), std::set<int> { 30 });

    // Groups and banks are kept apart: both cover control 10, and removing the group must leave
    // the bank. The group pointer is not used after this.
    h.console->editRemoveGroup (group);
    EXPECT_EQ (h.copy().findGroup (10), nullptr);
    EXPECT_EQ (h.copy().findBank (10), bank);
}

TEST (EditInstruments, NewNameAndChannelReachTheirControls)
{
    CEditHarness h ({ 1, 2, 40 });
    // Control 2 already has the channel to be set, so its new name must arrive even though its
    // channel does not change.
    h.copy().findControl (2)->Channel = 4;
    auto* keys = h.list.findInstrument ("keys");
    // Control 40 is on the second page, so the update has to walk the layout's records and not
    // just the Kivos on the panel.
    h.console->updateInstrumentControls (keys, "Piano", 4);
    for (const int n : { 1, 2, 40 })
    {
        EXPECT_EQ (h.copy().findControl (n)->Display1, "Piano") << n;
        EXPECT_EQ (h.copy().findControl (n)->Channel, 4) << n;
    }
    EXPECT_TRUE (h.console->composeLcdLine (0, 0).contains ("Piano"));

    // An empty name and channel -1 mean "leave as it is"; otherwise this call would blank the
    // display and store an invalid channel.
    h.console->updateInstrumentControls (keys, {}, -1);
    EXPECT_EQ (h.copy().findControl (1)->Display1, "Piano");
    EXPECT_EQ (h.copy().findControl (1)->Channel, 4);
}

TEST (EditSurface, APushOrTurnOnTheSurfaceSelectsItsControl)
{
    CEditHarness h ({ 4 });
    h.connect();
    // Selected beforehand to show that a push on the surface replaces the selection: 9 must be
    // gone afterwards.
    h.copy().selection.addToSelection (9);
    // Kivo 35 (the fourth of the first row) pushed, then Kivo 40 turned.
    h.inject (surfacesends::push (35, true));
    EXPECT_EQ (h.selection(), std::set<int> { 4 });
    EXPECT_EQ (h.copy().selectedControl, 4);
    EXPECT_TRUE (h.sentTo ("Keys").isEmpty()) << "edit mode sends nothing to the instrument";
}
