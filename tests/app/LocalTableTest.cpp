#include "app/CommandLine.h"
#include "app/Localisation.h"
#include "report/Alerts.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <regex>

namespace
{
// The kinds of argument each alert code passes, in order: t a text, n a number.
const std::pair<int, const char*> codeArguments[] = {
    { 2, "" },     { 3, "" },    { 4, "" },     { 5, "t" },    { 6, "ttt" },  { 7, "ttt" },
    { 8, "ttt" },  { 9, "ttt" }, { 10, "ttt" }, { 11, "tt" },  { 12, "ntt" }, { 13, "t" },
    { 14, "t" },   { 15, "t" },  { 16, "tt" },  { 17, "ttt" }, { 18, "t" },   { 19, "t" },
    { 20, "" },    { 21, "t" },  { 22, "t" },   { 23, "t" },   { 24, "t" },   { 25, "t" },
    { 26, "tnn" }, { 27, "tn" }, { 28, "t" },   { 30, "t" },   { 50, "t" },   { 51, "" },
    { 52, "" },    { 53, "" },   { 54, "" },    { 55, "t" },   { 56, "" },    { 57, "t" },
};

// The kind each argument is taken as, by its place in the list; '?' for one no conversion takes,
// '!' for one taken as both.
std::string conversionKinds (const juce::String& format)
{
    static const std::regex conversion ("%([1-9][0-9]*\\$)?[-+ #0]*[0-9]*(\\.[0-9]+)?(hh|h|ll|l)?([sSdiu%])");
    std::string kinds;
    size_t next = 0;
    const auto text = format.toStdString();
    for (auto it = std::sregex_iterator (text.begin(), text.end(), conversion); it != std::sregex_iterator();
         ++it)
    {
        const auto c = (*it)[4].str()[0];
        if (c == '%')
            continue;
        const auto position = (*it)[1].matched ? std::stoul ((*it)[1].str()) - 1 : next++;
        const char kind = (c == 's' || c == 'S') ? 't' : 'n';
        if (kinds.size() <= position)
            kinds.resize (position + 1, '?');
        kinds[position] = kinds[position] == '?' || kinds[position] == kind ? kind : '!';
    }
    return kinds;
}
} // namespace

TEST (ShippedLocalTable, EveryCodeInUseHasTitleAndTextWithItsArguments)
{
    const auto file = juce::File (TEV_SOURCE_DIR).getChildFile ("resources").getChildFile ("local.tevs");
    ASSERT_TRUE (file.existsAsFile());
    juce::LocalisedStrings table (file, false);
    const auto& mappings = table.getMappings();

    for (const auto& [code, kinds] : codeArguments)
    {
        const auto titleKey = "AlertTitle" + juce::String (code);
        const auto textKey = "AlertText" + juce::String (code);
        ASSERT_TRUE (mappings.containsKey (titleKey)) << titleKey;
        ASSERT_TRUE (mappings.containsKey (textKey)) << textKey;
        EXPECT_EQ (conversionKinds (mappings[textKey]), kinds) << textKey << ": " << mappings[textKey];
    }

    for (const char* key :
         { "yes", "no", "ok", "cancel", "OK", "Yes", "No", "Cancel", "Tev Varnok Error",
           "The Tev Varnok has encountered an error.", "Please select a device", "No devices available",
           "There are no open layouts", "None", "AlertText57Retry", "AlertText57Elsewhere", "AlertText57Quit",
           "AlertListInstrument", "AlertListMore" })
        EXPECT_TRUE (mappings.containsKey (key)) << key;

    // Alert 22 gives each file its reason, a sentence of its own after the file's name; the
    // program's own English, for a table without them, says the same.
    const std::pair<CCommandLineRefusal, const char*> reasons[] = {
        { CCommandLineRefusal::missing, "AlertText22Missing" },
        { CCommandLineRefusal::notAFile, "AlertText22NotAFile" },
        { CCommandLineRefusal::instrument, "AlertText22Instrument" },
        { CCommandLineRefusal::noType, "AlertText22NoType" },
        { CCommandLineRefusal::unreadable, "AlertText22Unreadable" },
    };
    for (const auto& [refusal, key] : reasons)
    {
        ASSERT_TRUE (mappings.containsKey (key)) << key;
        EXPECT_TRUE (mappings[key].endsWithChar ('.')) << key;
        CScopedTranslations none;
        EXPECT_EQ (getRefusalText (refusal), mappings[key]) << key;
        juce::LocalisedStrings::setCurrentMappings (new juce::LocalisedStrings (file, false));
        EXPECT_EQ (getRefusalText (refusal), mappings[key]) << key;
    }
}

TEST (LocalTableFile, ANullByteEndsOnlyTheEntryItIsIn)
{
    // The file begins with a null, and others stand in names, texts and between them.
    CScopedTranslations none;
    installLocalisation (juce::File (TEV_FIXTURES_DIR).getChildFile ("local/nul-entries.tevs"));
    const auto* table = juce::LocalisedStrings::getCurrentMappings();
    ASSERT_NE (table, nullptr);
    const auto& mappings = table->getMappings();
    auto translated = [&mappings] (const char* key)
    { return mappings.containsKey (key) ? mappings[key] : juce::String ("-"); };

    const std::pair<const char*, const char*> entries[] = {
        { "AlertTitle5", "File Not Found" },
        { "AlertText5", "The file\n%s\ndoes not" }, // its text ends at the null
        { "AlertText6", "-" },                      // nothing of its text is left
        { "AlertText7", "-" },                      // its name was cut short
        { "Alert", "-" },
        { "AlertText8", "-" },
        { "AlertText9", "whole" },
        { "AlertText10", "back" }, // no escape left to swallow the closing quote
        { "AlertText11", "still read after them all" },
    };
    for (const auto& [key, expected] : entries)
        EXPECT_EQ (translated (key), juce::String::fromUTF8 (expected)) << key;

    // The table is there: an alert it holds is shown with its own text.
    EXPECT_EQ (getAlertText (11, {}), "still read after them all");
    EXPECT_FALSE (getAlertText (5, { "x" }).contains ("local.tevs")) << getAlertText (5, { "x" });
    installLocalisation ({});
}
