// tevtool check --strict: what the loaders accept or skip without a word, each at its line.
#include "support/TestSupport.h"
#include "support/ToolRunner.h"

#include <gtest/gtest.h>

namespace
{
// This has to stand before fixtureInstruments, which is built from it: constants of one source
// file are initialised in the order of their definition.
const juce::File fixtures = juce::File (TEV_FIXTURES_DIR).getChildFile ("strict");
const juce::File fixtureInstruments = fixtures.getChildFile ("instruments");
const juce::File shippedStrings = juce::File (TEV_SOURCE_DIR).getChildFile ("resources/local.tevs");

// One finding without the parts that are the same for a whole file. The text is not owned; the
// tables give string literals, which outlive every use.
struct CExpected
{
    int line;
    const char* text;
};

// The output lines of one kind ("alert", "ok" or "warning"), in order.
juce::StringArray linesOfKind (const CToolRun& run, const juce::String& kind)
{
    // The kind is the text before the first space, compared as a whole, so a line that merely
    // mentions a warning further on is not counted. A line with no space is compared entire.
    juce::StringArray found;
    for (const auto& line : run.lines)
        if (line.upToFirstOccurrenceOf (" ", false, false) == kind)
            found.add (line);
    return found;
}

// With the entry { 3, "`global` `on` is read as false" }, the line built is "warning ", the full
// path, ":3: " and the text. The order of the entries is kept, so comparing the result with the
// tool's lines checks their order as well.
juce::StringArray expectedWarnings (const juce::File& file, std::initializer_list<CExpected> expected)
{
    juce::StringArray lines;
    for (const auto& finding : expected)
        lines.add ("warning " + file.getFullPathName() + ":" + juce::String (finding.line) + ": " +
                   finding.text);
    return lines;
}

// The files go after the options, and an empty list leaves a check of the instruments folder
// itself. The folder also supplies the definitions that the controls of a layout name, so a layout
// has to be checked with the folder it was written for.
CToolRun checkStrictly (const juce::StringArray& files, const juce::File& instruments = fixtureInstruments)
{
    juce::StringArray arguments { "check",         "--strict",
                                  "--strings",     shippedStrings.getFullPathName(),
                                  "--instruments", instruments.getFullPathName() };
    arguments.addArray (files);
    return runTool (arguments);
}
} // namespace

// The line numbers are those of findings.tevi as it stands: a line added or removed there moves
// every entry below it. The table's nineteen entries are also the count that the exit status test
// further down expects, so a new finding has to be entered in both.
TEST (TevToolStrict, ADefinitionsFindingsStandAtTheirLinesAfterItsOkLine)
{
    const auto file = fixtures.getChildFile ("findings.tevi");
    const auto result = checkStrictly ({ file.getFullPathName() });

    // As no alert is allowed below, the status of 1 has to come from the warnings.
    EXPECT_EQ (result.status, 1);
    ASSERT_GE (result.lines.size(), 1);
    EXPECT_TRUE (result.lines[0].startsWith ("ok " + file.getFullPathName() + ": ")) << result.lines[0];
    EXPECT_TRUE (linesOfKind (result, "alert").isEmpty()) << result.lines.joinIntoString ("\n");

    // In line order; on one line, in the order of the text.
    const auto expected = expectedWarnings (
        file,
        {
            { 3, "`global` `on` is read as false" },
            { 4, "`InstrumentID` is ignored: only the last in `InstrumentDefinition` is read" },
            { 17, "`SourceBit` `7 bits` is not a whole number: it is read as 7" },
            { 21, "mask `low` has Source `Dta`, which is neither Channel, Data, AsciiData, Checksum nor a "
                  "parameter, did you mean `Data`?" },
            { 36, "mask `spare` is used by no parameter" },
            { 45, "`MaskList` is ignored: only the first in `InstrumentDefinition` is read" },
            { 51, "value-text table `unused` is used by no parameter" },
            { 56, "unknown attribute `valutext` on `Param`, did you mean `valuetext`?" },
            { 61, "unknown element `ValueRangeMx` in `Param`, did you mean `ValueRangeMax`?" },
            { 64, "parameter `Pan` has the same minimum and maximum (5): its controls act as momentary "
                  "switches" },
            { 64, "parameter `Pan` names mask `lo`, which the file does not define, did you mean `low`?" },
            { 64,
              "parameter `Pan` names value-text table `swich`, which the file does not define, did you mean "
              "`switch`?" },
            { 64,
              "toggle `Momentary` means nothing: only `momentary` (in that letter case) makes the parameter "
              "momentary" },
            { 65, "element `paramid` is read as `ParamID` only because letter case is ignored" },
            { 71, "masks `value` and `low` of parameter `Mix` both write bits 0-3 of byte 3" },
            { 71, "attribute `Valuetext` is read as `valuetext` only because letter case is ignored" },
            { 76, "`Name` is not read in `Param`, only in `Mask`" },
            { 77, "unknown element `Colour` in `Param`" },
            { 79,
              "checksum mask `sum` sums from byte 9, but the message of parameter `Sum` has 4 bytes: no byte "
              "before its last is summed" },
        });
    EXPECT_EQ (linesOfKind (result, "warning"), expected);
    // The one extra line is the ok line: nineteen warnings make twenty lines in all, which leaves
    // no room for output of another kind.
    EXPECT_EQ (result.lines.size(), expected.size() + 1) << result.lines.joinIntoString ("\n");
}

// The fixture instruments folder is what the layout is bound to. It has an instrument
// `STRICT-TINY`, so control 3 fails on its parameter and control 4 on its instrument name, and the
// two get different texts.
TEST (TevToolStrict, ALayoutsFindingsIncludeWhatBindingCannotFindInTheInstrumentsFolder)
{
    const auto file = fixtures.getChildFile ("findings.tevl");
    const auto result = checkStrictly ({ file.getFullPathName() });

    EXPECT_EQ (result.status, 1);
    // The two controls binding misses are the loader's alert; the strict check says which and where.
    EXPECT_EQ (linesOfKind (result, "alert").size(), 1);
    // The alert does not keep the layout from loading: it still gets its ok line.
    EXPECT_EQ (linesOfKind (result, "ok").size(), 1);
    EXPECT_EQ (
        linesOfKind (result, "warning"),
        expectedWarnings (
            file,
            {
                { 4, "`LayoutID` is ignored: only the last in `CustomLayout` is read" },
                { 7, "unknown attribute `picket` on `Control`, did you mean `pickets`?" },
                { 12, "unknown element `Chanel` in `Control`, did you mean `Channel`?" },
                { 15, "element `controlid` is read as `ControlID` only because letter case is ignored" },
                { 19, "`Value` `high` is not a whole number: it is read as 0" },
                { 20, "`GroupName` is not read in `Control`, only in `DisplayGroup`" },
                { 22, "control 1 is placed again (first at line 7)" },
                { 28,
                  "control 3: instrument `STRICT-TINY` has no parameter `Cutof`, did you mean `Cutoff`?" },
                { 34, "control 4 names instrument `STRICT-TINI`, which no definition has, did you mean "
                      "`STRICT-TINY`?" },
                { 41, "`bars` `on` is read as false" },
            }));
}

// Which of several equal elements counts depends on the element: the last `InstrumentID` or
// `LayoutID` is read, but the first `MaskList` or `LayoutPath`. The warnings have to follow the
// loader in this, or they would call the wrong one ignored.
TEST (TevToolStrict, AConsoleFilesFindingsFollowTheConsoleLoader)
{
    const auto file = fixtures.getChildFile ("findings.tevc");
    const auto result = checkStrictly ({ file.getFullPathName() });

    EXPECT_EQ (result.status, 1);
    EXPECT_TRUE (linesOfKind (result, "alert").isEmpty()) << result.lines.joinIntoString ("\n");
    EXPECT_EQ (
        linesOfKind (result, "warning"),
        expectedWarnings (file, {
                                    { 4, "`MegaIncrement` `ten` is not a whole number: it is read as 0" },
                                    { 5, "unknown element `Splt` in `Console`, did you mean `Split`?" },
                                    // The console loader takes a layout entry's first path.
                                    { 9, "`LayoutPath` is ignored: only the first in `Layout` is read" },
                                    { 13, "element `splitmode` is read as `SplitMode` only because letter "
                                          "case is ignored" },
                                    { 16, "unknown attribute `channel` on `Instrument`" },
                                }));
}

TEST (TevToolStrict, TheShippedFilesPassClean)
{
    const auto source = juce::File (TEV_SOURCE_DIR);
    const auto instruments = source.getChildFile ("instruments");
    // The files are listed from the two folders, not named here, so a definition or layout added
    // there is checked without a change to this test. Subfolders are not searched.
    juce::StringArray files;
    for (const auto& file : instruments.findChildFiles (juce::File::findFiles, false, "*.tevi"))
        files.add (file.getFullPathName());
    for (const auto& file :
         source.getChildFile ("layouts").findChildFiles (juce::File::findFiles, false, "*.tevl"))
        files.add (file.getFullPathName());
    // With no files, the call below would turn into a check of the folder, which prints one line
    // whatever it holds. The floor stops the test before that if a search finds too little.
    ASSERT_GE (files.size(), 5);

    // The shipped instruments replace the default folder here, because the shipped layouts have to
    // bind to them and not to the fixtures.
    const auto result = checkStrictly (files, instruments);
    EXPECT_EQ (result.status, 0) << result.lines.joinIntoString ("\n");
    EXPECT_EQ (linesOfKind (result, "ok").size(), files.size()) << result.lines.joinIntoString ("\n");
    // As many ok lines as files, and as many lines as files, together mean that no alert or
    // warning was printed.
    EXPECT_EQ (result.lines.size(), files.size()) << result.lines.joinIntoString ("\n");

    // The whole folder, as the program loads it.
    const auto folder = checkStrictly ({}, instruments);
    EXPECT_EQ (folder.status, 0) << folder.lines.joinIntoString ("\n");
    // A folder checked as a whole gives one line for all its definitions, not one for each.
    EXPECT_EQ (folder.lines.size(), 1) << folder.lines.joinIntoString ("\n");
}

TEST (TevToolStrict, WarningsMakeTheExitStatus1OnlyWithStrict)
{
    CTempFolder temp;
    // Loads with an error alert and nothing strict to say.
    const auto failing = temp.child ("failing.tevi");
    ASSERT_TRUE (failing.replaceWithText (
        "<InstrumentDefinition><InstrumentID>x</InstrumentID><ManufacturerName>m</ManufacturerName>"
        "<ManufacturerID>1</ManufacturerID><DeviceName>d</DeviceName></InstrumentDefinition>"));

    const auto findings = fixtures.getChildFile ("findings.tevi").getFullPathName();
    const auto clean = fixtureInstruments.getChildFile ("tiny.tevi").getFullPathName();
    // The rows keep the two causes of status 1 apart: findings.tevi has it from warnings and needs
    // --strict, while the failing file has it from its alert with no warning at all. The --strict
    // may stand before or after the file. The lcd row has to end in status 2, with no warnings.
    const struct
    {
        juce::StringArray arguments;
        int status;
        int warnings;
    } cases[] = {
        { { "check", "--strict", clean }, 0, 0 },
        { { "check", clean, "--strict" }, 0, 0 },
        { { "check", findings }, 0, 0 },
        { { "check", "--strict", findings }, 1, 19 },
        { { "check", "--strict", clean, findings }, 1, 19 },
        { { "check", "--strict", failing.getFullPathName() }, 1, 0 },
        { { "check", "--strict", failing.getFullPathName(), findings }, 1, 19 },
        // The folder holding findings.tevi and, below it, the clean one.
        { { "check", "--strict", "--instruments", fixtures.getFullPathName() }, 1, 19 },
        { { "check", "--instruments", fixtures.getFullPathName() }, 0, 0 },
        { { "lcd", "--strict", clean }, 2, 0 },
    };

    for (const auto& c : cases)
    {
        auto arguments = c.arguments;
        // The strings file is added to every row at the end, so it also follows the FILE
        // arguments. It is left out of the table and of the failure text, which shows the row's
        // own arguments.
        arguments.addArray ({ "--strings", shippedStrings.getFullPathName() });
        const auto result = runTool (arguments);
        const auto what = c.arguments.joinIntoString (" ") + "\n" + result.lines.joinIntoString ("\n");
        EXPECT_EQ (result.status, c.status) << what;
        const auto warnings = linesOfKind (result, "warning");
        EXPECT_EQ (warnings.size(), c.warnings) << what;
        // In the rows that check other files too, this shows that none of the nineteen warnings
        // belongs to one of them.
        for (const auto& warning : warnings)
            EXPECT_TRUE (warning.startsWith ("warning " + findings + ":")) << warning;
        // Every alert and ok line comes before the first warning.
        if (! warnings.isEmpty())
        {
            // The loop starts at the first warning and runs to the last line. With one ok line
            // before nineteen warnings it covers indexes 1 to 19, and an ok or alert line among
            // them would fail.
            for (int i = result.lines.indexOf (warnings[0]); i < result.lines.size(); ++i)
                EXPECT_TRUE (result.lines[i].startsWith ("warning ")) << what;
        }
    }
}

// The usage line and the form of a warning are looked for letter by letter, so a change to either
// in the help has to be made here too. The rest of the help may change freely.
TEST (TevToolStrict, TheHelpTellsOfIt)
{
    const auto result = runTool ({ "check", "--help" });
    EXPECT_EQ (result.status, 0);
    const auto text = result.lines.joinIntoString ("\n");
    EXPECT_TRUE (text.contains ("check [--instruments DIR] [--strict] [FILE...]")) << text;
    EXPECT_TRUE (text.contains ("warning PATH:LINE: TEXT")) << text;
}
