/*
 * Turns a command line into files, and says why a file on it cannot be opened. The text is split
 * into tokens, which are resolved against a base folder. Each file can then be judged by what
 * stands at its path, then by its extension, and last by reading from it; getRefusalText puts the
 * verdict into words. Requests for help or the version are answered separately, from arguments
 * already split.
 */
#include "CommandLine.h"

#include "platform/VersionInfo.h"

#include "instruments/XmlReading.h"

juce::StringArray splitCommandLine (const juce::String& commandLine)
{
    juce::StringArray tokens;
    juce::String token;
    bool inToken = false, inQuotes = false;

    for (auto p = commandLine.getCharPointer(); ! p.isEmpty();)
    {
        const auto c = p.getAndAdvance();
        const bool separator = c == ' ' || c == '\t' || c == '\r' || c == '\n';

        if (separator && ! inQuotes)
        {
            if (inToken)
                tokens.add (token);
            token.clear();
            inToken = false;
            continue;
        }

        // A quote only switches whether separators count and stays in the token for now, so "my
        // song.tevl" in quotes remains one token. A quote never closed runs to the end of the
        // line.
        if (c == '"')
            inQuotes = ! inQuotes;
        token += c;
        inToken = true;
    }

    // The last token has no separator after it, so the loop has not added it.
    if (inToken)
        tokens.add (token);

    // Quotes are taken off the ends only; one in the middle of a token stays.
    for (auto& t : tokens)
        t = t.unquoted();

    // A pair of quotes with nothing between them is empty by now. Left in, it would resolve to the
    // base folder itself.
    tokens.removeEmptyStrings();
    return tokens;
}

juce::Array<juce::File> filesOfCommandLine (const juce::String& commandLine, const juce::File& baseFolder)
{
    juce::Array<juce::File> files;
    // An absolute path in the token replaces the base folder; a relative one is resolved within
    // it.
    for (const auto& token : splitCommandLine (commandLine))
        files.add (baseFolder.getChildFile (token));
    return files;
}

juce::String getExactExtension (const juce::File& file)
{
    const auto name = file.getFileName();
    const int dot = name.lastIndexOfChar ('.');
    // The dot is included and the case kept: "a.b.tevl" gives ".tevl", while "A.TEVL" gives
    // ".TEVL", which is no layout.
    return dot < 0 ? juce::String() : name.substring (dot);
}

CDocumentType getDocumentType (const juce::File& file)
{
    const auto extension = getExactExtension (file);
    if (extension == instrumentFileExtension)
        return CDocumentType::instrument;
    if (extension == layoutFileExtension)
        return CDocumentType::layout;
    return CDocumentType::none;
}

namespace
{
// A file can look readable and still refuse its first byte; an empty file reads fine.
bool canRead (const juce::File& file)
{
    juce::FileInputStream in (file);
    if (in.failedToOpen())
        return false;
    char first;
    // The count read is ignored because zero is right for an empty file; only the stream's status
    // tells a failed read from the end of the file.
    in.read (&first, 1);
    return in.getStatus().wasOk();
}
} // namespace

CCommandLineRefusal getCommandLineRefusal (const juce::File& file)
{
    // What stands at the path, in the loaders' own terms: one look, and the same verdict they give.
    switch (xmlread::getFileState (file))
    {
        case xmlread::CFileState::missing:
            return CCommandLineRefusal::missing;
        case xmlread::CFileState::notRegular:
            return CCommandLineRefusal::notAFile;
        case xmlread::CFileState::denied:
        case xmlread::CFileState::failed:
            return CCommandLineRefusal::unreadable;
        case xmlread::CFileState::plain:
            break;
    }

    // Only a plain file gets here, so a missing instrument file is reported as missing and not as
    // an instrument.
    switch (getDocumentType (file))
    {
        case CDocumentType::instrument:
            return CCommandLineRefusal::instrument;
        case CDocumentType::none:
            return CCommandLineRefusal::noType;
        case CDocumentType::layout:
            break;
    }
    // Opening comes last, so a file of the wrong type is refused without being read.
    return canRead (file) ? CCommandLineRefusal::none : CCommandLineRefusal::unreadable;
}

juce::String getRefusalText (CCommandLineRefusal refusal)
{
    // Under "AlertText22..." in the table, with these as the texts when it has none.
    const char* suffix = "";
    // Each refusal below sets both strings; none returns before they are used.
    const char* fallback = "";
    switch (refusal)
    {
        case CCommandLineRefusal::none:
            return {};
        case CCommandLineRefusal::missing:
            suffix = "Missing";
            fallback = "does not exist. Check that it has not been moved, renamed or deleted.";
            break;
        case CCommandLineRefusal::notAFile:
            suffix = "NotAFile";
            fallback = "is a folder or a device, not a file.";
            break;
        case CCommandLineRefusal::instrument:
            suffix = "Instrument";
            fallback =
                "is an instrument definition. Tev Varnok reads those from the instruments folder chosen "
                "in Settings: copy the file there, or choose its folder in Settings.";
            break;
        case CCommandLineRefusal::noType:
            suffix = "NoType";
            fallback = "is of no type Tev Varnok opens. Layouts end in \".tevl\" and instrument definitions "
                       "in \".tevi\", in small letters.";
            break;
        case CCommandLineRefusal::unreadable:
            suffix = "Unreadable";
            fallback = "cannot be read. Check that you may read it.";
            break;
    }

    const auto key = juce::String ("AlertText22") + suffix;
    const auto text = juce::LocalisedStrings::translateWithCurrentMappings (key);
    // A key without a translation comes back unchanged, so equality with the key means the table
    // has no entry and the built-in text serves.
    return text != key ? text : juce::String (fallback);
}

bool printInformationAskedFor (const juce::StringArray& arguments, std::ostream& out)
{
    // The first argument recognised decides: "-V -h" prints the version alone, and in "-- -h" the
    // scan stops before -h, which is then a file name. True means something was printed; other
    // arguments are passed over.
    for (const auto& argument : arguments)
    {
        if (argument == "--")
            return false;
        if (argument == "-h" || argument == "--help")
        {
            out << "Usage: tev-varnok [FILE...]\n"
                   "Plays MIDI instruments from the Tev control surface, and edits the layouts that place\n"
                   "their parameters on it. Each layout FILE (.tevl) is opened; a running Tev Varnok is\n"
                   "handed them instead.\n\n"
                   "  -h, --help     this text\n"
                   "  -V, --version  the version\n"
                   "  --             what follows are files, even when they start with -\n";
            out.flush();
            return true;
        }
        if (argument == "-V" || argument == "--version")
        {
            out << "tev-varnok " << CService<CVersionInfo>::get().getFileVersion() << "\n";
            out.flush();
            return true;
        }
    }
    return false;
}
