// The way into table cells over a laid-out document, without an editor: paths to cells,
// points into cells, the edges of tables and the cell an up or down arrow leads to.
#include "tests/platform/richdoc/LayoutTestUtil.h"

#include "platform/richdoc/edit/RDCellNavigator.h"
#include "platform/richdoc/model/RDTableItem.h"

#include <gtest/gtest.h>

using namespace LayoutTest;

namespace {

// "Before", a table of two rows and two columns (item 1), "After".
constexpr const char* KTableRtf =
    "{\\rtf1\\ansi{\\fonttbl{\\f0 Liberation Sans;}}\\f0\\fs20 Before\\par"
    "\\trowd\\cellx2000\\cellx4000\\pard\\intbl one\\cell two\\cell\\row"
    "\\trowd\\cellx2000\\cellx4000\\pard\\intbl three\\cell four\\cell\\row\\pard After\\par}";

using TPath = TRDCellNavigator::TCellPath;

class CellNavigatorTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(ReadRtf(Doc, KTableRtf));
        ASSERT_NE(dynamic_cast<TRDTableItemInfo*>(Doc.GetItem(KTable)), nullptr);
        Layout = Format(Doc, 400);
    }
    TRDCellNavigator Nav() { return TRDCellNavigator(Doc, Layout); }
    QString TextOf(const TPath& Path)
    {
        TRDCellNavigator::TEditDoc D;
        if (!Nav().ResolveDoc(Path, D))
            return QStringLiteral("<none>");
        return D.Data->GetItemText(0);
    }
    // The middle of the cell at Row, Col in the root layout's points.
    QPointF CellCentre(int Row, int Col)
    {
        TRDCellNavigator::TEditDoc D;
        EXPECT_TRUE(Nav().ResolveDoc({{KTable, Row, Col}}, D));
        return D.Origin + QPointF(5, D.Layout->Lines.front().Height / 2);
    }

    static constexpr int KTable = 1;
    std::unique_ptr<TRDStyle> Style = MakeStyle();
    TRichDocRDData Doc{Style.get()};
    TRDDocLayout Layout;
};

TEST_F(CellNavigatorTest, PathsLeadToTheirCellsAndWrongOnesToNone)
{
    struct
    {
        TPath Path;
        const char* Text;
    } const Cases[] = {
        {{}, "Before"},
        {{{KTable, 0, 0}}, "one"},
        {{{KTable, 0, 1}}, "two"},
        {{{KTable, 1, 0}}, "three"},
        {{{KTable, 1, 1}}, "four"},
        {{{0, 0, 0}}, "<none>"},      // not a table
        {{{KTable, 2, 0}}, "<none>"}, // no such row
        {{{KTable, 0, 5}}, "<none>"}, // no such column
        {{{99, 0, 0}}, "<none>"},     // no such item
        {{{KTable, 0, 0}, {0, 0, 0}}, "<none>"},
    };
    for (const auto& C : Cases)
        EXPECT_EQ(TextOf(C.Path), QString::fromLatin1(C.Text));
}

TEST_F(CellNavigatorTest, PointsDescendIntoTheCellUnderThem)
{
    const TRDCellNavigator::TEditPlace In = Nav().PlaceAtPoint(CellCentre(1, 1), {}, /*Descend=*/true);
    EXPECT_EQ(In.Path, (TPath{{KTable, 1, 1}}));
    const TRDCellNavigator::TEditPlace Top = Nav().PlaceAtPoint(CellCentre(1, 1), {}, /*Descend=*/false);
    EXPECT_TRUE(Top.Path.empty());
    // A drag from a cell stays in that cell's table.
    const TRDCellNavigator::TEditPlace Drag =
        Nav().PlaceInTableAtPoint(CellCentre(0, 1) + QPointF(0, -2), {{KTable, 1, 0}});
    EXPECT_EQ(Drag.Path, (TPath{{KTable, 0, 1}}));
}

TEST_F(CellNavigatorTest, TableEdgesAreTheFirstAndLastCells)
{
    TRDCellNavigator::TEditPlace First, Last;
    ASSERT_TRUE(Nav().TableEdgePlace({}, KTable, /*Last=*/false, First));
    EXPECT_EQ(First.Path, (TPath{{KTable, 0, 0}}));
    EXPECT_EQ(First.Pos.Pos, 0);
    ASSERT_TRUE(Nav().TableEdgePlace({}, KTable, /*Last=*/true, Last));
    EXPECT_EQ(Last.Path, (TPath{{KTable, 1, 1}}));
    EXPECT_EQ(Last.Pos.Pos, 4);
    TRDCellNavigator::TEditPlace None;
    EXPECT_FALSE(Nav().TableEdgePlace({}, 0, false, None));
}

TEST_F(CellNavigatorTest, ArrowsUpAndDownCrossCellsAndLeaveTheTable)
{
    TRDCellNavigator::TEditDoc Top;
    ASSERT_TRUE(Nav().ResolveDoc({}, Top));
    const qreal RightX = CellCentre(0, 1).x();
    struct
    {
        TPath From;
        bool Up;
        bool Extend;
        bool Handled;
        std::optional<TPath> To;
    } const Cases[] = {
        {{{KTable, 0, 1}}, false, false, true, TPath{{KTable, 1, 1}}},
        {{{KTable, 1, 1}}, true, false, true, TPath{{KTable, 0, 1}}},
        {{{KTable, 0, 1}}, true, false, true, TPath{}},               // out above the table
        {{{KTable, 1, 1}}, false, false, true, TPath{}},              // out below it
        {{{KTable, 1, 1}}, false, true, true, std::nullopt},          // a selection stops at the edge
        {{{KTable, 0, 1}}, false, true, true, TPath{{KTable, 1, 1}}}, // and crosses cells
    };
    for (const auto& C : Cases) {
        TRDCellNavigator::TEditDoc From;
        ASSERT_TRUE(Nav().ResolveDoc(C.From, From));
        TRDCellNavigator::TVerticalMove Move;
        EXPECT_EQ(Nav().MoveVertically(From, C.From, 0, RightX, C.Up, C.Extend, Move), C.Handled);
        ASSERT_EQ(Move.Place.has_value(), C.To.has_value());
        if (C.To) {
            EXPECT_EQ(Move.Place->Path, *C.To);
        }
        EXPECT_EQ(Move.Extend, C.Extend && C.To && !C.To->empty());
    }
    // From the line above the table down into the cell under the caret's x.
    TRDCellNavigator::TVerticalMove Into;
    ASSERT_TRUE(Nav().MoveVertically(Top, {}, 0, RightX, /*Up=*/false, /*Extend=*/false, Into));
    ASSERT_TRUE(Into.Place.has_value());
    EXPECT_EQ(Into.Place->Path, (TPath{{KTable, 0, 1}}));
    // Outside the cells and off the table's lines an arrow is not the navigator's.
    TRDCellNavigator::TVerticalMove Plain;
    const int LastLine = int(Layout.Lines.size()) - 1;
    EXPECT_FALSE(Nav().MoveVertically(Top, {}, LastLine, RightX, /*Up=*/false, /*Extend=*/false, Plain));
    EXPECT_FALSE(Nav().MoveVertically(Top, {}, 0, RightX, /*Up=*/true, /*Extend=*/false, Plain));
}

} // namespace
