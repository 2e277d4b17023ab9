#pragma once

#include "MidiDevices.h"

#include <chrono>
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>
#include <unordered_map>

// An output that a slow synth can keep up with. Unpaced, a message goes out at once on the calling
// thread, as on the bare port. Paced, messages wait in a queue that a thread of its own drains as
// fast as the limits allow, and a waiting message is replaced by a newer one of the same key, so
// that a synth behind a slow wire gets the latest value of a parameter instead of a backlog.
//
// send() comes from the message thread; paced, it never waits for the wire. close() and
// setPacing() may come from any thread, but not from inside the port's own send. The thread is
// started by the first message that has to wait, and kept until closing.
class CPacedOutput
{
public:
    struct CPacing
    {
        // Between one message leaving and the next; 0 for none.
        int minIntervalMs = 0;
        // A message of n bytes occupies the wire for n / maxBytesPerSecond seconds, and the next
        // waits for it; 0 for no limit.
        int maxBytesPerSecond = 0;

        bool isPaced() const { return minIntervalMs > 0 || maxBytesPerSecond > 0; }
        bool operator== (const CPacing& other) const
        {
            return minIntervalMs == other.minIntervalMs && maxBytesPerSecond == other.maxBytesPerSecond;
        }
        bool operator!= (const CPacing& other) const { return ! (*this == other); }
    };

    // A null port drops everything.
    explicit CPacedOutput (std::unique_ptr<CMidiOutputPort> port);
    CPacedOutput (std::unique_ptr<CMidiOutputPort> port, CPacing pacing);
    // Closes first.
    ~CPacedOutput();

    // A key names what a message sets (a parameter on a channel): a message still waiting under
    // the same key takes the new one's bytes in its place in the queue. A negative key never
    // merges. Dropped once closed.
    void send (const juce::MidiMessage& message, juce::int64 mergeKey);

    // Applies to the message waiting now as well. Messages left waiting when pacing ends go at
    // once, in their order, ahead of any sent later.
    void setPacing (CPacing pacing);
    CPacing getPacing() const;

    // Drops what waits. Returns once no send on the port is in progress; none starts after it.
    void close();
    bool isClosed() const;

    // Still the wrapped port after close(), for its name and identity.
    CMidiOutputPort* getPort() const { return port.get(); }
    int getQueuedCount() const;

private:
    using CClock = std::chrono::steady_clock;

    struct CWaiting
    {
        juce::MidiMessage message;
        juce::int64 key;
    };

    void run();
    // Under the lock.
    void startDrainer();
    // Under the lock: when the limits let the next message leave.
    CClock::time_point nextDueTime() const;
    // Under the lock, with a send claimed: sends without holding the lock, then notes when it left.
    void sendClaimed (const juce::MidiMessage& message, std::unique_lock<std::mutex>& lock);

    const std::unique_ptr<CMidiOutputPort> port;

    mutable std::mutex mutex;
    // Told whenever the queue, the limits, a send in progress or closing changes.
    std::condition_variable changed;
    CPacing pacing;
    std::deque<CWaiting> queue;
    // Where a key's waiting message sits: its serial, less the front's, is its index.
    std::unordered_map<juce::int64, juce::int64> waitingSerials;
    juce::int64 frontSerial = 0;
    bool closed = false;
    bool sending = false;
    bool anySent = false;
    CClock::time_point lastLeft;
    int lastSize = 0;
    std::thread drainer;

    CPacedOutput (const CPacedOutput&) = delete;
    CPacedOutput& operator= (const CPacedOutput&) = delete;
};
