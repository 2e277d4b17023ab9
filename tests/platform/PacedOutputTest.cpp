/*
 * Checks how a CPacedOutput limits the rate at which messages leave its port, merges waiting
 * messages by key and drops the rest on close. Most tests take the port from a CVirtualMidiBackend
 * and judge by the order and time stamps of its record. The two tests that close during sending
 * use a CSlowPort, whose counters live in a shared CPortRecord. The queue tests rely on the first
 * message leaving an idle output at once: they send it, wait for it in the record, and can then
 * count on everything later staying queued under holdingPacing.
 */
#include "platform/PacedOutput.h"
#include "platform/VirtualMidiBackend.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace
{
using CPacing = CPacedOutput::CPacing;
using CBytes = std::vector<juce::uint8>;

constexpr int generousTimeoutMs = 20000;
// What the stamps of two clocks read a microsecond apart may differ by.
constexpr double clockToleranceMs = 0.05;
// Long enough that nothing after the first message leaves while a test looks at the queue.
constexpr CPacing holdingPacing { 60000, 0 };

CBytes bytesOf (const juce::MidiMessage& message)
{
    return { message.getRawData(), message.getRawData() + message.getRawDataSize() };
}

// Three bytes long whatever the arguments, which the pacing test relies on when it treats size 3
// as a controller.
juce::MidiMessage controller (int number, int value)
{
    return juce::MidiMessage::controllerEvent (1, number, value);
}

// A SysEx message of that many bytes in all, told apart from others by its tag.
juce::MidiMessage sysex (int totalBytes, int tag)
{
    // The total includes the F0 and F7 that createSysExMessage adds, so sysex (10, i) has a body
    // of 8 bytes. The two writes below need a body of at least 2, so totalBytes must be 4 or more.
    std::vector<juce::uint8> body ((size_t) totalBytes - 2, (juce::uint8) 0x01);
    body[0] = 0x7D;
    // SysEx data bytes must stay below 0x80. The mask makes tags that are 128 apart give the same
    // message.
    body[1] = (juce::uint8) (tag & 0x7F);
    return juce::MidiMessage::createSysExMessage (body.data(), (int) body.size());
}

// Polls on the calling thread, so the condition should be cheap and must tolerate being called
// many times. It is checked at least once, and false means that it did not hold within the
// timeout.
bool waitFor (const std::function<bool()>& condition)
{
    const auto deadline = juce::Time::getMillisecondCounterHiRes() + generousTimeoutMs;
    while (! condition())
    {
        if (juce::Time::getMillisecondCounterHiRes() > deadline)
            return false;
        std::this_thread::sleep_for (std::chrono::microseconds (200));
    }
    return true;
}

// Returns once at least that many have left. It does not notice extra messages, so the tests
// compare the full record or its size afterwards.
bool waitForSent (const CVirtualMidiBackend& backend, size_t count)
{
    return waitFor ([&] { return backend.getSentMessages().size() >= count; });
}

std::vector<CBytes> sentBytes (const CVirtualMidiBackend& backend)
{
    std::vector<CBytes> bytes;
    for (const auto& sent : backend.getSentMessages())
        bytes.push_back (bytesOf (sent.message));
    return bytes;
}

// What a port saw, kept apart from the port so that it can be read once the port has gone.
struct CPortRecord
{
    // Atomic because sending threads update the counters while the test thread polls them.
    std::atomic<int> sends { 0 };
    // How many calls are in sendMessageNow at this moment.
    std::atomic<int> inside { 0 };
    // A final value of 1 shows that the port was used and that no two sends overlapped.
    std::atomic<int> mostInsideAtOnce { 0 };
};

// A port that takes a while over each send, so that a close has a send in progress to wait for.
class CSlowPort : public CMidiOutputPort
{
public:
    CSlowPort (std::shared_ptr<CPortRecord> portRecord, int microsecondsPerSend)
        : record (std::move (portRecord)), delayUs (microsecondsPerSend)
    {
    }

    juce::String getName() const override { return "Slow"; }
    juce::String getDeviceId() const override { return "slow"; }

    void sendMessageNow (const juce::MidiMessage&) override
    {
        const int now = ++record->inside;
        int most = record->mostInsideAtOnce.load();
        // Raises the maximum without a lock. A failed exchange reloads most, so the loop ends once
        // this value is stored or another thread has stored one at least as large.
        while (now > most && ! record->mostInsideAtOnce.compare_exchange_weak (most, now))
        {
        }
        std::this_thread::sleep_for (std::chrono::microseconds (delayUs));
        // Counted before inside goes down, so whoever sees inside at 0 finds every finished send
        // in the count.
        ++record->sends;
        --record->inside;
    }

private:
    std::shared_ptr<CPortRecord> record;
    int delayUs;
};
} // namespace

TEST (PacedOutput, UnpacedEveryMessageLeavesAtOnceInOrderOnTheSendingThread)
{
    CVirtualMidiBackend backend;
    backend.addOutput ("Synth");
    std::mutex lock;
    std::vector<std::thread::id> senders;
    backend.setSendObserver (
        [&] (const CVirtualMidiBackend::CSentMessage&)
        {
            const std::lock_guard<std::mutex> guard (lock);
            senders.push_back (std::this_thread::get_id());
        });

    std::vector<CBytes> expected;
    {
        CPacedOutput output (backend.openOutput (0));
        ASSERT_NE (nullptr, output.getPort());
        EXPECT_EQ (juce::String ("Synth"), output.getPort()->getName());
        EXPECT_FALSE (output.getPacing().isPaced());

        for (int i = 0; i < 20; ++i)
        {
            // A key of its own or one shared: nothing waits, so nothing merges.
            const auto message = i % 3 == 0 ? sysex (10, i) : controller (7, i);
            // Even messages share key 5 and odd ones have the key -1, so merging would show as
            // missing messages.
            output.send (message, i % 2 == 0 ? 5 : -1);
            expected.push_back (bytesOf (message));
            // Checked without waiting: the message must be in the record by the time send()
            // returns.
            EXPECT_EQ (expected.size(), backend.getSentMessages().size()) << "message " << i;
            EXPECT_EQ (0, output.getQueuedCount());
        }
    }

    EXPECT_EQ (expected, sentBytes (backend));
    backend.setSendObserver (nullptr);
    // The observer ran on this thread for all 20 messages, so none was passed to another thread.
    EXPECT_EQ (std::vector<std::thread::id> (expected.size(), std::this_thread::get_id()), senders);
}

TEST (PacedOutput, MessagesLeaveNoFasterThanTheIntervalAndTheByteRateAllow)
{
    struct CCase
    {
        const char* name;
        // Given as the minimum interval in milliseconds, then the maximum bytes per second. A 0
        // leaves that limit out.
        CPacing pacing;
        std::vector<int> sizes; // 3 for a controller, else a SysEx of that many bytes
    };

    // At 50,000 bytes/s a 100-byte SysEx holds the wire for 2 ms and a controller for 0.06 ms.
    const std::vector<CCase> cases {
        { "interval", { 3, 0 }, { 3, 3, 100, 3, 3, 3, 10, 3 } },
        { "byte rate", { 0, 50000 }, { 100, 3, 100, 100, 3, 3, 150, 3, 100, 3 } },
        { "interval and byte rate", { 2, 50000 }, { 3, 200, 3, 3, 150, 10, 3, 3 } },
    };

    for (const auto& testCase : cases)
    {
        SCOPED_TRACE (testCase.name);
        CVirtualMidiBackend backend;
        backend.addOutput ("Synth");
        std::vector<CBytes> expected;
        {
            CPacedOutput output (backend.openOutput (0), testCase.pacing);
            for (size_t i = 0; i < testCase.sizes.size(); ++i)
            {
                const int size = testCase.sizes[i];
                const auto message = size == 3 ? controller (20, (int) i) : sysex (size, (int) i);
                ASSERT_EQ (size, message.getRawDataSize());
                output.send (message, -1);
                expected.push_back (bytesOf (message));
            }
            // Must happen inside this scope, since destroying the output drops whatever is still
            // waiting.
            ASSERT_TRUE (waitForSent (backend, expected.size()));
        }

        const auto sent = backend.getSentMessages();
        EXPECT_EQ (expected, sentBytes (backend));
        const double interval = testCase.pacing.minIntervalMs;
        const double rate = testCase.pacing.maxBytesPerSecond;
        for (size_t i = 1; i < sent.size(); ++i)
        {
            const double previousBytes = sent[i - 1].message.getRawDataSize();
            const double gap = sent[i].timeMs - sent[i - 1].timeMs;
            // The wait before a message depends on the size of the one before it: after 100 bytes
            // at 50,000 bytes/s it is 100 * 1000 / 50000 = 2 ms.
            const double wireMs = rate > 0.0 ? previousBytes * 1000.0 / rate : 0.0;
            // The stricter limit decides; the two are not added. With a 2 ms interval, 200 bytes
            // demand max (2, 4) = 4 ms, while a controller demands max (2, 0.06) = 2 ms.
            EXPECT_GE (gap, std::max (interval, wireMs) - clockToleranceMs) << "before message " << i;
        }

        // Over any stretch, the bytes that left before its end fit into the rate.
        if (rate > 0.0)
            for (size_t first = 0; first < sent.size(); ++first)
            {
                double bytes = 0.0;
                for (size_t last = first + 1; last < sent.size(); ++last)
                {
                    // The message at last is left out because it only starts to leave at its own
                    // stamp. For sizes 100, 3, 100 the stretch from the first to the third holds
                    // 103 bytes and must last 2.06 ms.
                    bytes += sent[last - 1].message.getRawDataSize();
                    const double allowed = rate * (sent[last].timeMs - sent[first].timeMs) / 1000.0;
                    // The tolerance is granted once for each stretch, 2.5 bytes at this rate. Gaps
                    // that are each slightly short add up and fail here, though they pass the
                    // check on single gaps.
                    EXPECT_LE (bytes, allowed + rate * clockToleranceMs / 1000.0)
                        << "messages " << first << " to " << last;
                }
            }
    }
}

TEST (PacedOutput, ChangedLimitsApplyToWhatWaitsAndToWhatComesNext)
{
    CVirtualMidiBackend backend;
    backend.addOutput ("Synth");
    CPacedOutput output (backend.openOutput (0), holdingPacing);

    for (int i = 0; i < 3; ++i)
        output.send (controller (20, i), -1);
    // Once the first has left, the other two are held for 60 s, longer than the timeout of any
    // wait here. They do not merge because their key is negative.
    ASSERT_TRUE (waitForSent (backend, 1));
    EXPECT_EQ (2, output.getQueuedCount());

    // Lifted, what waits leaves without waiting out the old interval.
    output.setPacing ({});
    ASSERT_TRUE (waitForSent (backend, 3));
    EXPECT_EQ (0, output.getQueuedCount());

    // Nothing waiting and no pacing: at once again, on this thread.
    output.send (controller (20, 3), -1);
    EXPECT_EQ (4u, backend.getSentMessages().size());

    // Paced again, the interval counts from the message that left last, unpaced as it was.
    output.setPacing ({ 3, 0 });
    output.send (controller (20, 4), -1);
    output.send (controller (20, 5), -1);
    ASSERT_TRUE (waitForSent (backend, 6));

    const auto sent = backend.getSentMessages();
    std::vector<CBytes> expected;
    for (int i = 0; i < 6; ++i)
        expected.push_back (bytesOf (controller (20, i)));
    EXPECT_EQ (expected, sentBytes (backend));
    // sent[3] left while there was no pacing, yet the new 3 ms interval is measured from it.
    EXPECT_GE (sent[4].timeMs - sent[3].timeMs, 3.0 - clockToleranceMs);
    EXPECT_GE (sent[5].timeMs - sent[4].timeMs, 3.0 - clockToleranceMs);
}

TEST (PacedOutput, AWaitingMessageTakesTheNewestOfItsKeyInItsPlace)
{
    struct CSend
    {
        // Messages with the same key of 0 or more merge while waiting; a negative key opts out.
        juce::int64 key;
        int number, value;
    };
    struct CCase
    {
        const char* name;
        // The first leaves at once; the others wait behind it.
        std::vector<CSend> sends;
        // Queue length after merging and before the release, not counting the first message, which
        // has left.
        int waiting;
        std::vector<std::pair<int, int>> sent; // controller number and value, in order
    };

    // In the first case values 1, 2 and 3 of key 10 end up as one message with value 3. It keeps
    // the place of value 1 and so leaves ahead of key 11, with 2 waiting. In the fourth case value
    // 0 has already left, so value 1 waits anew and value 2 replaces it.
    const std::vector<CCase> cases {
        { "the newest value at the oldest one's place",
          { { -1, 1, 0 }, { 10, 20, 1 }, { 11, 21, 1 }, { 10, 20, 2 }, { 10, 20, 3 } },
          2,
          { { 1, 0 }, { 20, 3 }, { 21, 1 } } },
        { "negative keys never merge",
          { { -1, 1, 0 }, { -1, 20, 1 }, { -1, 20, 1 }, { -2, 21, 1 }, { -2, 21, 2 } },
          4,
          { { 1, 0 }, { 20, 1 }, { 20, 1 }, { 21, 1 }, { 21, 2 } } },
        { "different keys keep their order",
          { { -1, 1, 0 },
            { 3, 23, 1 },
            { 1, 21, 1 },
            { 2, 22, 1 },
            { 1, 21, 2 },
            { 3, 23, 2 },
            { -1, 30, 0 } },
          4,
          { { 1, 0 }, { 23, 2 }, { 21, 2 }, { 22, 1 }, { 30, 0 } } },
        { "a key whose message has left waits anew",
          { { 10, 20, 0 }, { 10, 20, 1 }, { 10, 20, 2 } },
          1,
          { { 20, 0 }, { 20, 2 } } },
        { "key 0 is a key like any other",
          { { -1, 1, 0 }, { 0, 20, 1 }, { 0, 20, 2 }, { 1, 21, 1 } },
          2,
          { { 1, 0 }, { 20, 2 }, { 21, 1 } } },
    };

    for (const auto& testCase : cases)
    {
        SCOPED_TRACE (testCase.name);
        CVirtualMidiBackend backend;
        backend.addOutput ("Synth");
        CPacedOutput output (backend.openOutput (0), holdingPacing);

        const auto send = [&] (const CSend& s) { output.send (controller (s.number, s.value), s.key); };
        // The first must be out before the rest is sent. In the case where it shares key 10 with
        // the others, it would otherwise take in the next value while still queued.
        send (testCase.sends.front());
        ASSERT_TRUE (waitForSent (backend, 1));
        for (size_t i = 1; i < testCase.sends.size(); ++i)
            send (testCase.sends[i]);
        EXPECT_EQ (testCase.waiting, output.getQueuedCount());

        // Released, all that waits leaves ahead of a last one sent behind it.
        output.setPacing ({});
        const auto last = controller (127, 127);
        // Marks the end of the drain: it has a controller number that no case uses and no key to
        // merge by, so once it is the newest in the record, everything ahead of it has left.
        output.send (last, -1);
        ASSERT_TRUE (waitFor (
            [&] { return ! sentBytes (backend).empty() && sentBytes (backend).back() == bytesOf (last); }));

        std::vector<CBytes> expected;
        for (const auto& [number, value] : testCase.sent)
            expected.push_back (bytesOf (controller (number, value)));
        expected.push_back (bytesOf (last));
        EXPECT_EQ (expected, sentBytes (backend));

        // Keys merged away are not left behind to swallow a later message of theirs.
        if (testCase.sends.size() > 1 && testCase.sends[1].key >= 0)
        {
            output.setPacing (holdingPacing);
            const auto& again = testCase.sends[1];
            // The interval counts from the marker that has just left, so both messages have to
            // wait. A leftover entry for the first key would swallow its message and leave 1
            // queued instead of 2. The second key, 1000 higher, has not been used before.
            send ({ again.key, again.number, 100 });
            send ({ again.key + 1000, again.number, 101 });
            EXPECT_EQ (2, output.getQueuedCount());
        }
    }
}

TEST (PacedOutput, CloseDropsWhatWaitsAndNothingLeavesAfterIt)
{
    CVirtualMidiBackend backend;
    backend.addOutput ("Closed");
    backend.addOutput ("Destroyed");

    CPacedOutput output (backend.openOutput (0), holdingPacing);
    // The keys 0 to 4 all differ, so none of the messages merge and four remain behind the first.
    for (int i = 0; i < 5; ++i)
        output.send (controller (20, i), i);
    ASSERT_TRUE (waitForSent (backend, 1));
    ASSERT_EQ (4, output.getQueuedCount());

    output.close();
    EXPECT_TRUE (output.isClosed());
    EXPECT_EQ (0, output.getQueuedCount());
    // Closing keeps the port object, so its name can still be asked for afterwards.
    ASSERT_NE (nullptr, output.getPort());
    EXPECT_EQ (juce::String ("Closed"), output.getPort()->getName());

    // Neither a lifted limit nor a new message brings anything out.
    output.setPacing ({});
    output.send (controller (21, 0), -1);
    EXPECT_EQ (0, output.getQueuedCount());

    {
        auto destroyed = std::make_unique<CPacedOutput> (backend.openOutput (1), holdingPacing);
        for (int i = 0; i < 3; ++i)
            destroyed->send (controller (22, i), -1);
        // Waits for 2 because both outputs write to the same record, which already holds the
        // message from "Closed".
        ASSERT_TRUE (waitForSent (backend, 2));
        destroyed.reset();
    }

    // Time for a drainer left running to give itself away.
    std::this_thread::sleep_for (std::chrono::milliseconds (20));
    const auto sent = backend.getSentMessages();
    // Out of five, one and three messages sent, only the first of each output has left.
    ASSERT_EQ (2u, sent.size());
    EXPECT_EQ (juce::String ("Closed"), sent[0].outputName);
    EXPECT_EQ (bytesOf (controller (20, 0)), bytesOf (sent[0].message));
    EXPECT_EQ (juce::String ("Destroyed"), sent[1].outputName);
}

TEST (PacedOutput, CloseDuringADrainWaitsForTheSendOnThePort)
{
    auto record = std::make_shared<CPortRecord>();
    // At 3 ms a send, 200 messages need at least 600 ms, so the queue is still far from empty when
    // close() is called.
    CPacedOutput output (std::make_unique<CSlowPort> (record, 3000), { 2, 0 });
    for (int i = 0; i < 200; ++i)
        output.send (controller (20, i), -1);

    // Into a send of the drain, not its first.
    ASSERT_TRUE (waitFor ([&] { return record->sends >= 2 && record->inside > 0; }));
    // When close() returns, the send in progress must be over and the remaining messages must be
    // gone.
    output.close();
    EXPECT_EQ (0, record->inside.load());
    EXPECT_EQ (0, output.getQueuedCount());
    const int sendsAtClose = record->sends;

    // Long enough for several more sends of 3 ms, so a drain that went on would raise the count.
    std::this_thread::sleep_for (std::chrono::milliseconds (20));
    EXPECT_EQ (sendsAtClose, record->sends.load());
    EXPECT_EQ (1, record->mostInsideAtOnce.load());
}

TEST (PacedOutput, CloseDuringAFloodOfSendsLeavesThePortAlone)
{
    struct CCase
    {
        const char* name;
        CPacing pacing;
    };
    const std::vector<CCase> cases {
        { "unpaced", {} },
        { "byte rate", { 0, 50000 } },
        { "interval", { 2, 0 } },
        { "pacing lifted mid-flood", { 0, 50000 } },
    };

    for (const auto& testCase : cases)
    {
        SCOPED_TRACE (testCase.name);
        auto record = std::make_shared<CPortRecord>();
        // The short 100 microsecond send lets many sends happen while still leaving a window in
        // which two could overlap.
        auto output =
            std::make_unique<CPacedOutput> (std::make_unique<CSlowPort> (record, 100), testCase.pacing);
        // Picked by name, so renaming that case would silently turn the lift off.
        const bool liftMidFlood = juce::String (testCase.name).startsWith ("pacing lifted");

        std::atomic<bool> stop { false };
        std::atomic<int> floodSends { 0 };
        std::thread flood (
            [&]
            {
                for (int i = 0; ! stop; ++i)
                {
                    // Every fifth message is a SysEx without a key and adds to the queue, while
                    // the controllers use keys 0 to 3 and merge when waiting. For example i = 6
                    // sends controller 22 with value 6 under key 2.
                    output->send (i % 5 == 0 ? sysex (10, i) : controller (20 + i % 4, i % 128),
                                  i % 5 == 0 ? -1 : i % 4);
                    ++floodSends;
                    // Done from the flooding thread, so the change falls between sends while
                    // earlier messages may still be draining.
                    if (liftMidFlood && i == 200)
                        output->setPacing ({});
                    if (i % 16 == 0)
                        std::this_thread::yield();
                }
            });

        // 300 flood sends put the flood past i = 200, so in the last case the pacing has been
        // lifted before the close.
        ASSERT_TRUE (waitFor ([&] { return record->sends >= 5 && floodSends >= 300; }));
        output->close();
        EXPECT_EQ (0, record->inside.load());
        EXPECT_EQ (0, output->getQueuedCount());
        const int sendsAtClose = record->sends;

        // The flood goes on into the closed output for a while.
        const int floodAtClose = floodSends;
        // These sends overlap with or follow the close and must return without reaching the port.
        // They also show that a sender does not get stuck on a closed output.
        ASSERT_TRUE (waitFor ([&] { return floodSends >= floodAtClose + 200; }));
        stop = true;
        flood.join();
        // Only after the join, because the flooding thread uses the output until it ends.
        output.reset();

        // Still readable with the output and its port gone, since the test holds its own share of
        // the record.
        EXPECT_EQ (sendsAtClose, record->sends.load());
        EXPECT_EQ (1, record->mostInsideAtOnce.load());
    }
}
