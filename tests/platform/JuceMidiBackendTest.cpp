// The device layer's default: the JUCE backend, on a machine with or without the ALSA sequencer.
#include "platform/JuceMidiBackend.h"
#include "platform/VirtualMidiBackend.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace
{
// Opening an input takes a handler by reference, so even the calls expected to fail need one.
class CIgnoringHandler : public CMidiInputHandler
{
public:
    void handleIncomingMidiMessage (CMidiInputPort&, const juce::MidiMessage&) override {}
};
} // namespace

TEST (MidiDevices, ScopedOverrideReplacesTheDefaultAndRestoresIt)
{
    // Kept as a reference so that the end of the test can check that the very same object is back.
    auto& defaultLayer = CMidiDeviceLayer::getDefault();
    EXPECT_NE (nullptr, dynamic_cast<CJuceMidiBackend*> (&defaultLayer));
    EXPECT_EQ (&defaultLayer, &getMidiDevices());

    CVirtualMidiBackend outer, inner;
    {
        const ScopedMidiDevices outerScope (outer);
        EXPECT_EQ (&outer, &getMidiDevices());
        {
            // The inner override must give way to the outer one when it ends, not straight to the
            // default. That requires each scope to put back what it found.
            const ScopedMidiDevices innerScope (inner);
            EXPECT_EQ (&inner, &getMidiDevices());
        }
        EXPECT_EQ (&outer, &getMidiDevices());
    }
    EXPECT_EQ (&defaultLayer, &getMidiDevices());
}

TEST (JuceMidiBackend, OpensOnlyListedDevicesAndNothingWithoutASequencer)
{
    CJuceMidiBackend backend;
    CIgnoringHandler handler;
    // The indexes below refer to these lists. size() is the first index past the end, and with no
    // devices it is 0, so the checks hold on any machine.
    const auto inputs = backend.getInputNames();
    const auto outputs = backend.getOutputNames();

    EXPECT_EQ (nullptr, backend.openInput (-1, handler));
    EXPECT_EQ (inputs.size(), backend.getInputIds().size());
    EXPECT_EQ (outputs.size(), backend.getOutputIds().size());
    EXPECT_EQ (nullptr, backend.openInput (inputs.size(), handler));
    EXPECT_EQ (nullptr, backend.openOutput (-1));
    EXPECT_EQ (nullptr, backend.openOutput (outputs.size()));

#if JUCE_LINUX
    // Without the sequencer device both lists must be empty and even index 0 opens nothing. The
    // test ends here, as there is no port left to try.
    if (! juce::File ("/dev/snd/seq").exists())
    {
        EXPECT_TRUE (inputs.isEmpty());
        EXPECT_TRUE (outputs.isEmpty());
        EXPECT_EQ (nullptr, backend.openInput (0, handler));
        EXPECT_EQ (nullptr, backend.openOutput (0));
        return;
    }
#endif

    // Real ports are tried only where the machine has some. Elsewhere this part passes without
    // opening anything.
    if (! inputs.isEmpty())
    {
        auto port = backend.openInput (0, handler);
        ASSERT_NE (nullptr, port);
        // The port must carry the name and id listed at the index it was opened with, which ties
        // the two lists together entry by entry.
        EXPECT_EQ (inputs[0], port->getName());
        EXPECT_EQ (backend.getInputIds()[0], port->getDeviceId());
        port->start();
        port->stop();
    }

    if (! outputs.isEmpty())
    {
        auto port = backend.openOutput (0);
        ASSERT_NE (nullptr, port);
        EXPECT_EQ (outputs[0], port->getName());
        EXPECT_EQ (backend.getOutputIds()[0], port->getDeviceId());
    }
}

TEST (JuceMidiBackend, APollTellsOfAnyChangeInEitherListTheIndexesOrTheNames)
{
    struct CCase
    {
        const char* name;
        // The fields are inputs, outputs, input ids and output ids, and those left out are empty.
        // Cases without ids therefore differ by names and order alone, while the device unplugged
        // and back differs only by its id, 20:0 against 24:0.
        CMidiDeviceLists before, after;
        bool changed;
    };

    const std::vector<CCase> cases {
        { "nothing, then nothing", {}, {}, false },
        { "the same", { { "A", "B" }, { "X" } }, { { "A", "B" }, { "X" } }, false },
        { "an input came", { { "A" }, {} }, { { "A", "B" }, {} }, true },
        { "an output went", { {}, { "X", "Y" } }, { {}, { "X" } }, true },
        { "reordered: the indexes moved", { { "A", "B" }, {} }, { { "B", "A" }, {} }, true },
        { "renamed in case only", { { "Keys" }, {} }, { { "keys" }, {} }, true },
        { "a second of one name", { { "Twin" }, {} }, { { "Twin", "Twin" }, {} }, true },
        { "moved from inputs to outputs", { { "A" }, {} }, { {}, { "A" } }, true },
        { "one went as another came in its place", { { "A", "B" }, {} }, { { "A", "C" }, {} }, true },
        { "unplugged and back between polls",
          { { "A" }, {}, { "20:0" }, {} },
          { { "A" }, {}, { "24:0" }, {} },
          true },
        { "same ids",
          { { "A" }, { "X" }, { "20:0" }, { "20:0" } },
          { { "A" }, { "X" }, { "20:0" }, { "20:0" } },
          false },
    };

    for (const auto& testCase : cases)
    {
        SCOPED_TRACE (testCase.name);
        EXPECT_EQ (testCase.changed, CJuceMidiBackend::haveDevicesChanged (testCase.before, testCase.after));
        // Compared the other way round as well, so each device that came also stands for one that
        // went.
        EXPECT_EQ (testCase.changed, CJuceMidiBackend::haveDevicesChanged (testCase.after, testCase.before));
    }
}

TEST (JuceMidiBackend, PollsOnlyWhileSomeoneListensAndToldNothingWhileNothingChanges)
{
    struct CListener : CMidiDeviceLayer::CListener
    {
        void midiDevicesChanged() override { ++calls; }
        int calls = 0;
    } first, second;

    // Held by pointer so that it can be destroyed below while a listener is still registered. The
    // listeners are declared earlier and outlive it.
    auto backend = std::make_unique<CJuceMidiBackend> (5);
    EXPECT_FALSE (backend->isPolling());
    backend->addListener (first);
    backend->addListener (second);
    EXPECT_TRUE (backend->isPolling());
    // Polling depends on whether any listener is left, so it goes on for second and ends once that
    // is removed too.
    backend->removeListener (first);
    EXPECT_TRUE (backend->isPolling());

    // Many polls of lists that stay as they were (always so on a machine without a sequencer).
    const CMidiDeviceLists before { backend->getInputNames(), backend->getOutputNames() };
    juce::MessageManager::getInstance()->runDispatchLoopUntil (100);
    const CMidiDeviceLists after { backend->getInputNames(), backend->getOutputNames() };

    // A real device may come or go during the wait, and then a call would be right. Zero calls are
    // demanded only if the names stayed the same.
    if (! CJuceMidiBackend::haveDevicesChanged (before, after))
    {
        EXPECT_EQ (0, second.calls);
    }

    backend->removeListener (second);
    EXPECT_FALSE (backend->isPolling());

    // Destroyed while polling, with a listener still registered.
    backend->addListener (first);
    backend.reset();
    // Running the loop once more gives a call left over from the destroyed backend the chance to
    // arrive and be counted.
    juce::MessageManager::getInstance()->runDispatchLoopUntil (20);
    EXPECT_EQ (0, first.calls);
}

// The ports the program offers are listed by the system like any other; the program's own lists
// leave them out, whichever way they point, so that it never plays into itself.
TEST (JuceMidiBackend, OwnOfferedPortsAreLeftOutOfTheDeviceLists)
{
    juce::Array<juce::MidiDeviceInfo> listed;
    // Two devices share the name Keys and two ports share the surface's name, so a filter that
    // went by name could not pass both checks below.
    for (auto [name, id] : { std::pair { "Keys", "20:0" }, std::pair { "Tev Varnok Surface", "130:0" },
                             std::pair { "Tev Varnok Surface", "130:1" }, std::pair { "Keys", "24:0" } })
        listed.add (juce::MidiDeviceInfo (name, id));

    // Ports are dropped by id and the others keep their order. With an empty list of own ids all
    // four stay, those with the surface's name included.
    const auto kept = CJuceMidiBackend::withoutOwn (listed, { "130:0", "130:1" });
    ASSERT_EQ (kept.size(), 2);
    EXPECT_EQ (kept[0].identifier, "20:0");
    EXPECT_EQ (kept[1].identifier, "24:0");
    EXPECT_EQ (CJuceMidiBackend::withoutOwn (listed, {}).size(), 4);

    // Without a sequencer (the build machines) nothing can be offered, and asking fails quietly.
    CJuceMidiBackend backend;
    if (! juce::File ("/dev/snd/seq").exists())
    {
        CIgnoringHandler handler;
        EXPECT_FALSE (backend.canOfferPorts());
        // Both calls must return null where ports cannot be offered, so a caller has to check the
        // result before using it.
        EXPECT_EQ (backend.offerInput ("Tev Varnok Surface", handler), nullptr);
        EXPECT_EQ (backend.offerOutput ("Tev Varnok Surface"), nullptr);
    }
}
