/*
 * Prints a command's results or collects them, depending on a flag fixed at construction. In text
 * mode each result method writes to the stream at once and flushes it; in JSON mode it stores an
 * entry in an array, and finish turns the arrays that belong to the command word into one object.
 * A single mutex covers the stream and the arrays, so results told from different threads neither
 * mix within a line nor change an array at the same time.
 */
#include "ToolOutput.h"

#include "JsonOut.h"

namespace
{
using jsonout::object;

// One number per byte: a note-on 90 3C 7F becomes 144, 60, 127.
juce::var bytesOf (const juce::MidiMessage& message)
{
    juce::Array<juce::var> bytes;
    bytes.ensureStorageAllocated (message.getRawDataSize());
    for (int i = 0; i < message.getRawDataSize(); ++i)
        bytes.add ((int) message.getRawData()[i]);
    return bytes;
}

// toHexString puts a space between the bytes and uses small letters, so the same note-on reads "90
// 3C 7F" after toUpperCase.
std::string hexOf (const juce::MidiMessage& message)
{
    return juce::String::toHexString (message.getRawData(), message.getRawDataSize())
        .toUpperCase()
        .toStdString();
}
} // namespace

CToolOutput::CToolOutput (std::ostream& output, bool asJson, const juce::String& commandWord, bool isStrict)
    : out (output), json (asJson), command (commandWord), strict (isStrict)
{
}

// The caller must already hold the lock. A std::mutex is not recursive, so taking it again here
// would hang alert, sent, lcd and monitor.
void CToolOutput::event (const juce::var& entry)
{
    events.add (entry);
}

void CToolOutput::alert (int code, const juce::String& text)
{
    const std::lock_guard<std::mutex> locked (lock);
    if (! json)
    {
        out << "alert " << code << ": " << text.toStdString() << std::endl;
        return;
    }
    const auto entry = object ({ { "code", code }, { "text", text } });
    // In simulate the entry goes into two arrays: the list of alerts and, wrapped under "alert",
    // its place in the order of events.
    alerts.add (entry);
    if (command == "simulate")
        event (object ({ { "alert", entry } }));
}

void CToolOutput::ok (const juce::String& path, const juce::String& summary,
                      const juce::NamedValueSet& fields)
{
    const std::lock_guard<std::mutex> locked (lock);
    if (! json)
    {
        out << "ok " << path.toStdString() << ": " << summary.toStdString() << std::endl;
        return;
    }
    auto entry = object ({ { "path", path }, { "summary", summary } });
    // A field named "path" or "summary" would replace the value set just above.
    for (const auto& field : fields)
        entry.getDynamicObject()->setProperty (field.name, field.value);
    oks.add (entry);
}

void CToolOutput::warning (const juce::String& path, int line, const juce::String& text)
{
    const std::lock_guard<std::mutex> locked (lock);
    if (! json)
        out << "warning " << path.toStdString() << ":" << line << ": " << text.toStdString() << std::endl;
    else
        warnings.add (object ({ { "path", path }, { "line", line }, { "text", text } }));
}

void CToolOutput::message (const juce::MidiMessage& message)
{
    const std::lock_guard<std::mutex> locked (lock);
    if (! json)
        out << hexOf (message) << std::endl;
    else
        messages.add (bytesOf (message));
}

void CToolOutput::sent (const juce::String& port, const juce::MidiMessage& message)
{
    const std::lock_guard<std::mutex> locked (lock);
    if (! json)
        out << port.toStdString() << " < " << hexOf (message) << std::endl;
    else
        event (object ({ { "port", port }, { "bytes", bytesOf (message) } }));
}

void CToolOutput::lcd (const juce::StringArray& shown)
{
    const std::lock_guard<std::mutex> locked (lock);
    if (! json)
    {
        for (const auto& line : shown)
            out << "|" << line.toStdString() << "|" << std::endl;
        return;
    }
    juce::Array<juce::var> texts;
    for (const auto& line : shown)
        texts.add (line);
    // Outside simulate a later call replaces the lines of an earlier one; in simulate each call
    // adds an event.
    if (command == "simulate")
        event (object ({ { "lcd", texts } }));
    else
        lines = texts;
}

void CToolOutput::monitor (const juce::String& text)
{
    const std::lock_guard<std::mutex> locked (lock);
    if (! json)
        out << "monitor " << text.toStdString() << std::endl;
    else
        event (object ({ { "monitor", text } }));
}

void CToolOutput::finish()
{
    const std::lock_guard<std::mutex> locked (lock);
    if (! json)
        return;

    auto root = object ({ { "alerts", alerts } });
    auto* properties = root.getDynamicObject();
    if (command == "check")
    {
        properties->setProperty ("ok", oks);
        // With strict the key is there even when no warning came, as an empty array.
        if (strict)
            properties->setProperty ("warnings", warnings);
    }
    else if (command == "message")
    {
        properties->setProperty ("messages", messages);
    }
    else if (command == "lcd")
    {
        properties->setProperty ("lines", lines);
    }
    else
    {
        properties->setProperty ("events", events);
    }
    out << jsonout::toString (root) << std::endl;
}
