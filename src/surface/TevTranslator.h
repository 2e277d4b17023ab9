#pragma once

#include <cstdint>

// One message received from the surface, decoded.
struct SurfaceEvent
{
    enum Kind : int32_t
    {
        kindNone = 0,
        kindSwitch = 1,
        kindKivoTurn = 2,
        kindQueryReply = 3,
        kindReply1B = 4,
        kindReply14 = 5,
        kindIdentityReply = 6
    };

    static constexpr int payloadSize = 17;

    int32_t kind = kindNone;
    // Note or controller number for switches and turns; the payload byte count for replies.
    int32_t number = 0;
    // 127 or 0 for a switch, the signed step -15..+15 for a turn; untouched by replies.
    int32_t value = 0;
    // Reply bytes, zero-filled to the end.
    uint8_t payload[payloadSize] = {};
};

// One message the program sends to the surface, decoded: what the encoders were asked for.
struct SurfaceSend
{
    enum Kind : int32_t
    {
        kindNone = 0,
        kindSwitchLed = 1,
        kindKivoRing = 2,
        kindLcdText = 3,
        kindSurfaceFlag = 4,
        kindSurfaceQuery = 5,
        kindClosingMessage = 6
    };

    int32_t kind = kindNone;
    // The LED, ring, LCD or flag number.
    int32_t number = 0;
    // The LED state 0..2, the ring position 0..15 or the LCD line 0..1.
    int32_t value = 0;
    // The ring's code 0..3 (on/off arrives as a wrap) or the LCD column.
    int32_t mode = 0;
    bool switchFlag = false;
    // The LCD text, pointing into the decoded bytes.
    const uint8_t* text = nullptr;
    int32_t textLength = 0;
};

// The codec of everything that passes over the surface's two MIDI ports. It keeps no state, so
// every operation may run on any thread; the console inherits it to call the encoders directly.
class TevTranslator
{
public:
    // The longest message is an LCD line; a buffer of this size fits every encoder's output.
    static constexpr int maxMessageLength = 63;

    virtual ~TevTranslator() = default;

    // Fills the event from one received message and returns true when its kind is not none.
    // The status byte may be left out when the running status has bit 7 set. Null bytes or a
    // length below 1 are rejected; no byte at or beyond the length is ever read. A rejected
    // message always leaves the kind at none; an identity reply from another model still
    // fills the number and the payload.
    static bool decodeSurfaceMessage (SurfaceEvent& event, const uint8_t* bytes, int length,
                                      uint8_t runningStatus);

    // The inverse of the encoders below, for showing what was sent: true when the message is one
    // they could have written. No byte at or beyond the length is read.
    static bool decodeProgramMessage (SurfaceSend& send, const uint8_t* bytes, int length);

    // The encoders return false when an argument is out of range or the buffer (or text) is
    // null; the length is then 0 and, except for encodeKivoRing, which also zeroes the first
    // byte, the buffer is left as it was. The buffer must hold maxMessageLength bytes.
    static bool encodeSwitchLed (uint8_t* buffer, int& length, int led, int state);
    // Only the low four bits of the position are used. Mode 4 (on/off) shares the wrap code.
    static bool encodeKivoRing (uint8_t* buffer, int& length, int ring, int position, bool switchFlag,
                                int mode);
    // Text that would run past column 54 is cut there.
    static bool encodeLcdText (uint8_t* buffer, int& length, int lcd, int line, int column, const char* text);
    static bool encodeSurfaceFlag (uint8_t* buffer, int& length, int flag);
    static bool encodeSurfaceQuery (uint8_t* buffer, int& length);
    static bool encodeClosingMessage (uint8_t* buffer, int& length);

    // Byte builders; each returns the number of bytes written.
    static int buildNoteOn (uint8_t* buffer, int channel, int note, int velocity);
    static int buildControlChange (uint8_t* buffer, int channel, int controller, int value);
    // A negative count (or null data) writes no data bytes.
    static int buildSurfaceSysex (uint8_t* buffer, uint8_t command, const uint8_t* data, int count);
};
