#pragma once

#include <juce_core/juce_core.h>

#include <optional>
#include <vector>

class CInstrumentList;

// The loaders are lenient so that the files users already have keep working: they skip what they
// do not know and quietly drop what leads nowhere. The strict check tells the file's author about
// each such thing, at its line.
namespace strictcheck
{
enum class CFormat
{
    definition, // .tevi
    layout,     // .tevl
    console,    // .tevc
};

struct CFinding
{
    int line = 0;
    juce::String text;

    bool operator== (const CFinding& other) const { return line == other.line && text == other.text; }
};

// The format a file's extension names (exact case, as the program tells its files), if any.
std::optional<CFormat> formatOf (const juce::File& file);

// The findings of a document's text, by line. With instruments, a layout's controls are also
// looked up there as binding looks them up.
std::vector<CFinding> checkText (const juce::String& text, CFormat format,
                                 const CInstrumentList* instruments = nullptr);

// The same of a file, read as the loaders read it. A file that cannot be read, or is larger than
// its loader reads, gives none: the loader has said why.
std::vector<CFinding> checkFile (const juce::File& file, CFormat format,
                                 const CInstrumentList* instruments = nullptr);
} // namespace strictcheck
