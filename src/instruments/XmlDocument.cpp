// The tree the loaders walk: pugixml's, parsed in place in the file's bytes.
#include "XmlDecoding.h"
#include "XmlReading.h"
#include "XmlRules.h"

#include "report/AlertFormat.h"

#include <algorithm>
#include <cstring>

namespace xmlread
{
namespace
{
bool isBlank (const char* text)
{
    while (isSpaceByte ((unsigned char) *text))
        ++text;
    return *text == 0;
}

juce::String asString (const std::string& text)
{
    return juce::String::fromUTF8 (text.data(), (int) text.size());
}

// What an element holds, in order: its texts and its child elements. Adjacent pieces of
// character data (split by the comments and processing instructions between them) form one
// text, left out when it is all white space; each CDATA section is a text of its own, kept
// whatever it holds.
template <typename VisitText, typename VisitElement>
void visitContent (const pugi::xml_node& element, VisitText&& visitText, VisitElement&& visitElement)
{
    std::string run;
    bool inRun = false;
    auto endRun = [&]
    {
        if (inRun && ! isBlank (run.c_str()))
            visitText (run);
        run.clear();
        inRun = false;
    };

    // A text before any child is kept as the element's value.
    if (*element.value() != 0)
    {
        appendDecoded (run, element.value(), true);
        inRun = true;
    }
    for (auto child = element.first_child(); child; child = child.next_sibling())
    {
        if (child.type() == pugi::node_pcdata)
        {
            appendDecoded (run, child.value(), true);
            inRun = true;
            continue;
        }
        endRun();
        if (child.type() == pugi::node_cdata)
        {
            run = child.value();
            visitText (run);
            run.clear();
        }
        else if (child.type() == pugi::node_element)
            visitElement (child);
    }
    endRun();
}

// The one text an element holds when it holds no other, or null.
const char* onlyText (const pugi::xml_node& element)
{
    for (auto child = element.first_child(); child; child = child.next_sibling())
        if (child.type() == pugi::node_pcdata || child.type() == pugi::node_cdata)
            return nullptr;
    return element.value();
}

juce::String decodedValue (const pugi::xml_attribute& attribute)
{
    if (isPlain (attribute.value(), false))
        return juce::String (juce::CharPointer_UTF8 (attribute.value()));
    std::string value;
    appendDecoded (value, attribute.value(), false);
    return asString (value);
}
} // namespace

juce::String CElement::getTag() const
{
    return juce::String (juce::CharPointer_UTF8 (node.name()));
}

const char* CElement::getPlainText() const
{
    const auto* text = onlyText (node);
    return text != nullptr && (plainTexts || isPlain (text, true)) ? text : nullptr;
}

juce::String CElement::getText() const
{
    // Most elements hold one text with nothing to decode: it is read where it stands.
    if (const auto* text = getPlainText())
        return isBlank (text) ? juce::String() : juce::String (juce::CharPointer_UTF8 (text));

    std::string text;
    visitContent (
        node, [&text] (const std::string& piece) { text += piece; }, [] (const pugi::xml_node&) {});
    return asString (text);
}

juce::String CSharedTexts::textOf (const CElement& element)
{
    const auto* raw = element.getPlainText();
    if (raw == nullptr)
        return element.getText();
    for (const auto* entry : recent)
        if (entry != nullptr && std::strcmp (entry->first.data(), raw) == 0)
            return entry->second;

    const std::string_view view (raw);
    auto found = known.find (view);
    if (found == known.end())
    {
        auto text = isBlank (raw) ? juce::String() : juce::String (juce::CharPointer_UTF8 (raw));
        if (known.size() >= maxKnown)
            return text;
        found = known.emplace (view, std::move (text)).first;
    }
    recent[1] = recent[0];
    recent[0] = &*found;
    return found->second;
}

int CElement::getNumber() const
{
    if (const auto* text = getPlainText())
        return readNumber (text);
    return readNumber (getText().toRawUTF8());
}

std::optional<juce::String> CElement::findAttribute (const char* name) const
{
    for (auto attribute = node.first_attribute(); attribute; attribute = attribute.next_attribute())
        if (namesMatch (attribute.name(), name))
            return decodedValue (attribute);
    return std::nullopt;
}

juce::String CElement::getAttribute (const char* name, const juce::String& fallback) const
{
    return findAttribute (name).value_or (fallback);
}

bool CElement::getBoolAttribute (const char* name, bool fallback) const
{
    const auto value = findAttribute (name);
    return value ? readsAsTrue (*value) : fallback;
}

CElement CElement::firstChild (const char* name) const
{
    for (const auto child : children())
        if (child.is (name))
            return child;
    return {};
}

size_t CElement::getOffset() const
{
    // The parser gives where the name starts, one after the "<".
    const auto offset = node.offset_debug();
    return offset > 0 ? (size_t) offset - 1 : 0;
}

std::unique_ptr<juce::XmlElement> CElement::toJuceElement() const
{
    auto element = std::make_unique<juce::XmlElement> (getTag());
    for (auto attribute = node.first_attribute(); attribute; attribute = attribute.next_attribute())
    {
        const juce::String name (juce::CharPointer_UTF8 (attribute.name()));
        // A name given twice keeps its first value, the one every reader takes.
        bool given = false;
        for (int i = 0; i < element->getNumAttributes() && ! given; ++i)
            given = element->getAttributeName (i) == name;
        if (! given)
            element->setAttribute (juce::Identifier (name), decodedValue (attribute));
    }
    visitContent (
        node,
        [&element] (const std::string& text)
        { element->addChildElement (juce::XmlElement::createTextElement (asString (text))); },
        [this, &element] (const pugi::xml_node& child)
        { element->addChildElement (elementOf (child).toJuceElement().release()); });
    return element;
}

//==================================================================================================
namespace
{
constexpr unsigned int parseOptions = pugi::parse_cdata | pugi::parse_embed_pcdata | pugi::parse_fragment;

// The first element nested deeper than the limit, or none. The library's own walk: every node of
// a large file is visited, and a step of ours would be several calls into the library each.
pugi::xml_node tooDeep (pugi::xml_node& document)
{
    struct CDepthWalker : pugi::xml_tree_walker
    {
        pugi::xml_node found;
        bool for_each (pugi::xml_node& node) override
        {
            // depth() counts from 0 for the document's own children.
            if (depth() + 1 > maxNestingDepth && node.type() == pugi::node_element)
            {
                found = node;
                return false;
            }
            return true;
        }
    } walker;
    document.traverse (walker);
    return walker.found;
}
} // namespace

bool CDocument::parse (juce::MemoryBlock&& bytes, juce::String& error, CTextPlace& errorPlace)
{
    tree.reset();
    lostLineEnds.clear();
    plainTexts = false;
    places.reset();
    error.clear();
    errorPlace = {};

    text = std::move (bytes);
    auto facts = scanText (static_cast<const char*> (text.getData()), text.getSize());
    size = facts.length;
    if (facts.invalid < size)
    {
        // Converted only when there is something to convert.
        std::string converted;
        appendAsUtf8 (converted, static_cast<const char*> (text.getData()), size, facts.invalid);
        text.replaceAll (converted.data(), converted.size());
        facts = scanText (converted.data(), converted.size());
        size = converted.size();
    }
    // A terminator of our own, which the parser overwrites instead of the text's last byte, and
    // the bytes that may be read past it.
    text.setSize (size + 1 + readablePastText, false);
    std::memset (static_cast<char*> (text.getData()) + size, 0, 1 + readablePastText);
    auto* chars = static_cast<char*> (text.getData());

    auto fail = [&] (const juce::String& description, size_t offset)
    {
        error = description;
        errorPlace = placeOf (offset);
        tree.reset();
        return false;
    };

    if (facts.entity != std::string::npos)
        return fail ("entity declarations are not accepted", facts.entity);

    // The parser ends a name with a terminator where the byte after it stands; where that was a
    // line end, the places after it would lose a line. Line ends after a name byte were noted
    // before parsing; those the parser left standing are dropped after it.
    lostLineEnds = std::move (facts.nameLineEnds);
    plainTexts = ! facts.decodes;
    const auto result = tree.load_buffer_inplace (chars, size + 1, parseOptions, pugi::encoding_utf8);
    // Only names end where a mark stands: one in a text, a comment or a value is still there.
    lostLineEnds.erase (std::remove_if (lostLineEnds.begin(), lostLineEnds.end(),
                                        [chars] (size_t offset) { return chars[offset] != 0; }),
                        lostLineEnds.end());
    if (! result)
    {
        // The parser puts an element left open at the last text before the end; where no
        // closing tag of another name stands there, what is missing is due where the text ends.
        // (A "<" that ends a text is one of the parser's terminators by now.)
        auto offset = (size_t) juce::jmax ((ptrdiff_t) 0, result.offset);
        if (result.status == pugi::status_end_element_mismatch)
        {
            auto name = offset;
            while (name > 0 && isNameByte ((unsigned char) chars[name - 1]))
                --name;
            if (name < 2 || (chars[name - 2] != '<' && chars[name - 2] != 0) || chars[name - 1] != '/')
                offset = size;
        }
        return fail (result.description(), offset);
    }

    // One root element and nothing else: a fragment is parsed so that what stands around it shows.
    const auto root = getRoot().node;
    if (! root)
        return fail ("no root element", size);
    for (auto node = tree.first_child(); node; node = node.next_sibling())
    {
        if (node == root)
            continue;
        // A text there begins with the white space before it: the place is where it shows.
        auto offset = node.type() == pugi::node_element
                          ? CElement (node).getOffset()
                          : (size_t) juce::jmax ((ptrdiff_t) 0, node.offset_debug());
        for (const char* p = node.value();
             node.type() != pugi::node_element && isSpaceByte ((unsigned char) *p); ++p)
            ++offset;
        return fail (offset < CElement (root).getOffset() ? "content before the root element"
                                                          : "content after the root element",
                     offset);
    }

    pugi::xml_node document = tree;
    if (const auto deep = tooDeep (document))
        return fail ("elements nested more than " + juce::String (maxNestingDepth) + " levels deep",
                     CElement (deep).getOffset());
    return true;
}

CElement CDocument::getRoot() const
{
    for (auto node = tree.first_child(); node; node = node.next_sibling())
        if (node.type() == pugi::node_element)
            return CElement (node, plainTexts);
    return {};
}

CTextPlace CDocument::placeOf (size_t offset)
{
    const auto* chars = static_cast<const char*> (text.getData());
    offset = juce::jmin (offset, size);
    if (! places)
        places.emplace (chars, size);
    auto place = places->placeOf (offset);
    if (lostLineEnds.empty())
        return place;

    // The parser's terminators read as one character each; those noted were line ends.
    const auto lost =
        (size_t) (std::lower_bound (lostLineEnds.begin(), lostLineEnds.end(), offset) - lostLineEnds.begin());
    if (lost == 0)
        return place;
    place.line += (int) lost;
    // Counted from the last one lost, unless a line end that stayed comes after it.
    const auto lastLost = lostLineEnds[lost - 1];
    const auto after = placeOfOffset (chars + lastLost + 1, size - lastLost - 1, offset - lastLost - 1);
    if (after.line == 1)
        place.column = after.column;
    return place;
}

juce::String describePlace (const CTextPlace& place)
{
    const auto format = juce::LocalisedStrings::translateWithCurrentMappings ("line %d, column %d");
    return formatAlertText (format, { place.line, place.column });
}

juce::String describeRecord (const char* kind, const juce::String& name, int line)
{
    const auto translatedKind = juce::LocalisedStrings::translateWithCurrentMappings (kind);
    if (name.isEmpty())
        return formatAlertText (juce::LocalisedStrings::translateWithCurrentMappings ("the %s at line %d"),
                                { translatedKind, line });
    return formatAlertText (juce::LocalisedStrings::translateWithCurrentMappings ("%s %s (line %d)"),
                            { translatedKind, name, line });
}
} // namespace xmlread
