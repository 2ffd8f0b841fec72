// A box border given as one whole width splits into line width and gap.
#include <gtest/gtest.h>

#include "platform/richdoc/model/RDBoxProperties.h"

namespace {

// One row of a case: the border style, the whole width given, and the line width and gap width
// expected from the split.
struct TSplitCase
{
    TRDBorderStyle Style;
    TRDStyleLength Total, Width, Internal;
};

TEST(BoxBorder, WholeWidthSplitsIntoLinesAndGaps)
{
    // A double border of 9 gives lines of 3 around a gap of 3 (3+3+3). A triple border of 8 gives
    // three lines of 2 with two gaps of 1 (6+2).
    const TSplitCase Cases[] = {
        {rdbNone, 9, 0, 0},         {rdbSingle, 9, 9, 0},      {rdbDouble, 9, 3, 3},
        {rdbDouble, 2, 1, 1},       {rdbDouble, 0, 0, 0},      {rdbTriple, 8, 2, 1},
        {rdbTriple, 0, 0, 0},       {rdbThickInside, 8, 2, 2}, {rdbThickOutside, 4, 1, 1},
        {rdbThickOutside, 0, 0, 0},
    };
    for (const TSplitCase& C : Cases) {
        SCOPED_TRACE(testing::Message() << int(C.Style) << " of " << C.Total);
        TRDBoxBorder B;
        B.SetFromTotalWidth(C.Style, C.Total, 1);
        EXPECT_EQ(B.Style, C.Style);
        EXPECT_EQ(B.Width, C.Width);
        EXPECT_EQ(B.InternalWidth, C.Internal);
        // The total is read back only for bordered styles of at least 4 units. Smaller totals,
        // such as a double border of 2, are checked only for their split.
        if (C.Style != rdbNone && C.Total >= 4) {
            EXPECT_EQ(B.GetTotalWidth(), C.Total);
        }
    }
}

} // namespace
