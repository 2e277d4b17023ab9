#pragma once

#include "CLayout.h"
#include "instruments/ParameterMessage.h"

// The message a bound control sends for a change of the surface element holding it: the
// element's switch style (1 toggle, 2 momentary) and state (0 off, 1 alternate on, 2 on), and
// whether the change came from a turn or a ring click (no release message then). Other
// parameters' values come from their nearest controls in the layout the element shows.
std::optional<std::vector<juce::uint8>> buildControlMessage (const CControl& control, int switchStyle,
                                                             int switchState, bool suppressRelease,
                                                             const CLayout* layout);

// Builds that message and sends it at once on the instrument's output; nothing happens when the
// control is unbound or its instrument has no open output.
void sendParameterMessage (const CControl& control, int switchStyle, int switchState, bool suppressRelease,
                           const CLayout* layout);
