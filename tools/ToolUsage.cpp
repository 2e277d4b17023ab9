/*
 * Builds the help texts from one table of commands, so that the whole text and a single command's
 * part cannot disagree. wholeText walks the table in its order, and commandText picks one entry by
 * name; both print the entry's forms, then its indented description, and end with the same block
 * of common options. The two differ in how far they indent and in the "usage:" lead before a form.
 */
#include "ToolUsage.h"

#include <cstring>
#include <vector>

namespace
{
struct CCommandUsage
{
    // Compared with the word asked for in commandText, where its length also sets the indent of
    // continuation lines.
    const char* name;
    // One line a form of the command; a line that starts with "[" goes on with the one before.
    std::vector<const char*> forms;
    // Holds its own line breaks and no margin; indented adds the margin for the text it goes into.
    const char* description;
};

// Nothing here wraps lines, so the raw strings must be broken by hand, with room left for the six
// columns that wholeText puts before each description line.
const CCommandUsage commands[] = {
    { "check",
      { "check [--instruments DIR] [--strict] [FILE...]" },
      R"(With no FILE, loads DIR as the program's instrument list. Otherwise loads each instrument
definition (.tevi), layout (.tevl, bound against the instruments of DIR) or console file
(.tevc, with no MIDI devices) and prints "ok PATH: SUMMARY" for each that loaded.
--strict then prints "warning PATH:LINE: TEXT" for each thing the loader accepts or skips
but an author would want to know: unknown or misspelt names (with the nearest known one),
names that match only ignoring letter case, masks and value-text tables that are named but
not defined or defined but not used, unknown mask sources, equal minimum and maximum,
fields written twice or beyond the message, checksums over no byte. Exit status 1 then.
A FILE of "-" is read from standard input as the --type given; its PATH is "-".)" },
    { "message",
      { "message DEFINITION PARAMID VALUE [--channel N] [--momentary] [--released] [--turn]",
        "message [--instruments DIR] --layout LAYOUT --control N [--value V] [--released] [--turn]" },
      R"(Prints, as hex bytes, every message that a control bound to that parameter (or control N of
the layout) sends: pressed unless --released, from a turn (no release message) with --turn,
momentary with --momentary. --channel N counts from 0 (0 to 15) where the program shows
channels 1 to 16; by default the instrument's own channel. An unknown PARAMID is wrong usage,
told with the nearest IDs the definition has. DEFINITION or LAYOUT "-" is read from standard
input, with --type tevi or --type tevl.)" },
    { "lcd",
      { "lcd [--instruments DIR] LAYOUT [--start N] [--values] [--captions]",
        "[--split S --lower LAYOUT2 [--lower-start M]]" },
      R"(Prints the eight LCD lines of the layout shown in run mode, each between two "|".
LAYOUT or LAYOUT2 "-" is read from standard input, with --type tevl.)" },
    { "simulate",
      { "simulate [--instruments DIR] --console FILE [--silent-surface] [--monitor] [SCRIPT]" },
      R"(Runs the console on virtual MIDI devices named as in FILE; reads commands from SCRIPT or
standard input (press, release, turn, send, click, unclick, wheel, ring, key, wait, lcd,
instrument, plug, unplug) and prints "PORT < HEX" for every message sent, the alerts and the lcd lines,
in order; with --monitor also "monitor DIR PORT HEX: MEANING" for what the MIDI monitor
records. A SCRIPT of "-" is standard input too; --console - reads FILE from it, with
--type tevc, and then SCRIPT must be a file.)" },
};

// Appended as it stands, without indented, so its margins and its final newline are part of the
// string.
const char* const commonOptions = R"(common options:
  --instruments DIR   the instrument definitions folder (default: the program folder's Instruments)
  --strings FILE      the translation table (default: local.tevs beside the program)
  --type TYPE         what a FILE of "-" on standard input is: tevi, tevl or tevc
  --json              one JSON object on standard output instead of the lines: "alerts" and the
                      command's "ok" and "warnings", "messages", "lines" or "events"
  -h, --help          this text; after a COMMAND, its part of it
  -V, --version       the version text
  --                  ends the options: the arguments after it are files, even "--odd.tevi"

An option's value follows it as "--opt VALUE" or "--opt=VALUE"; options may stand before or
after the command and its files. A FILE of "-" reads standard input, which is read once: one
"-" in a call.
Every alert prints one line "alert CODE: TEXT"; every question is answered No.
Exit status: 0 without error alerts, 1 with at least one, 2 for wrong usage.
)";

// Each line gets the indent and a newline, the last one too, so a description without a final
// newline still ends its line. Blank lines also get the indent.
juce::String indented (const char* text, const char* indent)
{
    juce::String result;
    for (const auto& line : juce::StringArray::fromLines (text))
        result << indent << line << "\n";
    return result;
}
} // namespace

juce::String toolusage::wholeText()
{
    juce::String text = "usage: tevtool COMMAND [OPTIONS] [ARGUMENTS]\n"
                        "       tevtool --help | --version\n\n"
                        "Runs Tev Varnok's loaders and message builder without a window.\n\n"
                        "commands:\n";
    for (const auto& command : commands)
    {
        // A continuation is set in by six columns instead of two. For lcd this puts "[--split"
        // exactly under the first argument: two columns, three letters and a space.
        for (const auto* form : command.forms)
            text << (*form == '[' ? "      " : "  ") << form << "\n";
        text << indented (command.description, "      ");
    }
    return text + "\n" + commonOptions;
}

juce::String toolusage::commandText (const juce::String& name)
{
    // The comparison is exact and minds letter case: "lcd" finds its entry, "LCD" falls through to
    // the empty text at the end.
    for (const auto& command : commands)
    {
        if (name != command.name)
            continue;

        juce::String text;
        bool first = true;
        // "usage: tevtool " and its blank counterpart are both 15 columns wide, so the forms line
        // up. A continuation also skips the command's name and one space, hence 16 plus the name's
        // length: 19 columns for lcd.
        for (const auto* form : command.forms)
        {
            // A continuation stands under the arguments, as in the whole text.
            const auto lead = *form == '['
                                  ? juce::String::repeatedString (" ", 16 + (int) std::strlen (command.name))
                              : first ? juce::String ("usage: tevtool ")
                                      : juce::String ("       tevtool ");
            text << lead << form << "\n";
            // Further forms, such as the second one of message, then start with blanks in place of
            // "usage:".
            first = false;
        }
        return text + "\n" + indented (command.description, "  ") + "\n" + commonOptions;
    }
    return {};
}
