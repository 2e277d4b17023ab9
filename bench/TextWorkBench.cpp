// Prints the figures of the inputs that once took quadratic time, one "NAME: VALUE UNIT" line
// each: a long alert format, a long translation table, a long value-text list read in the worst
// order and a tevtool script with a long "send" line.
#include "TevTool.h"
#include "app/Localisation.h"
#include "instruments/CInstrument.h"
#include "platform/ScriptedPresenter.h"
#include "report/AlertFormat.h"

#include <juce_events/juce_events.h>

#include <cstdio>
#include <functional>
#include <sstream>

namespace
{
double timedMs (const std::function<void()>& action)
{
    const double start = juce::Time::getMillisecondCounterHiRes();
    action();
    return juce::Time::getMillisecondCounterHiRes() - start;
}

void print (const char* name, double value, const char* unit)
{
    std::printf ("%s: %.3f %s\n", name, value, unit);
    std::fflush (stdout);
}

volatile int sink = 0; // keeps results alive

void benchAlertFormat()
{
    // 1.6 MB of text with a conversion now and then, as a hostile table could hold.
    juce::String format;
    {
        juce::MemoryOutputStream text;
        for (int i = 0; i < 16000; ++i)
            text << juce::String::repeatedString ("x", 96) << " %s %d\n";
        format = text.toString();
    }
    const CAlertArgs args { CAlertArg ("a path"), CAlertArg (42) };
    print ("alert_format_1600kb", timedMs ([&] { sink = sink + formatAlertText (format, args).length(); }),
           "ms");
}

void benchLocalTable (const juce::File& folder)
{
    const auto file = folder.getChildFile ("local.tevs");
    {
        juce::MemoryOutputStream text;
        text << "language: English\n";
        for (int i = 0; i < 80000; ++i)
            text << "\"Key" << i << "\" = \"Text " << i << "\"\n";
        file.replaceWithData (text.getData(), text.getDataSize());
    }
    print ("local_table_80000_keys", timedMs ([&] { installLocalisation (file); }), "ms");
    const auto* table = juce::LocalisedStrings::getCurrentMappings();
    sink = sink + (table != nullptr ? table->getMappings().size() : 0);
    installLocalisation ({});
}

void benchValueTexts (const juce::File& folder)
{
    // Each entry before every earlier one: the worst order for a list kept sorted as it is read.
    const auto file = folder.getChildFile ("texts.tevi");
    {
        juce::MemoryOutputStream text;
        text << "<InstrumentDefinition><InstrumentID>bench</InstrumentID><ManufacturerName>M</"
                "ManufacturerName>"
                "<ManufacturerID>m</ManufacturerID><DeviceName>D</DeviceName><DeviceID>d</DeviceID>"
                "<ValueTextList><ValueText name=\"all\">";
        for (int i = 200000; i > 0; --i)
            text << "<Text value=\"" << i << "\">t</Text>";
        text << "</ValueText></ValueTextList></InstrumentDefinition>";
        file.replaceWithData (text.getData(), text.getDataSize());
    }
    CInstrument instrument;
    print ("value_texts_200000_descending",
           timedMs ([&] { sink = sink + (instrument.loadDefinition (file) ? 1 : 0); }), "ms");
}

void benchScriptSend (const juce::File& folder)
{
    // A 64 KB system-exclusive message on one line.
    const auto script = folder.getChildFile ("script.txt");
    {
        juce::MemoryOutputStream text;
        text << "send F0";
        for (int i = 0; i < 65534; ++i)
            text << " 01";
        text << " F7\n";
        script.replaceWithData (text.getData(), text.getDataSize());
    }
    const auto console = folder.getChildFile ("bench.tevc");
    console.replaceWithText ("<Console></Console>");
    const auto instruments = folder.getChildFile ("none");
    instruments.createDirectory();

    std::ostringstream out, err;
    print ("script_send_64kb",
           timedMs (
               [&]
               {
                   sink = sink +
                          runTevTool ({ "simulate", "--instruments", instruments.getFullPathName(),
                                        "--console", console.getFullPathName(), script.getFullPathName() },
                                      out, err);
               }),
           "ms");
}
} // namespace

int main()
{
    juce::ScopedJuceInitialiser_GUI juce;
    CScriptedPresenter presenter;
    ScopedPresenter presenterOverride (presenter);

    const auto folder = juce::File::createTempFile ("tev-bench");
    folder.createDirectory();

    benchAlertFormat();
    benchLocalTable (folder);
    benchValueTexts (folder);
    benchScriptSend (folder);

    folder.deleteRecursively();
    return 0;
}
