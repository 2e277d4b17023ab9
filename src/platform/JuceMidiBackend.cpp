/*
 * Reads the system's MIDI device lists through JUCE and wraps opened devices and self-made ports
 * as port objects. Listing and opening first pass a check for the ALSA sequencer, and the lists
 * are filtered against the ids of the ports the program offers itself. An incoming message goes
 * from JUCE's callback into a queue, from there to the port's delivery thread, and through a gate
 * to the handler. While someone listens, a timer compares fresh lists with the last ones and
 * reports a difference.
 */
#include "JuceMidiBackend.h"

#include <juce_audio_devices/juce_audio_devices.h>

#include <deque>
#include <functional>

#if JUCE_LINUX
#include <alsa/asoundlib.h>
#endif

namespace
{
#if JUCE_LINUX
void ignoreAlsaError (const char*, int, const char*, int, const char*, ...) {}
#endif

// Whether device functions may be called. Without the ALSA sequencer JUCE asserts on opening an
// output and libasound complains on every call.
bool prepareDeviceAccess()
{
#if JUCE_LINUX
    // Without the sequencer, callers get empty lists, null ports or false, and JUCE's MIDI
    // functions are never reached.
    if (! juce::File ("/dev/snd/seq").exists())
        return false;

    // Installed before every use: JUCE's ALSA audio device type restores the default handler when it
    // goes away.
    snd_lib_error_set_handler (&ignoreAlsaError);
#endif
    return true;
}

juce::StringArray namesOf (const juce::Array<juce::MidiDeviceInfo>& devices)
{
    juce::StringArray names;

    for (const auto& device : devices)
        names.add (device.name);

    return names;
}

juce::StringArray idsOf (const juce::Array<juce::MidiDeviceInfo>& devices)
{
    juce::StringArray ids;

    for (const auto& device : devices)
        ids.add (device.identifier);

    return ids;
}

// Delivers from a thread of its own rather than from JUCE's MIDI thread: on Linux that thread calls
// back holding a lock that opening or closing any port on the message thread also takes, so a handler
// waiting for the message thread there would deadlock. JUCE's stop() does not wait for a callback in
// progress, hence the gate.
class CJuceInputPort : public CMidiInputPort, private juce::MidiInputCallback
{
public:
    explicit CJuceInputPort (CMidiInputHandler& handlerToUse) : handler (handlerToUse) {}

    ~CJuceInputPort() override
    {
        // `input` is null when open() or create() failed, and stop() would dereference it.
        if (input != nullptr)
            stop();

        // The device goes before the delivery thread, as its callback uses this object's queue and
        // mutex. onClose follows the reset, so the id leaves the own list only once the port is
        // gone.
        input.reset();
        if (onClose)
            onClose();

        {
            const std::lock_guard<std::mutex> lock (mutex);
            // Set under the mutex: otherwise run() could test the flag, miss the change and fall
            // asleep after the notification, and the join below would wait forever.
            quitting = true;
        }
        pending.notify_all();
        deliverer.join();
    }

    bool open (const juce::String& identifier)
    {
        // Opening alone delivers nothing; JUCE calls back only after start().
        input = juce::MidiInput::openDevice (identifier, this);
        return input != nullptr;
    }

    bool create ([[maybe_unused]] const juce::String& name)
    {
#if ! JUCE_WINDOWS
        // On Windows this is left out, so `input` stays null and the method returns false.
        input = juce::MidiInput::createNewDevice (name, this);
#endif
        return input != nullptr;
    }

    juce::String getName() const override
    {
        // Valid only after open() or create() has succeeded, as are getDeviceId(), start() and
        // stop().
        return input->getName();
    }
    juce::String getDeviceId() const override
    {
        return input->getIdentifier();
    }

    std::function<void()> onClose;

    void start() override
    {
        // The gate opens first: a message arriving right after the device starts would otherwise
        // be taken off the queue and dropped at the closed gate.
        gate.open();
        input->start();
    }

    void stop() override
    {
        input->stop();
        // Clearing the queue does not reach a message run() has already taken out; the closed gate
        // keeps that one from the handler.
        gate.close();

        // What arrived before the stop belongs to the past session.
        const std::lock_guard<std::mutex> lock (mutex);
        queue.clear();
    }

private:
    void handleIncomingMidiMessage (juce::MidiInput*, const juce::MidiMessage& message) override
    {
        {
            const std::lock_guard<std::mutex> lock (mutex);
            // Stores a copy, since the reference is only good during the callback. The mutex is
            // held just for the push.
            queue.push_back (message);
        }
        pending.notify_one();
    }

    void run()
    {
        std::unique_lock<std::mutex> lock (mutex);

        for (;;)
        {
            // Sleeping releases the mutex. The condition also catches messages queued while the
            // handler was running, whose notification found nobody waiting.
            pending.wait (lock, [this] { return quitting || ! queue.empty(); });

            // Quitting comes before the queue: messages still waiting are dropped.
            if (quitting)
                return;

            const auto message = std::move (queue.front());
            queue.pop_front();
            // The mutex is free while the handler runs. Were it held, JUCE's MIDI thread would
            // block in the callback, together with the lock it holds, until the handler returned.
            lock.unlock();

            if (gate.enter())
            {
                handler.handleIncomingMidiMessage (*this, message);
                gate.leave();
            }

            lock.lock();
        }
    }

    CMidiInputHandler& handler;
    CMidiDeliveryGate gate;
    std::mutex mutex;
    std::condition_variable pending;
    std::deque<juce::MidiMessage> queue;
    bool quitting = false;
    // Members are initialised in order of declaration, and the thread starts at once, so it must
    // stay below everything run() uses. `input` may follow because run() does not touch it.
    std::thread deliverer { [this] { run(); } };
    std::unique_ptr<juce::MidiInput> input;
};

class CJuceOutputPort : public CMidiOutputPort
{
public:
    explicit CJuceOutputPort (std::unique_ptr<juce::MidiOutput> outputToUse)
        : output (std::move (outputToUse))
    {
    }
    ~CJuceOutputPort() override
    {
        if (onClose)
            onClose();
    }

    // Set by offerOutput() only; a port from openOutput() leaves it empty, as its id was never on
    // the own list.
    std::function<void()> onClose;

    juce::String getName() const override { return output->getName(); }
    juce::String getDeviceId() const override { return output->getIdentifier(); }
    void sendMessageNow (const juce::MidiMessage& message) override { output->sendMessageNow (message); }

private:
    std::unique_ptr<juce::MidiOutput> output;
};
} // namespace

struct CJuceMidiBackend::COwnPorts
{
    juce::StringArray ids; // message thread only, as every call into the backend
};

class CJuceMidiBackend::CPoller : private juce::Timer
{
public:
    // Starts from the lists as they are now, so the first tick reports only what changed since
    // listening began.
    explicit CPoller (CJuceMidiBackend& owner) : backend (owner), last (owner.readLists())
    {
        startTimer (backend.pollIntervalMs);
    }

    ~CPoller() override { stopTimer(); }

private:
    void timerCallback() override
    {
        auto now = backend.readLists();

        if (! haveDevicesChanged (last, now))
            return;

        // Stored before the notification, after which no member is used: a call of
        // listeningChanged (false) from there destroys this poller.
        last = std::move (now);
        backend.notifyDevicesChanged();
    }

    CJuceMidiBackend& backend;
    CMidiDeviceLists last;
};

CJuceMidiBackend::CJuceMidiBackend (int pollIntervalMsToUse)
    : pollIntervalMs (pollIntervalMsToUse), ownPorts (std::make_shared<COwnPorts>())
{
}

CJuceMidiBackend::~CJuceMidiBackend() = default;

bool CJuceMidiBackend::haveDevicesChanged (const CMidiDeviceLists& before, const CMidiDeviceLists& after)
{
    // Ids are compared as well as names: two devices both called "Synth" that swap places leave
    // the names equal, but the ids go from a, b to b, a, which counts as a change.
    return before.inputs != after.inputs || before.outputs != after.outputs ||
           before.inputIds != after.inputIds || before.outputIds != after.outputIds;
}

void CJuceMidiBackend::listeningChanged (bool anyoneListening)
{
    if (anyoneListening)
        poller = std::make_unique<CPoller> (*this);
    else
        poller.reset();
}

CMidiDeviceLists CJuceMidiBackend::readLists()
{
    // An absent sequencer reads as empty lists, so devices that turn up with it later are reported
    // by the next poll like any others.
    if (! prepareDeviceAccess())
        return {};

    const auto inputs = listInputs();
    const auto outputs = listOutputs();
    // Names and ids come from the same reading, so entry i of both describes one device.
    return { namesOf (inputs), namesOf (outputs), idsOf (inputs), idsOf (outputs) };
}

juce::StringArray CJuceMidiBackend::getInputNames()
{
    if (! prepareDeviceAccess())
        return {};

    return namesOf (listInputs());
}

juce::StringArray CJuceMidiBackend::getOutputNames()
{
    if (! prepareDeviceAccess())
        return {};

    return namesOf (listOutputs());
}

juce::StringArray CJuceMidiBackend::getInputIds()
{
    if (! prepareDeviceAccess())
        return {};

    return idsOf (listInputs());
}

juce::StringArray CJuceMidiBackend::getOutputIds()
{
    if (! prepareDeviceAccess())
        return {};

    return idsOf (listOutputs());
}

std::unique_ptr<CMidiInputPort> CJuceMidiBackend::openInput (int index, CMidiInputHandler& handler)
{
    if (! prepareDeviceAccess())
        return nullptr;

    const auto devices = listInputs();

    // The index counts in the list as read now, own ports left out. With three devices, 0 to 2
    // pass, while -1 and 3 give null.
    if (! juce::isPositiveAndBelow (index, devices.size()))
        return nullptr;

    auto port = std::make_unique<CJuceInputPort> (handler);

    // On failure the port is destroyed here, which also ends the delivery thread its constructor
    // started.
    if (! port->open (devices.getReference (index).identifier))
        return nullptr;

    return port;
}

std::unique_ptr<CMidiOutputPort> CJuceMidiBackend::openOutput (int index)
{
    if (! prepareDeviceAccess())
        return nullptr;

    const auto devices = listOutputs();

    if (! juce::isPositiveAndBelow (index, devices.size()))
        return nullptr;

    auto output = juce::MidiOutput::openDevice (devices.getReference (index).identifier);

    if (output == nullptr)
        return nullptr;

    return std::make_unique<CJuceOutputPort> (std::move (output));
}

juce::Array<juce::MidiDeviceInfo> CJuceMidiBackend::withoutOwn (juce::Array<juce::MidiDeviceInfo> devices,
                                                                const juce::StringArray& ownIds)
{
    // Compares identifiers, not names, so another program's port with the same name stays listed.
    devices.removeIf ([&ownIds] (const juce::MidiDeviceInfo& device)
                      { return ownIds.contains (device.identifier); });
    return devices;
}

juce::Array<juce::MidiDeviceInfo> CJuceMidiBackend::listInputs()
{
    // One id list serves both directions: a port offered as an input is a destination for other
    // programs, and so may turn up among the outputs.
    return withoutOwn (juce::MidiInput::getAvailableDevices(), ownPorts->ids);
}

juce::Array<juce::MidiDeviceInfo> CJuceMidiBackend::listOutputs()
{
    return withoutOwn (juce::MidiOutput::getAvailableDevices(), ownPorts->ids);
}

bool CJuceMidiBackend::canOfferPorts()
{
#if JUCE_WINDOWS
    // The system's MIDI has no ports a program makes for others.
    return false;
#else
    return prepareDeviceAccess();
#endif
}

std::unique_ptr<CMidiInputPort> CJuceMidiBackend::offerInput (const juce::String& name,
                                                              CMidiInputHandler& handler)
{
    if (! canOfferPorts())
        return nullptr;

    auto port = std::make_unique<CJuceInputPort> (handler);

    if (! port->create (name))
        return nullptr;

    const auto id = port->getDeviceId();
    // Added only after creation succeeded, so a failed offer leaves no id behind.
    ownPorts->ids.add (id);
    // The lambda shares ownership of the list, so the port may outlive the backend. The id is
    // captured by value because `input` is already gone when onClose runs.
    port->onClose = [own = ownPorts, id] { own->ids.removeString (id); };
    return port;
}

std::unique_ptr<CMidiOutputPort> CJuceMidiBackend::offerOutput ([[maybe_unused]] const juce::String& name)
{
#if JUCE_WINDOWS
    return nullptr;
#else
    if (! canOfferPorts())
        return nullptr;

    auto output = juce::MidiOutput::createNewDevice (name);

    if (output == nullptr)
        return nullptr;

    auto port = std::make_unique<CJuceOutputPort> (std::move (output));
    const auto id = port->getDeviceId();
    ownPorts->ids.add (id);
    // Runs from the port's destructor, on the message thread like every use of the list, which has
    // no lock.
    port->onClose = [own = ownPorts, id] { own->ids.removeString (id); };
    return port;
#endif
}

CMidiDeviceLayer& CMidiDeviceLayer::getDefault()
{
    // Built on the first call with the default interval of 1000 ms, then shared by all callers.
    static CJuceMidiBackend backend;
    return backend;
}
