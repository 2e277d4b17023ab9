#pragma once

// A SysEx parameter turned fast into a synth behind a 5-pin DIN wire: paced and merged, against
// the plain queue of an unpaced output.
void benchPacedOutput();
