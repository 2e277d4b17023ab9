// The console and its instruments: values they report, matched to their parameters and shown on
// the controls bound to them (never sent back), and every value sent to them at once.
#include "CConsole.h"

#include "instruments/CInstrumentList.h"
#include "instruments/ParameterMatcher.h"
#include "layouts/ControlMessage.h"
#include "platform/MidiMonitorLog.h"

void CConsole::listenToInstruments()
{
    // A list read anew holds instruments that know neither where their input goes nor whether
    // their own port is offered.
    const bool offering = isOfferingPorts();
    auto& list = getInstrumentList();
    for (int i = 0; i < list.size(); ++i)
        if (auto* instrument = list.getInstrument (i))
        {
            instrument->setInputSink (this);
            instrument->setOutputOffered (offering);
        }
}

void CConsole::stopListeningToInstruments()
{
    auto& list = getInstrumentList();
    for (int i = 0; i < list.size(); ++i)
        if (auto* instrument = list.getInstrument (i);
            instrument != nullptr && instrument->getInputSink() == this)
            instrument->setInputSink (nullptr);
}

void CConsole::instrumentMessage (CInstrument& instrument, const juce::MidiMessage& message)
{
    const auto* bytes = message.getRawData();
    const int length = message.getRawDataSize();
    const auto match = instrument.matchReport (bytes, length);

    auto& monitor = getMidiMonitor();
    if (monitor.isEnabled())
        monitor.recordFromInstrument (instrument.getMonitorInputPort(), bytes, length,
                                      match ? getInstrumentList().indexOf (&instrument) : -1,
                                      match ? match->paramIndex : -1, match ? match->value : 0);
    if (match)
        takeReportedValue (instrument, match->paramIndex, match->value, match->channel);
}

int CConsole::takeReportedValue (const CInstrument& instrument, int paramIndex, int value, int channel)
{
    const auto* parameter = instrument.getParam (paramIndex);
    if (parameter == nullptr)
        return 0;

    // A report without a channel of its own stands for every channel.
    auto concerns = [&] (const CControl& control)
    {
        return control.instrument == &instrument && control.parameter == parameter &&
               (channel < 0 || control.Channel == channel);
    };

    int changed = 0;
    auto take = [&] (CLayout& layout)
    {
        for (const auto& control : layout.getControls())
            if (control != nullptr && concerns (*control))
            {
                const int clamped =
                    juce::jlimit (juce::jmin (control->ValueRangeMin, control->ValueRangeMax),
                                  juce::jmax (control->ValueRangeMin, control->ValueRangeMax), value);
                if (control->Value != clamped)
                {
                    control->Value = clamped;
                    ++changed;
                }
            }
    };
    for (const auto& layout : layouts)
        if (layout != nullptr)
            take (*layout);
    // The working copy follows the instrument too, without counting as an edit.
    if (editCopy != nullptr)
        take (*editCopy);

    if (changed == 0)
        return 0;
    for (auto* kivo : kivos)
        if (kivo != nullptr && kivo->control != nullptr && concerns (*kivo->control))
            refreshKivo (kivo->id, true, false);
    return changed;
}

int CConsole::sendAllValues()
{
    // The shown layouts: the upper part's, and the lower part's when a split shows another.
    std::vector<const CLayout*> shown;
    if (const auto* upper = getLayout (upperLayoutIndex))
        shown.push_back (upper);
    if (const auto* lower = getLayout (lowerLayoutIndex);
        lower != nullptr && splitMode != 0 && std::find (shown.begin(), shown.end(), lower) == shown.end())
        shown.push_back (lower);

    int sent = 0;
    for (const auto* layout : shown)
        for (const auto& control : layout->getControls()) // kept in control order
        {
            // A momentary control triggers something: it has no value to restore.
            if (control == nullptr || ! control->isBound() || control->ToggleStyle == 2 ||
                control->parameter->momentary)
                continue;
            ::sendParameterMessage (*control, control->ToggleStyle, 2, true, layout);
            ++sent;
        }
    return sent;
}
