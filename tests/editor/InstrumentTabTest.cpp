/*
 * Checks the tab that shows an instrument, its parameter and the selected control's own settings,
 * working it through its child components. The harness edits a layout of five controls, builds the
 * tab over the console and hands it the control that the console's listener recorded as selected.
 * User input is played by setting a box or editor and then calling the tab's handler directly, so
 * no display or message loop is involved. The tests then compare what the children show with what
 * the control, the instrument and the devices hold, and whether the layout counts as modified.
 */
#include "support/TabsTestSupport.h"

namespace
{
// The Assignments tab over an edited layout of synth, keys and gm controls.
struct CAssignmentsHarness : public CTabsEditHarness
{
    CAssignmentsHarness()
    {
        edit (controlXml (1, "synth", "vol") + controlXml (2, "synth", "pan") +
              controlXml (3, "keys", "vol") + controlXml (4, "gm", "vol") + controlXml (5, "keys", "pad"));
        // The tab comes after the layout, so that its first tree already has the instruments in
        // use.
        makeTab();
        // Whatever was reported while setting up is dropped here; a test that expects no report
        // sees only its own steps.
        listener.modifiedStates.clear();
    }
    // The tab was built on the console that the base harness owns, so it goes before the base
    // does.
    ~CAssignmentsHarness() { tab.reset(); }

    void makeTab()
    {
        tab = std::make_unique<CInstrumentTabComp> (console.get());
        // The expected places follow from this size: 418 less a margin of 4 on either side gives
        // the groups their width of 410.
        tab->setSize (418, 470);
    }

    // Selecting alone does not reach the tab; the control the listener recorded has to be passed
    // on. At a position without a control that is null, which clears the tab.
    void selectAndShow (int n)
    {
        select (n);
        tab->setControl (listener.selected.control);
    }

    template <typename T = juce::Component>
    T& child (const juce::String& name)
    {
        return requireNamed<T> (*tab, name);
    }
    juce::TextEditor& editor (const juce::String& name) { return child<juce::TextEditor> (name); }
    juce::ComboBox& combo (const juce::String& name) { return child<juce::ComboBox> (name); }

    // The user picks item index i.
    void choose (const juce::String& name, int index)
    {
        auto& box = combo (name);
        // Set silently, so that the handler below runs exactly once and at once. The index counts
        // from 0, while the item IDs in these boxes are one higher.
        box.setSelectedItemIndex (index, juce::dontSendNotification);
        tab->comboBoxChanged (&box);
    }
    // The user types into "Default Edit", through its input restrictions.
    void typeDefault (const juce::String& text)
    {
        auto& e = editor ("Default Edit");
        e.setText ({}, false);
        // Inserting at the caret passes through the editor's input filter, which setText would
        // bypass: "1a2" arrives as "12".
        e.insertTextAtCaret (text);
        // The editor tells its listeners of a change only through a later message, so the handler
        // is called here for the result to be there when this returns.
        tab->textEditorTextChanged (e);
    }

    juce::StringArray selectedNames()
    {
        juce::StringArray names;
        for (int i = 0; i < tab->getTree()->getNumSelectedItems(); ++i)
            names.add (tab->getTree()->getSelectedNode (i)->name);
        return names;
    }

    // The control must exist: the layout has 1 to 5, and any other number would dereference null.
    CControl& control (int n) { return *console->getEditedLayout()->findControl (n); }

    std::unique_ptr<CInstrumentTabComp> tab;
};
} // namespace

TEST (InstrumentTab, ChildrenHaveTheirNamesTextsAndPlaces)
{
    CAssignmentsHarness h;
    const int w = 410;
    EXPECT_EQ (h.child<juce::GroupComponent> ("DeviceGroup").getBounds(),
               juce::Rectangle<int> (4, 4, w, 398));
    EXPECT_EQ (h.child<juce::GroupComponent> ("DeviceGroup").getText(), "Instrument");
    // The tree keeps 11 free on both sides: 11 + 388 + 11 = 410.
    EXPECT_EQ (h.tab->getTree()->getBounds(), juce::Rectangle<int> (11, 24, w - 22, 200));
    EXPECT_EQ (h.tab->getTree()->findColour (juce::TreeView::backgroundColourId), juce::Colours::white);
    EXPECT_EQ (h.editor ("Manufacturer Edit").getBounds(), juce::Rectangle<int> (90, 232, w - 100, 16));
    EXPECT_EQ (h.editor ("Device Edit").getBounds(), juce::Rectangle<int> (90, 252, w - 100, 16));
    EXPECT_EQ (h.combo ("Default Channel Combo").getBounds(), juce::Rectangle<int> (w - 46, 272, 36, 16));
    EXPECT_EQ (h.child ("Default Channel Label").getBounds(),
               juce::Rectangle<int> (w - 46 - 60, 272, 56, 16));
    // Out and In share what is left of the row before the channel.
    const int both = w - 106 - 90 - 8 - 44 - 8;
    // With w at 410, both is 154. Out takes 77 from x 90 to 167, the In label starts at 171, and
    // In runs from 219 to 296, 8 short of the channel label at 304. Taking both / 2 from both
    // gives In the spare pixel of an odd width.
    EXPECT_EQ (h.combo ("Midi Out Combo").getBounds(), juce::Rectangle<int> (90, 272, both / 2, 16));
    EXPECT_EQ (h.child ("Midi In Label").getBounds(), juce::Rectangle<int> (90 + both / 2 + 4, 272, 44, 16));
    EXPECT_EQ (h.combo ("Midi In Combo").getBounds(),
               juce::Rectangle<int> (90 + both / 2 + 8 + 44, 272, both - both / 2, 16));
    EXPECT_EQ (h.child<juce::GroupComponent> ("ParamGroup").getBounds(),
               juce::Rectangle<int> (8, 296, w - 16, 398 - 296 - 8));
    EXPECT_EQ (h.child<juce::GroupComponent> ("ParamGroup").getText(), "Parameter");
    // Bounds are relative to the parent, so inside ParamGroup y starts afresh. The group's x of 8
    // plus 82 gives 90, in line with the boxes above it.
    EXPECT_EQ (h.editor ("Message Edit").getBounds(), juce::Rectangle<int> (82, 44, w - 16 - 92, 16));
    EXPECT_EQ (h.editor ("Minimum Edit").getBounds(), juce::Rectangle<int> (82, 64, 60, 16));
    EXPECT_EQ (h.editor ("Maximum Edit").getBounds(), juce::Rectangle<int> (222, 64, 60, 16));
    // Its height is 58, from 408 to 466, which leaves the margin of 4 below it in a tab of 470.
    EXPECT_EQ (h.child<juce::GroupComponent> ("ControlGroup").getBounds(),
               juce::Rectangle<int> (4, 408, w, 470 - 408 - 4));
    EXPECT_EQ (h.editor ("Default Edit").getBounds(), juce::Rectangle<int> (90, 24, 60, 16));
    EXPECT_EQ (h.combo ("Channel Combo").getBounds(), juce::Rectangle<int> (220, 24, 40, 16));

    // Children are found by name, not by text: two of these labels both read "Channel", and the
    // one named for the device reads "Model".
    const std::pair<const char*, const char*> labels[] = {
        { "Manufacturer Label", "Manufacturer" }, { "Device Label", "Model" },
        { "Midi Out Label", "Midi Out" },         { "Midi In Label", "Midi In" },
        { "Default Channel Label", "Channel" },   { "Param Name Label", "Name" },
        { "Param Msg Label", "Message" },         { "Param Min Label", "Minimum" },
        { "Param Max Label", "Maximum" },         { "Default Label", "Default Value" },
        { "Channel Label", "Channel" },
    };
    for (const auto& [name, text] : labels)
        EXPECT_EQ (h.child<juce::Label> (name).getText(), text) << name;
    // "Default Edit" is left out, being the one editor that takes typing.
    for (const auto* name :
         { "Manufacturer Edit", "Device Edit", "Name Edit", "Message Edit", "Minimum Edit", "Maximum Edit" })
        EXPECT_TRUE (h.editor (name).isReadOnly()) << name;

    for (const auto* name : { "Channel Combo", "Default Channel Combo" })
    {
        // Item index 0 reads "1" and index 15 has ID 16. Controls and instruments store the index,
        // so a stored 5 is shown as "6".
        EXPECT_EQ (h.combo (name).getNumItems(), 16);
        EXPECT_EQ (h.combo (name).getItemText (0), "1");
        EXPECT_EQ (h.combo (name).getItemId (15), 16);
    }
    // Without a selection the boxes are off.
    EXPECT_FALSE (h.child ("ControlGroup").isEnabled());
    EXPECT_FALSE (h.child ("ParamGroup").isEnabled());
    EXPECT_FALSE (h.combo ("Midi Out Combo").isEnabled());
}

TEST (InstrumentTab, AControlShowsItsAssignment)
{
    CAssignmentsHarness h;
    h.selectAndShow (2);
    EXPECT_EQ (h.tab->getControl(), &h.control (2));
    EXPECT_EQ (h.editor ("Manufacturer Edit").getText(), "Maker");
    EXPECT_EQ (h.editor ("Device Edit").getText(), "Synth");
    EXPECT_EQ (h.editor ("Name Edit").getText(), "Pan");
    EXPECT_EQ (h.editor ("Minimum Edit").getText(), "-1");
    EXPECT_EQ (h.editor ("Maximum Edit").getText(), "0");
    // Compared with the control itself, since the layout gives no default value of its own for it.
    EXPECT_EQ (h.editor ("Default Edit").getText(), juce::String (h.control (2).ToggleResetValue));
    EXPECT_TRUE (h.child ("ControlGroup").isEnabled());
    EXPECT_TRUE (h.child ("ParamGroup").isEnabled());
    EXPECT_EQ (h.selectedNames(), juce::StringArray ("Pan"));
    EXPECT_TRUE (nodeNamed (*h.tab->getRootItem(), "Maker-Synth").isOpen());

    h.selectAndShow (3);
    EXPECT_EQ (h.editor ("Message Edit").getText(), "B0 07 00");
    EXPECT_EQ (h.combo ("Midi Out Combo").getText(), "Keys"); // the harness plays keys on "Keys"

    h.tab->setControl (nullptr);
    EXPECT_EQ (h.editor ("Manufacturer Edit").getText(), "");
    EXPECT_EQ (h.editor ("Default Edit").getText(), "");
    // A selected ID of 0 is how a combo box says that nothing is selected.
    EXPECT_EQ (h.combo ("Channel Combo").getSelectedId(), 0);
    EXPECT_FALSE (h.child ("ControlGroup").isEnabled());
    EXPECT_TRUE (h.selectedNames().isEmpty());
    // Filling and clearing the fields must not pass for an edit. The list of reported states is
    // checked as well, because a mark that was set and taken back would not show in the flag.
    EXPECT_FALSE (h.modified());
    EXPECT_TRUE (h.listener.modifiedStates.empty());
}

TEST (InstrumentTab, AGlobalInstrumentsParameterIsFoundUnderGlobals)
{
    CAssignmentsHarness h;
    auto& globals = nodeNamed (*h.tab->getRootItem(), "Globals");
    // Closed at first, so that finding it open below proves that showing the control opened it.
    EXPECT_FALSE (globals.isOpen());
    h.selectAndShow (4);
    EXPECT_TRUE (globals.isOpen());
    EXPECT_TRUE (nodeNamed (globals, "General-GM").isOpen());
    // Asserted, because the next line dereferences the first selected node. The name alone does
    // not say whose volume it is; the instrument index does.
    ASSERT_EQ (h.selectedNames(), juce::StringArray ("Volume"));
    EXPECT_EQ (h.tab->getTree()->getSelectedNode (0)->instrumentIndex, h.indexOf ("gm"));
}

TEST (InstrumentTab, AControlWithoutInstrumentOrNodeClearsTheTree)
{
    CAssignmentsHarness h;
    h.selectAndShow (1);
    // Makes sure there is a selection to lose before the empty position is shown.
    ASSERT_EQ (h.selectedNames().size(), 1);
    // An unassigned position.
    h.selectAndShow (9);
    EXPECT_EQ (h.tab->getControl(), nullptr);
    EXPECT_TRUE (h.selectedNames().isEmpty());

    // An instrument no longer in use: no node to select.
    h.console->consoleInstruments.removeValue (h.indexOf ("synth"));
    // The rebuild drops the node of the instrument just removed. The control is still assigned to
    // it, so the fields below go on naming the device though the tree has nothing to select.
    h.tab->rebuildTree();
    h.selectAndShow (1);
    EXPECT_TRUE (h.selectedNames().isEmpty());
    EXPECT_EQ (h.editor ("Device Edit").getText(), "Synth");
}

TEST (InstrumentTab, ChannelMinusOneShowsTheInstrumentsChannel)
{
    CAssignmentsHarness h;
    h.instrument ("keys")->defaultChannel = 5;
    // A channel of -1 stands for the instrument's default, here 5. The box shows that channel, but
    // the control must keep its -1, or merely looking at it would cut its tie to the instrument.
    h.control (3).Channel = -1;
    h.selectAndShow (3);
    EXPECT_EQ (h.combo ("Channel Combo").getSelectedItemIndex(), 5);
    EXPECT_EQ (h.combo ("Channel Combo").getText(), "6");
    EXPECT_EQ (h.combo ("Default Channel Combo").getText(), "6");
    EXPECT_EQ (h.control (3).Channel, -1);
    EXPECT_FALSE (h.modified());

    // A pick by the user does replace the -1, and this counts as a change to the layout.
    h.choose ("Channel Combo", 2);
    EXPECT_EQ (h.control (3).Channel, 2);
    EXPECT_TRUE (h.modified());
}

TEST (InstrumentTab, DefaultEditClampsWhatItStoresAndKeepsWhatWasTyped)
{
    CAssignmentsHarness h;
    h.selectAndShow (1); // volume, 0..127
    // Typed text, then the text shown and the value stored.
    struct Case
    {
        const char* typed;
        const char* shown;
        int stored;
    };
    // Only the stored value is clamped; correcting the text as well would disturb someone halfway
    // through a number. A lone "-" or an empty field counts as 0. The last case is cut to six
    // characters by the input limit, and 123456 is then held to 127.
    const Case cases[] = {
        { "200", "200", 127 },
        { "-", "-", 0 },
        { "-5", "-5", 0 },
        { "64", "64", 64 },
        { "1a2", "12", 12 },
        { "", "", 0 },
        { "12345678", "123456", 127 },
    };
    for (const auto& c : cases)
    {
        h.typeDefault (c.typed);
        EXPECT_EQ (h.editor ("Default Edit").getText(), c.shown) << c.typed;
        EXPECT_EQ (h.control (1).ToggleResetValue, c.stored) << c.typed;
    }
    EXPECT_TRUE (h.modified());

    // With a range below zero the minus sign matters: "-" alone still stores 0, while "-9" is
    // raised to the minimum of -1.
    h.selectAndShow (2); // pan, -1..0
    h.typeDefault ("-");
    EXPECT_EQ (h.control (2).ToggleResetValue, 0);
    h.typeDefault ("-9");
    EXPECT_EQ (h.control (2).ToggleResetValue, -1);
}

TEST (InstrumentTab, ADefaultChannelChangeAsksQuestion54AndMarksTheLayoutEitherWay)
{
    // The answer, then the channel of the keys controls afterwards.
    const std::pair<int, int> cases[] = { { 1, 7 }, { 0, 0 } };
    for (const auto& [answer, channel] : cases)
    {
        // A new harness for each answer, so that the default channel, the alerts and the modified
        // mark start over.
        CAssignmentsHarness h;
        h.selectAndShow (3);
        ASSERT_EQ (h.control (3).Channel, 0);
        // The answer must be ready beforehand, as the question comes up inside the box's handler.
        h.services.presenter.answerAlert (answer);
        h.choose ("Default Channel Combo", 7);
        EXPECT_EQ (h.services.alertCodes(), std::vector<int> { 54 }) << answer;
        // The instrument takes the new channel whatever the answer; the answer decides only
        // whether its controls in the layout, 3 and 5, follow.
        EXPECT_EQ (h.instrument ("keys")->defaultChannel, 7);
        EXPECT_EQ (h.control (3).Channel, channel) << answer;
        EXPECT_EQ (h.control (5).Channel, channel) << answer;
        EXPECT_EQ (h.control (1).Channel, 0) << answer; // another instrument
        EXPECT_EQ (h.combo ("Channel Combo").getSelectedItemIndex(), channel) << answer;
        EXPECT_TRUE (h.modified()) << answer;

        // The same channel again changes nothing and asks nothing.
        h.choose ("Default Channel Combo", 7);
        EXPECT_EQ (h.services.alertCodes().size(), 1u);
    }
}

TEST (InstrumentTab, WithoutAnEditedLayoutTheDefaultChannelChangesWithoutAQuestion)
{
    CConsoleHarness h;
    CInstrumentTabComp tab (h.console.get());
    // The instrument is shown without a parameter or control. With no layout being edited, there
    // are no controls to ask about.
    tab.showInstrument (h.list.findInstrument ("synth"), nullptr);
    auto& box = *findNamed<juce::ComboBox> (tab, "Default Channel Combo");
    box.setSelectedItemIndex (3, juce::dontSendNotification);
    tab.comboBoxChanged (&box);
    EXPECT_EQ (h.list.findInstrument ("synth")->defaultChannel, 3);
    EXPECT_TRUE (h.services.alertCodes().empty());
}

TEST (InstrumentTab, TheMidiOutComboListsTheDevicesAndSetsTheInstrumentsPort)
{
    CAssignmentsHarness h;
    auto& box = h.combo ("Midi Out Combo");
    ASSERT_EQ (box.getNumItems(), 2);
    EXPECT_EQ (box.getItemText (0), "Tev");
    EXPECT_EQ (box.getItemId (1), 2);
    EXPECT_EQ (box.getTextWhenNothingSelected(), "Please select a device");

    h.selectAndShow (1); // synth has no port yet
    EXPECT_EQ (box.getSelectedItemIndex(), -1);
    h.choose ("Midi Out Combo", 1);
    EXPECT_EQ (h.instrument ("synth")->getMidiOutputIndex(), 1);
    // The port belongs to the instrument, so unlike a change of default channel it leaves the
    // layout unmarked.
    EXPECT_FALSE (h.modified());
}

// The devices are read anew whenever an instrument is shown, and while ports are offered the
// instrument's own port is the last choice.
TEST (InstrumentTab, TheMidiOutComboFollowsTheDevicesAndOffersTheInstrumentsOwnPort)
{
    CAssignmentsHarness h;
    h.devices.addOutput ("Late");
    h.devices.setCanOfferPorts (true);
    h.console->setOfferPorts (true);
    // The device and the offer are set up before this, because showing a control is what refills
    // the box: two devices, "Late" and the instrument's own port make four entries.
    h.selectAndShow (1);
    auto& box = h.combo ("Midi Out Combo");
    const auto offered = h.instrument ("synth")->getOfferedOutputName();
    ASSERT_EQ (box.getNumItems(), 4);
    EXPECT_EQ (box.getItemText (2), "Late");
    EXPECT_EQ (box.getItemText (3), offered);

    h.choose ("Midi Out Combo", 3);
    EXPECT_TRUE (h.instrument ("synth")->isPlayingThroughOfferedOutput());
    EXPECT_EQ (box.getSelectedItemIndex(), 3);
    // Control 2 is on the same instrument, so the refilled box must come back to the offered port.
    h.selectAndShow (2);
    EXPECT_EQ (box.getText(), offered);

    // Choosing a real device ends playing through the offered port.
    h.choose ("Midi Out Combo", 2);
    EXPECT_EQ (h.instrument ("synth")->getMidiOutputIndex(), 2);
    EXPECT_FALSE (h.instrument ("synth")->isPlayingThroughOfferedOutput());
    h.console->setOfferPorts (false);
    // Turning the offer off shows in the box once an instrument is shown again, leaving the three
    // devices.
    h.selectAndShow (1);
    EXPECT_EQ (box.getNumItems(), 3);
}

// An instrument set to an input device reports its values back from then on.
TEST (InstrumentTab, TheMidiInComboSetsTheInputThatReportsBack)
{
    CAssignmentsHarness h;
    const int input = h.devices.addInput ("Synth In");
    h.selectAndShow (1);
    auto& box = h.combo ("Midi In Combo");
    ASSERT_EQ (box.getNumItems(), h.devices.getInputNames().size());
    // No input is set yet, so "None" is only the placeholder text and not an item; the box has
    // just the devices.
    EXPECT_EQ (box.getSelectedItemIndex(), -1);
    EXPECT_EQ (box.getTextWhenNothingSelected(), "None");

    h.choose ("Midi In Combo", input);
    EXPECT_EQ (h.instrument ("synth")->getMidiInputIndex(), input);
    EXPECT_TRUE (h.devices.isInputStarted ("Synth In"));
    EXPECT_EQ (box.getSelectedItemIndex(), input);
    EXPECT_FALSE (h.modified());

    // Once one is chosen, "None" lets it go again.
    ASSERT_EQ (box.getNumItems(), h.devices.getInputNames().size() + 1);
    EXPECT_EQ (box.getItemText (box.getNumItems() - 1), "None");
    // "None" comes after the devices, so its index is one past the last input and must be taken as
    // no input rather than as a device.
    h.choose ("Midi In Combo", box.getNumItems() - 1);
    EXPECT_FALSE (h.instrument ("synth")->getMidiInputChoice().isSet());
    EXPECT_FALSE (h.devices.isInputOpen ("Synth In"));
    EXPECT_EQ (box.getSelectedItemIndex(), -1);
    EXPECT_EQ (box.getNumItems(), h.devices.getInputNames().size());
}

TEST (InstrumentTab, WithoutDevicesTheMidiOutComboSaysSo)
{
    CTabsEditHarness h;
    CVirtualMidiBackend none;
    // The empty backend has to be in place before the tab is built, which is why this test makes
    // its own tab instead of using the harness that comes with one.
    ScopedMidiDevices noDevices (none);
    CScopedTranslations translated ("\"No devices available\" = \"Nothing there\"\n");
    CInstrumentTabComp tab (h.console.get());
    auto& box = *findNamed<juce::ComboBox> (tab, "Midi Out Combo");
    EXPECT_EQ (box.getNumItems(), 0);
    // The translated text proves that the message goes through the translations. The box has two
    // such texts, one for no selection and one for an empty menu, and both must say it.
    EXPECT_EQ (box.getTextWhenNothingSelected(), "Nothing there");
    EXPECT_EQ (box.getTextWhenNoChoicesAvailable(), "Nothing there");
}

TEST (InstrumentTab, RebuildingTheTreeShowsTheControlAgain)
{
    CAssignmentsHarness h;
    h.selectAndShow (5);
    ASSERT_EQ (h.selectedNames(), juce::StringArray ("Pad"));
    // Rebuilding replaces the nodes, so the selection has to be found again from the control the
    // tab still holds.
    h.tab->rebuildTree();
    EXPECT_EQ (childNames (*h.tab->getRootItem()), textsOf ({ "Globals", "Maker-Synth", "Test-Keys" }));
    EXPECT_EQ (h.selectedNames(), juce::StringArray ("Pad"));
    EXPECT_EQ (h.editor ("Name Edit").getText(), "Pad");

    // Without a control, nothing of the old nodes stays shown.
    h.tab->setControl (nullptr);
    // Here only an instrument is shown, with no control to find it again by, so the rebuild must
    // let go of it.
    h.tab->showInstrument (h.instrument ("synth"), nullptr);
    h.tab->rebuildTree();
    EXPECT_EQ (h.tab->getInstrument(), nullptr);
}
