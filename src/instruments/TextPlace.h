#pragma once

#include <cstddef>

// Where a byte of a text stands, as an editor shows it: line and column from 1. A line ends at
// "\n", at "\r\n" or at a lone "\r"; a column counts characters (a UTF-8 sequence is one), so
// that a place in a file with accented names points where the author looks.
struct CTextPlace
{
    int line = 1;
    int column = 1;
};

// The place of the byte at offset; an offset beyond the text is taken as its end.
CTextPlace placeOfOffset (const char* text, std::size_t size, std::size_t offset);

// Finds the places of many offsets in one text, each in time proportional to the distance from
// the one asked before: offsets asked in rising order (as a loader walks its document) cost one
// pass over the text in all.
class CTextPlaces
{
public:
    CTextPlaces (const char* textToRead, std::size_t sizeOfText) : text (textToRead), size (sizeOfText) {}
    CTextPlace placeOf (std::size_t offset);

private:
    const char* text;
    std::size_t size;
    std::size_t at = 0;
    CTextPlace place;
};
