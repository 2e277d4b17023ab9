#include "RingValue.h"

#include <cmath>

int computeRingValue (const CControl* control, int state, int mode)
{
    if (control == nullptr || ! control->isBound())
        return 0;

    if (mode == 2 && control->RotaryStyle == 4 && control->ValueRangeMax == control->ValueRangeMin)
        return state != 0 ? 11 : 0;

    // In 64 bits, both ends of any 32-bit range fit.
    const auto range = (juce::int64) control->ValueRangeMax - control->ValueRangeMin;
    // Without a range there is nothing to show a position of: the ring stays dark.
    if (range <= 0)
        return 0;

    // Held to the range before scaling: a value from outside it (an unbound control's, say) shows
    // as the nearer end, and the segment number stays small enough for an int.
    const auto v =
        juce::jlimit ((juce::int64) 0, range, (juce::int64) control->Value - control->ValueRangeMin);
    const double fraction = (double) v / (double) range;

    if (control->RotaryStyle == 3)
        return juce::jlimit (1, 6, (int) std::trunc (fraction * 5.0 + 0.5) + 1);

    const int n = juce::jlimit (1, 11, (int) std::trunc (fraction * 10.0 + 0.5) + 1);
    if (control->RotaryStyle == 4)
        return n >= 6 ? 11 : 0;
    return n;
}
