/*
 * Records numbered messages in a log, reads them back with readSince, and compares what returns
 * with what can be worked out from the input alone. Sequence numbers start at 1 and rise by one
 * for each stored message, so a reader passes the last number it saw and gets what came after it.
 * The tests cover the ring's wrap, the fields and byte cap of a record, the on and off switch and
 * the port name table. The last one polls while four threads write, then joins them and reads
 * again.
 */
#include "platform/MidiMonitorLog.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

namespace
{
// Three bytes that spell the record's index, so that order and content can be checked together.
void recordIndexed (CMidiMonitorLog& log, int index)
{
    // MIDI data bytes hold seven bits, so the index is split into a high and a low half. Only 14
    // bits survive: 25006 is stored as 8622, which is 67 and 46.
    const uint8_t bytes[] = { 0x90, static_cast<uint8_t> ((index >> 7) & 0x7F),
                              static_cast<uint8_t> (index & 0x7F) };
    log.record (MidiMonitorRecord::incoming, MidiMonitorRecord::surfacePeer, 0, bytes, 3);
}

int indexOf (const MidiMonitorRecord& record)
{
    // The shift binds tighter than the or, so 67 and 46 give 67 * 128 + 46 = 8622.
    return record.bytes[1] << 7 | record.bytes[2];
}
} // namespace

TEST (MidiMonitorLog, KeepsExactlyTheLastRingfulInOrderAfterWrapping)
{
    CMidiMonitorLog log;
    // The numbers below are worked out for this default capacity, so the test stops here if it
    // changes.
    ASSERT_EQ (log.getCapacity(), 10000);
    log.enable();

    // Two full rounds and 5007 more, so the kept window does not start on a multiple of the
    // capacity.
    const int total = 25007;
    for (int i = 0; i < total; ++i)
        recordIndexed (log, i);
    ASSERT_EQ (log.getLatestSequence(), static_cast<uint64_t> (total));

    const auto all = log.readSince (0);
    ASSERT_EQ (all.size(), 10000u);
    for (size_t i = 0; i < all.size(); ++i)
    {
        // The first kept record is 25007 - 10000 + 0 + 1 = 15008 and the last is 25007.
        const auto expectedSequence = static_cast<uint64_t> (total - 10000) + i + 1;
        ASSERT_EQ (all[i].sequence, expectedSequence);
        // Indices start at 0 and sequences at 1, hence the minus one. The mask repeats the 14-bit
        // loss in recordIndexed: sequence 16385 carries index 16384, which reads back as 0.
        ASSERT_EQ (indexOf (all[i]), static_cast<int> ((expectedSequence - 1) & 0x3FFF)) << i;
    }

    // The since value itself is excluded. 15007 is the newest overwritten sequence, so polling
    // from there or from before it gives the whole ring. A reader that is up to date, or ahead of
    // the log, gets nothing.
    const struct
    {
        uint64_t since;
        size_t count;
        uint64_t first;
    } polls[] = {
        { 15006, 10000, 15008 }, // older than the ring: what the ring holds
        { 15007, 10000, 15008 }, { 15008, 9999, 15009 }, { 25000, 7, 25001 },
        { 25006, 1, 25007 },     { 25007, 0, 0 },        { 99999, 0, 0 },
    };
    for (const auto& poll : polls)
    {
        const auto records = log.readSince (poll.since);
        ASSERT_EQ (records.size(), poll.count) << poll.since;
        // front() and back() are undefined on an empty vector.
        if (poll.count > 0)
        {
            EXPECT_EQ (records.front().sequence, poll.first) << poll.since;
            EXPECT_EQ (records.back().sequence, static_cast<uint64_t> (total)) << poll.since;
        }
    }
}

TEST (MidiMonitorLog, KeepsEveryFieldAndCutsLongMessagesAtTheCap)
{
    CMidiMonitorLog log (8);
    log.enable();
    const int surface = log.internPort ("Surface Out");
    const int synth = log.internPort ("Synth");

    std::vector<uint8_t> sysex (100);
    // The first 64 values all differ, so a shifted or repeated byte in the kept part would show.
    for (size_t i = 0; i < sysex.size(); ++i)
        sysex[i] = static_cast<uint8_t> (i * 3 + 1);
    // The closing F7 sits at index 99, past the cap, so the cut record does not contain it.
    sysex.front() = 0xF0;
    sysex.back() = 0xF7;

    const uint8_t ring[] = { 0xB0, 0x28, 0x25 };
    const uint8_t change[] = { 0xB1, 0x4A, 0x40 };
    log.record (MidiMonitorRecord::outgoing, MidiMonitorRecord::surfacePeer, surface, ring, 3);
    log.record (MidiMonitorRecord::incoming, MidiMonitorRecord::otherPeer, synth, sysex.data(), 100);
    // The arguments after the length are instrument, parameter and value. The negative parameter
    // shows that the sign survives.
    log.recordInstrument (synth, change, 3, 7, -2, 64);
    log.record (MidiMonitorRecord::incoming, MidiMonitorRecord::otherPeer, 40, sysex.data(), 64);
    // Missing bytes still make a record, but its length becomes 0 instead of the 5 passed in.
    log.record (MidiMonitorRecord::incoming, MidiMonitorRecord::otherPeer, surface, nullptr, 5);

    const auto records = log.readSince (0);
    ASSERT_EQ (records.size(), 5u);

    EXPECT_EQ (records[0].direction, MidiMonitorRecord::outgoing);
    EXPECT_EQ (records[0].peer, MidiMonitorRecord::surfacePeer);
    EXPECT_EQ (records[0].port, surface);
    EXPECT_EQ (records[0].length, 3);
    EXPECT_EQ (records[0].kept, 3);
    EXPECT_FALSE (records[0].isCut());
    EXPECT_TRUE (std::equal (ring, ring + 3, records[0].bytes.begin()));
    // A negative instrument marks a record without instrument ids, since 0 is a usable id.
    EXPECT_LT (records[0].instrument, 0);

    EXPECT_EQ (records[1].direction, MidiMonitorRecord::incoming);
    EXPECT_EQ (records[1].port, synth);
    // The length stays at 100 while kept stops at 64, so a reader can tell that 36 bytes were
    // dropped.
    EXPECT_EQ (records[1].length, 100);
    EXPECT_EQ (records[1].kept, MidiMonitorRecord::maxKeptBytes);
    EXPECT_TRUE (records[1].isCut());
    EXPECT_TRUE (std::equal (sysex.begin(), sysex.begin() + MidiMonitorRecord::maxKeptBytes,
                             records[1].bytes.begin()));

    EXPECT_EQ (records[2].peer, MidiMonitorRecord::instrumentPeer);
    EXPECT_EQ (records[2].direction, MidiMonitorRecord::outgoing);
    EXPECT_EQ (records[2].instrument, 7);
    EXPECT_EQ (records[2].parameter, -2);
    EXPECT_EQ (records[2].value, 64);

    // Exactly the cap is kept whole; a port outside the table and missing bytes are none.
    EXPECT_EQ (records[3].kept, 64);
    EXPECT_FALSE (records[3].isCut());
    EXPECT_EQ (records[3].port, MidiMonitorRecord::noPort);
    EXPECT_EQ (records[4].length, 0);

    for (size_t i = 0; i < records.size(); ++i)
    {
        EXPECT_GE (records[i].timeMs, 0.0);
        if (i > 0)
        {
            // Two records made in quick succession may share a time, so equal is allowed.
            EXPECT_GE (records[i].timeMs, records[i - 1].timeMs);
        }
    }
}

TEST (MidiMonitorLog, StoresNothingWhileDisabled)
{
    CMidiMonitorLog log;
    const uint8_t bytes[] = { 0x90, 0x11, 0x7F };

    EXPECT_FALSE (log.isEnabled());
    log.record (MidiMonitorRecord::incoming, MidiMonitorRecord::surfacePeer, 0, bytes, 3);
    log.recordInstrument (0, bytes, 3, 1, 2, 3);
    // A dropped message uses up no sequence number, so readers see no gap for the time the log was
    // off.
    EXPECT_EQ (log.getLatestSequence(), 0u);
    EXPECT_TRUE (log.readSince (0).empty());

    log.enable();
    log.record (MidiMonitorRecord::incoming, MidiMonitorRecord::surfacePeer, 0, bytes, 3);
    log.disable();
    log.record (MidiMonitorRecord::incoming, MidiMonitorRecord::surfacePeer, 0, bytes, 3);
    log.recordInstrument (0, bytes, 3, 1, 2, 3);

    // Disabling stops new records but leaves the stored one readable.
    EXPECT_EQ (log.getLatestSequence(), 1u);
    EXPECT_EQ (log.readSince (0).size(), 1u);
}

TEST (MidiMonitorLog, InternsPortNamesOnceUntilTheTableIsFull)
{
    CMidiMonitorLog log;
    const int first = log.internPort ("Surface In");
    const int second = log.internPort ("Surface Out");
    EXPECT_NE (first, second);
    EXPECT_EQ (log.internPort ("Surface In"), first);
    EXPECT_EQ (log.getPortName (first), "Surface In");
    EXPECT_EQ (log.getPortName (second), "Surface Out");
    EXPECT_TRUE (log.getPortName (second + 1).isEmpty());
    EXPECT_TRUE (log.getPortName (MidiMonitorRecord::noPort).isEmpty());

    // Two names are already in, so the next new name gets index 2 and each later one the next
    // index.
    for (int i = 2; i < CMidiMonitorLog::maxPorts; ++i)
        EXPECT_EQ (log.internPort ("Port " + juce::String (i)), i);
    EXPECT_EQ (log.internPort ("One too many"), MidiMonitorRecord::noPort);
    // A full table still finds the names it holds.
    EXPECT_EQ (log.internPort ("Surface Out"), second);
}

namespace
{
// A writer's record: its length, bytes and ids all follow from the writer and its count, so that a
// record put together from two writes shows.
constexpr int tornWriters = 4;
constexpr int recordsPerWriter = 40000;

// Lengths run from 3 to 92, so some records fit the 64-byte cap and others are cut.
int patternLength (int count)
{
    return 3 + count % 90;
}

uint8_t patternByte (int writer, int count, int i)
{
    return static_cast<uint8_t> (writer * 37 + count * 11 + i * 5);
}

// Takes the writer and count from the record's ids and works out everything else from them. Writer
// 2 with count 100 must have length 13 and value 2013.
bool matchesPattern (const MidiMonitorRecord& record)
{
    const int writer = record.instrument;
    const int count = record.parameter;
    // The reader uses the instrument as an array index once this function returns true, so the
    // range check must stay.
    if (writer < 0 || writer >= tornWriters || count < 0 || count >= recordsPerWriter)
        return false;
    const int length = patternLength (count);
    if (record.length != length || record.value != writer * 1000 + length ||
        record.kept != std::min (length, MidiMonitorRecord::maxKeptBytes) || record.port != writer)
        return false;
    for (int i = 0; i < record.kept; ++i)
        if (record.bytes[static_cast<size_t> (i)] != patternByte (writer, count, i))
            return false;
    return true;
}
} // namespace

TEST (MidiMonitorLog, WritersOnSeveralThreadsNeverShowAReaderATornRecord)
{
    // A small ring, so that writers overwrite what the reader is copying all the time.
    for (const int capacity : { 64, 10000 })
    {
        CMidiMonitorLog log (capacity);
        log.enable();
        // Set to the full count before a thread starts, so the polling loop cannot end early.
        std::atomic<int> running { tornWriters };

        std::vector<std::thread> writers;
        // The writer number is captured by value because the loop changes it. The log and the
        // counter are captured by reference and outlive the threads, which are joined below.
        for (int writer = 0; writer < tornWriters; ++writer)
            writers.emplace_back (
                [&log, &running, writer]
                {
                    uint8_t bytes[3 + 90];
                    for (int count = 0; count < recordsPerWriter; ++count)
                    {
                        const int length = patternLength (count);
                        for (int i = 0; i < length; ++i)
                            bytes[i] = patternByte (writer, count, i);
                        log.recordInstrument (writer, bytes, length, writer, count, writer * 1000 + length);
                    }
                    --running;
                });

        uint64_t last = 0;
        int seen = 0, torn = 0, outOfOrder = 0;
        // Starting at -1 lets count 0 pass as later than nothing.
        int lastCount[tornWriters] = { -1, -1, -1, -1 };
        auto check = [&] (const std::vector<MidiMonitorRecord>& records)
        {
            for (const auto& record : records)
            {
                ++seen;
                // Sequences must rise but may skip, because records overwritten between two polls
                // are lost to the reader.
                if (record.sequence <= last)
                    ++outOfOrder;
                last = record.sequence;
                if (! matchesPattern (record))
                {
                    ++torn;
                    // A torn record's instrument may be out of range, so it must not reach
                    // lastCount.
                    continue;
                }
                // One writer's records follow its own order.
                if (record.parameter <= lastCount[record.instrument])
                    ++outOfOrder;
                lastCount[record.instrument] = record.parameter;
            }
        };

        while (running.load() > 0)
            check (log.readSince (last));
        for (auto& thread : writers)
            thread.join();
        // Picks up what was written after the last poll.
        check (log.readSince (last));

        EXPECT_EQ (torn, 0) << capacity;
        EXPECT_EQ (outOfOrder, 0) << capacity;
        // Without this the two checks above would pass on a reader that got nothing.
        EXPECT_GT (seen, 0) << capacity;
        // All 4 * 40000 = 160000 writes must have their own number, whichever thread made them.
        EXPECT_EQ (log.getLatestSequence(), static_cast<uint64_t> (tornWriters * recordsPerWriter));

        // Once every writer is done the ring is whole again, all of it the newest records.
        const auto rest = log.readSince (0);
        ASSERT_FALSE (rest.empty());
        EXPECT_EQ (rest.back().sequence, log.getLatestSequence());
        // With a capacity of 64 the oldest record left must be 159937 or later.
        EXPECT_GT (rest.front().sequence, log.getLatestSequence() - static_cast<uint64_t> (capacity));
        for (const auto& record : rest)
            EXPECT_TRUE (matchesPattern (record)) << record.sequence;
    }
}
