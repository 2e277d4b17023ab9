// What the Kivos were turned to in run mode comes back at the next start through the console
// file, while the layout file keeps its own values.
#include "support/ConsoleTestSupport.h"

#include "editor/CMainComponent.h"
#include "platform/Folders.h"

#include <gtest/gtest.h>

namespace
{
juce::File fixture (const char* path)
{
    return juce::File (TEV_FIXTURES_DIR).getChildFile (path);
}

juce::MemoryBlock bytesOf (const juce::File& file)
{
    juce::MemoryBlock bytes;
    EXPECT_TRUE (file.loadFileAsData (bytes)) << file.getFullPathName();
    return bytes;
}

// The fixture layout "turned" beside the console file: control 1 the keys' volume at 10 on
// channel 2, 2 a spread of 0-100 at 50 (1 reads "Low"), 3 a switch at 0, 4 a volume at 100.
struct CRunValuesHarness : public CConsoleHarness
{
    CRunValuesHarness() { EXPECT_TRUE (fixture ("layouts/turned.tevl").copyFileTo (layoutFile)); }

    // A console file on the surface "Tev", with the keys on "Keys" and the one layout shown, whose
    // entry holds `inner` besides its ID and path.
    juce::File writeConsole (const juce::String& inner, const juce::String& id = "turned") const
    {
        return write ("main_console.tevc",
                      "<Console><MidiIn>Tev</MidiIn><MidiOut>Tev</MidiOut><InstrumentsDirectory>" +
                          temp.child ("instruments").getFullPathName() +
                          "</InstrumentsDirectory><LayoutList><Layout><LayoutID>" + id +
                          "</LayoutID><LayoutPath>" + layoutFile.getFullPathName() + "</LayoutPath>" + inner +
                          "</Layout></LayoutList><Split><SplitItem><LayoutID>turned</LayoutID>"
                          "<StartControl>1</StartControl></SplitItem></Split><InstrumentList>"
                          "<Instrument><InstrumentID>keys</InstrumentID><MidiOut>Keys</MidiOut>"
                          "</Instrument></InstrumentList></Console>");
    }

    // As the program starts: a fresh console reads the console file (and sends the first refresh).
    bool start (const juce::File& file)
    {
        listener.console = nullptr;
        console.reset();
        sentTo ("Tev"); // what the previous console sent is behind us
        sentTo ("Keys");
        console = std::make_unique<CConsole> (&listener);
        listener.console = console.get();
        console->surfacePauseMs = 0;
        services.presenter.clear();
        return console->loadConsole (file);
    }

    // As the program quits: the console file is written, then the console goes.
    void quit()
    {
        EXPECT_TRUE (console->saveConsole (juce::File()));
        listener.console = nullptr;
        console.reset();
    }

    // The surface sends turns of Kivo 32 + index by delta detents, at most 15 in one message.
    void turn (int index, int delta)
    {
        for (int left = delta; left != 0;)
        {
            const int step = juce::jlimit (-15, 15, left);
            inject (surfacesends::turn (CConsole::firstKivoId + index, step));
            left -= step;
        }
    }

    // The values of controls 1 to 4 of the first open layout.
    std::vector<int> values() const
    {
        std::vector<int> result;
        const auto* layout = console->getLayout (0);
        for (int n = 1; n <= 4; ++n)
        {
            const auto* control = layout != nullptr ? layout->findControl (n) : nullptr;
            result.push_back (control != nullptr ? control->Value : CControl::unset);
        }
        return result;
    }

    // What the surface shows when everything is sent again.
    juce::StringArray fullRefresh()
    {
        sentTo ("Tev");
        console->refreshSurface();
        return sentTo ("Tev");
    }

    juce::String valueLine (int lcd)
    {
        console->setShowAllValues (true);
        const auto line = console->composeLcdLine (lcd, 1);
        console->setShowAllValues (false);
        return line;
    }

    const juce::File layoutFile = temp.child ("turned.tevl");
    const juce::File consoleFile = temp.child ("main_console.tevc");
};

// The run values a console file keeps, as "layout entry:control=value".
juce::StringArray keptValues (const juce::File& file)
{
    juce::StringArray kept;
    const auto root = juce::parseXML (file);
    EXPECT_NE (root, nullptr) << file.getFullPathName();
    if (root == nullptr)
        return kept;
    int entry = 0;
    for (auto* list : root->getChildWithTagNameIterator ("LayoutList"))
        for (auto* layout : list->getChildWithTagNameIterator ("Layout"))
        {
            for (auto* values : layout->getChildWithTagNameIterator ("Values"))
                for (auto* value : values->getChildIterator())
                {
                    EXPECT_EQ (value->getTagName(), "Value");
                    kept.add (juce::String (entry) + ":" + value->getStringAttribute ("control") + "=" +
                              value->getAllSubText());
                }
            ++entry;
        }
    return kept;
}
} // namespace

TEST (RunValues, TurnedValuesComeBackAtTheNextStartAndTheLayoutFileStaysAsItWas)
{
    CRunValuesHarness h;
    const auto layoutBytes = bytesOf (h.layoutFile);
    const auto layoutTime = h.layoutFile.getLastModificationTime();

    ASSERT_TRUE (h.start (h.writeConsole ({})));
    ASSERT_EQ (h.values(), (std::vector<int> { 10, 50, 0, 100 }));
    h.identify();
    h.turn (0, 30);  // 40
    h.turn (1, -49); // 1, "Low"
    h.turn (2, 1);   // on
    h.turn (3, 5);   // turned back below: nothing to keep
    h.turn (3, -5);
    ASSERT_EQ (h.values(), (std::vector<int> { 40, 1, 1, 100 }));
    const auto shownAtQuit = h.fullRefresh();
    const auto valuesAtQuit = h.valueLine (0);
    EXPECT_TRUE (valuesAtQuit.contains ("Low")) << valuesAtQuit;
    h.quit();

    EXPECT_EQ (keptValues (h.consoleFile), textsOf ({ "0:1=40", "0:2=1", "0:3=1" }));
    // Playing never writes the layout.
    EXPECT_EQ (bytesOf (h.layoutFile), layoutBytes);
    EXPECT_EQ (h.layoutFile.getLastModificationTime(), layoutTime);

    ASSERT_TRUE (h.start (h.consoleFile));
    EXPECT_TRUE (h.services.alertCodes().empty());
    EXPECT_EQ (h.values(), (std::vector<int> { 40, 1, 1, 100 }));
    // The first refresh already shows the rings as they were left: it ends the loading.
    const auto firstRefresh = h.sentTo ("Tev");
    ASSERT_GE (firstRefresh.size(), shownAtQuit.size());
    juce::StringArray lastOfLoading (firstRefresh);
    lastOfLoading.removeRange (0, firstRefresh.size() - shownAtQuit.size());
    EXPECT_EQ (lastOfLoading, shownAtQuit);
    EXPECT_EQ (h.valueLine (0), valuesAtQuit);

    // Nothing goes to the instrument at start; the next turn goes on from the restored value.
    EXPECT_TRUE (h.sentTo ("Keys").isEmpty());
    h.identify();
    h.turn (0, 1);
    h.turn (1, 1);
    EXPECT_EQ (h.sentTo ("Keys"), textsOf ({ "B2 07 29", "B0 10 02" }));

    h.quit();
    EXPECT_EQ (keptValues (h.consoleFile), textsOf ({ "0:1=41", "0:2=2", "0:3=1" }));
    EXPECT_EQ (bytesOf (h.layoutFile), layoutBytes);
}

TEST (RunValues, OlderConsoleFilesLoadAsBeforeAndWriteNoValuesUntilSomethingIsTurned)
{
    CRunValuesHarness h;
    CFixedFolderLocator locator { h.temp.child ("tev-varnok"), h.temp.child ("data") };
    ScopedFolderLocator locatorOverride { locator };
    const auto older = h.temp.child ("older.tevc");
    ASSERT_TRUE (fixture ("console/before-values.tevc").copyFileTo (older));

    ASSERT_TRUE (h.start (older));
    EXPECT_TRUE (h.services.alertCodes().empty());
    EXPECT_EQ (h.values(), (std::vector<int> { 10, 50, 0, 100 }));
    const auto saved = h.temp.child ("saved.tevc");
    ASSERT_TRUE (h.console->saveConsole (saved));
    EXPECT_EQ (keptValues (saved), juce::StringArray());
    EXPECT_FALSE (saved.loadFileAsString().containsIgnoreCase ("Values"));

    // The same file with values reads them in place, with nothing to report.
    const auto newer = h.temp.child ("newer.tevc");
    ASSERT_TRUE (fixture ("console/with-values.tevc").copyFileTo (newer));
    ASSERT_TRUE (h.start (newer));
    EXPECT_TRUE (h.services.alertCodes().empty());
    EXPECT_EQ (h.values(), (std::vector<int> { 40, 1, 1, 100 }));
}

TEST (RunValues, KeptValuesAreHeldToTheControlsThatStillExist)
{
    auto values = [] (const juce::String& inner) { return "<Values>" + inner + "</Values>"; };
    auto value = [] (const char* control, const char* v)
    { return "<Value control=\"" + juce::String (control) + "\">" + v + "</Value>"; };

    const struct
    {
        juce::String inner;
        std::vector<int> restored;
        juce::StringArray keptAgain;
        const char* id = "turned";
    } cases[] = {
        { values (value ("1", "64")), { 64, 50, 0, 100 }, { "0:1=64" } },
        // Held to the control's range, also beyond 32 bits.
        { values (value ("1", "200")), { 127, 50, 0, 100 }, { "0:1=127" } },
        { values (value ("2", "-5")), { 10, 0, 0, 100 }, { "0:2=0" } },
        { values (value ("3", "99999999999")), { 10, 50, 1, 100 }, { "0:3=1" } },
        // Controls that are gone, or not named, lose their values quietly.
        { values (value ("9", "64") + value ("0", "1") + value ("abc", "3") + "<Value>5</Value>"),
          { 10, 50, 0, 100 },
          {} },
        // The last of one control wins, from any number of elements; other children are skipped.
        { values (value ("2", "7") + "<Other/>text") + values (value ("2", "1")),
          { 10, 1, 0, 100 },
          { "0:2=1" } },
        { "<VALUES><value CONTROL=\"4\">3</value></VALUES>", { 10, 50, 0, 3 }, { "0:4=3" } },
        // The layout file's own value is no difference to keep.
        { values (value ("1", "10")), { 10, 50, 0, 100 }, {} },
        // Values kept for another layout once at that path do not fit this one.
        { values (value ("1", "64")), { 10, 50, 0, 100 }, {}, "other" },
    };

    for (const auto& test : cases)
    {
        SCOPED_TRACE (test.inner + " for " + test.id);
        CRunValuesHarness h;
        ASSERT_TRUE (h.start (h.writeConsole (test.inner, test.id)));
        EXPECT_TRUE (h.services.alertCodes().empty());
        EXPECT_EQ (h.values(), test.restored);
        h.quit();
        EXPECT_EQ (keptValues (h.consoleFile), test.keptAgain);
    }
}

TEST (RunValues, AnUnboundControlKeepsItsValueUntilItCanTakeIt)
{
    CRunValuesHarness h;
    h.write ("turned.tevl", layoutXml (controlXml (1, "keys", "vol", 0, "<Value>10</Value>") +
                                           controlXml (2, "later", "vol"),
                                       "turned"));
    ASSERT_TRUE (h.start (h.writeConsole ("<Values><Value control=\"1\">20</Value><Value control=\"2\">300"
                                          "</Value></Values>")));
    EXPECT_EQ (h.services.alertCodes(), std::vector<int> { 11 }); // control 2 is not bound
    ASSERT_NE (h.console->getLayout (0)->findControl (1), nullptr);
    EXPECT_EQ (h.console->getLayout (0)->findControl (1)->Value, 20);
    h.quit();
    EXPECT_EQ (keptValues (h.consoleFile), textsOf ({ "0:1=20", "0:2=300" }));

    // With its instrument back, the control takes the value, held to its range.
    h.write ("instruments/later.tevi", R"(<InstrumentDefinition>
        <InstrumentID>later</InstrumentID><ManufacturerName>Late</ManufacturerName>
        <ManufacturerID>l</ManufacturerID><DeviceName>Later</DeviceName><DeviceID>l1</DeviceID>
        <ParamTable><Param><ParamID>vol</ParamID><FunctionName>Volume</FunctionName><ValueRangeMax>99</ValueRangeMax></Param></ParamTable>
        </InstrumentDefinition>)");
    ASSERT_TRUE (h.start (h.consoleFile));
    EXPECT_TRUE (h.services.alertCodes().empty());
    const auto* later = h.console->getLayout (0)->findControl (2);
    ASSERT_NE (later, nullptr);
    EXPECT_TRUE (later->isBound());
    EXPECT_EQ (later->Value, 99);
    h.quit();
    EXPECT_EQ (keptValues (h.consoleFile), textsOf ({ "0:1=20", "0:2=99" }));
}

TEST (RunValues, AnEditorSaveTakesTheTurnedValuesIntoTheLayoutAndKeepsNoneOfThem)
{
    CRunValuesHarness h;
    ASSERT_TRUE (h.start (h.writeConsole ({})));
    h.identify();
    h.turn (0, 30); // 40
    h.turn (1, 5);  // 55

    // The working copy starts from the run layout, turned values and all, and saves them.
    h.console->setEditMode (true);
    ASSERT_TRUE (h.console->showLayout (0, 0, false, false, false));
    h.console->markEdited();
    ASSERT_TRUE (h.console->saveEditedLayout (false, false));
    h.console->setEditMode (false);
    h.console->showLayout (0, 0, false, false, false);
    CLayout saved;
    ASSERT_TRUE (saved.load (h.layoutFile, nullptr));
    EXPECT_EQ (saved.findControl (1)->Value, 40);
    EXPECT_EQ (saved.findControl (2)->Value, 55);

    ASSERT_TRUE (h.console->saveConsole (juce::File()));
    EXPECT_EQ (keptValues (h.consoleFile), juce::StringArray());

    // Turns after the save differ from the saved file, not from the one before it.
    h.turn (0, -30); // 10, the old file's value
    h.quit();
    EXPECT_EQ (keptValues (h.consoleFile), textsOf ({ "0:1=10" }));
    ASSERT_TRUE (h.start (h.consoleFile));
    EXPECT_EQ (h.values(), (std::vector<int> { 10, 55, 0, 100 }));
}

TEST (RunValues, QuittingTheProgramKeepsTheTurnsOfEveryOpenLayout)
{
    CRunValuesHarness h;
    h.write ("second.tevl", layoutXml (controlXml (1, "keys", "vol", 0, "<Value>5</Value>"), "second"));
    const auto consoleFile = h.write ("program.tevc", "<Console><InstrumentsDirectory>" +
                                                          h.temp.child ("instruments").getFullPathName() +
                                                          "</InstrumentsDirectory></Console>");
    const auto layoutBytes = bytesOf (h.layoutFile);

    auto main = std::make_unique<CMainComponent> (consoleFile);
    ASSERT_TRUE (main->openLayoutFile (h.layoutFile.getFullPathName()));
    ASSERT_TRUE (main->openLayoutFile (h.temp.child ("second.tevl").getFullPathName()));
    auto* console = main->getConsole();
    console->showLayout (1, 0, false, false, false);
    console->turnKivo (CConsole::firstKivoId, 7, false); // the second layout's control 1: 12
    console->showLayout (0, 0, false, false, false);
    console->turnKivo (CConsole::firstKivoId + 3, -20, false); // the first layout's control 4: 80
    main.reset();

    EXPECT_EQ (keptValues (consoleFile), textsOf ({ "0:4=80", "1:1=12" }));
    EXPECT_EQ (bytesOf (h.layoutFile), layoutBytes);

    main = std::make_unique<CMainComponent> (consoleFile);
    console = main->getConsole();
    ASSERT_EQ (console->getNumLayouts(), 2);
    EXPECT_EQ (console->getLayout (0)->findControl (4)->Value, 80);
    EXPECT_EQ (console->getLayout (1)->findControl (1)->Value, 12);
    EXPECT_TRUE (h.services.alertCodes().empty());
    main.reset();
}
