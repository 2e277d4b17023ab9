#pragma once

#include "app/CAppMainHost.h"
#include "editor/CMainComponent.h"
#include "platform/VirtualMidiBackend.h"
#include "settings/CInstrumentsSettingsComponent.h"
#include "settings/CSettingsComponent.h"
#include "settings/CSettingsTabbedComponent.h"
#include "settings/CSettingsWindow.h"
#include "settings/CTevSettingsComponent.h"
#include "support/LayoutTestSupport.h"

#include <gtest/gtest.h>

#include <functional>

// Counts how often the instrument tree would be rebuilt.
class CCountingMainComponent : public CMainComponent
{
public:
    using CMainComponent::CMainComponent;
    void refreshInstrumentTree() override
    {
        ++treeRefreshes;
        CMainComponent::refreshInstrumentTree();
    }
    int treeRefreshes = 0;
};

// A definition whose IDs are its names, with a volume.
inline juce::String instrumentXml (const juce::String& id, const juce::String& maker,
                                   const juce::String& device, bool global = false)
{
    auto xml = CDefinitionXml().id (id).manufacturer (maker, maker).device (device, device);
    if (global)
        xml.global();
    return xml.parameters (parameterXml ("vol", "Volume", 127));
}

// A main component on the virtual backend (surface ports "Tev A" to "Tev C", instrument output
// "Synth Out") whose console reads the folder "instruments":
//   0 Acme-Bass, 1 Beta-Pad, 2 General-GM (global), 3 Maker-Synth, 4 Zed-Organ;
// synth (on "Synth Out", channel 5) and pad are in use, and layout "a" plays synth. The folder
// "other" holds 0 Acme-Lead, 1 Beta-Pad (global there), 2 General-GM2 (global), 3 Maker-Synth.
struct CSettingsHarness : public CLayoutHarness
{
    CSettingsHarness()
    {
        for (auto name : { "Tev A", "Tev B", "Tev C" })
        {
            devices.addInput (name);
            devices.addOutput (name);
        }
        devices.addOutput ("Synth Out");

        write ("instruments/bass.tevi", instrumentXml ("bass", "Acme", "Bass"));
        write ("instruments/pad.tevi", instrumentXml ("pad", "Beta", "Pad"));
        write ("instruments/organ.tevi", instrumentXml ("organ", "Zed", "Organ"));
        write ("other/lead.tevi", instrumentXml ("lead", "Acme", "Lead"));
        write ("other/pad.tevi", instrumentXml ("pad", "Beta", "Pad", true));
        write ("other/gm2.tevi", instrumentXml ("gm2", "General", "GM2", true));
        write ("other/synth.tevi", instrumentXml ("synth", "Maker", "Synth"));
        temp.child ("empty").createDirectory();
        write ("a.tevl", layoutXml (controlXml (1, "synth", "vol"), "id-a"));

        write ("main_console.tevc", "<Console><InstrumentsDirectory>" + folder ("instruments") +
                                        "</InstrumentsDirectory><LayoutList><Layout><LayoutPath>" +
                                        temp.child ("a.tevl").getFullPathName() +
                                        "</LayoutPath></Layout></LayoutList><InstrumentList>"
                                        "<Instrument><InstrumentID>synth</InstrumentID><MidiOut>Synth "
                                        "Out</MidiOut><Channels>5</Channels></Instrument>"
                                        "<Instrument><InstrumentID>pad</InstrumentID></Instrument>"
                                        "</InstrumentList></Console>");
        main = std::make_unique<CCountingMainComponent> (temp.child ("main_console.tevc"), &host);
        console().surfacePauseMs = 0;
        main->treeRefreshes = 0;
        services.presenter.clear();
    }

    ~CSettingsHarness()
    {
        main.reset();
        // The instruments' ports were opened on this backend, which goes first.
        CInstrumentList none;
        list.assignFrom (&none);
    }

    juce::String folder (const juce::String& name) const { return temp.child (name).getFullPathName(); }
    CConsole& console() { return *main->getConsole(); }

    // Opens the settings window with the Settings button and runs the script inside its modal
    // loop; returns the window's result.
    int runSettings (std::function<void (CSettingsWindow&)> script)
    {
        int result = -1;
        services.presenter.answerModalLoop (
            [&] (juce::Component& component)
            {
                auto* window = dynamic_cast<CSettingsWindow*> (&component);
                EXPECT_NE (window, nullptr);
                EXPECT_TRUE (main->isSettingsWindowShowing());
                if (window != nullptr)
                {
                    script (*window);
                    result = window->isFinished() ? window->getResult() : -1;
                }
                return result;
            });
        main->clickSettings();
        EXPECT_FALSE (main->isSettingsWindowShowing());
        return result;
    }

    static CSettingsComponent& settingsOf (CSettingsWindow& window) { return *window.getSettingsComponent(); }
    static CTevSettingsComponent& tevPage (CSettingsWindow& window)
    {
        return *settingsOf (window).getTabs()->getTevPage();
    }
    // Shows the "Instruments" tab, which builds its page.
    static CInstrumentsSettingsComponent& instrumentsPage (CSettingsWindow& window)
    {
        auto& tabs = *settingsOf (window).getTabs();
        tabs.setCurrentTabIndex (1);
        return *tabs.getInstrumentsPage();
    }
    static void ok (CSettingsWindow& window)
    {
        settingsOf (window).buttonClicked (settingsOf (window).getOkButton());
    }
    static void cancel (CSettingsWindow& window)
    {
        settingsOf (window).buttonClicked (settingsOf (window).getCancelButton());
    }

    // The instruments of the program's list, as display names at the given indexes.
    static juce::StringArray namesOf (const CInstrumentList& instruments, const juce::SortedSet<int>& indexes)
    {
        juce::StringArray names;
        for (int index : indexes)
            names.add (instruments.getInstrument (index) != nullptr
                           ? instruments.getInstrument (index)->getDisplayName()
                           : juce::String ("?"));
        return names;
    }

    std::vector<const CInstrument*> programInstruments() const
    {
        std::vector<const CInstrument*> pointers;
        for (int i = 0; i < list.size(); ++i)
            pointers.push_back (list.getInstrument (i));
        return pointers;
    }

    CVirtualMidiBackend devices;
    ScopedMidiDevices devicesOverride { devices };
    CAppMainHost host; // the program's zoom
    std::unique_ptr<CCountingMainComponent> main;
};

// A double-click as the list box hands it to its model.
inline void doubleClickRow (juce::ListBox& list, int row)
{
    const juce::MouseEvent event (juce::Desktop::getInstance().getMainMouseSource(), {}, {}, 0.0f, 0.0f, 0.0f,
                                  0.0f, 0.0f, &list, &list, juce::Time::getCurrentTime(), {},
                                  juce::Time::getCurrentTime(), 2, false);
    list.getModel()->listBoxItemDoubleClicked (row, event);
}
