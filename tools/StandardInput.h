#pragma once

#include <juce_core/juce_core.h>

#include <istream>
#include <memory>
#include <string>

// Standard input for a FILE of "-". The loaders read files, so it is copied to a temporary file
// with the extension of the type --type names, which goes with this object; the output shows
// that file as "-". Standard input is read once in a call.
class CStandardInput
{
public:
    // type: tevi, tevl or tevc as --type gave it; empty when it was not given.
    CStandardInput (std::istream& in, const juce::String& type);

    // The file an argument names: for "-" the copy of standard input, which must be of one of
    // the types (any when none is given); what names the argument in a usage error. Any other
    // argument is a path, taken against the current folder. Throws CUsageError.
    juce::File file (const juce::String& argument, const juce::String& what,
                     const juce::StringArray& types = {});

    // All of standard input, for a script; whyNot is the usage error when a FILE took it.
    std::string text (const juce::String& whyNot);

    // "-" for the copy, else the file's full path.
    juce::String pathOf (const juce::File& file) const;

    // The text with the copy's path, and then its name, as "-".
    juce::String hidePath (const juce::String& text) const;

private:
    std::string readAll();

    std::istream& in;
    const juce::String type;
    bool taken = false;
    std::unique_ptr<juce::TemporaryFile> copy;
};
