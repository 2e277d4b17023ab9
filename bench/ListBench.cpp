// Figures of the definitions folder at scale: loading it, and binding a layout's controls to it.
#include "ListBench.h"

#include "BenchSupport.h"

#include "instruments/CInstrumentList.h"
#include "layouts/CControl.h"

#include <juce_core/juce_core.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

namespace
{
using bench::median;
using bench::print;

volatile int listSink = 0; // keeps results alive

// One repetition per round, because a single pass over a folder is long enough to time by itself;
// the division turns nanoseconds into milliseconds.
double medianMs (int rounds, const std::function<void()>& action)
{
    return bench::medianNs (rounds, 1, action) / 1.0e6;
}

juce::File shippedDefinition()
{
    return bench::programFolder().getChildFile ("Instruments").getChildFile ("sysex-synth.tevi");
}

// Swaps one element's text in a definition; false when the element is not there as expected.
bool replaceElement (juce::String& xml, const juce::String& tag, const juce::String& text)
{
    // Only a bare tag matches, without attributes, and only its first occurrence is replaced. The
    // text goes in as it stands, without XML escaping, so callers must pass text free of markup
    // characters. The xml is left untouched when false is returned.
    const auto open = "<" + tag + ">", close = "</" + tag + ">";
    const int start = xml.indexOf (open);
    const int end = start < 0 ? -1 : xml.indexOf (start, close);
    if (end < 0)
        return false;
    xml = xml.substring (0, start + open.length()) + text + xml.substring (end);
    return true;
}

// A user's folder as it grows: the shipped synthesizer's full definition under many makers and
// models, a subfolder per maker, names in mixed letter case.
bool writeDefinitions (const juce::File& folder, const juce::String& shipped, int count)
{
    static const char* const makers[] = { "Arvo",     "bellmark", "Corvin",  "DELTA Audio", "Elmsford",
                                          "farrow",   "Gantry",   "Halden",  "Ivers",       "jorum",
                                          "Kestrel",  "Lumen",    "MARLOWE", "Norrow",      "Ostend",
                                          "pellham",  "Quarry",   "Rask",    "Sutter",      "Tamsin",
                                          "Ulverton", "vance",    "Wexley",  "Yarrow",      "Zeller" };
    static const char* const models[] = { "Poly",  "mono", "Module",  "Rack",    "Desk",  "Keys",
                                          "PADS",  "Bass", "Lead",    "Strings", "Organ", "Piano",
                                          "drums", "FX",   "Vocoder", "Sampler" };
    // 25 makers by 16 models give 400 pairs before a name needs a higher number.
    constexpr int makerCount = (int) std::size (makers), modelCount = (int) std::size (models);

    folder.createDirectory();
    for (int i = 0; i < count; ++i)
    {
        const juce::String maker (makers[i % makerCount]);
        // The maker changes with every step, the model every 25 and the number every 400, so no
        // maker and device pair repeats. For i = 1234: maker 9 is "jorum", 1234 / 25 = 49 and 49 %
        // 16 = 1 is "mono", 1234 / 400 + 1 = 4, which gives "mono 4" in jorum/mono-4-1234.
        const auto device = juce::String (models[(i / makerCount) % modelCount]) + " " +
                            juce::String (i / (makerCount * modelCount) + 1);
        auto xml = shipped;
        // The running index keeps each InstrumentID distinct, while DeviceID repeats after 128
        // definitions. A missing element ends the run at once, leaving the files written so far
        // for the caller to delete.
        if (! replaceElement (xml, "InstrumentID", maker.toUpperCase() + "-" + juce::String (i)) ||
            ! replaceElement (xml, "ManufacturerName", maker) ||
            ! replaceElement (xml, "DeviceName", device) ||
            ! replaceElement (xml, "DeviceID", juce::String::toHexString (i % 128)))
            return false;

        const auto file = folder.getChildFile (maker).getChildFile (
            device.replaceCharacter (' ', '-') + "-" + juce::String (i) + instrumentFileExtension);
        // Creating a folder that already exists counts as success, so later files of the same
        // maker pass. The text is written as UTF-8 without a byte order mark.
        if (! file.getParentDirectory().createDirectory() || ! file.replaceWithText (xml, false, false, "\n"))
            return false;
    }
    return true;
}

// Run before timing: a definition that was skipped on loading would make the load figures look
// better than they are.
bool loadsAll (const juce::File& folder, int count)
{
    CInstrumentList list;
    list.loadFromFolder (folder);
    if (list.size() == count)
        return true;
    std::fprintf (stderr, "bench: %d of %d generated definitions were loaded\n", list.size(), count);
    return false;
}

double loadMs (const juce::File& folder, int rounds)
{
    return medianMs (rounds,
                     [&]
                     {
                         // A new list each round, so every round loads from nothing; its
                         // destruction falls inside the timed action too.
                         CInstrumentList list;
                         list.loadFromFolder (folder);
                         listSink = listSink + list.size();
                     });
}

// A layout's controls bound against one list, each on one of its instrument's parameters. In turn:
// every control on the next instrument of the list, the worst order for the caches. Grouped: the
// controls of one instrument side by side, as a layout's pages hold a synth's controls.
struct CBinding
{
    // Declared before the controls, so it is destroyed after them.
    CInstrumentList list;
    std::vector<CControl> controls;

    CBinding (const juce::File& folder, int controlCount, bool grouped) : controls ((size_t) controlCount)
    {
        list.loadFromFolder (folder);
        // Rounded up so that the grouped index stays inside the list: 10 controls over 4
        // instruments need 3 each, as 2 each would put control 9 on instrument 4. An empty list
        // yields 1 and the loop does not run.
        const auto perInstrument = list.size() > 0 ? (controlCount + list.size() - 1) / list.size() : 1;
        for (int i = 0; list.size() > 0 && i < controlCount; ++i)
        {
            // With 100000 controls over 1000 instruments, control 2500 goes to instrument 500,
            // slot 2, in turn, but to instrument 25, slot 0, when grouped.
            const int instrumentIndex = grouped ? i / perInstrument : i % list.size();
            const int paramIndex = grouped ? i % perInstrument : i / list.size();
            const auto* instrument = list.getInstrument (instrumentIndex);
            auto& control = controls[(size_t) i];
            control.ControlID = i + 1;
            control.InstrumentID = instrument->InstrumentID;
            // Slots beyond the last parameter wrap round to the first; each instrument needs at
            // least one parameter for the modulo.
            control.ParamID = instrument->getParamIDs()[paramIndex % instrument->getParamIDs().size()];
        }
    }

    double bindMs()
    {
        // Two bindings with different lists are alive at once and bind() is given no list, so the
        // override is set for each call, before the clock starts.
        ScopedInstrumentList listOverride (list);
        const double start = bench::nowNs();
        int bound = 0;
        for (auto& control : controls)
            bound += control.bind() ? 1 : 0;
        // Read before the count is checked, so that a printed message is not timed.
        const double elapsed = (bench::nowNs() - start) / 1.0e6;
        listSink = listSink + bound;
        if (bound != (int) controls.size())
            std::fprintf (stderr, "bench: %d of %d controls were bound\n", bound, (int) controls.size());
        return elapsed;
    }
};
} // namespace

void benchInstrumentList()
{
    const auto shipped = shippedDefinition().loadFileAsString();
    if (shipped.isEmpty())
    {
        std::fprintf (stderr, "bench: the shipped sysex synth definition was not found\n");
        return;
    }

    const auto root = juce::File::getSpecialLocation (juce::File::tempDirectory)
                          .getChildFile ("tev-list-bench-" + juce::Uuid().toString());
    const auto four = root.getChildFile ("four"), thousand = root.getChildFile ("thousand"),
               tenThousand = root.getChildFile ("ten-thousand");

    // The checks run in order and stop at the first failure, so nothing is measured on an
    // incomplete folder.
    if (writeDefinitions (four, shipped, 4) && writeDefinitions (thousand, shipped, 1000) &&
        writeDefinitions (tenThousand, shipped, 10000) && loadsAll (thousand, 1000) &&
        loadsAll (tenThousand, 10000))
    {
        const double load1k = loadMs (thousand, 5);
        const double load10k = loadMs (tenThousand, 3);
        print ("definitions_load_ms_1k", load1k, "ms");
        // Ten times the definitions, so a value near 10 means loading time grows in proportion.
        print ("definitions_growth_10k", load10k / load1k, "x");

        // Rounds of the two in turn, so that both meet the same load of a shared machine.
        constexpr int controls = 100000;
        for (const bool grouped : { false, true })
        {
            // Loading the lists and assigning the controls happen here, outside the timed rounds.
            CBinding against4 (four, controls, grouped), against1k (thousand, controls, grouped);
            std::vector<double> rounds4, rounds1k;
            for (int round = 0; round < 31; ++round)
            {
                rounds4.push_back (against4.bindMs());
                rounds1k.push_back (against1k.bindMs());
            }
            const double bindAgainst4 = median (rounds4), bindAgainst1k = median (rounds1k);
            const juce::String suffix (grouped ? "_grouped" : "");
            print (("bind_ms_100k_over_1k" + suffix).toRawUTF8(), bindAgainst1k, "ms");
            // Near 1, the cost of binding does not depend on how many instruments the list holds.
            print (("bind_ratio_1k_over_4" + suffix).toRawUTF8(),
                   bindAgainst4 > 0.0 ? bindAgainst1k / bindAgainst4 : 0.0, "x");
        }
    }
    else
        std::fprintf (stderr, "bench: the generated definitions could not be written or loaded\n");

    // Reached after success and failure alike; the early return above comes before anything is
    // written.
    root.deleteRecursively();
}
