// The stored visual style code.
#include "toolkit/style/VisualStyle.h"

#include <gtest/gtest.h>

namespace {

// Codes 0, 1 and 4 come back unchanged, while -1, 5 and 1000 fall back to 0.
TEST(VisualStyle, StoredCodesAreBounded)
{
    const int cases[][2] = {{-1, 0}, {0, 0}, {1, 1}, {4, 4}, {5, 0}, {1000, 0}};
    for (const auto &c : cases)
        EXPECT_EQ(BoundVisualStyle(c[0]), c[1]) << c[0];
}

} // namespace
