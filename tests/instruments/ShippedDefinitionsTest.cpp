// The instrument definitions that ship with the program are its examples: they must load without
// a single alert, and every name they refer to must resolve, because the loader skips unknown mask
// and value-text names silently and a typo would only show as a field that never changes.
#include "instruments/CInstrument.h"
#include "instruments/CInstrumentList.h"
#include "instruments/XmlReading.h"
#include "support/TestSupport.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace
{
using ::testing::IsEmpty;

juce::File shippedFolder()
{
    return juce::File (TEV_SOURCE_DIR).getChildFile ("instruments");
}

// Recursive, like the instrument list, so that a definition in a subfolder is checked too.
std::vector<std::string> shippedFilePaths()
{
    std::vector<std::string> paths;
    for (const auto& file : shippedFolder().findChildFiles (juce::File::findFiles, true, "*.tevi"))
        paths.push_back (file.getFullPathName().toStdString());
    std::sort (paths.begin(), paths.end());
    return paths;
}

struct LoadResult
{
    std::unique_ptr<CInstrument> instrument;
    bool loaded = false;
    std::vector<int> alerts;
};

LoadResult loadShipped (const juce::File& file)
{
    CScriptedServices services;
    LoadResult result { std::make_unique<CInstrument>(), false, {} };
    result.loaded = result.instrument->loadDefinition (file);
    result.alerts = services.alertCodes();
    return result;
}

// The template's bytes, read the way the message builder reads them: hexadecimal digits in pairs,
// everything else ignored, a 0 in front of an odd count.
std::vector<int> templateBytes (const juce::String& text)
{
    auto digits = text.retainCharacters ("0123456789aAbBcCdDeEfF");
    if (digits.length() % 2 != 0)
        digits = "0" + digits;
    std::vector<int> bytes;
    for (int i = 0; i < digits.length(); i += 2)
        bytes.push_back (digits.substring (i, i + 2).getHexValue32());
    return bytes;
}

// What a mask writes: one of the built-in sources, another parameter's value, or a source the
// message builder does not know (always a fault in a definition).
std::string maskKind (const CInstrument& instrument, const CMask& mask)
{
    for (const char* builtIn : { "Channel", "Data", "AsciiData", "Checksum" })
        if (mask.Source == builtIn)
            return builtIn;
    return instrument.findParam (mask.Source) >= 0 ? "ParamID"
                                                   : "unknown source " + mask.Source.toStdString();
}

std::vector<const CMask*> masksOf (const CInstrument& instrument, const CParam& param)
{
    std::vector<const CMask*> masks;
    for (const int index : param.maskIndexes)
        if (const auto* mask = instrument.getMask (index))
            masks.push_back (mask);
    return masks;
}

std::set<std::string> kindsUsed (const CInstrument& instrument)
{
    std::set<std::string> kinds;
    for (const auto& param : instrument.params)
        for (const auto* mask : masksOf (instrument, param))
            kinds.insert (maskKind (instrument, *mask));
    return kinds;
}

std::string testNameOf (const ::testing::TestParamInfo<std::string>& info)
{
    auto name = juce::File (info.param).getFileNameWithoutExtension().toStdString();
    std::replace_if (
        name.begin(), name.end(), [] (char c) { return ! std::isalnum ((unsigned char) c); }, '_');
    return name;
}
} // namespace

class ShippedDefinitionFile : public ::testing::TestWithParam<std::string>
{
};

TEST_P (ShippedDefinitionFile, LoadsWithoutAlertAndEveryParameterWritesAField)
{
    const auto result = loadShipped (juce::File (GetParam()));

    ASSERT_TRUE (result.loaded);
    EXPECT_THAT (result.alerts, IsEmpty());
    ASSERT_FALSE (result.instrument->params.empty());
    for (const auto& param : result.instrument->params)
        EXPECT_FALSE (param.maskIndexes.empty()) << param.ParamID;
}

TEST_P (ShippedDefinitionFile, EveryNameAParameterGivesResolves)
{
    const auto result = loadShipped (juce::File (GetParam()));
    ASSERT_TRUE (result.loaded);
    const auto& instrument = *result.instrument;

    juce::String parseError;
    const auto document = xmlread::parseFile (juce::File (GetParam()), parseError);
    ASSERT_NE (document, nullptr) << parseError;

    // Without alerts no parameter was dropped, so the Param elements and the loaded parameters
    // pair up in order.
    size_t index = 0;
    for (const auto table : document->getRoot().children())
    {
        if (! table.is ("ParamTable"))
            continue;
        for (const auto element : table.children())
        {
            if (! element.is ("Param"))
                continue;
            ASSERT_LT (index, instrument.params.size());
            const auto& param = instrument.params[index++];

            juce::StringArray names;
            names.addTokens (element.getAttribute ("mask"), ",", "");
            names.trim();
            names.removeEmptyStrings();
            EXPECT_EQ (param.maskIndexes.size(), (size_t) names.size())
                << param.ParamID << " names an unknown mask in " << names.joinIntoString (",");

            if (element.getAttribute ("valuetext").isNotEmpty())
            {
                EXPECT_GE (param.valueTextIndex, 0) << param.ParamID << " names an unknown value text";
            }

            for (const auto* mask : masksOf (instrument, param))
                EXPECT_EQ (maskKind (instrument, *mask).rfind ("unknown", 0), std::string::npos)
                    << param.ParamID << ": " << maskKind (instrument, *mask);
        }
    }
    EXPECT_EQ (index, instrument.params.size());

    // Lookups take the first match: a second parameter with the same ParamID could never be found.
    const auto& ids = instrument.getParamIDs();
    std::set<juce::String> distinct (ids.begin(), ids.end());
    EXPECT_EQ (distinct.size(), (size_t) ids.size()) << ids.joinIntoString (",");
}

TEST_P (ShippedDefinitionFile, MessagesHoldTheirFieldsAndRanges)
{
    const auto result = loadShipped (juce::File (GetParam()));
    ASSERT_TRUE (result.loaded);
    const auto& instrument = *result.instrument;

    for (const auto& param : instrument.params)
    {
        SCOPED_TRACE (param.ParamID.toStdString());
        const auto bytes = templateBytes (param.Message);
        ASSERT_GE (bytes.size(), 2u);
        EXPECT_LE (param.ValueRangeMin, param.ValueRangeMax);

        // The builder skips a field beyond the end of the message without a word.
        juce::uint16 dataBits = 0;
        bool asciiDigits = false;
        for (const auto* mask : masksOf (instrument, param))
        {
            EXPECT_LE ((size_t) mask->Byte, bytes.size()) << mask->Name;
            if (mask->Source == "Data")
                dataBits |= mask->sourceMask;
            asciiDigits = asciiDigits || mask->Source == "AsciiData";

            if (mask->Source == "Checksum")
            {
                // Summed from SourceByte up to the byte before the last, which must be the end marker.
                EXPECT_FALSE (param.momentary) << "no checksum is computed for momentary messages";
                EXPECT_EQ (bytes.back(), 0xF7);
                EXPECT_EQ ((size_t) mask->Byte, bytes.size() - 1) << mask->Name;
                EXPECT_GT ((int) mask->SourceByte, 1) << "the sum would include the F0";
                EXPECT_LT ((int) mask->SourceByte, (int) mask->Byte) << mask->Name;
            }
        }

        // Values the masks cannot carry would be cut off when sent.
        if (dataBits != 0)
        {
            EXPECT_GE (param.ValueRangeMin, 0);
            EXPECT_EQ (param.ValueRangeMax & ~(int) dataBits, 0) << "Data masks take bits " << dataBits;
        }
        if (asciiDigits)
        {
            EXPECT_GE (param.ValueRangeMin, 0);
            EXPECT_LE (param.ValueRangeMax, 999);
        }

        if (param.momentary)
        {
            // A release message starts at the first later status byte (an F7 ends a system-exclusive
            // press and does not count).
            const bool sysex = bytes.front() == 0xF0;
            const bool hasRelease =
                std::any_of (bytes.begin() + 1, bytes.end(),
                             [sysex] (int b) { return b >= 0x80 && ! (sysex && b == 0xF7); });
            EXPECT_TRUE (hasRelease) << "a momentary template holds a press and a release message";
        }
    }
}

INSTANTIATE_TEST_SUITE_P (Shipped, ShippedDefinitionFile, ::testing::ValuesIn (shippedFilePaths()),
                          testNameOf);

namespace
{
struct ExpectedFacts
{
    std::string fileName;
    bool global;
    std::set<std::string> momentary;
    std::set<std::string> maskKinds;
    std::optional<std::string> splitParam; // a parameter whose value is sent in two 7-bit bytes
};

const std::vector<ExpectedFacts> expectedFacts {
    { "gm-channel.tevi", true, { "Sustain" }, { "Channel", "Data" }, std::nullopt },
    { "sysex-synth.tevi", false, {}, { "Channel", "Data", "Checksum" }, std::nullopt },
    { "wide-synth.tevi", false, {}, { "Channel", "Data", "AsciiData", "ParamID" }, "Cutoff" },
    { "drum-pads.tevi",
      false,
      { "Kick", "Snare", "Clap", "ClosedHat", "OpenHat", "LowTom", "HighTom", "Crash" },
      { "Data" },
      std::nullopt },
};
} // namespace

TEST (ShippedDefinitions, DerivedFactsMatchWhatEachExampleShows)
{
    std::set<std::string> kindsInAnyFile;

    for (const auto& facts : expectedFacts)
    {
        SCOPED_TRACE (facts.fileName);
        const auto result = loadShipped (shippedFolder().getChildFile (facts.fileName));
        ASSERT_TRUE (result.loaded);
        const auto& instrument = *result.instrument;

        EXPECT_EQ (instrument.global, facts.global);

        std::set<std::string> momentary;
        for (const auto& param : instrument.params)
            if (param.momentary)
                momentary.insert (param.ParamID.toStdString());
        EXPECT_EQ (momentary, facts.momentary);

        const auto kinds = kindsUsed (instrument);
        EXPECT_EQ (kinds, facts.maskKinds);
        kindsInAnyFile.insert (kinds.begin(), kinds.end());

        if (facts.splitParam)
        {
            const auto* param = instrument.getParam (instrument.findParam (*facts.splitParam));
            ASSERT_NE (param, nullptr) << *facts.splitParam;

            std::vector<const CMask*> data;
            for (const auto* mask : masksOf (instrument, *param))
                if (mask->Source == "Data")
                    data.push_back (mask);
            ASSERT_EQ (data.size(), 2u);
            std::sort (data.begin(), data.end(), [] (auto* a, auto* b) { return a->Byte < b->Byte; });

            // Most significant half first, in adjacent bytes.
            EXPECT_EQ ((int) data[0]->sourceMask, 0x3F80);
            EXPECT_EQ ((int) data[1]->sourceMask, 0x007F);
            EXPECT_EQ ((int) data[1]->Byte, data[0]->Byte + 1);
            EXPECT_GT (param->ValueRangeMax, 127) << "a split is only needed above 127";
        }
    }

    EXPECT_EQ (kindsInAnyFile,
               (std::set<std::string> { "Channel", "Data", "AsciiData", "Checksum", "ParamID" }));
}

TEST (ShippedDefinitions, FolderLoadsAsOneListWithUniqueIDs)
{
    CScriptedServices services;
    CInstrumentList list;
    list.loadFromFolder (shippedFolder());

    EXPECT_THAT (services.alertCodes(), IsEmpty());
    EXPECT_EQ (list.size(), (int) expectedFacts.size());
    EXPECT_EQ ((size_t) list.size(), shippedFilePaths().size()) << "every shipped file has its facts listed";

    juce::StringArray expectedGlobal;
    for (int i = 0; i < list.size(); ++i)
    {
        const auto name = juce::File (list.getInstrument (i)->filePath).getFileName().toStdString();
        const auto facts = std::find_if (expectedFacts.begin(), expectedFacts.end(),
                                         [&] (const ExpectedFacts& f) { return f.fileName == name; });
        ASSERT_NE (facts, expectedFacts.end()) << name;
        if (facts->global)
            expectedGlobal.add (list.getInstrument (i)->InstrumentID);
    }
    EXPECT_EQ (list.getGlobalIDs().joinIntoString (","), expectedGlobal.joinIntoString (","));
}
