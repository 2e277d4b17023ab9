#pragma once

#include "instruments/CInstrumentList.h"
#include "layouts/CLayout.h"
#include "support/InstrumentTestSupport.h"

#include <set>

// Records what binding tells the console.
struct CRecordingConsole : public CInstrumentsInUse
{
    bool addInstrumentInUse (int index) override { return used.insert (index).second; }
    void instrumentsInUseChanged() override { ++changes; }

    std::set<int> used;
    int changes = 0;
};

// A small instrument list in force for the test: "synth" with a few kinds of parameter, and the
// global "gm".
struct CLayoutHarness : public CDefinitionHarness
{
    CLayoutHarness()
    {
        write ("instruments/synth.tevi", synthIdentity().parameters (parameterXml ("vol", "Volume", 127) + R"(
              <Param><ParamID>pan</ParamID><FunctionName>Pan</FunctionName><ValueRangeMin>-1</ValueRangeMin></Param>
              <Param toggle="momentary"><ParamID>hold</ParamID><FunctionName>Hold</FunctionName><ValueRangeMax>1</ValueRangeMax></Param>
              <Param><ParamID>fixed</ParamID><FunctionName>Fixed</FunctionName><ValueRangeMin>5</ValueRangeMin><ValueRangeMax>5</ValueRangeMax></Param>)"));
        write ("instruments/gm.tevi", CDefinitionXml()
                                          .id ("gm")
                                          .manufacturer ("General", "m2")
                                          .device ("GM", "d2")
                                          .global()
                                          .parameters (parameterXml ("vol", "Volume", 127)));
        list.loadFromFolder (temp.child ("instruments"));
        services.presenter.clear();
    }

    // The synth's definition before its parameters, for tests that change them.
    static CDefinitionXml synthIdentity()
    {
        return CDefinitionXml().id ("synth").manufacturer ("Maker", "m1").device ("Synth", "d1");
    }

    // Loads layout XML from a file of its own; alerts are recorded as usual.
    bool loadLayout (CLayout& layout, const juce::String& xml, const juce::String& name = "layout.tevl")
    {
        return layout.load (write (name, xml), &console);
    }

    CInstrumentList list;
    ScopedInstrumentList listOverride { list };
    CRecordingConsole console;
};

inline juce::String controlXml (int id, const juce::String& instrument, const juce::String& param,
                                int channel = 0, const juce::String& extra = {})
{
    return "<Control><ControlID>" + juce::String (id) + "</ControlID><InstrumentID>" + instrument +
           "</InstrumentID><ParamID>" + param + "</ParamID><Channel>" + juce::String (channel) +
           "</Channel>" + extra + "</Control>";
}

inline juce::String layoutXml (const juce::String& inner, const juce::String& id = "layout-1")
{
    return "<CustomLayout><LayoutID>" + id + "</LayoutID>" + inner + "</CustomLayout>";
}
