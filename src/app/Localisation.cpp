#include "Localisation.h"

#include "Alerts.h"
#include "instruments/XmlReading.h"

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

juce::File findLocalisationFile (const juce::File& dataFolder, const juce::File& programFolder)
{
    for (const auto& folder : { dataFolder, programFolder })
    {
        const auto candidate = folder.getChildFile (localisationFileName);
        // A pipe or a device under the name would hold the start up.
        if (xmlread::isPlainFile (candidate))
            return candidate;
    }
    return {};
}

void installLocalisation (const juce::File& file)
{
    if (file == juce::File())
    {
        juce::LocalisedStrings::setCurrentMappings (nullptr);
        return;
    }

    // The table takes ownership; a failed creation installs none and texts stay untranslated. Read
    // as the definitions are, so that bytes of another encoding cannot mislead the formatter.
    juce::MemoryBlock bytes;
    if (xmlread::getFileState (file) == xmlread::CFileState::plain)
        CService<xmlread::CFileReader>::get().readBytes (file, bytes);
    juce::LocalisedStrings::setCurrentMappings (
        createChecked<juce::LocalisedStrings> (false, localisationText (bytes), false));
}
