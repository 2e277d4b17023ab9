#pragma once

#include <juce_core/juce_core.h>

#include <ostream>

// The command-line companion: runs the program's loaders and engine without a window. Returns
// the exit status: 0 no error alert, 1 at least one, 2 wrong usage.
int runTevTool (const juce::StringArray& arguments, std::ostream& out, std::ostream& err);
