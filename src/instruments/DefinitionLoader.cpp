// Reading an instrument definition file into a CInstrument.
#include "CInstrument.h"
#include "DefinitionRules.h"
#include "XmlReading.h"
#include "XmlRules.h"
#include "report/Alerts.h"

namespace
{
// An attribute holding this value counts as absent.
constexpr int absentValue = -3802006;

// A record's fields: each child element of one of the names sets its field, the last one
// winning; names match in any letter case.
template <typename Record>
struct Field
{
    const char* name;
    void (*read) (Record&, const xmlread::CElement&);
};

template <typename Record, size_t count>
void readFields (const xmlread::CElement& element, Record& record, const Field<Record> (&fields)[count])
{
    for (const auto child : element.children())
        for (const auto& field : fields)
            if (child.is (field.name))
            {
                field.read (record, child);
                break;
            }
}

// Stored in 8 bits: the value read is cut to its low byte before it is checked.
juce::uint8 lowByte (const xmlread::CElement& element)
{
    return (juce::uint8) (element.getNumber() & 0xff);
}

const Field<CMask> maskFields[] = {
    { "Name", [] (CMask& m, const xmlread::CElement& e) { m.Name = e.getText(); } },
    { "Byte", [] (CMask& m, const xmlread::CElement& e) { m.Byte = lowByte (e); } },
    { "Bit", [] (CMask& m, const xmlread::CElement& e) { m.Bit = lowByte (e); } },
    { "Size", [] (CMask& m, const xmlread::CElement& e) { m.Size = lowByte (e); } },
    { "SourceByte", [] (CMask& m, const xmlread::CElement& e) { m.SourceByte = lowByte (e); } },
    { "SourceBit", [] (CMask& m, const xmlread::CElement& e) { m.SourceBit = lowByte (e); } },
    { "Source", [] (CMask& m, const xmlread::CElement& e) { m.Source = e.getText(); } },
};

const Field<CParam> paramFields[] = {
    { "ParamID", [] (CParam& p, const xmlread::CElement& e) { p.ParamID = e.getText(); } },
    { "FunctionName", [] (CParam& p, const xmlread::CElement& e) { p.FunctionName = e.getText(); } },
    { "Message", [] (CParam& p, const xmlread::CElement& e) { p.Message = e.getText(); } },
    { "ReceiveMessage", [] (CParam& p, const xmlread::CElement& e) { p.ReceiveMessage = e.getText(); } },
    { "ValueRangeMin", [] (CParam& p, const xmlread::CElement& e) { p.ValueRangeMin = e.getNumber(); } },
    { "ValueRangeMax", [] (CParam& p, const xmlread::CElement& e) { p.ValueRangeMax = e.getNumber(); } },
};

std::optional<int> numberAttribute (const xmlread::CElement& element, const char* name)
{
    const auto text = element.findAttribute (name);
    if (! text)
        return std::nullopt;
    const int value = xmlread::readNumber (*text);
    if (value == absentValue)
        return std::nullopt;
    return value;
}

struct Reader
{
    juce::String path;
    xmlread::CDocument& document;

    // An alert about one element, with its place last.
    void report (int code, const juce::String& what, const char* kind, const juce::String& name,
                 const xmlread::CElement& element) const
    {
        showErrorAlert (code, what, path, xmlread::describeRecord (kind, name, document.lineOf (element)));
    }

    // True for an element of the kind the list holds; any other is reported and skipped.
    bool belongs (const xmlread::CElement& list, const xmlread::CElement& child, const char* kind) const
    {
        if (child.is (kind))
            return true;
        report (9, child.getTag(), "list", list.getTag(), child);
        return false;
    }

    void readMasks (const xmlread::CElement& list, CInstrument& instrument,
                    juce::StringArray& maskNames) const
    {
        for (const auto child : list.children())
        {
            if (! belongs (list, child, "Mask"))
                continue;

            CMask mask;
            definitionrules::readMaskFields (child, mask);
            const char* failing = mask.firstFaultyField();

            if (failing != nullptr)
            {
                report (8, failing, "mask", mask.Name, child);
                continue;
            }

            mask.deriveMasks();
            mask.cstype = xmlread::readNumber (child.getAttribute ("cstype", "0")) == 1 ? 1 : 0;
            instrument.masks.push_back (std::move (mask));
            maskNames.add (instrument.masks.back().Name);
        }
    }

    void readValueTexts (const xmlread::CElement& list, CInstrument& instrument,
                         juce::StringArray& names) const
    {
        for (const auto child : list.children())
        {
            if (! belongs (list, child, "ValueText"))
                continue;

            CInstrumentValueText table;
            table.name = child.getAttribute ("name");
            std::vector<CValueText> entries;
            for (const auto entry : child.children())
            {
                if (! belongs (child, entry, "Text"))
                    continue;

                CValueText valueText;
                if (const auto value = numberAttribute (entry, "value"))
                {
                    valueText.min = valueText.max = *value;
                }
                else
                {
                    const auto min = numberAttribute (entry, "min");
                    const auto max = numberAttribute (entry, "max");
                    // The range's size must fit 32 bits; computed in 64 so the check cannot overflow.
                    if (! min || ! max || *min > *max ||
                        (juce::int64) *max - (juce::int64) *min + 1 > std::numeric_limits<int>::max())
                    {
                        report (10, "Text", "value text", table.name, entry);
                        continue;
                    }
                    valueText.min = *min;
                    valueText.max = *max;
                }

                valueText.text = entry.getText();
                if (valueText.text.isNotEmpty())
                    entries.push_back (std::move (valueText));
            }
            table.assign (std::move (entries));

            names.add (table.name);
            instrument.valueTexts.push_back (std::move (table));
        }
    }

    void readParams (const xmlread::CElement& table, CInstrument& instrument,
                     const juce::StringArray& maskNames, const juce::StringArray& valueTextNames) const
    {
        for (const auto child : table.children())
        {
            if (! belongs (table, child, "Param"))
                continue;

            CParam param;
            definitionrules::readParamFields (child, param);
            if (const char* missing = definitionrules::missingParamField (param))
            {
                report (8, missing, "parameter", param.ParamID, child);
                continue;
            }

            for (const auto& name : maskNamesOf (child.getAttribute ("mask")))
                if (const int index = maskNames.indexOf (name); index >= 0)
                    param.maskIndexes.push_back (index);

            const auto valueText = child.getAttribute ("valuetext");
            if (valueText.isNotEmpty())
                param.valueTextIndex = valueTextNames.indexOf (valueText);

            param.momentary = child.getAttribute ("toggle") == "momentary";

            instrument.addParam (std::move (param));
        }
    }
};
} // namespace

void definitionrules::readMaskFields (const xmlread::CElement& element, CMask& mask)
{
    readFields (element, mask, maskFields);
}

void definitionrules::readParamFields (const xmlread::CElement& element, CParam& param)
{
    readFields (element, param, paramFields);
}

bool CInstrument::loadDefinition (const juce::File& file)
{
    filePath = file.getFullPathName();

    const auto document = xmlread::openDocument (file, "InstrumentDefinition");
    if (document == nullptr)
        return false;
    const Reader reader { filePath, *document };
    const auto root = document->getRoot();

    // The identity and pacing as the last of each name gives them, the first mask and value text
    // lists, and every parameter table, in one pass.
    xmlread::CElement maskList, valueTextList;
    std::vector<xmlread::CElement> paramTables;
    const std::pair<const char*, juce::String*> identity[] = {
        { "InstrumentID", &InstrumentID },
        { "ManufacturerName", &ManufacturerName },
        { "ManufacturerID", &ManufacturerID },
        { "DeviceName", &DeviceName },
        { "DeviceID", &DeviceID },
    };
    const std::pair<const char*, int*> pacing[] = {
        { "MinInterval", &MinInterval },
        { "MaxBytesPerSecond", &MaxBytesPerSecond },
    };
    for (const auto child : root.children())
    {
        if (child.is ("ParamTable"))
            paramTables.push_back (child);
        else if (child.is ("MaskList"))
            maskList = maskList ? maskList : child;
        else if (child.is ("ValueTextList"))
            valueTextList = valueTextList ? valueTextList : child;
        else
        {
            for (const auto& [name, value] : identity)
                if (child.is (name))
                {
                    *value = child.getText();
                    break;
                }
            // A negative limit means none, as an absent one does.
            for (const auto& [name, value] : pacing)
                if (child.is (name))
                {
                    *value = juce::jmax (0, child.getNumber());
                    break;
                }
        }
    }

    // Masks and value texts first, so that parameters may name ones that come later in the file.
    juce::StringArray maskNames, valueTextNames;
    if (maskList)
        reader.readMasks (maskList, *this, maskNames);
    if (valueTextList)
        reader.readValueTexts (valueTextList, *this, valueTextNames);
    for (const auto& table : paramTables)
        reader.readParams (table, *this, maskNames, valueTextNames);

    for (const auto& [name, value] : identity)
    {
        if (value->isEmpty())
        {
            reader.report (8, name, "root element", root.getTag(), root);
            return false;
        }
    }

    global = xmlread::readsAsTrue (root.getAttribute ("global"));
    return true;
}
