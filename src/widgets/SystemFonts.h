#pragma once

// Where the framework only learns the system's faces by opening every font file (Linux and the
// BSDs, some 40 ms on an ordinary desktop), start-up has that done on a thread of its own while it
// goes on with everything else. Whatever asks the framework for a face waits for it first: the
// program's look does so for every face it resolves.
namespace systemfonts
{
// Starts the reading, once per run. Elsewhere, or once it has run, nothing happens.
void startScan();

// Returns once no reading is under way; at once when none was started or it has ended.
void awaitScan();
} // namespace systemfonts
