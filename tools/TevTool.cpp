#include "TevTool.h"

#include "CPrintingPresenter.h"
#include "app/CommandLine.h"
#include "app/Localisation.h"
#include "instruments/CInstrumentList.h"
#include "layouts/ControlMessage.h"
#include "platform/Folders.h"
#include "platform/VersionInfo.h"
#include "platform/VirtualMidiBackend.h"

#include <map>
#include <set>

namespace
{
const char* const usageText = R"(usage: tevtool COMMAND [OPTIONS] [ARGUMENTS]

Runs Tev Varnok's loaders and message builder without a window.

commands:
  check [--instruments DIR] [FILE...]
      With no FILE, loads DIR as the program's instrument list. Otherwise loads each instrument
      definition (.tevi) or layout (.tevl, bound against the instruments of DIR) and prints
      "ok PATH: SUMMARY" for each that loaded.
  message DEFINITION PARAMID VALUE [--channel N] [--momentary] [--released] [--turn]
  message [--instruments DIR] --layout LAYOUT --control N [--value V] [--released] [--turn]
      Prints, as hex bytes, every message that a control bound to that parameter (or control N of
      the layout) sends: pressed unless --released, from a turn (no release message) with --turn,
      momentary with --momentary.

common options:
  --instruments DIR   the instrument definitions folder (default: the program folder's Instruments)
  --strings FILE      the translation table (default: local.tevs beside the program)
  --help              this text
  --version           the version text

Every alert prints one line "alert CODE: TEXT"; every question is answered No.
Exit status: 0 without error alerts, 1 with at least one, 2 for wrong usage.
)";

struct UsageError
{
    juce::String message;
};

// Options by command: true for those that take a value.
const std::map<juce::String, std::map<juce::String, bool>> commandOptions = {
    { "check", { { "--instruments", true }, { "--strings", true } } },
    { "message",
      { { "--instruments", true },
        { "--strings", true },
        { "--channel", true },
        { "--momentary", false },
        { "--released", false },
        { "--turn", false },
        { "--layout", true },
        { "--control", true },
        { "--value", true } } },
};

struct Options
{
    juce::String command;
    std::map<juce::String, juce::String> values;
    std::set<juce::String> flags;
    juce::StringArray positional;
    bool help = false;

    bool has (const juce::String& name) const { return flags.count (name) > 0 || values.count (name) > 0; }
    juce::String value (const juce::String& name) const
    {
        const auto it = values.find (name);
        return it != values.end() ? it->second : juce::String();
    }
};

juce::File absoluteFile (const juce::String& path)
{
    return juce::File::getCurrentWorkingDirectory().getChildFile (path);
}

juce::File programFolder()
{
    return CService<CFolderLocator>::get().getProgramFile().getParentDirectory();
}

juce::File instrumentsFolder (const Options& options)
{
    return options.has ("--instruments") ? absoluteFile (options.value ("--instruments"))
                                         : programFolder().getChildFile ("Instruments");
}

int integerArgument (const juce::String& text, const juce::String& what)
{
    const auto trimmed = text.trim();
    const auto digits =
        trimmed.startsWithChar ('-') || trimmed.startsWithChar ('+') ? trimmed.substring (1) : trimmed;
    if (digits.isEmpty() || ! digits.containsOnly ("0123456789") || digits.length() > 9)
        throw UsageError { what + " must be a whole number: " + text };
    return trimmed.getIntValue();
}

Options parseOptions (const juce::StringArray& arguments)
{
    Options options;
    for (int i = 0; i < arguments.size(); ++i)
    {
        const auto& argument = arguments[i];
        if (argument == "--help")
        {
            options.help = true;
            continue;
        }

        if (options.command.isEmpty() && ! argument.startsWith ("--"))
        {
            if (commandOptions.count (argument) == 0)
                throw UsageError { "unknown command " + argument };
            options.command = argument;
            continue;
        }

        if (argument.startsWith ("--") && argument.length() > 2)
        {
            const auto known = commandOptions.find (options.command);
            const auto option = known != commandOptions.end() ? known->second.find (argument)
                                                              : decltype (known->second.end()) {};
            if (known == commandOptions.end() || option == known->second.end())
                throw UsageError { "unknown option " + argument };
            if (! option->second)
                options.flags.insert (argument);
            else if (i + 1 >= arguments.size())
                throw UsageError { "missing argument for " + argument };
            else
                options.values[argument] = arguments[++i];
            continue;
        }

        options.positional.add (argument);
    }
    return options;
}

juce::String plural (int count, const char* noun)
{
    return juce::String (count) + " " + noun + (count == 1 ? "" : "s");
}

juce::String summarise (const CInstrument& instrument)
{
    return instrument.getDisplayName() + (instrument.global ? " (global)" : "") + ", " +
           plural ((int) instrument.params.size(), "parameter") + ", " +
           plural ((int) instrument.masks.size(), "mask") + ", " +
           plural ((int) instrument.valueTexts.size(), "value-text table");
}

juce::String summarise (const CLayout& layout)
{
    int banks = 0;
    for (const auto& group : layout.getGroups())
        banks += group->isBank() ? 1 : 0;
    return layout.LayoutName + ", " + plural ((int) layout.getControls().size(), "control") + ", " +
           plural (layout.getNumPages(), "page") + ", " + plural ((int) layout.getGroups().size(), "group") +
           " (" + plural (banks, "bank") + ")";
}

// The console's part in binding: nothing to show here.
struct CNoConsole : public CInstrumentsInUse
{
    bool addInstrumentInUse (int) override { return false; }
    void instrumentsInUseChanged() override {}
};

void loadInstruments (const Options& options, CInstrumentList& list)
{
    const auto folder = instrumentsFolder (options);
    if (! folder.isDirectory())
        throw UsageError { "no instruments folder " + folder.getFullPathName() };
    list.loadFromFolder (folder);
}

void check (const Options& options, std::ostream& out)
{
    CInstrumentList list;
    ScopedInstrumentList listOverride (list);

    if (options.positional.isEmpty())
    {
        loadInstruments (options, list);
        out << "ok " << instrumentsFolder (options).getFullPathName() << ": "
            << plural (list.size(), "instrument") << ", " << list.getGlobalIDs().size() << " global"
            << std::endl;
        return;
    }

    bool needsInstruments = false;
    for (const auto& path : options.positional)
    {
        const auto type = getDocumentType (absoluteFile (path));
        if (type == CDocumentType::none)
            throw UsageError { "unknown file type: " + path };
        needsInstruments = needsInstruments || type == CDocumentType::layout;
    }
    if (needsInstruments)
        loadInstruments (options, list);

    for (const auto& path : options.positional)
    {
        const auto file = absoluteFile (path);
        if (getDocumentType (file) == CDocumentType::instrument)
        {
            CInstrument instrument;
            if (instrument.loadDefinition (file))
                out << "ok " << file.getFullPathName() << ": " << summarise (instrument) << std::endl;
        }
        else
        {
            CLayout layout;
            CNoConsole console;
            if (layout.load (file, &console))
                out << "ok " << file.getFullPathName() << ": " << summarise (layout) << std::endl;
        }
    }
}

void printSent (const CVirtualMidiBackend& devices, std::ostream& out)
{
    for (const auto& sent : devices.getSentMessages())
        out << juce::String::toHexString (sent.message.getRawData(), sent.message.getRawDataSize())
                   .toUpperCase()
            << std::endl;
}

void message (const Options& options, std::ostream& out)
{
    CVirtualMidiBackend devices;
    devices.addOutput ("tevtool");
    ScopedMidiDevices devicesOverride (devices);

    CInstrumentList list;
    ScopedInstrumentList listOverride (list);
    CLayout layout;
    CControl* control = nullptr;

    if (options.has ("--layout"))
    {
        if (! options.positional.isEmpty() || options.has ("--channel") || options.has ("--momentary"))
            throw UsageError {
                "the layout form takes no DEFINITION, PARAMID, VALUE, --channel or --momentary"
            };
        if (! options.has ("--control"))
            throw UsageError { "--control N is needed with --layout" };
        const int number = integerArgument (options.value ("--control"), "--control");

        loadInstruments (options, list);
        CNoConsole console;
        if (! layout.load (absoluteFile (options.value ("--layout")), &console))
            return;

        control = layout.findControl (number);
        if (control == nullptr)
            throw UsageError { "no control " + juce::String (number) + " in " + options.value ("--layout") };
        if (options.has ("--value"))
            control->setValue (integerArgument (options.value ("--value"), "--value"));
    }
    else
    {
        if (options.positional.size() != 3)
            throw UsageError { "message needs DEFINITION PARAMID VALUE, or --layout and --control" };
        if (options.has ("--control") || options.has ("--value"))
            throw UsageError { "--control and --value belong to the layout form" };
        const int value = integerArgument (options.positional[2], "VALUE");
        const int channel =
            options.has ("--channel") ? integerArgument (options.value ("--channel"), "--channel") : -1;
        if (channel < -1 || channel > 15)
            throw UsageError { "--channel must be 0 to 15" };

        auto instrument = std::make_unique<CInstrument>();
        if (! instrument->loadDefinition (absoluteFile (options.positional[0])))
            return;
        list.insertSorted (std::move (instrument));
        list.rebuildIDs();

        auto placed = std::make_unique<CControl>();
        placed->ControlID = 1;
        placed->InstrumentID = list.getInstrument (0)->InstrumentID;
        placed->ParamID = options.positional[1];
        placed->Channel = channel;
        control = placed.get();
        layout.addControl (std::move (placed));
        layout.bindControls (nullptr, false);
        if (! control->isBound())
            throw UsageError { "no parameter " + options.positional[1] + " in " + options.positional[0] };

        control->setValue (value);
        if (options.has ("--momentary"))
            control->ToggleStyle = 2;
    }

    if (! control->isBound())
        return; // an unbound control sends nothing; binding has said why

    control->instrument->setMidiOutput (0);
    sendParameterMessage (*control, control->ToggleStyle, options.has ("--released") ? 0 : 2,
                          options.has ("--turn"), &layout);
    printSent (devices, out);
}
} // namespace

int runTevTool (const juce::StringArray& arguments, std::ostream& out, std::ostream& err)
{
    if (arguments.contains ("--version") && ! arguments.contains ("--help"))
    {
        out << "tevtool " << CService<CVersionInfo>::get().getFileVersion() << std::endl;
        return 0;
    }

    try
    {
        const auto options = parseOptions (arguments);
        if (options.help || options.command.isEmpty())
        {
            (options.help ? out : err) << usageText;
            return options.help ? 0 : 2;
        }

        CPrintingPresenter presenter (out);
        ScopedPresenter presenterOverride (presenter);
        CVirtualMidiBackend noDevices;
        ScopedMidiDevices devicesOverride (noDevices);
        const auto strings = options.has ("--strings") ? absoluteFile (options.value ("--strings"))
                                                       : programFolder().getChildFile ("local.tevs");
        installLocalisation (strings.existsAsFile() ? strings : juce::File());

        if (options.command == "check")
            check (options, out);
        else
            message (options, out);

        installLocalisation ({});
        return presenter.getErrorCount() > 0 ? 1 : 0;
    }
    catch (const UsageError& error)
    {
        installLocalisation ({});
        err << "tevtool: " << error.message << "\n\n" << usageText;
        return 2;
    }
}
