/*
 * Devices are plain list entries, ports are objects the caller owns, and the two are tied by
 * device id, so an index may shift or a name change without breaking an open port. Injected
 * messages go into a queue that one worker thread empties, calling the handlers of matching ports;
 * sends take no thread hop and are recorded on the sender's own thread. One non-recursive mutex
 * guards the lists, the queue and the records, so handlers, the send observer and device listeners
 * are called only after it is released. Input ports also have a gate, which lets closing or
 * removal wait for a running handler without holding that mutex.
 */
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

// Owned by whoever opened it; the backend keeps only a raw pointer in inputs, which the destructor
// takes out again. The handler is held by reference and must live as long as the port can deliver.
class CVirtualMidiBackend::CInputPort : public CMidiInputPort
{
public:
    CInputPort (CVirtualMidiBackend& owner, int device, const juce::String& deviceName,
                CMidiInputHandler& handlerToUse, int serialNumber)
        : backend (owner), deviceId (device), name (deviceName), handler (handlerToUse), serial (serialNumber)
    {
    }

    ~CInputPort() override
    {
        // The gate closes first, while the port is still registered and whole, so a handler call
        // in progress ends before the members go. Unregistering takes the backend's mutex, and
        // doing the waiting before that keeps the handler free to use the backend.
        stop();
        backend.closeInput (*this);
    }

    juce::String getName() const override { return name; }
    // Built from the id, not the index, so it stays the same when earlier devices are removed: the
    // first device ever added has id 0 and the text "virtual:0".
    juce::String getDeviceId() const override { return idText (deviceId); }
    void start() override { backend.startInput (*this); }
    void stop() override { gate->close(); }

    CVirtualMidiBackend& backend;
    const int deviceId;
    const juce::String name;
    CMidiInputHandler& handler;
    // Identifies this port to deliver() across moments when the lock is released. An address would
    // not do, since a new port may be allocated where a destroyed one was.
    const int serial;
    // Shared with a removal that closes it after letting go of the backend's lock, by when the
    // port may be gone.
    const std::shared_ptr<CMidiDeliveryGate> gate = std::make_shared<CMidiDeliveryGate>();
    // Set once by removeInput() and never cleared; it keeps startInput() from opening the gate
    // again.
    bool removed = false; // under the backend's lock
};

// Needs no gate, unlike an input: a send runs on the caller's thread, and recordSend() decides
// under the lock whether the device is still there.
class CVirtualMidiBackend::COutputPort : public CMidiOutputPort
{
public:
    COutputPort (CVirtualMidiBackend& owner, int device, const juce::String& deviceName)
        : backend (owner), deviceId (device), name (deviceName)
    {
    }

    ~COutputPort() override { backend.closeOutput (*this); }

    juce::String getName() const override { return name; }
    juce::String getDeviceId() const override { return idText (deviceId); }
    void sendMessageNow (const juce::MidiMessage& message) override { backend.recordSend (*this, message); }

    CVirtualMidiBackend& backend;
    const int deviceId;
    const juce::String name;
    bool removed = false; // under the backend's lock
};

// The thread may enter run() before this constructor returns. That works because worker is the
// last member declared, so the mutex, the conditions and the queue are already built; a member
// that run() uses must stay declared before it.
CVirtualMidiBackend::CVirtualMidiBackend() : worker ([this] { run(); }) {}

CVirtualMidiBackend::~CVirtualMidiBackend()
{
    {
        const std::lock_guard<std::mutex> lock (mutex);
        // Ports refer to their backend.
        jassert (inputs.empty() && outputs.empty());
        // Set under the lock so that the worker cannot test its wait condition, miss the change
        // and then sleep through the notification. Messages still queued are discarded, while a
        // handler already running is waited for by the join.
        quitting = true;
    }
    injected.notify_all();
    worker.join();
}

juce::StringArray CVirtualMidiBackend::namesOf (const std::vector<CDevice>& devices)
{
    juce::StringArray names;

    for (const auto& device : devices)
        names.add (device.name);

    return names;
}

juce::StringArray CVirtualMidiBackend::idsOf (const std::vector<CDevice>& devices)
{
    juce::StringArray ids;

    for (const auto& device : devices)
        ids.add (idText (device.id));

    return ids;
}

// The pointer leads into the vector itself, so it holds only while the lock is kept and the list
// is unchanged.
const CVirtualMidiBackend::CDevice* CVirtualMidiBackend::findDevice (const std::vector<CDevice>& devices,
                                                                     int id)
{
    const auto found =
        std::find_if (devices.begin(), devices.end(), [id] (const auto& device) { return device.id == id; });
    return found == devices.end() ? nullptr : &*found;
}

int CVirtualMidiBackend::addDevice (std::vector<CDevice>& devices, const juce::String& name)
{
    int index = 0;
    {
        const std::lock_guard<std::mutex> lock (mutex);
        // One counter serves listed and offered devices of both directions, so an id is unique
        // across all four lists. Adding an input, an output and another input gives ids 0, 1 and 2
        // but indexes 0, 0 and 1.
        devices.push_back ({ nextDeviceId++, name });
        index = (int) devices.size() - 1;
    }
    // Outside the lock, because a listener that reads the device lists in response takes the same
    // mutex and would otherwise deadlock.
    notifyDevicesChanged();
    return index;
}

bool CVirtualMidiBackend::renameDevice (std::vector<CDevice>& devices, int index, const juce::String& newName)
{
    {
        const std::lock_guard<std::mutex> lock (mutex);

        if (! juce::isPositiveAndBelow (index, (int) devices.size()))
            return false;

        auto& device = devices[(size_t) index];

        // Setting the same name succeeds but is no change, so listeners are not told.
        if (device.name == newName)
            return true;

        device.name = newName;
    }
    notifyDevicesChanged();
    return true;
}

int CVirtualMidiBackend::addInput (const juce::String& name)
{
    return addDevice (inputDevices, name);
}

int CVirtualMidiBackend::addOutput (const juce::String& name)
{
    return addDevice (outputDevices, name);
}

int CVirtualMidiBackend::unlist (std::vector<CDevice>& devices, int index)
{
    // Ids count up from 0, so -1 cannot be mistaken for one. With ids 0, 1, 2 listed, index 1
    // returns id 1 and the device with id 2 moves to index 1.
    if (! juce::isPositiveAndBelow (index, (int) devices.size()))
        return -1;

    const auto id = devices[(size_t) index].id;
    devices.erase (devices.begin() + index);
    return id;
}

bool CVirtualMidiBackend::removeInput (int index)
{
    std::vector<std::shared_ptr<CMidiDeliveryGate>> closing;
    {
        const std::lock_guard<std::mutex> lock (mutex);

        const auto id = unlist (inputDevices, index);

        if (id < 0)
            return false;

        // Deliveries enter a gate under this lock only for ports not removed, so once the gates
        // are closed below no handler call is in progress or to come.
        for (auto* port : inputs)
        {
            if (port->deviceId == id)
            {
                // Marked in the same locked section that unlists the device. A concurrent
                // startInput() therefore either opened the gate before, and it is closed below, or
                // sees the mark and leaves it alone.
                port->removed = true;
                closing.push_back (port->gate);
            }
        }
    }

    // Not under the lock: the handler being waited for may need it.
    for (const auto& gate : closing)
        gate->close();

    notifyDevicesChanged();
    return true;
}

bool CVirtualMidiBackend::removeOutput (int index)
{
    {
        const std::lock_guard<std::mutex> lock (mutex);

        const auto id = unlist (outputDevices, index);

        if (id < 0)
            return false;

        // Nothing has to be waited for here: a send that took the lock earlier has been recorded,
        // and a later one sees the mark and is counted as dropped.
        for (auto* port : outputs)
            if (port->deviceId == id)
                port->removed = true;
    }
    notifyDevicesChanged();
    return true;
}

bool CVirtualMidiBackend::renameInput (int index, const juce::String& newName)
{
    return renameDevice (inputDevices, index, newName);
}

bool CVirtualMidiBackend::renameOutput (int index, const juce::String& newName)
{
    return renameDevice (outputDevices, index, newName);
}

juce::StringArray CVirtualMidiBackend::getInputNames()
{
    const std::lock_guard<std::mutex> lock (mutex);
    return namesOf (inputDevices);
}

juce::StringArray CVirtualMidiBackend::getOutputNames()
{
    const std::lock_guard<std::mutex> lock (mutex);
    return namesOf (outputDevices);
}

juce::StringArray CVirtualMidiBackend::getInputIds()
{
    const std::lock_guard<std::mutex> lock (mutex);
    return idsOf (inputDevices);
}

juce::StringArray CVirtualMidiBackend::getOutputIds()
{
    const std::lock_guard<std::mutex> lock (mutex);
    return idsOf (outputDevices);
}

std::unique_ptr<CMidiInputPort> CVirtualMidiBackend::openInput (int index, CMidiInputHandler& handler)
{
    const std::lock_guard<std::mutex> lock (mutex);

    if (! juce::isPositiveAndBelow (index, (int) inputDevices.size()))
        return nullptr;

    const auto& device = inputDevices[(size_t) index];
    auto port = std::make_unique<CInputPort> (*this, device.id, device.name, handler, nextSerial++);
    // Several ports may be open on one device; each has its own serial and gets its own handler
    // call for a message.
    inputs.push_back (port.get());
    return port;
}

std::unique_ptr<CMidiOutputPort> CVirtualMidiBackend::openOutput (int index)
{
    const std::lock_guard<std::mutex> lock (mutex);

    if (! juce::isPositiveAndBelow (index, (int) outputDevices.size()))
        return nullptr;

    const auto& device = outputDevices[(size_t) index];
    auto port = std::make_unique<COutputPort> (*this, device.id, device.name);
    outputs.push_back (port.get());
    return port;
}

void CVirtualMidiBackend::setCanOfferPorts (bool can)
{
    const std::lock_guard<std::mutex> lock (mutex);
    // Affects later offers only; ports already offered stay registered and keep working.
    offering = can;
}

bool CVirtualMidiBackend::canOfferPorts()
{
    const std::lock_guard<std::mutex> lock (mutex);
    return offering;
}

std::unique_ptr<CMidiInputPort> CVirtualMidiBackend::offerInput (const juce::String& name,
                                                                 CMidiInputHandler& handler)
{
    const std::lock_guard<std::mutex> lock (mutex);

    if (! offering)
        return nullptr;

    // The device entry lives exactly as long as its port: closeInput() erases it by this id.
    // Listeners are not notified, since the lists they watch do not change.
    offeredInputs.push_back ({ nextDeviceId++, name });
    auto port = std::make_unique<CInputPort> (*this, offeredInputs.back().id, name, handler, nextSerial++);
    inputs.push_back (port.get());
    return port;
}

std::unique_ptr<CMidiOutputPort> CVirtualMidiBackend::offerOutput (const juce::String& name)
{
    const std::lock_guard<std::mutex> lock (mutex);

    if (! offering)
        return nullptr;

    offeredOutputs.push_back ({ nextDeviceId++, name });
    auto port = std::make_unique<COutputPort> (*this, offeredOutputs.back().id, name);
    outputs.push_back (port.get());
    return port;
}

juce::StringArray CVirtualMidiBackend::getOfferedInputNames() const
{
    const std::lock_guard<std::mutex> lock (mutex);
    return namesOf (offeredInputs);
}

juce::StringArray CVirtualMidiBackend::getOfferedOutputNames() const
{
    const std::lock_guard<std::mutex> lock (mutex);
    return namesOf (offeredOutputs);
}

bool CVirtualMidiBackend::inject (const juce::String& inputName, const juce::MidiMessage& message)
{
    {
        const std::lock_guard<std::mutex> lock (mutex);
        // Names are turned into ids now, so renaming a device before delivery does not redirect
        // the message. Two inputs named "A" with ids 0 and 3 make one queue entry holding both
        // ids, which counts as at most one undelivered message.
        std::vector<int> ids;

        for (const auto* devices : { &inputDevices, &offeredInputs })
            for (const auto& device : *devices)
                if (device.name == inputName)
                    ids.push_back (device.id);

        if (ids.empty())
            return false;

        queue.push_back ({ std::move (ids), message });
    }
    injected.notify_all();
    return true;
}

bool CVirtualMidiBackend::inject (int inputIndex, const juce::MidiMessage& message)
{
    {
        const std::lock_guard<std::mutex> lock (mutex);

        if (! juce::isPositiveAndBelow (inputIndex, (int) inputDevices.size()))
            return false;

        // Only listed devices have an index; an offered input can be reached by name alone.
        queue.push_back ({ { inputDevices[(size_t) inputIndex].id }, message });
    }
    injected.notify_all();
    return true;
}

bool CVirtualMidiBackend::waitUntilDelivered (int timeoutMs)
{
    // An empty queue is not enough, because run() takes a message off before its handlers have
    // run; the delivering flag covers that stretch.
    const auto isSettled = [this] { return queue.empty() && ! delivering; };
    std::unique_lock<std::mutex> lock (mutex);

    if (! juce::MessageManager::existsAndIsCurrentThread())
        return settled.wait_for (lock, std::chrono::milliseconds (timeoutMs), isSettled);

    // The loop runs one message at a time and sleeps while there is none: the worker posts one
    // when everything is delivered, and a timer wakes the loop at the deadline.
    struct CWakeAtDeadline : juce::Timer
    {
        // Makes the timer fire once. The callback need do nothing more, since dispatching it is
        // itself the message that lets the loop below go round and look at the deadline.
        void timerCallback() override { stopTimer(); }
    } wakeAtDeadline;
    struct CWaiter
    {
        std::unique_lock<std::mutex>& lock;
        // A count, not a flag: a message dispatched during the wait may itself wait, and the inner
        // wait must not cancel the outer one's wake-up.
        int& waiters;
        CWaiter (std::unique_lock<std::mutex>& l, int& w) : lock (l), waiters (w) { ++waiters; }
        ~CWaiter()
        {
            // The counter belongs to the backend's lock, and an exception out of the dispatch
            // below would arrive here with the lock released.
            if (! lock.owns_lock())
                lock.lock();
            --waiters;
        }
    } waiter { lock, messageThreadWaiters };

    auto* messageManager = juce::MessageManager::getInstance();
    // Fixed once, so that unrelated messages cannot stretch the wait. With a timeout of 100 ms and
    // a message that is done 40 ms in, the next round has 60 ms left. The loop tests for settled
    // before it looks at the time, so a timeout of 0 still gives true when nothing is pending.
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

        // The worker needs the lock to finish, and so may whatever message is dispatched. If the
        // worker finishes right after this, its message is already queued and the dispatch returns
        // at once. The remaining time is rounded up, so 0.3 ms left becomes a 1 ms timer instead
        // of 0.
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
    // A copy of a list that only grows; to judge one stretch of a run, compare with the count
    // taken at its start.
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
    // The count of dropped sends is separate and keeps its value.
    sent.clear();
}

void CVirtualMidiBackend::setSendObserver (CSendObserver observer)
{
    const std::lock_guard<std::mutex> lock (mutex);
    // A send in progress on another thread may already have copied the previous observer and can
    // still call it after this returns, so what that observer refers to must outlive such sends.
    // An empty function turns observing off.
    sendObserver = std::move (observer);
}

int CVirtualMidiBackend::getDroppedSendCount() const
{
    const std::lock_guard<std::mutex> lock (mutex);
    return droppedSends;
}

int CVirtualMidiBackend::getOpenInputCount (const juce::String& name) const
{
    const std::lock_guard<std::mutex> lock (mutex);
    return (int) std::count_if (inputs.begin(), inputs.end(),
                                [&] (auto* port)
                                {
                                    const auto* device = findDevice (inputDevices, port->deviceId);
                                    // Ports of removed devices and offered ports find no entry in
                                    // inputDevices and are not counted. Two ports open on one
                                    // device count as two.
                                    return device != nullptr && device->name == name;
                                });
}

int CVirtualMidiBackend::getStartedInputCount (const juce::String& name) const
{
    const std::lock_guard<std::mutex> lock (mutex);
    return (int) std::count_if (inputs.begin(), inputs.end(),
                                [&] (auto* port)
                                {
                                    const auto* device = findDevice (inputDevices, port->deviceId);
                                    return device != nullptr && device->name == name && port->gate->isOpen();
                                });
}

int CVirtualMidiBackend::getOpenOutputCount (const juce::String& name) const
{
    const std::lock_guard<std::mutex> lock (mutex);
    return (int) std::count_if (outputs.begin(), outputs.end(),
                                [&] (auto* port)
                                {
                                    const auto* device = findDevice (outputDevices, port->deviceId);
                                    return device != nullptr && device->name == name;
                                });
}

void CVirtualMidiBackend::run()
{
    std::unique_lock<std::mutex> lock (mutex);

    for (;;)
    {
        injected.wait (lock, [this] { return quitting || ! queue.empty(); });

        if (quitting)
            return;

        // Moved out and popped first, so the message is this loop's own while deliver() releases
        // the lock and handlers add to the queue.
        const auto injection = std::move (queue.front());
        queue.pop_front();
        // Set before the lock is next released, so no waiter can see the queue empty and the flag
        // still down in between.
        delivering = true;
        deliver (injection, lock);
        delivering = false;
        // Sent after each message, not just the last; waiters test the queue again themselves.
        settled.notify_all();

        // A message thread waiting for this sleeps in its loop until a message comes.
        if (queue.empty() && messageThreadWaiters > 0)
        {
            // Posting happens without the lock so that the message thread can take it as soon as
            // it wakes. An injection that arrives in this gap is not lost, because the wait above
            // tests the queue before it sleeps.
            lock.unlock();
            juce::MessageManager::callAsync ([] {});
            lock.lock();
        }
    }
}

// Called and returns with the lock held, but releases it while a handler runs so that the handler
// may inject, send or open ports. A port is entered only while it is still registered and its device
// present, and its destructor or its device's removal closes its gate, so a port is never touched
// after it is gone or removed.
void CVirtualMidiBackend::deliver (const CInjection& injection, std::unique_lock<std::mutex>& lock)
{
    const auto& ids = injection.deviceIds;
    // A snapshot of serials, since inputs may change whenever a handler runs and iterating over it
    // directly would break. With ids 0 and 3, and ports of serials 0, 1, 2 on devices 0, 1, 3, the
    // targets are 0 and 2. A port opened by a handler meanwhile does not get this message.
    std::vector<int> targets;

    for (const auto* port : inputs)
        if (std::find (ids.begin(), ids.end(), port->deviceId) != ids.end())
            targets.push_back (port->serial);

    bool reached = false;
    for (const auto serial : targets)
    {
        // Looked up afresh for each target: an earlier handler, or another thread, may have
        // destroyed the port since the snapshot.
        const auto found =
            std::find_if (inputs.begin(), inputs.end(), [&] (auto* port) { return port->serial == serial; });

        if (found == inputs.end() || (*found)->removed)
            continue;

        auto& port = **found;
        // Held for the leave(): a handler that destroys its own port does not wait for itself.
        const auto gate = port.gate;

        // A port that is not started has its gate closed and is passed over. Entering under the
        // lock, before the port can be unregistered, is what makes a closing thread wait for the
        // call below.
        if (! gate->enter())
            continue;

        // One handler is enough: with two ports on the device and one of them started, the message
        // does not count as undelivered.
        reached = true;
        lock.unlock();
        port.handler.handleIncomingMidiMessage (port, injection.message);
        // Uses the local gate because port may no longer exist after its handler. Leaving comes
        // before locking, so a thread waiting in close() is not held up by the mutex as well.
        gate->leave();
        lock.lock();
    }
    if (! reached)
        undelivered.push_back (injection.message);
}

void CVirtualMidiBackend::startInput (CInputPort& port)
{
    const std::lock_guard<std::mutex> lock (mutex);

    // A removed device's port stays dead.
    if (! port.removed)
        port.gate->open();
}

void CVirtualMidiBackend::closeInput (const CInputPort& port)
{
    const std::lock_guard<std::mutex> lock (mutex);
    // For a port of a listed device the second erase below matches nothing, ids being unique
    // across the lists, so the device stays listed when its port closes.
    inputs.erase (std::remove (inputs.begin(), inputs.end(), &port), inputs.end());
    // An offered port is its device.
    offeredInputs.erase (std::remove_if (offeredInputs.begin(), offeredInputs.end(),
                                         [&port] (const CDevice& device)
                                         { return device.id == port.deviceId; }),
                         offeredInputs.end());
}

void CVirtualMidiBackend::closeOutput (const COutputPort& port)
{
    const std::lock_guard<std::mutex> lock (mutex);
    outputs.erase (std::remove (outputs.begin(), outputs.end(), &port), outputs.end());
    offeredOutputs.erase (std::remove_if (offeredOutputs.begin(), offeredOutputs.end(),
                                          [&port] (const CDevice& device)
                                          { return device.id == port.deviceId; }),
                          offeredOutputs.end());
}

void CVirtualMidiBackend::recordSend (const COutputPort& port, const juce::MidiMessage& message)
{
    CSendObserver observer;
    CSentMessage record;

    {
        const std::lock_guard<std::mutex> lock (mutex);
        // A removed port skips both lookups and ends up as a dropped send. The pointer is used
        // only inside this locked block.
        const auto* device = port.removed ? nullptr : findDevice (outputDevices, port.deviceId);
        if (device == nullptr && ! port.removed)
            device = findDevice (offeredOutputs, port.deviceId);

        if (device == nullptr)
        {
            ++droppedSends;
            return;
        }

        // Stamped under the lock so that the record's times never decrease.
        record = { device->name, message, juce::Time::getMillisecondCounterHiRes() };
        sent.push_back (record);
        // Copied so that the call below can run unlocked even if setSendObserver() replaces the
        // original meanwhile. The observer gets the local record for the same reason:
        // clearSentMessages() may empty the list during the call.
        observer = sendObserver;
    }

    // Calling an empty std::function would throw, and it is empty until an observer is set.
    if (observer)
        observer (record);
}
