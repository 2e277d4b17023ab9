/*
 * Passes whenever the test program builds, links and runs its tests.
 */
#include <gtest/gtest.h>
TEST (Build, Links)
{
    EXPECT_EQ (1, 1);
}
