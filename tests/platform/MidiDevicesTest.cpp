/*
 * Drives a CVirtualMidiBackend through the ports it opens, checking how it lists devices, records
 * sends and delivers injected input. The input tests share one path: add a device, open it with a
 * CRecordingHandler, start the port, inject, then call waitUntilDelivered before reading what the
 * handler recorded. Handlers run on a delivery thread rather than the test's own, so the records
 * are locked and events hold a delivery at a known point. The last tests make that thread wait for
 * the JUCE message thread, on which the test itself runs, so waiting, stopping and destroying must
 * keep the message loop going.
 */
#include "platform/VirtualMidiBackend.h"

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <limits>
#include <mutex>
#include <thread>
#include <vector>

namespace
{
// Upper bound for waits that are expected to succeed. A passing run returns long before it, so its
// size costs time only when something hangs.
constexpr int generousTimeoutMs = 20000;

using CBytes = std::vector<juce::uint8>;

// Copies the raw bytes into a vector, which gtest can compare and print. A message's time stamp is
// not part of these bytes and so plays no role in comparisons.
CBytes bytesOf (const juce::MidiMessage& message)
{
    return { message.getRawData(), message.getRawData() + message.getRawDataSize() };
}

// Channel and velocity are fixed, so the note number alone tells messages apart. It must stay
// within 0 to 127, which is why longer loops pass i % 128.
juce::MidiMessage note (int number)
{
    return juce::MidiMessage::noteOn (1, number, (juce::uint8) 100);
}

// Also false when there is no MessageManager at all, and asking does not create one.
bool isMessageThread()
{
    return juce::MessageManager::existsAndIsCurrentThread();
}

// Records what it is handed, and on which thread; an optional hook runs first.
class CRecordingHandler : public CMidiInputHandler
{
public:
    void handleIncomingMidiMessage (CMidiInputPort& source, const juce::MidiMessage& message) override
    {
        // The hook runs before the lock is taken, so a hook that blocks or stops the port does not
        // hold up getReceived(). A message is therefore recorded only once its hook has returned.
        if (hook)
            hook (message);

        const std::lock_guard<std::mutex> lock (mutex);
        received.push_back (bytesOf (message));
        sources.add (source.getName());
        threads.push_back (std::this_thread::get_id());
        // Latches: a single delivery on the message thread keeps it true for good.
        onMessageThread = onMessageThread || isMessageThread();
    }

    std::vector<CBytes> getReceived() const
    {
        // Returns a copy made under the lock, so a caller can compare it while another delivery is
        // being recorded.
        const std::lock_guard<std::mutex> lock (mutex);
        return received;
    }

    // Not guarded by the mutex, so the tests set it before they start the port.
    std::function<void (const juce::MidiMessage&)> hook;

    // Guards the four fields below. The tests read sources, threads and onMessageThread without
    // it, but only after waitUntilDelivered has reported that no delivery is left.
    mutable std::mutex mutex;
    std::vector<CBytes> received;
    juce::StringArray sources;
    std::vector<std::thread::id> threads;
    bool onMessageThread = false;
};
} // namespace

TEST (VirtualMidiBackend, ListsDevicesInOrderAndOpensThemByIndex)
{
    CVirtualMidiBackend backend;
    // Two inputs share a name and still get separate indices, 0 and 2, so an index identifies a
    // device while a name may stand for several.
    EXPECT_EQ (0, backend.addInput ("Surface"));
    EXPECT_EQ (1, backend.addInput ("Keys"));
    EXPECT_EQ (2, backend.addInput ("Surface"));
    backend.addOutput ("Synth");
    backend.addOutput ("Surface");

    EXPECT_EQ (juce::StringArray ({ "Surface", "Keys", "Surface" }), backend.getInputNames());
    EXPECT_EQ (juce::StringArray ({ "Synth", "Surface" }), backend.getOutputNames());

    // Declared before the ports that refer to it, so it is destroyed after them.
    CRecordingHandler handler;
    // One below and one past the range on each side: three inputs make 0 to 2 valid, two outputs 0
    // to 1. A bad index yields a null pointer and leaves nothing open.
    EXPECT_EQ (nullptr, backend.openInput (-1, handler));
    EXPECT_EQ (nullptr, backend.openInput (3, handler));
    EXPECT_EQ (nullptr, backend.openOutput (-1));
    EXPECT_EQ (nullptr, backend.openOutput (2));
    EXPECT_FALSE (backend.isInputOpen ("Surface"));

    auto keys = backend.openInput (1, handler);
    auto secondSurface = backend.openInput (2, handler);
    auto surfaceOutput = backend.openOutput (1);
    ASSERT_NE (nullptr, keys);
    ASSERT_NE (nullptr, secondSurface);
    ASSERT_NE (nullptr, surfaceOutput);
    EXPECT_EQ (juce::String ("Keys"), keys->getName());
    EXPECT_EQ (juce::String ("Surface"), secondSurface->getName());
    EXPECT_EQ (juce::String ("Surface"), surfaceOutput->getName());

    // Inputs open stopped.
    EXPECT_TRUE (backend.isInputOpen ("Surface"));
    EXPECT_FALSE (backend.isInputStarted ("Surface"));
    secondSurface->start();
    // A query by name is true as soon as one device of that name qualifies: index 2 is started
    // here while index 0 is not even open.
    EXPECT_TRUE (backend.isInputStarted ("Surface"));
    EXPECT_FALSE (backend.isInputStarted ("Keys"));

    auto firstSurface = backend.openInput (0, handler);
    // Both "Surface" inputs are open now, but the one just opened is still stopped, hence 2 open
    // and 1 started.
    EXPECT_EQ (2, backend.getOpenInputCount ("Surface"));
    EXPECT_EQ (1, backend.getStartedInputCount ("Surface"));

    // Destroying a port is what closes it. The name counts as open until its last port has gone,
    // and the output called "Surface" is tracked apart from the inputs of that name.
    secondSurface.reset();
    firstSurface.reset();
    EXPECT_FALSE (backend.isInputOpen ("Surface"));
    EXPECT_TRUE (backend.isInputOpen ("Keys"));
    EXPECT_TRUE (backend.isOutputOpen ("Surface"));
    surfaceOutput.reset();
    EXPECT_FALSE (backend.isOutputOpen ("Surface"));
}

TEST (VirtualMidiBackend, RecordsWhatIsSentWithOutputNamesAndTimes)
{
    CVirtualMidiBackend backend;
    backend.addOutput ("A");
    backend.addOutput ("B");
    auto a = backend.openOutput (0);
    auto b = backend.openOutput (1);

    std::vector<juce::String> observed;
    backend.setSendObserver ([&] (const CVirtualMidiBackend::CSentMessage& sent)
                             { observed.push_back (sent.outputName); });

    a->sendMessageNow (note (60));
    b->sendMessageNow (juce::MidiMessage::controllerEvent (2, 7, 99));
    a->sendMessageNow (juce::MidiMessage::noteOff (1, 60));

    const auto sent = backend.getSentMessages();
    ASSERT_EQ (3u, sent.size());
    // One record serves all outputs, in the order of the calls, rather than one list for each
    // output.
    EXPECT_EQ (juce::String ("A"), sent[0].outputName);
    EXPECT_EQ (juce::String ("B"), sent[1].outputName);
    EXPECT_EQ (juce::String ("A"), sent[2].outputName);
    EXPECT_EQ (bytesOf (note (60)), bytesOf (sent[0].message));
    EXPECT_EQ (bytesOf (juce::MidiMessage::controllerEvent (2, 7, 99)), bytesOf (sent[1].message));
    EXPECT_EQ (bytesOf (juce::MidiMessage::noteOff (1, 60)), bytesOf (sent[2].message));
    EXPECT_EQ ((std::vector<juce::String> { "A", "B", "A" }), observed);

    backend.clearSentMessages();
    EXPECT_TRUE (backend.getSentMessages().empty());
    // Removed before two threads start sending, because the vector it appends to has no lock.
    backend.setSendObserver (nullptr);

    // Concurrent senders: nothing lost, and the record's times never go backwards.
    constexpr int perSender = 300;
    // Each thread has a port of its own, so what the two contend for is the backend's shared
    // record.
    std::thread first (
        [&]
        {
            for (int i = 0; i < perSender; ++i)
                a->sendMessageNow (note (i % 128));
        });
    std::thread second (
        [&]
        {
            for (int i = 0; i < perSender; ++i)
                b->sendMessageNow (note (i % 128));
        });
    first.join();
    second.join();

    const auto concurrent = backend.getSentMessages();
    // 600 entries in all. With 300 of them from "A", the other 300 must be from "B", so counting
    // one name is enough.
    ASSERT_EQ ((size_t) (2 * perSender), concurrent.size());
    EXPECT_EQ (perSender,
               std::count_if (concurrent.begin(), concurrent.end(),
                              [] (const auto& sentMessage) { return sentMessage.outputName == "A"; }));

    // Ascending stamps in record order require stamping and appending to be one step. Otherwise a
    // thread could take its stamp first and append second. Equal stamps are allowed.
    for (size_t i = 1; i < concurrent.size(); ++i)
        ASSERT_LE (concurrent[i - 1].timeMs, concurrent[i].timeMs) << "at " << i;
}

TEST (VirtualMidiBackend, AnObserverCanAnswerASendWithInput)
{
    CVirtualMidiBackend backend;
    backend.addInput ("Surface");
    backend.addOutput ("Surface");

    const juce::uint8 query[] = { 0x7e, 0x7f, 0x06, 0x01 };
    const juce::uint8 reply[] = { 0x7e, 0x00, 0x06, 0x02, 0x11, 0x22 };
    // createSysExMessage adds the F0 and F7 framing bytes, so the arrays hold just the body.
    const auto queryMessage = juce::MidiMessage::createSysExMessage (query, (int) sizeof (query));
    const auto replyMessage = juce::MidiMessage::createSysExMessage (reply, (int) sizeof (reply));

    // The observer calls back into the backend in the middle of a send. This would deadlock if the
    // backend held a non-recursive lock that inject also needs while it calls the observer.
    backend.setSendObserver (
        [&] (const CVirtualMidiBackend::CSentMessage& sent)
        {
            if (sent.outputName == "Surface" && bytesOf (sent.message) == bytesOf (queryMessage))
                backend.inject ("Surface", replyMessage);
        });

    CRecordingHandler handler;
    auto input = backend.openInput (0, handler);
    auto output = backend.openOutput (0);
    input->start();

    // Goes to the right output but does not match the query, so it must not bring a reply. One
    // reply in all is expected.
    output->sendMessageNow (note (1));
    output->sendMessageNow (queryMessage);
    ASSERT_TRUE (backend.waitUntilDelivered (generousTimeoutMs));

    EXPECT_EQ (std::vector<CBytes> { bytesOf (replyMessage) }, handler.getReceived());
}

TEST (VirtualMidiBackend, DeliversInjectedInputOnItsOwnThreadInOrderOnlyWhileStarted)
{
    CVirtualMidiBackend backend;
    backend.addInput ("Surface");
    backend.addInput ("Unopened");
    CRecordingHandler handler;
    auto port = backend.openInput (0, handler);

    // The result tells whether the device exists, not whether anyone receives the message: an
    // unknown name and index 2 of two devices fail, while an unopened or stopped device accepts
    // the message and drops it.
    EXPECT_FALSE (backend.inject ("Nothing", note (1)));
    EXPECT_FALSE (backend.inject (2, note (1)));
    EXPECT_TRUE (backend.inject ("Unopened", note (1)));
    EXPECT_TRUE (backend.inject ("Surface", note (2)));
    // Must come before start(). Whether a port is started counts at the time of delivery, so note
    // 2 could otherwise still be queued and reach the started port.
    ASSERT_TRUE (backend.waitUntilDelivered (generousTimeoutMs));
    EXPECT_TRUE (handler.getReceived().empty());

    port->start();
    std::vector<CBytes> expected;

    for (int i = 0; i < 100; ++i)
    {
        backend.inject ("Surface", note (i));
        expected.push_back (bytesOf (note (i)));
    }

    // Needed before stop() for the same reason: notes still in the queue would be dropped instead
    // of received.
    ASSERT_TRUE (backend.waitUntilDelivered (generousTimeoutMs));
    port->stop();
    backend.inject ("Surface", note (127));
    ASSERT_TRUE (backend.waitUntilDelivered (generousTimeoutMs));

    EXPECT_EQ (expected, handler.getReceived());
    EXPECT_FALSE (handler.onMessageThread);
    EXPECT_NE (std::this_thread::get_id(), handler.threads.front());
    EXPECT_EQ (juce::String ("Surface"), handler.sources[0]);

    // A stopped port can be started again, and this time the message goes in by index.
    port->start();
    backend.inject (0, note (126));
    ASSERT_TRUE (backend.waitUntilDelivered (generousTimeoutMs));
    EXPECT_EQ (bytesOf (note (126)), handler.getReceived().back());
}

TEST (VirtualMidiBackend, InjectionByNameReachesEveryDeviceOfThatNameAndByIndexOnlyOne)
{
    CVirtualMidiBackend backend;
    backend.addInput ("Twin");
    backend.addInput ("Twin");
    // One handler for each port, since the port names are equal and could not show which device
    // received a message.
    CRecordingHandler first, second;
    auto firstPort = backend.openInput (0, first);
    auto secondPort = backend.openInput (1, second);
    firstPort->start();
    secondPort->start();

    // Note 10 goes in by name and reaches both devices; note 11 goes to index 1 alone, so the
    // second handler ends up with one more.
    backend.inject ("Twin", note (10));
    backend.inject (1, note (11));
    ASSERT_TRUE (backend.waitUntilDelivered (generousTimeoutMs));

    EXPECT_EQ (std::vector<CBytes> { bytesOf (note (10)) }, first.getReceived());
    EXPECT_EQ ((std::vector<CBytes> { bytesOf (note (10)), bytesOf (note (11)) }), second.getReceived());
}

TEST (VirtualMidiBackend, StopWaitsForADeliveryInProgressAndEndsDelivery)
{
    CVirtualMidiBackend backend;
    backend.addInput ("Surface");
    CRecordingHandler handler;
    auto port = backend.openInput (0, handler);

    juce::WaitableEvent entered, release;
    std::atomic<bool> handlerFinished { false };
    handler.hook = [&] (const juce::MidiMessage&)
    {
        // Only the first message blocks. Any later one that got through would be recorded without
        // delay and show up in the final comparison.
        if (! handlerFinished)
        {
            entered.signal();
            release.wait (generousTimeoutMs);
            handlerFinished = true;
        }
    };

    port->start();
    for (int i = 0; i < 3; ++i)
        backend.inject ("Surface", note (i));
    // From here the delivery thread sits inside the handler with note 0, while notes 1 and 2 are
    // queued behind it.
    ASSERT_TRUE (entered.wait (generousTimeoutMs));

    // Still busy with the first message.
    EXPECT_FALSE (backend.waitUntilDelivered (20));

    std::atomic<bool> stopReturned { false };
    // A plain bool is enough: the stopper thread writes it and the test reads it after join(),
    // which orders the two.
    bool finishedWhenStopReturned = false;
    std::thread stopper (
        [&]
        {
            port->stop();
            // Sampled right after stop() returns, so an early return is caught even if the handler
            // finishes before the test gets to look.
            finishedWhenStopReturned = handlerFinished;
            stopReturned = true;
        });

    // Give a stop() that does not wait the chance to return early.
    juce::Thread::sleep (50);
    EXPECT_FALSE (stopReturned);
    release.signal();
    stopper.join();
    EXPECT_TRUE (finishedWhenStopReturned);

    // The messages queued behind the first one reach a stopped port and are dropped.
    backend.inject ("Surface", note (100));
    ASSERT_TRUE (backend.waitUntilDelivered (generousTimeoutMs));
    EXPECT_EQ (std::vector<CBytes> { bytesOf (note (0)) }, handler.getReceived());
}

TEST (VirtualMidiBackend, AHandlerMayStopItsOwnPort)
{
    CVirtualMidiBackend backend;
    backend.addInput ("Surface");
    CRecordingHandler handler;
    auto port = backend.openInput (0, handler);
    // Calls stop() on the delivery thread from within the delivery that a stop() from elsewhere
    // would wait for. Waiting here would mean waiting for itself.
    handler.hook = [&] (const juce::MidiMessage&) { port->stop(); };

    port->start();
    backend.inject ("Surface", note (1));
    backend.inject ("Surface", note (2));
    ASSERT_TRUE (backend.waitUntilDelivered (generousTimeoutMs));

    // Note 1 is still recorded because recording follows the hook; note 2 then meets a stopped
    // port.
    EXPECT_EQ (std::vector<CBytes> { bytesOf (note (1)) }, handler.getReceived());
}

TEST (VirtualMidiBackend, HandsEachMessageToTheMessageThreadInOrderWhileTheTestWaits)
{
    ASSERT_TRUE (isMessageThread());

    struct CHandOver
    {
        // Both pointers refer to objects on other stacks or frames. They stay valid because
        // callFunctionOnMessageThread blocks until the callback has returned.
        std::vector<CBytes>* arrived;
        const juce::MidiMessage* message;
        bool allOnMessageThread;
    };

    std::vector<CBytes> arrived; // touched on the message thread only
    bool allOnMessageThread = true;
    std::mutex consoleLock;
    CRecordingHandler handler;
    handler.hook = [&] (const juce::MidiMessage& message)
    {
        // Held by the delivery thread throughout the blocking hand-over. Taking it on the message
        // thread as well would make the two threads wait for each other.
        const std::lock_guard<std::mutex> lock (consoleLock);
        CHandOver handOver { &arrived, &message, true };
        juce::MessageManager::getInstance()->callFunctionOnMessageThread (
            [] (void* context) -> void*
            {
                auto& call = *static_cast<CHandOver*> (context);
                call.allOnMessageThread = isMessageThread();
                call.arrived->push_back (bytesOf (*call.message));
                return nullptr;
            },
            &handOver);
        allOnMessageThread = allOnMessageThread && handOver.allOnMessageThread;
    };

    CVirtualMidiBackend backend;
    backend.addInput ("Surface");
    auto port = backend.openInput (0, handler);
    port->start();

    std::vector<CBytes> expected;

    for (int i = 0; i < 200; ++i)
    {
        // Channel, controller and value wrap at different lengths, so mix-ups in order show: i =
        // 130 gives channel 3, controller 10, value 2.
        backend.inject ("Surface", juce::MidiMessage::controllerEvent (1 + i % 16, i % 120, i % 128));
        expected.push_back (bytesOf (juce::MidiMessage::controllerEvent (1 + i % 16, i % 120, i % 128)));
    }

    // The delivery thread is blocked until this thread runs the callback, so the wait has to
    // dispatch messages. A plain sleep would stall both until the timeout.
    ASSERT_TRUE (backend.waitUntilDelivered (generousTimeoutMs));
    EXPECT_EQ (expected, arrived);
    EXPECT_TRUE (allOnMessageThread);
    EXPECT_FALSE (handler.onMessageThread);
}

// With no deadline to wake it, a wait on the message thread that missed the end of the deliveries
// would sleep in the message loop for good.
TEST (VirtualMidiBackend, AWaitOnTheMessageThreadEndsWhenTheLastDeliveryDoes)
{
    ASSERT_TRUE (isMessageThread());

    // With 0 the blocked message is itself the last delivery; with 5 more deliveries follow once
    // it is released.
    for (const int queuedBehind : { 0, 5 })
    {
        SCOPED_TRACE (queuedBehind);

        CVirtualMidiBackend backend;
        backend.addInput ("Surface");
        juce::WaitableEvent entered, release;
        CRecordingHandler handler;
        handler.hook = [&] (const juce::MidiMessage& message)
        {
            // Ends off the message thread, which has nothing to dispatch meanwhile.
            if (message.getNoteNumber() == 0)
            {
                entered.signal();
                release.wait (generousTimeoutMs);
            }
        };
        auto port = backend.openInput (0, handler);
        port->start();

        std::vector<CBytes> expected;
        for (int i = 0; i <= queuedBehind; ++i)
        {
            backend.inject ("Surface", note (i));
            expected.push_back (bytesOf (note (i)));
        }
        ASSERT_TRUE (entered.wait (generousTimeoutMs));

        std::thread releaser (
            [&]
            {
                juce::Thread::sleep (20); // most likely once the wait below sleeps
                release.signal();
            });
        // Practically no deadline, so only the end of the deliveries can wake it. Adding this
        // value to a clock reading held in an int would overflow.
        const bool delivered = backend.waitUntilDelivered (std::numeric_limits<int>::max());
        releaser.join();

        EXPECT_TRUE (delivered);
        EXPECT_EQ (expected, handler.getReceived());
    }
}

TEST (VirtualMidiBackend, StoppingOrDestroyingOnTheMessageThreadWhileAHandOverIsBlocked)
{
    ASSERT_TRUE (isMessageThread());

    for (const bool destroy : { false, true })
    {
        SCOPED_TRACE (destroy ? "destroying" : "stopping");

        CVirtualMidiBackend backend;
        backend.addInput ("Surface");

        juce::WaitableEvent entered;
        std::atomic<int> handedOver { 0 };
        CRecordingHandler handler;
        handler.hook = [&] (const juce::MidiMessage&)
        {
            // Signalled before the blocking call, so the test knows that the handler has been
            // entered while the hand-over is still pending.
            entered.signal();
            juce::MessageManager::getInstance()->callFunctionOnMessageThread (
                [] (void* context) -> void*
                {
                    ++*static_cast<std::atomic<int>*> (context);
                    return nullptr;
                },
                &handedOver);
        };

        auto port = backend.openInput (0, handler);
        port->start();
        backend.inject ("Surface", note (1));
        backend.inject ("Surface", note (2));

        // The hand-over cannot finish before this thread runs the message loop again.
        ASSERT_TRUE (entered.wait (generousTimeoutMs));
        EXPECT_EQ (0, handedOver);

        // Both calls must wait for the delivery in progress, which itself waits for this thread,
        // so they have to run the message loop meanwhile. Destroying has a further reason to wait:
        // after its hook the handler still calls getName() on the port.
        if (destroy)
            port.reset();
        else
            port->stop();

        // Already 1 when the call returns, so the pending hand-over finished within it. It stays 1
        // after the queue has drained because note 2 is dropped before its handler runs.
        EXPECT_EQ (1, handedOver);
        ASSERT_TRUE (backend.waitUntilDelivered (generousTimeoutMs));
        EXPECT_EQ (1, handedOver);
        EXPECT_EQ (std::vector<CBytes> { bytesOf (note (1)) }, handler.getReceived());
    }
}
