/*
 * Turns byte offsets into lines and columns by walking forward from a known place. An offset at or
 * past the last one answered continues from there; an earlier one is walked from the start of its
 * own line, taken from the table.
 */
#include "TextPlace.h"

#include <algorithm>

namespace
{
bool endsLine (const char* text, std::size_t size, std::size_t at)
{
    const auto c = text[at];
    return c == '\n' || (c == '\r' && (at + 1 >= size || text[at + 1] != '\n'));
}
} // namespace

CTextPlace CTextPlaces::advance (std::size_t from, CTextPlace start, std::size_t offset) const
{
    for (; from < offset; ++from)
    {
        // Continuation bytes add no column: in "é=" the "=" stands at offset 2 but in column 2.
        const auto c = (unsigned char) text[from];
        if (endsLine (text, size, from))
        {
            ++start.line;
            start.column = 1;
        }
        else if (c != '\r' && (c & 0xC0) != 0x80)
            ++start.column;
    }
    return start;
}

CTextPlace CTextPlaces::placeOf (std::size_t offset)
{
    if (offset > size)
        offset = size;
    if (offset >= at)
    {
        place = advance (at, place, offset);
        at = offset;
        return place;
    }

    if (lineStarts.empty())
    {
        lineStarts.push_back (0);
        for (std::size_t i = 0; i < size; ++i)
            if (endsLine (text, size, i))
                lineStarts.push_back (i + 1);
    }
    // The last line that starts at or before the offset.
    const auto line =
        std::upper_bound (lineStarts.begin(), lineStarts.end(), offset) - lineStarts.begin() - 1;
    return advance (lineStarts[(std::size_t) line], { (int) line + 1, 1 }, offset);
}

CTextPlace placeOfOffset (const char* text, std::size_t size, std::size_t offset)
{
    return CTextPlaces (text, size).placeOf (offset);
}
