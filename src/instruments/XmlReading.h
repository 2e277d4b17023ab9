#pragma once

#include "TextPlace.h"
#include "platform/Service.h"

#include <juce_core/juce_core.h>

#include <memory>
#include <optional>
#include <pugixml.hpp>
#include <string_view>
#include <unordered_map>

// Reading the program's XML files: element and attribute names match in any letter case, texts
// and values exactly.
namespace xmlread
{
// Files come from anyone: documents nested deeper than this, or declaring entities (which would
// expand without limit), are refused.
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

// A program file's bytes, or false after reporting with the file's path what kept them from being
// read: 5 no such file (unless the path is empty), 24 not a regular file, 23 permission denied.
bool readProgramFile (const juce::File& file, juce::MemoryBlock& bytes);

// True when the names are the same in any letter case. The program's names are ASCII: letter
// case is ASCII's.
inline bool namesMatch (const char* a, const char* b)
{
    for (; *a != 0 && *b != 0; ++a, ++b)
    {
        const auto x = (unsigned char) *a, y = (unsigned char) *b;
        if (x != y && ((x | 0x20) != (y | 0x20) || (x | 0x20) < 'a' || (x | 0x20) > 'z'))
            return false;
    }
    return *a == *b;
}

// An element of a parsed document. Names match in any letter case (ASCII), texts and values
// exactly; every text comes decoded: the predefined entities and character references of
// characters that exist, any other "&" as itself, and a text's line ends as "\n".
class CElement
{
public:
    CElement() = default;
    // With textsArePlain when no text of the document holds anything decoding would change (no
    // "&", no carriage return anywhere): its texts are then read where they stand unlooked-at.
    explicit CElement (pugi::xml_node element, bool textsArePlain = false)
        : node (element), plainTexts (textsArePlain)
    {
    }
    explicit operator bool() const { return node.type() == pugi::node_element; }

    bool is (const char* name) const { return namesMatch (node.name(), name); }
    const char* getName() const { return node.name(); }
    juce::String getTag() const;

    // The direct text children joined, untrimmed; CDATA as it stands.
    juce::String getText() const;
    // Its text read by readNumber, without making a text of it first.
    int getNumber() const;
    // Its one text where it stands in the parsed file, when that is all it holds and decoding would
    // change nothing; null otherwise (then getText decodes). Valid while the document is.
    const char* getPlainText() const;

    // The value of the first attribute of that name, or none.
    std::optional<juce::String> findAttribute (const char* name) const;
    juce::String getAttribute (const char* name, const juce::String& fallback = {}) const;
    // True when the value, after leading white space, starts with 1, T, t, Y or y.
    bool getBoolAttribute (const char* name, bool fallback) const;

    // The first direct child element of that name, or none.
    CElement firstChild (const char* name) const;

    // The direct child elements, in order. Every step is a call into the parser's library, so
    // each asks it as little as it can.
    class Iterator
    {
    public:
        Iterator (pugi::xml_node first, bool textsArePlain) : plain (textsArePlain) { skipToElement (first); }
        CElement operator*() const { return CElement (at, plain); }
        Iterator& operator++()
        {
            skipToElement (at.next_sibling());
            return *this;
        }
        bool operator!= (const Iterator& other) const
        {
            return done != other.done || (! done && at != other.at);
        }

    private:
        void skipToElement (pugi::xml_node n)
        {
            for (;; n = n.next_sibling())
            {
                const auto type = n.type(); // a null node's is node_null
                if (type == pugi::node_element || type == pugi::node_null)
                {
                    at = n;
                    done = type == pugi::node_null;
                    return;
                }
            }
        }
        pugi::xml_node at;
        bool plain;
        bool done = true;
    };
    struct Children
    {
        pugi::xml_node first;
        bool plain;
        Iterator begin() const { return Iterator (first, plain); }
        Iterator end() const { return Iterator (pugi::xml_node(), plain); }
    };
    Children children() const { return { node.first_child(), plainTexts }; }
    // Another element of the same document.
    CElement elementOf (pugi::xml_node other) const { return CElement (other, plainTexts); }

    // Where its name starts in the parsed text.
    size_t getOffset() const;

    // A copy as the framework's own element, with what it holds (attributes, child elements and
    // texts) read as above; comments and processing instructions are left out.
    std::unique_ptr<juce::XmlElement> toJuceElement() const;

    pugi::xml_node node;
    bool plainTexts = false;
};

// Texts that many elements of a file repeat (the instruments and parameters its records name),
// made once and shared. Lives no longer than the document its texts come from.
class CSharedTexts
{
public:
    // The element's text as getText gives it.
    juce::String textOf (const CElement& element);

private:
    using CKnown = std::unordered_map<std::string_view, juce::String>;
    // Bounded: a file of texts that never repeat costs a lookup each, not a table as large.
    static constexpr size_t maxKnown = 256;
    CKnown known;
    // The last two found, compared first: records name one instrument after another, each with a
    // parameter between.
    const CKnown::value_type* recent[2] = { nullptr, nullptr };
};

// Zero bytes that follow the text of a parsed document: a name or text in it may be read this far
// past its start and no further than the memory it lies in, a word at a time.
constexpr size_t readablePastText = 32;

// A document parsed in place in its file's bytes, with the places of its elements.
class CDocument
{
public:
    // Takes the bytes over, decoded as decodeText would (converted only when they hold bytes that
    // are no UTF-8). False with the parser's (or our) description and the place it concerns when
    // they are no well-formed document of one root element, declare entities or nest elements
    // deeper than maxNestingDepth.
    bool parse (juce::MemoryBlock&& bytes, juce::String& error, CTextPlace& place);

    CElement getRoot() const;
    CTextPlace placeOf (size_t offset);
    int lineOf (const CElement& element) { return placeOf (element.getOffset()).line; }

private:
    juce::MemoryBlock text;
    size_t size = 0;
    pugi::xml_document tree;
    // Where the parser overwrote line ends with its terminators, in rising order.
    std::vector<size_t> lostLineEnds;
    bool plainTexts = false;
    std::optional<CTextPlaces> places;
};

// "line 12, column 5", in the current translation.
juce::String describePlace (const CTextPlace& place);
// "control 12 (line 48)", or "the control at line 48" without a name; the kind is translated.
juce::String describeRecord (const char* kind, const juce::String& name, int line);

// A document parsed from text, or null with the error and where it is (for tools and tests).
std::unique_ptr<CDocument> parseText (const juce::String& text, juce::String& error);
// A file above maxBytes is refused, unread, with an error text naming both sizes.
std::unique_ptr<CDocument> parseFile (const juce::File& file, juce::String& error,
                                      juce::int64 maxBytes = maxConsoleBytes);

// A program file's document with the root it must have. Each problem is reported by its number
// with the file's path: those of readProgramFile, 26 above maxBytes, 6 not readable as XML (its
// place last), 7 another root (the root's place last). Null then.
std::unique_ptr<CDocument> openDocument (const juce::File& file, const char* rootName,
                                         juce::int64 maxBytes = maxDefinitionBytes);

// A decimal integer: leading white space skipped, an optional sign, digits up to the first
// non-digit; no digits give 0. Values beyond 32 bits saturate instead of wrapping.
int readNumber (const juce::String& text);
} // namespace xmlread
