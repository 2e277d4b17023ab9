#pragma once

#include "TevTool.h"

#include <juce_core/juce_core.h>

#include <sstream>
#include <string>

// One call of the command-line companion in this process, with what it reads on standard input,
// and all it wrote.
struct CToolCall
{
    int status = -1;
    std::string out, err;

    juce::StringArray lines() const
    {
        auto found = juce::StringArray::fromLines (juce::String::fromUTF8 (out.c_str()));
        found.removeEmptyStrings();
        return found;
    }
};

inline CToolCall callTool (const juce::StringArray& arguments, const std::string& input = {})
{
    std::istringstream in (input);
    std::ostringstream out, err;
    CToolCall call;
    call.status = runTevTool (arguments, in, out, err);
    call.out = out.str();
    call.err = err.str();
    return call;
}

// The two lines a usage error writes on standard error.
inline std::string usageError (const juce::String& text, const juce::String& command)
{
    return ("tevtool: " + text + "\nTry 'tevtool " + (command.isEmpty() ? juce::String() : command + " ") +
            "--help'.\n")
        .toStdString();
}

// The files the calls of the tests are given, and a call as a shell would show it.
namespace toolcall
{
inline const juce::File shipped = juce::File (TEV_SOURCE_DIR).getChildFile ("instruments");
inline const juce::File shippedStrings = juce::File (TEV_SOURCE_DIR).getChildFile ("resources/local.tevs");
inline const juce::File worked = juce::File (TEV_FIXTURES_DIR).getChildFile ("messages/worked-examples.tevi");
inline const juce::File exampleLayout = juce::File (TEV_SOURCE_DIR).getChildFile ("layouts/example.tevl");
inline const juce::File strictFixtures = juce::File (TEV_FIXTURES_DIR).getChildFile ("strict");

// Console files of the calls: the surface's two ports alone; its input with the example layout
// open in split mode 2.
inline const juce::String
    surfaceConsoleXml ("<Console><MidiIn>Tev In</MidiIn><MidiOut>Tev Out</MidiOut></Console>");
inline juce::String exampleConsoleXml()
{
    return "<Console><MidiIn>Tev In</MidiIn><LayoutList><Layout><LayoutPath>" +
           exampleLayout.getFullPathName() +
           "</LayoutPath></Layout></LayoutList><Split><SplitMode>2</SplitMode></Split></Console>";
}

inline juce::String describe (const juce::StringArray& arguments)
{
    return "tevtool " + arguments.joinIntoString (" ");
}
} // namespace toolcall
