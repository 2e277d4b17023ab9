#include "RingValue.h"

#include <cmath>

int computeRingValue (const CControl* control, int state, int mode)
{
    if (control == nullptr || ! control->isBound())
        return 0;

    if (mode == 2 && control->RotaryStyle == 4 && control->ValueRangeMax == control->ValueRangeMin)
        return state != 0 ? 11 : 0;

    const double v = (double) control->Value - control->ValueRangeMin;
    const double range = (double) control->ValueRangeMax - control->ValueRangeMin;
    // Without a range there is nothing to show a position of: the ring stays dark.
    if (range <= 0.0)
        return 0;

    if (control->RotaryStyle == 3)
        return juce::jlimit (1, 6, (int) std::trunc (v * 5.0 / range + 0.5) + 1);

    const int n = juce::jlimit (1, 11, (int) std::trunc (v * 10.0 / range + 0.5) + 1);
    if (control->RotaryStyle == 4)
        return n >= 6 ? 11 : 0;
    return n;
}
