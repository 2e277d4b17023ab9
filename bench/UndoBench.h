#pragma once

#include "instruments/CInstrumentList.h"

// The undo history: what a paste of 1,000 controls holds, and how long undoing and redoing it take.
void benchUndoHistory (CInstrumentList& list);
