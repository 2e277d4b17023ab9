// Figures of the working copy's undo history for a paste of 1,000 controls onto a layout that
// holds 1,000 already: the bytes the step stores, and the time to commit, undo and redo it.
#include "UndoBench.h"

#include "BenchSupport.h"

#include "layouts/LayoutHistory.h"

#include <cstdio>

namespace
{
// Fills a layout with 1,000 controls bound to the first instrument that has parameters, hands it
// to the history as the starting state, then adds 1,000 more and commits them as one step. Commit
// is timed once, undo and redo as medians over repeated rounds on that same layout.
std::unique_ptr<CControl> boundControl (int n, const CInstrument& instrument, int parameter)
{
    auto control = std::make_unique<CControl>();
    control->ControlID = n;
    control->InstrumentID = instrument.InstrumentID;
    control->ParamID = instrument.params[(size_t) parameter].ParamID;
    control->bind();
    control->Display1 = "Line " + juce::String (n);
    control->Display2 = "Two " + juce::String (n);
    return control;
}
} // namespace

void benchUndoHistory (CInstrumentList& list)
{
    using namespace bench;
    const CInstrument* instrument = nullptr;
    for (int i = 0; i < list.size() && instrument == nullptr; ++i)
        if (! list.getInstrument (i)->params.empty())
            instrument = list.getInstrument (i);
    // Leaving here also keeps the modulo by the parameter count below from dividing by zero.
    if (instrument == nullptr)
    {
        std::fprintf (stderr, "bench: no instrument with parameters for the undo figures\n");
        return;
    }
    const int parameters = (int) instrument->params.size();

    constexpr int count = 1000;
    CLayout copy;
    // Parameters are reused in turn: with 3 of them, controls 1, 2, 3 and 4 take parameters 1, 2,
    // 0 and 1.
    for (int n = 1; n <= count; ++n)
        copy.addControl (boundControl (n, *instrument, n % parameters));
    CLayoutHistory history;
    // Has to come between the two fills, so that the first 1,000 controls are the starting state
    // and not part of the measured step.
    history.reset (&copy);

    // The paste: 1,000 records of the clipboard onto the controls after them.
    for (int n = count + 1; n <= 2 * count; ++n)
        copy.addControl (boundControl (n, *instrument, (n + 1) % parameters));
    const double start = nowNs();
    history.commit (copy, "paste 1000 controls");
    print ("undo_paste_1000_commit", (nowNs() - start) / 1.0e6, "ms");
    print ("undo_paste_1000_bytes", (double) history.getLastStepBytes() / 1024.0, "KB");
    // Divided by the 1,000 pasted controls, not by the 2,000 the layout now holds.
    print ("undo_paste_1000_bytes_per_control", (double) history.getLastStepBytes() / count, "B");

    std::vector<double> undos, redos;
    // Each round ends with the redo, so the next one again finds the pasted step to undo.
    for (int round = 0; round < 21; ++round)
    {
        const double before = nowNs();
        history.undo (copy);
        const double between = nowNs();
        history.redo (copy);
        undos.push_back (between - before);
        redos.push_back (nowNs() - between);
    }
    print ("undo_paste_1000_undo", median (undos) / 1.0e6, "ms");
    print ("undo_paste_1000_redo", median (redos) / 1.0e6, "ms");
    // Checked after the last redo; a mismatch only adds a line on stderr, as the figures are
    // already printed.
    if ((int) copy.getControls().size() != 2 * count)
        std::fprintf (stderr, "bench: the paste did not come back whole\n");
}
