// Any layout file, bound to the shipped instruments: reading reports and skips what is wrong, the
// layout it leaves is consistent, its controls build their messages, and saving it writes a file
// that reads back to the same bound controls.
#include "FuzzSupport.h"
#include "layouts/ControlMessage.h"

#include <algorithm>

namespace
{
struct CCountingConsole : public CInstrumentsInUse
{
    bool addInstrumentInUse (int index) override
    {
        TEV_FUZZ_CHECK (index >= 0 && index < getInstrumentList().size());
        return used.addIfNotAlreadyThere (index);
    }
    void instrumentsInUseChanged() override {}
    juce::Array<int> used;
};

struct CLayoutFuzz
{
    CFuzzEnvironment environment;
    CInstrumentList list;
    ScopedInstrumentList listOverride { list };
    CCountingConsole console;

    CLayoutFuzz() { environment.loadInstruments (list); }
};

CLayoutFuzz* fuzz = nullptr;

std::vector<juce::String> boundKeys (const CLayout& layout)
{
    std::vector<juce::String> keys;
    for (const auto& control : layout.getControls())
        if (control->isBound())
            keys.push_back (juce::String (control->ControlID) + "/" + control->InstrumentID + "/" +
                            control->ParamID + "/" + juce::String (control->Channel));
    // Controls of one number may come back in either order.
    std::sort (keys.begin(), keys.end());
    return keys;
}
} // namespace

extern "C" int LLVMFuzzerInitialize (int*, char***)
{
    fuzz = new CLayoutFuzz();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    CLayout layout;
    const auto file = fuzz->environment.writeInput (data, size, "input.tevl");
    if (! layout.load (file, &fuzz->console))
        return 0;

    TEV_FUZZ_CHECK (layout.getNumPages() >= 1 && layout.getNumPages() <= CLayout::maxPages);
    int previous = 0;
    for (const auto& control : layout.getControls())
    {
        TEV_FUZZ_CHECK (control->ControlID >= previous);
        TEV_FUZZ_CHECK (control->ControlID >= 1 && control->ControlID <= CLayout::maxControlNumber);
        TEV_FUZZ_CHECK (controlnumber::pageOf (control->ControlID) <= layout.getNumPages());
        TEV_FUZZ_CHECK (layout.findControl (control->ControlID) != nullptr);
        previous = control->ControlID;

        if (! control->isBound())
            continue;
        TEV_FUZZ_CHECK (control->Channel >= 0 && control->Channel <= 15);
        for (const int style : { 1, 2 })
            for (const int state : { 0, 2 })
                (void) buildControlMessage (*control, style, state, false, &layout);
    }
    for (const auto& group : layout.getGroups())
        TEV_FUZZ_CHECK (group->GroupLength >= 1 && group->GroupLength <= 8 && group->StartControl >= 1);

    // A copy is what the editor works on; binding again must find the same.
    CLayout copy (layout);
    copy.bindControls (&fuzz->console, false);
    TEV_FUZZ_CHECK (boundKeys (copy) == boundKeys (layout));

    const auto saved = fuzz->environment.scratch.getChildFile ("saved.tevl");
    TEV_FUZZ_CHECK (copy.save (saved));
    CLayout reread;
    TEV_FUZZ_CHECK (reread.load (saved, &fuzz->console));
    TEV_FUZZ_CHECK (boundKeys (reread) == boundKeys (layout));
    TEV_FUZZ_CHECK (reread.LayoutID == copy.LayoutID);
    return 0;
}
