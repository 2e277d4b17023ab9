/*
 * Passes MIDI messages to one port while holding to a minimum interval and a byte rate. With no
 * limits set and nothing ahead of it, a message goes out on the caller's thread; otherwise it is
 * queued for a drainer thread, started on first need, that sends in order as each falls due. One
 * mutex guards the state, and the sending flag reserves the port while that mutex is released for
 * the send.
 */
#include "PacedOutput.h"

#include <algorithm>

CPacedOutput::CPacedOutput (std::unique_ptr<CMidiOutputPort> output) : port (std::move (output)) {}

CPacedOutput::CPacedOutput (std::unique_ptr<CMidiOutputPort> output, CPacing initialPacing)
    : port (std::move (output)), pacing (initialPacing)
{
}

CPacedOutput::~CPacedOutput()
{
    close();
}

void CPacedOutput::send (const juce::MidiMessage& message, juce::int64 mergeKey)
{
    std::unique_lock<std::mutex> lock (mutex);
    if (closed || port == nullptr)
        return;

    // Unpaced, nothing to wait behind: as the bare port would, without the thread.
    if (! pacing.isPaced() && queue.empty() && ! sending)
    {
        // Claimed under the lock, so a message from another thread queues behind this one instead
        // of overtaking it.
        sending = true;
        sendClaimed (message, lock);
        return;
    }

    if (mergeKey >= 0)
    {
        const auto found = waitingSerials.find (mergeKey);
        if (found != waitingSerials.end())
        {
            // The newer message takes over the waiting one's place in the queue. Serials keep
            // counting as the front is popped: with frontSerial 10, serial 12 is queue[2].
            queue[(size_t) (found->second - frontSerial)].message = message;
            return;
        }
        waitingSerials.emplace (mergeKey, frontSerial + (juce::int64) queue.size());
    }

    queue.push_back ({ message, mergeKey });
    startDrainer();
    changed.notify_all();
}

void CPacedOutput::setPacing (CPacing newPacing)
{
    const std::lock_guard<std::mutex> lock (mutex);
    pacing = newPacing;
    changed.notify_all();
}

CPacedOutput::CPacing CPacedOutput::getPacing() const
{
    const std::lock_guard<std::mutex> lock (mutex);
    return pacing;
}

void CPacedOutput::close()
{
    std::unique_lock<std::mutex> lock (mutex);
    jassert (drainer.get_id() != std::this_thread::get_id());
    closed = true;
    // Messages still waiting are dropped, not sent.
    queue.clear();
    waitingSerials.clear();
    changed.notify_all();
    // Moved out under the lock so that only one caller joins it, and joined with the lock released
    // because run() needs the mutex to see closed.
    auto thread = std::move (drainer);
    lock.unlock();

    if (thread.joinable())
        thread.join();

    // A send on another thread may still be on the port.
    lock.lock();
    changed.wait (lock, [this] { return ! sending; });
}

bool CPacedOutput::isClosed() const
{
    const std::lock_guard<std::mutex> lock (mutex);
    return closed;
}

int CPacedOutput::getQueuedCount() const
{
    const std::lock_guard<std::mutex> lock (mutex);
    return (int) queue.size();
}

void CPacedOutput::startDrainer()
{
    if (! drainer.joinable())
        drainer = std::thread ([this] { run(); });
}

void CPacedOutput::run()
{
    std::unique_lock<std::mutex> lock (mutex);
    while (! closed)
    {
        if (queue.empty() || sending)
        {
            changed.wait (lock);
            continue;
        }

        // Woken early by a change of the limits, the due time is worked out anew.
        const auto due = nextDueTime();
        if (CClock::now() < due)
        {
            changed.wait_until (lock, due);
            continue;
        }

        // Entry and key leave together before the lock is released, so a send with the same key
        // during the transmission queues a new message.
        const auto waiting = std::move (queue.front());
        queue.pop_front();
        ++frontSerial;
        if (waiting.key >= 0)
            waitingSerials.erase (waiting.key);

        sending = true;
        sendClaimed (waiting.message, lock);
    }
}

// The longer of the two gaps counts, measured from the last send: after 100 bytes at 1000 bytes
// per second the wait is 100 ms, even with a 20 ms interval. The first message is due at once.
CPacedOutput::CClock::time_point CPacedOutput::nextDueTime() const
{
    if (! anySent)
        return CClock::time_point::min();

    using std::chrono::nanoseconds;
    auto gap = nanoseconds (std::chrono::milliseconds (std::max (0, pacing.minIntervalMs)));
    if (pacing.maxBytesPerSecond > 0)
        gap = std::max (gap, nanoseconds ((juce::int64) lastSize * 1000000000 / pacing.maxBytesPerSecond));
    return lastLeft + std::chrono::duration_cast<CClock::duration> (gap);
}

// The caller holds the lock and has set sending; the lock is held again on return.
void CPacedOutput::sendClaimed (const juce::MidiMessage& message, std::unique_lock<std::mutex>& lock)
{
    lock.unlock();
    port->sendMessageNow (message);
    lock.lock();

    // Timed from the send's return, so that the wire's time is never shorter than the limits.
    lastLeft = CClock::now();
    lastSize = message.getRawDataSize();
    anySent = true;
    sending = false;
    // Under the lock: once close() sees the send end, the output may be destroyed.
    changed.notify_all();
}
