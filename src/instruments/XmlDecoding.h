#pragma once

#include <cstddef>
#include <string>
#include <vector>

// The byte-level reading under xmlread: how a file's bytes become UTF-8 text and how the texts
// of its elements are decoded.
namespace xmlread
{
// Up to the first null byte, which ends a text.
size_t textLength (const char* bytes, size_t size);

// What must be known of a document's bytes before a parser overwrites them, found in one pass.
struct CTextFacts
{
    size_t length = 0;  // up to the first null byte, which ends the text
    size_t invalid = 0; // the first byte that begins no valid UTF-8 sequence, or length
    // Found only when the text is valid UTF-8 up to its length:
    size_t entity = std::string::npos; // where the first "<!ENTITY" (any case) starts
    std::vector<size_t> nameLineEnds;  // line ends that stand right after a name byte
    bool decodes = false;              // any "&" or "\r", which decoding would change
};
CTextFacts scanText (const char* bytes, size_t size);

// Appends the bytes as UTF-8, each byte that begins no valid sequence from `from` on as the
// Latin-1 character it would be in an 8-bit file.
void appendAsUtf8 (std::string& out, const char* bytes, size_t size, size_t from = 0);

// Appends a text as the file holds it, decoded: the predefined entities and character references
// of characters that exist become their characters, any other "&" stays itself, and, with
// lineEnds, "\r\n" and a lone "\r" become "\n" (as in element text, not in attribute values).
void appendDecoded (std::string& out, const char* text, bool lineEnds);

// True when the text holds nothing decoding would change.
bool isPlain (const char* text, bool lineEnds);

// True for the bytes that may stand in an element's or attribute's name.
inline bool isNameByte (unsigned char c)
{
    return c >= 0x80 || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
           c == '_' || c == ':' || c == '-' || c == '.';
}

inline bool isSpaceByte (unsigned char c)
{
    return c == ' ' || (c >= '\t' && c <= '\r');
}

// readNumber on text as UTF-8.
int readNumber (const char* text);
} // namespace xmlread
