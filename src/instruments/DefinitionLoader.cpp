// Reading an instrument definition file into a CInstrument.
#include "CInstrument.h"
#include "XmlReading.h"
#include "report/Alerts.h"

namespace
{
// An attribute holding this value counts as absent.
constexpr int absentValue = -3802006;

// Appends the records of one definition to the instrument passed in. A record that fails its
// checks is reported with the path and skipped, and reading goes on with the next one.
struct Reader
{
    juce::String path;

    void report (int code, const juce::String& what) const { showErrorAlert (code, what, path); }

    // Element texts of a record, the last of each name winning.
    static juce::String childText (const juce::XmlElement& record, const juce::String& name)
    {
        // Stays empty when no child has the name, so callers cannot tell a missing element from an
        // empty one. A later empty element also wipes out an earlier text.
        juce::String text;
        for (auto* child : record.getChildIterator())
            if (xmlread::hasTag (*child, name))
                text = xmlread::getText (*child);
        return text;
    }

    // The fallback stands for a missing element, not for an empty one: an empty SourceByte reads
    // as 0 and fails the mask's check instead of becoming 1. The cut to 8 bits turns 256 into 0
    // and 257 into 1.
    static juce::uint8 childByte (const juce::XmlElement& record, const juce::String& name,
                                  juce::uint8 fallback)
    {
        juce::String text;
        bool found = false;
        for (auto* child : record.getChildIterator())
            if (xmlread::hasTag (*child, name))
            {
                text = xmlread::getText (*child);
                found = true;
            }
        // Stored in 8 bits: the value read is cut to its low byte before it is checked.
        return found ? (juce::uint8) (xmlread::readNumber (text) & 0xff) : fallback;
    }

    // Gives no number for a missing attribute or the reserved value. Text without leading digits
    // still counts as present and reads as 0.
    static std::optional<int> numberAttribute (const juce::XmlElement& element, const juce::String& name)
    {
        const auto* text = xmlread::findAttribute (element, name);
        if (text == nullptr)
            return std::nullopt;
        const int value = xmlread::readNumber (*text);
        if (value == absentValue)
            return std::nullopt;
        return value;
    }

    // maskNames grows in step with instrument.masks, because readParams uses a position in the
    // names as an index into the masks. This holds when the instrument has no masks on entry.
    void readMasks (const juce::XmlElement& list, CInstrument& instrument, juce::StringArray& maskNames) const
    {
        for (auto* child : list.getChildIterator())
        {
            // Text between the records is a child too; without this skip it would be reported as
            // an unknown element.
            if (child->isTextElement())
                continue;
            if (! xmlread::hasTag (*child, "Mask"))
            {
                report (9, child->getTagName());
                continue;
            }

            CMask mask;
            mask.Name = childText (*child, "Name");
            mask.Byte = childByte (*child, "Byte", 0);
            mask.Bit = childByte (*child, "Bit", 0);
            mask.Size = childByte (*child, "Size", 0);
            mask.SourceByte = childByte (*child, "SourceByte", 1);
            mask.SourceBit = childByte (*child, "SourceBit", 0);
            mask.Source = childText (*child, "Source");

            // Holds the first failing field, so a mask with several bad fields gives one alert.
            const char* failing = nullptr;
            if (mask.Name.isEmpty())
                failing = "Name";
            else if (mask.Byte == 0)
                failing = "Byte";
            else if (mask.Bit < 1 || mask.Bit > 8)
                failing = "Bit";
            else if (mask.Size < 1 || mask.Size > 8)
                failing = "Size";
            else if (mask.SourceByte == 0)
                failing = "SourceByte";
            else if (mask.SourceBit < 1 || mask.SourceBit > 16)
                failing = "SourceBit";
            else if (mask.Source.isEmpty())
                failing = "Source";

            if (failing != nullptr)
            {
                report (8, failing);
                continue;
            }

            // Needs the checked Bit, SourceBit and Size. Bit 7 with Size 4 gives destMask 0x78,
            // bits 3 to 6; a Size larger than Bit is accepted and loses its lowest bits.
            mask.deriveMasks();
            mask.cstype = xmlread::readNumber (xmlread::getAttribute (*child, "cstype", "0")) == 1 ? 1 : 0;
            instrument.masks.push_back (std::move (mask));
            // Read back from the stored mask, since mask itself has been moved from.
            maskNames.add (instrument.masks.back().Name);
        }
    }

    // Appends a table and its name together, so that a position in names is the table's index in
    // instrument.valueTexts. Rejected entries are left out of their table, but the table stays,
    // even with no entries.
    void readValueTexts (const juce::XmlElement& list, CInstrument& instrument,
                         juce::StringArray& names) const
    {
        for (auto* child : list.getChildIterator())
        {
            if (child->isTextElement())
                continue;
            if (! xmlread::hasTag (*child, "ValueText"))
            {
                report (9, child->getTagName());
                continue;
            }

            CInstrumentValueText table;
            std::vector<CValueText> entries;
            for (auto* entry : child->getChildIterator())
            {
                if (entry->isTextElement())
                    continue;
                if (! xmlread::hasTag (*entry, "Text"))
                {
                    report (9, entry->getTagName());
                    continue;
                }

                CValueText valueText;
                // A usable value attribute wins and min and max are not looked at: a value of 5
                // becomes the range 5 to 5.
                if (const auto value = numberAttribute (*entry, "value"))
                {
                    valueText.min = valueText.max = *value;
                }
                else
                {
                    // Both ends are required. The range 0 to 2147483646 holds 2147483647 values
                    // and passes; one more at either end is rejected.
                    const auto min = numberAttribute (*entry, "min");
                    const auto max = numberAttribute (*entry, "max");
                    // The range's size must fit 32 bits; computed in 64 so the check cannot overflow.
                    if (! min || ! max || *min > *max ||
                        (juce::int64) *max - (juce::int64) *min + 1 > std::numeric_limits<int>::max())
                    {
                        report (10, "Text");
                        continue;
                    }
                    valueText.min = *min;
                    valueText.max = *max;
                }

                valueText.text = xmlread::getText (*entry);
                // Entries without text are dropped with no alert, which keeps the rule that a
                // stored text is never empty.
                if (valueText.text.isNotEmpty())
                    entries.push_back (std::move (valueText));
            }
            table.assign (std::move (entries));

            table.name = xmlread::getAttribute (*child, "name");
            names.add (table.name);
            instrument.valueTexts.push_back (std::move (table));
        }
    }

    // Turns the mask and value-text names of a parameter into indexes, so both name lists must be
    // complete before the call. It appends, so several tables add up in file order.
    void readParams (const juce::XmlElement& table, CInstrument& instrument,
                     const juce::StringArray& maskNames, const juce::StringArray& valueTextNames) const
    {
        for (auto* child : table.getChildIterator())
        {
            if (child->isTextElement())
                continue;
            if (! xmlread::hasTag (*child, "Param"))
            {
                report (9, child->getTagName());
                continue;
            }

            CParam param;
            param.ParamID = childText (*child, "ParamID");
            param.FunctionName = childText (*child, "FunctionName");
            param.Message = childText (*child, "Message");
            param.ValueRangeMin = xmlread::readNumber (childText (*child, "ValueRangeMin"));
            param.ValueRangeMax = xmlread::readNumber (childText (*child, "ValueRangeMax"));

            if (param.ParamID.isEmpty())
            {
                report (8, "ParamID");
                continue;
            }
            if (param.FunctionName.isEmpty())
            {
                report (8, "FunctionName");
                continue;
            }

            // Cuts the list at its commas: "A, B,,C" yields A, B, an empty name and C. Each turn
            // removes a comma or empties the rest, so the loop ends.
            auto remaining = xmlread::getAttribute (*child, "mask");
            while (remaining.isNotEmpty())
            {
                const int comma = remaining.indexOfChar (',');
                const auto name = (comma < 0 ? remaining : remaining.substring (0, comma)).trim();
                remaining = comma < 0 ? juce::String() : remaining.substring (comma + 1).trim();

                // Names match in exact letter case, unlike tags, and the first of equal names is
                // taken. Unknown names are passed over without an alert. The listed order is kept,
                // since masks are applied to the message in that order.
                const int index = maskNames.indexOf (name);
                if (name.isNotEmpty() && index >= 0)
                    param.maskIndexes.push_back (index);
            }

            const auto valueText = xmlread::getAttribute (*child, "valuetext");
            // An unknown name gives -1, the same as having no value texts.
            if (valueText.isNotEmpty())
                param.valueTextIndex = valueTextNames.indexOf (valueText);

            param.momentary = xmlread::getAttribute (*child, "toggle") == "momentary";

            // The ID is copied before the move below empties param. Both lists grow together here,
            // so an ID's position is its parameter's index.
            instrument.ParamIDs.add (param.ParamID);
            instrument.params.push_back (std::move (param));
        }
    }
};
} // namespace

// Fails when the document cannot be opened or an identifying text is missing; bad masks, texts or
// parameters do not fail it. After a failure the instrument may already be partly filled.
bool CInstrument::loadDefinition (const juce::File& file)
{
    filePath = file.getFullPathName();
    const Reader reader { filePath };

    // openDocument raises its own alerts, so nothing is reported here.
    const auto root = xmlread::openDocument (file, "InstrumentDefinition");
    if (root == nullptr)
        return false;

    // Masks and value texts first, so that parameters may name ones that come later in the file.
    juce::StringArray maskNames, valueTextNames;
    // The first MaskList counts and further ones are ignored, as with ValueTextList below; the
    // loop further down reads every ParamTable.
    if (auto* list = xmlread::firstChild (*root, "MaskList"))
        reader.readMasks (*list, *this, maskNames);
    if (auto* list = xmlread::firstChild (*root, "ValueTextList"))
        reader.readValueTexts (*list, *this, valueTextNames);

    // Of repeated identifying elements the last one wins, even when it is empty.
    for (auto* child : root->getChildIterator())
    {
        if (xmlread::hasTag (*child, "InstrumentID"))
            InstrumentID = xmlread::getText (*child);
        else if (xmlread::hasTag (*child, "ManufacturerName"))
            ManufacturerName = xmlread::getText (*child);
        else if (xmlread::hasTag (*child, "ManufacturerID"))
            ManufacturerID = xmlread::getText (*child);
        else if (xmlread::hasTag (*child, "DeviceName"))
            DeviceName = xmlread::getText (*child);
        else if (xmlread::hasTag (*child, "DeviceID"))
            DeviceID = xmlread::getText (*child);
        else if (xmlread::hasTag (*child, "ParamTable"))
            reader.readParams (*child, *this, maskNames, valueTextNames);
    }

    // Pointers to the members, checked in this order; the first empty one is reported and ends the
    // load.
    const std::pair<const char*, const juce::String*> required[] = {
        { "InstrumentID", &InstrumentID },
        { "ManufacturerName", &ManufacturerName },
        { "ManufacturerID", &ManufacturerID },
        { "DeviceName", &DeviceName },
        { "DeviceID", &DeviceID },
    };
    for (const auto& [name, value] : required)
    {
        if (value->isEmpty())
        {
            reader.report (8, name);
            return false;
        }
    }

    global = xmlread::getBoolAttribute (*root, "global", false);
    return true;
}
