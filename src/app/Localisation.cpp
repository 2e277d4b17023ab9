#include "Localisation.h"

#include "Alerts.h"
#include "instruments/XmlReading.h"

#include <unordered_map>

namespace
{
const juce::String localisationFileName ("local.tevs");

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

juce::File findLocalisationFile (const juce::File& dataFolder, const juce::File& programFolder)
{
    for (const auto& folder : { dataFolder, programFolder })
    {
        const auto candidate = folder.getChildFile (localisationFileName);
        // A pipe or a device under the name would hold the start up; a file beyond the limit is
        // refused (reportOversizedLocalisation says so).
        if (xmlread::isPlainFile (candidate) && ! isOversized (candidate))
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
    juce::LocalisedStrings::setCurrentMappings (createTable (xmlread::readTextFile (file)));
}
