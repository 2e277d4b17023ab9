// Controls whose instrument or parameter is not loaded: kept through saving, editing and
// binding again.
#include "support/EditTestSupport.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>

namespace
{
// Controls 3 (instrument "lost", not loaded) and 5 (synth's parameter "gone") cannot be bound;
// control 1 (synth's volume) can. The unbound ones carry children and attributes the loader
// ignores, a number with spaces, a style it does not take and a Display1 twice.
juce::File fixture()
{
    // The path to the checked-in file. The tests read it or copy its text elsewhere and save only
    // into a harness's temp folder, so the fixture stays the reference that saved text is compared
    // with.
    return juce::File (TEV_FIXTURES_DIR).getChildFile ("layouts").getChildFile ("unbound.tevl");
}

juce::String fixtureText()
{
    // The text is taken unparsed, because the save tests compare elements character for character,
    // spaces and child order included.
    return fixture().loadFileAsString();
}

// The definition that was missing, with the parameter control 3 names.
const juce::String lostDefinition =
    CDefinitionXml()
        .id ("lost")
        .manufacturer ("Back", "m3")
        .device ("Lost", "d3")
        .add (
            R"(<MaskList><Mask><Name>data</Name><Source>Data</Source><Byte>3</Byte><Bit>7</Bit><Size>7</Size><SourceBit>7</SourceBit></Mask></MaskList>)")
        .parameters (
            R"(<Param mask="data"><ParamID>cutoff</ParamID><FunctionName>Cutoff</FunctionName><Message>B0 4A 00</Message><ValueRangeMax>100</ValueRangeMax></Param>
      <Param toggle="momentary"><ParamID>pad</ParamID><FunctionName>Pad</FunctionName><Message>90 3C 7F 90 3C 00</Message><ValueRangeMax>127</ValueRangeMax></Param>)");

// The definition appears in the folder and every layout is bound again, as the main component
// does once the instruments folder changed; its instrument plays on that port.
void makeLostAvailable (CConsoleHarness& h, CLayout& layout, int port)
{
    // The order matters: the file must be in the folder before the list is loaded from it, and the
    // instrument must be in the list before it can be given a port.
    h.write ("instruments/lost.tevi", lostDefinition);
    h.list.loadFromFolder (h.temp.child ("instruments"));
    // ASSERT ends only this helper, not the test that called it, so callers check isBound
    // themselves before they go on.
    ASSERT_NE (h.list.findInstrument ("lost"), nullptr);
    h.list.findInstrument ("lost")->setMidiOutput (port);
    // Drops the alerts raised when the layout was first loaded, so what a test reads afterwards
    // comes from binding again.
    h.services.presenter.clear();
    layout.bindControls (h.console.get(), true);
    h.console->refreshSurface();
}

// Each Control element of a layout file as its text stands there, by its first ControlID.
std::map<int, juce::String> controlElements (const juce::String& text)
{
    // A plain text scan instead of an XML parser, since parsing and writing again would hide
    // differences in spacing, escaping or attribute order.
    std::map<int, juce::String> elements;
    for (int from = text.indexOf ("<Control"); from >= 0; from = text.indexOf (from + 1, "<Control"))
    {
        // The eighth character after the match start is the one right behind "<Control". It is a
        // bracket for a bare element, a space for one with attributes, and "I" for ControlID,
        // which is skipped.
        const auto after = text[from + 8];
        if (after != '>' && after != ' ')
            continue; // <ControlID>
        // This cannot stop at the end of a ControlID, because there "ID" stands before the
        // bracket. The 10 added below is the length of the closing tag, so the element is kept
        // whole.
        const int end = text.indexOf (from, "</Control>");
        if (end < 0)
            break;
        const auto element = text.substring (from, end + 10);
        // An element without a ControlID yields an empty string here and so lands under 0.
        const int id = element.fromFirstOccurrenceOf ("<ControlID>", false, false)
                           .upToFirstOccurrenceOf ("<", false, false)
                           .getIntValue();
        // A repeated ID replaces the earlier element, so the size of the map counts distinct IDs,
        // not elements.
        elements[id] = element;
    }
    return elements;
}

std::map<int, juce::String> savedElements (CLayout& layout, const juce::File& file)
{
    // EXPECT and not ASSERT, because ASSERT can only be used in functions that return void. After
    // a failed save the scan still runs, on whatever the file holds.
    EXPECT_TRUE (layout.save (file));
    return controlElements (file.loadFileAsString());
}

// Everything a control holds, for comparing two whole controls with a readable difference.
juce::String settingsOf (const CControl& c)
{
    // The bound state comes first, so two controls with equal fields still differ if only one of
    // them is bound. A field added to CControl has to be added here too, or the comparisons will
    // not notice it.
    juce::StringArray s {
        c.isBound() ? "bound" : "unbound", c.name, c.InstrumentID, c.ParamID, c.Display1, c.Display2
    };
    for (const int v : { c.ControlID, c.Channel, c.ValueRangeMin, c.ValueRangeMax, c.Value,
                         c.ToggleResetValue, c.RotaryStyle, c.ToggleStyle, c.RotaryStepSize,
                         c.RotaryMegaStepSize, c.RotaryMicroStepSize, c.pickets ? 1 : 0 })
        s.add (juce::String (v));
    return s.joinIntoString ("|");
}

juce::String withID (const juce::String& element, int from, int to)
{
    // The whole ControlID element is matched, so the same number in a channel or a value is left
    // alone.
    return element.replace ("<ControlID>" + juce::String (from) + "</ControlID>",
                            "<ControlID>" + juce::String (to) + "</ControlID>");
}
} // namespace

TEST (UnboundSave, ControlsThatCouldNotBeBoundAreWrittenBackAsTheFileGaveThem)
{
    CLayoutHarness harness;
    CLayout layout;
    ASSERT_TRUE (harness.loadLayout (layout, fixtureText(), "unbound.tevl"));
    // Controls 3 and 5 both stay unbound, which gives alert 12 with the count 2 and the path. When
    // only control 5 is left, as in the rebind test below, the alert is 11 with the path alone.
    EXPECT_EQ (harness.alerts(),
               juce::StringArray ("12:2|" + harness.temp.child ("unbound.tevl").getFullPathName()));
    ASSERT_TRUE (layout.findControl (1)->isBound());
    EXPECT_FALSE (layout.findControl (3)->isBound());
    EXPECT_FALSE (layout.findControl (5)->isBound());

    layout.findControl (1)->Display1 = "Volume"; // another control edited
    const auto saved = savedElements (layout, harness.temp.child ("saved.tevl"));
    const auto original = controlElements (fixtureText());
    // The lookups by ID below use at(), which throws on a missing key, so the counts of the
    // fixture and of the saved file are checked first.
    ASSERT_EQ (original.size(), 3u);

    ASSERT_EQ (saved.size(), 3u);
    EXPECT_EQ (saved.at (3), original.at (3));
    EXPECT_EQ (saved.at (5), original.at (5));
    // The bound control as it was always written: every field, in this order.
    EXPECT_EQ (saved.at (1), "<Control>\n"
                             "    <ControlID>1</ControlID>\n"
                             "    <InstrumentID>synth</InstrumentID>\n"
                             "    <ParamID>vol</ParamID>\n"
                             "    <Channel>0</Channel>\n"
                             "    <Display1>Volume</Display1>\n"
                             "    <Display2></Display2>\n"
                             "    <ValueRangeMin>0</ValueRangeMin>\n"
                             "    <ValueRangeMax>127</ValueRangeMax>\n"
                             "    <Value>0</Value>\n"
                             "    <ToggleResetValue>64</ToggleResetValue>\n"
                             "    <RotaryStyle>1</RotaryStyle>\n"
                             "    <ToggleStyle>1</ToggleStyle>\n"
                             "    <RotaryStepSize>1</RotaryStepSize>\n"
                             "    <RotaryMegaStepSize>0</RotaryMegaStepSize>\n"
                             "    <RotaryMicroStepSize>0</RotaryMicroStepSize>\n"
                             "  </Control>");

    // Loaded again, every control reads as it did, the edit included.
    CLayout again;
    // The harness's definitions are still loaded, so control 1 must bind again while 3 and 5 must
    // not; settingsOf compares that state as well.
    ASSERT_TRUE (again.load (harness.temp.child ("saved.tevl"), nullptr));
    ASSERT_EQ (again.getControls().size(), 3u);
    for (const int n : { 1, 3, 5 })
        EXPECT_EQ (settingsOf (*again.findControl (n)), settingsOf (*layout.findControl (n))) << n;
}

TEST (UnboundSave, AnEditReplacesOnlyTheChildTheLoaderReads)
{
    struct Case
    {
        const char* name;
        // Must be one of the unbound controls, 3 or 5. A bound control is written field by field
        // in a fixed order, so replacing text in its fixture element would not give what is saved.
        int id;
        std::function<void (CControl&)> edit;
        // Pairs of old and new text. Everything they do not mention must come back unchanged,
        // which is how a case shows that only one child was touched.
        std::vector<std::pair<juce::String, juce::String>> replacements; // in the fixture's element
    };
    // The file's RotaryStyle is one above the field: setting 2 is expected as 3. The Channel case
    // also shows that a replaced child loses the spaces around its old number, and the pickets
    // cases that the attribute is removed or added while colour stays.
    const Case cases[] = {
        { "Display1, escaped",
          3,
          [] (CControl& c) { c.Display1 = "Filter <2>"; },
          { { "<Display1>Filter &amp; Env</Display1>", "<Display1>Filter &lt;2&gt;</Display1>" } } },
        { "of two Display1 the last, which the loader takes",
          5,
          [] (CControl& c) { c.Display1 = "Back"; },
          { { "<Display1>Gone</Display1>", "<Display1>Back</Display1>" } } },
        { "a child the element lacks is added at its end",
          5,
          [] (CControl& c) { c.Display2 = "Two"; },
          { { "    <Value>-3</Value>\n", "    <Value>-3</Value>\n    <Display2>Two</Display2>\n" } } },
        { "a style the loader ignored",
          5,
          [] (CControl& c) { c.RotaryStyle = 2; },
          { { "<RotaryStyle>9</RotaryStyle>", "<RotaryStyle>3</RotaryStyle>" } } },
        { "Channel",
          5,
          [] (CControl& c) { c.Channel = 9; },
          { { "<Channel> 7 </Channel>", "<Channel>9</Channel>" } } },
        { "default value",
          3,
          [] (CControl& c) { c.ToggleResetValue = 60; },
          { { "<ToggleResetValue>50</ToggleResetValue>", "<ToggleResetValue>60</ToggleResetValue>" } } },
        { "pickets off",
          3,
          [] (CControl& c) { c.pickets = false; },
          { { "<Control pickets=\"yes\" colour=\"amber\">", "<Control colour=\"amber\">" } } },
        { "pickets on",
          5,
          [] (CControl& c) { c.pickets = true; },
          { { "<Control>", "<Control pickets=\"true\">" } } },
    };

    const auto original = controlElements (fixtureText());
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // A new harness and layout for each case, so an edit cannot carry over into the next one.
        CLayoutHarness harness;
        CLayout layout;
        ASSERT_TRUE (harness.loadLayout (layout, fixtureText(), "unbound.tevl"));
        auto* control = layout.findControl (c.id);
        c.edit (*control);

        // A copy, so that the replacements leave the original element intact for later cases.
        auto expected = original.at (c.id);
        for (const auto& [from, to] : c.replacements)
        {
            // Replacing text that is not there changes nothing, and the case would then quietly
            // expect an unedited element.
            ASSERT_TRUE (expected.contains (from)) << from;
            // Replaces every occurrence, so the old text must stand only once in the element. The
            // bare opening tag qualifies, since the closing one has a slash in it.
            expected = expected.replace (from, to);
        }
        const auto saved = savedElements (layout, harness.temp.child ("saved.tevl"));
        EXPECT_EQ (saved.at (c.id), expected);
        // The unbound control that was not edited must still be written exactly as the fixture has
        // it.
        const int other = c.id == 3 ? 5 : 3;
        EXPECT_EQ (saved.at (other), original.at (other));

        // The written text must also read back as the edit left it; the style saved as 3, for
        // instance, has to load as 2 again.
        CLayout again;
        ASSERT_TRUE (again.load (harness.temp.child ("saved.tevl"), nullptr));
        EXPECT_EQ (settingsOf (*again.findControl (c.id)), settingsOf (*control));
    }
}

TEST (UnboundSave, AnUpgradedUnboundControlIsNamedByItsInstrumentID)
{
    CLayoutHarness harness;
    // The answer is set before loading because the question comes up during the load.
    harness.services.presenter.answerAlert (1); // yes, save the upgraded file
    CLayout layout;
    ASSERT_TRUE (harness.loadLayout (
        layout,
        layoutXml ("<Control><ControlID>2</ControlID><ManufacturerID>m1</ManufacturerID>"
                   "<DeviceID>d1</DeviceID><ParamID>gone</ParamID><Channel>2</Channel><Extra/></Control>")));
    // The two old IDs lead to synth, as the saved InstrumentID shows, but synth has no parameter
    // "gone", so the control stays unbound.
    EXPECT_FALSE (layout.findControl (2)->isBound());

    // The test never calls save: the file read here was written by the load itself after the
    // answer above.
    const auto saved = controlElements (harness.temp.child ("layout.tevl").loadFileAsString());
    ASSERT_EQ (saved.size(), 1u);
    // ManufacturerID and DeviceID are gone, InstrumentID is added at the end like any child the
    // element lacked, and the unknown Extra keeps its place.
    EXPECT_EQ (saved.at (2), "<Control>\n"
                             "    <ControlID>2</ControlID>\n"
                             "    <ParamID>gone</ParamID>\n"
                             "    <Channel>2</Channel>\n"
                             "    <Extra/>\n"
                             "    <InstrumentID>synth</InstrumentID>\n"
                             "  </Control>");
}

TEST (UnboundEdit, MovedCopiedAndPastedControlsCarryTheirElement)
{
    CConsoleHarness h;
    h.showLayoutXml (fixtureText(), "unbound.tevl");
    auto& console = *h.console;
    console.setEditMode (true);
    console.showLayout (0, 0, false, false, false);
    // Looks the Kivo up by control number at each call, so it also finds controls that an earlier
    // step has moved.
    auto select = [&console] (int n)
    { console.selectControl (console.getKivoForControl (n), true, false, false); };

    select (3);
    console.dropKivos (12); // dragged: moved
    select (12);
    CDesktopMouse::setModifiers (ctrl);
    console.dropKivos (30); // with Ctrl at the drop: copied
    // Ctrl is held for the one drop only; left set, it would also apply to the selecting, cutting
    // and pasting that follow.
    CDesktopMouse::setModifiers ({});
    select (5);
    console.cutSelection();
    select (20);
    console.pasteClipboard();
    // The Kivo must point at the control the working copy owns, not at one left over from the cut
    // or the clipboard.
    ASSERT_EQ (console.getKivoForControl (20)->control, console.editCopy->findControl (20));
    EXPECT_FALSE (console.getKivoForControl (20)->control->isBound());

    console.markEdited();
    ASSERT_TRUE (console.saveEditedLayout (false, false));
    const auto saved = controlElements (h.temp.child ("unbound.tevl").loadFileAsString());
    const auto original = controlElements (fixtureText());
    // Control 3 moved to 12 and was copied to 30, 5 was cut and pasted at 20, and 1 was left
    // alone: 1, 12, 20 and 30 remain.
    ASSERT_EQ (saved.size(), 4u);
    EXPECT_EQ (saved.at (12), withID (original.at (3), 3, 12));
    EXPECT_EQ (saved.at (30), withID (original.at (3), 3, 30));
    EXPECT_EQ (saved.at (20), withID (original.at (5), 5, 20));
    EXPECT_EQ (saved.count (1), 1u);

    // The layout itself took the working copy, elements and all.
    const auto resaved = savedElements (*console.getLayout (0), h.temp.child ("again.tevl"));
    EXPECT_EQ (resaved.at (20), saved.at (20));
}

TEST (UnboundRebind, AControlBindsOnceItsDefinitionIsThereAndSends)
{
    CConsoleHarness h;
    // The port is added first because its number is what the instrument is given once its
    // definition has been loaded.
    const int lostPort = h.devices.addOutput ("Lost");
    auto* layout = h.showLayoutXml (fixtureText(), "unbound.tevl");
    h.connect();
    // This pointer is used again after the rebind, so bindControls has to bind the existing
    // control in place and not put a new one there.
    auto* control = layout->findControl (3);

    // Unbound, a turn of its Kivo (the third of row 0) changes nothing.
    h.inject (surfacesends::turn (34, 1));
    EXPECT_EQ (control->Value, 77);

    makeLostAvailable (h, *layout, lostPort);
    // Only control 5 is left unbound, since synth still has no parameter "gone".
    EXPECT_EQ (h.alerts(), juce::StringArray ("11:" + h.temp.child ("unbound.tevl").getFullPathName()));

    ASSERT_TRUE (control->isBound());
    // consoleInstruments holds positions in the list of instrument IDs, so the ID is turned into
    // its index first.
    EXPECT_TRUE (h.console->consoleInstruments.contains (h.list.getInstrumentIDs().indexOf ("lost")));
    // Exactly what loading the file with the definition there gives: the range and push style
    // from the parameter, not the file's, the file's default value and steps.
    CLayout fresh;
    ASSERT_TRUE (fresh.load (fixture(), nullptr));
    EXPECT_EQ (settingsOf (*control), settingsOf (*fresh.findControl (3)));
    EXPECT_EQ (control->name, "Lost - Cutoff");
    EXPECT_EQ (control->ValueRangeMax, 100);

    // One step of 2 from 77.
    h.sentTo ("Lost");
    h.inject (surfacesends::turn (34, 1));
    // 77 plus 2 is 79, hex 4F, which the definition's mask puts into the third byte of the
    // message.
    EXPECT_EQ (h.sentTo ("Lost"), juce::StringArray ("B0 4A 4F"));
}

// The Kivo took the push style of the control while it was unbound; the pad is momentary.
TEST (UnboundRebind, AMomentaryParameterFoundLaterIsPlayedMomentarily)
{
    CConsoleHarness h;
    const int lostPort = h.devices.addOutput ("Lost");
    auto* layout = h.showLayoutXml (layoutXml (controlXml (1, "lost", "pad")), "pad.tevl");
    h.connect();
    makeLostAvailable (h, *layout, lostPort);
    ASSERT_TRUE (layout->findControl (1)->isBound());

    // Reads away what was sent while connecting and binding, so the next check sees the push
    // alone.
    h.sentTo ("Lost");
    h.inject (surfacesends::push (32, true));
    // The parameter's message holds two notes in a row. Pressing must send only the first, with
    // 7F, and releasing only the second, with 00.
    EXPECT_EQ (h.sentTo ("Lost"), juce::StringArray ("90 3C 7F"));
    h.inject (surfacesends::push (32, false));
    EXPECT_EQ (h.sentTo ("Lost"), juce::StringArray ("90 3C 00"));
}

// A control bound to one definition, left unbound by another folder and bound again by a third
// must not keep the first one's range and style: it binds as loading its saved file would.
TEST (UnboundRebind, AControlThatLostItsDefinitionBindsAsItsSavedFileWould)
{
    CLayoutHarness harness;
    CLayout layout;
    ASSERT_TRUE (
        harness.loadLayout (layout, layoutXml (controlXml (1, "synth", "vol", 2, "<Value>20</Value>") +
                                               controlXml (2, "synth", "hold"))));
    // Makes sure the style starts at 2, so that the 1 checked at the end can only come from the
    // changed definition.
    ASSERT_EQ (layout.findControl (2)->ToggleStyle, 2);

    harness.temp.child ("empty").createDirectory();
    harness.list.loadFromFolder (harness.temp.child ("empty"));
    layout.bindControls (nullptr, false);
    EXPECT_FALSE (layout.findControl (1)->isBound());
    // Saved while unbound, so the file holds what the control writes without a definition. It is
    // the reference that the control in memory is measured against below.
    ASSERT_TRUE (layout.save (harness.temp.child ("saved.tevl")));

    // The same instrument ID with different parameters: vol now runs from 10 to 73, and hold goes
    // up to 9 with no toggle setting.
    harness.write ("changed/synth.tevi", CLayoutHarness::synthIdentity().parameters (R"(
          <Param><ParamID>vol</ParamID><FunctionName>Volume</FunctionName><ValueRangeMin>10</ValueRangeMin><ValueRangeMax>73</ValueRangeMax></Param>
          <Param><ParamID>hold</ParamID><FunctionName>Hold</FunctionName><ValueRangeMax>9</ValueRangeMax></Param>)"));
    harness.list.loadFromFolder (harness.temp.child ("changed"));
    layout.bindControls (nullptr, false);

    // Loaded only now, so that both layouts bind to the same changed definition and any difference
    // comes from what the older one remembered.
    CLayout fresh;
    ASSERT_TRUE (fresh.load (harness.temp.child ("saved.tevl"), nullptr));
    for (const int n : { 1, 2 })
    {
        ASSERT_TRUE (layout.findControl (n)->isBound()) << n;
        EXPECT_EQ (settingsOf (*layout.findControl (n)), settingsOf (*fresh.findControl (n))) << n;
    }
    // Equal settings alone could mean that both are wrong in the same way, so one range and one
    // style are also checked against the changed definition.
    EXPECT_EQ (layout.findControl (1)->ValueRangeMin, 10);
    EXPECT_EQ (layout.findControl (2)->ToggleStyle, 1);
}
