#include "TextPlace.h"

CTextPlace CTextPlaces::placeOf (std::size_t offset)
{
    if (offset > size)
        offset = size;
    if (offset < at)
    {
        at = 0;
        place = {};
    }
    for (; at < offset; ++at)
    {
        const auto c = (unsigned char) text[at];
        if (c == '\n' || (c == '\r' && (at + 1 >= size || text[at + 1] != '\n')))
        {
            ++place.line;
            place.column = 1;
        }
        else if (c != '\r' && (c & 0xC0) != 0x80)
            ++place.column;
    }
    return place;
}

CTextPlace placeOfOffset (const char* text, std::size_t size, std::size_t offset)
{
    return CTextPlaces (text, size).placeOf (offset);
}
