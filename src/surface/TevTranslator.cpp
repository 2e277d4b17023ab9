/*
 * Translates between the surface's MIDI bytes and plain structs or arguments. Incoming messages
 * enter at decodeSurfaceMessage, which settles the status byte, decodes switches and turns itself
 * and hands SysEx to decodeSurfaceSysex. Outgoing ones start at an encoder, which checks its
 * arguments and leaves the byte layout to one of the three builders. decodeProgramMessage reads
 * that output back through the same tables and constants, so a change of layout has to hold for
 * encoding and decoding alike.
 */
#include "surface/TevTranslator.h"

#include <cstring>
#include <iterator>

namespace
{
constexpr uint8_t surfaceHeader[] = { 0xF0, 0x00, 0x00, 0x66, 0x17 };
constexpr int surfaceHeaderLength = static_cast<int> (sizeof (surfaceHeader));

constexpr uint8_t identityReplyPrefix[] = { 0x7E, 0x00, 0x06, 0x02 };
constexpr uint8_t identityManufacturer[] = { 0x00, 0x00, 0x66 };
constexpr int identityPayloadLength = 8;

constexpr int lcdColumns = 55;
// The lower line starts at 56 although a line has 55 cells, so the offset sent is not simply line
// * lcdColumns + column.
constexpr int lcdLowerLineOffset = 56;
constexpr uint8_t lcdCommand = 0x30;
constexpr int lcdCount = 4;

constexpr uint8_t flagCommand = 0x21;
constexpr uint8_t queryCommand = 0x00;
constexpr uint8_t closingCommand = 0x63;

constexpr int maxLed = 20;
// Indexed by LED state: encodeSwitchLed looks the velocity up, and decodeProgramMessage searches
// for it to get the state back.
constexpr int ledVelocities[] = { 0x00, 0x01, 0x7F };

// The surface has four ring styles; on/off is shown as a wrap.
constexpr int ringModeCodes[] = { 0, 1, 2, 3, 2 };
// Rings are written on controllers 32 to 63, while turns arrive on controllers 0 to 31.
constexpr int firstRingController = 32;
constexpr int ringCount = 32;
constexpr int ringSwitchBit = 0x40;

// Fills the payload from the bytes of a reply and clears the rest, so that a short reply never
// shows bytes of an earlier one.
void copyPayload (SurfaceEvent& event, const uint8_t* source, int count)
{
    std::memset (event.payload, 0, sizeof (event.payload));
    // The count must not exceed SurfaceEvent::payloadSize (17); the callers pass 8, 11, 7 or 5.
    std::memcpy (event.payload, source, static_cast<size_t> (count));
    event.number = count;
}

bool decodeSurfaceSysex (SurfaceEvent& event, const uint8_t* data, int remaining)
{
    // data follows the F0; the final byte (normally F7) is never examined.
    if (remaining < 5)
        return false;

    // The check for five bytes above covers this comparison, the header comparison below and the
    // read of data[4].
    if (std::memcmp (data, identityReplyPrefix, sizeof (identityReplyPrefix)) == 0)
    {
        if (remaining != 16 ||
            std::memcmp (data + 4, identityManufacturer, sizeof (identityManufacturer)) != 0)
            return false;

        // Copied before the model is checked, since the check reads the payload; for another model
        // the kind stays none but number and payload are already filled.
        copyPayload (event, data + 7, identityPayloadLength);
        if (event.payload[2] == 0x17 && event.payload[3] == 0x00)
            event.kind = SurfaceEvent::kindIdentityReply;
        return event.kind != SurfaceEvent::kindNone;
    }

    // The F0 was consumed as the status byte, so the comparison starts at the second header byte.
    if (std::memcmp (data, surfaceHeader + 1, surfaceHeaderLength - 1) != 0)
        return false;

    struct Reply
    {
        uint8_t command;
        int payloadLength;
        int32_t kind;
    };
    // Each command has one fixed payload length, which a reply must match exactly.
    static constexpr Reply replies[] = { { 0x01, 11, SurfaceEvent::kindQueryReply },
                                         { 0x1B, 7, SurfaceEvent::kindReply1B },
                                         { 0x14, 5, SurfaceEvent::kindReply14 } };

    const uint8_t command = data[4];
    const int afterCommand = remaining - 5;
    for (const auto& reply : replies)
    {
        if (reply.command != command)
            continue;
        // The extra 1 is the final byte. A query reply has 18 bytes with its F0, so remaining is
        // 17, afterCommand is 12, and 12 = 11 + 1.
        if (afterCommand != reply.payloadLength + 1)
            return false;
        copyPayload (event, data + 5, reply.payloadLength);
        event.kind = reply.kind;
        return true;
    }
    return false;
}
bool decodeProgramSysex (SurfaceSend& send, const uint8_t* bytes, int length)
{
    // The header, the command and the closing F7; the encoders write nothing shorter.
    if (length < surfaceHeaderLength + 2 || bytes[length - 1] != 0xF7 ||
        std::memcmp (bytes, surfaceHeader, sizeof (surfaceHeader)) != 0)
        return false;

    const uint8_t command = bytes[surfaceHeaderLength];
    const uint8_t* data = bytes + surfaceHeaderLength + 1;
    // What is left after the five header bytes, the command and the F7; the length check above
    // keeps it from going negative.
    const int count = length - surfaceHeaderLength - 2;

    if (command >= lcdCommand && command < lcdCommand + lcdCount)
    {
        if (count < 1)
            return false;
        const int offset = data[0];
        const int line = offset >= lcdLowerLineOffset ? 1 : 0;
        const int column = offset - line * lcdLowerLineOffset;
        // The first data byte is the offset, so count - 1 characters follow; from column 4 at most
        // 51 fit. An offset without text is accepted, as encodeLcdText writes that for an empty
        // string.
        if (column >= lcdColumns || column + count - 1 > lcdColumns)
            return false;
        send.kind = SurfaceSend::kindLcdText;
        send.number = command - lcdCommand;
        send.value = line;
        send.mode = column;
        // No copy is made and no terminator added: the bytes must outlive the use of send.text,
        // and textLength marks its end.
        send.text = data + 1;
        send.textLength = count - 1;
        return true;
    }

    if (command == flagCommand && count == 1 && data[0] <= 1)
    {
        send.kind = SurfaceSend::kindSurfaceFlag;
        send.number = data[0];
        return true;
    }

    if ((command == queryCommand || command == closingCommand) && count == 0)
    {
        send.kind = command == queryCommand ? SurfaceSend::kindSurfaceQuery : SurfaceSend::kindClosingMessage;
        return true;
    }
    return false;
}
} // namespace

bool TevTranslator::decodeProgramMessage (SurfaceSend& send, const uint8_t* bytes, int length)
{
    // Reset before any check, so a rejected message leaves kind none and no text pointer from an
    // earlier call.
    send = SurfaceSend();
    if (bytes == nullptr || length < 1)
        return false;

    // The full status byte is compared, so notes and controllers match on channel 0 alone, the
    // channel the encoders use.
    switch (bytes[0])
    {
        case 0x90:
        {
            if (length != 3 || bytes[1] > maxLed)
                return false;
            for (int state = 0; state < static_cast<int> (std::size (ledVelocities)); ++state)
            {
                // A velocity outside the table, such as 0x40, is no state the encoder can write
                // and ends in a rejection.
                if (ledVelocities[state] != bytes[2])
                    continue;
                send.kind = SurfaceSend::kindSwitchLed;
                send.number = bytes[1];
                send.value = state;
                return true;
            }
            return false;
        }

        case 0xB0:
            if (length != 3 || bytes[1] < firstRingController ||
                bytes[1] >= firstRingController + ringCount || bytes[2] > 0x7F)
                return false;
            send.kind = SurfaceSend::kindKivoRing;
            send.number = bytes[1] - firstRingController;
            // Undoes the packing of encodeKivoRing: 0x56 on controller 35 is ring 3, position 6,
            // mode 1 with the switch flag set.
            send.value = bytes[2] & 0x0F;
            send.mode = (bytes[2] >> 4) & 3;
            send.switchFlag = (bytes[2] & ringSwitchBit) != 0;
            return true;

        case 0xF0:
            return decodeProgramSysex (send, bytes, length);

        default:
            return false;
    }
}

bool TevTranslator::decodeSurfaceMessage (SurfaceEvent& event, const uint8_t* bytes, int length,
                                          uint8_t runningStatus)
{
    event.kind = SurfaceEvent::kindNone;
    if (bytes == nullptr || length < 1)
        return false;

    uint8_t status = 0;
    if ((bytes[0] & 0x80) != 0)
    {
        // From here bytes and length describe the data alone, whether or not a status byte was
        // sent. The length may now be 0, so each case checks it before reading.
        status = bytes[0];
        ++bytes;
        --length;
    }
    else if ((runningStatus & 0x80) != 0)
    {
        status = runningStatus;
    }
    else
    {
        return false;
    }

    switch (status)
    {
        case 0x90:
            if (length != 2 || bytes[0] >= 0x40)
                return false;
            event.kind = SurfaceEvent::kindSwitch;
            event.number = bytes[0];
            // Velocity 0 is the release; every other velocity counts as a full press.
            event.value = bytes[1] != 0 ? 127 : 0;
            return true;

        case 0xB0:
        {
            if (length != 2 || bytes[0] > 0x1F)
                return false;
            event.kind = SurfaceEvent::kindKivoTurn;
            event.number = bytes[0];
            // Bits 4 and 5 carry nothing; a zero step with the sign bit is still a turn.
            const int magnitude = bytes[1] & 0x0F;
            // Bit 6 is the sign, not part of a two's complement number: 0x03 is +3 and 0x43 is -3.
            event.value = (bytes[1] & 0x40) != 0 ? -magnitude : magnitude;
            return true;
        }

        case 0xF0:
            return decodeSurfaceSysex (event, bytes, length);

        default:
            return false;
    }
}

bool TevTranslator::encodeSwitchLed (uint8_t* buffer, int& length, int led, int state)
{
    length = 0;
    // The limits 20 and 2 repeat maxLed and the last index of ledVelocities; they have to change
    // together.
    if (buffer == nullptr || led < 0 || led > 20 || state < 0 || state > 2)
        return false;

    length = buildNoteOn (buffer, 0, led, ledVelocities[state]);
    return true;
}

bool TevTranslator::encodeKivoRing (uint8_t* buffer, int& length, int ring, int position, bool switchFlag,
                                    int mode)
{
    length = 0;
    if (buffer == nullptr)
        return false;
    if (ring < 0 || ring >= ringCount || mode < 0 || mode > 4)
    {
        buffer[0] = 0;
        return false;
    }

    // Style code in bits 4 and 5, position in bits 0 to 3: mode 4 at position 5 gives 2 * 16 + 5 =
    // 0x25, or 0x65 with the switch flag.
    int value = ((ringModeCodes[mode] & 3) * 16) | (position & 0x0F);
    if (switchFlag)
        value |= ringSwitchBit;
    length = buildControlChange (buffer, 0, ring + firstRingController, value);
    return true;
}

bool TevTranslator::encodeLcdText (uint8_t* buffer, int& length, int lcd, int line, int column,
                                   const char* text)
{
    length = 0;
    if (buffer == nullptr || text == nullptr || lcd < 0 || lcd >= lcdCount || line < 0 || line > 1 ||
        column < 0 || column >= lcdColumns)
        return false;

    // Offsets 55 and 111 exist on the surface but are never written: each line has 55 cells.
    uint8_t data[1 + lcdColumns];
    data[0] = static_cast<uint8_t> (line == 0 ? column : column + lcdLowerLineOffset);
    int count = 0;
    // The room left is tested before the character is read, so text that fills the line needs no
    // terminator. From column 50 at most five characters are taken, which also keeps data within
    // its 56 bytes.
    while (count < lcdColumns - column && text[count] != '\0')
    {
        data[1 + count] = static_cast<uint8_t> (text[count]);
        ++count;
    }

    // The count includes the offset byte, so a full line sends 56 data bytes and the message
    // reaches maxMessageLength, 56 + 7 = 63.
    length = buildSurfaceSysex (buffer, static_cast<uint8_t> (lcdCommand + lcd), data, count + 1);
    return true;
}

bool TevTranslator::encodeSurfaceFlag (uint8_t* buffer, int& length, int flag)
{
    length = 0;
    if (buffer == nullptr || flag < 0 || flag > 1)
        return false;

    const uint8_t data = static_cast<uint8_t> (flag);
    length = buildSurfaceSysex (buffer, flagCommand, &data, 1);
    return true;
}

bool TevTranslator::encodeSurfaceQuery (uint8_t* buffer, int& length)
{
    length = 0;
    if (buffer == nullptr)
        return false;
    length = buildSurfaceSysex (buffer, queryCommand, nullptr, 0);
    return true;
}

bool TevTranslator::encodeClosingMessage (uint8_t* buffer, int& length)
{
    length = 0;
    if (buffer == nullptr)
        return false;
    length = buildSurfaceSysex (buffer, closingCommand, nullptr, 0);
    return true;
}

int TevTranslator::buildNoteOn (uint8_t* buffer, int channel, int note, int velocity)
{
    // Masking keeps the channel within the status byte and the data bytes below 0x80, where they
    // cannot be read as a status. The builders do not check the buffer; the encoders do so before
    // calling.
    buffer[0] = static_cast<uint8_t> (0x90 + (channel & 0x0F));
    buffer[1] = static_cast<uint8_t> (note & 0x7F);
    buffer[2] = static_cast<uint8_t> (velocity & 0x7F);
    return 3;
}

int TevTranslator::buildControlChange (uint8_t* buffer, int channel, int controller, int value)
{
    buffer[0] = static_cast<uint8_t> (0xB0 + (channel & 0x0F));
    buffer[1] = static_cast<uint8_t> (controller & 0x7F);
    buffer[2] = static_cast<uint8_t> (value & 0x7F);
    return 3;
}

int TevTranslator::buildSurfaceSysex (uint8_t* buffer, uint8_t command, const uint8_t* data, int count)
{
    // Keeps a null pointer away from memcpy and the F7 directly behind the command when there is
    // no data.
    if (count < 0 || data == nullptr)
        count = 0;

    std::memcpy (buffer, surfaceHeader, sizeof (surfaceHeader));
    buffer[surfaceHeaderLength] = command;
    if (count > 0)
        std::memcpy (buffer + surfaceHeaderLength + 1, data, static_cast<size_t> (count));
    buffer[surfaceHeaderLength + 1 + count] = 0xF7;
    // Five header bytes, the command and the F7 make the 7.
    return count + 7;
}
