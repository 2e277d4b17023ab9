#pragma once

#include "layouts/CControl.h"

// The value arithmetic of the Kivos, free of any widget so it can be checked on its own.
namespace kivoarithmetic
{
// A turn by delta detents: clamped to the control's range, never wrapping. Shift takes the
// control's large step, or the console's when the control has none.
int turnedValue (const CControl& control, int delta, bool shift, int megaIncrement);

// The value a click on ring position 1-11 asks for; outside 1-11 the value stays.
int valueForRingPosition (const CControl& control, int position);

// The value a short push of a toggle-mode Kivo sets: On/Off controls flip between their ends by
// the current ring value, others return to their reset value.
int pushedValue (const CControl& control, int ringValue);

// The value a control returns to when asked for its default: its reset value where it has one,
// else the middle of its range (of two middles the upper, so 0-127 gives 64), within the range.
int defaultValue (const CControl& control);

// The text that stands for the control's value wherever it is shown: the parameter's value text
// where it has one for that value, else the number.
juce::String valueText (const CControl& control);
} // namespace kivoarithmetic
