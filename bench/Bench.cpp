// Prints the project's speed figures, one "NAME: VALUE UNIT" line each, every figure measured in
// the same run as its baseline.
#include "BenchSupport.h"
#include "ListBench.h"
#include "MatchBench.h"
#include "PacingBench.h"
#include "UndoBench.h"
#include "console/CConsole.h"
#include "editor/CMidiMonitorWindow.h"
#include "instruments/CInstrumentList.h"
#include "instruments/ParameterMessage.h"
#include "layouts/CLayout.h"
#include "platform/MidiMonitorLog.h"
#include "platform/ScriptedPresenter.h"
#include "platform/VirtualMidiBackend.h"
#include "surface/SurfaceSends.h"

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>

#include <juce_events/juce_events.h>
#include <pugixml.hpp>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#if JUCE_LINUX
#include <malloc.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

namespace
{
using bench::medianNs;
using bench::nowNs;
using bench::print;
using bench::programFolder;

volatile juce::uint32 sink = 0; // keeps results alive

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

    // 31 rounds of 2000 calls; an empty result adds 0 to the sink instead of being dereferenced.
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
        // A fresh copy per call leaves the template intact and charges the baseline for a vector
        // of its own.
        std::vector<juce::uint8> bytes (templateBytes);
        // The high four bits stay as the template has them and the low four take the channel: with
        // channel 1, 0x10 would become 0x11.
        bytes[2] = (juce::uint8) ((bytes[2] & 0xF0) | (request.channel & 0x0F));
        bytes[8] = (juce::uint8) (request.value & 0x7F);
        int sum = 0;
        // Runs before byte 9 is written, so whatever the template holds there is counted too
        // unless it is the last byte, which the loop leaves out.
        for (size_t i = 5; i + 1 < bytes.size(); ++i)
            sum += bytes[i];
        // Brings the summed bytes plus this one to a multiple of 128: a sum of 325 leaves 69,
        // giving 59, and 325 + 59 = 384. The outer mask turns 128 into 0 when nothing is left
        // over.
        bytes[9] = (juce::uint8) ((0x80 - (sum & 0x7F)) & 0x7F);
        return bytes;
    };
    // The ratio means something only if both ways give the same bytes. An empty optional also
    // counts as a difference; the figures are printed either way.
    if (buildParameterMessage (request) != std::optional<std::vector<juce::uint8>> (fillDirectly()))
        std::fprintf (stderr, "bench: the baseline does not build the same bytes\n");
    const double direct = medianNs (31, 2000, [&] { sink = sink + fillDirectly().back(); });

    print ("message_build_ns", built, "ns");
    print ("message_build_ratio", built / direct, "x");
}

// A layout as the editor saves it, 15 elements to a control, bound to the shipped instruments: the
// shipped example's controls over and over, numbered 1 to controls. The example's controls are saved
// once, and their text is repeated: the saver itself takes quadratic time on so many.
juce::File writeLayout (const juce::File& folder, const CLayout& example, int controls)
{
    CLayout layout (example);
    while (! layout.getControls().empty())
        layout.removeControl (layout.getControls().back().get());
    layout.LayoutID = "bench-" + juce::String (controls);
    const auto& sources = example.getControls();
    for (size_t i = 0; i < sources.size(); ++i)
    {
        auto control = std::make_unique<CControl>();
        control->copyFrom (sources[i].get());
        control->ControlID = (int) i + 1;
        layout.addControl (std::move (control));
    }

    const auto file = folder.getChildFile ("bench-" + juce::String (controls) + layoutFileExtension);
    if (! layout.save (file))
    {
        std::fprintf (stderr, "bench: the %d-control layout could not be written\n", controls);
        return file;
    }

    // The saved text: what comes before the controls, each control split around its number, and
    // what comes after them.
    const auto saved = file.loadFileAsString().toStdString();
    const auto startOfLine = [&] (size_t at) { return saved.rfind ('\n', at) + 1; };
    std::vector<std::pair<std::string, std::string>> texts;
    size_t first = std::string::npos, end = 0;
    for (size_t at = saved.find ("<Control"); at != std::string::npos; at = saved.find ("<Control", at + 1))
    {
        if (saved[at + 8] != '>' && saved[at + 8] != ' ')
            continue; // a child's name that begins alike
        const auto begin = startOfLine (at), id = saved.find ("<ControlID>", at) + 11,
                   idEnd = saved.find ("</ControlID>", id), close = saved.find ("</Control>", idEnd);
        end = saved.find ('\n', close) + 1;
        first = std::min (first, begin);
        texts.emplace_back (saved.substr (begin, id - begin), saved.substr (idEnd, end - idEnd));
    }
    if (texts.size() != sources.size())
    {
        std::fprintf (stderr, "bench: the saved controls were not found in their text\n");
        return file;
    }

    std::string text = saved.substr (0, first);
    text.reserve ((size_t) controls * (texts[0].first.size() + texts[0].second.size() + 8) + saved.size());
    for (int i = 1; i <= controls; ++i)
    {
        const auto& [before, after] = texts[(size_t) (i - 1) % texts.size()];
        text += before;
        text += std::to_string (i);
        text += after;
    }
    text += saved.substr (end);
    file.replaceWithData (text.data(), text.size());
    return file;
}

// What the console learns from binding a layout, kept as the console keeps it.
struct CInstrumentsSeen : CInstrumentsInUse
{
    bool addInstrumentInUse (int index) override { return seen.insert (index).second; }
    void instrumentsInUseChanged() override {}
    std::set<int> seen;
};

bool loadBound (const juce::File& file, int controls)
{
    CInstrumentsSeen console;
    CLayout layout;
    const bool loaded = layout.load (file, &console);
    const auto& read = layout.getControls();
    sink = sink + (juce::uint32) read.size();
    return loaded && (int) read.size() == controls &&
           std::all_of (read.begin(), read.end(), [] (const auto& c) { return c->isBound(); });
}

void checkLoads (const juce::File& file, int controls)
{
    if (! loadBound (file, controls))
        std::fprintf (stderr, "bench: %s did not load with every control bound\n",
                      file.getFileName().toRawUTF8());
}

void parseWithFramework (const juce::File& file)
{
    const auto xml = juce::parseXML (file);
    sink = sink + (xml != nullptr ? (juce::uint32) xml->getNumChildElements() : 0u);
}

// A bare parse of the same file, into a tree that is then thrown away.
void parseWithPugixml (const juce::File& file)
{
    const auto path = file.getFullPathName();
    pugi::xml_document document;
#if JUCE_WINDOWS
    const auto result = document.load_file (path.toWideCharPointer());
#else
    const auto result = document.load_file (path.toRawUTF8());
#endif
    sink = sink + (result ? (juce::uint32) document.first_child().hash_value() : 0u);
}

#if JUCE_LINUX
// A field of /proc/self/status in kB, or -1.
long statusKb (const char* field)
{
    std::FILE* status = std::fopen ("/proc/self/status", "r");
    if (status == nullptr)
        return -1;
    long kb = -1;
    char line[256];
    const auto length = std::strlen (field);
    while (kb < 0 && std::fgets (line, sizeof (line), status) != nullptr)
        if (std::strncmp (line, field, length) == 0)
            kb = std::strtol (line + length, nullptr, 10);
    std::fclose (status);
    return kb;
}

// The loader's peak resident memory above what the process held before, in MB, or -1. Measured in
// a child of its own, whose heap gives back to the system what the parent freed, so that the
// loader cannot hide in memory the parent left resident; its peak is reset to that start.
double loadPeakMb (const juce::File& file, int controls)
{
    int channel[2];
    if (pipe (channel) != 0)
        return -1.0;

    const pid_t child = fork();
    if (child == 0)
    {
        close (channel[0]);
        malloc_trim (0);
        std::FILE* clear = std::fopen ("/proc/self/clear_refs", "w");
        const bool reset = clear != nullptr && std::fputs ("5", clear) >= 0 && std::fclose (clear) == 0;
        const long before = statusKb ("VmRSS:");
        const bool loaded = loadBound (file, controls);
        const long peak = statusKb ("VmHWM:");
        const double mb =
            reset && loaded && before >= 0 && peak >= before ? (double) (peak - before) / 1024.0 : -1.0;
        const auto written = write (channel[1], &mb, sizeof (mb));
        _exit (written == (ssize_t) sizeof (mb) ? 0 : 1);
    }

    close (channel[1]);
    double mb = -1.0;
    if (child < 0 || read (channel[0], &mb, sizeof (mb)) != (ssize_t) sizeof (mb))
        mb = -1.0;
    close (channel[0]);
    if (child > 0)
        waitpid (child, nullptr, 0);
    return mb;
}
#endif

void benchLayoutLoading (bool forProfiler)
{
    CLayout example;
    const auto exampleFile =
        programFolder().getChildFile ("Layouts").getChildFile ("example" + layoutFileExtension);
    if (! example.load (exampleFile, nullptr) || example.getControls().empty())
    {
        std::fprintf (stderr, "bench: the shipped example layout was not found\n");
        return;
    }

    const auto folder = juce::File::getSpecialLocation (juce::File::tempDirectory)
                            .getChildFile ("tev-bench-" + juce::Uuid().toString());
    folder.createDirectory();

    const auto small = writeLayout (folder, example, 1000);
    const auto large = writeLayout (folder, example, 10000);

    checkLoads (small, 1000);
    checkLoads (large, 10000);
    if (forProfiler)
    {
        // Warm rounds of the large one only, figures left to the profiler.
#if JUCE_LINUX
        mallopt (M_TRIM_THRESHOLD, 1 << 30);
#endif
        for (int round = 0; round < 40; ++round)
            loadBound (large, 10000);
        folder.deleteRecursively();
        return;
    }
    // Each in rounds of its own: run after one another, each would meet the memory the other
    // left to the allocator, and the pages one gave back cost the other their faults again.
    // Within them, freed memory is kept for the next round instead of being given back to the
    // system: rounds measure the work, not which pages the allocator happened to return.
#if JUCE_LINUX
    mallopt (M_TRIM_THRESHOLD, 1 << 30);
#endif
    const auto medianMs = [] (const std::function<void()>& action)
    { return bench::medianNs (9, 1, action) / 1.0e6; };
    const double load1k = medianMs ([&] { loadBound (small, 1000); });
    const double load10k = medianMs ([&] { loadBound (large, 10000); });
    const double parse10k = medianMs ([&] { parseWithFramework (large); });
    const double pugixml10k = medianMs ([&] { parseWithPugixml (large); });

    // Saving the large one again, as a user's save writes it.
    CInstrumentsSeen console;
    CLayout loaded;
    const auto saved = folder.getChildFile ("saved" + layoutFileExtension);
    const double save10k = loaded.load (large, &console) ? medianMs ([&] { loaded.save (saved); }) : -1.0;

#if JUCE_LINUX
    malloc_trim (0);
    mallopt (M_TRIM_THRESHOLD, 128 * 1024); // the allocator's own default
#endif

    print ("layout_load_ms_1k", load1k, "ms");
    print ("layout_load_ms_10k", load10k, "ms");
    print ("layout_load_ratio_10k", load10k / parse10k, "x");
    print ("layout_load_vs_pugixml_10k", load10k / pugixml10k, "x");
    print ("layout_load_growth", load10k / load1k, "x");
    print ("layout_save_ms_10k", save10k, "ms");

#if JUCE_LINUX
    const auto huge = writeLayout (folder, example, 100000);
    const double peak = loadPeakMb (huge, 100000);
    if (peak >= 0.0)
        print ("layout_peak_mb_100k", peak, "MB");
    else
        std::fprintf (stderr, "bench: the loader's peak memory could not be measured\n");
#endif

    folder.deleteRecursively();
}
double percentile (std::vector<double> samples, double fraction)
{
    if (samples.empty())
        return 0.0;
    std::sort (samples.begin(), samples.end());
    return samples[(size_t) std::min ((double) samples.size() - 1, fraction * (double) samples.size())];
}

// The hand-over a surface turn rides on, without the console: from the backend's MIDI thread onto
// the message thread, which sends on an output, while the MIDI thread waits as the console's does.
class CBareHandOver : public CMidiInputHandler
{
public:
    explicit CBareHandOver (CMidiOutputPort& out) : output (out) {}

    void handleIncomingMidiMessage (CMidiInputPort&, const juce::MidiMessage& message) override
    {
        auto handled = std::make_shared<juce::WaitableEvent>();
        if (juce::MessageManager::callAsync (
                [this, message, handled]
                {
                    output.sendMessageNow (message);
                    handled->signal();
                }))
            handled->wait (5000);
    }

private:
    CMidiOutputPort& output;
};

} // namespace

// The step the message loop is built of: one message dispatched, sleeping until there is one.
namespace juce
{
bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages);
} // namespace juce

namespace
{
struct CTurnFigures
{
    double p50 = 0.0, p99 = 0.0, perSecond = 0.0;
};

// Surface turns through the virtual backend's MIDI thread into a console showing a layout bound
// to a shipped instrument, until the instrument's message is sent; each paired with the bare
// hand-over measured right after it, so that both meet the same state of the machine. With the
// monitor open every message is recorded and read back by the monitor window's own list, off
// screen (what painting the rows costs is left out).
CTurnFigures benchSurfaceTurns (bool monitorOpen)
{
    CTurnFigures figures;
    const char* const suffix = monitorOpen ? "_monitor_open" : "";
    CMidiMonitorLog monitor;
    ScopedMidiMonitor monitorOverride (monitor);
    if (monitorOpen)
        monitor.enable();
    std::unique_ptr<CMidiMonitorComponent> reader;

    CVirtualMidiBackend devices;
    devices.addInput ("Tev");
    devices.addOutput ("Tev");
    const int keys = devices.addOutput ("Synth");
    const int bareIn = devices.addInput ("Bare");
    const int bareOut = devices.addOutput ("Bare");
    ScopedMidiDevices devicesOverride (devices);

    // A list of its own, whose instruments' ports close before the backend goes.
    CInstrumentList list;
    list.loadFromFolder (programFolder().getChildFile ("Instruments"));
    ScopedInstrumentList listOverride (list);
    auto* synth = list.findInstrument ("TEVX-SYSEX-SYNTH");
    if (synth == nullptr)
        return figures;
    synth->setMidiOutput (keys);

    const auto bareOutput = devices.openOutput (bareOut);
    CBareHandOver bareHandler (*bareOutput);
    const auto bareInput = devices.openInput (bareIn, bareHandler);
    bareInput->start();

    std::mutex lock;
    juce::String awaited; // the output whose next message ends the measured hand-over
    double sentAt = 0.0;

    {
        CConsole console;
        console.surfacePauseMs = 0;
        auto layout = std::make_unique<CLayout>();
        layout->LayoutID = "bench";
        auto control = std::make_unique<CControl>();
        control->ControlID = 1;
        control->InstrumentID = synth->InstrumentID;
        control->ParamID = synth->getParamIDs()[0];
        layout->addControl (std::move (control));
        layout->bindControls (nullptr, false);
        console.addLayout (std::move (layout), true);
        console.openSurfaceInput (0);
        console.openSurfaceOutput (0);

        devices.inject ("Tev", surfacesends::queryReply());
        devices.waitUntilDelivered (5000);
        if (monitorOpen)
            reader = std::make_unique<CMidiMonitorComponent> (monitor);

        // The measurements run on a thread of their own while this thread runs the program's real
        // message loop, which sleeps until a message arrives, as it does in the program.
        constexpr int turns = 10000, flood = 20000;
        std::vector<double> latencies, bare, overhead;
        double seconds = 0.0;
        std::atomic<bool> measured { false };
        std::condition_variable sentSignal;
        // Built before the clock starts: the first Kivo one step right, then back.
        const juce::MidiMessage turnRight = surfacesends::turn (32, 1),
                                turnLeft = surfacesends::turn (32, -1);

        // Microseconds from injecting on that input until a message goes out on that output, once
        // every delivery has ended; negative when none came.
        const auto handOver =
            [&] (const juce::String& input, const juce::String& output, const juce::MidiMessage& message)
        {
            std::unique_lock<std::mutex> guard (lock);
            awaited = output;
            sentAt = 0.0;
            guard.unlock();
            const double injected = nowNs();
            devices.inject (input, message);
            guard.lock();
            const bool sent =
                sentSignal.wait_for (guard, std::chrono::seconds (5), [&] { return sentAt > 0.0; });
            awaited.clear();
            const double us = sent ? (sentAt - injected) / 1000.0 : -1.0;
            guard.unlock();
            devices.waitUntilDelivered (5000);
            return us;
        };

        std::thread measuring (
            [&]
            {
                // One turn at a time, each followed by the bare hand-over of the same message.
                for (int i = 0; i < turns; ++i)
                {
                    const auto& message = i % 2 == 0 ? turnRight : turnLeft;
                    const double turn = handOver ("Tev", "Synth", message);
                    const double handedOver = handOver ("Bare", "Bare", message);
                    if (turn < 0.0 || handedOver < 0.0)
                        continue;
                    latencies.push_back (turn);
                    bare.push_back (handedOver);
                    overhead.push_back (turn - handedOver);
                }

                // Sustained: many turns queued at once, which still pass one at a time, each
                // handled before the next is decoded.
                const double start = nowNs();
                for (int i = 0; i < flood; ++i)
                    devices.inject ("Tev", i % 2 == 0 ? turnRight : turnLeft);
                devices.waitUntilDelivered (60000);
                seconds = (nowNs() - start) / 1.0e9;

                // The loop's own stop would end every later loop of the process too.
                measured = true;
                juce::MessageManager::callAsync ([] {});
            });
        devices.setSendObserver (
            [&] (const CVirtualMidiBackend::CSentMessage& sent)
            {
                const std::lock_guard<std::mutex> guard (lock);
                if (sent.outputName != awaited || sentAt > 0.0)
                    return;
                sentAt = nowNs();
                sentSignal.notify_all();
            });
        while (! measured)
            juce::dispatchNextMessageOnSystemQueue (false);
        measuring.join();

        if ((int) overhead.size() != turns)
            std::fprintf (stderr, "bench: %d of %d hand-overs sent nothing\n", turns - (int) overhead.size(),
                          turns);
        const auto name = [suffix] (const char* figure) { return std::string (figure) + suffix; };
        figures = { percentile (latencies, 0.5), percentile (latencies, 0.99),
                    seconds > 0.0 ? flood / seconds : 0.0 };
        print (name ("turn_latency_p50_us").c_str(), figures.p50, "us");
        print (name ("turn_latency_p99_us").c_str(), figures.p99, "us");
        print (name ("handover_bare_p99_us").c_str(), percentile (bare, 0.99), "us");
        print (name ("turn_overhead_paired_p50_us").c_str(), percentile (overhead, 0.5), "us");
        print (name ("turn_overhead_paired_p99_us").c_str(), percentile (overhead, 0.99), "us");
        // The serial rate: each queued turn is handed over and handled before the next is read.
        print (name ("turns_per_second").c_str(), figures.perSecond, "turns/s");
        if (reader != nullptr && reader->getNumShownRows() == 0)
            std::fprintf (stderr, "bench: the monitor read nothing\n");
        reader.reset();
    }
    devices.setSendObserver (nullptr);
    return figures;
}
} // namespace

// Names given on the command line pick the sections run ("layouts", "definitions", "turns",
// "messages", "matching", "pacing", "undo"); none runs them all. "profile-layouts" only loads a large layout
// many times over, for a profiler to watch.
int main (int argc, char* argv[])
{
    const auto runs = [&] (const char* section)
    {
        if (argc < 2)
            return true;
        for (int i = 1; i < argc; ++i)
            if (std::strcmp (argv[i], section) == 0)
                return true;
        return false;
    };

    juce::ScopedJuceInitialiser_GUI juce;

    // Any alert would wait for a user; here it is only counted.
    CScriptedPresenter presenter;
    ScopedPresenter presenterOverride (presenter);

    CInstrumentList list;
    list.loadFromFolder (programFolder().getChildFile ("Instruments"));
    ScopedInstrumentList listOverride (list);

    if (runs ("messages"))
        benchMessageBuilding (list);
    if (runs ("layouts") || runs ("profile-layouts"))
        benchLayoutLoading (argc >= 2 && runs ("profile-layouts"));
    if (runs ("definitions"))
        benchInstrumentList();
    if (runs ("matching"))
        benchParameterMatching();
    if (runs ("turns"))
    {
        const auto closed = benchSurfaceTurns (false);
        const auto open = benchSurfaceTurns (true);
        // Above 1 the open monitor costs: latency up, throughput down.
        print ("turn_latency_p50_monitor_ratio", closed.p50 > 0.0 ? open.p50 / closed.p50 : 0.0, "x");
        print ("turn_latency_p99_monitor_ratio", closed.p99 > 0.0 ? open.p99 / closed.p99 : 0.0, "x");
        print ("turns_per_second_monitor_ratio",
               open.perSecond > 0.0 ? closed.perSecond / open.perSecond : 0.0, "x");
    }
    if (runs ("pacing"))
        benchPacedOutput();
    if (runs ("undo"))
        benchUndoHistory (list);

    if (! presenter.getCalls().empty())
    {
        std::fprintf (stderr, "bench: %d alerts were raised; the figures are not valid\n",
                      (int) presenter.getCalls().size());
        return 1;
    }
    return 0;
}
