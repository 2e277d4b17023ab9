// The strict checker on its own: the rarer findings, line places, and agreement with
// what the program itself writes.
#include "StrictCheck.h"

#include "support/ConsoleTestSupport.h"

#include <gtest/gtest.h>

namespace strictcheck
{
// Readable failures: found by the framework next to the type.
void PrintTo (const CFinding& finding, std::ostream* os)
{
    *os << finding.line << ": " << finding.text;
}
} // namespace strictcheck

namespace
{
using strictcheck::CFinding;
using strictcheck::CFormat;

// A definition whose identity takes the first line, so that the body starts on line 2.
juce::String definitionText (const juce::String& body)
{
    return "<InstrumentDefinition><InstrumentID>i</InstrumentID><ManufacturerName>m</ManufacturerName>"
           "<ManufacturerID>1</ManufacturerID><DeviceName>d</DeviceName><DeviceID>2</DeviceID>\n" +
           body + "\n</InstrumentDefinition>";
}

// A field of `size` bits (as many as `bit` when not given) below bit `bit` of the byte.
juce::String maskXml (const juce::String& name, const juce::String& source, int byte, int bit = 7,
                      int size = 0, const juce::String& children = {})
{
    // Bit is one above the highest bit written, so the default of 7, with the size following it,
    // covers bits 0-6. Bit 8 with size 4 covers bits 4-7 and bit 4 with size 4 covers bits 0-3,
    // which lets two masks share a byte without overlapping. The children go in last, for elements
    // such as SourceByte.
    return "<Mask><Name>" + name + "</Name><Source>" + source + "</Source><Byte>" + juce::String (byte) +
           "</Byte><Bit>" + juce::String (bit) + "</Bit><Size>" + juce::String (size > 0 ? size : bit) +
           "</Size><SourceBit>7</SourceBit>" + children + "</Mask>";
}

// `masks` is the comma-separated list of mask names. `attributes` is pasted straight after the
// closing quote of the mask attribute, so it has to begin with a space.
juce::String paramXml (const juce::String& id, const juce::String& masks,
                       const juce::String& message = "B0 07 00", const juce::String& attributes = {})
{
    // The range is given because a parameter without one has 0 as both minimum and maximum, which
    // is a finding of its own and would turn up in the cases about something else.
    return "<Param mask=\"" + masks + "\"" + attributes + "><ParamID>" + id + "</ParamID><FunctionName>" +
           id + "</FunctionName><Message>" + message + "</Message><ValueRangeMax>127</ValueRangeMax></Param>";
}
} // namespace

// Each case compares the complete list of findings, so an additional one fails it just as a
// missing one does. Whatever a case is not about must therefore be faultless: a mask under test,
// for instance, is listed by some parameter, since an unused mask is reported too.
TEST (StrictCheck, FindingsOfDefinitionsByKind)
{
    // Bytes are counted from 1: byte 3 of B0 07 00 is its last, and byte 4 lies beyond it. A
    // checksum leaves out the last byte of the message, so in F0 01 02 F7 a sum from byte 3 still
    // takes in 02, while a sum from byte 4 has nothing to add.
    const struct
    {
        // Names the case when its comparison fails; the checker never sees it.
        const char* what;
        juce::String body;
        // The line and text of each finding, in the order in which the checker returns them:
        // vectors are compared element by element, so the same findings in another order fail.
        std::vector<CFinding> expected;
    } cases[] = {
        { "masks and tables before or after the parameters are all found",
          "<ParamTable>" + paramXml ("p", "a", "B0 07 00", " valuetext=\"t\"") + "</ParamTable>\n<MaskList>" +
              maskXml ("a", "Data", 3) + "</MaskList><ValueTextList><ValueText name=\"t\"/></ValueTextList>",
          {} },
        { "a second mask of a name",
          "<MaskList>\n" + maskXml ("a", "Data", 3) + "\n" + maskXml ("a", "Data", 2) +
              "\n</MaskList><ParamTable>" + paramXml ("p", "a") + "</ParamTable>",
          { { 4, "a second mask `a`: parameters use the first" } } },
        { "a named mask that the loader drops",
          "<MaskList>" + maskXml ("a", "Data", 3) + maskXml ("bad", "Data", 3, 9) +
              "</MaskList><ParamTable>\n" + paramXml ("p", "a,bad") + "</ParamTable>",
          { { 3, "parameter `p` names mask `bad`, which is dropped for its errors" } } },
        { "a mask listed twice",
          "<MaskList>" + maskXml ("a", "Data", 3) + "</MaskList><ParamTable>\n" + paramXml ("p", "a, a") +
              "</ParamTable>",
          { { 3, "parameter `p` lists mask `a` twice: it writes bits 0-6 of byte 3 twice" } } },
        { "fields of one byte side by side, and a mask no parameter lists",
          "<MaskList>" + maskXml ("hi", "Channel", 1, 8, 4) + maskXml ("lo", "Data", 1, 4, 4) + "\n" +
              maskXml ("spare", "Data", 2) + "</MaskList><ParamTable>" + paramXml ("p", "hi,lo") +
              "</ParamTable>",
          { { 3, "mask `spare` is used by no parameter" } } },
        { "a mask beyond the message, which a one-byte message never reaches",
          "<MaskList>" + maskXml ("a", "Data", 4) + "</MaskList><ParamTable>\n" + paramXml ("p", "a") + "\n" +
              paramXml ("q", "a", "90") + "</ParamTable>",
          { { 3, "mask `a` writes byte 4, beyond the 3-byte message of parameter `p`" } } },
        { "a checksum replaced by a later one",
          "<MaskList>" + maskXml ("s1", "Checksum", 2) + maskXml ("s2", "Checksum", 3) +
              "</MaskList><ParamTable>\n" + paramXml ("p", "s1,s2", "F0 01 02 03 F7") + "</ParamTable>",
          { { 3, "checksum mask `s1` of parameter `p` is replaced by the later `s2`: only the last is "
                 "computed" } } },
        { "a checksum from the byte before the last, and one from the last",
          "<MaskList>" + maskXml ("from3", "Checksum", 1, 7, 7, "<SourceByte>3</SourceByte>") +
              maskXml ("from4", "Checksum", 1, 7, 7, "<SourceByte>4</SourceByte>") +
              "</MaskList><ParamTable>\n" + paramXml ("p", "from3", "F0 01 02 F7") + "\n" +
              paramXml ("q", "from4", "F0 01 02 F7") + "</ParamTable>",
          { { 4,
              "checksum mask `from4` sums from byte 4, but the message of parameter `q` has 4 bytes: no byte "
              "before its last is summed" } } },
        { "a source naming another parameter, exactly or not",
          "<MaskList>" + maskXml ("a", "Data", 3) + "\n" + maskXml ("o", "p", 2) + "\n" +
              maskXml ("x", "P", 2) + "</MaskList><ParamTable>" + paramXml ("p", "a,o") +
              paramXml ("q", "a,x") + "</ParamTable>",
          { { 4,
              "mask `x` has Source `P`, which is neither Channel, Data, AsciiData, Checksum nor a parameter, "
              "did you mean `p`?" } } },
        { "tables a parameter cannot reach",
          "<ValueTextList>\n<ValueText name=\"t\"/>\n<ValueText name=\"t\"/>\n<ValueText/>\n</ValueTextList>"
          "<ParamTable>" +
              paramXml ("p", "", "B0 07 00", " valuetext=\"t\"") + "</ParamTable>",
          { { 4, "a second value-text table `t`: parameters use the first" },
            { 5, "a value-text table without a name, which no parameter can use" } } },
        { "an attribute twice in different letter case, and one for XML tools",
          "<ParamTable>\n<Param valuetext=\"\" ValueText=\"t\" xmlns:x=\"urn:x\"><ParamID>p</ParamID>"
          "<FunctionName>p</FunctionName><ValueRangeMax>1</ValueRangeMax></Param></ParamTable>",
          { { 3, "attribute `ValueText` is ignored: only the first of that name on `Param` is read" } } },
        { "numbers in attributes",
          "<ValueTextList><ValueText name=\"t\">\n<Text value=\" 7 \">a</Text>\n<Text min=\"1k\" "
          "max=\"2\">b</Text>"
          "</ValueText></ValueTextList><ParamTable>" +
              paramXml ("p", "", "B0 07 00", " valuetext=\"t\"") + "</ParamTable>",
          { { 4, "`min` `1k` is not a whole number: it is read as 1" } } },
        { "the pacing of the input and a report template are known",
          "<MinInterval>20</MinInterval>\n<MaxBytesPerSecond>3k</MaxBytesPerSecond><ParamTable>"
          "<Param><ParamID>p</ParamID><FunctionName>p</FunctionName><Message>B0 07 00</Message>"
          "<ReceiveMessage>B0 08 00</ReceiveMessage><ValueRangeMax>1</ValueRangeMax></Param></ParamTable>",
          { { 3, "`MaxBytesPerSecond` `3k` is not a whole number: it is read as 3" } } },
        { "a mask beyond the report, though not beyond the message",
          "<MaskList>" + maskXml ("a", "Data", 3) +
              "</MaskList><ParamTable>\n<Param mask=\"a\"><ParamID>p</ParamID>"
              "<FunctionName>p</FunctionName><Message>B0 07 00</Message><ReceiveMessage>C0 "
              "07</ReceiveMessage>"
              "<ValueRangeMax>1</ValueRangeMax></Param></ParamTable>",
          { { 3, "mask `a` writes byte 3, beyond the 2-byte report of parameter `p`" } } },
        { "a parameter without a range",
          "<ParamTable>\n<Param><ParamID>p</ParamID><FunctionName>p</FunctionName></Param></ParamTable>",
          { { 3, "parameter `p` has the same minimum and maximum (0): its controls act as momentary "
                 "switches" } } },
    };

    // No instrument list is passed, as a definition is checked against its own masks, tables and
    // parameters.
    for (const auto& c : cases)
        EXPECT_EQ (strictcheck::checkText (definitionText (c.body), CFormat::definition), c.expected)
            << c.what;
}

TEST (StrictCheck, TheRootDecidesWhetherThereIsAnythingToSay)
{
    const struct
    {
        const char* text;
        CFormat format;
        std::vector<CFinding> expected;
    } cases[] = {
        // The loader refuses these with an alert: nothing more to say.
        { "<CustomLayout><Foo/></CustomLayout>", CFormat::definition, {} },
        { "<Console><Foo/></Console>", CFormat::layout, {} },
        { "<customlayout>\n<LayoutID>x</LayoutID></customlayout>",
          CFormat::layout,
          { { 1, "element `customlayout` is read as `CustomLayout` only because letter case is ignored" } } },
        { "<Console>\n<MidiIn>a</MidiIn>\n</Consol>",
          CFormat::console,
          { { 3, "not well-formed XML: Start-end tags mismatch" } } },
        { "", CFormat::console, { { 1, "not well-formed XML: no root element" } } },
    };
    for (const auto& c : cases)
        EXPECT_EQ (strictcheck::checkText (c.text, c.format), c.expected) << c.text;
}

TEST (StrictCheck, LinesAreCountedAsEditorsCountThem)
{
    // The folder has to outlive the loop, as each round overwrites the same file in it and the
    // checks after the loop use it again.
    CTempFolder temp;
    const juce::String lines[] = { "<Console>", "<Zoom>1</Zoom>", "", "<Zom>2</Zom>", "</Console>" };
    for (const char* end : { "\n", "\r\n", "\r" })
    {
        juce::String text;
        for (const auto& line : lines)
            text += line + end;
        // Read from a file as the loaders read it, accented name and all.
        const auto file = temp.child (juce::CharPointer_UTF8 ("\xc3\xa9t\xc3\xa9.tevc"));
        // The null last argument keeps the line ends as they are in the text. By default JUCE
        // would write every one of them as \r\n, and the three rounds would test the same file.
        ASSERT_TRUE (file.replaceWithText (text, false, false, nullptr));
        const std::vector<CFinding> expected {
            { 4, "unknown element `Zom` in `Console`, did you mean `Zoom`?" }
        };
        EXPECT_EQ (strictcheck::checkFile (file, CFormat::console), expected) << juce::String (end).quoted();
    }

    // Nothing to read is nothing to say: the loader reports it.
    EXPECT_TRUE (strictcheck::checkFile (temp.child ("missing.tevc"), CFormat::console).empty());
    // Unlike the missing file, a folder does exist, but it has no text to read either.
    EXPECT_TRUE (strictcheck::checkFile (temp.get(), CFormat::console).empty());
}

// The layout is written first and then loaded into the console, so the console file is checked
// with a layout that has been through the writer and the loader.
TEST (StrictCheck, WhatTheProgramWritesPassesClean)
{
    CConsoleHarness h;
    const std::vector<CFinding> none;

    // A layout with everything its writer writes: controls with and without pickets, a group with
    // both flags, a bank, named pages.
    CLayout layout;
    ASSERT_TRUE (h.loadLayout (layout,
                               layoutXml (controlXml (1, "keys", "vol", 2, "<Display1>Vol</Display1>") +
                                          controlXml (9, "keys", "spread") +
                                          "<PageList><Page>One</Page><Page>Two</Page></PageList>"),
                               "source.tevl"));
    layout.findControl (1)->pickets = true;
    auto* group = layout.addGroup (1, 3);
    // The pointer is written through in the next lines, so the test has to stop here when no group
    // was made.
    ASSERT_NE (group, nullptr);
    group->GroupName = "G";
    group->bars = group->pickets = true;
    auto* bank = layout.addBank (9);
    ASSERT_NE (bank, nullptr);
    bank->GroupName = "Bank";
    const auto layoutFile = h.temp.child ("written.tevl");
    // A failed save has to end the test: checkFile finds nothing in a file it cannot read, so the
    // comparison with `none` would pass without anything having been checked.
    ASSERT_TRUE (layout.save (layoutFile));
    // The harness's instruments are passed along so that the controls' instruments and parameters
    // can be looked up as well.
    EXPECT_EQ (strictcheck::checkFile (layoutFile, CFormat::layout, &h.list), none)
        << layoutFile.loadFileAsString();

    // A console file with that layout shown and turned since, the zoom and the instruments.
    auto shown = std::make_unique<CLayout>();
    ASSERT_TRUE (shown->load (layoutFile, h.console.get()));
    shown->findControl (1)->setValue (99);
    // The layout is handed over to the console here, so the control has to be turned before this
    // line; `shown` must not be used after it.
    ASSERT_TRUE (h.console->addLayout (std::move (shown), true));
    h.console->zoomPercent = 150;
    const auto consoleFile = h.temp.child ("written.tevc");
    ASSERT_TRUE (h.console->saveConsole (consoleFile));
    const auto text = consoleFile.loadFileAsString();
    // Shows that the file really holds these elements. Without this, a console file lacking them
    // could pass the check simply because there was less in it to find fault with.
    for (const char* part : { "<Values>", "<Zoom>", "<SplitItem>", "<Instrument>" })
        EXPECT_TRUE (text.contains (part)) << part << "\n" << text;
    EXPECT_EQ (strictcheck::checkFile (consoleFile, CFormat::console), none) << text;
}

TEST (StrictCheck, TextsAreReadAsTheLoaderDecodesThem)
{
    // Where a bare XML parser reads otherwise than the loader: it ends a text at a reference to
    // character 0, and turns a line end in an attribute value into a space.
    const auto text = definitionText (
        "<MaskList>" + maskXml ("a", "Data&#0;", 3) + "</MaskList><ParamTable>" + paramXml ("p", "a") +
        "</ParamTable>\n<ValueTextList><ValueText name=\"soft\nhard\"/></ValueTextList><ParamTable>\n" +
        paramXml ("q", "", "B0 07 00", " valuetext=\"soft hard\"") + "</ParamTable>");
    const std::vector<CFinding> expected {
        { 2, "mask `a` has Source `Data&#0;`, which is neither Channel, Data, AsciiData, Checksum nor a "
             "parameter" },
        { 3, "value-text table `soft\nhard` is used by no parameter" },
        { 5, "parameter `q` names value-text table `soft hard`, which the file does not define, did you mean "
             "`soft\nhard`?" },
    };
    EXPECT_EQ (strictcheck::checkText (text, CFormat::definition), expected);

    // What the loader made of the same text.
    CDefinitionHarness harness;
    // Loading the same text ties the expected findings to the loader's behaviour: if its decoding
    // changed, these expectations would fail even though the checker still agreed with its own.
    CInstrument instrument;
    ASSERT_TRUE (harness.load (instrument, text));
    ASSERT_EQ (instrument.masks.size(), 1u);
    // The reference stays in the Source as literal characters, so it is not equal to `Data`. The
    // mask is kept all the same, unlike one whose Bit is out of range.
    EXPECT_EQ (instrument.masks[0].Source, "Data&#0;");
    ASSERT_EQ (instrument.params.size(), 2u);
    // -1 is the index of a parameter without a table: the name with the space did not match the
    // one with the line break.
    EXPECT_EQ (instrument.params[1].valueTextIndex, -1);
}

TEST (StrictCheck, OlderControlsFindTheirInstrumentByManufacturerAndDevice)
{
    CLayoutHarness h;
    const auto older =
        [] (int id, const juce::String& manufacturer, const juce::String& device, const juce::String& param)
    {
        return "\n<Control><ControlID>" + juce::String (id) + "</ControlID><ManufacturerID>" + manufacturer +
               "</ManufacturerID><DeviceID>" + device + "</DeviceID><ParamID>" + param +
               "</ParamID><Channel>0</Channel></Control>";
    };
    // The second control 3 is no duplicate, because the first named no known instrument and does
    // not count as placed. The second control 1 is one, although it belongs to another instrument.
    // Control 4, with its empty DeviceID, brings no finding.
    const auto text =
        layoutXml (older (1, "m1", "d1", "vol") + older (2, "m1", "d1", "vl") + older (3, "M1", "d1", "vol") +
                   older (3, "m2", "d2", "vol") + older (1, "m2", "d2", "vol") + older (4, "m1", "", "vol"));
    const std::vector<CFinding> expected {
        { 3, "control 2: instrument `synth` (by its ManufacturerID and DeviceID) has no parameter `vl`, did "
             "you mean `vol`?" },
        // IDs are compared exactly; the loader drops the control, so the next 3 is the first.
        { 4, "control 3 names its instrument by ManufacturerID `M1` and DeviceID `d1`, which no definition "
             "has" },
        { 6, "control 1 is placed again (first at line 2)" },
    };
    EXPECT_EQ (strictcheck::checkText (text, CFormat::layout, &h.list), expected);

    // The loader keeps the controls the check places, and binds all but the one it finds fault with.
    CLayout layout;
    ASSERT_TRUE (h.loadLayout (layout, text));
    // Holds the ControlID with the instrument found for it, and whether the control is bound to a
    // parameter.
    std::vector<std::pair<juce::String, bool>> kept;
    for (const auto& control : layout.getControls())
        kept.emplace_back (juce::String (control->ControlID) + " " + control->InstrumentID,
                           control->isBound());
    // Of six controls four are kept. The 3 with `M1` and the 4 without a device are dropped, while
    // control 2 stays but unbound, since `synth` has no `vl`. Both controls numbered 1 remain; the
    // list runs by ControlID, and here the one placed later stands before the earlier.
    const std::vector<std::pair<juce::String, bool>> expectedKept {
        { "1 gm", true }, { "1 synth", true }, { "2 synth", false }, { "3 gm", true }
    };
    EXPECT_EQ (kept, expectedKept);
}
