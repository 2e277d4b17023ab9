#pragma once

#include "instruments/CInstrument.h"
#include "support/TestSupport.h"

// Alert texts that echo their arguments, so tests see exactly what each alert names.
inline const char* const echoingAlertTable = R"(
"AlertText5" = "%s"
"AlertText6" = "%s|%s"
"AlertText7" = "%s|%s"
"AlertText8" = "%s|%s"
"AlertText9" = "%s|%s"
"AlertText10" = "%s|%s"
"AlertText11" = "%s"
"AlertText12" = "%d|%s"
"AlertText17" = "%s|%s|%s"
"AlertText19" = "%s"
"AlertText23" = "%s"
"AlertText24" = "%s"
"AlertText25" = "%s"
"AlertText55" = "%s"
)";

// Loads definitions from text while recording every alert as "code:arguments".
struct CDefinitionHarness
{
    CTempFolder temp;
    CScopedTranslations table { echoingAlertTable };
    CScriptedServices services;

    juce::File write (const juce::String& name, const juce::String& xml) const
    {
        const auto file = temp.child (name);
        file.getParentDirectory().createDirectory();
        file.replaceWithText (xml, false, false, "\n");
        return file;
    }

    bool load (CInstrument& instrument, const juce::String& xml, const juce::String& name = "test.tevi") const
    {
        return instrument.loadDefinition (write (name, xml));
    }

    juce::StringArray alerts() const
    {
        juce::StringArray lines;
        for (const auto& call : services.presenter.getCalls())
            lines.add (juce::String (call.alert.code) + ":" + call.alert.text);
        return lines;
    }

    // The alerts with the file's path taken out, for tables of expectations.
    juce::StringArray alertsWithoutPath (const juce::String& name = "test.tevi") const
    {
        juce::StringArray lines;
        for (auto line : alerts())
            lines.add (line.replace ("|" + temp.child (name).getFullPathName(), ""));
        return lines;
    }
};

// The text of a definition file for a test to write: every identity element, each as below unless
// set, then what the test adds, in that order.
class CDefinitionXml
{
public:
    CDefinitionXml& id (const juce::String& newID)
    {
        instrumentID = newID;
        return *this;
    }
    CDefinitionXml& manufacturer (const juce::String& name, const juce::String& newID)
    {
        manufacturerName = name;
        manufacturerID = newID;
        return *this;
    }
    CDefinitionXml& device (const juce::String& name, const juce::String& newID)
    {
        deviceName = name;
        deviceID = newID;
        return *this;
    }
    CDefinitionXml& global() { return rootAttributes (" global=\"true\""); }
    // Written as given after the root's tag name, for tests of how attributes are read.
    CDefinitionXml& rootAttributes (const juce::String& attributes)
    {
        attributesText += attributes;
        return *this;
    }
    // Masks, value texts or anything else, after what came before.
    CDefinitionXml& add (const juce::String& xml)
    {
        body += xml;
        return *this;
    }
    CDefinitionXml& parameters (const juce::String& params)
    {
        return add ("<ParamTable>" + params + "</ParamTable>");
    }

    juce::String text() const
    {
        return "<InstrumentDefinition" + attributesText + "><InstrumentID>" + instrumentID +
               "</InstrumentID><ManufacturerName>" + manufacturerName +
               "</ManufacturerName><ManufacturerID>" + manufacturerID + "</ManufacturerID><DeviceName>" +
               deviceName + "</DeviceName><DeviceID>" + deviceID + "</DeviceID>" + body +
               "</InstrumentDefinition>";
    }
    operator juce::String() const { return text(); }

private:
    juce::String instrumentID { "test" }, manufacturerName { "Maker" }, manufacturerID { "m" },
        deviceName { "Device" }, deviceID { "d" };
    juce::String attributesText, body;
};

// A parameter with a name and a range from 0.
inline juce::String parameterXml (const juce::String& id, const juce::String& functionName, int rangeMax)
{
    return "<Param><ParamID>" + id + "</ParamID><FunctionName>" + functionName +
           "</FunctionName><ValueRangeMax>" + juce::String (rangeMax) + "</ValueRangeMax></Param>";
}

// The default definition around the given inner XML.
inline juce::String definition (const juce::String& inner, const juce::String& rootAttributes = {})
{
    return CDefinitionXml().rootAttributes (rootAttributes).add (inner);
}

// The tables' short name for a mask of that geometry.
inline CMask mask (const char* source, int byte, int bit, int size, int sourceBit, int sourceByte = 1,
                   int cstype = 0)
{
    return CMask::make (source, byte, bit, size, sourceBit, sourceByte, cstype);
}
