/*
 * Writes console files into a temporary folder, has a console load them, and compares the ports,
 * layouts, split, instruments and alerts that result; the save tests then read back what
 * saveConsole wrote. CConsoleFileHarness holds the world a test runs in: layout and instrument
 * files, MIDI devices of which some refuse to open, and a program folder for relative paths. Small
 * helpers build the XML, mostly with "@" for the temporary folder, and flatten turns a saved file
 * into comparable lines. Alerts are compared as "number:arguments", which works because the
 * harness installs a table that echoes the arguments. The presenter must be cleared before the
 * call under test, or alerts from the preparation would be counted.
 */
#include "support/ConsoleTestSupport.h"

#include "instruments/XmlReading.h"
#include "platform/Folders.h"

#include <gtest/gtest.h>

#include <csignal>
#include <functional>
#if ! JUCE_WINDOWS
#include <sys/resource.h>
#endif
#include <sys/stat.h>

namespace
{
// The alerts of the console file, echoing their arguments.
const char* const consoleAlertTable = R"(
"AlertText5" = "%s"
"AlertText6" = "%s|%s"
"AlertText7" = "%s|%s"
"AlertText8" = "%s|%s"
"AlertText9" = "%s|%s"
"AlertText11" = "%s"
"AlertText12" = "%d|%s"
"AlertText13" = "%s"
"AlertText14" = "%s"
"AlertText15" = "%s"
"AlertText16" = "%s|%s"
"AlertText18" = "%s"
"AlertText19" = "%s"
"AlertText23" = "%s"
"AlertText24" = "%s"
"AlertText29" = "%s"
)";

// Refuses to open the devices named "Broken", as a device held by another program would.
class CRefusingDevices : public CMidiDeviceLayer
{
public:
    // Keeps only a reference, so the wrapped layer has to outlive this object; the harness ensures
    // that by wrapping a member of its base.
    explicit CRefusingDevices (CMidiDeviceLayer& source) : inner (source) {}

    // Names and IDs pass through unchanged, so a "Broken" device is still listed. A load therefore
    // finds it by name and fails at the opening, which is a different path from a name that is not
    // there.
    juce::StringArray getInputNames() override { return inner.getInputNames(); }
    juce::StringArray getOutputNames() override { return inner.getOutputNames(); }
    juce::StringArray getInputIds() override { return inner.getInputIds(); }
    juce::StringArray getOutputIds() override { return inner.getOutputIds(); }
    std::unique_ptr<CMidiInputPort> openInput (int index, CMidiInputHandler& handler) override
    {
        // The name is looked up by index on each call, so devices added after construction are
        // covered. An index outside the list gives an empty string, which is not "Broken", and is
        // left to the inner layer to answer.
        return getInputNames()[index] == "Broken" ? nullptr : inner.openInput (index, handler);
    }
    std::unique_ptr<CMidiOutputPort> openOutput (int index) override
    {
        return getOutputNames()[index] == "Broken" ? nullptr : inner.openOutput (index);
    }

private:
    CMidiDeviceLayer& inner;
};

// The console harness with three layouts beside the console file, a second global instrument and
// the program folder in a folder of its own. "@" in texts stands for the temporary folder.
struct CConsoleFileHarness : public CConsoleHarness
{
    // The base and all members below are built before this body runs, so the temporary folder and
    // the device layer can be used here. The files only have to exist before the first
    // loadConsole.
    CConsoleFileHarness()
    {
        // A global instrument can be given ports and a channel but does not count as one in use.
        // With this one the folder holds four definitions: keys, synth, gm and gs.
        write ("instruments/gs.tevi", R"(<InstrumentDefinition global="true">
            <InstrumentID>gs</InstrumentID><ManufacturerName>Zeta</ManufacturerName>
            <ManufacturerID>m3</ManufacturerID><DeviceName>GS</DeviceName><DeviceID>d3</DeviceID>
            <ParamTable><Param><ParamID>vol</ParamID><FunctionName>Volume</FunctionName><ValueRangeMax>127</ValueRangeMax></Param></ParamTable>
            </InstrumentDefinition>)");
        // The control numbers set the number of pages at 32 controls a page: layout a ends at
        // control 1 and has one page, b ends at control 40 and has two. The split tests depend on
        // these sizes for their limits of 32 and 64.
        write ("a.tevl", layoutXml (controlXml (1, "keys", "vol", 0, "<Display1>Alpha</Display1>"), "a"));
        write ("b.tevl", layoutXml (controlXml (1, "synth", "vol") + controlXml (40, "synth", "pan"), "b"));
        write ("c.tevl", layoutXml (controlXml (1, "keys", "pad"), "c"));
        // Added after the base's devices, so those keep their indices and "Broken" comes last:
        // input 1 and output 2.
        devices.addInput ("Broken");
        devices.addOutput ("Broken");
    }

    juce::String at (const juce::String& text) const
    {
        // Replaces every "@" in the text, so test texts must not use the character for anything
        // else.
        return text.replace ("@", temp.get().getFullPathName());
    }

    // The same as the program reports it: with the system's own separators.
    juce::String reported (const juce::String& text) const
    {
#if JUCE_WINDOWS
        // Applied to the whole text, so any "/" in it changes, not just those in paths. Callers
        // with element paths in the same string have to split them off first, as the save test
        // does at the "=".
        return at (text).replaceCharacter ('/', juce::File::getSeparatorChar());
#else
        return at (text);
#endif
    }

    juce::File consolePath() const
    {
        return temp.child ("main_console.tevc");
    }

    // A console file naming the harness's instrument folder first.
    juce::File writeConsole (const juce::String& inner) const
    {
        // The first InstrumentsDirectory in a file counts, so one inside the inner text has no
        // effect here. Tests about that element write their file themselves. The whole text goes
        // through at(), so inner may contain "@" as well.
        return write ("main_console.tevc",
                      at ("<Console><InstrumentsDirectory>@/instruments</InstrumentsDirectory>" + inner +
                          "</Console>"));
    }

    bool loadConsole (const juce::String& inner)
    {
        const auto file = writeConsole (inner);
        // Cleared after the file is written and before the load, so fileAlerts() afterwards holds
        // the alerts of this load alone.
        services.presenter.clear();
        return console->loadConsole (file);
    }

    juce::StringArray fileAlerts() const
    {
        // The console file's own path is left out of the alerts, so the expected texts need to
        // name just what is wrong, such as "9:Bogus".
        return alertsWithoutPath ("main_console.tevc");
    }

    CInstrument& instrument (const juce::String& id) const
    {
        auto* found = list.findInstrument (id);
        EXPECT_NE (found, nullptr) << id.toStdString();
        static CInstrument none;
        return found != nullptr ? *found : none;
    }

    juce::String layoutIDs() const
    {
        // The IDs come in the console's own order, for example "b,a", so one string comparison
        // checks the number of layouts, which they are and how they are sorted.
        juce::StringArray ids;
        for (int i = 0; i < console->getNumLayouts(); ++i)
            ids.add (console->getLayout (i)->LayoutID);
        return ids.joinIntoString (",");
    }

    juce::String instrumentsInUse() const
    {
        juce::StringArray ids;
        // consoleInstruments holds indices into the instrument list, not instruments. An index
        // without an instrument shows up as "?" and so fails the comparison instead of crashing.
        for (int index : console->consoleInstruments)
            ids.add (list.getInstrument (index) != nullptr ? list.getInstrument (index)->InstrumentID : "?");
        return ids.joinIntoString (",");
    }

    // Every setting the console file carries, as the console holds it.
    juce::StringArray describe() const
    {
        // One line per setting, so that two consoles can be compared as a whole and a mismatch
        // shows which setting differs. A setting newly added to the console file should get a line
        // here, or the round trip will not notice its loss.
        const auto& c = *console;
        juce::StringArray lines;
        lines.add ("ports " + juce::String (c.getSurfaceInputIndex()) + " " +
                   juce::String (c.getSurfaceOutputIndex()));
        lines.add ("mega " + juce::String (c.megaIncrement));
        lines.add ("folders " + c.layoutDirectory + " | " + c.instrumentsDirectory);
        for (int i = 0; i < c.getNumLayouts(); ++i)
            lines.add ("layout " + c.getLayout (i)->LayoutID + " " + c.getLayout (i)->filePath + " " +
                       juce::String (c.getLayout (i)->startControl));
        lines.add ("split " + juce::String (c.splitMode) + " " + juce::String (c.upperLayoutIndex) + " " +
                   juce::String (c.lowerLayoutIndex) + " " + juce::String (c.lowerStartControl));
        lines.add ("in use " + instrumentsInUse());
        // Runs over the whole list and not just the instruments in use, because global instruments
        // also have ports and a channel that must survive saving.
        for (int i = 0; i < list.size(); ++i)
        {
            const auto& each = *list.getInstrument (i);
            lines.add ("instrument " + each.InstrumentID + " " + juce::String (each.getMidiInputIndex()) +
                       " " + juce::String (each.getMidiOutputIndex()) + " " +
                       juce::String (each.defaultChannel));
        }
        return lines;
    }

    CTempFolder& folder()
    {
        return temp;
    }

    // Not the temporary folder: there the harness's "instruments" would be the program's own
    // "Instruments" where letter case does not count, which older console files name for the default.
    juce::File programFolder() const
    {
        // Depends on temp alone, which belongs to the base. That is why the initialiser of locator
        // below may already call this function.
        return temp.child ("program");
    }

    // These members are built from top to bottom and destroyed in reverse. Each override comes
    // after the object it refers to, so it is gone before that object is; swapping a pair would
    // bind a reference to something not yet built.
    CScopedTranslations alertTable { consoleAlertTable };
    // Takes the path of the program itself and a data folder. Relative paths in a console file
    // start at the folder that holds the program, here "program".
    CFixedFolderLocator locator { programFolder().getChildFile ("tev-varnok"), temp.child ("data") };
    ScopedFolderLocator locatorOverride { locator };
    CRefusingDevices refusing { devices };
    ScopedMidiDevices refusingOverride { refusing };
};

// The LayoutID written here is deliberately none of the real ones: the tests expect the ID from
// the layout file itself. Without an order the LayoutOrder element is left out altogether, which
// differs from an empty one. An empty file name gives "@/", the temporary folder, and so a path
// that exists but is no file.
juce::String layoutEntry (const juce::String& file, const char* order = nullptr)
{
    return "<Layout><LayoutID>ignored</LayoutID><LayoutPath>@/" + file + "</LayoutPath>" +
           (order != nullptr ? "<LayoutOrder>" + juce::String (order) + "</LayoutOrder>" : juce::String()) +
           "</Layout>";
}

juce::String layoutList (const juce::String& entries)
{
    return "<LayoutList>" + entries + "</LayoutList>";
}

juce::String instrumentList (const juce::String& instruments)
{
    return "<InstrumentList>" + instruments + "</InstrumentList>";
}

// The saved document as one "path=text" line per element without child elements, root left out.
juce::StringArray flatten (const juce::File& file)
{
    // Walks the tree depth first, so the lines keep the order of the file, and repeated elements
    // give repeated lines. That makes the result fit for checking the order of elements as well as
    // their values.
    juce::StringArray lines;
    // A std::function, because the lambda calls itself and needs a name for that. It captures by
    // reference and is used only while this function runs.
    std::function<void (const juce::XmlElement&, const juce::String&)> walk =
        [&] (const juce::XmlElement& element, const juce::String& prefix)
    {
        // Text nodes do not count as children, so an element with just text is a leaf. An element
        // with nothing in it is a leaf too and gives a line such as "MidiIn=", which lets the
        // tests see that an empty setting was written.
        bool parent = false;
        for (auto* child : element.getChildIterator())
            if (! child->isTextElement())
            {
                parent = true;
                walk (*child, prefix + child->getTagName() + "/");
            }
        // The prefix ends in a slash, which is cut off here: "LayoutList/Layout/LayoutID/" with
        // the text a becomes "LayoutList/Layout/LayoutID=a".
        if (! parent)
            lines.add (prefix.dropLastCharacters (1) + "=" + element.getAllSubText());
    };

    // A file that does not parse fails the test and gives an empty list, so the caller's own
    // comparison still runs.
    const auto root = juce::parseXML (file);
    EXPECT_NE (root, nullptr);
    if (root != nullptr)
    {
        EXPECT_EQ (root->getTagName(), "Console");
        for (auto* child : root->getChildIterator())
            if (! child->isTextElement())
                walk (*child, child->getTagName() + "/");
    }
    return lines;
}
} // namespace

// Each case names layouts in one order and expects them in the order of their numbers. With -3 for
// c, none for a and 1 for b the sort keys are -3, 0 and 1, hence "c,a,b"; "abc" reads as 0 in the
// same way.
TEST (ConsoleFileLoad, LayoutsOpenInTheOrderOfTheirLayoutOrder)
{
    // The last case has 4294967297, which is 2^32 + 1. Cut to 32 bits it would be 1 and put a
    // before b with its 2; kept large, it sorts a last.
    const struct
    {
        juce::String entries;
        const char* order;
    } cases[] = {
        { layoutEntry ("a.tevl", "2") + layoutEntry ("b.tevl", "1"), "b,a" },
        // Without an order an entry sorts as 0.
        { layoutEntry ("a.tevl") + layoutEntry ("b.tevl", "1") + layoutEntry ("c.tevl", "-3"), "c,a,b" },
        { layoutEntry ("a.tevl", "abc") + layoutEntry ("b.tevl", "1"), "a,b" },
        // Numbers beyond 32 bits keep their sign and size instead of wrapping around.
        { layoutEntry ("a.tevl", "99999999999999999999") + layoutEntry ("b.tevl", "-99999999999999999999") +
              layoutEntry ("c.tevl", "7"),
          "b,c,a" },
        { layoutEntry ("a.tevl", "4294967297") + layoutEntry ("b.tevl", "2"), "b,a" },
    };

    for (const auto& test : cases)
    {
        // A new harness per case, so that no layout, port or alert of one case is seen by the
        // next.
        CConsoleFileHarness h;
        EXPECT_TRUE (h.loadConsole (h.at (layoutList (test.entries))));
        EXPECT_EQ (h.layoutIDs(), test.order) << test.entries;
        EXPECT_EQ (h.fileAlerts(), juce::StringArray()) << test.entries;
    }
}

// A bad entry costs that entry and its alert, never the load: loadConsole returns true in all
// these cases and layout a is open at the end.
TEST (ConsoleFileLoad, LayoutListProblemsAreReportedOneByOneAndTheOtherLayoutsOpen)
{
    struct Case
    {
        juce::String entry;
        juce::StringArray alerts;
    };
    // A vector and not an array, since the device case is added on some systems only. An empty
    // LayoutPath is passed over without an alert, while layoutEntry ("") names the temporary
    // folder and is reported as no file (24).
    std::vector<Case> cases = {
        { "<Bogus/>", juce::StringArray ("9:Bogus") },
        { "<Layout><LayoutID>x</LayoutID></Layout>", juce::StringArray ("7:LayoutPath") },
        { layoutEntry ("missing.tevl"), juce::StringArray ("5:@/missing.tevl") },
        { "<Layout><LayoutPath></LayoutPath></Layout>", {} },
        // Relative paths start at the program folder.
        { "<Layout><LayoutPath>gone/x.tevl</LayoutPath></Layout>",
          juce::StringArray ("5:@/program/gone/x.tevl") },
        { "<Layout><LayoutPath>c.tevl</LayoutPath></Layout>", {} },
        // A layout file that does not read is reported by the layout and left out.
        { layoutEntry ("broken.tevl"), juce::StringArray ("7:CustomLayout|@/broken.tevl") },
        // One by one in the order of the entries.
        { "<Bogus><LayoutOrder>1</LayoutOrder></Bogus>" + layoutEntry ("a.tevl", "-1") + layoutEntry (""),
          textsOf ({ "24:@", "9:Bogus" }) },
    };
#if ! JUCE_WINDOWS
    // A device never ends; it must not be read as a layout, nor be said not to exist.
    cases.push_back (
        { "<Layout><LayoutPath>/dev/zero</LayoutPath></Layout>", juce::StringArray ("24:/dev/zero") });
#endif

    for (const auto& test : cases)
    {
        CConsoleFileHarness h;
        h.write ("broken.tevl", "<Other/>");
        // Puts a copy of c beside the program for the relative path "c.tevl". The copy at the top
        // of the temporary folder would not be found, because relative paths do not start there.
        h.write ("program/c.tevl", h.folder().child ("c.tevl").loadFileAsString());
        // Layout a gets the order -5 to sort before anything in the cases, so index 0 below is
        // known. In the last case Bogus is written first but has order 1, and the folder entry has
        // none and counts as 0; its alert 24 therefore comes before the 9.
        const auto entries = h.at (layoutEntry ("a.tevl", "-5") + test.entry);
        EXPECT_TRUE (h.loadConsole (layoutList (entries)));

        juce::StringArray expected;
        // The expected texts are written with "@" and "/" and converted here, where the harness
        // and so its temporary folder exist.
        for (const auto& alert : test.alerts)
            expected.add (h.reported (alert));
        EXPECT_EQ (h.fileAlerts(), expected) << entries;
        EXPECT_EQ (h.console->getLayout (0)->LayoutID, "a") << entries;
        EXPECT_TRUE (h.console->loaded);
    }

    // The relative path named the file beside the program.
    CConsoleFileHarness h;
    h.write ("program/c.tevl", h.folder().child ("c.tevl").loadFileAsString());
    h.loadConsole (layoutList ("<Layout><LayoutPath>c.tevl</LayoutPath></Layout>"));
    // An assertion that ends the test, as the next check uses layout 0 without testing for null.
    ASSERT_EQ (h.console->getNumLayouts(), 1);
    EXPECT_EQ (h.console->getLayout (0)->filePath,
               h.programFolder().getChildFile ("c.tevl").getFullPathName());
}

// Two rules for numbers out of range: channels and the mega increment go to the nearer end, 0 to
// 15 and 0 to 99999, while an unknown split mode becomes 0. Neither gives an alert, and text that
// is no number reads as 0.
TEST (ConsoleFileLoad, NumbersAreClampedToWhatTheConsoleCanUse)
{
    using Reader = int (*) (CConsoleFileHarness&);
    // These lambdas capture nothing and so convert to plain function pointers. Each case can then
    // carry the one field it checks in the same table.
    const Reader keysChannel = [] (CConsoleFileHarness& h) { return h.instrument ("keys").defaultChannel; };
    const Reader mega = [] (CConsoleFileHarness& h) { return h.console->megaIncrement; };
    const Reader split = [] (CConsoleFileHarness& h) { return h.console->splitMode; };

    auto channels = [] (const char* text)
    {
        return instrumentList ("<Instrument><InstrumentID>keys</InstrumentID><Channels>" +
                               juce::String (text) + "</Channels></Instrument>");
    };
    auto megaIncrement = [] (const char* text)
    { return "<MegaIncrement>" + juce::String (text) + "</MegaIncrement>"; };
    auto splitMode = [] (const char* text)
    { return "<Split><SplitMode>" + juce::String (text) + "</SplitMode></Split>"; };

    // The large values are 2^32 plus a valid number. 4294967321 is 2^32 + 25 and must give 99999,
    // not 25; 4294967298 is 2^32 + 2 and must give mode 0, not 2. Reading them as 32 bits would
    // hide the overflow behind a plausible value.
    const struct
    {
        juce::String xml;
        Reader read;
        int expected;
    } cases[] = {
        { channels ("9"), keysChannel, 9 },
        { channels ("99"), keysChannel, 15 },
        { channels ("-3"), keysChannel, 0 },
        { channels ("abc"), keysChannel, 0 },
        { channels ("4294967305"), keysChannel, 15 }, // 2^32 + 9 must not come back as 9
        { megaIncrement ("25"), mega, 25 },
        { megaIncrement ("-4"), mega, 0 },
        { megaIncrement ("123456"), mega, 99999 },
        { megaIncrement ("abc"), mega, 0 },
        { megaIncrement ("4294967321"), mega, 99999 },
        { splitMode ("2"), split, 2 },
        { splitMode ("3"), split, 3 },
        { splitMode ("7"), split, 0 },
        { splitMode ("-1"), split, 0 },
        { splitMode ("4294967298"), split, 0 },
    };

    for (const auto& test : cases)
    {
        CConsoleFileHarness h;
        EXPECT_TRUE (h.loadConsole (test.xml));
        EXPECT_EQ (test.read (h), test.expected) << test.xml;
        EXPECT_EQ (h.fileAlerts(), juce::StringArray()) << test.xml;
    }
}

// The split names its layouts by ID, yet it may stand before the LayoutList in the file, so it can
// be resolved only once the layouts are open and sorted. The same split is tried on both sides of
// the list to hold that.
TEST (ConsoleFileLoad, SplitItemsFindTheirLayoutsByIDWhereverTheSplitStands)
{
    auto item = [] (const char* position, const char* id, const char* start)
    {
        // A null argument leaves its element out. An item without a position counts as the upper
        // part: the case with b at 33 and no position expects b as the upper layout.
        juce::String xml = "<SplitItem>";
        if (position != nullptr)
            xml << "<SplitPosition>" << position << "</SplitPosition>";
        if (id != nullptr)
            xml << "<LayoutID>" << id << "</LayoutID>";
        if (start != nullptr)
            xml << "<StartControl>" << start << "</StartControl>";
        return xml + "</SplitItem>";
    };
    auto split = [] (const char* mode, const juce::String& items)
    { return "<Split><SplitMode>" + juce::String (mode) + "</SplitMode>" + items + "</Split>"; };

    // Layout a has one page (controls 1 to 32), b two.
    const struct
    {
        // An index of -1 means that the part shows no layout. The caption names the upper layout
        // and the page its start control is on, with 32 controls to a page: 33 and 41 give "b@2",
        // 3 gives "b@1". When the lower part has to take the next layout, the search wraps around,
        // so after b at index 1 comes a at index 0.
        juce::String split;
        bool beforeLayouts;
        int mode, upper, lower, upperStart, lowerStart;
        const char* caption;
        juce::StringArray alerts;
    } cases[] = {
        { split ("2", item ("0", "a", "9") + item ("1", "b", "17")), false, 2, 0, 1, 9, 17, "a@1", {} },
        { split ("2", item ("0", "a", "9") + item ("1", "b", "17")), true, 2, 0, 1, 9, 17, "a@1", {} },
        { split ("0", item (nullptr, "b", "33")), true, 0, 1, -1, 33, 0, "b@2", {} },
        // Start controls stay within the layout.
        { split ("1", item ("0", "a", "1000") + item ("1", "b", "2147483647")),
          false,
          1,
          0,
          1,
          32,
          64,
          "a@1",
          {} },
        { split ("1", item ("0", "a", "-5") + item ("1", "b", "-99999999999")),
          false,
          1,
          0,
          1,
          1,
          1,
          "a@1",
          {} },
        // The lower part takes the next layout when the file names none.
        { split ("3", item ("0", "b", "41")), false, 3, 1, 0, 41, 1, "b@2", {} },
        // The last item of a part wins; an item for no open layout changes nothing.
        { split ("0", item ("0", "a", "5") + item ("0", "b", "3") + item ("0", "zz", "7")),
          false,
          0,
          1,
          -1,
          3,
          0,
          "b@1",
          {} },
        { split ("0", item ("0", "zz", "5")), false, 0, -1, -1, 1, 0, "none", {} },
        { split ("0", item ("0", nullptr, "5")), false, 0, -1, -1, 1, 0, "none", {} },
        // Without an upper part nothing is shown above; the lower part takes the first layout.
        { split ("2", {}), false, 2, -1, 0, 1, 1, "none", {} },
        { split ("0", "<Bogus/>" + item ("0", "a", "1")), true, 0, 0, -1, 1, 0, "a@1",
          juce::StringArray ("9:Bogus") },
    };

    for (const auto& test : cases)
    {
        CConsoleFileHarness h;
        // Layout a has no order and counts as 0, b has 1, so a is index 0 and b index 1 in all
        // cases. The expected indices rely on it, which is why the order is asserted below.
        const auto layouts = h.at (layoutList (layoutEntry ("a.tevl") + layoutEntry ("b.tevl", "1")));
        EXPECT_TRUE (h.loadConsole (test.beforeLayouts ? test.split + layouts : layouts + test.split));

        const auto& c = *h.console;
        ASSERT_EQ (h.layoutIDs(), "a,b");
        EXPECT_EQ (c.splitMode, test.mode) << test.split;
        EXPECT_EQ (c.upperLayoutIndex, test.upper) << test.split;
        EXPECT_EQ (c.lowerLayoutIndex, test.lower) << test.split;
        // With no upper part there is no layout to ask, so layout 0 is checked instead; its start
        // control must then still be the initial 1.
        const auto* upper = c.getLayout (test.upper >= 0 ? test.upper : 0);
        EXPECT_EQ (upper->startControl, test.upperStart) << test.split;
        EXPECT_EQ (c.lowerStartControl, test.lowerStart) << test.split;
        ASSERT_FALSE (h.listener.captions.isEmpty());
        // Loading may announce more than one caption on the way. The last one is what remains on
        // display, so that one is compared.
        EXPECT_EQ (h.listener.captions.strings.getLast(), test.caption) << test.split;
        EXPECT_EQ (h.fileAlerts(), test.alerts) << test.split;
    }
}

// Checks the end of the chain and not just the console's state: the layout has to be opened,
// placed by the split and sent to the port named earlier in the file.
TEST (ConsoleFileLoad, TheShownLayoutReachesTheSurfaceAtTheEnd)
{
    CConsoleFileHarness h;
    // The split item gives neither position nor start control, so layout a becomes the upper part
    // and starts at control 1.
    EXPECT_TRUE (h.loadConsole (h.at ("<MidiOut>Tev</MidiOut>" + layoutList (layoutEntry ("a.tevl")) +
                                      "<Split><SplitItem><LayoutID>a</LayoutID></SplitItem></Split>")));
    // Compares pointers: the surface must refer to the very control object that the layout owns,
    // not to a copy of it.
    EXPECT_EQ (h.console->getKivo (32)->control, h.console->getLayout (0)->findControl (1));
    EXPECT_TRUE (h.console->getLcdLine (0, 0)->text.contains ("Alpha"));

    // The name line of the first row went out as text.
    const auto alpha = juce::String::toHexString ("Alpha", 5).toUpperCase();
    // The bytes of "Alpha" are 41 6C 70 68 61. They are searched for inside each sent line, since
    // the text is only a part of a longer message; upper case matches the way the lines are
    // recorded.
    bool sent = false;
    for (const auto& line : h.sentTo ("Tev"))
        sent = sent || line.contains (alpha);
    EXPECT_TRUE (sent);
}

// A port that cannot be opened, whether unknown or refused, must not close the one already open:
// after "Tev", "Broken" and "Nope" the input is still index 0. A port never opened stays at -1,
// and the load succeeds either way.
TEST (ConsoleFileLoad, PortsOpenByDeviceNameAndFailuresKeepThePreviousPort)
{
    auto keys = [] (const juce::String& inner)
    { return instrumentList ("<Instrument><InstrumentID>keys</InstrumentID>" + inner + "</Instrument>"); };

    // Every port that cannot be opened is listed in one alert, in file order.
    auto missing = [] (std::initializer_list<const char*> lines) {
        // All failures share a single alert 29, one line each, so a file with many missing devices
        // does not bring up a row of messages. The lines give the owner, the direction and the
        // device name.
        return textsOf (
            { "29:" + juce::StringArray (lines.begin(), (int) lines.size()).joinIntoString ("\n") });
    };

    // Inputs: Tev 0, Broken 1. Outputs: Tev 0, Keys 1, Broken 2.
    const struct
    {
        // In the last case Occurrence asks for the second output named "Tev". There is just one,
        // so the port is missing; falling back to the first would open the wrong device.
        juce::String xml;
        juce::StringArray alerts;
        int surfaceIn, surfaceOut, keysIn, keysOut;
    } cases[] = {
        { "<MidiIn>Tev</MidiIn><MidiOut>Tev</MidiOut>", {}, 0, 0, -1, -1 },
        // Names match exactly, letter case included.
        { "<MidiIn>Nope</MidiIn><MidiOut>tev</MidiOut>",
          missing ({ "Control Tev input: Nope", "Control Tev output: tev" }), -1, -1, -1, -1 },
        { "<MidiIn>Tev</MidiIn><MidiOut>Tev</MidiOut><MidiIn>Broken</MidiIn><MidiOut>Broken</MidiOut>"
          "<MidiIn>Nope</MidiIn>",
          missing ({ "Control Tev input: Broken", "Control Tev output: Broken", "Control Tev input: Nope" }),
          0, 0, -1, -1 },
        { "<MidiIn></MidiIn><MidiOut></MidiOut>", {}, -1, -1, -1, -1 },
        { keys ("<MidiIn>Tev</MidiIn><MidiOut>Keys</MidiOut>"), {}, -1, -1, 0, 1 },
        { keys (
              "<MidiOut>Keys</MidiOut><MidiOut>Broken</MidiOut><MidiIn>Nope</MidiIn><MidiIn>Broken</MidiIn>"),
          missing ({ "Test-Keys output: Broken", "Test-Keys input: Nope", "Test-Keys input: Broken" }), -1,
          -1, -1, 1 },
        { keys ("<MidiIn>Tev</MidiIn><MidiIn>Broken</MidiIn><MidiOut>Nope</MidiOut>"),
          missing ({ "Test-Keys input: Broken", "Test-Keys output: Nope" }), -1, -1, 0, -1 },
        // The second device of a name, as a file names it; a missing one waits under that number.
        { "<MidiOut Occurrence=\"2\">Tev</MidiOut>", missing ({ "Control Tev output: Tev" }), -1, -1, -1,
          -1 },
    };

    for (const auto& test : cases)
    {
        CConsoleFileHarness h;
        EXPECT_TRUE (h.loadConsole (test.xml));
        EXPECT_EQ (h.fileAlerts(), test.alerts) << test.xml;
        EXPECT_EQ (h.console->getSurfaceInputIndex(), test.surfaceIn) << test.xml;
        EXPECT_EQ (h.console->getSurfaceOutputIndex(), test.surfaceOut) << test.xml;
        EXPECT_EQ (h.instrument ("keys").getMidiInputIndex(), test.keysIn) << test.xml;
        EXPECT_EQ (h.instrument ("keys").getMidiOutputIndex(), test.keysOut) << test.xml;
        // The state of the fake device is checked besides the index held by the console, since an
        // index could be right with the port closed. Input "Tev" has index 0 and may be opened for
        // the surface or for the instrument.
        EXPECT_EQ (h.devices.isInputOpen ("Tev"), test.surfaceIn == 0 || test.keysIn == 0) << test.xml;
        EXPECT_EQ (h.devices.isOutputOpen ("Keys"), test.keysOut == 1) << test.xml;
    }
}

// An InstrumentID decides when there is one; only without it are manufacturer and device used. An
// instrument not found is reported by the best label the file offers: its name (15), else its ID
// (18) or the manufacturer and device pair (16).
TEST (ConsoleFileLoad, InstrumentsAreFoundByIDOrByManufacturerAndDevice)
{
    auto instrument = [] (const juce::String& inner) { return "<Instrument>" + inner + "</Instrument>"; };

    // Letter case is ignored in element names but not in values: "instrumentid" is read, while the
    // ID "Keys" does not find keys. In the DEVICEID case the first value k counts; the later d1
    // together with t would match no instrument.
    const struct
    {
        juce::String instruments;
        const char* inUse;
        juce::StringArray alerts;
        bool twin = false; // a second definition with the manufacturer and device of keys, sorted after it
    } cases[] = {
        { instrument ("<InstrumentID>keys</InstrumentID>"), "keys", {} },
        // The first of a name counts, in any letter case.
        { instrument ("<instrumentid>keys</instrumentid><InstrumentID>gone</InstrumentID>"), "keys", {} },
        { instrument ("<DEVICEID>k</DEVICEID><ManufacturerID>t</ManufacturerID><DeviceID>d1</DeviceID>"),
          "keys",
          {} },
        // The search by manufacturer and device goes from the last instrument to the first.
        { instrument ("<ManufacturerID>t</ManufacturerID><DeviceID>k</DeviceID>"), "keys", {} },
        { instrument ("<ManufacturerID>t</ManufacturerID><DeviceID>k</DeviceID>"), "twin", {}, true },
        { instrument ("<InstrumentID></InstrumentID><Name>Test-Keys</Name>"), "",
          juce::StringArray ("8:InstrumentID") },
        { instrument ("<InstrumentID>gone</InstrumentID><Name>Gone-Synth</Name>"), "",
          juce::StringArray ("15:Gone-Synth") },
        { instrument ("<InstrumentID>gone</InstrumentID><Name></Name>"), "", juce::StringArray ("18:gone") },
        { instrument ("<InstrumentID>Keys</InstrumentID>"), "", juce::StringArray ("18:Keys") },
        // Older files: manufacturer and device.
        { instrument ("<ManufacturerID>m1</ManufacturerID><DeviceID>d1</DeviceID>"), "synth", {} },
        { instrument ("<DeviceID>d1</DeviceID>"), "", juce::StringArray ("7:InstrumentID") },
        { instrument ("<ManufacturerID></ManufacturerID><DeviceID>d1</DeviceID>"), "",
          juce::StringArray ("8:ManufacturerID") },
        { instrument ("<ManufacturerID>m1</ManufacturerID>"), "", juce::StringArray ("7:DeviceID") },
        { instrument ("<ManufacturerID>m1</ManufacturerID><DeviceID></DeviceID>"), "",
          juce::StringArray ("8:DeviceID") },
        { instrument ("<ManufacturerID>zz</ManufacturerID><DeviceID>d1</DeviceID>"), "",
          juce::StringArray ("16:zz|d1") },
        { instrument ("<ManufacturerID>zz</ManufacturerID><DeviceID>d1</DeviceID><Name>Old-One</Name>"), "",
          juce::StringArray ("15:Old-One") },
        // Global instruments are not instruments in use.
        { instrument ("<InstrumentID>gm</InstrumentID>"), "", {} },
        // A problem in one leaves the next; each index is in use once, in ascending order.
        { instrument ("<InstrumentID>gone</InstrumentID>") + "<Other/>" +
              instrument ("<InstrumentID>keys</InstrumentID>") +
              instrument ("<ManufacturerID>m1</ManufacturerID><DeviceID>d1</DeviceID>") +
              instrument ("<InstrumentID>keys</InstrumentID>"),
          "synth,keys", juce::StringArray ("18:gone") },
    };

    for (const auto& test : cases)
    {
        CConsoleFileHarness h;
        // Must be written before the load, which is when the definitions are read. Manufacturer t
        // and device k are the same as those of keys, so the pair fits two instruments and the
        // direction of the search decides.
        if (test.twin)
            h.write ("instruments/twin.tevi", R"(<InstrumentDefinition>
                <InstrumentID>twin</InstrumentID><ManufacturerName>Test</ManufacturerName>
                <ManufacturerID>t</ManufacturerID><DeviceName>Kz</DeviceName><DeviceID>k</DeviceID>
                <ParamTable><Param><ParamID>vol</ParamID><FunctionName>Volume</FunctionName></Param></ParamTable>
                </InstrumentDefinition>)");
        // True even where alerts are expected: an instrument that cannot be found does not make
        // the load fail.
        EXPECT_TRUE (h.loadConsole (instrumentList (test.instruments)));
        // The string also shows order and duplicates. The last case names keys, then synth, then
        // keys again, and expects "synth,keys", the order of the instrument list with each once.
        EXPECT_EQ (h.instrumentsInUse(), test.inUse) << test.instruments;
        EXPECT_EQ (h.fileAlerts(), test.alerts) << test.instruments;
    }

    // A global instrument still takes its ports and channel.
    CConsoleFileHarness h;
    h.loadConsole (instrumentList (
        instrument ("<InstrumentID>gm</InstrumentID><MidiOut>Keys</MidiOut><Channels>4</Channels>")));
    EXPECT_EQ (h.instrument ("gm").getMidiOutputIndex(), 1);
    EXPECT_EQ (h.instrument ("gm").defaultChannel, 4);
    EXPECT_TRUE (h.console->consoleInstruments.isEmpty());
}

// When the file cannot be used, loadConsole returns false but still loads the instruments, so the
// program can go on with an empty console. A file that is simply missing is the normal first start
// and gives no alert.
TEST (ConsoleFileLoad, AnUnreadableFileLeavesTheDefaultsAndLoadsTheInstrumentsFromTheCurrentFolder)
{
    const struct
    {
        const char* content; // null: no file
        bool folder;
        const char* alertStart;
    } cases[] = {
        { nullptr, false, nullptr },
        // Is there, so not the first start's missing file: it is said to be no file.
        { nullptr, true, "24:" },
        { "<Console><MidiIn>Tev</MidiIn>", false, "6:" },
        { "", false, "6:" },
        { "<!DOCTYPE c [<!ENTITY e \"x\">]><Console><MidiIn>Tev</MidiIn></Console>", false, "6:" },
        { "<!DOCTYPE c [<!Entity e \"x\">]><Console><MidiIn>Tev</MidiIn></Console>", false, "6:" },
        { "<Layouts><MidiIn>Tev</MidiIn></Layouts>", false, "7:Console|" },
    };

    for (const auto& test : cases)
    {
        CConsoleFileHarness h;
        // A folder with a single definition, whose ID is "test". Finding exactly that one in the
        // list afterwards proves that the load used the folder set in the console and not the
        // harness's own with its four instruments.
        h.write ("other/other.tevi", definition ({}));
        h.console->instrumentsDirectory = h.folder().child ("other").getFullPathName();
        const auto file = h.consolePath();
        if (test.content != nullptr)
            h.write ("main_console.tevc", test.content);
        if (test.folder)
            file.createDirectory();
        // Cleared last, after the files and the folder are in place, so that the alert count below
        // belongs to the load.
        h.services.presenter.clear();

        EXPECT_FALSE (h.console->loadConsole (file));
        EXPECT_FALSE (h.console->loaded);
        // The path is kept although the load failed.
        EXPECT_EQ (h.console->consoleFile, file.getFullPathName());
        // Several of the files name the input "Tev" before or beside their fault. It must stay
        // closed, so nothing of a rejected file may take effect.
        EXPECT_EQ (h.console->getSurfaceInputIndex(), -1);
        ASSERT_EQ (h.list.size(), 1);
        EXPECT_EQ (h.list.getInstrument (0)->InstrumentID, "test");

        const auto alerts = h.alerts();
        if (test.alertStart == nullptr)
            EXPECT_TRUE (alerts.isEmpty()) << alerts.joinIntoString ("\n");
        else
        {
            ASSERT_EQ (alerts.size(), 1);
            // The start and the end are compared, because the middle of alert 6 is the parser's
            // own wording. Alert 24 has the path as its only argument and so has ":" in front of
            // it, the others have "|".
            EXPECT_TRUE (alerts[0].startsWith (test.alertStart)) << alerts[0];
            EXPECT_TRUE (alerts[0].endsWith ((test.folder ? ":" : "|") + file.getFullPathName()))
                << alerts[0];
        }
    }
}

TEST (ConsoleFileLoad, AFileThatIsThereButCannotBeReadSaysWhy)
{
    // Permission refused (through the reader, as root reads all), and a pipe under the name,
    // which must neither be read nor be taken for the first start's missing file.
    struct CRefusingReader : public xmlread::CFileReader
    {
        // Stays empty in the pipe case. No full path equals an empty string, so everything then
        // goes to the real reader.
        juce::String refused;
        xmlread::CFileState readBytes (const juce::File& file, juce::MemoryBlock& bytes) override
        {
            // Refuses the one path and passes on the rest, so the instrument files can still be
            // read during the load.
            return file.getFullPathName() == refused ? xmlread::CFileState::denied
                                                     : getDefault().readBytes (file, bytes);
        }
        bool canListFolder (const juce::File& folder) override { return getDefault().canListFolder (folder); }
    };

#if JUCE_WINDOWS
    // No named pipe to make in a folder here: the refused file alone.
    for (const bool pipe : { false })
#else
    for (const bool pipe : { false, true })
#endif
    {
        CConsoleFileHarness h;
        const auto file = h.consolePath();
        CRefusingReader reader;
#if ! JUCE_WINDOWS
        // Opening a pipe for reading waits until someone writes to it, and nobody does here. A
        // load that opened the file before looking at its kind would hang instead of failing. The
        // assignment after the #endif is the other branch of this test; on Windows it stands alone
        // and always runs.
        if (pipe)
            ASSERT_EQ (::mkfifo (file.getFullPathName().toRawUTF8(), 0644), 0);
        else
#endif
            reader.refused = h.writeConsole ("<MidiIn>Tev</MidiIn>").getFullPathName();
        // Installed after the console file is written and declared after reader, so it lets go of
        // the reader before that is destroyed.
        xmlread::ScopedFileReader refusing (reader);
        h.services.presenter.clear();

        EXPECT_FALSE (h.console->loadConsole (file));
        EXPECT_EQ (h.alerts(), juce::StringArray ((pipe ? "24:" : "23:") + file.getFullPathName()));
        EXPECT_EQ (h.console->getSurfaceInputIndex(), -1);
    }
}

TEST (ConsoleFileLoad, FoldersAreReadAndRelativeOnesStartAtTheProgramFolder)
{
    CConsoleFileHarness h;
    h.write ("program/defs/other.tevi", definition ({}));
    // Written directly and not through writeConsole(), which would put its own
    // InstrumentsDirectory first and so win over "defs".
    const auto file =
        h.write ("main_console.tevc", h.at ("<Console><LayoutDirectory>layouts/mine</LayoutDirectory>"
                                            "<InstrumentsDirectory>defs</InstrumentsDirectory>"
                                            "<InstrumentsDirectory>@/instruments</InstrumentsDirectory>"
                                            "</Console>"));
    EXPECT_TRUE (h.console->loadConsole (file));
    EXPECT_EQ (h.console->layoutDirectory, h.programFolder().getChildFile ("layouts/mine").getFullPathName());
    // The first one counts.
    EXPECT_EQ (h.console->instrumentsDirectory, h.programFolder().getChildFile ("defs").getFullPathName());
    // The one definition in "defs" has been loaded and the four in "@/instruments" have not, so
    // the second element had no effect on the list either.
    ASSERT_EQ (h.list.size(), 1);
    EXPECT_EQ (h.list.getInstrument (0)->InstrumentID, "test");

    // Names of elements match in any letter case.
    CConsoleFileHarness other;
    const auto absolute =
        other.write ("main_console.tevc",
                     other.at ("<console><layoutdirectory>@/x</layoutdirectory><MEGAINCREMENT>7"
                               "</MEGAINCREMENT><instrumentsdirectory>@/instruments</instrumentsdirectory>"
                               "</console>"));
    EXPECT_TRUE (other.console->loadConsole (absolute));
    EXPECT_EQ (other.console->layoutDirectory, other.folder().child ("x").getFullPathName());
    EXPECT_EQ (other.console->megaIncrement, 7);
    EXPECT_EQ (other.list.size(), 4);
}

// The expected lines fix the order of elements, not just their values. The input is out of order
// on purpose: layouts numbered 9, 5 and 7 come back sorted and renumbered 0, 1 and 2, and the
// split item for position 0 is written before that for 1.
TEST (ConsoleFileSave, EveryElementIsWrittenInItsOrder)
{
    CConsoleFileHarness h;
    ASSERT_TRUE (h.loadConsole (h.at (
        "<MidiIn>Tev</MidiIn><MidiOut>Tev</MidiOut><MegaIncrement>25</MegaIncrement>"
        "<LayoutDirectory>@/layouts</LayoutDirectory>" +
        layoutList (layoutEntry ("c.tevl", "9") + layoutEntry ("a.tevl", "5") + layoutEntry ("b.tevl", "7")) +
        "<Split><SplitMode>2</SplitMode><SplitItem><SplitPosition>1</SplitPosition><LayoutID>c</LayoutID>"
        "<StartControl>9</StartControl></SplitItem><SplitItem><LayoutID>b</LayoutID><StartControl>33"
        "</StartControl></SplitItem></Split>" +
        instrumentList ("<Instrument><InstrumentID>keys</InstrumentID><MidiOut>Keys</MidiOut><Channels>3"
                        "</Channels></Instrument><Instrument><InstrumentID>gm</InstrumentID><Channels>4"
                        "</Channels></Instrument><Instrument><ManufacturerID>m1</ManufacturerID><DeviceID>d1"
                        "</DeviceID><MidiIn>Tev</MidiIn></Instrument>"))));
    ASSERT_EQ (h.fileAlerts(), juce::StringArray());

    const auto saved = h.folder().child ("saved.tevc");
    EXPECT_TRUE (h.console->saveConsole (saved));
    // The presenter was cleared before the load and the load gave no alert, so any call found here
    // would come from saving.
    EXPECT_TRUE (h.services.presenter.getCalls().empty());

    juce::StringArray expected;
    // The instrument gs is in the list although the loaded file never named it: all global
    // instruments are written. Ports that are not open appear as empty elements and are not left
    // out.
    for (const char* line : {
             "MidiIn=Tev",
             "MidiOut=Tev",
             "MegaIncrement=25",
             "LayoutDirectory=@/layouts",
             "InstrumentsDirectory=@/instruments",
             "LayoutList/Layout/LayoutID=a",
             "LayoutList/Layout/LayoutPath=@/a.tevl",
             "LayoutList/Layout/LayoutOrder=0",
             "LayoutList/Layout/LayoutID=b",
             "LayoutList/Layout/LayoutPath=@/b.tevl",
             "LayoutList/Layout/LayoutOrder=1",
             "LayoutList/Layout/LayoutID=c",
             "LayoutList/Layout/LayoutPath=@/c.tevl",
             "LayoutList/Layout/LayoutOrder=2",
             "Split/SplitMode=2",
             "Split/SplitItem/SplitPosition=0",
             "Split/SplitItem/LayoutID=b",
             "Split/SplitItem/StartControl=33",
             "Split/SplitItem/SplitPosition=1",
             "Split/SplitItem/LayoutID=c",
             "Split/SplitItem/StartControl=9",
             // The instruments in use from the last to the first, then the global ones likewise.
             "InstrumentList/Instrument/InstrumentID=keys",
             "InstrumentList/Instrument/Name=Test-Keys",
             "InstrumentList/Instrument/MidiIn=",
             "InstrumentList/Instrument/MidiOut=Keys",
             "InstrumentList/Instrument/Channels=3",
             "InstrumentList/Instrument/InstrumentID=synth",
             "InstrumentList/Instrument/Name=Maker-Synth",
             "InstrumentList/Instrument/MidiIn=Tev",
             "InstrumentList/Instrument/MidiOut=",
             "InstrumentList/Instrument/Channels=0",
             "InstrumentList/Instrument/InstrumentID=gs",
             "InstrumentList/Instrument/Name=Zeta-GS",
             "InstrumentList/Instrument/MidiIn=",
             "InstrumentList/Instrument/MidiOut=",
             "InstrumentList/Instrument/Channels=0",
             "InstrumentList/Instrument/InstrumentID=gm",
             "InstrumentList/Instrument/Name=General-GM",
             "InstrumentList/Instrument/MidiIn=",
             "InstrumentList/Instrument/MidiOut=",
             "InstrumentList/Instrument/Channels=4",
         })
    {
        // The paths are written with the system's own separators.
        const juce::String text (line);
        // Split at the first "=", which stays with the left half. Only the value goes through
        // reported(), as the slashes of the element path must remain slashes on Windows too.
        expected.add (text.upToFirstOccurrenceOf ("=", true, false) +
                      h.reported (text.fromFirstOccurrenceOf ("=", false, false)));
    }
    EXPECT_EQ (flatten (saved), expected);

    const auto text = saved.loadFileAsString();
    EXPECT_TRUE (text.startsWith ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>")) << text;
    EXPECT_FALSE (text.contains ("DOCTYPE"));
}

// What is saved is the state after loading, not the text that was read: mode 7 comes back as 0, a
// lower part given without a split is gone, and one chosen by default is written out with its
// layout and start control.
TEST (ConsoleFileSave, TheSplitIsWrittenForTheShownParts)
{
    auto item = [] (const char* position, const char* id, const char* start)
    {
        return "<SplitItem><SplitPosition>" + juce::String (position) + "</SplitPosition><LayoutID>" + id +
               "</LayoutID><StartControl>" + start + "</StartControl></SplitItem>";
    };

    const struct
    {
        juce::String split;
        juce::StringArray written;
    } cases[] = {
        { "<SplitMode>0</SplitMode>", juce::StringArray ("Split/SplitMode=0") },
        { "<SplitMode>7</SplitMode>" + item ("0", "b", "9"),
          textsOf ({ "Split/SplitMode=0", "Split/SplitItem/SplitPosition=0", "Split/SplitItem/LayoutID=b",
                     "Split/SplitItem/StartControl=9" }) },
        // Without split the lower part is let go.
        { "<SplitMode>0</SplitMode>" + item ("0", "a", "1") + item ("1", "b", "9"),
          textsOf ({ "Split/SplitMode=0", "Split/SplitItem/SplitPosition=0", "Split/SplitItem/LayoutID=a",
                     "Split/SplitItem/StartControl=1" }) },
        // The lower part shows the next layout at its own start.
        { "<SplitMode>1</SplitMode>" + item ("0", "a", "3"),
          textsOf ({ "Split/SplitMode=1", "Split/SplitItem/SplitPosition=0", "Split/SplitItem/LayoutID=a",
                     "Split/SplitItem/StartControl=3", "Split/SplitItem/SplitPosition=1",
                     "Split/SplitItem/LayoutID=b", "Split/SplitItem/StartControl=1" }) },
    };

    for (const auto& test : cases)
    {
        CConsoleFileHarness h;
        ASSERT_TRUE (
            h.loadConsole (h.at (layoutList (layoutEntry ("a.tevl", "5") + layoutEntry ("b.tevl", "9")) +
                                 "<Split>" + test.split + "</Split>")));
        const auto saved = h.folder().child ("saved.tevc");
        ASSERT_TRUE (h.console->saveConsole (saved));

        juce::StringArray written;
        // The rest of the file is left out, so a change elsewhere in the format does not disturb
        // these cases.
        for (const auto& line : flatten (saved))
            if (line.startsWith ("Split/"))
                written.add (line);
        EXPECT_EQ (written, test.written) << test.split;
        // The file gave b the order 9. Saving writes its place in the list, so the second of two
        // layouts gets 1.
        EXPECT_TRUE (flatten (saved).contains ("LayoutList/Layout/LayoutOrder=1"));
    }
}

// A failed save must leave the old file whole, so the new text may not be written over it
// directly. The test makes the write fail half way, looks at what is left, and then saves again
// without the obstacle.
TEST (ConsoleFileSave, AFailedWriteReportsError19AndKeepsThePreviousFile)
{
    CConsoleFileHarness h;
    // Three layouts and an instrument make the document longer than the 200 bytes allowed below. A
    // smaller console might fit and the write would then succeed.
    ASSERT_TRUE (h.loadConsole (
        h.at (layoutList (layoutEntry ("a.tevl") + layoutEntry ("b.tevl") + layoutEntry ("c.tevl")) +
              instrumentList ("<Instrument><InstrumentID>keys</InstrumentID></Instrument>"))));

    const auto target = h.folder().child ("kept.tevc");
    target.replaceWithText ("previous contents", false, false, "\n");
    // Counted with the target already in place, so a leftover temporary file would show as one
    // entry more.
    const auto before = h.folder().get().findChildFiles (juce::File::findFilesAndDirectories, false, "*");

#if JUCE_WINDOWS
    // No file size limit to set here: a file another program holds open refuses the write instead.
    auto holder = std::make_unique<juce::FileInputStream> (target);
    ASSERT_TRUE (holder->openedOk());
    h.services.presenter.clear();
    const bool saved = h.console->saveConsole (target);
    // Released before the checks, as the contents are read below and the last save has to be able
    // to replace the file.
    holder.reset();
#else
    // The file system refuses to grow any file beyond 200 bytes while the console is written.
    struct rlimit limit
    {
    };
    ASSERT_EQ (::getrlimit (RLIMIT_FSIZE, &limit), 0);
    // Going over the file size limit raises SIGXFSZ, which by default ends the process. With the
    // signal ignored the write returns an error instead, and that is the failure saveConsole has
    // to handle.
    const auto previousHandler = std::signal (SIGXFSZ, SIG_IGN);
    struct rlimit small = limit;
    // Lowers the soft limit alone. The hard limit stays as it was, which is what allows an
    // ordinary user to raise the soft one again afterwards.
    small.rlim_cur = 200;
    ASSERT_EQ (::setrlimit (RLIMIT_FSIZE, &small), 0);
    h.services.presenter.clear();
    // The limit holds for the whole process, including a log file the test output may go to. Only
    // the save runs under it, and its result is kept in a variable and checked after the limit is
    // lifted.
    const bool saved = h.console->saveConsole (target);
    ::setrlimit (RLIMIT_FSIZE, &limit);
    // Restored after the limit, so the signal cannot arrive with its default effect while the
    // small limit still holds.
    std::signal (SIGXFSZ, previousHandler);
#endif

    EXPECT_FALSE (saved);
    EXPECT_EQ (h.alerts(), juce::StringArray ("19:" + target.getFullPathName()));
    EXPECT_EQ (target.loadFileAsString(), "previous contents");
    // Nothing half-written is left beside it.
    EXPECT_EQ (h.folder().get().findChildFiles (juce::File::findFilesAndDirectories, false, "*").size(),
               before.size());

    // A folder that does not exist cannot take the file either.
    h.services.presenter.clear();
    // The parent folder is missing as well. Saving reports error 19 and does not create the
    // folders on the way, which the check for "no" confirms.
    const auto nowhere = h.folder().child ("no/such/folder.tevc");
    EXPECT_FALSE (h.console->saveConsole (nowhere));
    EXPECT_EQ (h.alerts(), juce::StringArray ("19:" + nowhere.getFullPathName()));
    EXPECT_FALSE (h.folder().child ("no").exists());

    // With room again the same console replaces the file whole.
    h.services.presenter.clear();
    // The same console object is used, so the failures before must not have damaged its state.
    EXPECT_TRUE (h.console->saveConsole (target));
    EXPECT_TRUE (h.alerts().isEmpty());
    EXPECT_TRUE (flatten (target).contains ("InstrumentList/Instrument/InstrumentID=keys"));
}

TEST (ConsoleFileSave, WithoutAFileTheLoadedOneIsWritten)
{
    CConsoleFileHarness h;
    ASSERT_TRUE (h.loadConsole ("<MegaIncrement>42</MegaIncrement>"));
    // A default File has no path, and saveConsole then uses the file the console was loaded from.
    EXPECT_TRUE (h.console->saveConsole (juce::File()));
    EXPECT_TRUE (flatten (h.consolePath()).contains ("MegaIncrement=42"));
}

// Loads a file with a value for nearly every setting, saves it, loads the result into a new
// console and saves again. Equal descriptions show that nothing was lost in reading, and equal
// bytes show that the written form is stable.
TEST (ConsoleFileRoundTrip, ALoadedAndSavedFileKeepsEverySetting)
{
    CConsoleFileHarness h;
    // The names hold characters beyond ASCII as UTF-8 bytes, which juce::String must be told
    // through CharPointer_UTF8. Take care when changing them: a hex digit right after an escape
    // such as \xa4 would be taken as part of it.
    h.write (juce::CharPointer_UTF8 ("M\xc3\xa4ppe/d.tevl"),
             layoutXml (controlXml (1, "synth", "hold") + controlXml (70, "keys", "vol"), "d"));
    const juce::String dir (juce::CharPointer_UTF8 ("@/L\xc3\xa4youts \xc3\xbc"));
    // The layouts are numbered 3, 1 and 2 in the file, so the order differs from that of the
    // entries. Start controls 41 and 33 lie on second pages, so falling back to the first page
    // would be noticed.
    ASSERT_TRUE (h.loadConsole (h.at (
        "<MidiIn>Tev</MidiIn><MidiOut>Tev</MidiOut><MegaIncrement>25</MegaIncrement><LayoutDirectory>" + dir +
        "</LayoutDirectory>" +
        layoutList (layoutEntry ("b.tevl", "3") +
                    layoutEntry (juce::CharPointer_UTF8 ("M\xc3\xa4ppe/d.tevl"), "1") +
                    layoutEntry ("a.tevl", "2")) +
        "<Split><SplitMode>1</SplitMode><SplitItem><SplitPosition>0</SplitPosition><LayoutID>d</LayoutID>"
        "<StartControl>41</StartControl></SplitItem><SplitItem><SplitPosition>1</SplitPosition>"
        "<LayoutID>b</LayoutID><StartControl>33</StartControl></SplitItem></Split>" +
        instrumentList (
            "<Instrument><InstrumentID>keys</InstrumentID><MidiIn>Tev</MidiIn><MidiOut>Keys</MidiOut>"
            "<Channels>11</Channels></Instrument><Instrument><InstrumentID>gs</InstrumentID>"
            "<MidiOut>Tev</MidiOut><Channels>9</Channels></Instrument>"))));
    ASSERT_EQ (h.fileAlerts(), juce::StringArray());
    const auto first = h.describe();
    ASSERT_EQ (h.layoutIDs(), "d,a,b");
    // The InstrumentList names keys and gs but not synth. It is in use all the same, because
    // controls of the layouts b and d belong to it.
    ASSERT_EQ (h.instrumentsInUse(), "synth,keys");

    const auto saved = h.folder().child ("round.tevc");
    ASSERT_TRUE (h.console->saveConsole (saved));
    juce::MemoryBlock firstBytes, secondBytes;
    ASSERT_TRUE (saved.loadFileAsData (firstBytes));
    // The folder's name survives the writer's escaping.
    EXPECT_TRUE (flatten (saved).contains ("LayoutDirectory=" + h.reported (dir)));

    // A fresh console reads back the same state and writes the same bytes.
    h.console.reset();
    // The old console is destroyed first, so two never exist side by side. The new one lacks what
    // the harness had set up, so the pause is set to 0 again here.
    h.console = std::make_unique<CConsole> (&h.listener);
    h.console->surfacePauseMs = 0;
    h.services.presenter.clear();
    ASSERT_TRUE (h.console->loadConsole (saved));
    EXPECT_TRUE (h.alerts().isEmpty()) << h.alerts().joinIntoString ("\n");
    // The instrument list belongs to the harness and outlives the old console, so this load has to
    // bring the ports and channels in it back to the same values.
    EXPECT_EQ (h.describe(), first);

    const auto again = h.folder().child ("again.tevc");
    ASSERT_TRUE (h.console->saveConsole (again));
    ASSERT_TRUE (again.loadFileAsData (secondBytes));
    // Compared as bytes, so a difference in order, escaping or line ends would fail even where the
    // settings agree.
    EXPECT_EQ (secondBytes, firstBytes);
}
