#pragma once

#include <juce_core/juce_core.h>

// What --help prints: the whole text, or a command's part of it with the common options.
namespace toolusage
{
juce::String wholeText();

// Empty for a word that is no command.
juce::String commandText (const juce::String& command);
} // namespace toolusage
