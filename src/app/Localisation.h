#pragma once

#include <juce_core/juce_core.h>

// The translation table: the data folder's "local.tevs" when it is a regular file, else the
// program folder's; none (juce::File()) when neither exists.
juce::File findLocalisationFile (const juce::File& dataFolder, const juce::File& programFolder);

// The table's text from the file's bytes. A null byte ends the entry it is in, as if its text
// had ended there, and nothing else: the rest of that line is dropped, the lines after it are
// read. An entry whose name it cuts short is dropped whole.
juce::String localisationText (const juce::MemoryBlock& bytes);

// Installs the table read from the file as the current mappings, or no table when the file is
// juce::File(), leaving every text as written.
void installLocalisation (const juce::File& file);
