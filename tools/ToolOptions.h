#pragma once

#include <juce_core/juce_core.h>

#include <map>
#include <set>

// Wrong usage: tevtool says what and exits with status 2.
struct CUsageError
{
    juce::String message;
};

// One call's command word, options and other arguments, in GNU form: "--opt VALUE" or
// "--opt=VALUE", -h and -V, "--" before arguments that start with "-", and options anywhere
// before or after the command word and between the files.
class CToolOptions
{
public:
    // The command word: the first argument that is no option nor an option's value; empty when
    // there is none. Throws CUsageError for a word that is no command.
    static juce::String findCommand (const juce::StringArray& arguments);

    // Only the command's own options and the common ones are taken; the options of all commands
    // when there is no command. Throws CUsageError.
    static CToolOptions parse (const juce::StringArray& arguments, const juce::String& command);

    juce::String command;
    juce::StringArray positional; // after the command word, in order
    bool help = false;
    bool version = false;

    // Long names without the dashes: has ("json"), value ("instruments"). A repeated option's
    // last value counts.
    bool has (const juce::String& name) const { return flags.count (name) > 0 || values.count (name) > 0; }
    juce::String value (const juce::String& name) const
    {
        const auto it = values.find (name);
        return it != values.end() ? it->second : juce::String();
    }

private:
    std::map<juce::String, juce::String> values;
    std::set<juce::String> flags;
};
