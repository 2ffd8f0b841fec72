// Table styles as data: finding or adding the part of a table a formatting
// applies to, and copies that carry all three formattings.
#include "rtf/read/parser/RDRTFTableStyles.h"

#include <gtest/gtest.h>

namespace {

// On an empty collection a lookup that may not add gives -1 and nullptr, while one that may add
// creates the item and returns its index, here 0.
TEST(RTFTableStyles, FindItemAddsOnlyWhenAllowed)
{
    TRDRTFTableStyleItemsCollection Items;
    EXPECT_EQ(Items.FindItem(rtf_tsot_HeadingRow, false), -1);
    EXPECT_EQ(Items.FindItemObj(rtf_tsot_HeadingRow, false), nullptr);
    EXPECT_EQ(Items.FindItem(rtf_tsot_HeadingRow, true), 0);
    Items.AddNew(rtf_tsot_Band1Horz);
    // A second AddNew of the same type is not refused: the collection now holds HeadingRow,
    // Band1Horz and Band1Horz, and FindItem returns the first Band1Horz at index 1 instead of
    // adding.
    Items.AddNew(rtf_tsot_Band1Horz);
    EXPECT_EQ(Items.FindItem(rtf_tsot_Band1Horz, true), 1);
    EXPECT_EQ(Items.FindItemObj(rtf_tsot_HeadingRow, false), &Items.GetItem(0));
    EXPECT_EQ(Items.Count(), 3);
    // Valid indices run from 0 to Count()-1. Both 3 (one past the end) and -1 throw.
    EXPECT_THROW(Items.GetItem(3), ERichDocError);
    EXPECT_THROW(Items.GetItem(-1), ERichDocError);
}

TEST(RTFTableStyles, AssignCopiesItemsWithTheirFormatting)
{
    TRDRTFTableStyle Source;
    Source.Name = QStringLiteral("Grid");
    Source.BasedOnIndex = 4;
    TRDRTFTableStyleItem& Heading = Source.Items().AddNew(rtf_tsot_HeadingRow);
    Heading.CharProperties().FFontIndex = 3;
    Heading.ParaProperties().FLeftIndentTw = 120;
    Heading.RowProperties().CellProps().AddNew();
    const int SourceCells = Heading.RowProperties().CellProps().Count();

    TRDRTFTableStyle Copy;
    Copy.Items().AddNew(rtf_tsot_LastRow);
    // Assign replaces the copy's own LastRow item instead of appending to it. It carries the items
    // but not Name or BasedOnIndex, which stay empty and -1.
    Copy.Assign(Source);
    EXPECT_TRUE(Copy.Name.isEmpty());
    EXPECT_EQ(Copy.BasedOnIndex, -1);
    ASSERT_EQ(Copy.Items().Count(), 1);
    const TRDRTFTableStyleItem& Item = Copy.Items().GetItem(0);
    EXPECT_EQ(Item.StyleOverrideType, rtf_tsot_HeadingRow);
    EXPECT_EQ(Item.CharProperties().FFontIndex, 3);
    EXPECT_EQ(Item.ParaProperties().FLeftIndentTw, 120);
    EXPECT_EQ(Item.RowProperties().CellProps().Count(), SourceCells);
    // A deep copy: changing the source leaves the copy.
    Heading.ParaProperties().FLeftIndentTw = 0;
    EXPECT_EQ(Item.ParaProperties().FLeftIndentTw, 120);

    TRDRTFTableStyleSheet Sheet;
    Sheet.Add();
    // SetItem writes into the slot that Add made. Index 1 lies past the sheet's one slot, so
    // GetItem(1) throws.
    Sheet.SetItem(0, Source);
    EXPECT_EQ(Sheet.GetItem(0).Items().Count(), 1);
    EXPECT_THROW(Sheet.GetItem(1), ERichDocError);
}

} // namespace
