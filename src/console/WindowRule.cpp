#include "WindowRule.h"

#include "layouts/CControl.h"

namespace windowrule
{
namespace
{
constexpr int columns = controlnumber::perRow;
} // namespace

int boundaryColumn (int p)
{
    return columns - (p - 1) % columns;
}

int controlAt (int p, int f, int e, int r, int c)
{
    // Right of the boundary the row belongs to the next window, e - f rows further on.
    const int jump = (e - f - 1) * columns;
    return p + columns * (r - f) + c + (c >= boundaryColumn (p) ? jump : 0);
}

bool isControlVisible (int p, int n)
{
    // Each row shows two runs of consecutive controls, split at the boundary.
    const int f = 0, e = controlnumber::rowsPerPage;
    const int boundary = boundaryColumn (p);
    for (int r = f; r < e; ++r)
    {
        if (controlAt (p, f, e, r, 0) <= n && n <= controlAt (p, f, e, r, boundary - 1))
            return true;
        if (boundary < columns && controlAt (p, f, e, r, boundary) <= n &&
            n <= controlAt (p, f, e, r, columns - 1))
            return true;
    }
    return false;
}

int lastWindowStart (int f, int e, int pages)
{
    return columns * (f + controlnumber::rowsPerPage * pages - e) + 1;
}
} // namespace windowrule
