// Where the readers say a file is broken: the parser's description, with the line and column.
#include "instruments/XmlReading.h"
#include "layouts/CLayout.h"
#include "support/LayoutTestSupport.h"

#include <gtest/gtest.h>

namespace
{
// Alert 6 as the parser's words and the place.
const char* const placingTable = R"(
"AlertText6" = "%1$s|%3$s"
)";

std::string nested (int levels)
{
    std::string text = "<CustomLayout>";
    for (int i = 0; i < levels; ++i)
        text += "<a>";
    for (int i = 0; i < levels; ++i)
        text += "</a>";
    return text + "</CustomLayout>";
}
} // namespace

TEST (XmlPlaces, AMalformedDocumentIsRefusedWithTheParsersWordsAndWhereItBreaks)
{
    const struct
    {
        std::string bytes;
        const char* alert;
    } cases[] = {
        { "<CustomLayout>\n  <a></b>\n</CustomLayout>", "6:Start-end tags mismatch|line 2, column 8" },
        // Unclosed: the document ends where the closing tag was due.
        { "<CustomLayout>\n<LayoutID>x</LayoutID>\n", "6:Start-end tags mismatch|line 3, column 1" },
        { "<CustomLayout>\n<LayoutID>x", "6:Start-end tags mismatch|line 2, column 12" },
        { "<CustomLayout/>\n\n  junk", "6:content after the root element|line 3, column 3" },
        { "<CustomLayout/>\n<CustomLayout/>", "6:content after the root element|line 2, column 1" },
        { "<!-- a -->\n junk <CustomLayout/>", "6:content before the root element|line 2, column 2" },
        { "", "6:no root element|line 1, column 1" },
        { " <!-- only -->\n", "6:no root element|line 2, column 1" },
        // Line ends right after a name, which the parser overwrites, still count, "\r\n" once and
        // a lone "\r" too.
        { "<CustomLayout\n  a=\"1\"\n>\r\n<Control\n>\r<Page\r/>\n</b>",
          "6:Start-end tags mismatch|line 8, column 3" },
        { "<CustomLayout a\r\n=\"1\"><b\r\n></b><c/>\n\n<d></e>",
          "6:Start-end tags mismatch|line 5, column 6" },
        // One that ends a word of a comment, a text or a value stays, and counts once.
        { "<CustomLayout>\n<!-- see\n -->\n<Display1>Cut\noff</Display1><a x=\"v\n\"/>\n<b></c>",
          "6:Start-end tags mismatch|line 7, column 6" },
        // A column counts characters, also those of bytes read as Latin-1.
        { "<CustomLayout>\n<Display1>\xC3\xA9\xC3\xA9</b>", "6:Start-end tags mismatch|line 2, column 15" },
        { "<CustomLayout>\n<Display1>\xE9\xE9</b>", "6:Start-end tags mismatch|line 2, column 15" },
        // The program's own refusals say where too.
        { "<!DOCTYPE x [\n<!ENTITY a \"b\">]>\n<CustomLayout/>",
          "6:entity declarations are not accepted|line 2, column 1" },
        { nested (xmlread::maxNestingDepth),
          "6:elements nested more than 256 levels deep|line 1, column 780" },
    };

    for (const auto& c : cases)
    {
        CLayoutHarness harness;
        CScopedTranslations table (placingTable);
        const auto file = harness.temp.child ("broken.tevl");
        // The framework takes writing no bytes for deleting the file.
        ASSERT_TRUE (c.bytes.empty() ? file.create().wasOk()
                                     : file.replaceWithData (c.bytes.data(), c.bytes.size()));
        CLayout layout;
        EXPECT_FALSE (layout.load (file, &harness.console)) << c.bytes;
        EXPECT_EQ (harness.alerts(), juce::StringArray (c.alert)) << c.bytes;
    }

    // One level less is read.
    CLayoutHarness harness;
    CLayout layout;
    const auto deepest = nested (xmlread::maxNestingDepth - 1);
    EXPECT_FALSE (harness.loadLayout (layout, juce::String (deepest)));
    EXPECT_EQ (harness.alertsWithoutPath ("layout.tevl"), juce::StringArray ("8:LayoutID"));
}
