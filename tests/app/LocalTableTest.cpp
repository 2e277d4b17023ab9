#include "app/Alerts.h"
#include "app/CommandLine.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <regex>

namespace
{
// The kinds of argument each alert code passes, in order: t a text, n a number.
const std::pair<int, const char*> codeArguments[] = {
    { 2, "" },   { 3, "" },   { 4, "" },    { 5, "t" },    { 6, "tt" },  { 7, "tt" },
    { 8, "tt" }, { 9, "tt" }, { 10, "tt" }, { 11, "t" },   { 12, "nt" }, { 13, "t" },
    { 14, "t" }, { 15, "t" }, { 16, "tt" }, { 17, "ttt" }, { 18, "t" },  { 19, "t" },
    { 20, "" },  { 21, "t" }, { 22, "t" },  { 28, "t" },   { 50, "t" },  { 51, "" },
    { 52, "" },  { 53, "" },  { 54, "" },   { 55, "t" },   { 56, "" },
};

std::string conversionKinds (const juce::String& format)
{
    static const std::regex conversion ("%[-+ #0]*[0-9]*(\\.[0-9]+)?(hh|h|ll|l)?([sSdiu%])");
    std::string kinds;
    const auto text = format.toStdString();
    for (auto it = std::sregex_iterator (text.begin(), text.end(), conversion); it != std::sregex_iterator();
         ++it)
    {
        const auto c = (*it)[3].str()[0];
        if (c != '%')
            kinds += (c == 's' || c == 'S') ? 't' : 'n';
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

    for (const char* key : { "yes", "no", "ok", "cancel", "OK", "Yes", "No", "Cancel", "Tev Varnok Error",
                             "The Tev Varnok has encountered an error.", "Please select a device",
                             "No devices available", "There are no open layouts", "None" })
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
