#pragma once

#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_core/juce_core.h>

#include <mutex>
#include <ostream>

// Where a command's results go: lines on standard output as they come, or with --json one
// object at the end, "alerts" first and then the command's own results. In simulate every
// result is an event, in the order they happen.
class CToolOutput
{
public:
    CToolOutput (std::ostream& out, bool json, const juce::String& command, bool strict);

    bool isJson() const { return json; }

    void alert (int code, const juce::String& text);
    // The summary's fields go into the JSON entry after the path and the summary.
    void ok (const juce::String& path, const juce::String& summary, const juce::NamedValueSet& fields);
    void warning (const juce::String& path, int line, const juce::String& text);
    // A message that message built.
    void message (const juce::MidiMessage& message);
    // A message sent on an output port in simulate.
    void sent (const juce::String& port, const juce::MidiMessage& message);
    // The eight lines, each of its 55 characters.
    void lcd (const juce::StringArray& lines);
    // A monitor record's text after "monitor ".
    void monitor (const juce::String& text);

    // With --json, writes the object; no more results may come after it.
    void finish();

private:
    void event (const juce::var& entry);

    std::ostream& out;
    const bool json;
    const juce::String command;
    const bool strict;
    // Sends are told on the sending thread.
    std::mutex lock;
    juce::Array<juce::var> alerts, oks, warnings, messages, lines, events;
};
