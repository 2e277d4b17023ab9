#pragma once

#include <juce_core/juce_core.h>

#include <cstdint>
#include <vector>

// Texts to positions, for the IDs that binding looks up for every control of a layout. Texts are
// told apart by their UTF-8 bytes (equal texts have equal bytes), hashed and compared a word at a
// time instead of character by character, in one open-addressed table: a lookup mostly touches one
// slot, and one that names the very text stored there (a shared text) compares no bytes at all.
class CTextIndex
{
public:
    void clear();
    void reserve (size_t count);
    size_t size() const { return count; }

    // The position stored for the text, or -1.
    int find (const juce::String& text) const;
    // Stores the position unless the text has one already; returns the earlier one, or -1.
    int insert (const juce::String& text, int position);

private:
    struct CSlot
    {
        juce::String text;
        std::uint32_t hash = 0;
        int position = -1; // -1: empty
    };

    static std::uint32_t hashOf (const char* bytes, size_t length);
    size_t slotOf (const char* bytes, std::uint32_t hash) const;
    void grow (size_t slotCount);

    std::vector<CSlot> slots; // a power of two of them, or none
    size_t count = 0;
};
