// Prints the project's speed figures, one "NAME: VALUE UNIT" line each, every figure measured in
// the same run as its baseline.
#include "ListBench.h"
#include "console/CConsole.h"
#include "instruments/CInstrumentList.h"
#include "instruments/ParameterMessage.h"
#include "layouts/CLayout.h"
#include "platform/ScriptedPresenter.h"
#include "platform/VirtualMidiBackend.h"
#include "surface/SurfaceSends.h"

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>

#include <juce_events/juce_events.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

namespace
{
double nowNs()
{
    return juce::Time::getMillisecondCounterHiRes() * 1.0e6;
}

// The median of several rounds of a measured action, each round timed as a whole.
double medianNs (int rounds, int repetitions, const std::function<void()>& action)
{
    std::vector<double> samples;
    for (int round = 0; round < rounds; ++round)
    {
        const double start = nowNs();
        for (int i = 0; i < repetitions; ++i)
            action();
        samples.push_back ((nowNs() - start) / repetitions);
    }
    std::sort (samples.begin(), samples.end());
    return samples[samples.size() / 2];
}

volatile juce::uint32 sink = 0; // keeps results alive

void print (const char* name, double value, const char* unit)
{
    std::printf ("%s: %.3f %s\n", name, value, unit);
}

juce::File programFolder()
{
    return juce::File::getSpecialLocation (juce::File::currentExecutableFile).getParentDirectory();
}

void benchMessageBuilding (const CInstrumentList& list)
{
    const auto* synth = list.findInstrument ("TEVX-SYSEX-SYNTH");
    if (synth == nullptr)
    {
        std::fprintf (stderr, "bench: the shipped sysex synth definition was not found\n");
        return;
    }
    const auto* param = &synth->params.front();

    CMessageRequest request;
    request.instrument = synth;
    request.param = param;
    request.channel = 1;
    request.value = 99;

    const double built = medianNs (31, 2000,
                                   [&]
                                   {
                                       const auto bytes = buildParameterMessage (request);
                                       sink = sink + (bytes ? bytes->back() : 0u);
                                   });

    // By hand: the same bytes, filled directly from a template parsed once in advance.
    const auto templateBytes = parseHexTemplate (param->Message);
    auto fillDirectly = [&]
    {
        std::vector<juce::uint8> bytes (templateBytes);
        bytes[2] = (juce::uint8) ((bytes[2] & 0xF0) | (request.channel & 0x0F));
        bytes[8] = (juce::uint8) (request.value & 0x7F);
        int sum = 0;
        for (size_t i = 5; i + 1 < bytes.size(); ++i)
            sum += bytes[i];
        bytes[9] = (juce::uint8) ((0x80 - (sum & 0x7F)) & 0x7F);
        return bytes;
    };
    if (buildParameterMessage (request) != std::optional<std::vector<juce::uint8>> (fillDirectly()))
        std::fprintf (stderr, "bench: the baseline does not build the same bytes\n");
    const double direct = medianNs (31, 2000, [&] { sink = sink + fillDirectly().back(); });

    print ("message_build_ns", built, "ns");
    print ("message_build_ratio", built / direct, "x");
}

juce::File writeLayout (const juce::File& folder, int controls)
{
    static const std::pair<const char*, const char*> params[] = {
        { "TEVX-SYSEX-SYNTH", "Cutoff" },
        { "TEVX-WIDE-SYNTH", "Cutoff" },
        { "TEVX-GM-CHANNEL", "Volume" },
        { "TEVX-DRUM-PADS", "Kick" },
    };
    juce::MemoryOutputStream xml;
    xml << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<CustomLayout><LayoutID>bench-" << controls
        << "</LayoutID>";
    for (int i = 1; i <= controls; ++i)
    {
        const auto& [instrument, param] = params[(size_t) i % 4];
        xml << "<Control><ControlID>" << i << "</ControlID><InstrumentID>" << instrument
            << "</InstrumentID><ParamID>" << param << "</ParamID><Channel>" << (i % 16)
            << "</Channel><Display1>C" << i << "</Display1><Display2>v</Display2><Value>" << (i % 100)
            << "</Value><RotaryStyle>1</RotaryStyle></Control>\n";
    }
    xml << "</CustomLayout>\n";
    const auto file = folder.getChildFile ("bench-" + juce::String (controls) + ".tevl");
    file.replaceWithData (xml.getData(), xml.getDataSize());
    return file;
}

double loadMs (const juce::File& file)
{
    return medianNs (7, 1,
                     [&]
                     {
                         CLayout layout;
                         layout.load (file, nullptr);
                         sink = sink + (juce::uint32) layout.getControls().size();
                     }) /
           1.0e6;
}

double parseMs (const juce::File& file)
{
    return medianNs (7, 1,
                     [&]
                     {
                         const auto xml = juce::parseXML (file);
                         sink = sink + (xml != nullptr ? (juce::uint32) xml->getNumChildElements() : 0u);
                     }) /
           1.0e6;
}

void benchLayoutLoading (const CInstrumentList& list)
{
    juce::ignoreUnused (list);
    const auto folder = juce::File::getSpecialLocation (juce::File::tempDirectory)
                            .getChildFile ("tev-bench-" + juce::Uuid().toString());
    folder.createDirectory();

    const auto small = writeLayout (folder, 1000);
    const auto large = writeLayout (folder, 10000);

    const double load1k = loadMs (small);
    const double load10k = loadMs (large);
    const double parse10k = parseMs (large);

    print ("layout_load_ms_1k", load1k, "ms");
    print ("layout_load_ms_10k", load10k, "ms");
    print ("layout_load_ratio_10k", load10k / parse10k, "x");
    print ("layout_load_growth", load10k / load1k, "x");

    folder.deleteRecursively();
}
double percentile (std::vector<double> samples, double fraction)
{
    if (samples.empty())
        return 0.0;
    std::sort (samples.begin(), samples.end());
    return samples[(size_t) std::min ((double) samples.size() - 1, fraction * (double) samples.size())];
}

// Surface turns through the virtual backend's MIDI thread into a console showing a layout bound
// to a shipped instrument, until the instrument's message is sent.
void benchSurfaceTurns()
{
    CVirtualMidiBackend devices;
    devices.addInput ("Tev");
    devices.addOutput ("Tev");
    const int keys = devices.addOutput ("Synth");
    ScopedMidiDevices devicesOverride (devices);

    // A list of its own, whose instruments' ports close before the backend goes.
    CInstrumentList list;
    list.loadFromFolder (programFolder().getChildFile ("Instruments"));
    ScopedInstrumentList listOverride (list);
    auto* synth = list.findInstrument ("TEVX-SYSEX-SYNTH");
    if (synth == nullptr)
        return;
    synth->setMidiOutput (keys);

    std::mutex lock;
    std::vector<double> sentAt;

    {
        CConsole console;
        console.surfacePauseMs = 0;
        auto layout = std::make_unique<CLayout>();
        layout->LayoutID = "bench";
        auto control = std::make_unique<CControl>();
        control->ControlID = 1;
        control->InstrumentID = synth->InstrumentID;
        control->ParamID = synth->ParamIDs[0];
        layout->addControl (std::move (control));
        layout->bindControls (nullptr, false);
        console.addLayout (std::move (layout), true);
        console.openSurfaceInput (0);
        console.openSurfaceOutput (0);

        devices.inject ("Tev", surfacesends::queryReply());
        devices.waitUntilDelivered (5000);

        // The measurements run on a thread of their own while this thread runs the program's real
        // message loop, which sleeps until a message arrives, as it does in the program.
        constexpr int turns = 10000, flood = 20000;
        std::vector<double> latencies, floor;
        double seconds = 0.0;
        std::condition_variable sentSignal;
        // Built before the clock starts: the first Kivo one step right, then back.
        const juce::MidiMessage turnRight = surfacesends::turn (32, 1),
                                turnLeft = surfacesends::turn (32, -1);
        std::thread measuring (
            [&]
            {
                // One turn at a time: from injection until the instrument's message went out.
                for (int i = 0; i < turns; ++i)
                {
                    std::unique_lock<std::mutex> guard (lock);
                    sentAt.clear();
                    guard.unlock();
                    const double injected = nowNs();
                    devices.inject ("Tev", i % 2 == 0 ? turnRight : turnLeft);
                    guard.lock();
                    if (sentSignal.wait_for (guard, std::chrono::seconds (5),
                                             [&] { return ! sentAt.empty(); }))
                        latencies.push_back ((sentAt.front() - injected) / 1000.0);
                }

                // The bare hand-over: a synchronous call onto the message thread.
                for (int i = 0; i < turns; ++i)
                {
                    const double start = nowNs();
                    juce::MessageManager::getInstance()->callFunctionOnMessageThread (
                        [] (void*) -> void* { return nullptr; }, nullptr);
                    floor.push_back ((nowNs() - start) / 1000.0);
                }

                // Sustained: many turns queued at once.
                const double start = nowNs();
                for (int i = 0; i < flood; ++i)
                    devices.inject ("Tev", i % 2 == 0 ? turnRight : turnLeft);
                devices.waitUntilDelivered (60000);
                seconds = (nowNs() - start) / 1.0e9;

                juce::MessageManager::getInstance()->stopDispatchLoop();
            });
        devices.setSendObserver (
            [&] (const CVirtualMidiBackend::CSentMessage& sent)
            {
                if (sent.outputName != "Synth")
                    return;
                const std::lock_guard<std::mutex> guard (lock);
                sentAt.push_back (nowNs());
                sentSignal.notify_all();
            });
        juce::MessageManager::getInstance()->runDispatchLoop();
        measuring.join();

        const double p99 = percentile (latencies, 0.99), floor99 = percentile (floor, 0.99);
        print ("turn_latency_p50_us", percentile (latencies, 0.5), "us");
        print ("turn_latency_p99_us", p99, "us");
        print ("handover_floor_p99_us", floor99, "us");
        print ("turn_latency_overhead_p99_us", p99 - floor99, "us");
        print ("turns_per_second", seconds > 0.0 ? flood / seconds : 0.0, "turns/s");
    }
    devices.setSendObserver (nullptr);
}
} // namespace

int main()
{
    juce::ScopedJuceInitialiser_GUI juce;

    // Any alert would wait for a user; here it is only counted.
    CScriptedPresenter presenter;
    ScopedPresenter presenterOverride (presenter);

    CInstrumentList list;
    list.loadFromFolder (programFolder().getChildFile ("Instruments"));
    ScopedInstrumentList listOverride (list);

    benchMessageBuilding (list);
    benchLayoutLoading (list);
    benchInstrumentList();
    benchSurfaceTurns();

    if (! presenter.getCalls().empty())
    {
        std::fprintf (stderr, "bench: %d alerts were raised; the figures are not valid\n",
                      (int) presenter.getCalls().size());
        return 1;
    }
    return 0;
}
