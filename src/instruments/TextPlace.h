#pragma once

#include <cstddef>
#include <vector>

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

// Finds the places of many offsets in one text: offsets asked in rising order (as a loader walks
// its document) cost one pass over the text in all; one asked before the last (alerts come in the
// order of records, not of the file) is found in a table of the lines' starts, made once.
class CTextPlaces
{
public:
    CTextPlaces (const char* textToRead, std::size_t sizeOfText) : text (textToRead), size (sizeOfText) {}
    CTextPlace placeOf (std::size_t offset);

private:
    CTextPlace advance (std::size_t from, CTextPlace start, std::size_t offset) const;

    const char* text;
    std::size_t size;
    std::size_t at = 0;
    CTextPlace place;
    std::vector<std::size_t> lineStarts; // made when first needed
};
