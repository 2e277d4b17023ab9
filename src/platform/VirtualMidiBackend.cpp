#include "VirtualMidiBackend.h"

#include <algorithm>
#include <cmath>
#include <limits>

#if JUCE_MAJOR_VERSION != 7
#error "waitUntilDelivered relies on JUCE 7's dispatch of a single message"
#endif

// JUCE's own loops either never return or run for a set time in 1 ms sleeps; the step they are
// built on dispatches one message, sleeping until there is one.
namespace juce
{
bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages);
} // namespace juce

class CVirtualMidiBackend::CInputPort : public CMidiInputPort
{
public:
    CInputPort (CVirtualMidiBackend& owner, int device, const juce::String& deviceName,
                CMidiInputHandler& handlerToUse, int serialNumber)
        : backend (owner), deviceIndex (device), name (deviceName), handler (handlerToUse),
          serial (serialNumber)
    {
    }

    ~CInputPort() override
    {
        stop();
        backend.closeInput (*this);
    }

    juce::String getName() const override { return name; }
    void start() override { gate.open(); }
    void stop() override { gate.close(); }

    CVirtualMidiBackend& backend;
    const int deviceIndex;
    const juce::String name;
    CMidiInputHandler& handler;
    const int serial;
    CMidiDeliveryGate gate;
};

class CVirtualMidiBackend::COutputPort : public CMidiOutputPort
{
public:
    COutputPort (CVirtualMidiBackend& owner, const juce::String& deviceName)
        : backend (owner), name (deviceName)
    {
    }

    ~COutputPort() override { backend.closeOutput (*this); }

    juce::String getName() const override { return name; }
    void sendMessageNow (const juce::MidiMessage& message) override { backend.recordSend (name, message); }

private:
    CVirtualMidiBackend& backend;
    const juce::String name;
};

CVirtualMidiBackend::CVirtualMidiBackend() : worker ([this] { run(); }) {}

CVirtualMidiBackend::~CVirtualMidiBackend()
{
    {
        const std::lock_guard<std::mutex> lock (mutex);
        // Ports refer to their backend.
        jassert (inputs.empty() && outputs.empty());
        quitting = true;
    }
    injected.notify_all();
    worker.join();
}

int CVirtualMidiBackend::addInput (const juce::String& name)
{
    const std::lock_guard<std::mutex> lock (mutex);
    inputNames.add (name);
    return inputNames.size() - 1;
}

int CVirtualMidiBackend::addOutput (const juce::String& name)
{
    const std::lock_guard<std::mutex> lock (mutex);
    outputNames.add (name);
    return outputNames.size() - 1;
}

juce::StringArray CVirtualMidiBackend::getInputNames()
{
    const std::lock_guard<std::mutex> lock (mutex);
    return inputNames;
}

juce::StringArray CVirtualMidiBackend::getOutputNames()
{
    const std::lock_guard<std::mutex> lock (mutex);
    return outputNames;
}

std::unique_ptr<CMidiInputPort> CVirtualMidiBackend::openInput (int index, CMidiInputHandler& handler)
{
    const std::lock_guard<std::mutex> lock (mutex);

    if (! juce::isPositiveAndBelow (index, inputNames.size()))
        return nullptr;

    auto port = std::make_unique<CInputPort> (*this, index, inputNames[index], handler, nextSerial++);
    inputs.push_back (port.get());
    return port;
}

std::unique_ptr<CMidiOutputPort> CVirtualMidiBackend::openOutput (int index)
{
    const std::lock_guard<std::mutex> lock (mutex);

    if (! juce::isPositiveAndBelow (index, outputNames.size()))
        return nullptr;

    auto port = std::make_unique<COutputPort> (*this, outputNames[index]);
    outputs.push_back (port.get());
    return port;
}

bool CVirtualMidiBackend::inject (const juce::String& inputName, const juce::MidiMessage& message)
{
    {
        const std::lock_guard<std::mutex> lock (mutex);

        if (! inputNames.contains (inputName))
            return false;

        queue.push_back ({ -1, inputName, message });
    }
    injected.notify_all();
    return true;
}

bool CVirtualMidiBackend::inject (int inputIndex, const juce::MidiMessage& message)
{
    {
        const std::lock_guard<std::mutex> lock (mutex);

        if (! juce::isPositiveAndBelow (inputIndex, inputNames.size()))
            return false;

        queue.push_back ({ inputIndex, inputNames[inputIndex], message });
    }
    injected.notify_all();
    return true;
}

bool CVirtualMidiBackend::waitUntilDelivered (int timeoutMs)
{
    const auto isSettled = [this] { return queue.empty() && ! delivering; };
    std::unique_lock<std::mutex> lock (mutex);

    if (! juce::MessageManager::existsAndIsCurrentThread())
        return settled.wait_for (lock, std::chrono::milliseconds (timeoutMs), isSettled);

    // The loop runs one message at a time and sleeps while there is none: the worker posts one
    // when everything is delivered, and a timer wakes the loop at the deadline.
    struct CWakeAtDeadline : juce::Timer
    {
        void timerCallback() override { stopTimer(); }
    } wakeAtDeadline;
    struct CWaiter
    {
        std::unique_lock<std::mutex>& lock;
        int& waiters;
        CWaiter (std::unique_lock<std::mutex>& l, int& w) : lock (l), waiters (w) { ++waiters; }
        ~CWaiter()
        {
            if (! lock.owns_lock())
                lock.lock();
            --waiters;
        }
    } waiter { lock, messageThreadWaiters };

    auto* messageManager = juce::MessageManager::getInstance();
    const auto deadline = juce::Time::getMillisecondCounterHiRes() + timeoutMs;

    while (! isSettled())
    {
        const auto remainingMs = deadline - juce::Time::getMillisecondCounterHiRes();
        if (remainingMs <= 0.0)
            return false;

        // Once the loop has been told to quit it dispatches nothing more; wait without it.
        if (messageManager->hasStopMessageBeenSent())
        {
            settled.wait_for (lock, std::chrono::microseconds ((juce::int64) (remainingMs * 1000.0)),
                              isSettled);
            continue;
        }

        lock.unlock();
        // A wait without a deadline has more milliseconds left than a timer takes.
        wakeAtDeadline.startTimer (
            (int) juce::jlimit (1.0, (double) std::numeric_limits<int>::max(), std::ceil (remainingMs)));
        juce::dispatchNextMessageOnSystemQueue (false);
        lock.lock();
    }
    return true;
}

std::vector<juce::MidiMessage> CVirtualMidiBackend::getUndeliveredMessages() const
{
    const std::lock_guard<std::mutex> lock (mutex);
    return undelivered;
}

int CVirtualMidiBackend::getUndeliveredCount() const
{
    const std::lock_guard<std::mutex> lock (mutex);
    return (int) undelivered.size();
}

std::vector<CVirtualMidiBackend::CSentMessage> CVirtualMidiBackend::getSentMessages() const
{
    const std::lock_guard<std::mutex> lock (mutex);
    return sent;
}

void CVirtualMidiBackend::clearSentMessages()
{
    const std::lock_guard<std::mutex> lock (mutex);
    sent.clear();
}

void CVirtualMidiBackend::setSendObserver (CSendObserver observer)
{
    const std::lock_guard<std::mutex> lock (mutex);
    sendObserver = std::move (observer);
}

int CVirtualMidiBackend::getOpenInputCount (const juce::String& name) const
{
    const std::lock_guard<std::mutex> lock (mutex);
    return (int) std::count_if (inputs.begin(), inputs.end(),
                                [&] (auto* port) { return port->name == name; });
}

int CVirtualMidiBackend::getStartedInputCount (const juce::String& name) const
{
    const std::lock_guard<std::mutex> lock (mutex);
    return (int) std::count_if (inputs.begin(), inputs.end(),
                                [&] (auto* port) { return port->name == name && port->gate.isOpen(); });
}

int CVirtualMidiBackend::getOpenOutputCount (const juce::String& name) const
{
    const std::lock_guard<std::mutex> lock (mutex);
    return (int) std::count_if (outputs.begin(), outputs.end(),
                                [&] (auto* port) { return port->getName() == name; });
}

void CVirtualMidiBackend::run()
{
    std::unique_lock<std::mutex> lock (mutex);

    for (;;)
    {
        injected.wait (lock, [this] { return quitting || ! queue.empty(); });

        if (quitting)
            return;

        const auto injection = std::move (queue.front());
        queue.pop_front();
        delivering = true;
        deliver (injection, lock);
        delivering = false;
        settled.notify_all();

        // A message thread waiting for this sleeps in its loop until a message comes.
        if (queue.empty() && messageThreadWaiters > 0)
        {
            lock.unlock();
            juce::MessageManager::callAsync ([] {});
            lock.lock();
        }
    }
}

// Called and returns with the lock held, but releases it while a handler runs so that the handler
// may inject, send or open ports. A port is entered only while it is still registered, and its
// destructor closes its gate before unregistering, so a port is never touched after it is gone.
void CVirtualMidiBackend::deliver (const CInjection& injection, std::unique_lock<std::mutex>& lock)
{
    const auto isTarget = [&] (const CInputPort* port)
    {
        return injection.deviceIndex < 0 ? port->name == injection.inputName
                                         : port->deviceIndex == injection.deviceIndex;
    };

    std::vector<int> targets;

    for (const auto* port : inputs)
        if (isTarget (port))
            targets.push_back (port->serial);

    bool reached = false;
    for (const auto serial : targets)
    {
        const auto found =
            std::find_if (inputs.begin(), inputs.end(), [&] (auto* port) { return port->serial == serial; });

        if (found == inputs.end())
            continue;

        auto& port = **found;

        if (! port.gate.enter())
            continue;

        reached = true;
        lock.unlock();
        port.handler.handleIncomingMidiMessage (port, injection.message);
        port.gate.leave();
        lock.lock();
    }
    if (! reached)
        undelivered.push_back (injection.message);
}

void CVirtualMidiBackend::closeInput (const CInputPort& port)
{
    const std::lock_guard<std::mutex> lock (mutex);
    inputs.erase (std::remove (inputs.begin(), inputs.end(), &port), inputs.end());
}

void CVirtualMidiBackend::closeOutput (const COutputPort& port)
{
    const std::lock_guard<std::mutex> lock (mutex);
    outputs.erase (std::remove (outputs.begin(), outputs.end(), &port), outputs.end());
}

void CVirtualMidiBackend::recordSend (const juce::String& outputName, const juce::MidiMessage& message)
{
    CSendObserver observer;
    CSentMessage record;

    {
        const std::lock_guard<std::mutex> lock (mutex);
        // Stamped under the lock so that the record's times never decrease.
        record = { outputName, message, juce::Time::getMillisecondCounterHiRes() };
        sent.push_back (record);
        observer = sendObserver;
    }

    if (observer)
        observer (record);
}
