// Any instrument definition file: reading reports and skips what is wrong, and what it keeps can
// be used at once: every parameter's message is built and every value text looked up.
#include "FuzzSupport.h"
#include "instruments/ParameterMessage.h"

#include <climits>

namespace
{
// Loads each input into a fresh instrument, then checks and uses whatever the loader kept, even
// when it returned false. The environment is made once by the initialiser and shared by the runs,
// which rewrite the same scratch file.
CFuzzEnvironment* environment = nullptr;
} // namespace

extern "C" int LLVMFuzzerInitialize (int*, char***)
{
    // Never deleted, so its presenter and quitter overrides stay in place for the whole process.
    environment = new CFuzzEnvironment();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    CInstrument instrument;
    const bool complete = instrument.loadDefinition (environment->writeInput (data, size, "input.tevi"));
    // Only a load that returned true has to have its IDs and a display name; the checks further
    // down hold for a partial one too.
    if (complete)
    {
        TEV_FUZZ_CHECK (instrument.InstrumentID.isNotEmpty() && instrument.DeviceID.isNotEmpty());
        TEV_FUZZ_CHECK (instrument.getDisplayName().isNotEmpty());
    }
    TEV_FUZZ_CHECK ((size_t) instrument.getParamIDs().size() == instrument.params.size());

    for (const auto& mask : instrument.masks)
    {
        // What the loader keeps lies inside one byte and a 16-bit source.
        TEV_FUZZ_CHECK (mask.Byte >= 1 && mask.Bit >= 1 && mask.Bit <= 8 && mask.Size >= 1 && mask.Size <= 8);
        TEV_FUZZ_CHECK (mask.SourceBit >= 1 && mask.SourceBit <= 16 && mask.destMask != 0);
    }

    static const int values[] = { 0, 1, -1, 64, 127, 128, 1000, INT_MAX, INT_MIN };
    for (size_t p = 0; p < instrument.params.size(); ++p)
    {
        const auto& param = instrument.params[p];
        for (const int index : param.maskIndexes)
            TEV_FUZZ_CHECK (instrument.getMask (index) != nullptr);

        for (const int value : values)
        {
            CMessageRequest request;
            request.instrument = &instrument;
            request.param = &param;
            // Keeps the channel within 0 to 15 for negative values too: -1 gives 15, 1000 gives 8.
            request.channel = value & 15;
            request.value = value;
            request.switchStyle = param.momentary ? 2 : 1;
            // Either 0 or 2: 127 and -1 give 2, while 64 and 1000 give 0.
            request.switchState = value & 2;
            request.otherParamValue = [value] (int) { return std::optional<int> (value / 2); };
            // No message at all is an accepted answer; an empty one is not.
            if (const auto message = buildParameterMessage (request))
                TEV_FUZZ_CHECK (! message->empty());

            if (const auto* table = instrument.getValueText (param.valueTextIndex))
                (void) table->getText (value).length();
        }
    }

    // Goes through the tables themselves, so those no parameter refers to are covered as well.
    for (const auto& table : instrument.valueTexts)
        for (const auto& entry : table.getEntries())
        {
            TEV_FUZZ_CHECK (entry.min <= entry.max && entry.text.isNotEmpty());
            // Asks only for some text, not for this entry's own, so ranges that overlap pass.
            TEV_FUZZ_CHECK (table.getText (entry.min).isNotEmpty());
        }
    return 0;
}
