// Figures of the matcher: a message read back against 10 and against 1,000 parameters.
#include "MatchBench.h"

#include "BenchSupport.h"

#include "instruments/ParameterMatcher.h"
#include "instruments/ParameterMessage.h"

#include <memory>
#include <vector>

namespace
{
volatile int matchSink = 0; // keeps results alive

juce::String hexByte (int value)
{
    return juce::String::toHexString (value).paddedLeft ('0', 2);
}

// Address-map parameters as a system-exclusive synthesizer has them: one shared head, a
// three-byte address of its own each, the value, a checksum over address and value.
std::unique_ptr<CInstrument> synthWith (int count, int firstAddress)
{
    auto instrument = std::make_unique<CInstrument>();
    instrument->masks = { CMask::make ("Channel", 3, 4, 4, 4), CMask::make ("Data", 9, 7, 7, 7),
                          CMask::make ("Checksum", 10, 7, 7, 7, 6, 1) };
    for (int i = 0; i < count; ++i)
    {
        const int address = firstAddress + i;
        CParam param;
        param.ParamID = param.FunctionName = "P" + juce::String (address);
        param.Message = "F0 7D 10 2A 12 " + hexByte (0x10 + (address >> 14)) + " " +
                        hexByte ((address >> 7) & 0x7F) + " " + hexByte (address & 0x7F) + " 00 00 F7";
        param.ValueRangeMax = 127;
        param.maskIndexes = { 0, 1, 2 };
        instrument->addParam (std::move (param));
    }
    return instrument;
}

std::vector<juce::uint8> messageOf (const CInstrument& instrument, int paramIndex)
{
    CMessageRequest request;
    request.instrument = &instrument;
    request.param = instrument.getParam (paramIndex);
    request.channel = 3;
    request.value = 64;
    return buildParameterMessage (request).value_or (std::vector<juce::uint8>());
}

// Mean ns of one match, half of them of the last parameter's message and half of one that no
// parameter has.
double matchNs (int count)
{
    const auto instrument = synthWith (count, 0);
    const CParameterMatcher matcher (*instrument);
    const auto last = messageOf (*instrument, count - 1);
    const auto stranger = synthWith (1, count + 5);
    const auto none = messageOf (*stranger, 0);
    if (! matcher.match (last.data(), (int) last.size()) || matcher.match (none.data(), (int) none.size()))
        return -1.0; // not what is meant to be measured

    return bench::medianNs (15, 200000,
                            [&]
                            {
                                const auto hit = matcher.match (last.data(), (int) last.size());
                                const auto miss = matcher.match (none.data(), (int) none.size());
                                matchSink = matchSink + (hit ? hit->value : 0) + (miss ? 1 : 0);
                            }) /
           2.0;
}
} // namespace

void benchParameterMatching()
{
    const double few = matchNs (10);
    const double many = matchNs (1000);
    bench::print ("match_ns_10_params", few, "ns");
    bench::print ("match_ns_1000_params", many, "ns");
    bench::print ("match_ratio_1000_over_10", few > 0.0 ? many / few : 0.0, "x");
}
