#include "Localisation.h"

#include "instruments/XmlReading.h"
#include "platform/FileTrust.h"
#include "report/Alerts.h"

#include <unordered_map>

namespace
{
const juce::String localisationFileName ("local.tevs");

// The part of a line before a null, made an entry that ends there: `"name" = "text` is closed
// after its text; a line cut before its text begins is no entry.
std::string lineCutAtNull (const std::string& line, size_t nullAt)
{
    auto kept = line.substr (0, nullAt);
    const auto start = kept.find_first_not_of (" \t");
    if (start == std::string::npos || kept[start] != '"')
        return kept; // "language:" and the like, or text the table does not read

    int quotes = 0;
    for (size_t i = start; i < kept.size(); ++i)
        if (kept[i] == '"' && (i == start || kept[i - 1] != '\\'))
            ++quotes;
    if (quotes >= 4)
        return kept;
    if (quotes == 3)
    {
        // A backslash left last would escape the closing quote.
        while (! kept.empty() && kept.back() == '\\')
            kept.pop_back();
        return kept + '"';
    }
    return {};
}
} // namespace

juce::String localisationText (const juce::MemoryBlock& bytes)
{
    const std::string text (static_cast<const char*> (bytes.getData()), bytes.getSize());
    if (text.find ('\0') == std::string::npos)
        return xmlread::decodeText (text.data(), text.size());

    std::string cleaned;
    cleaned.reserve (text.size());
    for (size_t start = 0; start < text.size();)
    {
        auto end = text.find ('\n', start);
        end = end == std::string::npos ? text.size() : end + 1;
        const auto line = text.substr (start, end - start);
        const auto nullAt = line.find ('\0');
        if (nullAt == std::string::npos)
            cleaned += line;
        else
            cleaned += lineCutAtNull (line, nullAt) + '\n';
        start = end;
    }
    return xmlread::decodeText (cleaned.data(), cleaned.size());
}

namespace
{
// As the framework's reader finds the end of a quoted text: the next quote not after a backslash.
int findCloseQuote (const juce::String& text, int startPos)
{
    juce::juce_wchar lastChar = 0;
    auto t = text.getCharPointer() + startPos;

    for (;;)
    {
        const auto c = t.getAndAdvance();
        if (c == 0 || (c == '"' && lastChar != '\\'))
            break;
        lastChar = c;
        ++startPos;
    }
    return startPos;
}

juce::String unescape (const juce::String& s)
{
    return s.replace ("\\\"", "\"")
        .replace ("\\\'", "\'")
        .replace ("\\t", "\t")
        .replace ("\\r", "\r")
        .replace ("\\n", "\n");
}

// The table's entries as the framework's reader takes them (a later key replaces an earlier one),
// gathered in a hash map: its reader looks each key up in all the keys before it. The other lines
// (language, countries) are left for the framework's reader.
void readTable (const juce::String& text, std::unordered_map<juce::String, juce::String>& entries,
                juce::String& otherLines)
{
    juce::StringArray lines;
    lines.addLines (text);

    juce::MemoryOutputStream others;
    for (const auto& l : lines)
    {
        const auto line = l.trim();
        if (! line.startsWithChar ('"'))
        {
            others << line << "\n";
            continue;
        }

        auto closeQuote = findCloseQuote (line, 1);
        const auto key = unescape (line.substring (1, closeQuote));
        if (key.isEmpty())
            continue;

        const auto openingQuote = findCloseQuote (line, closeQuote + 1);
        closeQuote = findCloseQuote (line, openingQuote + 1);
        const auto value = unescape (line.substring (openingQuote + 1, closeQuote));
        if (value.isNotEmpty())
            entries[key] = value;
    }
    otherLines = others.toString();
}

juce::LocalisedStrings* createTable (const juce::String& text)
{
    std::unordered_map<juce::String, juce::String> entries;
    juce::String otherLines;
    readTable (text, entries, otherLines);

    auto* table = createChecked<juce::LocalisedStrings> (false, otherLines, false);
    if (table != nullptr)
    {
        // The table offers its mappings read-only, but owns them: filled here in one go.
        auto& mappings = const_cast<juce::StringPairArray&> (table->getMappings());
        mappings.addUnorderedMap (entries);
        mappings.minimiseStorageOverheads();
    }
    return table;
}

bool isOversized (const juce::File& file)
{
    return file.getSize() > xmlread::maxLocalisationBytes;
}
} // namespace

juce::File findLocalisationFile (const juce::File& dataFolder, const juce::File& programFolder,
                                 juce::File* distrusted)
{
    for (const auto& folder : { dataFolder, programFolder })
    {
        const auto candidate = folder.getChildFile (localisationFileName);
        // A pipe or a device under the name would hold the start up; a file beyond the limit is
        // refused (reportOversizedLocalisation says so).
        if (! xmlread::isPlainFile (candidate) || isOversized (candidate))
            continue;
        // The table gives the update link's address: one that another user could have written is
        // not taken from the user's own folder.
        if (folder == dataFolder &&
            (! isOwnAndClosedToWriters (folder) || ! isOwnAndClosedToWriters (candidate)))
        {
            if (distrusted != nullptr)
                *distrusted = candidate;
            continue;
        }
        return candidate;
    }
    return {};
}

void reportOversizedLocalisation (const juce::File& dataFolder, const juce::File& programFolder)
{
    for (const auto& folder : { dataFolder, programFolder })
    {
        const auto candidate = folder.getChildFile (localisationFileName);
        if (xmlread::isPlainFile (candidate))
            xmlread::checkFileSize (candidate, xmlread::maxLocalisationBytes);
    }
}

void installLocalisation (const juce::File& file)
{
    if (file == juce::File())
    {
        juce::LocalisedStrings::setCurrentMappings (nullptr);
        return;
    }

    if (isOversized (file))
    {
        juce::LocalisedStrings::setCurrentMappings (nullptr);
        xmlread::checkFileSize (file, xmlread::maxLocalisationBytes);
        return;
    }

    // The table takes ownership; a failed creation installs none and texts stay untranslated. Read
    // as the definitions are, so that bytes of another encoding cannot mislead the formatter.
    juce::MemoryBlock bytes;
    if (xmlread::getFileState (file) == xmlread::CFileState::plain)
        CService<xmlread::CFileReader>::get().readBytes (file, bytes);
    juce::LocalisedStrings::setCurrentMappings (createTable (localisationText (bytes)));
}
