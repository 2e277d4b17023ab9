// The device layer's default: the JUCE backend, on a machine with or without the ALSA sequencer.
#include "platform/JuceMidiBackend.h"
#include "platform/VirtualMidiBackend.h"

#include <gtest/gtest.h>

namespace
{
// openInput needs a handler even where no message is expected, so this one drops whatever a real
// device happens to send.
class CIgnoringHandler : public CMidiInputHandler
{
public:
    void handleIncomingMidiMessage (CMidiInputPort&, const juce::MidiMessage&) override {}
};
} // namespace

TEST (MidiDevices, ScopedOverrideReplacesTheDefaultAndRestoresIt)
{
    auto& defaultLayer = CMidiDeviceLayer::getDefault();
    EXPECT_NE (nullptr, dynamic_cast<CJuceMidiBackend*> (&defaultLayer));
    EXPECT_EQ (&defaultLayer, &getMidiDevices());

    CVirtualMidiBackend outer, inner;
    {
        const ScopedMidiDevices outerScope (outer);
        EXPECT_EQ (&outer, &getMidiDevices());
        {
            // The scopes nest, so leaving this one has to bring back outer, not the default layer.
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
    const auto inputs = backend.getInputNames();
    const auto outputs = backend.getOutputNames();

    EXPECT_EQ (nullptr, backend.openInput (-1, handler));
    // An index equal to the count is the first one past the end. On a machine with no inputs this
    // is index 0, so the check holds there as well.
    EXPECT_EQ (nullptr, backend.openInput (inputs.size(), handler));
    EXPECT_EQ (nullptr, backend.openOutput (-1));
    EXPECT_EQ (nullptr, backend.openOutput (outputs.size()));

#if JUCE_LINUX
    if (! juce::File ("/dev/snd/seq").exists())
    {
        EXPECT_TRUE (inputs.isEmpty());
        EXPECT_TRUE (outputs.isEmpty());
        EXPECT_EQ (nullptr, backend.openInput (0, handler));
        EXPECT_EQ (nullptr, backend.openOutput (0));
        return;
    }
#endif

    if (! inputs.isEmpty())
    {
        // From here on the machine's real devices are used. The port is declared after the handler
        // and goes out of scope before it, so the handler outlives the port that refers to it.
        auto port = backend.openInput (0, handler);
        ASSERT_NE (nullptr, port);
        EXPECT_EQ (inputs[0], port->getName());
        port->start();
        port->stop();
    }

    if (! outputs.isEmpty())
    {
        auto port = backend.openOutput (0);
        ASSERT_NE (nullptr, port);
        EXPECT_EQ (outputs[0], port->getName());
    }
}
