/*
 * Computes the number a CControl should take after a turn, a ring click, a push or a reset, and
 * the text that shows its current one. The control comes in by const reference and is not changed,
 * so a caller has to store the returned value itself.
 */
#include "KivoArithmetic.h"

#include <cmath>

namespace kivoarithmetic
{
namespace
{
int clamped (const CControl& control, juce::int64 value)
{
    // Compared in 64 bits, so a value beyond int is brought into range before the cast narrows it.
    return (int) juce::jlimit ((juce::int64) control.ValueRangeMin, (juce::int64) control.ValueRangeMax,
                               value);
}
} // namespace

int turnedValue (const CControl& control, int delta, bool shift, int megaIncrement)
{
    // Without this exit a zero turn would reach the downward branch and be clamped to the minimum;
    // here the value stays exactly as it is.
    if (delta == 0)
        return control.Value;

    const int step = shift ? (control.RotaryMegaStepSize != 0 ? control.RotaryMegaStepSize : megaIncrement)
                           : control.RotaryStepSize;
    // In 64 bits: a large step times a turn must not wrap past the range.
    const auto target = (juce::int64) control.Value + (juce::int64) delta * step;
    // Only the end the turn heads for is tested. With range 0-127, value 120, step 4 and delta 3
    // the target 132 comes back as 127.
    if (delta > 0)
        return (int) juce::jmin ((juce::int64) control.ValueRangeMax, target);
    return (int) juce::jmax ((juce::int64) control.ValueRangeMin, target);
}

int valueForRingPosition (const CControl& control, int position)
{
    if (position < 1 || position > 11)
        return control.Value;

    const double range = (double) control.ValueRangeMax - control.ValueRangeMin;
    // Style 3 measures the distance from position 6, so positions 1 and 11 both give the maximum
    // and 6 the minimum; the other styles run evenly from 1 to 11. The added 0.5 makes the
    // truncation below round to nearest. With 0-127, position 8 gives 51.3, so 51, in style 3, and
    // 89.4, so 89, otherwise.
    const double offset = control.RotaryStyle == 3 ? std::abs (position - 6) * range * 0.2 + 0.5
                                                   : range * (position - 1) * 0.1 + 0.5;
    return clamped (control, (juce::int64) control.ValueRangeMin + (juce::int64) std::trunc (offset));
}

int pushedValue (const CControl& control, int ringValue)
{
    if (control.RotaryStyle == 4)
        return ringValue != 0 ? control.ValueRangeMin : control.ValueRangeMax;
    return clamped (control, control.ToggleResetValue);
}

int defaultValue (const CControl& control)
{
    if (control.ToggleResetValue != CControl::unset)
        return clamped (control, control.ToggleResetValue);
    return clamped (control, rangeMiddle (control.ValueRangeMin, control.ValueRangeMax));
}

juce::String valueText (const CControl& control)
{
    if (control.instrument != nullptr && control.parameter != nullptr)
        if (const auto* table = control.instrument->getValueText (control.parameter->valueTextIndex))
        {
            const auto text = table->getText (control.Value);
            if (text.isNotEmpty())
                return text;
        }
    return juce::String (control.Value);
}
} // namespace kivoarithmetic
