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
