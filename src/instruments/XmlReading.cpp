#include "XmlReading.h"

#include "report/Alerts.h"

#include <cctype>
#include <vector>

#if JUCE_LINUX || JUCE_MAC || JUCE_BSD
#include <cerrno>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace xmlread
{
namespace
{
// An upper bound of the element nesting, from a light scan that knows comments, CDATA,
// processing instructions, declarations and quoted attribute values.
int nestingDepth (const juce::String& text)
{
    int depth = 0, deepest = 0;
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

        ++p;
        if (p.compareUpTo (juce::CharPointer_ASCII ("!--"), 3) == 0)
            skipPast ("-->");
        else if (p.compareUpTo (juce::CharPointer_ASCII ("![CDATA["), 8) == 0)
            skipPast ("]]>");
        else if (*p == '?')
            skipPast ("?>");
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
                deepest = juce::jmax (deepest, ++depth);
        }
    }
    return deepest;
}

// "<!ENTITY" in any letter case; found by its "<!", as a search ignoring case letter by letter
// costs more than the parse.
bool declaresEntity (const std::string& text)
{
    static const char keyword[] = "ENTITY";
    for (auto at = text.find ("<!"); at != std::string::npos; at = text.find ("<!", at + 2))
    {
        size_t k = 0;
        while (k < 6 && at + 2 + k < text.size() &&
               std::toupper ((unsigned char) text[at + 2 + k]) == (unsigned char) keyword[k])
            ++k;
        if (k == 6)
            return true;
    }
    return false;
}

// The framework's parser never returns from a processing instruction inside an element that is
// followed by text, and it takes them where no scan of ours can tell (a stray quote or angle
// bracket decides). They carry nothing the program reads, so every "<?" ... "?>" is taken out
// before parsing, also one that taking out another has joined; one without its end stays (the
// parser then stops there). In one pass: the text may be long.
std::string withoutInstructions (const std::string& text)
{
    std::string result;
    result.reserve (text.size());
    for (size_t i = 0; i < text.size(); ++i)
    {
        if (text[i] == '?' && ! result.empty() && result.back() == '<')
        {
            const auto end = text.find ("?>", i + 1);
            if (end == std::string::npos)
            {
                result.append (text, i, std::string::npos);
                break;
            }
            result.pop_back();
            i = end + 1;
            continue;
        }
        result += text[i];
    }
    return result;
}

// The parser reads any "&name;" it does not know as the name, and parses that as elements when it
// begins with "<"; a reference cut short there, or at the end of the text, made it read past the
// end of its text. Only the predefined entities and complete character references are left as
// references of characters that exist; every other "&" becomes "&amp;" and so reads as itself.
std::string withoutStrayAmpersands (const std::string& text)
{
    const auto isReference = [&text] (size_t at)
    {
        for (const char* name : { "amp;", "lt;", "gt;", "quot;", "apos;" })
            if (text.compare (at, std::strlen (name), name) == 0)
                return true;
        if (at >= text.size() || text[at] != '#')
            return false;
        const bool hex = at + 1 < text.size() && (text[at + 1] == 'x' || text[at + 1] == 'X');
        size_t end = at + (hex ? 2 : 1);
        long value = 0;
        const auto start = end;
        while (end < text.size() && end - start < 8 &&
               (hex ? std::isxdigit ((unsigned char) text[end]) != 0
                    : std::isdigit ((unsigned char) text[end]) != 0))
            value = value * (hex ? 16 : 10) +
                    juce::CharacterFunctions::getHexDigitValue ((juce::juce_wchar) text[end++]);
        // A character that exists: no null, which would end the text, and nothing beyond Unicode.
        return end > start && end < text.size() && text[end] == ';' && value >= 1 && value <= 0x10FFFF;
    };

    std::string result;
    result.reserve (text.size());
    for (size_t i = 0; i < text.size(); ++i)
    {
        result += text[i];
        if (text[i] == '&' && ! isReference (i + 1))
            result += "amp;";
    }
    return result;
}

} // namespace

// A byte that begins no valid sequence (a file in an 8-bit encoding) is read as the Latin-1
// character it would be: the framework steps over invalid sequences without looking for the
// text's end.
juce::String decodeText (const char* bytes, size_t size)
{
    std::string text;
    text.reserve (size);
    for (size_t i = 0; i < size;)
    {
        const auto lead = (unsigned char) bytes[i];
        const size_t extra = lead < 0x80                    ? 0
                             : lead >= 0xC2 && lead <= 0xDF ? 1
                             : lead >= 0xE0 && lead <= 0xEF ? 2
                             : lead >= 0xF0 && lead <= 0xF4 ? 3
                                                            : 4;
        // Narrower second bytes after E0, ED, F0 and F4: no character may have a longer encoding
        // (the framework copies a text's bytes into room counted for the shortest ones), nor be
        // a surrogate or lie beyond Unicode.
        const unsigned char low = lead == 0xE0 ? 0xA0 : lead == 0xF0 ? 0x90 : 0x80;
        const unsigned char high = lead == 0xED ? 0x9F : lead == 0xF4 ? 0x8F : 0xBF;
        bool valid = extra < 4 && i + extra < size;
        for (size_t k = 1; valid && k <= extra; ++k)
        {
            const auto next = (unsigned char) bytes[i + k];
            valid = k == 1 ? next >= low && next <= high : (next & 0xC0) == 0x80;
        }
        if (lead == 0)
            break; // the framework's texts end at a null
        if (valid)
        {
            text.append (bytes + i, extra + 1);
            i += extra + 1;
        }
        else
        {
            text += (char) (0xC0 | (lead >> 6));
            text += (char) (0x80 | (lead & 0x3F));
            ++i;
        }
    }
    return juce::String::fromUTF8 (text.data(), (int) text.size());
}
#if JUCE_LINUX || JUCE_MAC || JUCE_BSD
namespace
{
CFileState stateOfError (int error)
{
    switch (error)
    {
        case ENOENT:
        case ENOTDIR:
            return CFileState::missing;
        case ELOOP:
            return CFileState::notRegular;
        case EACCES:
        case EPERM:
            return CFileState::denied;
        default:
            return CFileState::failed;
    }
}

class CSystemFileReader : public CFileReader
{
public:
    CFileState readBytes (const juce::File& file, juce::MemoryBlock& bytes) override
    {
        bytes.reset();
        // Not blocking: a pipe put there since the check must not hold the open up.
        const int fd =
            ::open (file.getFullPathName().toRawUTF8(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
        if (fd < 0)
            return stateOfError (errno);

        struct stat info;
        auto state = ::fstat (fd, &info) != 0 ? stateOfError (errno)
                     : S_ISREG (info.st_mode) ? CFileState::plain
                                              : CFileState::notRegular;
        juce::MemoryOutputStream out (bytes, false);
        if (state == CFileState::plain)
            out.preallocate ((size_t) info.st_size);
        char buffer[65536];
        while (state == CFileState::plain)
        {
            const auto count = ::read (fd, buffer, sizeof (buffer));
            if (count > 0)
                out.write (buffer, (size_t) count);
            else if (count == 0)
                break;
            else if (errno != EINTR)
                state = stateOfError (errno);
        }
        out.flush();
        ::close (fd);
        if (state != CFileState::plain)
            bytes.reset();
        return state;
    }

    bool canListFolder (const juce::File& folder) override
    {
        auto* entries = ::opendir (folder.getFullPathName().toRawUTF8());
        if (entries == nullptr)
            return errno != EACCES && errno != EPERM;
        ::closedir (entries);
        return true;
    }
};
} // namespace

CFileState getFileState (const juce::File& file)
{
    const auto path = file.getFullPathName();
    if (path.isEmpty())
        return CFileState::missing;
    struct stat info;
    if (::stat (path.toRawUTF8(), &info) != 0)
    {
        // A name too long or the like names nothing that could be there.
        const auto state = stateOfError (errno);
        return state == CFileState::failed ? CFileState::missing : state;
    }
    return S_ISREG (info.st_mode) ? CFileState::plain : CFileState::notRegular;
}
#else
namespace
{
class CSystemFileReader : public CFileReader
{
public:
    CFileState readBytes (const juce::File& file, juce::MemoryBlock& bytes) override
    {
        bytes.reset();
        const auto state = getFileState (file);
        if (state != CFileState::plain)
            return state;
        juce::FileInputStream in (file);
        // A file that is there but does not open is one the user may not read.
        if (in.failedToOpen())
            return file.existsAsFile() ? CFileState::denied : CFileState::missing;
        in.readIntoMemoryBlock (bytes);
        return in.getStatus().wasOk() ? CFileState::plain : CFileState::failed;
    }

    bool canListFolder (const juce::File& folder) override { return folder.isDirectory(); }
};
} // namespace

CFileState getFileState (const juce::File& file)
{
    return file.existsAsFile() ? CFileState::plain
           : file.exists()     ? CFileState::notRegular
                               : CFileState::missing;
}
#endif

CFileReader& CFileReader::getDefault()
{
    static CSystemFileReader reader;
    return reader;
}

bool isPlainFile (const juce::File& file)
{
    return getFileState (file) == CFileState::plain;
}

CFileState readTextFile (const juce::File& file, juce::String& text)
{
    text.clear();
    const auto state = getFileState (file);
    if (state != CFileState::plain)
        return state;

    juce::MemoryBlock bytes;
    const auto read = CService<CFileReader>::get().readBytes (file, bytes);
    if (read == CFileState::plain)
        text = decodeText (static_cast<const char*> (bytes.getData()), bytes.getSize());
    return read;
}

juce::String readTextFile (const juce::File& file)
{
    juce::String text;
    readTextFile (file, text);
    return text;
}

bool readProgramFile (const juce::File& file, juce::String& text)
{
    const auto path = file.getFullPathName();
    switch (readTextFile (file, text))
    {
        case CFileState::plain:
        case CFileState::failed: // read as far as it went: the parser says what is missing
            return true;
        case CFileState::missing:
            if (path.isNotEmpty())
                showErrorAlert (5, path);
            return false;
        case CFileState::notRegular:
            showErrorAlert (24, path);
            return false;
        case CFileState::denied:
            showErrorAlert (23, path);
            return false;
    }
    return false;
}

std::unique_ptr<juce::XmlElement> parseText (const juce::String& text, juce::String& error)
{
    error.clear();

    const auto utf8 = text.toStdString();
    if (declaresEntity (utf8))
    {
        error = "entity declarations are not accepted";
        return nullptr;
    }

    if (nestingDepth (text) > maxNestingDepth)
    {
        error = "elements nested more than " + juce::String (maxNestingDepth) + " levels deep";
        return nullptr;
    }

    // Parsed from text, so that nothing in the document can make the parser read other files.
    const bool clean = utf8.find ("<?") == std::string::npos && utf8.find ('&') == std::string::npos;
    const auto prepared =
        clean ? text : juce::String::fromUTF8 (withoutStrayAmpersands (withoutInstructions (utf8)).c_str());
    juce::XmlDocument document (prepared);
    auto root = document.getDocumentElement();
    if (root == nullptr)
    {
        error = document.getLastParseError();
        if (error.isEmpty())
            error = "no XML element found";
    }
    return root;
}

bool checkFileSize (const juce::File& file, juce::int64 maxBytes)
{
    const auto size = file.getSize();
    if (size <= maxBytes)
        return true;
    showErrorAlert (26, file.getFullPathName(), size, maxBytes);
    return false;
}

std::unique_ptr<juce::XmlElement> parseFile (const juce::File& file, juce::String& error,
                                             juce::int64 maxBytes)
{
    if (! isPlainFile (file))
    {
        error = "not a plain file";
        return nullptr;
    }
    if (const auto size = file.getSize(); size > maxBytes)
    {
        error = juce::String (size) + " bytes long, above the limit of " + juce::String (maxBytes) + " bytes";
        return nullptr;
    }
    return parseText (readTextFile (file), error);
}

std::unique_ptr<juce::XmlElement> openDocument (const juce::File& file, const juce::String& rootName,
                                                juce::int64 maxBytes)
{
    const auto path = file.getFullPathName();
    // The size first: a file above the limit is never read at all.
    if (! checkFileSize (file, maxBytes))
        return nullptr;

    juce::String text;
    if (! readProgramFile (file, text))
        return nullptr;

    juce::String parseError;
    auto root = parseText (text, parseError);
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
