// The picture's size fitted into a box: what the dialogs draw the title picture at.
#include "dib/DibLayout.h"
#include <gtest/gtest.h>

namespace {

TEST(DibFitInto, KeepsTheProportionsWithinTheBox)
{
    struct {
        SIZE picture, box, expected;
    } const cases[] = {
        // The title control at 96 pixels per inch is a row higher than the picture: 1 to 1.
        { { 554, 287 }, { 554, 288 }, { 554, 287 } },
        { { 554, 287 }, { 554, 287 }, { 554, 287 } },
        // Wider than its proportions: the height decides, and the width follows it.
        { { 554, 287 }, { 923, 431 }, { 832, 431 } },
        // Higher than its proportions: the width decides.
        { { 554, 287 }, { 738, 400 }, { 738, 382 } },
        { { 554, 287 }, { 1108, 574 }, { 1108, 574 } },
        { { 554, 287 }, { 0, 288 }, { 0, 0 } },
        // No picture: nothing to draw.
        { { 0, 0 }, { 554, 288 }, { 0, 0 } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.box.cx) + "x" + std::to_string(c.box.cy));
        SIZE fitted = DibFitInto(c.picture, c.box);
        EXPECT_EQ(c.expected.cx, fitted.cx);
        EXPECT_EQ(c.expected.cy, fitted.cy);
    }
}

}  // namespace
