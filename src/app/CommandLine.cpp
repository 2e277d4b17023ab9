#include "CommandLine.h"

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

        if (c == '"')
            inQuotes = ! inQuotes;
        token += c;
        inToken = true;
    }

    if (inToken)
        tokens.add (token);

    for (auto& t : tokens)
        t = t.unquoted();

    tokens.removeEmptyStrings();
    return tokens;
}

juce::Array<juce::File> filesOfCommandLine (const juce::String& commandLine, const juce::File& baseFolder)
{
    juce::Array<juce::File> files;
    for (const auto& token : splitCommandLine (commandLine))
        files.add (baseFolder.getChildFile (token));
    return files;
}

juce::String getExactExtension (const juce::File& file)
{
    const auto name = file.getFileName();
    const int dot = name.lastIndexOfChar ('.');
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
