/*
 * Runs a real CConsole on virtual MIDI ports and keeps what it tells its listener and what it
 * sends. The harness writes and loads an instrument, builds the console, then links the listener
 * back to it. A test usually calls connect, injects surface messages, and reads the outcome from
 * the listener's fields or from sentTo. The listener's records add up or are overwritten and are
 * not cleared here, whereas sentTo returns only what is new for its port.
 */
#pragma once

#include "console/CConsole.h"
#include "platform/VirtualMidiBackend.h"
#include "support/LayoutTestSupport.h"
#include "surface/SurfaceSends.h"
#include "widgets/LcdFont.h"

#include <map>

// Two of the callbacks, switchEditMode and ensureEditedLayout, also act on the console once it is
// set; the others only record.
struct CRecordingListener : public CConsoleListener
{
    void showLayoutCaption (const CLayout* layout, int page) override
    {
        // A layout named "A" on page 2 gives "A@2"; a null layout gives "none".
        captions.add (layout != nullptr ? layout->LayoutName + "@" + juce::String (page)
                                        : juce::String ("none"));
    }
    void showLayoutIndex (int index) override { indexes.push_back (index); }
    void switchEditMode (bool edit) override
    {
        // Recorded whether or not it is followed, so a test can see a request that left the mode
        // alone.
        editSwitches.push_back (edit);
        if (followsEditSwitch && console != nullptr)
            console->setEditMode (edit);
    }
    void refreshInstrumentTree() override { ++treeRefreshes; }
    void showModified (bool modified) override { modifiedStates.push_back (modified); }
    void layoutRenamed (int index) override
    {
        ++layoutListRefreshes;
        renamedLayouts.push_back (index);
    }
    void setSelection (CControl* control, CDisplayGroup* group, CDisplayGroup* bank) override
    {
        // Only the latest selection is kept, as pointers this struct does not own; selectionCalls
        // tells a repeated call with the same selection from no call.
        selected = { control, group, bank };
        ++selectionCalls;
    }
    void setSelectionFlags (bool canGroup, bool controlSelected) override
    {
        flags = { canGroup, controlSelected };
    }
    void showEditStatus (const juce::String& status) override { statuses.add (status); }
    // What a main component does: edit the first layout, when there is one.
    void ensureEditedLayout() override
    {
        ++ensureCalls;
        if (console != nullptr)
            console->showLayout (0, 0, false, true, false);
    }

    juce::StringArray statuses;

    struct Selected
    {
        CControl* control = nullptr;
        CDisplayGroup* group = nullptr;
        CDisplayGroup* bank = nullptr;
    };
    struct Flags
    {
        bool canGroup = false;
        bool controlSelected = false;
    };

    // Not owned. Null while the console is being constructed or destroyed, so callbacks from those
    // phases are recorded without calling back into it.
    CConsole* console = nullptr;
    bool followsEditSwitch = false; // as the main component does
    juce::StringArray captions;
    std::vector<int> indexes;
    std::vector<bool> editSwitches;
    int treeRefreshes = 0;
    std::vector<bool> modifiedStates;
    int layoutListRefreshes = 0;
    std::vector<int> renamedLayouts;
    Selected selected;
    Flags flags;
    int selectionCalls = 0;
    int ensureCalls = 0;
};

// What the console keeps to itself, for tests to look at.
struct CConsoleTestAccess
{
    static int clipboardOrigin (const CConsole& console) { return console.clipboardOrigin; }
};

// A console on the virtual backend: the surface on ports "Tev", an instrument "keys" on "Keys".
struct CConsoleHarness : public CLayoutHarness
{
    CConsoleHarness()
    {
        // The order matters: output 0 is "Tev", which connect opens, and output 1 is "Keys", which
        // setMidiOutput (1) gives to the instrument.
        devices.addInput ("Tev");
        devices.addOutput ("Tev");
        devices.addOutput ("Keys");
        write ("instruments/keys.tevi", R"(<InstrumentDefinition>
            <InstrumentID>keys</InstrumentID><ManufacturerName>Test</ManufacturerName>
            <ManufacturerID>t</ManufacturerID><DeviceName>Keys</DeviceName><DeviceID>k</DeviceID>
            <MaskList>
              <Mask><Name>ch</Name><Source>Channel</Source><Byte>1</Byte><Bit>4</Bit><Size>4</Size><SourceBit>4</SourceBit></Mask>
              <Mask><Name>data</Name><Source>Data</Source><Byte>3</Byte><Bit>7</Bit><Size>7</Size><SourceBit>7</SourceBit></Mask>
            </MaskList>
            <ParamTable>
              <Param mask="ch,data"><ParamID>vol</ParamID><FunctionName>Volume</FunctionName><Message>B0 07 00</Message><ValueRangeMax>127</ValueRangeMax></Param>
              <Param toggle="momentary"><ParamID>pad</ParamID><FunctionName>Pad</FunctionName><Message>90 3C 7F 90 3C 00</Message><ValueRangeMax>127</ValueRangeMax></Param>
              <Param mask="data"><ParamID>switch</ParamID><FunctionName>Switch</FunctionName><Message>B0 41 00</Message><ValueRangeMax>1</ValueRangeMax></Param>
              <Param mask="data" valuetext="levels"><ParamID>spread</ParamID><FunctionName>Spread</FunctionName><Message>B0 10 00</Message><ValueRangeMax>100</ValueRangeMax></Param>
            </ParamTable>
            <ValueTextList><ValueText name="levels"><Text value="1">Low</Text><Text value="2"> </Text></ValueText></ValueTextList>
            </InstrumentDefinition>)");
        // The base constructor already loaded this folder, but before keys.tevi was written to it,
        // so it is read again.
        list.loadFromFolder (temp.child ("instruments"));
        list.findInstrument ("keys")->setMidiOutput (1);
        // Drops alerts recorded during loading, so that a test sees only those it causes.
        services.presenter.clear();
        console = std::make_unique<CConsole> (&listener);
        listener.console = console.get();
        console->surfacePauseMs = 0;
        createLcdFont(); // so that pictures of the panel show the LCD texts
    }

    ~CConsoleHarness()
    {
        listener.console = nullptr;
        console.reset();
        deleteLcdFont();
        // The instruments' ports were opened on this backend, which goes first.
        CInstrumentList none;
        list.assignFrom (&none);
    }

    // With answer false the ports are open but the surface's reply to the query is not injected.
    void connect (bool answer = true)
    {
        console->openSurfaceInput (0);
        console->openSurfaceOutput (0);
        if (answer)
            identify();
        // Called for the side effect: what connecting sent counts as seen, so a test's next sentTo
        // starts after it.
        sentTo ("Tev");
        sentTo ("Keys");
    }

    void identify() { inject (surfacesends::queryReply()); }

    // The surface sends this message; returns once the console has handled it.
    void inject (const juce::MidiMessage& message)
    {
        devices.inject ("Tev", message);
        devices.waitUntilDelivered (10000);
    }

    // The surface's switch or Kivo id pressed, then released.
    void pressAndRelease (int id)
    {
        inject (surfacesends::push (id, true));
        inject (surfacesends::push (id, false));
    }

    // What was sent to one output since the last look at it, as hex lines.
    juce::StringArray sentTo (const juce::String& port)
    {
        juce::StringArray lines;
        const auto sent = devices.getSentMessages();
        // A port not asked about before starts at 0. With 3 messages seen and 5 sent to the port
        // by now, indexes 0 to 2 are skipped, 3 and 4 are returned, and seen becomes 5.
        auto& seen = consumed[port];
        size_t index = 0;
        for (const auto& message : sent)
        {
            if (message.outputName != port)
                continue;
            if (index++ >= seen)
                lines.add (
                    juce::String::toHexString (message.message.getRawData(), message.message.getRawDataSize())
                        .toUpperCase());
        }
        seen = index;
        return lines;
    }

    // Loads a layout and gives it to the console, shown.
    CLayout* showLayoutXml (const juce::String& xml, const juce::String& name = "shown.tevl")
    {
        auto layout = std::make_unique<CLayout>();
        layout->load (write (name, xml), console.get());
        // Taken before the move, which empties the unique_ptr; the console then owns the layout
        // and the caller must not delete it.
        auto* raw = layout.get();
        console->addLayout (std::move (layout), true);
        return raw;
    }

    // Members are built in this order, after the base class and its list, and destroyed in
    // reverse. The backend and its override are therefore in place before the console exists.
    CVirtualMidiBackend devices;
    ScopedMidiDevices devicesOverride { devices };
    std::map<juce::String, size_t> consumed;
    CRecordingListener listener;
    std::unique_ptr<CConsole> console;
};
