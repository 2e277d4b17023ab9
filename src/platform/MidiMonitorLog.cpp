/*
 * Keeps the latest MIDI messages in a fixed ring that writers fill without locks and a poller
 * copies out. A writer takes the next sequence from the shared counter, which also picks its slot,
 * makes the slot's stamp odd, stores the record as atomic words and ends with an even stamp. The
 * reader walks the sequences upward and accepts a copy only if the stamp it expects is there
 * before and after. Port names live apart in an append-only table under a mutex, and records carry
 * only an index into it.
 */
#include "MidiMonitorLog.h"

#include <algorithm>
#include <cstring>

namespace
{
// From the lowest bit up: direction, peer, port and kept in 8 bits each, then length in 32.
// Outgoing (1) to a surface (1) on port 2 with 3 bytes, all kept, gives 0x303020101.
uint64_t packHeader (MidiMonitorRecord::Direction direction, MidiMonitorRecord::Peer peer, int port, int kept,
                     int length)
{
    // The port is narrowed to 8 bits first: noPort (-1) becomes 0xFF, where a sign-extended -1
    // would overwrite every field above it.
    return static_cast<uint64_t> (direction) | static_cast<uint64_t> (peer) << 8 |
           static_cast<uint64_t> (static_cast<uint8_t> (port)) << 16 | static_cast<uint64_t> (kept) << 24 |
           static_cast<uint64_t> (static_cast<uint32_t> (length)) << 32;
}

uint64_t packPair (int32_t low, int32_t high)
{
    // Without the step through uint32_t a negative low value would set all the bits of the high
    // one.
    return static_cast<uint64_t> (static_cast<uint32_t> (low)) |
           static_cast<uint64_t> (static_cast<uint32_t> (high)) << 32;
}

int wordsFor (int kept)
{
    // Rounds up to whole words: 0 bytes need 0, 3 need 1, 64 need 8.
    return (kept + 7) / 8;
}
} // namespace

// At least one slot, since sequences are reduced modulo the capacity.
CMidiMonitorLog::CMidiMonitorLog (int capacityToUse)
    : capacity (std::max (1, capacityToUse)), slots (new Slot[static_cast<size_t> (capacity)])
{
}

CMidiMonitorLog::~CMidiMonitorLog() = default;

CMidiMonitorLog& CMidiMonitorLog::getDefault()
{
    static CMidiMonitorLog log;
    return log;
}

void CMidiMonitorLog::enable()
{
    // Enabling again moves the origin but clears neither ring nor counter, so older records keep
    // times counted from the earlier start.
    originMs.store (juce::Time::getMillisecondCounterHiRes(), std::memory_order_relaxed);
    enabled.store (true, std::memory_order_relaxed);
}

void CMidiMonitorLog::disable()
{
    // A write already past its enabled check still completes, and what the ring holds stays
    // readable.
    enabled.store (false, std::memory_order_relaxed);
}

int CMidiMonitorLog::internPort (const juce::String& name)
{
    const std::lock_guard<std::mutex> lock (portMutex);
    const int count = portCount.load (std::memory_order_relaxed);
    for (int i = 0; i < count; ++i)
        if (portNames[static_cast<size_t> (i)] == name)
            return i;
    if (count == maxPorts)
        return MidiMonitorRecord::noPort;

    // The name is stored before the count that reveals it; the release store pairs with the
    // acquire in getPortName(), so a reader that sees the index sees the whole string.
    portNames[static_cast<size_t> (count)] = name;
    portCount.store (count + 1, std::memory_order_release);
    return count;
}

juce::String CMidiMonitorLog::getPortName (int port) const
{
    // A published name never changes again, so it is read without the interners' lock.
    if (port < 0 || port >= portCount.load (std::memory_order_acquire))
        return {};
    return portNames[static_cast<size_t> (port)];
}

void CMidiMonitorLog::write (MidiMonitorRecord::Direction direction, MidiMonitorRecord::Peer peer, int port,
                             const uint8_t* bytes, int length, int32_t instrument, int32_t parameter,
                             int32_t value)
{
    // Null bytes or a negative length still make a record, with no bytes in it.
    if (bytes == nullptr || length < 0)
        length = 0;
    if (port < 0 || port >= maxPorts)
        port = MidiMonitorRecord::noPort;

    const double timeMs =
        juce::Time::getMillisecondCounterHiRes() - originMs.load (std::memory_order_relaxed);
    // Sequences start at 1, which leaves 0 to mean nothing recorded. With 10000 slots, sequence
    // 10001 lands in slot 0 again.
    const uint64_t sequence = counter.fetch_add (1, std::memory_order_relaxed) + 1;
    Slot& slot = slots[static_cast<size_t> ((sequence - 1) % static_cast<uint64_t> (capacity))];

    // The slot is taken only from a finished older record; a writer still busy on it from a lap
    // before is never waited for.
    const uint64_t writing = 2 * sequence + 1;
    uint64_t current = slot.stamp.load (std::memory_order_relaxed);
    do
    {
        // Odd means another writer is inside; a stamp at or above ours means a later lap got here
        // first. With 4 slots, sequence 5 wants to stamp 11 on slot 0: it may replace 2 (sequence
        // 1 finished) but gives up on 3 (sequence 1 unfinished).
        if ((current & 1) != 0 || current >= writing)
        {
            uint64_t given = slot.givenUp.load (std::memory_order_relaxed);
            // Only ever raised, so a late writer cannot hide a newer sequence that was given up.
            while (given < sequence &&
                   ! slot.givenUp.compare_exchange_weak (given, sequence, std::memory_order_release))
            {
            }
            return;
        }
    } while (! slot.stamp.compare_exchange_weak (current, writing, std::memory_order_relaxed));
    // Orders the odd stamp before the words: a reader that picked up any new word finds the stamp
    // changed on its second look.
    std::atomic_thread_fence (std::memory_order_release);

    const int kept = std::min (length, MidiMonitorRecord::maxKeptBytes);
    uint64_t timeBits = 0;
    static_assert (sizeof (timeBits) == sizeof (timeMs));
    std::memcpy (&timeBits, &timeMs, sizeof (timeBits));

    slot.words[0].store (timeBits, std::memory_order_relaxed);
    slot.words[1].store (packHeader (direction, peer, port, kept, length), std::memory_order_relaxed);
    slot.words[2].store (packPair (instrument, parameter), std::memory_order_relaxed);
    slot.words[3].store (packPair (value, 0), std::memory_order_relaxed);

    for (int w = 0; w < wordsFor (kept); ++w)
    {
        uint64_t word = 0;
        // The last word may be partial: 10 kept bytes copy 8, then 2, and the rest stays zero.
        std::memcpy (&word, bytes + w * 8, static_cast<size_t> (std::min (8, kept - w * 8)));
        slot.words[headerWords + w].store (word, std::memory_order_relaxed);
    }

    slot.stamp.store (2 * sequence, std::memory_order_release);
}

std::vector<MidiMonitorRecord> CMidiMonitorLog::readSince (uint64_t sequence) const
{
    std::vector<MidiMonitorRecord> records;
    // Fixes the end of this poll; records begun later wait for the next one.
    const uint64_t latest = counter.load (std::memory_order_acquire);
    const uint64_t ring = static_cast<uint64_t> (capacity);
    // Skips what the ring has already overwritten: with latest 12 and 10 slots, a poll from 0
    // starts at 3.
    uint64_t next = std::max (sequence + 1, latest > ring ? latest - ring + 1 : 1);
    if (next <= latest)
        records.reserve (static_cast<size_t> (latest - next + 1));

    for (; next <= latest; ++next)
    {
        const Slot& slot = slots[static_cast<size_t> ((next - 1) % ring)];
        const uint64_t wanted = 2 * next;
        const uint64_t before = slot.stamp.load (std::memory_order_acquire);

        // While the slot holds an older record or this one unfinished, its writer is still at work;
        // the poll ends there unless that writer gave the record up. Overwritten ones are gone.
        if (before == wanted + 1 || (before < wanted && slot.givenUp.load (std::memory_order_acquire) < next))
            break;
        // Either a later lap has replaced the record or its writer gave it up; both are lost, and
        // the poll goes on.
        if (before != wanted)
            continue;

        MidiMonitorRecord record;
        uint64_t header[headerWords];
        for (int w = 0; w < headerWords; ++w)
            header[w] = slot.words[w].load (std::memory_order_relaxed);
        const int kept = static_cast<int> ((header[1] >> 24) & 0xFF);
        uint64_t data[byteWords] = {};
        // Until the stamp is checked again the header may be mixed from two records, so kept is
        // limited here to stay inside data.
        for (int w = 0; w < wordsFor (std::min (kept, MidiMonitorRecord::maxKeptBytes)); ++w)
            data[w] = slot.words[headerWords + w].load (std::memory_order_relaxed);

        std::atomic_thread_fence (std::memory_order_acquire);
        if (slot.stamp.load (std::memory_order_relaxed) != wanted)
            continue; // overwritten while copied

        record.sequence = next;
        std::memcpy (&record.timeMs, &header[0], sizeof (record.timeMs));
        record.direction = static_cast<MidiMonitorRecord::Direction> (header[1] & 0xFF);
        record.peer = static_cast<MidiMonitorRecord::Peer> ((header[1] >> 8) & 0xFF);
        const auto port = static_cast<uint8_t> ((header[1] >> 16) & 0xFF);
        record.port = port == 0xFF ? MidiMonitorRecord::noPort : port;
        record.kept = kept;
        record.length = static_cast<int> (static_cast<uint32_t> (header[1] >> 32));
        record.instrument = static_cast<int32_t> (static_cast<uint32_t> (header[2]));
        record.parameter = static_cast<int32_t> (static_cast<uint32_t> (header[2] >> 32));
        record.value = static_cast<int32_t> (static_cast<uint32_t> (header[3]));
        // The stamp has held, so kept is the writer's own value, at most maxKeptBytes.
        std::memcpy (record.bytes.data(), data, static_cast<size_t> (kept));
        records.push_back (record);
    }
    return records;
}
