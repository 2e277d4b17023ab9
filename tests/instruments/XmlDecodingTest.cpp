#include "instruments/XmlDecoding.h"

#include <gtest/gtest.h>

#include <string>

// The scan before parsing skips plain text in blocks: whatever it looks for must be found at any
// offset, at the ends of the text and on both sides of a block's edge.
TEST (TextScan, FindsWhatItLooksForAtEveryOffset)
{
    struct Case
    {
        const char* what;
        std::string piece;      // put at the offset, after filler text
        size_t length, invalid; // from the offset; npos: the whole text
        size_t entity;          // from the offset, or npos
        std::vector<size_t> nameLineEnds;
        bool decodes;
    };
    constexpr auto npos = std::string::npos;
    const Case cases[] = {
        { "a null byte ends the text", std::string ("x\0y", 3), 1, 1, npos, {}, false },
        { "an invalid byte", "\xFFy", npos, 0, npos, {}, false },
        { "a valid sequence is no stop", "\xC3\xA9y", npos, npos, npos, {}, false },
        { "an entity declaration", "<!ENTITY x", npos, npos, 0, {}, false },
        { "in any letter case", "<!entity x", npos, npos, 0, {}, false },
        { "a comment is none", "<!-- x -->", npos, npos, npos, {}, false },
        { "a line end after a name", "<ab\n", npos, npos, npos, { 3 }, false },
        { "a lone carriage return after a name", "<ab\rc", npos, npos, npos, { 3 }, true },
        { "a carriage return before a line end is none", "<ab\r\nc", npos, npos, npos, {}, true },
        { "a line end after a tag is none", "<ab>\n", npos, npos, npos, {}, false },
        { "a line end after a space is none", "<ab \n", npos, npos, npos, {}, false },
        { "an ampersand", "&amp;", npos, npos, npos, {}, true },
    };
    for (const auto& test : cases)
        for (size_t offset = 0; offset < 40; ++offset)
            for (const size_t after : { size_t (0), size_t (1), size_t (17) })
            {
                const std::string text = std::string (offset, 'f') + test.piece + std::string (after, 'g');
                const auto facts = xmlread::scanText (text.data(), text.size());
                const auto at = [&] (size_t from) { return from == npos ? text.size() : offset + from; };
                const auto where =
                    std::string (test.what) + " at " + std::to_string (offset) + "+" + std::to_string (after);
                EXPECT_EQ (facts.length, at (test.length)) << where;
                EXPECT_EQ (facts.invalid, at (test.invalid)) << where;
                EXPECT_EQ (facts.entity, test.entity == npos ? npos : offset + test.entity) << where;
                std::vector<size_t> lineEnds;
                for (const auto end : test.nameLineEnds)
                    lineEnds.push_back (offset + end);
                EXPECT_EQ (facts.nameLineEnds, lineEnds) << where;
                if (test.invalid == npos)
                {
                    EXPECT_EQ (facts.decodes, test.decodes) << where;
                }
            }
}
