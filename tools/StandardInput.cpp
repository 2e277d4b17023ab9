/*
 * Reads standard input whole and hands it on either as a string or as a temporary file. file and
 * text share the flag taken, so the first to read gets the bytes and a later request for them
 * throws. pathOf and hidePath put "-" for the copy that file made, and until there is one they
 * replace nothing.
 */
#include "StandardInput.h"

#include "ToolOptions.h"

#include <iterator>

namespace
{
juce::String alternatives (const juce::StringArray& types)
{
    if (types.size() < 2)
        return types.joinIntoString ("");
    juce::StringArray first (types);
    first.remove (first.size() - 1);
    return first.joinIntoString (", ") + " or " + types[types.size() - 1];
}
} // namespace

CStandardInput::CStandardInput (std::istream& input, const juce::String& typeGiven)
    : in (input), type (typeGiven)
{
}

std::string CStandardInput::readAll()
{
    taken = true;
    return std::string (std::istreambuf_iterator<char> (in), std::istreambuf_iterator<char>());
}

juce::File CStandardInput::file (const juce::String& argument, const juce::String& what,
                                 const juce::StringArray& types)
{
    if (argument != "-")
        return juce::File::getCurrentWorkingDirectory().getChildFile (argument);

    if (taken)
        throw CUsageError { "standard input is read once: only one FILE can be -" };
    const auto allowed = types.isEmpty() ? juce::StringArray { "tevi", "tevl", "tevc" } : types;
    // Both checks of the type come before readAll, so a usage error leaves the input unread.
    if (type.isEmpty())
        throw CUsageError { what + " - needs --type " + alternatives (allowed) };
    if (! allowed.contains (type))
        throw CUsageError { what + " - takes --type " + alternatives (allowed) + ", not " + type };

    const auto bytes = readAll();
    // TemporaryFile picks an unused name beside this one, with the same extension, and deletes the
    // file when it is destroyed.
    copy = std::make_unique<juce::TemporaryFile> (
        juce::File::getSpecialLocation (juce::File::tempDirectory).getChildFile ("tevtool-stdin." + type));
    if (! copy->getFile().replaceWithData (bytes.data(), bytes.size()))
        throw CUsageError { "cannot copy standard input to " + copy->getFile().getFullPathName() };
    return copy->getFile();
}

std::string CStandardInput::text (const juce::String& whyNot)
{
    if (taken)
        throw CUsageError { whyNot };
    return readAll();
}

juce::String CStandardInput::pathOf (const juce::File& file) const
{
    return copy != nullptr && file == copy->getFile() ? juce::String ("-") : file.getFullPathName();
}

juce::String CStandardInput::hidePath (const juce::String& text) const
{
    if (copy == nullptr)
        return text;
    // A layout without a name of its own is named after its file.
    const auto& file = copy->getFile();
    // From the longest form to the shortest: with the bare name replaced first, the full path
    // would no longer match and its folder would stay in the text.
    return text.replace (file.getFullPathName(), "-")
        .replace (file.getFileName(), "-")
        .replace (file.getFileNameWithoutExtension(), "-");
}
