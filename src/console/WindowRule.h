#pragma once

// Which layout control a Kivo shows. A part of the surface is a window of rows f .. e-1 onto a
// layout at start control p (p >= 1); the layout reads as a strip of such windows side by side,
// so when p is not the first column of a row, the columns right of the boundary show the same
// row of the next window.
namespace windowrule
{
// The first column that shows the next window (8: none).
int boundaryColumn (int p);

// The control number under row r, column c of the window (f <= r < e).
int controlAt (int p, int f, int e, int r, int c);

// Whether control n is visible in a full four-row window at start p.
bool isControlVisible (int p, int n);

// The start of the last window of rows f .. e-1 that lies wholly on a layout of that many pages.
int lastWindowStart (int f, int e, int pages);
} // namespace windowrule
