#pragma once

#include "platform/Service.h"

#include <juce_core/juce_core.h>

#include <memory>

// Reading the program's XML files: element and attribute names match in any letter case, texts
// and values exactly.
namespace xmlread
{
// Files come from anyone: documents nested deeper than this, or declaring entities (which the
// parser would expand without limit), are refused before parsing.
constexpr int maxNestingDepth = 256;

// What stands where a file is to be read, or why it cannot be read.
enum class CFileState
{
    plain,      // a regular file, or a link to one
    missing,    // nothing, or a link that leads nowhere
    notRegular, // a folder, pipe, socket or device, or links in a loop
    denied,     // no permission to reach or read it
    failed,     // the system failed to read it
};

// Reading a pipe or a device could block or never end: only plain files (or links to them) are
// read. Permissions are not looked at here; reading tells.
CFileState getFileState (const juce::File& file);
bool isPlainFile (const juce::File& file);

// Reads the loaders' files and lists their folders. A service, so that tests can refuse a read as
// the system refuses it to a user without permission: the suite may run as root, whom no
// permission bit stops.
class CFileReader
{
public:
    virtual ~CFileReader() = default;
    // The whole content of a plain file; anything else that was swapped in after a check is
    // refused as such, unread.
    virtual CFileState readBytes (const juce::File& file, juce::MemoryBlock& bytes) = 0;
    // False when the folder is there but its entries may not be listed.
    virtual bool canListFolder (const juce::File& folder) = 0;
    static CFileReader& getDefault();
};
using ScopedFileReader = CService<CFileReader>::ScopedOverride;

// Bytes as text, read as UTF-8; bytes that form no valid sequence are read as Latin-1. A null
// byte ends the text.
juce::String decodeText (const char* bytes, size_t size);

// The largest files read, by kind: each is read whole into memory, several times its size.
constexpr juce::int64 maxDefinitionBytes = (juce::int64) 16 << 20;
constexpr juce::int64 maxConsoleBytes = (juce::int64) 16 << 20;
constexpr juce::int64 maxLayoutBytes = (juce::int64) 256 << 20;
constexpr juce::int64 maxLocalisationBytes = (juce::int64) 4 << 20;

// True when the file is no larger than the limit; otherwise error 26 names its path, its size
// and the limit, and false. Asks for the size only: nothing is read.
bool checkFileSize (const juce::File& file, juce::int64 maxBytes);

// A text file's content, decoded as above; empty when it cannot be read.
juce::String readTextFile (const juce::File& file);
CFileState readTextFile (const juce::File& file, juce::String& text);

// A program file's text, or false after reporting with the file's path what kept it from being
// read: 5 no such file (unless the path is empty), 24 not a regular file, 23 permission denied.
bool readProgramFile (const juce::File& file, juce::String& text);

// The document's root, or null with the parser's (or our) error text.
std::unique_ptr<juce::XmlElement> parseText (const juce::String& text, juce::String& error);
// A file above maxBytes is refused, unread, with an error text naming both sizes.
std::unique_ptr<juce::XmlElement> parseFile (const juce::File& file, juce::String& error,
                                             juce::int64 maxBytes = maxConsoleBytes);

// A program file's document with the root it must have. Each problem is reported by its number
// with the file's path: those of readProgramFile, 26 above maxBytes, 6 not readable as XML, 7
// another root. Null then.
std::unique_ptr<juce::XmlElement> openDocument (const juce::File& file, const juce::String& rootName,
                                                juce::int64 maxBytes = maxDefinitionBytes);

bool hasTag (const juce::XmlElement& element, const juce::String& name);

// The first direct child element with that tag, or null.
juce::XmlElement* firstChild (const juce::XmlElement& element, const juce::String& name);

// The element's direct text children joined, untrimmed.
juce::String getText (const juce::XmlElement& element);

// The value of the attribute with that name, or null when it is absent.
const juce::String* findAttribute (const juce::XmlElement& element, const juce::String& name);
juce::String getAttribute (const juce::XmlElement& element, const juce::String& name,
                           const juce::String& fallback = {});
// True when the value, after leading white space, starts with 1, T, t, Y or y.
bool getBoolAttribute (const juce::XmlElement& element, const juce::String& name, bool fallback);

// A decimal integer: leading white space skipped, an optional sign, digits up to the first
// non-digit; no digits give 0. Values beyond 32 bits saturate instead of wrapping.
int readNumber (const juce::String& text);
} // namespace xmlread
