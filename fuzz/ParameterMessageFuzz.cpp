// Message templates and masks of any geometry with any values: building never reads or writes
// outside the message, shifts stay defined, and what is sent keeps the template's shape.
#include "FuzzSupport.h"
#include "instruments/ParameterMessage.h"

#include <fuzzer/FuzzedDataProvider.h>

namespace
{
const char* const sources[] = { "Channel", "Data", "AsciiData", "Checksum", "first", "second", "missing" };

CMask consumeMask (FuzzedDataProvider& provider)
{
    CMask mask;
    mask.Name = "m";
    mask.Source = sources[provider.ConsumeIntegralInRange<size_t> (0, std::size (sources) - 1)];
    mask.Byte = provider.ConsumeIntegral<juce::uint8>();
    mask.Bit = provider.ConsumeIntegral<juce::uint8>();
    mask.Size = provider.ConsumeIntegral<juce::uint8>();
    mask.SourceByte = provider.ConsumeIntegral<juce::uint8>();
    mask.SourceBit = provider.ConsumeIntegral<juce::uint8>();
    mask.cstype = provider.ConsumeIntegralInRange (-1, 2);
    if (provider.ConsumeBool())
    {
        mask.deriveMasks();
    }
    else
    {
        // Masks that no loader would derive: the builder promises safety for these too.
        mask.destMask = provider.ConsumeIntegral<juce::uint8>();
        mask.sourceMask = provider.ConsumeIntegral<juce::uint16>();
    }
    return mask;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    FuzzedDataProvider provider (data, size);

    CInstrument instrument;
    const int maskCount = provider.ConsumeIntegralInRange (0, 6);
    for (int i = 0; i < maskCount; ++i)
        instrument.masks.push_back (consumeMask (provider));

    CParam param;
    param.ParamID = "first";
    for (int i = provider.ConsumeIntegralInRange (0, 8); --i >= 0;)
        param.maskIndexes.push_back (provider.ConsumeIntegralInRange (-1, maskCount));

    CMessageRequest request;
    request.instrument = &instrument;
    request.param = &param;
    request.channel = provider.ConsumeIntegral<int>();
    request.value = provider.ConsumeIntegral<int>();
    request.switchStyle = provider.ConsumeIntegralInRange (0, 3);
    request.switchState = provider.ConsumeIntegralInRange (-1, 3);
    request.suppressRelease = provider.ConsumeBool();
    const bool otherPlaced = provider.ConsumeBool();
    const int otherValue = provider.ConsumeIntegral<int>();
    if (provider.ConsumeBool())
        request.otherParamValue = [otherPlaced, otherValue] (int index) -> std::optional<int>
        {
            TEV_FUZZ_CHECK (index == 0 || index == 1);
            return otherPlaced ? std::optional<int> (otherValue) : std::nullopt;
        };

    // The rest is the template, read the way a definition file's text is.
    param.Message = asText (provider.ConsumeRemainingBytes<char>());

    CParam second;
    second.ParamID = "second";
    instrument.addParam (param);
    instrument.addParam (second);
    request.param = &instrument.params[0];

    const auto parsed = parseHexTemplate (param.Message);
    const auto message = buildParameterMessage (request);
    if (! message)
        return 0;

    TEV_FUZZ_CHECK (parsed.size() >= 2);
    if (request.switchStyle == 2)
    {
        // The press or the release part: never longer than the template, never empty.
        TEV_FUZZ_CHECK (! message->empty() && message->size() <= parsed.size());
        return 0;
    }

    TEV_FUZZ_CHECK (message->size() == parsed.size());
    // Only the bits of the fields the masks name may differ from the template.
    std::vector<juce::uint8> fields (parsed.size(), 0);
    for (const int index : param.maskIndexes)
        if (const auto* mask = instrument.getMask (index);
            mask != nullptr && mask->Byte >= 1 && mask->Byte <= parsed.size())
            fields[(size_t) mask->Byte - 1] |= mask->destMask;
    for (size_t i = 0; i < parsed.size(); ++i)
        TEV_FUZZ_CHECK ((((*message)[i] ^ parsed[i]) & ~fields[i]) == 0);
    return 0;
}
