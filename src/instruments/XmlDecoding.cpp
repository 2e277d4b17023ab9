#include "XmlDecoding.h"

#include <juce_core/juce_core.h>

#include <cstdint>
#include <cstring>
#include <limits>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace xmlread
{
namespace
{
// The length of the valid UTF-8 sequence that starts at `at`, or 0.
size_t sequenceAt (const unsigned char* bytes, size_t size, size_t at)
{
    const auto lead = bytes[at];
    if (lead < 0x80)
        return 1;
    const size_t extra = lead >= 0xC2 && lead <= 0xDF   ? 1
                         : lead >= 0xE0 && lead <= 0xEF ? 2
                         : lead >= 0xF0 && lead <= 0xF4 ? 3
                                                        : 0;
    if (extra == 0 || at + extra >= size)
        return 0;
    // Narrower second bytes after E0, ED, F0 and F4: no longer encoding than a character needs,
    // no surrogate, nothing beyond Unicode.
    const unsigned char low = lead == 0xE0 ? 0xA0 : lead == 0xF0 ? 0x90 : 0x80;
    const unsigned char high = lead == 0xED ? 0x9F : lead == 0xF4 ? 0x8F : 0xBF;
    if (bytes[at + 1] < low || bytes[at + 1] > high)
        return 0;
    for (size_t k = 2; k <= extra; ++k)
        if ((bytes[at + k] & 0xC0) != 0x80)
            return 0;
    return extra + 1;
}

void appendCharacter (std::string& out, uint32_t c)
{
    if (c < 0x80)
        out += (char) c;
    else if (c < 0x800)
    {
        out += (char) (0xC0 | (c >> 6));
        out += (char) (0x80 | (c & 0x3F));
    }
    else if (c < 0x10000)
    {
        out += (char) (0xE0 | (c >> 12));
        out += (char) (0x80 | ((c >> 6) & 0x3F));
        out += (char) (0x80 | (c & 0x3F));
    }
    else
    {
        out += (char) (0xF0 | (c >> 18));
        out += (char) (0x80 | ((c >> 12) & 0x3F));
        out += (char) (0x80 | ((c >> 6) & 0x3F));
        out += (char) (0x80 | (c & 0x3F));
    }
}

int hexValue (char c)
{
    return c >= '0' && c <= '9'   ? c - '0'
           : c >= 'a' && c <= 'f' ? c - 'a' + 10
           : c >= 'A' && c <= 'F' ? c - 'A' + 10
                                  : -1;
}

// The reference after an "&" at text: its length up to and with the ";" and its character, or 0.
size_t readReference (const char* text, uint32_t& character)
{
    static const struct
    {
        const char* name;
        char character;
    } entities[] = { { "amp;", '&' }, { "lt;", '<' }, { "gt;", '>' }, { "quot;", '"' }, { "apos;", '\'' } };
    for (const auto& entity : entities)
    {
        const auto length = std::strlen (entity.name);
        if (std::strncmp (text, entity.name, length) == 0)
        {
            character = (uint32_t) entity.character;
            return length;
        }
    }
    if (text[0] != '#')
        return 0;

    const bool hex = text[1] == 'x' || text[1] == 'X';
    const size_t start = hex ? 2 : 1;
    size_t end = start;
    uint32_t value = 0;
    // At most 8 digits, so the value cannot overflow.
    while (end - start < 8 && (hex ? hexValue (text[end]) >= 0 : (text[end] >= '0' && text[end] <= '9')))
        value = value * (hex ? 16 : 10) + (uint32_t) hexValue (text[end++]);
    // A character that exists: no null, nothing beyond Unicode.
    if (end == start || text[end] != ';' || value < 1 || value > 0x10FFFF)
        return 0;
    character = value;
    return end + 1;
}
} // namespace

size_t textLength (const char* bytes, size_t size)
{
    // An empty file's bytes may be no memory at all.
    if (size == 0)
        return 0;
    const auto* end = static_cast<const char*> (std::memchr (bytes, 0, size));
    return end != nullptr ? (size_t) (end - bytes) : size;
}

namespace
{
// The offset of the first byte at or after `at` that the scan must look at (a null byte, a byte of
// 0x80 or above, "!", "&", "\r", or a "\n" that may follow a name), or size: where the processor
// allows, plain ASCII text is skipped sixteen bytes at a time, with the "\n" after a ">" that most
// lines of a document end with.
size_t nextToLookAt (const unsigned char* bytes, size_t size, size_t at)
{
    const auto mustLookAt = [] (unsigned char c)
    { return c == 0 || c >= 0x80 || c == '!' || c == '&' || c == '\n' || c == '\r'; };
#if defined(__SSE2__)
    // The first byte has none before it.
    if (at == 0 && size > 0)
    {
        if (mustLookAt (bytes[0]))
            return 0;
        at = 1;
    }
    const auto zero = _mm_setzero_si128(), bang = _mm_set1_epi8 ('!'), ampersand = _mm_set1_epi8 ('&'),
               newline = _mm_set1_epi8 ('\n'), carriage = _mm_set1_epi8 ('\r'), tagEnd = _mm_set1_epi8 ('>');
    for (; at + 16 <= size; at += 16)
    {
        const auto block = _mm_loadu_si128 (reinterpret_cast<const __m128i*> (bytes + at));
        const auto before = _mm_loadu_si128 (reinterpret_cast<const __m128i*> (bytes + at - 1));
        const auto lineEnds =
            _mm_andnot_si128 (_mm_cmpeq_epi8 (before, tagEnd), _mm_cmpeq_epi8 (block, newline));
        const auto found = _mm_or_si128 (
            _mm_or_si128 (_mm_or_si128 (_mm_cmpeq_epi8 (block, zero), _mm_cmpeq_epi8 (block, bang)),
                          _mm_or_si128 (_mm_cmpeq_epi8 (block, ampersand), _mm_cmpeq_epi8 (block, carriage))),
            lineEnds);
        // The high bit of each byte of 0x80 or above comes with the block itself.
        if (const auto mask = (unsigned) _mm_movemask_epi8 (_mm_or_si128 (found, block)); mask != 0)
            return at + (size_t) __builtin_ctz (mask);
    }
#endif
    for (; at < size; ++at)
        if (mustLookAt (bytes[at]))
            return at;
    return size;
}
} // namespace

CTextFacts scanText (const char* text, size_t size)
{
    CTextFacts facts;
    const auto* bytes = reinterpret_cast<const unsigned char*> (text);
    for (size_t at = nextToLookAt (bytes, size, 0); at < size; at = nextToLookAt (bytes, size, at))
    {
        const auto c = bytes[at];
        if (c == 0)
        {
            facts.length = facts.invalid = at;
            return facts;
        }
        if (c >= 0x80)
        {
            const auto length = sequenceAt (bytes, size, at);
            if (length == 0)
            {
                facts.invalid = at;
                facts.length = at + textLength (text + at, size - at);
                facts.entity = std::string::npos;
                facts.nameLineEnds.clear();
                return facts;
            }
            at += length;
            continue;
        }
        if (c == '&' || c == '\r')
            facts.decodes = true;
        if (c == '!' && facts.entity == std::string::npos && at > 0 && bytes[at - 1] == '<' && size - at >= 7)
        {
            static const char keyword[] = "ENTITY";
            size_t k = 0;
            while (k < 6 && (bytes[at + 1 + k] & ~0x20u) == (unsigned char) keyword[k])
                ++k;
            if (k == 6)
                facts.entity = at - 1;
        }
        else if ((c == '\n' || (c == '\r' && (at + 1 >= size || bytes[at + 1] != '\n'))) && at > 0 &&
                 isNameByte (bytes[at - 1]))
            facts.nameLineEnds.push_back (at);
        ++at;
    }
    facts.length = facts.invalid = size;
    return facts;
}

void appendAsUtf8 (std::string& out, const char* text, size_t size, size_t from)
{
    const auto* bytes = reinterpret_cast<const unsigned char*> (text);
    out.reserve (out.size() + size + (size - from) / 4 + 16);
    out.append (text, from);
    for (size_t at = from; at < size;)
    {
        const auto length = sequenceAt (bytes, size, at);
        if (length > 0)
        {
            out.append (text + at, length);
            at += length;
        }
        else
            appendCharacter (out, bytes[at++]);
    }
}

bool isPlain (const char* text, bool lineEnds)
{
    for (; *text != 0; ++text)
        if (*text == '&' || (lineEnds && *text == '\r'))
            return false;
    return true;
}

void appendDecoded (std::string& out, const char* text, bool lineEnds)
{
    for (const char* p = text; *p != 0;)
    {
        const char* run = p;
        while (*p != 0 && *p != '&' && ! (lineEnds && *p == '\r'))
            ++p;
        out.append (run, (size_t) (p - run));
        if (*p == '&')
        {
            uint32_t character = 0;
            const auto length = readReference (p + 1, character);
            if (length > 0)
            {
                appendCharacter (out, character);
                p += length + 1;
            }
            else
                out += *p++;
        }
        else if (*p == '\r')
        {
            out += '\n';
            p += p[1] == '\n' ? 2 : 1;
        }
    }
}

int readNumber (const char* text)
{
    auto* p = reinterpret_cast<const unsigned char*> (text);
    while (isSpaceByte (*p))
        ++p;
    // White space as the framework knows it, beyond ASCII too.
    if (*p >= 0x80)
        p = reinterpret_cast<const unsigned char*> (
            juce::CharPointer_UTF8 (reinterpret_cast<const char*> (p)).findEndOfWhitespace().getAddress());

    bool negative = false;
    if (*p == '-' || *p == '+')
        negative = *p++ == '-';

    int64_t value = 0;
    while (*p >= '0' && *p <= '9')
    {
        value = std::min ((int64_t) std::numeric_limits<int>::max() + 1, value * 10 + (*p - '0'));
        ++p;
    }
    if (negative)
        value = -value;
    return (int) std::max ((int64_t) std::numeric_limits<int>::min(),
                           std::min ((int64_t) std::numeric_limits<int>::max(), value));
}
} // namespace xmlread
