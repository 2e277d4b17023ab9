#include "XmlReading.h"

#include "app/Alerts.h"

#include <vector>

#if JUCE_LINUX || JUCE_MAC || JUCE_BSD
#include <sys/stat.h>
#endif

namespace xmlread
{
namespace
{
struct CDocumentScan
{
    int deepest = 0;
    // Processing instructions inside the root element, [start, end) each.
    std::vector<std::pair<juce::String::CharPointerType, juce::String::CharPointerType>> instructions;
};

// An upper bound of the element nesting, and where the processing instructions inside elements
// are, from a light scan that knows comments, CDATA, processing instructions, declarations and
// quoted attribute values.
CDocumentScan scanDocument (const juce::String& text)
{
    CDocumentScan scan;
    int depth = 0;
    auto p = text.getCharPointer();

    // True when the terminator was found.
    auto skipPast = [&p] (const char* terminator)
    {
        const auto length = (int) std::strlen (terminator);
        while (! p.isEmpty())
        {
            if (p.compareUpTo (juce::CharPointer_ASCII (terminator), length) == 0)
            {
                p += length;
                return true;
            }
            ++p;
        }
        return false;
    };

    while (! p.isEmpty())
    {
        if (*p != '<')
        {
            ++p;
            continue;
        }

        const auto tagStart = p;
        ++p;
        if (p.compareUpTo (juce::CharPointer_ASCII ("!--"), 3) == 0)
            skipPast ("-->");
        else if (p.compareUpTo (juce::CharPointer_ASCII ("![CDATA["), 8) == 0)
            skipPast ("]]>");
        else if (*p == '?')
        {
            if (skipPast ("?>") && depth > 0)
                scan.instructions.emplace_back (tagStart, p);
        }
        else if (*p == '!')
            skipPast (">");
        else if (*p == '/')
        {
            --depth;
            skipPast (">");
        }
        else
        {
            juce::juce_wchar quote = 0, previous = 0;
            while (! p.isEmpty())
            {
                const auto c = p.getAndAdvance();
                if (quote != 0)
                {
                    if (c == quote)
                        quote = 0;
                }
                else if (c == '"' || c == '\'')
                    quote = c;
                else if (c == '>')
                    break;
                previous = c;
            }
            if (previous != '/')
                scan.deepest = juce::jmax (scan.deepest, ++depth);
        }
    }
    return scan;
}

// The framework's parser never returns from a processing instruction inside an element that is
// followed by text. They carry nothing the program reads, so the parser is given the text
// without them.
juce::String withoutInstructions (const juce::String& text, const CDocumentScan& scan)
{
    juce::String result;
    auto from = text.getCharPointer();
    for (const auto& [start, end] : scan.instructions)
    {
        result += juce::String (from, start);
        from = end;
    }
    return result + juce::String (from);
}
} // namespace

std::unique_ptr<juce::XmlElement> parseText (const juce::String& text, juce::String& error)
{
    error.clear();

    if (text.containsIgnoreCase ("<!ENTITY"))
    {
        error = "entity declarations are not accepted";
        return nullptr;
    }

    const auto scan = scanDocument (text);
    if (scan.deepest > maxNestingDepth)
    {
        error = "elements nested more than " + juce::String (maxNestingDepth) + " levels deep";
        return nullptr;
    }

    // Parsed from text, so that nothing in the document can make the parser read other files.
    juce::XmlDocument document (scan.instructions.empty() ? text : withoutInstructions (text, scan));
    auto root = document.getDocumentElement();
    if (root == nullptr)
    {
        error = document.getLastParseError();
        if (error.isEmpty())
            error = "no XML element found";
    }
    return root;
}

bool isPlainFile (const juce::File& file)
{
    if (! file.existsAsFile())
        return false;
#if JUCE_LINUX || JUCE_MAC || JUCE_BSD
    struct stat info;
    return ::stat (file.getFullPathName().toRawUTF8(), &info) == 0 && S_ISREG (info.st_mode);
#else
    return true;
#endif
}

std::unique_ptr<juce::XmlElement> parseFile (const juce::File& file, juce::String& error)
{
    if (! isPlainFile (file))
    {
        error = "not a plain file";
        return nullptr;
    }
    return parseText (file.loadFileAsString(), error);
}

std::unique_ptr<juce::XmlElement> openDocument (const juce::File& file, const juce::String& rootName)
{
    const auto path = file.getFullPathName();
    if (! isPlainFile (file))
    {
        if (path.isNotEmpty())
            showErrorAlert (5, path);
        return nullptr;
    }

    juce::String parseError;
    auto root = parseFile (file, parseError);
    if (root == nullptr)
    {
        showErrorAlert (6, parseError, path);
        return nullptr;
    }

    if (! hasTag (*root, rootName))
    {
        showErrorAlert (7, rootName, path);
        return nullptr;
    }
    return root;
}

bool hasTag (const juce::XmlElement& element, const juce::String& name)
{
    return element.getTagName().equalsIgnoreCase (name);
}

juce::XmlElement* firstChild (const juce::XmlElement& element, const juce::String& name)
{
    for (auto* child : element.getChildIterator())
        if (hasTag (*child, name))
            return child;
    return nullptr;
}

juce::String getText (const juce::XmlElement& element)
{
    juce::String text;
    for (auto* child : element.getChildIterator())
        if (child->isTextElement())
            text += child->getText();
    return text;
}

const juce::String* findAttribute (const juce::XmlElement& element, const juce::String& name)
{
    for (int i = 0; i < element.getNumAttributes(); ++i)
        if (element.getAttributeName (i).equalsIgnoreCase (name))
            return &element.getAttributeValue (i);
    return nullptr;
}

juce::String getAttribute (const juce::XmlElement& element, const juce::String& name,
                           const juce::String& fallback)
{
    const auto* value = findAttribute (element, name);
    return value != nullptr ? *value : fallback;
}

bool getBoolAttribute (const juce::XmlElement& element, const juce::String& name, bool fallback)
{
    const auto* value = findAttribute (element, name);
    if (value == nullptr)
        return fallback;

    const auto first = value->trimStart()[0];
    return first == '1' || first == 'T' || first == 't' || first == 'Y' || first == 'y';
}

int readNumber (const juce::String& text)
{
    auto p = text.getCharPointer().findEndOfWhitespace();

    bool negative = false;
    if (*p == '-' || *p == '+')
        negative = p.getAndAdvance() == '-';

    juce::int64 value = 0;
    while (juce::CharacterFunctions::isDigit (*p))
    {
        value = juce::jmin ((juce::int64) std::numeric_limits<int>::max() + 1, value * 10 + (*p - '0'));
        ++p;
    }

    if (negative)
        value = -value;
    return (int) juce::jlimit ((juce::int64) std::numeric_limits<int>::min(),
                               (juce::int64) std::numeric_limits<int>::max(), value);
}
} // namespace xmlread
