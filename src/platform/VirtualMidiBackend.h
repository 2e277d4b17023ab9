#pragma once

#include "MidiDevices.h"

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

// An in-process MIDI device layer for tests and tools. What is sent on an output is recorded;
// input is injected and delivered from a worker thread of the backend's own, the way a system MIDI
// thread would deliver it. Every member may be called from any thread. The backend must outlive every
// port it opened.
//
// Devices come and go as on a real system: adding, removing or renaming one tells the layer's
// listeners, and the indexes of the devices after a removed one shift down. A port of a removed
// device stays safe to use and to destroy, but is dead for good: an input's handler is not called
// once removeInput() has returned (bar the call that removes it, if a handler does), and start()
// does nothing; an output's sends are dropped unrecorded and only counted. A renamed device's open
// ports keep the names they were opened with, as a system port does, while sends are recorded under
// the device's name of the moment.
class CVirtualMidiBackend : public CMidiDeviceLayer
{
public:
    struct CSentMessage
    {
        juce::String outputName;
        juce::MidiMessage message;
        double timeMs = 0.0; // juce::Time::getMillisecondCounterHiRes()
    };

    // Called on the sending thread after the send is recorded, outside the backend's locks, so it
    // may inject an answer.
    using CSendObserver = std::function<void (const CSentMessage&)>;

    CVirtualMidiBackend();
    ~CVirtualMidiBackend() override;

    // Names need not be unique. Each returns the new device's index.
    int addInput (const juce::String& name);
    int addOutput (const juce::String& name);

    // False when there is no device at that index.
    bool removeInput (int index);
    bool removeOutput (int index);
    bool renameInput (int index, const juce::String& newName);
    bool renameOutput (int index, const juce::String& newName);

    juce::StringArray getInputNames() override;
    juce::StringArray getOutputNames() override;
    juce::StringArray getInputIds() override;
    juce::StringArray getOutputIds() override;
    std::unique_ptr<CMidiInputPort> openInput (int index, CMidiInputHandler& handler) override;
    std::unique_ptr<CMidiOutputPort> openOutput (int index) override;

    // Offered ports are off the program's lists, as on a real system, but other programs reach
    // them: inject() by name delivers to an offered input, and sends on an offered output are
    // recorded under its name. Offering is refused until allowed.
    void setCanOfferPorts (bool can);
    bool canOfferPorts() override;
    std::unique_ptr<CMidiInputPort> offerInput (const juce::String& name,
                                                CMidiInputHandler& handler) override;
    std::unique_ptr<CMidiOutputPort> offerOutput (const juce::String& name) override;
    // What other programs see of the ports offered now.
    juce::StringArray getOfferedInputNames() const;
    juce::StringArray getOfferedOutputNames() const;

    // Queues a message as if it came from every input device of that name, or from one device. It
    // reaches the ports of those devices that are started when it is delivered; the others drop it.
    // False when there is no such device.
    bool inject (const juce::String& inputName, const juce::MidiMessage& message);
    bool inject (int inputIndex, const juce::MidiMessage& message);

    // True as soon as everything injected so far has been delivered or dropped, false on timeout. On
    // the message thread the message loop keeps running meanwhile, since a handler may be waiting for
    // it. Not from inside a handler.
    bool waitUntilDelivered (int timeoutMs);

    // Injections that found no started port of their device when they were delivered, and so
    // reached no handler: what a device sends while no program listens.
    std::vector<juce::MidiMessage> getUndeliveredMessages() const;
    int getUndeliveredCount() const;

    std::vector<CSentMessage> getSentMessages() const;
    // Sends on ports whose device was removed meanwhile.
    int getDroppedSendCount() const;
    void clearSentMessages();
    void setSendObserver (CSendObserver observer);

    // Ports of present devices, by the devices' names of the moment.
    int getOpenInputCount (const juce::String& name) const;
    int getStartedInputCount (const juce::String& name) const;
    int getOpenOutputCount (const juce::String& name) const;
    bool isInputOpen (const juce::String& name) const { return getOpenInputCount (name) > 0; }
    bool isInputStarted (const juce::String& name) const { return getStartedInputCount (name) > 0; }
    bool isOutputOpen (const juce::String& name) const { return getOpenOutputCount (name) > 0; }

private:
    class CInputPort;
    class COutputPort;

    // A device keeps its id while it is listed; ports find it by that, never by index or address.
    struct CDevice
    {
        int id;
        juce::String name;
    };

    struct CInjection
    {
        std::vector<int> deviceIds;
        juce::MidiMessage message;
    };

    static juce::StringArray namesOf (const std::vector<CDevice>& devices);
    static juce::StringArray idsOf (const std::vector<CDevice>& devices);
    static juce::String idText (int id) { return "virtual:" + juce::String (id); }
    static const CDevice* findDevice (const std::vector<CDevice>& devices, int id);
    // Under the lock: takes the device at the index off its list and gives its id, or -1.
    static int unlist (std::vector<CDevice>& devices, int index);
    int addDevice (std::vector<CDevice>& devices, const juce::String& name);
    bool renameDevice (std::vector<CDevice>& devices, int index, const juce::String& newName);
    void run();
    void deliver (const CInjection& injection, std::unique_lock<std::mutex>& lock);
    void startInput (CInputPort& port);
    void closeInput (const CInputPort& port);
    void closeOutput (const COutputPort& port);
    void recordSend (const COutputPort& port, const juce::MidiMessage& message);

    mutable std::mutex mutex;
    std::condition_variable injected, settled;
    std::vector<CDevice> inputDevices, outputDevices;
    std::vector<CDevice> offeredInputs, offeredOutputs;
    bool offering = false;
    int nextDeviceId = 0;
    std::vector<CInputPort*> inputs;
    std::vector<COutputPort*> outputs;
    int nextSerial = 0;
    std::deque<CInjection> queue;
    bool delivering = false;
    int messageThreadWaiters = 0;
    std::vector<juce::MidiMessage> undelivered;
    bool quitting = false;
    std::vector<CSentMessage> sent;
    int droppedSends = 0;
    CSendObserver sendObserver;
    std::thread worker;
};
