#pragma once

#include "Service.h"

#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_events/juce_events.h>

#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>

class CMidiInputPort;

// The device lists of one moment, index for index.
struct CMidiDeviceLists
{
    juce::StringArray inputs, outputs;
    // A device unplugged and plugged back between two polls keeps its name but not its id.
    juce::StringArray inputIds {}, outputIds {};
};

// Receives what an input port delivers. Called on the port's own MIDI thread, only between the
// port's start() and stop().
class CMidiInputHandler
{
public:
    virtual ~CMidiInputHandler() = default;
    virtual void handleIncomingMidiMessage (CMidiInputPort& source, const juce::MidiMessage& message) = 0;
};

class CMidiInputPort
{
public:
    // Destroying a port stops it first; no callback runs once the destructor has returned.
    virtual ~CMidiInputPort() = default;
    virtual juce::String getName() const = 0;
    // The system's lasting identity of the device, as the layer's id lists give it.
    virtual juce::String getDeviceId() const = 0;
    virtual void start() = 0;
    // Once stop() has returned, no callback is running and none will start until start() again.
    virtual void stop() = 0;
};

class CMidiOutputPort
{
public:
    virtual ~CMidiOutputPort() = default;
    virtual juce::String getName() const = 0;
    virtual juce::String getDeviceId() const = 0;
    // Sent at once, never queued.
    virtual void sendMessageNow (const juce::MidiMessage& message) = 0;
};

// The only way the program reaches MIDI devices.
class CMidiDeviceLayer
{
public:
    // Told on the message thread after the input or output name lists have changed: a device came,
    // went or was renamed. Changes in quick succession may be told once; the lists are read anew.
    class CListener
    {
    public:
        virtual ~CListener() = default;
        virtual void midiDevicesChanged() = 0;
    };

    // Listens for as long as it lives, and lets go on destruction unless the layer has gone first
    // (a test's layer may go before the console that listened to it).
    class CSubscription
    {
    public:
        CSubscription (CMidiDeviceLayer& layer, CListener& listener);
        ~CSubscription();
        CMidiDeviceLayer& getLayer() const { return layer; }

    private:
        CMidiDeviceLayer& layer;
        CListener& listener;
        std::weak_ptr<void> alive;

        CSubscription (const CSubscription&) = delete;
        CSubscription& operator= (const CSubscription&) = delete;
    };

    CMidiDeviceLayer();
    virtual ~CMidiDeviceLayer();

    // On the message thread. A listener removed before a change is told is not told it; one may
    // remove itself or another from inside its call. Destroying the layer drops what is pending.
    void addListener (CListener& listener);
    void removeListener (CListener& listener);

    // Device names in the system's order; an index into these lists opens the device.
    virtual juce::StringArray getInputNames() = 0;
    virtual juce::StringArray getOutputNames() = 0;
    // Parallel to the name lists: what tells a device apart from another of the same name, and a
    // device that went and came back from one that stayed.
    virtual juce::StringArray getInputIds() = 0;
    virtual juce::StringArray getOutputIds() = 0;
    // All four at once, for whoever follows a change: a backend may read the system once for them.
    virtual CMidiDeviceLists readLists()
    {
        return { getInputNames(), getOutputNames(), getInputIds(), getOutputIds() };
    }

    // Null when the index is out of range or the device cannot be opened. An input is opened
    // stopped.
    virtual std::unique_ptr<CMidiInputPort> openInput (int index, CMidiInputHandler& handler) = 0;
    virtual std::unique_ptr<CMidiOutputPort> openOutput (int index) = 0;

    // Ports of the program's own that other programs connect to (on Linux, ALSA sequencer ports a
    // patchbay shows), kept off the lists above so that the program never plays into itself. An
    // offered input is made stopped. False and null where the system has no MIDI service for them.
    virtual bool canOfferPorts() { return false; }
    virtual std::unique_ptr<CMidiInputPort> offerInput (const juce::String& /*name*/, CMidiInputHandler&)
    {
        return nullptr;
    }
    virtual std::unique_ptr<CMidiOutputPort> offerOutput (const juce::String& /*name*/) { return nullptr; }

    // The JUCE backend.
    static CMidiDeviceLayer& getDefault();

protected:
    // From any thread, once the lists have changed: posts one call to the message thread unless
    // one is already pending.
    void notifyDevicesChanged();

    // On the message thread when the first listener comes or the last one goes, so that a backend
    // watches the system only while someone listens.
    virtual void listeningChanged (bool /*anyoneListening*/) {}

private:
    struct CNotifier;
    std::shared_ptr<CNotifier> notifier;

    CMidiDeviceLayer (const CMidiDeviceLayer&) = delete;
    CMidiDeviceLayer& operator= (const CMidiDeviceLayer&) = delete;
};

// Lets an input port keep the promise of its stop(): deliveries pass through the gate, and close()
// returns only once none is in progress. A handler may be blocked handing a message to the message
// thread, so a close() on the message thread keeps the message loop running while it waits. A close()
// from inside the port's own callback does not wait for itself. Deliveries to one port come from one
// thread at a time.
class CMidiDeliveryGate
{
public:
    void open()
    {
        const std::lock_guard<std::mutex> lock (mutex);
        opened = true;
    }

    void close()
    {
        std::unique_lock<std::mutex> lock (mutex);
        opened = false;

        if (busy == 0 || deliverer == std::this_thread::get_id())
            return;

        if (! juce::MessageManager::existsAndIsCurrentThread())
        {
            idle.wait (lock, [this] { return busy == 0; });
            return;
        }

        while (busy != 0)
        {
            lock.unlock();
            const bool loopRunning = juce::MessageManager::getInstance()->runDispatchLoopUntil (2);
            lock.lock();

            // Once the loop has quit it dispatches nothing; wait without spinning.
            if (! loopRunning)
                idle.wait_for (lock, std::chrono::milliseconds (2), [this] { return busy == 0; });
        }
    }

    bool isOpen() const
    {
        const std::lock_guard<std::mutex> lock (mutex);
        return opened;
    }

    // A delivery runs between a successful enter() and its leave().
    bool enter()
    {
        const std::lock_guard<std::mutex> lock (mutex);

        if (! opened)
            return false;

        jassert (busy == 0);
        ++busy;
        deliverer = std::this_thread::get_id();
        return true;
    }

    void leave()
    {
        // Notified under the lock: once close() sees the delivery end, the port may be destroyed.
        const std::lock_guard<std::mutex> lock (mutex);
        --busy;
        deliverer = {};
        idle.notify_all();
    }

private:
    mutable std::mutex mutex;
    std::condition_variable idle;
    bool opened = false;
    int busy = 0;
    std::thread::id deliverer;
};

inline CMidiDeviceLayer& getMidiDevices()
{
    return CService<CMidiDeviceLayer>::get();
}
using ScopedMidiDevices = CService<CMidiDeviceLayer>::ScopedOverride;
