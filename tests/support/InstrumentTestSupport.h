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

// A complete definition around the given inner XML.
inline juce::String definition (const juce::String& inner, const juce::String& rootAttributes = {})
{
    return "<InstrumentDefinition" + rootAttributes + ">" +
           "<InstrumentID>test</InstrumentID><ManufacturerName>Maker</ManufacturerName>"
           "<ManufacturerID>m</ManufacturerID><DeviceName>Device</DeviceName><DeviceID>d</DeviceID>" +
           inner + "</InstrumentDefinition>";
}
