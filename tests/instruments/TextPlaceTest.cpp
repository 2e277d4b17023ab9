#include "instruments/TextPlace.h"

#include <gtest/gtest.h>

#include <string>

TEST (TextPlace, LinesAndColumnsAsAnEditorShowsThem)
{
    struct Case
    {
        std::string text;
        std::size_t offset;
        int line, column;
    };
    const Case cases[] = {
        { "<a/>", 0, 1, 1 },
        { "<a/>", 3, 1, 4 },
        { "<a>\n<b/>", 4, 2, 1 },
        { "<a>\r\n<b/>", 5, 2, 1 }, // one break, not two
        { "<a>\r\n<b/>", 4, 1, 4 }, // the "\n" of a "\r\n" is still on the first line
        { "<a>\r<b/>", 4, 2, 1 },   // a lone "\r" ends a line too
        { "\n\n\n  <x/>", 5, 4, 3 },
        { "<n>Caf\xC3\xA9</n>", 8, 1, 8 }, // "</n>" after "<n>Café": the accent is one column
        { "\xF0\x9F\x8E\xB9<a/>", 4, 1, 2 },
        { "<a>\n", 99, 2, 1 }, // beyond the end: the end
    };
    for (const auto& test : cases)
    {
        const auto place = placeOfOffset (test.text.data(), test.text.size(), test.offset);
        EXPECT_EQ (place.line, test.line) << test.text << " @" << test.offset;
        EXPECT_EQ (place.column, test.column) << test.text << " @" << test.offset;
    }
}

// Asked in any order, the places are those each offset has alone.
TEST (TextPlace, ManyOffsetsOfOneTextInAnyOrder)
{
    for (const std::string text :
         { "<a>\n  <b x=\"1\"/>\r\n\t<c>\xC3\xA9</c>\n</a>", "\r\r<a>\rb\r\n\n<c/>\r", "no line end at all" })
    {
        CTextPlaces places (text.data(), text.size());
        for (std::size_t offset : { 0u, 6u, 20u, 22u, 7u, 30u, 1u, 29u, 2u, 3u, 12u, 11u, 99u, 4u })
        {
            const auto alone = placeOfOffset (text.data(), text.size(), offset);
            const auto shared = places.placeOf (offset);
            EXPECT_EQ (shared.line, alone.line) << text << " @" << offset;
            EXPECT_EQ (shared.column, alone.column) << text << " @" << offset;
        }
    }
}
