/*
 * Turns a recorded MIDI message into one line of text: time, direction, port, bytes and, where it
 * can be told, a meaning. Surface messages are decoded from their bytes by TevTranslator, while
 * instrument messages are named from the ids kept in the record. An empty string stands for "no
 * meaning" throughout, and formatLine then leaves that column off. formatLine takes the meaning
 * ready made, so describe has to run before it.
 */
#include "MidiMonitorText.h"

#include "CConsole.h"
#include "PanelGeometry.h"
#include "instruments/CInstrumentList.h"
#include "surface/TevTranslator.h"

#include <iterator>

namespace midimonitor
{
namespace
{
juce::String kivoName (int id)
{
    return "Kivo " + juce::String (id);
}

// Searched by id because the ids in panel::switches have gaps and cannot serve as indices. An
// entry with an empty name falls through to its number: 8 gives switch "Run/Edit", 5 gives switch
// 5.
juce::String switchName (int id)
{
    for (const auto& entry : panel::switches)
        if (entry.id == id && entry.name[0] != '\0')
            return "switch \"" + juce::String (entry.name) + "\"";
    return "switch " + juce::String (id);
}

// The index is the position in panel::lamps, so reordering that table changes the names shown
// here. Its nine entries cover 0 to 8; 9 gives "LED 9".
juce::String ledName (int index)
{
    if (index >= 0 && index < static_cast<int> (std::size (panel::lamps)))
        return panel::lamps[static_cast<size_t> (index)].name;
    return "LED " + juce::String (index);
}

juce::String hexBytes (const uint8_t* bytes, int count)
{
    juce::String text;
    // Two digits and a space for each byte.
    text.preallocateBytes (static_cast<size_t> (count) * 3);
    for (int i = 0; i < count; ++i)
    {
        if (i > 0)
            text << ' ';
        // Padded so that each byte takes two digits: 5 is shown as 05.
        text << juce::String::toHexString (bytes[i]).paddedLeft ('0', 2).toUpperCase();
    }
    return text;
}

// Characters outside printable ASCII are shown by their code, so that no byte hides.
juce::String lcdText (const uint8_t* text, int count)
{
    juce::String shown;
    for (int i = 0; i < count; ++i)
    {
        // The backslash is escaped too, as \x5C; otherwise a text holding the characters \x41
        // would look the same as an escaped byte.
        if (text[i] >= 0x20 && text[i] < 0x7F && text[i] != '\\')
            shown << static_cast<char> (text[i]);
        else
            shown << "\\x" << juce::String::toHexString (text[i]).paddedLeft ('0', 2).toUpperCase();
    }
    return shown;
}

juce::String describeIncoming (const uint8_t* bytes, int length)
{
    SurfaceEvent event;
    if (! TevTranslator::decodeSurfaceMessage (event, bytes, length, 0))
        return {};

    switch (event.kind)
    {
        case SurfaceEvent::kindSwitch:
        {
            const bool down = event.value != 0;
            const int id = event.number;
            // A Kivo's push arrives as a switch event, told from the panel switches by its id
            // alone, so this range has to be tested before switchName is asked.
            if (id >= CConsole::firstKivoId && id < CConsole::firstKivoId + CConsole::numKivos)
                return kivoName (id) + (down ? " pushed" : " released");
            return switchName (id) + (down ? " pressed" : " released");
        }

        // Turn events count the Kivos from 0, push events from firstKivoId; the sum gives both the
        // same name. A negative value brings its own sign, so only the plus is added.
        case SurfaceEvent::kindKivoTurn:
            return kivoName (event.number + CConsole::firstKivoId) + " turned " +
                   (event.value > 0 ? "+" : "") + juce::String (event.value);

        // In this and the following replies number is the count of payload bytes, not an id.
        case SurfaceEvent::kindQueryReply:
            return "surface serial " + hexBytes (event.payload, event.number);

        case SurfaceEvent::kindIdentityReply:
            return "surface identity " + hexBytes (event.payload, event.number);

        case SurfaceEvent::kindReply1B:
            return "surface reply 1B " + hexBytes (event.payload, event.number);

        case SurfaceEvent::kindReply14:
            return "surface reply 14 " + hexBytes (event.payload, event.number);

        default:
            return {};
    }
}

juce::String describeOutgoing (const uint8_t* bytes, int length)
{
    SurfaceSend send;
    if (! TevTranslator::decodeProgramMessage (send, bytes, length))
        return {};

    switch (send.kind)
    {
        case SurfaceSend::kindSwitchLed:
        {
            static const char* const states[] = { "off", "alternate", "on" };
            // The value is the index into states, so it has to be 0, 1 or 2; 1 reads "alternate".
            return ledName (send.number) + " " + states[send.value];
        }

        case SurfaceSend::kindKivoRing:
        {
            // The surface's own styles; on/off travels as a wrap.
            static const char* const styles[] = { "Single Dot", "Boost/Cut", "Wrap", "Spread" };
            // The mode picks the style in the same direct way, 0 to 3, so the order of the names
            // must match the decoder's numbering.
            return "ring of " + kivoName (send.number + CConsole::firstKivoId) + " at " +
                   juce::String (send.value) + ", " + styles[send.mode] +
                   (send.switchFlag ? ", switch on" : "");
        }

        case SurfaceSend::kindLcdText:
            return "LCD " + juce::String (send.number + 1) + " line " + juce::String (send.value + 1) +
                   " column " + juce::String (send.mode + 1) + " \"" + lcdText (send.text, send.textLength) +
                   "\"";

        case SurfaceSend::kindSurfaceFlag:
            return "surface flag " + juce::String (send.number);

        case SurfaceSend::kindSurfaceQuery:
            return "surface query";

        case SurfaceSend::kindClosingMessage:
            return "closing message";

        default:
            return {};
    }
}
} // namespace

ParameterNamer namesFromInstrumentList()
{
    // Nothing is captured: the list is asked anew on each call, so the names are those of that
    // moment and not of when the message was recorded. The two strings are written only when true
    // is returned.
    return [] (int32_t instrumentIndex, int32_t parameterIndex, juce::String& deviceName,
               juce::String& functionName)
    {
        const auto* instrument = getInstrumentList().getInstrument (instrumentIndex);
        const auto* parameter = instrument != nullptr ? instrument->getParam (parameterIndex) : nullptr;
        if (parameter == nullptr)
            return false;
        deviceName = instrument->getDisplayName();
        functionName = parameter->FunctionName;
        return true;
    };
}

juce::String formatHex (const MidiMonitorRecord& record)
{
    // The limit keeps hexBytes inside the record's buffer whatever kept says.
    auto text =
        hexBytes (record.bytes.data(), juce::jlimit (0, MidiMonitorRecord::maxKeptBytes, record.kept));
    if (record.isCut())
        text << " ... (" << record.length << " bytes)";
    return text;
}

juce::String describeSurfaceMessage (MidiMonitorRecord::Direction direction, const uint8_t* bytes, int length)
{
    return direction == MidiMonitorRecord::incoming ? describeIncoming (bytes, length)
                                                    : describeOutgoing (bytes, length);
}

juce::String describeInstrumentMessage (const juce::String& deviceName, const juce::String& functionName,
                                        int value)
{
    return deviceName + " " + functionName + " = " + juce::String (value);
}

juce::String describe (const MidiMonitorRecord& record, const ParameterNamer& namer)
{
    switch (record.peer)
    {
        case MidiMonitorRecord::surfacePeer:
            // Every message the surface speaks fits whole; a cut one is none of them.
            return record.isCut()
                       ? juce::String()
                       : describeSurfaceMessage (record.direction, record.bytes.data(), record.kept);

        case MidiMonitorRecord::instrumentPeer:
        {
            juce::String device, function;
            // The namer is tested before it is called, since the default argument is an empty
            // std::function and calling one throws. A negative instrument index is turned away
            // without asking it.
            if (record.instrument >= 0 && namer &&
                namer (record.instrument, record.parameter, device, function))
                return describeInstrumentMessage (device, function, record.value);
            return {};
        }

        case MidiMonitorRecord::otherPeer:
        default:
            return {};
    }
}

// An unnamed port is written as "-" so that the bytes stay in the fourth column. An incoming B0 07
// 40 at 1234.5 ms without a port name gives "1234.5 in - B0 07 40".
juce::String formatLine (const MidiMonitorRecord& record, const juce::String& portName,
                         const juce::String& meaning)
{
    juce::String line;
    line << juce::String (record.timeMs, 1) << ' '
         << (record.direction == MidiMonitorRecord::incoming ? "in" : "out") << ' '
         << (portName.isEmpty() ? juce::String ("-") : portName) << ' ' << formatHex (record);
    if (meaning.isNotEmpty())
        line << "  " << meaning;
    return line;
}
} // namespace midimonitor
