#pragma once

#include <juce_core/juce_core.h>

#include <istream>
#include <ostream>

// The command-line companion: runs the program's loaders and engine without a window. Reads
// standard input from in (a script, or a FILE of "-"). Returns the exit status: 0 no error
// alert, 1 at least one, 2 wrong usage.
int runTevTool (const juce::StringArray& arguments, std::istream& in, std::ostream& out, std::ostream& err);

// The same with nothing on standard input.
int runTevTool (const juce::StringArray& arguments, std::ostream& out, std::ostream& err);
