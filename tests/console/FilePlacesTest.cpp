// Every loader's alert about one record of its file says where the record is: its line, and
// the record by its name or number where it has one.
#include "support/ConsoleTestSupport.h"

#include <gtest/gtest.h>

namespace
{
// The alerts about a file's content as their first argument and the place.
const char* const placingTable = R"(
"AlertText7" = "%1$s|%3$s"
"AlertText8" = "%1$s|%3$s"
"AlertText9" = "%1$s|%3$s"
"AlertText10" = "%1$s|%3$s"
)";

const char* const identity =
    "<InstrumentID>i</InstrumentID><ManufacturerName>M</ManufacturerName>"
    "<ManufacturerID>m</ManufacturerID><DeviceName>D</DeviceName><DeviceID>d</DeviceID>";
} // namespace

// Each case feeds one faulty text to its loader and compares the whole list of alerts, so a
// missing, extra or reordered alert fails as surely as a wrong line.
TEST (FilePlaces, EachLoadersAlertsNameTheRecordAndItsLine)
{
    enum class Kind
    {
        definition,
        layout,
        console
    };
    const struct
    {
        Kind kind;
        // An @ stands for the harness's temporary folder, which has no path until the harness
        // exists.
        juce::String text;
        std::vector<const char*> alerts;
    } cases[] = {
        { Kind::definition,
          juce::String ("<InstrumentDefinition>\n") + identity +
              "\n<MaskList>\n"
              "<Mask><Name>m</Name><Bit>1</Bit></Mask>\n<Other/>\n</MaskList>\n"
              "<ValueTextList><ValueText name=\"vt\">\n<Text "
              "min=\"3\">x</Text>\n</ValueText></ValueTextList>\n"
              "<ParamTable>\n<Param><FunctionName>F</FunctionName></Param>\n"
              "<Param><ParamID>p</ParamID></Param>\n</ParamTable>\n</InstrumentDefinition>",
          { "8:Byte|mask m (line 4)", "9:Other|list MaskList (line 5)", "10:Text|value text vt (line 8)",
            "8:ParamID|the parameter at line 11", "8:FunctionName|parameter p (line 12)" } },
        { Kind::definition,
          "<?xml "
          "version=\"1.0\"?>\n<InstrumentDefinition>\n<InstrumentID>i</InstrumentID>\n</"
          "InstrumentDefinition>",
          { "8:ManufacturerName|root element InstrumentDefinition (line 2)" } },
        { Kind::definition,
          "\n\n<CustomLayout/>",
          { "7:InstrumentDefinition|root element CustomLayout (line 3)" } },
        // Controls are read in the order of their numbers, a record without one first.
        { Kind::layout,
          "<CustomLayout>\n<LayoutID>l</LayoutID>\n"
          "<Control><ControlID>12</ControlID><InstrumentID>synth</InstrumentID><ParamID>vol</ParamID>"
          "<Channel>16</Channel></Control>\n"
          "<Control><InstrumentID>synth</InstrumentID></Control>\n"
          "<DisplayGroups>\n<DisplayGroup><StartControl>1</StartControl></DisplayGroup>\n</DisplayGroups>\n"
          "<PageList>\n<Page>One</Page><Junk/>\n</PageList>\n</CustomLayout>",
          { "8:ControlID|the control at line 4", "8:GroupName|the display group at line 6",
            "9:Junk|list PageList (line 9)", "8:Channel|control 12 (line 3)" } },
        { Kind::layout,
          "<CustomLayout>\n</CustomLayout>",
          { "8:LayoutID|root element CustomLayout (line 1)" } },
        { Kind::console,
          "<Console><InstrumentsDirectory>@/instruments</InstrumentsDirectory>\n<LayoutList>\n"
          "<Layout><LayoutID>x</LayoutID></Layout>\n<Stray/>\n</LayoutList>\n<Split><Bad/></Split>\n"
          "<InstrumentList>\n<Instrument><InstrumentID></InstrumentID></Instrument>\n"
          "<Instrument><Name>Old</Name><ManufacturerID>m</ManufacturerID></Instrument>\n"
          "</InstrumentList></Console>",
          { "7:LayoutPath|layout entry x (line 3)", "9:Stray|list LayoutList (line 4)",
            "9:Bad|list Split (line 6)", "8:InstrumentID|the instrument at line 8",
            "7:DeviceID|instrument Old (line 9)" } },
        { Kind::console, "<!-- a console -->\n<Layouts/>", { "7:Console|root element Layouts (line 2)" } },
    };

    for (const auto& c : cases)
    {
        // A new harness for each case keeps the alerts of one text out of the next comparison.
        CConsoleHarness h;
        // Must be a named object that outlives the load, since the alerts get their argument|place
        // form from this table.
        CScopedTranslations table (placingTable);
        const auto text = c.text.replace ("@", h.temp.get().getFullPathName());
        // Whether the file is taken in the end is each loader's own test's concern.
        CInstrument instrument;
        CLayout layout;
        // Only the console's text goes through a file; any kind other than the first two ends up
        // there.
        if (c.kind == Kind::definition)
            h.load (instrument, text);
        else if (c.kind == Kind::layout)
            h.loadLayout (layout, text);
        else
            h.console->loadConsole (h.write ("main_console.tevc", text));

        juce::StringArray expected;
        for (const auto* alert : c.alerts)
            expected.add (alert);
        // A failure prints the text as the table holds it, with @ unreplaced, to tell which case
        // it was.
        EXPECT_EQ (h.alerts(), expected) << c.text;
    }
}
