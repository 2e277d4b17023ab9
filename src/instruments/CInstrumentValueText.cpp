/*
 * Keeps a table's entries in ascending order of min, so that a lookup can walk down from the
 * highest and let the first entry starting at or below the value decide.
 */
#include "CInstrumentValueText.h"

#include <algorithm>

int CInstrumentValueText::CValueTextComparator::compareElements (const CValueText* a, const CValueText* b)
{
    if (a == nullptr || b == nullptr)
        return (a == nullptr ? 1 : 0) - (b == nullptr ? 1 : 0);
    // Compared, not subtracted: the difference of two extreme mins does not fit.
    return a->min < b->min ? -1 : (a->min > b->min ? 1 : 0);
}

void CInstrumentValueText::insert (CValueText entry)
{
    auto position = std::find_if (entries.begin(), entries.end(),
                                  [&] (const CValueText& existing)
                                  { return CValueTextComparator::compareElements (&existing, &entry) >= 0; });
    entries.insert (position, std::move (entry));
}

void CInstrumentValueText::assign (std::vector<CValueText> entriesInOrder)
{
    // Of equal mins the later goes first, as insert places it.
    std::reverse (entriesInOrder.begin(), entriesInOrder.end());
    // Stable, or the reversed order of equal mins would be lost.
    std::stable_sort (entriesInOrder.begin(), entriesInOrder.end(),
                      [] (const CValueText& a, const CValueText& b) { return a.min < b.min; });
    entries = std::move (entriesInOrder);
}

// With entries 0 to 10 and 5 to 6, the value 8 gives an empty text: the second entry decides, and
// the wider one is not tried. Of equal mins the one inserted first is met first.
juce::String CInstrumentValueText::getText (int value) const
{
    for (auto it = entries.rbegin(); it != entries.rend(); ++it)
        if (it->min <= value)
            return value <= it->max ? it->text : juce::String();
    return {};
}
