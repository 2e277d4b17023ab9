#pragma once

#include "TevTool.h"

#include <juce_core/juce_core.h>

#include <sstream>

// One run of the command-line companion, in this process: its status, output lines and errors.
struct CToolRun
{
    int status;
    juce::StringArray lines;
    juce::String errors;
};

inline CToolRun runTool (const juce::StringArray& arguments)
{
    std::ostringstream out, err;
    const int status = runTevTool (arguments, out, err);
    auto lines = juce::StringArray::fromLines (juce::String (out.str()));
    lines.removeEmptyStrings();
    return { status, lines, err.str() };
}
