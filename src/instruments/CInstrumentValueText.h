#pragma once

#include <juce_core/juce_core.h>

#include <vector>

// A named table that turns parameter values into display texts.
class CInstrumentValueText
{
public:
    struct CValueText
    {
        int min = 0, max = 0;
        juce::String text; // never empty
    };

    // Orders entries by min; a missing entry sorts after every entry.
    struct CValueTextComparator
    {
        static int compareElements (const CValueText* a, const CValueText* b);
    };

    juce::String name;

    // Entries stay sorted by min; an entry goes before the first one whose min is at least its own.
    void insert (CValueText entry);
    // The entries as inserting them one by one in this order would leave them, sorted once.
    void assign (std::vector<CValueText> entriesInOrder);
    const std::vector<CValueText>& getEntries() const { return entries; }

    // The text of the entry with the largest min not above the value, when the value is within
    // it; otherwise empty.
    juce::String getText (int value) const;

private:
    std::vector<CValueText> entries;
};

using CValueText = CInstrumentValueText::CValueText;
using CValueTextComparator = CInstrumentValueText::CValueTextComparator;
