// A main component in a real window over the virtual MIDI backend, whose devices come and go on
// command, for the end-to-end check of a surface plugged in while the program runs:
// tev_live_session FOLDER STRINGS
//
// FOLDER receives an instrument "synth" (Volume: B0 07 vv), a layout with it on control 1 and a
// console file that plays the surface on "Tev Live" and the synth on "Synth Port". Only
// "Synth Port" is there at first. Standard input takes one command a line:
//   plug / unplug          the surface's device "Tev Live" (input and output) comes / goes
//   turn ID STEPS          the surface turns Kivo ID
//   status                 prints "status TEXT", the main window's surface status line
//   monitor                prints "monitor ROWS", the number of rows the MIDI monitor window shows
//                          (-1: closed), then "row LINE" for each
//   quit                   closes the window
// Every message sent prints "sent OUTPUT HEX"; the surface answers its identity query.
#include "app/CLookAndFeel.h"
#include "app/Localisation.h"
#include "editor/CMidiMonitorWindow.h"
#include "helpers/SessionWindow.h"
#include "instruments/CInstrumentList.h"
#include "platform/VirtualMidiBackend.h"
#include "support/InstrumentTestSupport.h"
#include "support/LayoutTestSupport.h"
#include "surface/SurfaceSends.h"

#include <iostream>
#include <mutex>
#include <thread>

namespace
{
const juce::String surfaceName { "Tev Live" };

void prepare (const juce::File& folder)
{
    const auto instruments = folder.getChildFile ("instruments");
    instruments.createDirectory();
    CDefinitionXml xml;
    xml.id ("synth").manufacturer ("Live", "lv").device ("Synth", "sy");
    instruments.getChildFile ("synth.tevi")
        .replaceWithText (xml.text().replace (
            "</InstrumentDefinition>",
            "<MaskList><Mask><Name>data</Name><Source>Data</Source><Byte>3</Byte><Bit>7</Bit><Size>7</Size>"
            "<SourceBit>7</SourceBit></Mask></MaskList><ParamTable><Param "
            "mask=\"data\"><ParamID>vol</ParamID>"
            "<FunctionName>Volume</FunctionName><Message>B0 07 00</Message><ValueRangeMax>127</ValueRangeMax>"
            "</Param></ParamTable></InstrumentDefinition>"));
    const auto layout = folder.getChildFile ("live.tevl");
    layout.replaceWithText (layoutXml (controlXml (1, "synth", "vol"), "live-layout"));
    folder.getChildFile ("main_console.tevc")
        .replaceWithText (
            "<Console><MidiIn>" + surfaceName + "</MidiIn><MidiOut>" + surfaceName +
            "</MidiOut><InstrumentsDirectory>" + instruments.getFullPathName() +
            "</InstrumentsDirectory><LayoutList><Layout><LayoutPath>" + layout.getFullPathName() +
            "</LayoutPath></Layout></LayoutList><Split><SplitItem><SplitPosition>0</SplitPosition>"
            "<LayoutID>live-layout</LayoutID><StartControl>1</StartControl></SplitItem></Split>"
            "<InstrumentList><Instrument><InstrumentID>synth"
            "</InstrumentID><MidiOut>Synth Port</MidiOut></Instrument></InstrumentList></Console>");
}

juce::String hexOf (const juce::MidiMessage& message)
{
    return juce::String::toHexString (message.getRawData(), message.getRawDataSize()).toUpperCase();
}

std::mutex printing;
void print (const juce::String& line)
{
    const std::lock_guard<std::mutex> lock (printing);
    std::cout << line << std::endl;
}

} // namespace

int main (int argc, char* argv[])
{
    if (argc < 3)
        return 64;
    const juce::File folder { juce::String (juce::CharPointer_UTF8 (argv[1])) };
    prepare (folder);
    // The texts users read.
    installLocalisation (juce::File (juce::String (juce::CharPointer_UTF8 (argv[2]))));

    juce::JUCEApplicationBase::createInstance = []() -> juce::JUCEApplicationBase* { return nullptr; };
    juce::ScopedJuceInitialiser_GUI gui;
    CLookAndFeel look;
    juce::LookAndFeel::setDefaultLookAndFeel (&look);

    CVirtualMidiBackend devices;
    devices.addOutput ("Synth Port");
    ScopedMidiDevices devicesOverride (devices);
    CInstrumentList instruments;
    ScopedInstrumentList instrumentsOverride (instruments);

    devices.setSendObserver (
        [&devices] (const CVirtualMidiBackend::CSentMessage& sent)
        {
            print ("sent " + sent.outputName + " " + hexOf (sent.message));
            if (sent.outputName == surfaceName && surfacesends::isSurfaceQuery (sent.message))
                devices.inject (surfaceName, surfacesends::queryReply());
        });

    {
        auto window = std::make_unique<CSessionWindow> (
            "Tev Varnok live session", folder.getChildFile ("main_console.tevc"), juce::Point<int> (20, 20));
        auto* main = window->main;

        auto run = [&] (const juce::String& line)
        {
            const auto words = juce::StringArray::fromTokens (line, false);
            const auto command = words[0];
            if (command == "plug")
            {
                devices.addInput (surfaceName);
                devices.addOutput (surfaceName);
            }
            else if (command == "unplug")
            {
                devices.removeInput (devices.getInputNames().indexOf (surfaceName));
                devices.removeOutput (devices.getOutputNames().indexOf (surfaceName));
            }
            else if (command == "turn")
                devices.inject (surfaceName,
                                surfacesends::turn (words[1].getIntValue(), words[2].getIntValue()));
            else if (command == "status")
                print ("status " + main->getSurfaceStatusLabel()->getText());
            else if (command == "monitor")
            {
                const auto* monitorWindow = main->getMidiMonitorWindow();
                const auto* monitor = monitorWindow != nullptr ? monitorWindow->getMonitor() : nullptr;
                print ("monitor " + juce::String (monitor != nullptr ? monitor->getNumShownRows() : -1));
                for (int row = 0; monitor != nullptr && row < monitor->getNumShownRows(); ++row)
                    print ("row " + monitor->getShownLine (row));
            }
            else if (command == "quit")
                juce::MessageManager::getInstance()->stopDispatchLoop();
        };

        // Commands are read off the message thread and run on it, one after another.
        std::thread reader (
            [&run]
            {
                std::string line;
                while (std::getline (std::cin, line))
                {
                    const juce::String command (line);
                    juce::MessageManager::callAsync ([&run, command] { run (command); });
                    if (command.trim() == "quit")
                        return;
                }
                juce::MessageManager::callAsync (
                    [] { juce::MessageManager::getInstance()->stopDispatchLoop(); });
            });

        print ("ready");
        juce::MessageManager::getInstance()->runDispatchLoop();
        reader.join();
        window.reset();
    }

    devices.setSendObserver (nullptr);
    CInstrumentList none;
    instruments.assignFrom (&none);
    juce::LookAndFeel::setDefaultLookAndFeel (nullptr);
    return 0;
}
