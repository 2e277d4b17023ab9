#pragma once

#include "layouts/CControl.h"

// How much of a Kivo's LED ring to light, 0-11, for its control, push state (0 off, 2 on) and
// switch mode (1 toggle, 2 momentary). 0 without a bound control.
int computeRingValue (const CControl* control, int state, int mode);
