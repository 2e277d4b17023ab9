#pragma once

// Loading a large definitions folder and binding many controls against it.
void benchInstrumentList();
