/*
 * Maps texts to non-negative positions in an open-addressing hash table. Lookup and insertion
 * share one linear probe, which stops at the matching text or the first empty slot, marked by a
 * negative position. Growing before the table passes half full leaves that probe an empty slot to
 * reach.
 */
#include "TextIndex.h"

#include <cstring>
#include <functional>
#include <string_view>

std::uint32_t CTextIndex::hashOf (const char* bytes, size_t length)
{
    const auto hash = std::hash<std::string_view>() (std::string_view (bytes, length));
    return (std::uint32_t) (hash ^ (hash >> 32));
}

size_t CTextIndex::slotOf (const char* bytes, std::uint32_t hash) const
{
    // Wraps the probe only while the slot count is a power of two.
    const size_t mask = slots.size() - 1;
    for (size_t at = hash & mask;; at = (at + 1) & mask)
    {
        const auto& slot = slots[at];
        if (slot.position < 0)
            return at;
        if (slot.hash != hash)
            continue;
        const char* stored = slot.text.toRawUTF8();
        if (stored == bytes || std::strcmp (stored, bytes) == 0)
            return at;
    }
}

void CTextIndex::clear()
{
    slots.clear();
    count = 0;
}

void CTextIndex::reserve (size_t wanted)
{
    // At most half full, so that a probe ends soon.
    size_t slotCount = 16;
    while (slotCount < wanted * 2)
        slotCount *= 2;
    if (slotCount > slots.size())
        grow (slotCount);
}

void CTextIndex::grow (size_t slotCount)
{
    auto old = std::move (slots);
    slots.assign (slotCount, CSlot {});
    for (auto& slot : old)
        if (slot.position >= 0)
        {
            const char* bytes = slot.text.toRawUTF8();
            slots[slotOf (bytes, slot.hash)] = std::move (slot);
        }
}

int CTextIndex::find (const juce::String& text) const
{
    // An unfilled table may have no slots, and the probe would then index out of bounds.
    if (count == 0)
        return -1;
    const char* bytes = text.toRawUTF8();
    const auto length = std::strlen (bytes);
    return slots[slotOf (bytes, hashOf (bytes, length))].position;
}

int CTextIndex::insert (const juce::String& text, int position)
{
    jassert (position >= 0);
    // Must precede taking the slot reference, which growth would invalidate. A ninth text in 16
    // slots gives 18 > 16, so they double to 32.
    if ((count + 1) * 2 > slots.size())
        grow (juce::jmax ((size_t) 16, slots.size() * 2));
    const char* bytes = text.toRawUTF8();
    const auto length = std::strlen (bytes);
    const auto hash = hashOf (bytes, length);
    auto& slot = slots[slotOf (bytes, hash)];
    if (slot.position >= 0)
        return slot.position;
    slot.text = text;
    slot.hash = hash;
    slot.position = position;
    ++count;
    return -1;
}
