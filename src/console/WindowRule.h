#pragma once

// Which layout control a Kivo shows. A part of the surface is a window of rows f .. e-1 onto a
// layout at start control p; the layout reads as a strip of such windows side by side, so when
// p is not the first column of a row, the columns right of the boundary show the same row of the
// next window.
namespace windowrule
{
// The control number under row r, column c of the window (f <= r < e).
int controlAt (int p, int f, int e, int r, int c);

// Whether control n is visible in a full four-row window at start p.
bool isControlVisible (int p, int n);
} // namespace windowrule
