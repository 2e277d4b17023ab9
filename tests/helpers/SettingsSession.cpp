// A main component in a real window over the virtual MIDI backend, for end-to-end checks driven by
// real mouse and key events: tev_settings_session FOLDER
//
// FOLDER receives two instrument folders, "first" (Acme-Alpha) and "second" (Acme-Alpha,
// Beta-Bravo and the global General-GM), and a console file that plays the surface on
// "Tev Port 1" and reads "first". The surface ports offered are "Tev Port 1" and "Tev Port 2".
// Closing the window tears the main component down, which saves the console file; then
// FOLDER/report.txt lists the surface's identity query, the inputs still started before the
// teardown and every message sent, one "sent OUTPUT HEX" line each.
#include "app/CLookAndFeel.h"
#include "helpers/SessionWindow.h"
#include "instruments/CInstrumentList.h"
#include "platform/VirtualMidiBackend.h"
#include "support/InstrumentTestSupport.h"
#include "surface/TevTranslator.h"

#include <iostream>

namespace
{
juce::String definition (const juce::String& id, const juce::String& maker, const juce::String& device,
                         bool global = false)
{
    CDefinitionXml xml;
    xml.id (id)
        .manufacturer (maker, maker)
        .device (device, device)
        .parameters (parameterXml ("vol", "Volume", 127));
    return global ? xml.global().text() : xml.text();
}

void prepare (const juce::File& folder)
{
    const auto first = folder.getChildFile ("first"), second = folder.getChildFile ("second");
    first.createDirectory();
    second.createDirectory();
    first.getChildFile ("alpha.tevi").replaceWithText (definition ("alpha", "Acme", "Alpha"));
    second.getChildFile ("alpha.tevi").replaceWithText (definition ("alpha", "Acme", "Alpha"));
    second.getChildFile ("bravo.tevi").replaceWithText (definition ("bravo", "Beta", "Bravo"));
    second.getChildFile ("gm.tevi").replaceWithText (definition ("gm", "General", "GM", true));
    folder.getChildFile ("main_console.tevc")
        .replaceWithText (
            "<Console><MidiIn>Tev Port 1</MidiIn><MidiOut>Tev Port 1</MidiOut>"
            "<InstrumentsDirectory>" +
            first.getFullPathName() +
            "</InstrumentsDirectory><InstrumentList><Instrument><InstrumentID>alpha</InstrumentID>"
            "<MidiOut>Synth Port</MidiOut></Instrument></InstrumentList></Console>");
}

juce::String hexOf (const juce::MidiMessage& message)
{
    return juce::String::toHexString (message.getRawData(), message.getRawDataSize()).toUpperCase();
}

} // namespace

int main (int argc, char* argv[])
{
    if (argc < 2)
        return 64;
    const juce::File folder { juce::String (juce::CharPointer_UTF8 (argv[1])) };
    prepare (folder);

    juce::JUCEApplicationBase::createInstance = []() -> juce::JUCEApplicationBase* { return nullptr; };
    juce::ScopedJuceInitialiser_GUI gui;
    CLookAndFeel look; // the program's own, so that the pictures show what users see
    juce::LookAndFeel::setDefaultLookAndFeel (&look);

    CVirtualMidiBackend devices;
    for (auto name : { "Tev Port 1", "Tev Port 2" })
    {
        devices.addInput (name);
        devices.addOutput (name);
    }
    devices.addOutput ("Synth Port");
    ScopedMidiDevices devicesOverride (devices);
    CInstrumentList instruments;
    ScopedInstrumentList instrumentsOverride (instruments);

    juce::StringArray report;
    uint8_t query[TevTranslator::maxMessageLength];
    int length = 0;
    TevTranslator::encodeSurfaceQuery (query, length);
    report.add ("query " + hexOf (juce::MidiMessage (query, length, 0.0)));

    {
        auto window = std::make_unique<CSessionWindow> ("Tev Varnok settings session",
                                                        folder.getChildFile ("main_console.tevc"),
                                                        juce::Point<int> (100, 20));
        std::cout << "ready" << std::endl;
        juce::MessageManager::getInstance()->runDispatchLoop();

        for (auto name : { "Tev Port 1", "Tev Port 2" })
            if (devices.isInputStarted (name))
                report.add (juce::String ("started ") + name);
        window.reset(); // the main component saves the console file
    }

    for (const auto& sent : devices.getSentMessages())
        report.add ("sent " + sent.outputName + " " + hexOf (sent.message));
    // The instruments' ports were opened on the backend, which goes first.
    CInstrumentList none;
    instruments.assignFrom (&none);

    juce::LookAndFeel::setDefaultLookAndFeel (nullptr);
    folder.getChildFile ("report.txt")
        .replaceWithText (report.joinIntoString ("\n") + "\n", false, false, "\n");
    return 0;
}
