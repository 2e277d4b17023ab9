#pragma once

#include "Service.h"

#include <juce_core/juce_core.h>

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

// One message as the monitor kept it.
struct MidiMonitorRecord
{
    enum Direction : uint8_t
    {
        incoming = 0,
        outgoing = 1
    };

    // Who is at the other end: it decides how the message is read.
    enum Peer : uint8_t
    {
        otherPeer = 0,
        surfacePeer = 1,
        instrumentPeer = 2
    };

    static constexpr int maxKeptBytes = 64;
    static constexpr int noPort = -1;

    // Counts from 1 in the order the messages were recorded.
    uint64_t sequence = 0;
    // Milliseconds since the monitor was enabled.
    double timeMs = 0.0;
    Direction direction = incoming;
    Peer peer = otherPeer;
    // An index into the log's port names, or noPort.
    int port = noPort;
    // The whole message's length; only the first kept bytes are here.
    int length = 0;
    int kept = 0;
    std::array<uint8_t, maxKeptBytes> bytes {};
    // What an instrument message set, as the sender knew it: ids the reader resolves to names.
    // A negative instrument means none was given.
    int32_t instrument = -1;
    int32_t parameter = -1;
    int32_t value = 0;

    bool isCut() const { return kept < length; }
};

// The last messages the program sent and received, for a monitor window that polls it. Any thread
// may record at any time without waiting for another: the log is a ring of slots, each stamped
// with the sequence it holds, and a reader takes a slot only when its stamp is the same before
// and after the copy. While disabled, recording costs one relaxed load.
class CMidiMonitorLog
{
public:
    static constexpr int defaultCapacity = 10000;
    static constexpr int maxPorts = 32;

    explicit CMidiMonitorLog (int capacity = defaultCapacity);
    ~CMidiMonitorLog();

    int getCapacity() const { return capacity; }

    // The program's own, which the console's ports record into.
    static CMidiMonitorLog& getDefault();

    // Starts the clock the records' times count from.
    void enable();
    void disable();
    bool isEnabled() const { return enabled.load (std::memory_order_relaxed); }

    // Gives a port name its index, the same one each time; done when a port opens, never on a
    // MIDI thread. noPort once the table is full.
    int internPort (const juce::String& name);
    juce::String getPortName (int port) const;

    // A message of any length; bytes past maxKeptBytes are counted but not kept. A writer that
    // finds its slot still being written by one a whole ring behind gives its record up.
    void record (MidiMonitorRecord::Direction direction, MidiMonitorRecord::Peer peer, int port,
                 const uint8_t* bytes, int length)
    {
        if (! enabled.load (std::memory_order_relaxed))
            return;
        write (direction, peer, port, bytes, length, -1, -1, 0);
    }

    void recordInstrument (int port, const uint8_t* bytes, int length, int32_t instrument, int32_t parameter,
                           int32_t value)
    {
        if (! enabled.load (std::memory_order_relaxed))
            return;
        write (MidiMonitorRecord::outgoing, MidiMonitorRecord::instrumentPeer, port, bytes, length,
               instrument, parameter, value);
    }

    // What an instrument sent the program, with the parameter it was read as (a negative
    // instrument when it matched none).
    void recordFromInstrument (int port, const uint8_t* bytes, int length, int32_t instrument,
                               int32_t parameter, int32_t value)
    {
        if (! enabled.load (std::memory_order_relaxed))
            return;
        write (MidiMonitorRecord::incoming, MidiMonitorRecord::instrumentPeer, port, bytes, length,
               instrument, parameter, value);
    }

    // The sequence of the newest record begun so far; 0 before the first.
    uint64_t getLatestSequence() const { return counter.load (std::memory_order_acquire); }

    // The records after the given sequence that are still in the ring, oldest first. It stops
    // before a record still being written, so a poll that continues from the last one returned
    // misses nothing that the ring still holds.
    std::vector<MidiMonitorRecord> readSince (uint64_t sequence) const;

private:
    // The record's fields in words that writers and readers may touch at the same time.
    static constexpr int headerWords = 4;
    static constexpr int byteWords = MidiMonitorRecord::maxKeptBytes / 8;

    struct Slot
    {
        // 2 * sequence once written, one more while being written; 0 while never used.
        std::atomic<uint64_t> stamp { 0 };
        // The newest sequence whose writer found the slot busy and gave its record up.
        std::atomic<uint64_t> givenUp { 0 };
        std::atomic<uint64_t> words[headerWords + byteWords];
    };

    void write (MidiMonitorRecord::Direction direction, MidiMonitorRecord::Peer peer, int port,
                const uint8_t* bytes, int length, int32_t instrument, int32_t parameter, int32_t value);

    const int capacity;
    std::unique_ptr<Slot[]> slots;
    std::atomic<uint64_t> counter { 0 };
    std::atomic<bool> enabled { false };
    std::atomic<double> originMs { 0.0 };

    mutable std::mutex portMutex;
    std::array<juce::String, maxPorts> portNames;
    std::atomic<int> portCount { 0 };
};

inline CMidiMonitorLog& getMidiMonitor()
{
    return CService<CMidiMonitorLog>::get();
}
using ScopedMidiMonitor = CService<CMidiMonitorLog>::ScopedOverride;
