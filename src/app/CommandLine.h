#pragma once

#include "instruments/CInstrumentList.h"
#include "layouts/CLayout.h"

#include <juce_core/juce_core.h>

#include <ostream>

// Splits at blanks, tabs, carriage returns and line feeds; a double-quoted stretch stays in its
// token, and a token's surrounding quotes are dropped.
juce::StringArray splitCommandLine (const juce::String& commandLine);

// The files a command line names; relative paths are taken against baseFolder.
juce::Array<juce::File> filesOfCommandLine (const juce::String& commandLine, const juce::File& baseFolder);

// The text from the last dot of the file name on, or empty when the name has no dot.
juce::String getExactExtension (const juce::File& file);

enum class CDocumentType
{
    none,
    instrument,
    layout
};

CDocumentType getDocumentType (const juce::File& file);

// Why a file named on a command line is not opened, before anything tries to; none for a layout
// that its loader may try (which reports its own problems).
enum class CCommandLineRefusal
{
    none,
    missing,
    notAFile,
    instrument, // definitions come from the instruments folder, never one by one
    noType,
    unreadable
};

CCommandLineRefusal getCommandLineRefusal (const juce::File& file);

// The reason as a sentence that follows the file's name, from the localisation table.
juce::String getRefusalText (CCommandLineRefusal refusal);

// -h/--help and -V/--version, answered on standard output before any window, display or running
// instance is involved: true when the arguments ask for one, and the program then ends. What
// follows "--" is files, never options.
bool printInformationAskedFor (const juce::StringArray& arguments, std::ostream& out);
