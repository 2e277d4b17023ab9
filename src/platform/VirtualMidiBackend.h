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

    juce::StringArray getInputNames() override;
    juce::StringArray getOutputNames() override;
    std::unique_ptr<CMidiInputPort> openInput (int index, CMidiInputHandler& handler) override;
    std::unique_ptr<CMidiOutputPort> openOutput (int index) override;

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
    void clearSentMessages();
    void setSendObserver (CSendObserver observer);

    int getOpenInputCount (const juce::String& name) const;
    int getStartedInputCount (const juce::String& name) const;
    int getOpenOutputCount (const juce::String& name) const;
    bool isInputOpen (const juce::String& name) const { return getOpenInputCount (name) > 0; }
    bool isInputStarted (const juce::String& name) const { return getStartedInputCount (name) > 0; }
    bool isOutputOpen (const juce::String& name) const { return getOpenOutputCount (name) > 0; }

private:
    class CInputPort;
    class COutputPort;

    struct CInjection
    {
        int deviceIndex; // -1: every device named inputName
        juce::String inputName;
        juce::MidiMessage message;
    };

    void run();
    void deliver (const CInjection& injection, std::unique_lock<std::mutex>& lock);
    void closeInput (const CInputPort& port);
    void closeOutput (const COutputPort& port);
    void recordSend (const juce::String& outputName, const juce::MidiMessage& message);

    mutable std::mutex mutex;
    std::condition_variable injected, settled;
    juce::StringArray inputNames, outputNames;
    std::vector<CInputPort*> inputs;
    std::vector<COutputPort*> outputs;
    int nextSerial = 0;
    std::deque<CInjection> queue;
    bool delivering = false;
    int messageThreadWaiters = 0;
    std::vector<juce::MidiMessage> undelivered;
    bool quitting = false;
    std::vector<CSentMessage> sent;
    CSendObserver sendObserver;
    std::thread worker;
};
