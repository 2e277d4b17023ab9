/*
 * Drives the instrument tree of the Assignments tab with simulated clicks, keys and drags, and
 * reads back what is selected, shown and dropped. The harness puts a layout under edit and builds
 * the tab over the same console, so tree, detail boxes and edited layout share one state.
 * Instrument nodes get their parameter nodes when opened, so a test opens an instrument before it
 * clicks a parameter. A selection then goes two ways: into the tab's boxes, and as picked
 * parameters into the console's drop, which turns them into controls.
 */
#include "support/TabsTestSupport.h"

namespace
{
const juce::ModifierKeys ctrl (juce::ModifierKeys::commandModifier);
const juce::ModifierKeys shift (juce::ModifierKeys::shiftModifier);

// The Assignments tab over a layout of synth and keys controls.
struct CTreeHarness : public CTabsEditHarness
{
    // The layout has to be in place before the tab exists: the nodes come from the console's
    // instruments in use, and the tests call rebuildTree after a later change to these.
    CTreeHarness()
    {
        edit (controlXml (1, "synth", "vol") + controlXml (2, "keys", "vol"));
        tab = std::make_unique<CInstrumentTabComp> (console.get());
        tab->setSize (418, 470);
    }
    ~CTreeHarness() { tab.reset(); }

    CInstTreeView& tree() { return *tab->getTree(); }
    CInstTreeViewItem& root() { return *tab->getRootItem(); }
    CInstTreeViewItem& synth() { return nodeNamed (root(), "Maker-Synth"); }
    CInstTreeViewItem& keys() { return nodeNamed (root(), "Test-Keys"); }
    // Opens the instrument before the lookup, since one that was not opened yet has no parameter
    // nodes to find. It stays open afterwards, which also puts its parameters among the rows that
    // the arrow keys step through.
    CInstTreeViewItem& param (CInstTreeViewItem& instrument, const juce::String& name)
    {
        instrument.setOpen (true);
        return nodeNamed (instrument, name);
    }

    // Lists names by selection index, which runs from the top of the tree down and not in the
    // order of the clicks. Expected lists in the tests must be written that way.
    juce::StringArray selectedNames()
    {
        juce::StringArray names;
        for (int i = 0; i < tree().getNumSelectedItems(); ++i)
            names.add (tree().getSelectedNode (i)->name);
        return names;
    }

    std::unique_ptr<CInstrumentTabComp> tab;
};
} // namespace

TEST (InstTree, GlobalsComeFirstThenTheInstrumentsInUse)
{
    CTreeHarness h;
    EXPECT_EQ (childNames (h.root()), textsOf ({ "Globals", "Maker-Synth", "Test-Keys" }));
    EXPECT_FALSE (h.tree().isRootItemVisible());
    EXPECT_TRUE (h.root().isOpen());
    EXPECT_EQ (h.root().name, "Instruments");

    auto& globals = nodeNamed (h.root(), "Globals");
    EXPECT_EQ (globals.instrumentIndex, -1);
    EXPECT_EQ (globals.parameterIndex, 0);
    EXPECT_FALSE (globals.isOpen());
    EXPECT_EQ (childNames (globals), juce::StringArray ("General-GM"));
    EXPECT_EQ (nodeNamed (globals, "General-GM").instrumentIndex, h.indexOf ("gm"));
    globals.setOpen (true);
    EXPECT_EQ (globals.getNumSubItems(), 1);

    // Parameters fill in when their instrument opens, in the instrument's order.
    EXPECT_EQ (h.synth().getNumSubItems(), 0);
    // With no children yet, this answer is what lets the tree offer the node for opening; a false
    // here would leave the parameters out of reach.
    EXPECT_TRUE (h.synth().mightContainSubItems());
    h.synth().setOpen (true);
    EXPECT_EQ (childNames (h.synth()), textsOf ({ "Volume", "Pan", "Hold", "Fixed" }));
    auto& pan = nodeNamed (h.synth(), "Pan");
    EXPECT_EQ (pan.instrumentIndex, h.indexOf ("synth"));
    EXPECT_EQ (pan.parameterIndex, 1);
    EXPECT_FALSE (pan.mightContainSubItems());
    EXPECT_EQ (pan.getItemHeight(), 20);
    EXPECT_EQ (pan.getUniqueName(), "Pan");
}

TEST (InstTree, WithoutGlobalInstrumentsThereIsNoGlobalsNode)
{
    CTabsEditHarness h;
    // The file must go before the list is loaded again, and the tab must come last, as it takes
    // its nodes from the reloaded list.
    h.temp.child ("instruments/gm.tevi").deleteFile();
    h.list.loadFromFolder (h.temp.child ("instruments"));
    ASSERT_TRUE (h.list.getGlobalIDs().isEmpty());
    // Keys sits on control 1 and synth on control 2, yet Maker-Synth is expected first: the node
    // order does not come from the control numbers.
    h.edit (controlXml (1, "keys", "vol") + controlXml (2, "synth", "vol"));

    CInstrumentTabComp tab (h.console.get());
    EXPECT_EQ (childNames (*tab.getRootItem()), textsOf ({ "Maker-Synth", "Test-Keys" }));
}

TEST (InstTree, GlobalsHoldEveryGlobalInstrument)
{
    CTabsEditHarness h;
    // A second global instrument.
    h.write ("instruments/gm2.tevi",
             CDefinitionXml()
                 .id ("gm-other")
                 .manufacturer ("Other", "o")
                 .device ("GM2", "o2")
                 .global()
                 .parameters ("<Param><ParamID>p</ParamID><FunctionName>P</FunctionName></Param>"));
    h.list.loadFromFolder (h.temp.child ("instruments"));
    h.edit (controlXml (1, "synth", "vol"));
    CInstrumentTabComp tab (h.console.get());
    auto& globals = nodeNamed (*tab.getRootItem(), "Globals");
    EXPECT_EQ (childNames (globals), textsOf ({ "General-GM", "Other-GM2" }));
}

TEST (InstTree, ReopeningDoesNotDuplicateAndRebuildingStartsAfresh)
{
    CTreeHarness h;
    // Opening fills the node, so a second opening could append the four parameters again and give
    // 8. The same goes for the root with its 3 children.
    h.synth().setOpen (true);
    h.synth().setOpen (false);
    h.synth().setOpen (true);
    EXPECT_EQ (h.synth().getNumSubItems(), 4);

    h.root().setOpen (false);
    h.root().setOpen (true);
    EXPECT_EQ (h.root().getNumSubItems(), 3);

    // The instruments in use change: the tab rebuilds the nodes from them.
    h.console->consoleInstruments.removeValue (h.indexOf ("keys"));
    h.tab->rebuildTree();
    EXPECT_EQ (childNames (h.root()), textsOf ({ "Globals", "Maker-Synth" }));
    h.console->consoleInstruments.add (h.indexOf ("keys"));
    h.tab->rebuildTree();
    h.tab->rebuildTree();
    EXPECT_EQ (childNames (h.root()), textsOf ({ "Globals", "Maker-Synth", "Test-Keys" }));
}

TEST (InstTree, ClicksSelectAndModifiersNeverMixANodeWithItsAncestors)
{
    CTreeHarness h;
    auto& volume = h.param (h.synth(), "Volume");
    auto& pan = h.param (h.synth(), "Pan");

    clickNode (h.synth());
    EXPECT_EQ (h.selectedNames(), juce::StringArray ("Maker-Synth"));

    // Ctrl on a parameter of the selected instrument: the instrument goes.
    clickNode (volume, ctrl);
    EXPECT_EQ (h.selectedNames(), juce::StringArray ("Volume"));
    clickNode (pan, shift);
    EXPECT_EQ (h.selectedNames(), textsOf ({ "Volume", "Pan" }));

    // And the other way: Ctrl on the instrument drops its selected parameters.
    clickNode (h.keys(), ctrl);
    EXPECT_EQ (h.selectedNames(), textsOf ({ "Volume", "Pan", "Test-Keys" }));
    // Volume and Pan lie under Maker-Synth and are dropped; Test-Keys is on another branch and
    // stays. Without this rule a drop could get an instrument and one of its own parameters side
    // by side.
    clickNode (h.synth(), ctrl);
    EXPECT_EQ (h.selectedNames(), textsOf ({ "Maker-Synth", "Test-Keys" }));

    // Ctrl on a selected node deselects it alone.
    clickNode (h.keys(), ctrl);
    EXPECT_EQ (h.selectedNames(), juce::StringArray ("Maker-Synth"));

    // A plain click leaves one node.
    clickNode (h.keys(), ctrl);
    clickNode (pan);
    EXPECT_EQ (h.selectedNames(), juce::StringArray ("Pan"));
}

TEST (InstTree, PressingOnASelectedNodeWaitsForTheRelease)
{
    CTreeHarness h;
    auto& volume = h.param (h.synth(), "Volume");
    auto& pan = h.param (h.synth(), "Pan");
    clickNode (volume);
    clickNode (pan, ctrl);

    CInstTreeItemComp row (pan);
    // A press on a selected node changes nothing yet, since it may be the start of a drag of both
    // nodes. The release without movement settles it as a plain click, which leaves just Pan
    // selected.
    row.mouseDown (mouseEventOn (row, {}));
    EXPECT_TRUE (row.isSelectPending());
    EXPECT_EQ (h.selectedNames(), textsOf ({ "Volume", "Pan" }));
    row.mouseUp (mouseEventOn (row, {}));
    EXPECT_FALSE (row.isSelectPending());
    EXPECT_EQ (h.selectedNames(), juce::StringArray ("Pan"));
}

TEST (InstTree, DraggingAMultiSelectionKeepsAndDropsEveryNode)
{
    CTreeHarness h;
    auto& pan = h.param (h.synth(), "Pan");
    auto& fixed = h.param (h.synth(), "Fixed");
    auto& pad = h.param (h.keys(), "Pad");
    // The click order Fixed, Pad, Pan differs from the tree's order, so the expected lists below
    // can tell the two apart.
    clickNode (fixed);
    clickNode (pad, ctrl);
    clickNode (pan, ctrl);

    // Pressed on a selected node, then moved: the press becomes a drag, not a new selection.
    CInstTreeItemComp row (fixed);
    row.mouseDown (mouseEventOn (row, {}));
    row.mouseDrag (mouseEventOn (row, {}, false)); // not far enough yet
    EXPECT_TRUE (row.isSelectPending());
    // Once the movement counts as a drag, the pending selection is given up. The release that
    // follows has nothing left to apply, and the three nodes stay selected.
    row.mouseDrag (mouseEventOn (row, {}, true));
    EXPECT_FALSE (row.isSelectPending());
    row.mouseUp (mouseEventOn (row, {}, true));
    EXPECT_EQ (h.selectedNames(), textsOf ({ "Pan", "Fixed", "Pad" })); // the tree's order

    // What the drop reads, and what it assigns.
    const auto picks = h.tree().getPickedParameters();
    // The size is asserted because the lines after it index into picks. In tree order these are
    // synth 1 (Pan), synth 3 (Fixed) and keys 1 (Pad).
    ASSERT_EQ (picks.size(), 3u);
    EXPECT_EQ (picks[0].instrumentIndex, h.indexOf ("synth"));
    EXPECT_EQ (picks[0].parameterIndex, 1);
    EXPECT_EQ (picks[1].parameterIndex, 3);
    EXPECT_EQ (picks[2].instrumentIndex, h.indexOf ("keys"));
    EXPECT_EQ (picks[2].parameterIndex, 1);

    // The drop fills consecutive positions from 5 on: Pan goes to 5, Fixed to 6, Pad to 7. The
    // first of them becomes the selected control, and the three together form the new selection.
    h.console->dropTreeItems (&h.tree(), 5);
    auto* copy = h.console->getEditedLayout();
    const juce::String expected[] = { "Synth - Pan", "Synth - Fixed", "Keys - Pad" };
    for (int i = 0; i < 3; ++i)
    {
        const auto* control = copy->findControl (5 + i);
        ASSERT_NE (control, nullptr) << i;
        EXPECT_EQ (control->name, expected[i]);
    }
    EXPECT_EQ (copy->selectedControl, 5);
    EXPECT_EQ (copy->selection.getNumSelected(), 3);
    EXPECT_TRUE (h.modified());
}

TEST (InstTree, DroppingTheGlobalsNodeAssignsEveryGlobalInstrument)
{
    CTreeHarness h;
    clickNode (nodeNamed (h.root(), "Globals"));
    // Globals yields one pick with index -1, not a pick for each global instrument. The console
    // resolves it during the drop; gm is the one global instrument here, so a single control lands
    // on 9.
    const auto picks = h.tree().getPickedParameters();
    ASSERT_EQ (picks.size(), 1u);
    EXPECT_EQ (picks[0].instrumentIndex, -1);
    h.console->dropTreeItems (&h.tree(), 9);
    ASSERT_NE (h.console->getEditedLayout()->findControl (9), nullptr);
    EXPECT_EQ (h.console->getEditedLayout()->findControl (9)->name, "GM - Volume");
}

TEST (InstTree, DetailsFollowTheSelection)
{
    CTreeHarness h;
    auto& volume = h.param (h.synth(), "Volume");
    auto& pan = h.param (h.synth(), "Pan");
    auto& pad = h.param (h.keys(), "Pad");
    auto& manufacturer = *findNamed<juce::TextEditor> (*h.tab, "Manufacturer Edit");
    auto& parameterName = *findNamed<juce::TextEditor> (*h.tab, "Name Edit");
    auto& parameterBox = *findNamed (*h.tab, "ParamGroup");

    // Each step: the clicks, then the instrument and parameter shown.
    struct Step
    {
        std::vector<std::pair<CInstTreeViewItem*, juce::ModifierKeys>> clicks;
        juce::String manufacturer, parameter;
    };
    // The steps run on one harness without a reset. Each starts with a plain click, which replaces
    // what the step before left selected; a step that began with Ctrl would add to it.
    const Step steps[] = {
        { { { &h.synth(), {} } }, "Maker", "" },
        { { { &pan, {} } }, "Maker", "Pan" },
        { { { &volume, {} }, { &pan, ctrl } }, "Maker", "" },     // one instrument
        { { { &volume, {} }, { &pad, ctrl } }, "", "" },          // two instruments
        { { { &nodeNamed (h.root(), "Globals"), {} } }, "", "" }, // no instrument
        { { { &h.keys(), {} }, { &h.keys(), ctrl } }, "", "" },   // nothing selected
    };
    for (const auto& step : steps)
    {
        for (const auto& [node, mods] : step.clicks)
            clickNode (*node, mods);
        EXPECT_EQ (manufacturer.getText(), step.manufacturer) << h.selectedNames().joinIntoString (",");
        EXPECT_EQ (manufacturer.isEnabled(), step.manufacturer.isNotEmpty());
        EXPECT_EQ (parameterName.getText(), step.parameter) << h.selectedNames().joinIntoString (",");
        EXPECT_EQ (parameterBox.isEnabled(), step.parameter.isNotEmpty());
    }
    EXPECT_FALSE (h.modified());
}

TEST (InstTree, NavigationKeysShowTheNewSelection)
{
    CTreeHarness h;
    auto& volume = h.param (h.synth(), "Volume");
    clickNode (volume);
    auto& parameterName = *findNamed<juce::TextEditor> (*h.tab, "Name Edit");
    EXPECT_EQ (parameterName.getText(), "Volume");

    EXPECT_TRUE (h.tree().keyPressed (juce::KeyPress (juce::KeyPress::downKey)));
    EXPECT_EQ (h.selectedNames(), juce::StringArray ("Pan"));
    EXPECT_EQ (parameterName.getText(), "Pan");
    h.tree().keyPressed (juce::KeyPress (juce::KeyPress::homeKey));
    EXPECT_EQ (h.selectedNames(), juce::StringArray ("Globals"));
    EXPECT_EQ (parameterName.getText(), "");
}

TEST (InstTree, RowsDrawTheSelectionAndTheDragImageIsABlueFrame)
{
    CTreeHarness h;
    CInstTreeItemComp row (h.synth());
    row.setSize (200, 20);
    auto plain = row.createComponentSnapshot (row.getLocalBounds(), true, 1.0f);
    EXPECT_EQ (plain.getPixelAt (150, 2).getAlpha(), 0);
    clickNode (h.synth());
    auto selected = row.createComponentSnapshot (row.getLocalBounds(), true, 1.0f);
    const auto fill = selected.getPixelAt (150, 2);
    // 51 is 20% of 255. Blue still reads 255 and red 0 because the colour is read back without the
    // alpha multiplied in; the tolerance takes up rounding.
    EXPECT_NEAR (fill.getAlpha(), 51, 2);
    EXPECT_EQ (fill.getBlue(), 255);
    EXPECT_EQ (fill.getRed(), 0);

    const auto image = CInstTreeItemComp::makeDragImage();
    ASSERT_NE (image, nullptr);
    EXPECT_EQ (image->getWidth(), 24);
    EXPECT_EQ (image->getHeight(), 8);
    // Pixel (0, 0) is on the frame and (12, 4) is the middle of the 24 by 8 image. The fill is far
    // fainter than the frame: 38 is about 15% of 255.
    const auto edge = image->getPixelAt (0, 0), inside = image->getPixelAt (12, 4);
    EXPECT_NEAR (edge.getBlue(), 255, 3);
    EXPECT_GT (edge.getAlpha(), 140);
    EXPECT_NEAR (inside.getAlpha(), 38, 2);
    EXPECT_EQ (inside.getRed(), 0);
}
