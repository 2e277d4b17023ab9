#pragma once

#include <juce_core/juce_core.h>

// The translation table: the data folder's "local.tevs" when it is a regular file, else the
// program folder's; none (juce::File()) when neither exists.
juce::File findLocalisationFile (const juce::File& dataFolder, const juce::File& programFolder);

// Installs the table read from the file as the current mappings, or no table when the file is
// juce::File(), leaving every text as written.
void installLocalisation (const juce::File& file);
