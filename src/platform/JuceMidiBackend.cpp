#include "JuceMidiBackend.h"

#include <juce_audio_devices/juce_audio_devices.h>

#include <deque>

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
        if (input != nullptr)
            stop();

        input.reset();

        {
            const std::lock_guard<std::mutex> lock (mutex);
            quitting = true;
        }
        pending.notify_all();
        deliverer.join();
    }

    bool open (const juce::String& identifier)
    {
        input = juce::MidiInput::openDevice (identifier, this);
        return input != nullptr;
    }

    juce::String getName() const override { return input->getName(); }
    juce::String getDeviceId() const override { return input->getIdentifier(); }

    void start() override
    {
        gate.open();
        input->start();
    }

    void stop() override
    {
        input->stop();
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
            queue.push_back (message);
        }
        pending.notify_one();
    }

    void run()
    {
        std::unique_lock<std::mutex> lock (mutex);

        for (;;)
        {
            pending.wait (lock, [this] { return quitting || ! queue.empty(); });

            if (quitting)
                return;

            const auto message = std::move (queue.front());
            queue.pop_front();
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

    juce::String getName() const override { return output->getName(); }
    juce::String getDeviceId() const override { return output->getIdentifier(); }
    void sendMessageNow (const juce::MidiMessage& message) override { output->sendMessageNow (message); }

private:
    std::unique_ptr<juce::MidiOutput> output;
};
} // namespace

class CJuceMidiBackend::CPoller : private juce::Timer
{
public:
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

        last = std::move (now);
        backend.notifyDevicesChanged();
    }

    CJuceMidiBackend& backend;
    CMidiDeviceLists last;
};

CJuceMidiBackend::CJuceMidiBackend (int pollIntervalMsToUse) : pollIntervalMs (pollIntervalMsToUse) {}

CJuceMidiBackend::~CJuceMidiBackend() = default;

bool CJuceMidiBackend::haveDevicesChanged (const CMidiDeviceLists& before, const CMidiDeviceLists& after)
{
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
    if (! prepareDeviceAccess())
        return {};

    const auto inputs = juce::MidiInput::getAvailableDevices();
    const auto outputs = juce::MidiOutput::getAvailableDevices();
    return { namesOf (inputs), namesOf (outputs), idsOf (inputs), idsOf (outputs) };
}

juce::StringArray CJuceMidiBackend::getInputNames()
{
    if (! prepareDeviceAccess())
        return {};

    return namesOf (juce::MidiInput::getAvailableDevices());
}

juce::StringArray CJuceMidiBackend::getOutputNames()
{
    if (! prepareDeviceAccess())
        return {};

    return namesOf (juce::MidiOutput::getAvailableDevices());
}

juce::StringArray CJuceMidiBackend::getInputIds()
{
    if (! prepareDeviceAccess())
        return {};

    return idsOf (juce::MidiInput::getAvailableDevices());
}

juce::StringArray CJuceMidiBackend::getOutputIds()
{
    if (! prepareDeviceAccess())
        return {};

    return idsOf (juce::MidiOutput::getAvailableDevices());
}

std::unique_ptr<CMidiInputPort> CJuceMidiBackend::openInput (int index, CMidiInputHandler& handler)
{
    if (! prepareDeviceAccess())
        return nullptr;

    const auto devices = juce::MidiInput::getAvailableDevices();

    if (! juce::isPositiveAndBelow (index, devices.size()))
        return nullptr;

    auto port = std::make_unique<CJuceInputPort> (handler);

    if (! port->open (devices.getReference (index).identifier))
        return nullptr;

    return port;
}

std::unique_ptr<CMidiOutputPort> CJuceMidiBackend::openOutput (int index)
{
    if (! prepareDeviceAccess())
        return nullptr;

    const auto devices = juce::MidiOutput::getAvailableDevices();

    if (! juce::isPositiveAndBelow (index, devices.size()))
        return nullptr;

    auto output = juce::MidiOutput::openDevice (devices.getReference (index).identifier);

    if (output == nullptr)
        return nullptr;

    return std::make_unique<CJuceOutputPort> (std::move (output));
}

CMidiDeviceLayer& CMidiDeviceLayer::getDefault()
{
    static CJuceMidiBackend backend;
    return backend;
}
