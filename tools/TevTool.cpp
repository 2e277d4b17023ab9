#include "TevTool.h"

#include "CPrintingPresenter.h"
#include "app/CommandLine.h"
#include "app/Localisation.h"
#include "instruments/CInstrumentList.h"
#include "platform/Folders.h"
#include "platform/VersionInfo.h"
#include "platform/VirtualMidiBackend.h"

namespace
{
const char* const usageText = R"(usage: tevtool COMMAND [OPTIONS] [ARGUMENTS]

Runs Tev Varnok's loaders and message builder without a window.

commands:
  check [--instruments DIR] [FILE...]
      Loads DIR as the program's instrument list when no FILE is given; otherwise loads each
      instrument definition (.tevi) and prints "ok PATH: SUMMARY" for each that loaded.

common options:
  --instruments DIR   the instrument definitions folder (default: the program folder's Instruments)
  --strings FILE      the translation table (default: local.tevs beside the program)
  --help              this text
  --version           the version text

Every alert prints one line "alert CODE: TEXT"; every question is answered No.
Exit status: 0 without error alerts, 1 with at least one, 2 for wrong usage.
)";

struct Options
{
    juce::String command;
    juce::File instrumentsFolder;
    juce::File stringsFile;
    juce::StringArray files;
    bool help = false;
};

struct UsageError
{
    juce::String message;
};

juce::File absoluteFile (const juce::String& path)
{
    return juce::File::getCurrentWorkingDirectory().getChildFile (path);
}

Options parseOptions (const juce::StringArray& arguments)
{
    Options options;
    const auto programFolder = CService<CFolderLocator>::get().getProgramFile().getParentDirectory();
    options.instrumentsFolder = programFolder.getChildFile ("Instruments");
    options.stringsFile = programFolder.getChildFile ("local.tevs");

    for (int i = 0; i < arguments.size(); ++i)
    {
        const auto& argument = arguments[i];
        auto value = [&]() -> juce::String
        {
            if (i + 1 >= arguments.size())
                throw UsageError { "missing argument for " + argument };
            return arguments[++i];
        };

        if (argument == "--help")
            options.help = true;
        else if (argument == "--instruments")
            options.instrumentsFolder = absoluteFile (value());
        else if (argument == "--strings")
            options.stringsFile = absoluteFile (value());
        else if (argument.startsWith ("--"))
            throw UsageError { "unknown option " + argument };
        else if (options.command.isEmpty())
            options.command = argument;
        else
            options.files.add (argument);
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

void check (const Options& options, std::ostream& out)
{
    if (options.files.isEmpty())
    {
        if (! options.instrumentsFolder.isDirectory())
            throw UsageError { "no instruments folder " + options.instrumentsFolder.getFullPathName() };

        CInstrumentList list;
        list.loadFromFolder (options.instrumentsFolder);
        out << "ok " << options.instrumentsFolder.getFullPathName() << ": "
            << plural (list.size(), "instrument") << ", " << list.getGlobalIDs().size() << " global"
            << std::endl;
        return;
    }

    for (const auto& path : options.files)
        if (getDocumentType (absoluteFile (path)) != CDocumentType::instrument)
            throw UsageError { "unknown file type: " + path };

    for (const auto& path : options.files)
    {
        const auto file = absoluteFile (path);
        CInstrument instrument;
        if (instrument.loadDefinition (file))
            out << "ok " << file.getFullPathName() << ": " << summarise (instrument) << std::endl;
    }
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
        if (options.command != "check")
            throw UsageError { "unknown command " + options.command };

        CPrintingPresenter presenter (out);
        ScopedPresenter presenterOverride (presenter);
        CVirtualMidiBackend devices;
        ScopedMidiDevices devicesOverride (devices);
        installLocalisation (options.stringsFile.existsAsFile() ? options.stringsFile : juce::File());

        check (options, out);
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
