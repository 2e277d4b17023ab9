#include "WindowRule.h"

namespace windowrule
{
int controlAt (int p, int f, int e, int r, int c)
{
    const int k = (p - 1) % 8;
    const int boundary = 8 - k;
    const int jump = (e - f - 1) * 8;
    return p + 8 * (r - f) + c + (c >= boundary ? jump : 0);
}

bool isControlVisible (int p, int n)
{
    const int k = (p - 1) % 8;
    const int boundary = 8 - k;
    if (k == 0)
        return p <= n && n < p + 32;

    for (int i = 0; i < 4; ++i)
    {
        const int q = p + 8 * i;
        if ((q <= n && n < q + boundary) || (q + boundary + 24 <= n && n < q + 32))
            return true;
    }
    return false;
}
} // namespace windowrule
