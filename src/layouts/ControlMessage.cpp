/*
 * Turns a bound control's current value into MIDI bytes, then logs and sends them. The sending
 * function gets its bytes from buildControlMessage, which packs the control into a request and
 * leaves the encoding to buildParameterMessage. When that yields no bytes, nothing is logged or
 * sent.
 */
#include "ControlMessage.h"

#include "instruments/CInstrumentList.h"
#include "platform/MidiMonitorLog.h"

std::optional<std::vector<juce::uint8>> buildControlMessage (const CControl& control, int switchStyle,
                                                             int switchState, bool suppressRelease,
                                                             const CLayout* layout)
{
    if (! control.isBound())
        return std::nullopt;

    CMessageRequest request;
    request.instrument = control.instrument;
    request.param = control.parameter;
    request.channel = control.Channel;
    request.value = control.Value;
    request.switchStyle = switchStyle;
    request.switchState = switchState;
    request.suppressRelease = suppressRelease;
    // Holds the control by reference, so the request must not outlive it.
    request.otherParamValue = [&control, layout] (int paramIndex) -> std::optional<int>
    {
        const auto* parameter = control.instrument->getParam (paramIndex);
        // Without a layout, or when the index yields no parameter, the builder gets no value
        // rather than a made-up zero.
        if (layout == nullptr || parameter == nullptr)
            return std::nullopt;
        if (const auto* source =
                layout->findNearestControl (control.ControlID, control.instrument, parameter))
            return source->Value;
        return std::nullopt;
    };
    return buildParameterMessage (request);
}

void sendParameterMessage (const CControl& control, int switchStyle, int switchState, bool suppressRelease,
                           const CLayout* layout)
{
    if (! control.isBound() || control.instrument->getMidiOutput() == nullptr)
        return;

    const auto bytes = buildControlMessage (control, switchStyle, switchState, suppressRelease, layout);
    if (! bytes)
        return;

    // The parameter must point into this instrument's own params, as its index is the distance
    // from the first element.
    const auto paramIndex = (int32_t) (control.parameter - control.instrument->params.data());
    auto& monitor = getMidiMonitor();
    if (monitor.isEnabled())
        monitor.recordInstrument (control.instrument->getMonitorOutputPort(), bytes->data(),
                                  (int) bytes->size(), getInstrumentList().indexOf (control.instrument),
                                  paramIndex, control.Value);
    // Waiting for a slow synth, a newer value of the same parameter and channel takes the older's
    // place; a momentary press and its release both go.
    const bool momentary = control.parameter->momentary || switchStyle == 2;
    // Each parameter has sixteen keys, one per channel: index 3 on channel 2 gives 3 * 16 + 2 =
    // 50. These keys are never negative, so -1 matches none of them.
    const juce::int64 mergeKey = momentary ? -1 : (juce::int64) paramIndex * 16 + (control.Channel & 15);
    control.instrument->sendMessage (juce::MidiMessage (bytes->data(), (int) bytes->size(), 0.0), mergeKey);
}
