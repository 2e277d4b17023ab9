#include "instruments/XmlReading.h"
#include "support/ChildProcess.h"
#include "support/InstrumentTestSupport.h"

#include <gtest/gtest.h>

namespace
{
juce::String mask (const juce::String& fields, const juce::String& attributes = {})
{
    return "<MaskList><Mask" + attributes + ">" + fields + "</Mask></MaskList>";
}

const juce::String goodMaskFields =
    "<Name>m</Name><Source>Data</Source><Byte>3</Byte><Bit>7</Bit><Size>7</Size>"
    "<SourceBit>7</SourceBit>";
} // namespace

TEST (DefinitionLoader, MaskFieldsAreCheckedInOrderAndTheFirstFailureNamed)
{
    const struct
    {
        const char* fields;
        const char* expected; // "" when the mask is kept
    } cases[] = {
        { "<Source>Data</Source><Byte>3</Byte><Bit>7</Bit><Size>7</Size><SourceBit>7</SourceBit>", "Name" },
        { "<Name>m</Name><Bit>0</Bit><Size>0</Size>", "Byte" },
        { "<Name>m</Name><Byte>256</Byte><Bit>7</Bit><Size>7</Size><SourceBit>7</SourceBit><Source>D</"
          "Source>",
          "Byte" },
        { "<Name>m</Name><Byte>1</Byte><Bit>0</Bit><Size>9</Size>", "Bit" },
        { "<Name>m</Name><Byte>1</Byte><Bit>9</Bit><Size>1</Size>", "Bit" },
        { "<Name>m</Name><Byte>1</Byte><Bit>8</Bit><Size>0</Size><SourceBit>0</SourceBit>", "Size" },
        { "<Name>m</Name><Byte>1</Byte><Bit>8</Bit><Size>9</Size>", "Size" },
        { "<Name>m</Name><Byte>1</Byte><Bit>8</Bit><Size>8</Size><SourceByte>0</SourceByte>", "SourceByte" },
        { "<Name>m</Name><Byte>1</Byte><Bit>8</Bit><Size>8</Size><SourceBit>17</SourceBit>", "SourceBit" },
        { "<Name>m</Name><Byte>1</Byte><Bit>8</Bit><Size>8</Size><SourceBit>16</SourceBit>", "Source" },
        { "<Name>m</Name><Byte>1</Byte><Bit>8</Bit><Size>8</Size><SourceBit>16</SourceBit><Source>x</Source>",
          "" },
        // 257 keeps its low byte, 1.
        { "<Name>m</Name><Byte>257</Byte><Bit>1</Bit><Size>1</Size><SourceBit>1</SourceBit><Source>x</"
          "Source>",
          "" },
    };

    for (const auto& c : cases)
    {
        CDefinitionHarness harness;
        CInstrument instrument;
        EXPECT_TRUE (harness.load (instrument, definition (mask (c.fields))));
        const juce::String expected (c.expected);
        EXPECT_EQ (harness.alertsWithoutPath(),
                   expected.isEmpty() ? juce::StringArray() : juce::StringArray ("8:" + expected))
            << c.fields;
        EXPECT_EQ (instrument.masks.size(), expected.isEmpty() ? 1u : 0u) << c.fields;
    }
}

TEST (DefinitionLoader, DerivedMasksAndChecksumKind)
{
    const struct
    {
        int bit, size, sourceBit;
        const char* cstype;
        int destMask, sourceMask, expectedCstype;
    } cases[] = {
        { 4, 2, 4, nullptr, 0x0C, 0x000C, 0 }, { 8, 8, 16, "1", 0xFF, 0xFF00, 1 },
        { 2, 5, 7, "2", 0x03, 0x007C, 0 },     { 7, 7, 14, " 1", 0x7F, 0x3F80, 1 },
        { 1, 1, 1, "yes", 0x01, 0x0001, 0 },   { 4, 4, 4, "-1", 0x0F, 0x000F, 0 },
    };

    for (const auto& c : cases)
    {
        CDefinitionHarness harness;
        CInstrument instrument;
        const auto fields = "<Name>m</Name><Source>Data</Source><Byte>1</Byte><Bit>" + juce::String (c.bit) +
                            "</Bit><Size>" + juce::String (c.size) + "</Size><SourceBit>" +
                            juce::String (c.sourceBit) + "</SourceBit>";
        const auto attributes =
            c.cstype != nullptr ? " cstype=\"" + juce::String (c.cstype) + "\"" : juce::String();
        ASSERT_TRUE (harness.load (instrument, definition (mask (fields, attributes))));
        ASSERT_EQ (instrument.masks.size(), 1u);
        EXPECT_EQ (instrument.masks[0].destMask, c.destMask) << c.bit << "/" << c.size;
        EXPECT_EQ (instrument.masks[0].sourceMask, c.sourceMask) << c.sourceBit << "/" << c.size;
        EXPECT_EQ (instrument.masks[0].cstype, c.expectedCstype) << (c.cstype ? c.cstype : "absent");
        EXPECT_EQ (instrument.masks[0].SourceByte, 1);
    }
}

TEST (DefinitionLoader, ParamMaskListKeepsKnownNamesInOrderSilently)
{
    CDefinitionHarness harness;
    CInstrument instrument;
    const auto maskFields = [] (const char* name)
    {
        return "<Mask><Name>" + juce::String (name) + "</Name>" +
               goodMaskFields.fromFirstOccurrenceOf ("</Name>", false, false) + "</Mask>";
    };

    ASSERT_TRUE (harness.load (
        instrument,
        definition ("<MaskList>" + maskFields ("a") + maskFields ("c") + maskFields ("a") +
                    "</MaskList><ParamTable>"
                    "<Param mask=\" c , b,, a ,\"><ParamID>p</ParamID><FunctionName>P</FunctionName></Param>"
                    "<Param mask=\"A\"><ParamID>q</ParamID><FunctionName>Q</FunctionName></Param>"
                    "</ParamTable>")));
    EXPECT_TRUE (harness.alerts().isEmpty());
    ASSERT_EQ (instrument.params.size(), 2u);
    EXPECT_EQ (instrument.params[0].maskIndexes, (std::vector<int> { 1, 0 })); // a is its first match
    EXPECT_TRUE (instrument.params[1].maskIndexes.empty());                    // names match exactly
}

TEST (DefinitionLoader, ValueTextsInsertSortedAndLookUpByLargestMinBelow)
{
    CDefinitionHarness harness;
    CInstrument instrument;
    ASSERT_TRUE (harness.load (instrument, definition (R"(
        <ParamTable><Param valuetext="levels"><ParamID>p</ParamID><FunctionName>P</FunctionName></Param>
                    <Param valuetext="unknown"><ParamID>q</ParamID><FunctionName>Q</FunctionName></Param></ParamTable>
        <ValueTextList>
          <ValueText name="levels">
            <Text min="5" max="20">High</Text>
            <Text min="0" max="10">Low</Text>
            <Text value="30">Top</Text>
            <Text value="30">Top again</Text>
            <Text value="3"></Text>
            <Text min="10" max="5">Backwards</Text>
            <Text min="1">Half</Text>
            <Text value="-3802006">Absent value, no range</Text>
            <Text min="-2147483648" max="2147483647">Everything</Text>
            <Text min="0" max="2147483647">Too wide by one</Text>
            <Text min="1" max="2147483647">Widest</Text>
            <Note>not a text</Note>
          </ValueText>
          <ValueText/>
        </ValueTextList>)")));

    EXPECT_EQ (harness.alertsWithoutPath(),
               juce::StringArray ({ "10:Text", "10:Text", "10:Text", "10:Text", "10:Text", "9:Note" }));
    ASSERT_EQ (instrument.valueTexts.size(), 2u);
    EXPECT_EQ (instrument.valueTexts[1].name, "");
    EXPECT_EQ (instrument.params[0].valueTextIndex, 0); // refers to a list defined after it
    EXPECT_EQ (instrument.params[1].valueTextIndex, -1);

    const auto& levels = instrument.valueTexts[0];
    juce::StringArray order;
    for (const auto& entry : levels.getEntries())
        order.add (entry.text);
    // An equal min goes in front of the older entry.
    EXPECT_EQ (order, juce::StringArray ({ "Low", "Widest", "High", "Top again", "Top" }));

    // The entry with the largest min not above the value decides, even where a wider one covers it;
    // of two equal mins the one read first is further back and so decides.
    const std::pair<int, const char*> lookups[] = { { 7, "High" }, { 3, "Widest" }, { 0, "Low" }, { 25, "" },
                                                    { -1, "" },    { 30, "Top" },   { 31, "" } };
    for (const auto& [value, text] : lookups)
        EXPECT_EQ (levels.getText (value), text) << value;
}

TEST (DefinitionLoader, ValueTextsSortedOnceLieAsInsertedOneByOne)
{
    // Ascending, descending and shuffled mins with many repeats: assign must leave the order that
    // inserting one at a time gives (an equal min in front of the older entry).
    juce::Random random (16);
    for (int pattern = 0; pattern < 3; ++pattern)
    {
        std::vector<CValueText> entries;
        for (int i = 0; i < 2000; ++i)
        {
            const int min = pattern == 0 ? i / 3 : pattern == 1 ? (2000 - i) / 3 : random.nextInt (50);
            entries.push_back ({ min, min + random.nextInt (5), juce::String (i) });
        }
        CInstrumentValueText inserted, assigned;
        for (const auto& entry : entries)
            inserted.insert (entry);
        assigned.assign (entries);
        ASSERT_EQ (assigned.getEntries().size(), inserted.getEntries().size());
        for (size_t i = 0; i < entries.size(); ++i)
            ASSERT_EQ (assigned.getEntries()[i].text, inserted.getEntries()[i].text)
                << pattern << " at " << i;
    }
}

TEST (DefinitionLoader, OverlappingRangesFollowTheLargestMin)
{
    CInstrumentValueText table;
    table.insert ({ 0, 10, "Low" });
    table.insert ({ 5, 20, "High" });
    EXPECT_EQ (table.getText (7), "High");
    EXPECT_EQ (table.getText (3), "Low");
    EXPECT_EQ (table.getText (25), "");

    const CValueText low { std::numeric_limits<int>::min(), 0, "a" },
        high { std::numeric_limits<int>::max(), 0, "b" };
    EXPECT_LT (CValueTextComparator::compareElements (&low, &high), 0);
    EXPECT_GT (CValueTextComparator::compareElements (&high, &low), 0);
    EXPECT_GT (CValueTextComparator::compareElements (nullptr, &low), 0);
    EXPECT_EQ (CValueTextComparator::compareElements (nullptr, nullptr), 0);
}

TEST (DefinitionLoader, NamesMatchInAnyCaseValuesExactly)
{
    CDefinitionHarness harness;
    CInstrument instrument;
    ASSERT_TRUE (harness.load (instrument, R"(<instrumentdefinition GLOBAL="Yes">
        <instrumentid> spaced id </instrumentid><MANUFACTURERNAME>Maker</MANUFACTURERNAME>
        <manufacturerID>m</manufacturerID><devicename>Dev</devicename><DEVICEID>d</DEVICEID>
        <masklist><MASK><name>m</name><SOURCE>Data</SOURCE><byte>1</byte><BIT>7</BIT><size>7</size><sourcebit>7</sourcebit></MASK></masklist>
        <paramtable>
          <PARAM MASK="m" TOGGLE="momentary"><paramid>p</paramid><FUNCTIONNAME>Pushed</FUNCTIONNAME>
                 <message>90 3C 7F 90 3C 00</message><valuerangemin> -5x</valuerangemin><VALUERANGEMAX>+12</VALUERANGEMAX></PARAM>
          <Param toggle="Momentary"><ParamID>q</ParamID><FunctionName>Capital</FunctionName></Param>
          <Param><ParamID>r</ParamID><FunctionName>first</FunctionName><FunctionName>last wins</FunctionName></Param>
        </paramtable></instrumentdefinition>)"));

    EXPECT_TRUE (harness.alerts().isEmpty()) << harness.alerts().joinIntoString ("\n");
    EXPECT_EQ (instrument.InstrumentID, " spaced id ");
    EXPECT_TRUE (instrument.global);
    EXPECT_EQ (instrument.getDisplayName(), "Maker-Dev");
    ASSERT_EQ (instrument.params.size(), 3u);
    EXPECT_TRUE (instrument.params[0].momentary);
    EXPECT_FALSE (instrument.params[1].momentary);
    EXPECT_EQ (instrument.params[0].maskIndexes, std::vector<int> { 0 });
    EXPECT_EQ (instrument.params[0].ValueRangeMin, -5);
    EXPECT_EQ (instrument.params[0].ValueRangeMax, 12);
    EXPECT_EQ (instrument.params[0].Message, "90 3C 7F 90 3C 00");
    EXPECT_EQ (instrument.params[2].FunctionName, "last wins");
    EXPECT_EQ (instrument.getParamIDs(), juce::StringArray ({ "p", "q", "r" }));
    EXPECT_EQ (instrument.findParam ("q"), 1);
    EXPECT_EQ (instrument.findParam ("Q"), -1);
}

// Parameters are found through an index once loaded: the first of a repeated ID, as a search
// would, in a copy too, and IDs added after loading are still found.
TEST (DefinitionLoader, ParameterLookupsKeepTheFirstMatchAndFollowLaterChanges)
{
    CDefinitionHarness harness;
    CInstrument instrument;
    ASSERT_TRUE (harness.load (
        instrument, definition ("<ParamTable>" + parameterXml ("a", "A", 1) + parameterXml ("b", "B", 1) +
                                parameterXml ("a", "A2", 1) + parameterXml ("c", "C", 1) + "</ParamTable>")));
    ASSERT_EQ (instrument.getParamIDs(), juce::StringArray ({ "a", "b", "a", "c" }));

    const auto expectLookups = [&instrument] (std::initializer_list<std::pair<const char*, int>> lookups)
    {
        for (const auto& [id, index] : lookups)
            EXPECT_EQ (instrument.findParam (id), index) << id;
    };
    expectLookups ({ { "a", 0 }, { "b", 1 }, { "c", 3 }, { "d", -1 }, { "", -1 } });

    const CInstrument copy (instrument);
    EXPECT_EQ (copy.findParam ("c"), 3);

    // Added later, one of them again under an ID the first already has.
    CParam added;
    added.ParamID = "d";
    instrument.addParam (added);
    added.ParamID = "a";
    instrument.addParam (added);
    expectLookups ({ { "d", 4 }, { "c", 3 }, { "a", 0 }, { "e", -1 } });
    EXPECT_EQ (instrument.getParamIDs(), juce::StringArray ({ "a", "b", "a", "c", "d", "a" }));
    // A copy made before knows none of them.
    EXPECT_EQ (copy.findParam ("d"), -1);
}

TEST (DefinitionLoader, ParameterProblemsComeBeforeTheMissingIdentity)
{
    CDefinitionHarness harness;
    CInstrument instrument;
    EXPECT_FALSE (instrument.loadDefinition (
        juce::File (TEV_FIXTURES_DIR).getChildFile ("instruments/no-device-id.tevi")));
    const auto path =
        juce::File (TEV_FIXTURES_DIR).getChildFile ("instruments/no-device-id.tevi").getFullPathName();
    juce::StringArray expected;
    for (const char* name : { "ParamID", "FunctionName", "DeviceID" })
        expected.add ("8:" + juce::String (name) + "|" + path);
    EXPECT_EQ (harness.alerts(), expected);

    // Only the first missing identity is named.
    CInstrument bare;
    EXPECT_FALSE (harness.load (
        bare, "<InstrumentDefinition><DeviceName>x</DeviceName></InstrumentDefinition>", "bare.tevi"));
    EXPECT_EQ (harness.alertsWithoutPath ("bare.tevi").strings.getLast(), "8:InstrumentID");
}

TEST (DefinitionLoader, GlobalAttributeReadsLikeABoolean)
{
    const std::pair<const char*, bool> cases[] = { { "", false },
                                                   { " global=\"true\"", true },
                                                   { " global=\" 1\"", true },
                                                   { " global=\"yes\"", true },
                                                   { " global=\"no\"", false },
                                                   { " global=\"0\"", false } };
    for (const auto& [attribute, expected] : cases)
    {
        CDefinitionHarness harness;
        CInstrument instrument;
        ASSERT_TRUE (harness.load (instrument, definition ({}, attribute)));
        EXPECT_EQ (instrument.global, expected) << attribute;
    }
}

TEST (DefinitionLoader, UnreadableFilesFailWithTheirErrors)
{
    const auto bad = juce::File (TEV_FIXTURES_DIR).getChildFile ("instruments/bad");
    const std::pair<const char*, int> cases[] = {
        { "empty.tevi", 6 }, { "not-xml.tevi", 6 }, { "binary.tevi", 6 }, { "missing.tevi", 5 }
    };

    for (const auto& [name, code] : cases)
    {
        CDefinitionHarness harness;
        CInstrument instrument;
        const auto file = bad.getChildFile (name);
        EXPECT_FALSE (instrument.loadDefinition (file)) << name;
        ASSERT_EQ (harness.services.alertCodes(), std::vector<int> { code }) << name;
        EXPECT_TRUE (harness.alerts()[0].endsWith (file.getFullPathName())) << harness.alerts()[0];
    }

    // A truncated file parses as far as it goes; what it lacks is then missing.
    CDefinitionHarness harness;
    CInstrument truncated;
    EXPECT_FALSE (truncated.loadDefinition (bad.getChildFile ("truncated.tevi")));
    EXPECT_FALSE (harness.services.alertCodes().empty());
    for (auto code : harness.services.alertCodes())
        EXPECT_TRUE (code >= 5 && code <= 10) << code;

    CDefinitionHarness quiet;
    CInstrument nothing;
    EXPECT_FALSE (nothing.loadDefinition (juce::File()));
    EXPECT_TRUE (quiet.alerts().isEmpty());

    CDefinitionHarness wrongRoot;
    CInstrument layout;
    EXPECT_FALSE (wrongRoot.load (layout, "<CustomLayout/>"));
    EXPECT_EQ (wrongRoot.alertsWithoutPath(), juce::StringArray ("7:InstrumentDefinition"));
}

TEST (DefinitionLoader, HostileDocumentsAreRefusedQuickly)
{
    const auto deep =
        juce::String::repeatedString ("<a>", 100000) + juce::String::repeatedString ("</a>", 100000);
    const auto entities =
        juce::String (R"(<?xml version="1.0"?><!DOCTYPE x [<!ENTITY a "&a;&a;"><!ENTITY b "&a;">]>)") +
        definition ("<ParamTable><Param><ParamID>&b;</ParamID></Param></ParamTable>");
    const auto external = juce::String (R"(<!DOCTYPE x SYSTEM "/etc/passwd">)") + definition ("");

    for (const auto& text : { deep, entities, definition ("", "") + deep })
    {
        CDefinitionHarness harness;
        CInstrument instrument;
        EXPECT_FALSE (harness.load (instrument, text));
        EXPECT_EQ (harness.services.alertCodes(), std::vector<int> { 6 });
    }

    CDefinitionHarness harness;
    CInstrument instrument;
    EXPECT_TRUE (harness.load (instrument, external));
    EXPECT_EQ (instrument.InstrumentID, "test");
}

// Processing instructions carry nothing the program reads: they are left out of an element's
// text wherever they stand, and stay what they are inside an attribute value or a CDATA section.
// The framework's parser looped forever on some (found by fuzzing the definition loader), so
// each document is parsed in a child process with an alarm: a regression fails instead of
// hanging the run.
TEST (XmlReading, ProcessingInstructionsInsideElementsAreLeftOut)
{
    struct Case
    {
        const char* xml;
        const char* text;     // of the root, its direct text children joined; null: may be refused
        const char* children; // the tags of its child elements
        const char* attribute;
    };
    const Case cases[] = {
        { "<a><?x?>t</a>", "t", "", "" },
        { "<a>one<?pi data?>two</a>", "onetwo", "", "" },
        { "<a><b/><?x y?> text <c/></a>", " text ", "b c", "" },
        // A value or a CDATA section holds its text as written.
        { "<?xml version=\"1.0\"?><a x=\"<?no?>\">v</a>", "v", "", "<?no?>" },
        { "<a><!-- <?x?> -->t</a>", "t", "", "" },
        { "<a><![CDATA[<?x?>]]>t</a>", "<?x?>t", "", "" },
        { "<a>< \"<?x?>t</a>", nullptr, "", "" }, // refused, as long as it returns
        { "<a><<?"
          "?>?x?>t</a>",
          nullptr, "", "" },
        { "<a><?unended t</a>", nullptr, "", "" },
        { "<a><b><?x?>in b</b><?y?>after</a>", "after", "b", "" },
    };

    for (const auto& test : cases)
    {
        const int status = runInChild (
            [&test]
            {
                limitChildTime (10);
                juce::String error;
                const auto document = xmlread::parseText (test.xml, error);
                if (test.text == nullptr)
                    return document == nullptr ? 0 : 4;
                if (document == nullptr)
                    return 1;
                const auto root = document->getRoot();
                juce::StringArray tags;
                for (const auto child : root.children())
                    tags.add (child.getTag());
                if (root.getText() != test.text || tags.joinIntoString (" ") != test.children)
                    return 2;
                return root.getAttribute ("x") == test.attribute ? 0 : 3;
            });
        EXPECT_EQ (status, 0)
            << test.xml << " (-1: hung or crashed, 1: refused, 2: content, 3: attribute, 4: not refused)";
    }

    // A definition the fuzzer made, where a stray quote hid one from the scan that came first.
    const int fuzzed = runInChild (
        []
        {
            limitChildTime (10);
            CScriptedServices services;
            CInstrument instrument;
            instrument.loadDefinition (
                juce::File (TEV_FIXTURES_DIR).getChildFile ("fuzz/instruction-in-text.tevi"));
            return services.alertCodes().empty() ? 1 : 0;
        });
    EXPECT_EQ (fuzzed, 0);

    // And so a definition file with one loads.
    CDefinitionHarness harness;
    CInstrument instrument;
    EXPECT_TRUE (harness.load (instrument, definition ("<?editor note?>\n<ParamTable/>")));
    EXPECT_TRUE (harness.alerts().isEmpty()) << harness.alerts().joinIntoString ("\n");
}

// Found by fuzzing: the framework steps over an invalid UTF-8 sequence without looking for the
// text's end, so a file with a stray lead byte was read beyond its text, and it copied a longer
// encoding than a character needs into room for the shortest. Such bytes now read as the
// Latin-1 characters an 8-bit file means by them.
TEST (XmlReading, BytesThatAreNoUtf8ReadAsLatin1)
{
    struct Case
    {
        const char* bytes; // the manufacturer's name in the file
        const char* name;  // as read, in UTF-8
    };
    const Case cases[] = {
        { "Caf\xE9", "Caf\xC3\xA9" },                         // Latin-1
        { "Caf\xC3\xA9", "Caf\xC3\xA9" },                     // UTF-8 stays as it is
        { "\xF0\x9F\x8E\xB9 Keys", "\xF0\x9F\x8E\xB9 Keys" }, // four bytes too
        { "Cut \xF0\x9F", "Cut \xC3\xB0\xC2\x9F" },           // a sequence cut short
        { "\xC0\xAF\xFF", "\xC3\x80\xC2\xAF\xC3\xBF" },       // bytes no UTF-8 text holds
        // Longer encodings than a character needs, a surrogate, beyond Unicode: each byte alone.
        { "\xE0\x98\x98", "\xC3\xA0\xC2\x98\xC2\x98" },
        { "\xED\xA0\x80", "\xC3\xAD\xC2\xA0\xC2\x80" },
        { "\xF4\x90\x80\x80", "\xC3\xB4\xC2\x90\xC2\x80\xC2\x80" },
    };
    for (const auto& test : cases)
    {
        CDefinitionHarness harness;
        const auto text = definition ("").replace ("Maker", "@").toStdString();
        const auto at = text.find ('@');
        const std::string bytes = text.substr (0, at) + test.bytes + text.substr (at + 1);
        const auto file = harness.temp.child ("bytes.tevi");
        ASSERT_TRUE (file.replaceWithData (bytes.data(), bytes.size()));

        CInstrument instrument;
        EXPECT_TRUE (instrument.loadDefinition (file)) << test.name;
        EXPECT_EQ (instrument.ManufacturerName, juce::String::fromUTF8 (test.name));
        EXPECT_EQ (instrument.DeviceID, "d");

        // A lead byte as the file's last byte reads as its Latin-1 letter too, which after the
        // root is more than the document.
        const auto cut = harness.temp.child ("cut.tevi");
        ASSERT_TRUE (cut.replaceWithData ((bytes + "\xF4").data(), bytes.size() + 1));
        harness.services.presenter.clear();
        EXPECT_FALSE (instrument.loadDefinition (cut));
        EXPECT_EQ (harness.alertsWithoutPath ("cut.tevi"),
                   juce::StringArray ("6:content after the root element"));
    }
    EXPECT_EQ (xmlread::decodeText ("x\xF4", 2), juce::String::fromUTF8 ("x\xC3\xB4"));
}

// Found by fuzzing: the framework's parser stepped past the end of a text that ends inside a
// hexadecimal character reference, also one inside an unknown entity's name that it parses as
// elements (the sanitizer build sees the read). Each must be refused or read, and the references
// that are complete still read.
TEST (XmlReading, CharacterReferencesCutOffByTheEndStayInsideTheText)
{
    for (const char* text : { "<I>&#x", "<I>&#x4", "<I>&#X4F", "<I>&#", "<I>&#12", "<I>&amp", "<I>&#x;",
                              "&#x", "<I>&<r>&#x;", "<I>&<r>&#x</I>;", "<I>&#0;</I>", "<I>&#x110000;</I>" })
    {
        juce::String error;
        const auto document = xmlread::parseText (text, error);
        EXPECT_TRUE (document == nullptr ? error.isNotEmpty() : document->getRoot().is ("I")) << text;
    }

    juce::String error;
    const auto document =
        xmlread::parseText ("<I a=\"&quot;R&D&apos;\">&#x41;&#66;&lt;&amp;&gt; R&D &nbsp; &#0;</I>", error);
    ASSERT_NE (document, nullptr) << error;
    const auto root = document->getRoot();
    // Any other ampersand reads as itself.
    EXPECT_EQ (root.getText(), "AB<&> R&D &nbsp; &#0;");
    EXPECT_EQ (root.getAttribute ("a"), "\"R&D'");
}

TEST (DefinitionLoader, LargeFilesAndAbsurdNumbersLoadWithoutHarm)
{
    CDefinitionHarness harness;
    CInstrument instrument;
    juce::MemoryOutputStream params; // a String grown piece by piece would copy itself each time
    const auto param = juce::String ("<Param mask=\"m,m,m\"><ParamID>p</ParamID><FunctionName>") +
                       juce::String::repeatedString ("F", 100) +
                       "</FunctionName><ValueRangeMin>-99999999999999999999" +
                       "</ValueRangeMin><ValueRangeMax>99999999999999999999</ValueRangeMax></Param>";
    for (int i = 0; i < 45000; ++i)
        params << param;
    const auto xml =
        definition (mask ("<Name>m</Name><Source>Data</Source><Byte>4294967297</Byte><Bit>-7</Bit>"
                          "<Size>7</Size><SourceBit>7</SourceBit>") +
                    "<ParamTable>" + params.toString() + "</ParamTable>");
    ASSERT_GT (xml.length(), 10 * 1000 * 1000);

    EXPECT_TRUE (harness.load (instrument, xml));
    // Byte saturates to 0x7FFFFFFF and keeps 0xFF; Bit -7 keeps 0xF9, out of range.
    EXPECT_EQ (harness.alertsWithoutPath(), juce::StringArray ("8:Bit"));
    EXPECT_EQ (instrument.params.size(), 45000u);
    EXPECT_EQ (instrument.params[0].ValueRangeMin, std::numeric_limits<int>::min());
    EXPECT_EQ (instrument.params[0].ValueRangeMax, std::numeric_limits<int>::max());
}

TEST (XmlReading, NumbersFollowTheReadingRule)
{
    const std::pair<const char*, int> cases[] = {
        { "42", 42 },
        { "  \t 7", 7 },
        { "-3", -3 },
        { "+9", 9 },
        { "12abc", 12 },
        { "abc", 0 },
        { "", 0 },
        { "- 4", 0 },
        { "0x1F", 0 },
        { "007", 7 },
        { "2147483647", 2147483647 },
        { "2147483648", 2147483647 },
        { "-2147483648", -2147483647 - 1 },
        { "-99999999999999999999999", -2147483647 - 1 },
    };
    for (const auto& [text, value] : cases)
        EXPECT_EQ (xmlread::readNumber (text), value) << text;
}
