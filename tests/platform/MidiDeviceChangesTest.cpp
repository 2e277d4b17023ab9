// Devices that come, go and are renamed while the program runs, through the virtual backend.
#include "platform/VirtualMidiBackend.h"

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace
{
// An upper limit for waits that should succeed. They end as soon as their condition holds, so a
// large value costs time only when a test fails.
constexpr int generousTimeoutMs = 20000;

// Tests tell messages apart by the note number; channel and velocity are the same for all.
juce::MidiMessage note (int number)
{
    return juce::MidiMessage::noteOn (1, number, (juce::uint8) 100);
}

// Runs the message loop until the condition holds or the time is up.
bool pumpUntil (const std::function<bool()>& condition, int timeoutMs = generousTimeoutMs)
{
    const auto deadline = juce::Time::getMillisecondCounter() + (juce::uint32) timeoutMs;

    // The condition is tried before the clock, so one that already holds returns true without
    // running the loop at all.
    while (! condition())
    {
        if (juce::Time::getMillisecondCounter() > deadline)
            return false;

        // Short slices let the condition be looked at again every few milliseconds. What is posted
        // to the message thread arrives only while this runs.
        juce::MessageManager::getInstance()->runDispatchLoopUntil (5);
    }
    return true;
}

void pumpFor (int ms)
{
    // The condition is never met, so this runs for the whole time. Tests use it after a check to
    // give an unwanted further call time to show up.
    pumpUntil ([] { return false; }, ms);
}

// Counts its calls and what the layer listed at each, and whether every one came on the message
// thread.
class CCountingListener : public CMidiDeviceLayer::CListener
{
public:
    explicit CCountingListener (CMidiDeviceLayer& layerToRead) : layer (layerToRead) {}

    void midiDevicesChanged() override
    {
        // Once false it stays false, so one call on a wrong thread is not hidden by later ones.
        allOnMessageThread = allOnMessageThread && juce::MessageManager::existsAndIsCurrentThread();
        // Reading the layer inside the callback shows that the change is already in its lists when
        // listeners are told, and that the layer can be asked from there.
        inputsSeen.push_back (layer.getInputNames());
        outputsSeen.push_back (layer.getOutputNames());

        // Runs after the lists are recorded, so a call counts even if the hook changes the
        // listeners.
        if (hook)
            hook();
    }

    int calls() const { return (int) inputsSeen.size(); }

    // Read on every call, so a call after the layer is gone would touch a dead object. Tests that
    // destroy the layer first read only the recorded values afterwards.
    CMidiDeviceLayer& layer;
    std::vector<juce::StringArray> inputsSeen, outputsSeen;
    bool allOnMessageThread = true;
    std::function<void()> hook;
};

class CCountingHandler : public CMidiInputHandler
{
public:
    void handleIncomingMidiMessage (CMidiInputPort&, const juce::MidiMessage&) override
    {
        // The hook comes before the count, so inside it received is the number of earlier
        // messages, 0 at the first.
        if (hook)
            hook();
        ++received;
    }

    // Atomic because the tests read it while deliveries may be running on another thread.
    std::atomic<int> received { 0 };
    // Not guarded against use from two threads, so it has to be set before the port is started.
    std::function<void()> hook;
};
} // namespace

TEST (MidiDeviceChanges, EachKindOfChangeIsToldOnTheMessageThreadFromAnyThread)
{
    // The loop is run from the test itself, so the test must be on the message thread for the
    // calls to arrive here.
    ASSERT_TRUE (juce::MessageManager::existsAndIsCurrentThread());

    struct CCase
    {
        const char* name;
        // Returns whether the change gave the expected result. Adding returns the index of the new
        // device: after A and B, a new input gets 2.
        std::function<bool (CVirtualMidiBackend&)> change;
        juce::StringArray inputsAfter, outputsAfter;
    };

    const std::vector<CCase> cases {
        { "add input", [] (auto& b) { return b.addInput ("New") == 2; }, { "A", "B", "New" }, { "X" } },
        { "add output", [] (auto& b) { return b.addOutput ("New") == 1; }, { "A", "B" }, { "X", "New" } },
        { "remove input", [] (auto& b) { return b.removeInput (0); }, { "B" }, { "X" } },
        { "remove output", [] (auto& b) { return b.removeOutput (0); }, { "A", "B" }, {} },
        { "rename input", [] (auto& b) { return b.renameInput (1, "b"); }, { "A", "b" }, { "X" } },
        { "rename output", [] (auto& b) { return b.renameOutput (0, "Y"); }, { "A", "B" }, { "Y" } },
    };

    for (const bool fromAnotherThread : { false, true })
    {
        for (const auto& testCase : cases)
        {
            SCOPED_TRACE (juce::String (testCase.name) + (fromAnotherThread ? " elsewhere" : " here"));

            // A new backend for every case keeps each list and each count independent of the case
            // before.
            CVirtualMidiBackend backend;
            backend.addInput ("A");
            backend.addInput ("B");
            backend.addOutput ("X");
            CCountingListener listener (backend);
            backend.addListener (listener);

            bool changed = false;
            if (fromAnotherThread)
                std::thread ([&] { changed = testCase.change (backend); }).join();
            else
                changed = testCase.change (backend);

            EXPECT_TRUE (changed);
            // Told only once the loop runs, never from inside the change.
            EXPECT_EQ (0, listener.calls());
            ASSERT_TRUE (pumpUntil ([&] { return listener.calls() > 0; }));
            // The first call has come by now. The extra time is for a second one, which would make
            // the count below 2.
            pumpFor (20);

            EXPECT_EQ (1, listener.calls());
            EXPECT_TRUE (listener.allOnMessageThread);
            EXPECT_EQ (testCase.inputsAfter, listener.inputsSeen.back());
            EXPECT_EQ (testCase.outputsAfter, listener.outputsSeen.back());
            // The listener is declared after the backend and is destroyed first, so it has to be
            // taken off the list before the scope ends.
            backend.removeListener (listener);
        }
    }
}

TEST (MidiDeviceChanges, WhatChangesNothingIsNotToldAndABurstIsToldOnceWithItsEnd)
{
    CVirtualMidiBackend backend;
    backend.addInput ("A");
    backend.addOutput ("X");
    CCountingListener listener (backend);
    backend.addListener (listener);

    // Indexes outside the list are refused with false. Renaming a device to the name it has
    // returns true, yet is no change to tell of.
    EXPECT_FALSE (backend.removeInput (1));
    EXPECT_FALSE (backend.removeOutput (-1));
    EXPECT_FALSE (backend.renameInput (1, "B"));
    EXPECT_TRUE (backend.renameInput (0, "A"));
    EXPECT_TRUE (backend.renameOutput (0, "X"));
    pumpFor (50);
    // The devices added before the listener was registered are not told to it either, although the
    // loop had not run since.
    EXPECT_EQ (0, listener.calls());

    constexpr int burst = 200;
    std::thread adder (
        [&]
        {
            for (int i = 0; i < burst; ++i)
                backend.addInput ("Port " + juce::String (i));
        });
    // The thread is joined before the loop runs, so all 200 changes are waiting together. The one
    // call then sees the final list of 201 inputs, A and the 200 new ones.
    adder.join();

    ASSERT_TRUE (pumpUntil ([&] { return listener.calls() > 0; }));
    pumpFor (20);
    EXPECT_EQ (1, listener.calls()); // nothing dispatched while the burst went on
    EXPECT_EQ (burst + 1, listener.inputsSeen.back().size());
    backend.removeListener (listener);
}

TEST (MidiDeviceChanges, RemovedListenersAreNotToldAndADestroyedLayerDropsWhatIsPending)
{
    {
        CVirtualMidiBackend backend;
        CCountingListener kept (backend), removedBefore (backend), removedByAnother (backend);
        backend.addListener (kept);
        backend.addListener (removedBefore);
        backend.addListener (kept); // once is enough
        backend.addListener (removedByAnother);
        // This removal happens while the listeners are being told. The one removed was registered
        // later and must be skipped, although the same change was due to reach it.
        kept.hook = [&] { backend.removeListener (removedByAnother); };

        backend.addInput ("A");
        // Taken off after the change but before the loop runs. The pending call must go by the
        // listeners registered when it arrives, not by those at the time of the change.
        backend.removeListener (removedBefore);
        ASSERT_TRUE (pumpUntil ([&] { return kept.calls() > 0; }));
        pumpFor (20);

        // Added twice, told once.
        EXPECT_EQ (1, kept.calls());
        EXPECT_EQ (0, removedBefore.calls());
        EXPECT_EQ (0, removedByAnother.calls());

        // Re-added, told again.
        backend.addListener (removedBefore);
        // The first listener hears of this too, so its hook removes the same listener a second
        // time, now that it is no longer registered.
        backend.addOutput ("X");
        ASSERT_TRUE (pumpUntil ([&] { return removedBefore.calls() > 0; }));
        backend.removeListener (kept);
        backend.removeListener (removedBefore);
    }

    auto backend = std::make_unique<CVirtualMidiBackend>();
    CCountingListener orphan (*backend);
    backend->addListener (orphan);
    backend->addInput ("A");
    // The change has been made but not yet told. Destroying the layer must cancel the waiting
    // call, which would otherwise reach into a dead object once the loop runs.
    backend.reset();
    pumpFor (50);
    EXPECT_EQ (0, orphan.calls());
}

// The promise: once removeInput() has returned, no handler call of that device's ports runs or starts.
TEST (MidiDeviceChanges, RemovingAnInputDuringAFloodEndsItsDeliveriesWhenTheRemovalReturns)
{
    // Whether the removal meets a running delivery is a matter of timing, so the race is repeated,
    // with the removal alternating between the message thread and another one.
    for (int round = 0; round < 60; ++round)
    {
        SCOPED_TRACE (round);
        const bool removeOnMessageThread = round % 2 == 0;

        CVirtualMidiBackend backend;
        backend.addInput ("Flood");
        backend.addInput ("Other");

        std::atomic<bool> removalReturned { false };
        std::atomic<int> callsAfterRemoval { 0 };
        CCountingHandler flooded, other;
        flooded.hook = [&]
        {
            // Now and then slow enough for the removal to meet a delivery in progress, which must
            // have ended by the time the removal returns.
            if (flooded.received % 7 == 0)
                juce::Thread::sleep (1);
            // Checked after the pause, so a delivery that began before the removal and is still
            // running after it returned is caught as well.
            if (removalReturned)
                ++callsAfterRemoval;
        };

        auto floodedPort = backend.openInput (0, flooded);
        auto otherPort = backend.openInput (1, other);
        floodedPort->start();
        otherPort->start();

        std::atomic<bool> stopInjecting { false };
        std::thread injector (
            [&]
            {
                // After the removal inject() returns false and the loop yields instead of
                // spinning. The remainder keeps the note within 0 to 127, and the upper bound ends
                // the thread even if it is never told to stop.
                for (int i = 0; ! stopInjecting && i < 100000; ++i)
                    if (! backend.inject ("Flood", note (i % 128)))
                        std::this_thread::yield();
            });

        // Waits until deliveries are well under way, so that the removal lands in the middle of
        // them and not before the first.
        ASSERT_TRUE (pumpUntil ([&] { return flooded.received > 20; }));

        if (removeOnMessageThread)
            EXPECT_TRUE (backend.removeInput (0));
        else
            std::thread ([&] { EXPECT_TRUE (backend.removeInput (0)); }).join();
        // Set only once the removal has returned, directly or through join(). Set any earlier, it
        // would count deliveries that were still allowed.
        removalReturned = true;
        floodedPort->start(); // stays dead, while the backlog queued for it is still delivered

        // Queued behind the removal and still arriving: none may get through.
        pumpFor (5);
        stopInjecting = true;
        injector.join();
        EXPECT_FALSE (backend.inject ("Flood", note (1)));
        backend.inject (0, note (2)); // now "Other"
        // Works off whatever is still queued before the counts are read, so a late delivery cannot
        // slip past the checks.
        ASSERT_TRUE (backend.waitUntilDelivered (generousTimeoutMs));

        EXPECT_EQ (0, callsAfterRemoval);
        // Other has moved to index 0. Exactly one message shows that its own note arrived and that
        // no queued flood message was passed to the device now at that index.
        EXPECT_EQ (1, other.received);
        EXPECT_EQ (juce::StringArray ({ "Other" }), backend.getInputNames());
        EXPECT_FALSE (backend.isInputOpen ("Flood"));
        // The port keeps its name after its device is gone, and it can still be destroyed
        // afterwards.
        EXPECT_EQ (juce::String ("Flood"), floodedPort->getName());
        floodedPort.reset();
    }
}

TEST (MidiDeviceChanges, AHandlerMayRemoveItsOwnDevice)
{
    CVirtualMidiBackend backend;
    backend.addInput ("Surface");
    CCountingHandler handler;
    auto port = backend.openInput (0, handler);
    // The removal is called from inside a delivery of the same device. Here it must not wait for
    // running deliveries to end, because it would be waiting for itself.
    handler.hook = [&] { backend.removeInput (0); };
    port->start();

    backend.inject ("Surface", note (1));
    backend.inject ("Surface", note (2));
    ASSERT_TRUE (backend.waitUntilDelivered (generousTimeoutMs));

    // The hook removes the device during the first note, which is then still counted. The second
    // note finds no device and is reported as undelivered.
    EXPECT_EQ (1, handler.received);
    EXPECT_EQ (1, backend.getUndeliveredCount());
}

TEST (MidiDeviceChanges, AnOutputsSendsAreDroppedOnceItsDeviceIsRemovedAndItsNameCanComeBack)
{
    CVirtualMidiBackend backend;
    backend.addOutput ("Synth");
    backend.addOutput ("Other");
    int observed = 0;
    // Counts the sends that are recorded. A dropped send must not reach it, so it stays at 1 after
    // the second note.
    backend.setSendObserver ([&] (const auto&) { ++observed; });

    auto gone = backend.openOutput (0);
    gone->sendMessageNow (note (1));
    EXPECT_TRUE (backend.removeOutput (0));
    gone->sendMessageNow (note (2));

    EXPECT_EQ (1u, backend.getSentMessages().size());
    EXPECT_EQ (1, observed);
    EXPECT_EQ (1, backend.getDroppedSendCount());
    EXPECT_FALSE (backend.isOutputOpen ("Synth"));
    EXPECT_EQ (juce::String ("Synth"), gone->getName());

    // Back again, at the end of the list as a newly plugged device would be.
    EXPECT_EQ (1, backend.addOutput ("Synth"));
    auto back = backend.openOutput (1);
    ASSERT_NE (nullptr, back);
    back->sendMessageNow (note (3));
    // The old port belongs to the removed device, not to the name. It stays dead although a Synth
    // is listed again, and it is not counted among the open ports.
    gone->sendMessageNow (note (4));
    EXPECT_EQ (1, backend.getOpenOutputCount ("Synth"));
    gone.reset();

    const auto sent = backend.getSentMessages();
    // Notes 1 and 3 were recorded, notes 2 and 4 dropped.
    ASSERT_EQ (2u, sent.size());
    EXPECT_EQ (juce::String ("Synth"), sent[1].outputName);
    EXPECT_EQ (3, sent[1].message.getNoteNumber());
    EXPECT_EQ (2, backend.getDroppedSendCount());

    // Sends racing a removal: each is recorded or dropped, none lost or doubled.
    backend.setSendObserver (nullptr);
    backend.clearSentMessages();
    constexpr int sends = 2000;
    std::thread sender (
        [&]
        {
            for (int i = 0; i < sends; ++i)
                back->sendMessageNow (note (i % 128));
        });
    // Gives the sender a chance to start first. The sum below holds however the sends are split,
    // so the test does not depend on it.
    std::this_thread::yield();
    backend.removeOutput (1);
    sender.join();
    // Clearing the messages left the dropped count alone, so the 2 from above are taken off. With
    // 1200 recorded and 800 dropped, the count stands at 802 and 1200 + 802 - 2 gives 2000.
    EXPECT_EQ (sends, (int) backend.getSentMessages().size() + backend.getDroppedSendCount() - 2);
}

TEST (MidiDeviceChanges, RemovingTheFirstOfTwoDevicesOfOneNameKeepsTheSecondAtTheShiftedIndex)
{
    CVirtualMidiBackend backend;
    backend.addInput ("Twin");
    backend.addInput ("Twin");
    backend.addOutput ("Twin");
    backend.addOutput ("Twin");

    // One handler for each port shows which of the devices a message went to, something the shared
    // name cannot tell.
    CCountingHandler first, second, reopened;
    auto firstIn = backend.openInput (0, first);
    auto secondIn = backend.openInput (1, second);
    auto firstOut = backend.openOutput (0);
    auto secondOut = backend.openOutput (1);
    firstIn->start();
    secondIn->start();

    EXPECT_TRUE (backend.removeInput (0));
    EXPECT_TRUE (backend.removeOutput (0));
    EXPECT_EQ (juce::StringArray ({ "Twin" }), backend.getInputNames());
    EXPECT_EQ (juce::StringArray ({ "Twin" }), backend.getOutputNames());
    // One device is left in each list, so index 1 no longer opens anything.
    EXPECT_EQ (nullptr, backend.openInput (1, reopened));
    EXPECT_EQ (nullptr, backend.openOutput (1));

    auto reopenedIn = backend.openInput (0, reopened);
    ASSERT_NE (nullptr, reopenedIn);
    reopenedIn->start();
    // The port opened before the removal and the new one are both on the remaining device. The
    // port of the removed device no longer counts.
    EXPECT_EQ (2, backend.getOpenInputCount ("Twin"));

    // Index 0 now means the former second device. Both of its open ports receive the one note, and
    // the port of the removed device receives nothing.
    backend.inject (0, note (1));
    ASSERT_TRUE (backend.waitUntilDelivered (generousTimeoutMs));
    EXPECT_EQ (0, first.received);
    EXPECT_EQ (1, second.received);
    EXPECT_EQ (1, reopened.received);

    auto reopenedOut = backend.openOutput (0);
    ASSERT_NE (nullptr, reopenedOut);
    firstOut->sendMessageNow (note (1));
    secondOut->sendMessageNow (note (2));
    reopenedOut->sendMessageNow (note (3));
    const auto sent = backend.getSentMessages();
    // Only the send through the removed device's port is dropped. The port opened at index 1
    // before the removal still reaches its device, now at index 0.
    ASSERT_EQ (2u, sent.size());
    EXPECT_EQ (2, sent[0].message.getNoteNumber());
    EXPECT_EQ (3, sent[1].message.getNoteNumber());
    EXPECT_EQ (1, backend.getDroppedSendCount());
}

TEST (MidiDeviceChanges, ARenamedDeviceKeepsItsOpenPortsUnderItsNewName)
{
    CVirtualMidiBackend backend;
    backend.addInput ("Old");
    backend.addOutput ("Old");
    CCountingHandler handler;
    auto input = backend.openInput (0, handler);
    auto output = backend.openOutput (0);
    input->start();

    EXPECT_TRUE (backend.renameInput (0, "New"));
    EXPECT_TRUE (backend.renameOutput (0, "New"));

    // Devices are looked up by their present name, so the old one finds nothing while the port
    // opened under it goes on receiving.
    EXPECT_FALSE (backend.inject ("Old", note (1)));
    EXPECT_TRUE (backend.inject ("New", note (2)));
    ASSERT_TRUE (backend.waitUntilDelivered (generousTimeoutMs));
    EXPECT_EQ (1, handler.received);
    // The port keeps the name it was opened with. Questions to the backend have to use the new
    // name.
    EXPECT_EQ (juce::String ("Old"), input->getName());
    EXPECT_TRUE (backend.isInputStarted ("New"));
    EXPECT_FALSE (backend.isInputOpen ("Old"));

    output->sendMessageNow (note (3));
    ASSERT_EQ (1u, backend.getSentMessages().size());
    // Recorded under the name the device has at the time of the send, not the one the port was
    // opened with.
    EXPECT_EQ (juce::String ("New"), backend.getSentMessages()[0].outputName);
    EXPECT_TRUE (backend.isOutputOpen ("New"));
    EXPECT_FALSE (backend.isOutputOpen ("Old"));
}

// A subscription listens while it lives, and one that outlives its layer lets go of nothing.
TEST (MidiDeviceChanges, ASubscriptionListensWhileItLivesEvenPastItsLayer)
{
    // Held by pointer so that the layer can be destroyed before a subscription to it.
    auto devices = std::make_unique<CVirtualMidiBackend>();
    CCountingListener listener (*devices);
    {
        // Creating the subscription registers the listener and leaving the scope removes it, so no
        // call to removeListener() is needed.
        CMidiDeviceLayer::CSubscription subscription (*devices, listener);
        devices->addInput ("A");
        EXPECT_TRUE (pumpUntil ([&] { return listener.calls() == 1; }));
    }
    devices->addInput ("B");
    pumpFor (50);
    EXPECT_EQ (listener.calls(), 1) << "told after the subscription went";

    auto outlived = std::make_unique<CMidiDeviceLayer::CSubscription> (*devices, listener);
    // Destroyed ahead of its subscription on purpose. The subscription must notice this and skip
    // the removal it would otherwise do at its end.
    devices.reset();
    outlived.reset(); // under the sanitizers, any touch of the gone layer fails here
    EXPECT_EQ (listener.calls(), 1);
}
