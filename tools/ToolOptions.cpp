#include "ToolOptions.h"

#include <getopt.h>

#if JUCE_WINDOWS
// MinGW-w64's getopt.h declares optreset, a name for this, only under _BSD_SOURCE.
extern "C" int __mingw_optreset;
#endif

#include <string>
#include <vector>

namespace
{
struct COptionRule
{
    const char* name;
    bool takesValue;
    const char* command; // empty for the options every command takes
};

const COptionRule optionRules[] = {
    { "help", false, "" },
    { "version", false, "" },
    { "instruments", true, "" },
    { "strings", true, "" },
    { "type", true, "" },
    { "json", false, "" },
    { "strict", false, "check" },
    { "channel", true, "message" },
    { "momentary", false, "message" },
    { "released", false, "message" },
    { "turn", false, "message" },
    { "layout", true, "message" },
    { "control", true, "message" },
    { "value", true, "message" },
    { "start", true, "lcd" },
    { "values", false, "lcd" },
    { "captions", false, "lcd" },
    { "split", true, "lcd" },
    { "lower", true, "lcd" },
    { "lower-start", true, "lcd" },
    { "console", true, "simulate" },
    { "silent-surface", false, "simulate" },
    { "monitor", false, "simulate" },
};

const juce::StringArray commandWords { "check", "message", "lcd", "simulate" };

using CRules = std::vector<const COptionRule*>;

// Those of a command; of every command when there is none.
CRules rulesOf (const juce::String& command)
{
    CRules rules;
    for (const auto& rule : optionRules)
        if (command.isEmpty() || *rule.command == 0 || command == rule.command)
            rules.push_back (&rule);
    return rules;
}

CRules otherCommandsRules (const juce::String& command)
{
    CRules rules;
    for (const auto& rule : optionRules)
        if (*rule.command != 0 && command != rule.command)
            rules.push_back (&rule);
    return rules;
}

// The options a written name stands for, as getopt_long reads it: the one of that exact name,
// else all that it begins.
CRules matching (const juce::String& written, const CRules& rules)
{
    CRules found;
    for (const auto* rule : rules)
    {
        if (written == rule->name)
            return { rule };
        if (juce::String (rule->name).startsWith (written))
            found.push_back (rule);
    }
    return found;
}

// getopt_long over a copy of the arguments, UTF-8, behind the program's name as argv[0].
class CGetopt
{
public:
    CGetopt (const juce::StringArray& arguments, const CRules& rules)
    {
        storage.emplace_back ("tevtool");
        for (const auto& argument : arguments)
            storage.push_back (argument.toStdString());
        // A negative number is a VALUE, as it always was, not a row of short options: getopt_long
        // sees it behind a blank, and what it returns is read back from the arguments.
        shown = storage;
        for (auto& text : shown)
            if (text.size() > 1 && text[0] == '-' && text[1] >= '0' && text[1] <= '9')
                text.insert (0, " ");
        for (auto& text : shown)
            argv.push_back (text.data());
        argv.push_back (nullptr);

        for (size_t i = 0; i < rules.size(); ++i)
            longOptions.push_back ({ rules[i]->name, rules[i]->takesValue ? required_argument : no_argument,
                                     nullptr, firstLong + (int) i });
        longOptions.push_back ({ nullptr, 0, nullptr, 0 });

        // Its state is global and the tests run many calls in one process: each starts afresh.
#if JUCE_WINDOWS
        __mingw_optreset = 1;
#endif
        optind = 0;
        opterr = 0;
    }

    // '-': every argument comes back in order (1 for one that is no option), whatever
    // POSIXLY_CORRECT says; ':': a missing value is told apart from an unknown option.
    int next()
    {
        elementIndex = juce::jmax (1, optind);
        return getopt_long ((int) storage.size(), argv.data(), "-:hV", longOptions.data(), nullptr);
    }

    // The argument the last call read an option from.
    juce::String element() const
    {
        return elementIndex < (int) storage.size() ? argument ((size_t) elementIndex) : juce::String();
    }

    // The last call's argument: what followed an option, or one that is no option.
    juce::String value() const
    {
        for (size_t i = 0; i < shown.size(); ++i)
            if (optarg == argv[i])
                return argument (i);
        return juce::String::fromUTF8 (optarg); // after "=", in the option's own argument
    }

    // After the last call: those after "--".
    juce::StringArray rest() const
    {
        juce::StringArray found;
        for (auto i = (size_t) optind; i < storage.size(); ++i)
            found.add (argument (i));
        return found;
    }

    static constexpr int firstLong = 256;

private:
    juce::String argument (size_t index) const
    {
        return juce::String::fromUTF8 (storage[index].c_str());
    }

    std::vector<std::string> storage, shown;
    std::vector<char*> argv;
    std::vector<option> longOptions;
    int elementIndex = 1;
};

juce::String writtenName (const juce::String& element)
{
    return element.substring (2).upToFirstOccurrenceOf ("=", false, false);
}

juce::String notForCommand (const COptionRule& rule, const juce::String& command)
{
    return "--" + juce::String (rule.name) + " is an option of " + rule.command + ", not of " + command;
}

// Why getopt_long refused an option. Its own answer is not enough: glibc's and MinGW-w64's differ
// for a value given to an option that takes none.
juce::String refusal (const CGetopt& getopt, const juce::String& command, const CRules& rules)
{
    const auto element = getopt.element();
    if (! element.startsWith ("--"))
        return "unknown option -" + juce::String::charToString ((juce::juce_wchar) (juce::uint8) optopt);

    const auto written = writtenName (element);
    const auto own = matching (written, rules);
    if (own.size() == 1)
        return own[0]->takesValue ? "missing argument for --" + juce::String (own[0]->name)
                                  : "--" + juce::String (own[0]->name) + " takes no value";
    if (own.size() > 1)
    {
        juce::StringArray names;
        for (const auto* rule : own)
            names.add ("--" + juce::String (rule->name));
        return "ambiguous option --" + written + ": " + names.joinIntoString (", ");
    }

    const auto others = matching (written, otherCommandsRules (command));
    if (command.isNotEmpty() && others.size() == 1)
        return notForCommand (*others[0], command);
    return "unknown option --" + written;
}
} // namespace

juce::String CToolOptions::findCommand (const juce::StringArray& arguments)
{
    auto accept = [] (const juce::String& word)
    {
        if (! commandWords.contains (word))
            throw CUsageError { "unknown command " + word };
        return word;
    };

    // Wrong options are told by the parse that follows, with the command known.
    CGetopt getopt (arguments, rulesOf ({}));
    for (int c; (c = getopt.next()) != -1;)
        if (c == 1)
            return accept (getopt.value());
    const auto rest = getopt.rest();
    return rest.isEmpty() ? juce::String() : accept (rest[0]);
}

CToolOptions CToolOptions::parse (const juce::StringArray& arguments, const juce::String& command)
{
    CToolOptions options;
    options.command = command;
    const auto rules = rulesOf (command);
    bool commandSeen = command.isEmpty();
    auto addPositional = [&] (const juce::String& argument)
    {
        if (commandSeen)
            options.positional.add (argument);
        commandSeen = true;
    };

    CGetopt getopt (arguments, rules);
    for (int c; (c = getopt.next()) != -1;)
    {
        if (c == 1)
        {
            addPositional (getopt.value());
        }
        else if (c == 'h')
        {
            options.help = true;
        }
        else if (c == 'V')
        {
            options.version = true;
        }
        else if (c >= CGetopt::firstLong && c < CGetopt::firstLong + (int) rules.size())
        {
            const auto& rule = *rules[(size_t) (c - CGetopt::firstLong)];
            // getopt_long would take "--value" for lcd's "--values"; it is message's own option.
            const auto written = writtenName (getopt.element());
            if (written != rule.name && command.isNotEmpty())
                for (const auto* other : otherCommandsRules (command))
                    if (written == other->name)
                        throw CUsageError { notForCommand (*other, command) };

            const juce::String name (rule.name);
            if (name == "help")
                options.help = true;
            else if (name == "version")
                options.version = true;
            else if (rule.takesValue)
                options.values[name] = getopt.value();
            else
                options.flags.insert (name);
        }
        else
        {
            throw CUsageError { refusal (getopt, command, rules) };
        }
    }
    for (const auto& argument : getopt.rest())
        addPositional (argument);

    if (options.has ("type") &&
        ! juce::StringArray { "tevi", "tevl", "tevc" }.contains (options.value ("type")))
        throw CUsageError { "--type must be tevi, tevl or tevc, not " + options.value ("type") };
    return options;
}
