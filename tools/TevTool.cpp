/*
 * Runs one tevtool command from an argument list: it checks files, prints the MIDI message of one
 * control, shows the LCD lines of a layout, or plays a script against a console. Each command puts
 * its own instrument list, and where it sends MIDI a virtual backend, in the program's place
 * through scoped overrides, then drives the same loading and binding code as the program. Results
 * go through CToolOutput, and alerts raised while loading reach it through a presenter. Wrong
 * arguments are thrown as CUsageError and end in runTevTool, which turns the outcome into the exit
 * status.
 */
#include "TevTool.h"

#include "CPrintingPresenter.h"
#include "NearestNames.h"
#include "StandardInput.h"
#include "StrictCheck.h"
#include "ToolOptions.h"
#include "ToolOutput.h"
#include "ToolUsage.h"
#include "app/CommandLine.h"
#include "app/Localisation.h"
#include "console/CConsole.h"
#include "console/MidiMonitorText.h"
#include "instruments/CInstrumentList.h"
#include "instruments/XmlReading.h"
#include "layouts/ControlMessage.h"
#include "platform/Folders.h"
#include "platform/MidiMonitorLog.h"
#include "platform/VersionInfo.h"
#include "platform/VirtualMidiBackend.h"
#include "report/Alerts.h"
#include "surface/SurfaceSends.h"
#include "widgets/LcdFont.h"

#include <map>
#include <sstream>
#include <vector>

namespace
{
juce::File absoluteFile (const juce::String& path)
{
    // An absolute path comes back unchanged, as getChildFile takes one as it stands; just a
    // relative one is joined to the working directory.
    return juce::File::getCurrentWorkingDirectory().getChildFile (path);
}

// Beside the program in a build, share/tev-varnok when installed.
juce::File programFolder()
{
    return getProgramFilesFolder();
}

juce::File instrumentsFolder (const CToolOptions& options)
{
    // A relative --instruments is taken from the working directory, while the default is found
    // from the program's own folder, wherever the tool is started.
    return options.has ("instruments") ? absoluteFile (options.value ("instruments"))
                                       : programFolder().getChildFile ("Instruments");
}

// Any whole number, however long: one beyond 32 bits stands at the nearest end, for the range
// it is clamped to next to say what it becomes.
int integerArgument (const juce::String& text, const juce::String& what)
{
    const auto trimmed = text.trim();
    // One leading sign is set aside before the digits are checked, so "+5" and "-12" pass, while
    // "-", "--5", "1.5" and an empty text are refused.
    const auto digits =
        trimmed.startsWithChar ('-') || trimmed.startsWithChar ('+') ? trimmed.substring (1) : trimmed;
    if (digits.isEmpty() || ! digits.containsOnly ("0123456789"))
        throw CUsageError { what + " must be a whole number: " + text };
    // The trimmed text is read with its sign; the check above has made sure that nothing but
    // digits follows it.
    return xmlread::readNumber (trimmed);
}

juce::String plural (int count, const char* noun)
{
    // Just a count of 1 goes without the "s": "1 page", but "0 pages" and "2 pages".
    return juce::String (count) + " " + noun + (count == 1 ? "" : "s");
}

// A summary's text, and its numbers and names for --json.
struct CSummary
{
    juce::String text;
    // Values keep their own type here, so that counts and flags stay numbers and booleans; printOk
    // relies on this to find the texts.
    juce::NamedValueSet fields;
};

CSummary summarise (const CInstrument& instrument)
{
    // The sizes are cast to int once, as both plural and the var values in the fields take them
    // so.
    const int parameters = (int) instrument.params.size(), masks = (int) instrument.masks.size(),
              valueTexts = (int) instrument.valueTexts.size();
    return { instrument.getDisplayName() + (instrument.global ? " (global)" : "") + ", " +
                 plural (parameters, "parameter") + ", " + plural (masks, "mask") + ", " +
                 plural (valueTexts, "value-text table"),
             { { "kind", "definition" },
               { "name", instrument.getDisplayName() },
               { "global", instrument.global },
               { "parameters", parameters },
               { "masks", masks },
               { "valueTexts", valueTexts } } };
}

CSummary summarise (const CLayout& layout)
{
    // Banks are groups too, so they are counted within the groups and not besides them: three
    // groups of which one is a bank give "3 groups (1 bank)".
    int banks = 0;
    for (const auto& group : layout.getGroups())
        banks += group->isBank() ? 1 : 0;
    const int controls = (int) layout.getControls().size(), groups = (int) layout.getGroups().size();
    return { layout.LayoutName + ", " + plural (controls, "control") + ", " +
                 plural (layout.getNumPages(), "page") + ", " + plural (groups, "group") + " (" +
                 plural (banks, "bank") + ")",
             { { "kind", "layout" },
               { "name", layout.LayoutName },
               { "controls", controls },
               { "pages", layout.getNumPages() },
               { "groups", groups },
               { "banks", banks } } };
}

CSummary summarise (const CConsole& console)
{
    // The instruments counted are those the console has in use, not all those in the list it
    // loaded.
    const int layouts = console.getNumLayouts(), instruments = (int) console.consoleInstruments.size();
    return { plural (layouts, "layout") + ", " + plural (instruments, "instrument") + " in use, split " +
                 juce::String (console.splitMode),
             { { "kind", "console" },
               { "layouts", layouts },
               { "instruments", instruments },
               { "split", (int) console.splitMode } } };
}

CSummary summarise (const CInstrumentList& list)
{
    // Global instruments are part of the list's size as well: 10 instruments of which 2 are global
    // give "10 instruments, 2 global".
    const int global = list.getGlobalIDs().size();
    return { plural (list.size(), "instrument") + ", " + juce::String (global) + " global",
             { { "kind", "folder" }, { "instruments", list.size() }, { "global", global } } };
}

// The console's part in binding: nothing to show here.
struct CNoConsole : public CInstrumentsInUse
{
    // Layout loading wants someone to tell which instruments it uses; this one keeps no record, so
    // a layout can be loaded without building a whole CConsole.
    bool addInstrumentInUse (int) override { return false; }
    void instrumentsInUseChanged() override {}
};

void loadInstruments (const CToolOptions& options, CInstrumentList& list)
{
    // A folder that is not there counts as a wrong argument and ends the command with status 2,
    // rather than going on with an empty list in which no control could be bound.
    const auto folder = instrumentsFolder (options);
    if (! folder.isDirectory())
        throw CUsageError { "no instruments folder " + folder.getFullPathName() };
    list.loadFromFolder (folder);
}

// The strict findings of each file, in the order given.
using CFindings = std::vector<std::pair<juce::File, std::vector<strictcheck::CFinding>>>;

CFindings findFindings (const juce::Array<juce::File>& files, const CInstrumentList& list)
{
    CFindings found;
    // A file whose extension names no format is passed over. One without findings still gets its
    // entry, with an empty vector, which printFindings then prints nothing for.
    for (const auto& file : files)
        if (const auto format = strictcheck::formatOf (file))
            found.emplace_back (file, strictcheck::checkFile (file, *format, &list));
    return found;
}

// A file that loaded, standard input's as "-" throughout.
void printOk (const juce::File& file, CSummary summary, CToolOutput& output, const CStandardInput& input)
{
    // The summary is taken by value so that its fields can be rewritten in place. Just strings can
    // hold a path to hide; numbers and booleans are left alone and keep their type.
    for (int i = 0; i < summary.fields.size(); ++i)
        if (auto* value = summary.fields.getVarPointerAt (i); value->isString())
            *value = input.hidePath (*value);
    output.ok (input.pathOf (file), input.hidePath (summary.text), summary.fields);
}

// After everything loading printed; true when there is any.
bool printFindings (const CFindings& found, CToolOutput& output, const CStandardInput& input)
{
    // The result feeds the exit status: a single finding makes a strict check end with 1 even when
    // every file loaded.
    bool any = false;
    for (const auto& [file, findings] : found)
        for (const auto& finding : findings)
        {
            output.warning (input.pathOf (file), finding.line, input.hidePath (finding.text));
            any = true;
        }
    return any;
}

// True when --strict found something.
bool check (const CToolOptions& options, CToolOutput& output, CStandardInput& input)
{
    CInstrumentList list;
    // Declared after the list it points the program to, so that it ends first and the program is
    // never left with a list that is gone.
    ScopedInstrumentList listOverride (list);
    const bool strict = options.has ("strict");

    if (options.positional.isEmpty())
    {
        // Without a FILE the instruments folder itself is checked, and the one ok line is for the
        // folder, not for each definition.
        loadInstruments (options, list);
        printOk (instrumentsFolder (options), summarise (list), output, input);
        if (! strict)
            return false;

        // The definitions the list holds; one it could not load has been reported already.
        juce::StringArray paths;
        // Instruments that share a path have their file checked once, so its findings are not
        // printed twice.
        for (int i = 0; i < list.size(); ++i)
            paths.addIfNotAlreadyThere (list.getInstrument (i)->filePath);
        // Sorted by path, case counting, so that the findings come in the same order however the
        // list itself is ordered.
        paths.sort (false);
        juce::Array<juce::File> files;
        for (const auto& path : paths)
            files.add (juce::File (path));
        return printFindings (findFindings (files, list), output, input);
    }

    // Console files are told by their extension, next to the types getDocumentType knows; both
    // tests together decide below what is accepted and how it is loaded.
    auto isConsoleFile = [] (const juce::File& file)
    { return strictcheck::formatOf (file) == strictcheck::CFormat::console; };

    juce::Array<juce::File> files;
    bool needsInstruments = false;
    // All the files are looked up before the first is loaded, so an unknown type among them stops
    // the command before any result is printed.
    for (const auto& path : options.positional)
    {
        const auto file = input.file (path, "FILE");
        const auto type = getDocumentType (file);
        if (type == CDocumentType::none && ! isConsoleFile (file))
            throw CUsageError { "unknown file type: " + path };
        // Just layouts are bound to this list. A console loads its own below and a definition
        // stands alone, so neither needs the instruments folder to exist here.
        needsInstruments = needsInstruments || type == CDocumentType::layout;
        files.add (file);
    }
    if (needsInstruments)
        loadInstruments (options, list);

    // Taken while the list holds just what was loaded from the folder, and kept until the loaders
    // have had their say.
    const auto findings = strict ? findFindings (files, list) : CFindings();

    for (const auto& file : files)
    {
        if (isConsoleFile (file) && xmlread::getFileState (file) == xmlread::CFileState::missing)
        {
            // The program starts without one; a file named to be checked must be there.
            showErrorAlert (5, file.getFullPathName());
        }
        else if (isConsoleFile (file))
        {
            // With a list of its own: loading it replaces the program's list by the instruments of
            // the folder it names, and the layouts named after it are still bound to those of DIR.
            CInstrumentList consoleList;
            // Ends with this branch, so that a layout that comes later among the files is bound to
            // the outer list again.
            ScopedInstrumentList consoleListOverride (consoleList);
            // On a virtual backend that offers no devices: every port it names is reported.
            CConsole console;
            console.surfacePauseMs = 0;
            // Set before loadConsole, which has no other way here to learn of the folder
            // --instruments names.
            console.instrumentsDirectory = instrumentsFolder (options).getFullPathName();
            if (console.loadConsole (file))
                printOk (file, summarise (console), output, input);
        }
        else if (getDocumentType (file) == CDocumentType::instrument)
        {
            CInstrument instrument;
            // A definition is loaded by itself and not put into the list, so checking one changes
            // nothing for the files after it.
            if (instrument.loadDefinition (file))
                printOk (file, summarise (instrument), output, input);
        }
        else
        {
            CLayout layout;
            CNoConsole console;
            if (layout.load (file, &console))
                printOk (file, summarise (layout), output, input);
        }
    }
    // Without --strict this is false however badly loading went; failed loads reach the exit
    // status through the presenter's error count instead.
    return strict && printFindings (findings, output, input);
}

void printSent (const CVirtualMidiBackend& devices, CToolOutput& output)
{
    for (const auto& sent : devices.getSentMessages())
        output.message (sent.message);
}

// Both forms end with one bound control, placed by a layout file or built here from a definition,
// and share the sending at the end. The messages are read back from the virtual backend, so what
// is printed is what the program's own sending code produced.
void message (const CToolOptions& options, CToolOutput& output, CStandardInput& input)
{
    CVirtualMidiBackend devices;
    // The one output gets index 0, which setMidiOutput is given further down.
    devices.addOutput ("tevtool");
    ScopedMidiDevices devicesOverride (devices);

    CInstrumentList list;
    ScopedInstrumentList listOverride (list);
    CLayout layout;
    CControl* control = nullptr;

    if (options.has ("layout"))
    {
        // Options of the other form are refused instead of ignored, so that nobody takes the
        // printed message for one that heeded them.
        if (! options.positional.isEmpty() || options.has ("channel") || options.has ("momentary"))
            throw CUsageError {
                "the layout form takes no DEFINITION, PARAMID, VALUE, --channel or --momentary"
            };
        if (! options.has ("control"))
            throw CUsageError { "--control N is needed with --layout" };
        // Read before any file is loaded, so that a mistyped number is reported without the alerts
        // of loading in front of it.
        const int number = integerArgument (options.value ("control"), "--control");
        const auto layoutFile = input.file (options.value ("layout"), "--layout", { "tevl" });

        // The instruments must be in the list before the layout is loaded, as loading also binds
        // its controls to them.
        loadInstruments (options, list);
        CNoConsole console;
        if (! layout.load (layoutFile, &console))
            return;

        // The pointer is borrowed: the layout owns the control and lives until the function ends.
        control = layout.findControl (number);
        if (control == nullptr)
            throw CUsageError { "no control " + juce::String (number) + " in " + options.value ("layout") };
        // Without --value the control sends the value it has after loading.
        if (options.has ("value"))
            control->setValue (integerArgument (options.value ("value"), "--value"));
    }
    else
    {
        if (options.positional.size() != 3)
            throw CUsageError { "message needs DEFINITION PARAMID VALUE, or --layout and --control" };
        if (options.has ("control") || options.has ("value"))
            throw CUsageError { "--control and --value belong to the layout form" };
        const int value = integerArgument (options.positional[2], "VALUE");
        // -1 stands for a channel not given and is handed to the control as such; given ones count
        // from 0, so 15 is the sixteenth MIDI channel.
        const int channel =
            options.has ("channel") ? integerArgument (options.value ("channel"), "--channel") : -1;
        if (channel < -1 || channel > 15)
            throw CUsageError { "--channel must be 0 to 15" };

        const auto definition = input.file (options.positional[0], "DEFINITION", { "tevi" });
        auto instrument = std::make_unique<CInstrument>();
        // A definition that does not load is no usage error: the command ends here and the alerts
        // raised decide the status.
        if (! instrument->loadDefinition (definition))
            return;
        // The list takes the instrument over, so from here on it is reached through getInstrument
        // (0), the list having no other. The IDs are rebuilt before InstrumentID is read for the
        // control.
        list.insertSorted (std::move (instrument));
        list.rebuildIDs();

        auto placed = std::make_unique<CControl>();
        placed->ControlID = 1;
        placed->InstrumentID = list.getInstrument (0)->InstrumentID;
        placed->ParamID = options.positional[1];
        placed->Channel = channel;
        // Taken before the move below empties the unique_ptr; the control itself stays where it is
        // and then belongs to the layout.
        control = placed.get();
        layout.addControl (std::move (placed));
        layout.bindControls (nullptr, false);
        // The definition has just been loaded and its ID copied, so what is left to go wrong is
        // the parameter's name. Up to three similar ones are offered, and the hint is left out
        // when none is near.
        if (! control->isBound())
        {
            const auto& paramID = options.positional[1];
            const auto near = nearestnames::nearestNames (paramID, list.getInstrument (0)->getParamIDs(), 3);
            throw CUsageError { "no parameter `" + paramID + "` in " + options.positional[0] +
                                (near.isEmpty() ? juce::String() : "; " + nearestnames::didYouMean (near)) };
        }

        // Set after binding, when the control has its parameter.
        control->setValue (value);
        // Style 2 makes the control momentary; without the option the style a new control has, or
        // the layout gave it, is sent.
        if (options.has ("momentary"))
            control->ToggleStyle = 2;
    }

    if (! control->isBound())
        return; // an unbound control sends nothing; binding has said why

    // Points the instrument to the "tevtool" output, the only one the backend has, so that the
    // message is recorded there.
    control->instrument->setMidiOutput (0);
    sendParameterMessage (*control, control->ToggleStyle, options.has ("released") ? 0 : 2,
                          options.has ("turn"), &layout);
    printSent (devices, output);
}

void printLcdLines (const CConsole& console, CToolOutput& output)
{
    juce::StringArray lines;
    for (int lcd = 0; lcd < 4; ++lcd)
        for (int line = 0; line < 2; ++line)
            lines.add (console.getLcdLine (lcd, line)->text);
    output.lcd (lines);
}

void lcd (const CToolOptions& options, CToolOutput& output, CStandardInput& input)
{
    if (options.positional.size() != 1)
        throw CUsageError { "lcd needs one LAYOUT" };
    // Comparing the two flags catches either one given without the other. Both with --split 0 is
    // allowed: the lower layout is then loaded but the display stays unsplit.
    if (options.has ("split") != options.has ("lower") ||
        (options.has ("lower-start") && ! options.has ("lower")))
        throw CUsageError { "--split S and --lower LAYOUT2 go together" };
    const int split = options.has ("split") ? integerArgument (options.value ("split"), "--split") : 0;
    if (split < 0 || split > 3)
        throw CUsageError { "--split must be 0 to 3" };
    const auto upperFile = input.file (options.positional[0], "LAYOUT", { "tevl" });
    // The empty file stands in when there is no --lower, and is not read then.
    const auto lowerFile =
        options.has ("lower") ? input.file (options.value ("lower"), "--lower", { "tevl" }) : juce::File();

    CInstrumentList list;
    ScopedInstrumentList listOverride (list);
    loadInstruments (options, list);

    CConsole console;
    auto upper = std::make_unique<CLayout>();
    // The console itself is told which instruments the layout uses, as in the program, where
    // CNoConsole would drop that.
    if (! upper->load (upperFile, &console))
        return;
    // The order of adding gives the indexes used below: the upper layout is 0 and the lower one
    // comes last.
    console.addLayout (std::move (upper), false);
    if (options.has ("lower"))
    {
        auto lower = std::make_unique<CLayout>();
        if (! lower->load (lowerFile, &console))
            return;
        console.addLayout (std::move (lower), false);
    }

    // Both are in place before showLayout and applySplitMode, so that the lines printed at the end
    // are made with them.
    console.showAllValues = options.has ("values");
    console.showCaptions = options.has ("captions");
    const int start = options.has ("start") ? integerArgument (options.value ("start"), "--start") : 0;
    console.showLayout (0, start, false, false, false);
    if (split > 0)
    {
        console.splitMode = split;
        // With two layouts added this is 1, the lower one; a split above 0 cannot get here without
        // --lower.
        console.lowerLayoutIndex = console.getNumLayouts() - 1;
        console.lowerStartControl = options.has ("lower-start")
                                        ? integerArgument (options.value ("lower-start"), "--lower-start")
                                        : 0;
        console.applySplitMode (true);
    }
    printLcdLines (console, output);
}

// The console file's device names: the surface's own and the instruments'.
struct CConsoleDevices
{
    // These are also in the lists below. They are kept apart because simulate must know which port
    // to answer a surface query on and where to put the surface's own messages.
    juce::String surfaceIn, surfaceOut;
    juce::StringArray inputs, outputs;
};

CConsoleDevices devicesOf (const juce::File& file)
{
    CConsoleDevices devices;
    juce::String error;
    const auto document = xmlread::parseFile (file, error);
    // An unreadable file gives no names at all, so the backend gets no ports; the console loads
    // the same file afterwards.
    if (document == nullptr)
        return devices;

    // Looks just at an element's direct children. A name used by both the surface and an
    // instrument is listed once and so becomes one port. Were the root to name several inputs, the
    // last would be the surface's.
    auto collect = [&devices] (const xmlread::CElement& element, bool surface)
    {
        for (const auto child : element.children())
        {
            const auto name = child.getText();
            // An empty element means no device chosen, and must not become a port without a name.
            if (name.isEmpty())
                continue;
            if (child.is ("MidiIn"))
            {
                devices.inputs.addIfNotAlreadyThere (name);
                if (surface)
                    devices.surfaceIn = name;
            }
            else if (child.is ("MidiOut"))
            {
                devices.outputs.addIfNotAlreadyThere (name);
                if (surface)
                    devices.surfaceOut = name;
            }
        }
    };
    const auto root = document->getRoot();
    collect (root, true);
    // The root's own ports are the surface's; those of the instruments sit one level deeper, in
    // each child of an InstrumentList.
    for (const auto list : root.children())
        if (list.is ("InstrumentList"))
            for (const auto instrument : list.children())
                collect (instrument, false);
    return devices;
}

// A script line's words, split at spaces and tabs in one pass: a "send" line of a long message
// holds hundreds of thousands.
juce::StringArray scriptWords (const juce::String& line)
{
    juce::StringArray words;
    // Walks with a pointer, since finding a character by index in a juce::String starts from its
    // beginning each time.
    auto p = line.getCharPointer();
    while (! p.isEmpty())
    {
        while (*p == ' ' || *p == '\t')
            ++p;
        const auto start = p;
        while (! p.isEmpty() && *p != ' ' && *p != '\t')
            ++p;
        // Blanks at the end of a line leave start and p at the same place, so no word is ever
        // empty; hexWords counts on that when it looks at the first character.
        if (p != start)
            words.add (juce::String (start, p));
    }
    return words;
}

int hexDigit (juce::juce_wchar c)
{
    // Setting bit 0x20 turns a capital ASCII letter into its small one, 'F' (0x46) into 'f'
    // (0x66), so one range covers both. Anything else gives -1, which no digit has.
    return juce::CharacterFunctions::isDigit (c) || ((c | 0x20) >= 'a' && (c | 0x20) <= 'f')
               ? juce::CharacterFunctions::getHexDigitValue (c)
               : -1;
}

// A script line's hex bytes from a word on, each two hex digits.
std::vector<juce::uint8> hexWords (const juce::StringArray& words, int first, int lineNumber)
{
    // Into room for all of them at once: growing a block byte by byte copies it each time.
    std::vector<juce::uint8> data;
    // jmax keeps a first word beyond the end from giving a negative count, which would become a
    // huge size_t.
    data.reserve ((size_t) juce::jmax (0, words.size() - first));
    for (int i = first; i < words.size(); ++i)
    {
        const auto& word = words.getReference (i);
        // A word of any length but two gets -1 for its low digit and is refused, such as "7" or
        // "0x7F". "7F" gives 7 and 15, so 7 * 16 + 15 = 127.
        const auto high = hexDigit (word[0]), low = word.length() == 2 ? hexDigit (word[1]) : -1;
        if (high < 0 || low < 0)
            throw CUsageError { "line " + juce::String (lineNumber) + ": not a hex byte: " + word };
        data.push_back ((juce::uint8) (high * 16 + low));
    }
    return data;
}

// The serial tevtool's stand-in surface has always reported; what a script sees of it stays the same.
constexpr surfacesends::Serial toolSerial { 'T', 'E', 'V', 0, 1, 2, 3, 4, 5, 6, 7 };

// Plays a script against a real CConsole on virtual ports and prints what it sends. The order of
// set-up matters: the ports are there before the console opens them, and monitor and observer
// before it sends anything. The console has a scope of its own, so that its closing messages still
// find all of these in place.
void simulate (const CToolOptions& options, CToolOutput& output, CStandardInput& input)
{
    if (! options.has ("console"))
        throw CUsageError { "simulate needs --console FILE" };
    if (options.positional.size() > 1)
        throw CUsageError { "simulate takes at most one SCRIPT" };

    const auto consoleFile = input.file (options.value ("console"), "--console", { "tevc" });
    std::string scriptText;
    // No SCRIPT and "-" both mean standard input, which can be read just once; the text given to
    // input.text is the complaint if the console file has used it up.
    if (options.positional.size() == 1 && options.positional[0] != "-")
    {
        const auto file = absoluteFile (options.positional[0]);
        if (! file.existsAsFile())
            throw CUsageError { "no script " + options.positional[0] };
        scriptText = file.loadFileAsString().toStdString();
    }
    else
    {
        scriptText = input.text ("--console - has read standard input: give the SCRIPT as a file");
    }

    // Read ahead of the console, so that every port the file names exists when the console looks
    // for it.
    const auto names = devicesOf (consoleFile);

    CVirtualMidiBackend devices;
    for (const auto& name : names.inputs)
        devices.addInput (name);
    for (const auto& name : names.outputs)
        devices.addOutput (name);
    ScopedMidiDevices devicesOverride (devices);

    // The monitor's records are printed as they come due: before each send, which is recorded
    // just before it goes, and after each script line.
    CMidiMonitorLog monitor;
    ScopedMidiMonitor monitorOverride (monitor);
    if (options.has ("monitor"))
        monitor.enable();
    // The sequence number of the last record printed. Each call asks for those after it, so the
    // many places that call printMonitor print no record twice.
    uint64_t monitorSeen = 0;
    const auto namer = midimonitor::namesFromInstrumentList();
    auto printMonitor = [&]
    {
        for (const auto& record : monitor.readSince (monitorSeen))
        {
            monitorSeen = record.sequence;
            const auto meaning = midimonitor::describe (record, namer);
            output.monitor ((record.direction == MidiMonitorRecord::incoming ? "in " : "out ") +
                            monitor.getPortName (record.port) + " " + midimonitor::formatHex (record) + ":" +
                            (meaning.isNotEmpty() ? " " + meaning : juce::String()));
        }
    };

    const bool answering = ! options.has ("silent-surface");
    // Called for each message as it is sent. A surface query gets its reply put on the surface's
    // input at once, but just on the surface's own output; the same bytes sent to an instrument
    // are merely printed.
    devices.setSendObserver (
        [&] (const CVirtualMidiBackend::CSentMessage& sent)
        {
            printMonitor();
            output.sent (sent.outputName, sent.message);
            if (answering && sent.outputName == names.surfaceOut &&
                surfacesends::isSurfaceQuery (sent.message))
                devices.inject (names.surfaceIn, surfacesends::queryReply (toolSerial));
        });

    CInstrumentList list;
    ScopedInstrumentList listOverride (list);
    // Made before the console and deleted after it, so the font is there for as long as the
    // console may draw with it.
    createLcdFont();

    {
        CConsole console;
        console.surfacePauseMs = 0; // nothing waits on a virtual surface
        console.instrumentsDirectory = instrumentsFolder (options).getFullPathName();
        console.loadConsole (consoleFile);

        // Waits in at most 100 rounds and stops as soon as the reply has given the console an
        // identity. It is skipped when no reply can come: with --silent-surface, or when either
        // port has no name.
        if (answering && names.surfaceIn.isNotEmpty() && names.surfaceOut.isNotEmpty())
            for (int tries = 0; tries < 100 && console.surfaceIdentity.isEmpty(); ++tries)
                devices.waitUntilDelivered (50);

        // Waits for delivery after each message, so that what a script line causes is printed
        // before the next line is played.
        auto surfaceSends = [&] (const juce::MidiMessage& message)
        {
            devices.inject (names.surfaceIn, message);
            devices.waitUntilDelivered (10000);
        };

        // What a device of a name was before it was unplugged, so that plugging it back restores
        // it as it was; a name never seen comes as an input and an output.
        std::map<juce::String, std::pair<int, int>> unplugged;
        // Works on a copy of the names and from the end down, so that taking one out does not move
        // those still to be looked at: of "A", "B", "A" it removes 2 and then 0.
        auto removeAll = [] (const juce::StringArray listed, const juce::String& name, auto remove)
        {
            int removed = 0;
            for (int i = listed.size(); --i >= 0;)
                if (listed[i] == name && remove (i))
                    ++removed;
            return removed;
        };
        // The console hears of a change on the message loop, after which a surface that came back
        // is asked who it is; the answer is awaited as at start.
        auto letDevicesChange = [&]
        {
            bool told = false;
            // Messages are handled in the order posted, so once this one has arrived, those
            // already waiting have been dealt with too. The loop runs a millisecond at a time to
            // stop soon after.
            juce::MessageManager::callAsync ([&told] { told = true; });
            for (int tries = 0; tries < 1000 && ! told; ++tries)
                juce::MessageManager::getInstance()->runDispatchLoopUntil (1);
            devices.waitUntilDelivered (10000);
        };

        // Names are matched with exact case: "PageUp" is known, "pageup" is not.
        const std::map<juce::String, int> keys = {
            { "PageUp", juce::KeyPress::pageUpKey }, { "PageDown", juce::KeyPress::pageDownKey },
            { "Up", juce::KeyPress::upKey },         { "Down", juce::KeyPress::downKey },
            { "Left", juce::KeyPress::leftKey },     { "Right", juce::KeyPress::rightKey },
            { "Home", juce::KeyPress::homeKey },     { "End", juce::KeyPress::endKey },
        };

        int lineNumber = 0;
        for (auto line : juce::StringArray::fromLines (juce::String (scriptText)))
        {
            // Counted before blank lines and comments are skipped, so that the number in a message
            // is the line's place in the script.
            ++lineNumber;
            // A comment may follow a command: "press 5 # next page" becomes "press 5". The #
            // counts wherever it stands, also within a device name.
            line = line.upToFirstOccurrenceOf ("#", false, false).trim();
            if (line.isEmpty())
                continue;
            const auto words = scriptWords (line);
            const auto command = words[0];
            auto number = [&] (int index)
            { return integerArgument (words[index], "line " + juce::String (lineNumber) + ": " + command); };
            auto expect = [&] (int count)
            {
                // The count includes the command word: "turn" expects 3 words and complains that
                // it takes 2 arguments.
                if (words.size() != count)
                    throw CUsageError { "line " + juce::String (lineNumber) + ": " + command + " takes " +
                                        juce::String (count - 1) + " arguments" };
            };

            if (command == "press" || command == "release")
            {
                expect (2);
                surfaceSends (surfacesends::push (number (1), command == "press"));
            }
            else if (command == "turn")
            {
                expect (3);
                surfaceSends (surfacesends::turn (number (1), number (2)));
            }
            else if (command == "send")
            {
                const auto data = hexWords (words, 1, lineNumber);
                // A "send" without bytes is passed over, as there is no message to make of it.
                if (! data.empty())
                {
                    devices.inject (names.surfaceIn, juce::MidiMessage (data.data(), (int) data.size()));
                    devices.waitUntilDelivered (10000);
                }
            }
            else if (command == "instrument")
            {
                // The device is named by the console file, so a name without spaces.
                if (words.size() < 3)
                    throw CUsageError { "line " + juce::String (lineNumber) +
                                        ": instrument takes a device and bytes" };
                // Asks the names in the console file, which include the surface's input and do not
                // change when a device is unplugged.
                if (! names.inputs.contains (words[1]))
                    throw CUsageError { "line " + juce::String (lineNumber) + ": no instrument input " +
                                        words[1] };
                const auto data = hexWords (words, 2, lineNumber);
                devices.inject (words[1], juce::MidiMessage (data.data(), (int) data.size()));
                devices.waitUntilDelivered (10000);
            }
            else if (command == "click" || command == "unclick")
            {
                expect (2);
                // Goes straight to the console, without a message from the surface such as press
                // and release make.
                console.pressSwitch (number (1), command == "click");
            }
            else if (command == "wheel")
            {
                expect (3);
                console.turnKivo (number (1), number (2), false);
            }
            else if (command == "ring")
            {
                expect (3);
                console.setKivoFromRing (number (1), number (2));
            }
            else if (command == "key")
            {
                expect (2);
                const auto key = keys.find (words[1]);
                if (key == keys.end())
                    throw CUsageError { "line " + juce::String (lineNumber) + ": unknown key " + words[1] };
                console.keyPressed (juce::KeyPress (key->second));
            }
            else if (command == "wait")
            {
                expect (2);
                // Runs the message loop meanwhile, so timers and posted messages are served. The
                // time is in milliseconds and is held between 0 and ten minutes.
                juce::MessageManager::getInstance()->runDispatchLoopUntil (
                    juce::jlimit (0, 600000, number (1)));
            }
            else if (command == "lcd")
            {
                expect (1);
                printLcdLines (console, output);
            }
            else if (command == "unplug" || command == "plug")
            {
                // The name is the rest of the line: device names hold spaces.
                const auto name = line.fromFirstOccurrenceOf (command, false, false).trim();
                if (name.isEmpty())
                    throw CUsageError { "line " + juce::String (lineNumber) + ": " + command +
                                        " takes a device name" };
                if (command == "unplug")
                {
                    // The counts are added to, not replaced, so unplugging a name a second time,
                    // when there is nothing left to remove, keeps what the first time noted.
                    auto& counts = unplugged[name];
                    counts.first += removeAll (devices.getInputNames(), name,
                                               [&] (int i) { return devices.removeInput (i); });
                    counts.second += removeAll (devices.getOutputNames(), name,
                                                [&] (int i) { return devices.removeOutput (i); });
                }
                else
                {
                    const auto found = unplugged.find (name);
                    // A name that had two inputs and no output comes back as just that; one that
                    // was never unplugged gets one of each.
                    const auto counts =
                        found != unplugged.end() ? found->second : std::pair<int, int> { 1, 1 };
                    for (int i = 0; i < counts.first; ++i)
                        devices.addInput (name);
                    for (int i = 0; i < counts.second; ++i)
                        devices.addOutput (name);
                    if (found != unplugged.end())
                        unplugged.erase (found);
                }
                letDevicesChange();
            }
            else
            {
                throw CUsageError { "line " + juce::String (lineNumber) + ": unknown command " + command };
            }
            // Commands that act on the console directly have not waited yet; this makes sure that
            // what they sent is printed under their own line.
            devices.waitUntilDelivered (10000);
            printMonitor();
        }
        // For a script without any commands this is what prints the records of loading, before
        // those of closing.
        printMonitor();
    } // the console goes as at program exit: blanked, closing message; its file is not saved
    printMonitor();

    deleteLcdFont();
    // The observer refers to locals that go before the backend does, so it is taken out while they
    // are still there.
    devices.setSendObserver (nullptr);
}
} // namespace

// Gives 0 when all went well, 1 when an alert counted as an error or a strict finding was printed,
// and 2 for wrong arguments. The streams are passed in, so a caller can run the tool without a
// process of its own.
int runTevTool (const juce::StringArray& arguments, std::istream& in, std::ostream& out, std::ostream& err)
{
    // Declared outside the try so that the hint on a usage error can name the command; it is still
    // empty if finding the command is what failed.
    juce::String command;
    try
    {
        command = CToolOptions::findCommand (arguments);
        const auto options = CToolOptions::parse (arguments, command);
        // Help and version come before the test for a command, so both work without one.
        if (options.help)
        {
            out << (command.isEmpty() ? toolusage::wholeText() : toolusage::commandText (command));
            return 0;
        }
        if (options.version)
        {
            out << "tevtool " << CService<CVersionInfo>::get().getFileVersion() << std::endl;
            return 0;
        }
        if (command.isEmpty())
            throw CUsageError { "no command given" };

        CStandardInput input (in, options.value ("type"));
        CToolOutput output (out, options.has ("json"), command, options.has ("strict"));
        // Alerts are printed as they are raised, among the other results. It refers to input and
        // output, which are declared first and so outlast it.
        CPrintingPresenter presenter ([&] (int code, const juce::String& text)
                                      { output.alert (code, input.hidePath (text)); });
        ScopedPresenter presenterOverride (presenter);
        // Keeps the real MIDI ports out of play: check and lcd run without devices, while message
        // and simulate put a backend of their own over this one.
        CVirtualMidiBackend noDevices;
        ScopedMidiDevices devicesOverride (noDevices);
        const auto strings = options.has ("strings") ? absoluteFile (options.value ("strings"))
                                                     : programFolder().getChildFile ("local.tevs");
        // Without a strings file an empty File is passed, the same as when the localisation is
        // taken out again at the end.
        installLocalisation (strings.existsAsFile() ? strings : juce::File());

        bool warned = false;
        if (command == "check")
            warned = check (options, output, input);
        else if (command == "message")
            message (options, output, input);
        else if (command == "lcd")
            lcd (options, output, input);
        else
            simulate (options, output, input);

        installLocalisation ({});
        output.finish();
        return presenter.getErrorCount() > 0 || warned ? 1 : 0;
    }
    catch (const CUsageError& error)
    {
        // The localisation outlives this function unless it is taken out, so this path must do so
        // too; the error may also have come before one was installed.
        installLocalisation ({});
        err << "tevtool: " << error.message << "\n"
            << "Try 'tevtool " << (command.isEmpty() ? juce::String() : command + " ") << "--help'."
            << std::endl;
        return 2;
    }
}

int runTevTool (const juce::StringArray& arguments, std::ostream& out, std::ostream& err)
{
    // For callers without standard input: a "-" among the arguments then reads an empty text.
    std::istringstream nothing;
    return runTevTool (arguments, nothing, out, err);
}
