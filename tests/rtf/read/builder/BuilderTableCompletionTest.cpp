// Table-wide values made when a table ends: averaged borders, paddings and
// spacings, which outer borders show, shared border colours, and the cells'
// widths without what surrounds their content.
#include "BuilderTestUtil.h"
#include "TableTestUtil.h"

#include <gtest/gtest.h>

using namespace buildertest;
using namespace tabletest;

namespace {

// Border words of a cell, one width per side (left, top, right, bottom; 0 for none) in twips,
// all in colour Cf.
QByteArray CellBorders(std::array<int, 4> Widths, int Cf = 0)
{
    static const char* KSides[4] = {"l", "t", "r", "b"};
    QByteArray Out;
    for (size_t S = 0; S < 4; ++S)
        if (Widths[S] > 0) {
            Out += QByteArray("\\clbrdr") + KSides[S] + "\\brdrs\\brdrw" + QByteArray::number(Widths[S]);
            if (Cf > 0)
                Out += "\\brdrcf" + QByteArray::number(Cf);
        }
    return Out;
}

// A table of Rows x Cols cells 1500 twips wide, each with the borders Border(row, col) gives.
template <typename F>
QByteArray Grid(int Rows, int Cols, const QByteArray& RowWords, F&& Border)
{
    QByteArray Out;
    for (int R = 0; R < Rows; ++R) {
        Out += "\\trowd" + RowWords;
        for (int C = 0; C < Cols; ++C)
            Out += Border(R, C) + "\\cellx" + QByteArray::number(1500 * (C + 1));
        Out += "\\intbl";
        for (int C = 0; C < Cols; ++C)
            Out += " x\\cell";
        Out += "\\row";
    }
    return Out;
}

// Inner sides Inner twips wide, sides on the table's edge Outer twips.
auto Framed(int Rows, int Cols, int Inner, int Outer)
{
    return [=](int R, int C) {
        return CellBorders({C == 0 ? Outer : Inner, R == 0 ? Outer : Inner, C == Cols - 1 ? Outer : Inner,
                            R == Rows - 1 ? Outer : Inner});
    };
}

std::string Widths(const TRDTableItemInfo& T)
{
    const TRDBooleanRect& V = T.VisibleBorders;
    return QStringLiteral("b%1 cb%2 hs%3 vs%4 bhs%5 bvs%6 vis%7%8%9%10")
        .arg(T.BorderWidth)
        .arg(T.CellBorderWidth)
        .arg(T.CellHSpacing)
        .arg(T.CellVSpacing)
        .arg(T.BorderHSpacing)
        .arg(T.BorderVSpacing)
        .arg(int(V.Left))
        .arg(int(V.Top))
        .arg(int(V.Right))
        .arg(int(V.Bottom))
        .toStdString();
}

const TRDTableItemInfo* ReadTable(TRichDocRDData& Doc, const QByteArray& Body)
{
    if (!Read(Doc, Rtf(Body.constData())))
        return nullptr;
    return FirstTable(Doc);
}

struct TBorderCase
{
    const char* Name;
    QByteArray Body;
    const char* Expected; // Widths() in pixels
};

std::vector<TBorderCase> BorderCases()
{
    const QByteArray Spaced =
        "\\trspdl20\\trspdfl3\\trspdr20\\trspdfr3\\trspdt20\\trspdft3\\trspdb20\\trspdfb3";
    const QByteArray RowBorders = "\\trbrdrl\\brdrs\\brdrw30\\trbrdrt\\brdrs\\brdrw30\\trbrdrr\\brdrs\\brdrw3"
                                  "0\\trbrdrb\\brdrs\\brdrw30";
    return {
        // Half a point everywhere: one shared line between cells, no table border.
        {"SharedHalfPointBorders", Grid(2, 2, "", Framed(2, 2, 10, 10)),
         "b0 cb1 hs-1 vs-1 bhs0 bvs0 vis0000"},
        // Three points outside, half a point inside: the difference is the table's border.
        {"ThickEdgeMakesTheTableBorder", Grid(2, 2, "", Framed(2, 2, 10, 60)),
         "b3 cb1 hs-1 vs-1 bhs0 bvs0 vis1111"},
        // Borders only round the edge of a grid frame the table.
        {"EdgeOnlyFramesTheTable", Grid(2, 3, "", Framed(2, 3, 0, 10)), "b1 cb0 hs0 vs0 bhs0 bvs0 vis1111"},
        // A single cell keeps its borders as the cell's.
        {"OneCellKeepsItsBorders", Grid(1, 1, "", Framed(1, 1, 10, 10)),
         "b0 cb1 hs-1 vs-1 bhs0 bvs0 vis1110"},
        // A line under the last row only: a cell border, shared like inner ones.
        {"BottomLineOnlyIsACellBorder",
         Grid(2, 2, "",
              [](int R, int) {
                  return CellBorders({0, 0, 0, R == 1 ? 10 : 0});
              }),
         "b0 cb1 hs-1 vs-1 bhs0 bvs0 vis1110"},
        // Rows standing apart: the rows' own borders are the table's, on the sides they have.
        {"RowBordersWithSpacing", Grid(1, 2, Spaced + RowBorders, [](int, int) { return QByteArray(); }),
         "b2 cb0 hs3 vs0 bhs3 bvs3 vis1111"},
        {"RowBordersWithSpacingButNoBottom",
         Grid(1, 2, Spaced + "\\trbrdrl\\brdrs\\brdrw30\\trbrdrt\\brdrs\\brdrw30",
              [](int, int) { return QByteArray(); }),
         "b2 cb0 hs3 vs0 bhs3 bvs3 vis1100"},
    };
}

class BuilderTableBorders : public testing::TestWithParam<TBorderCase>
{};

TEST_P(BuilderTableBorders, TableWideWidths)
{
    TRichDocRDData Doc(nullptr);
    const TRDTableItemInfo* T = ReadTable(Doc, GetParam().Body);
    ASSERT_NE(T, nullptr) << Dump(Doc);
    ASSERT_EQ(Doc.GetRDStyle()->Units, rduPixels);
    EXPECT_EQ(Widths(*T), GetParam().Expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, BuilderTableBorders, testing::ValuesIn(BorderCases()),
                         [](const testing::TestParamInfo<TBorderCase>& I) { return I.param.Name; });

// The table's border drawn from its cells' edge has their colour.
TEST(BuilderTableCompletion, TableBorderFromCellsHasTheirColour)
{
    TRichDocRDData Doc(nullptr);
    const TRDTableItemInfo* T = ReadTable(
        Doc, Grid(2, 2, "", [](int R, int C) {
            return CellBorders({C == 0 ? 60 : 10, R == 0 ? 60 : 10, C == 1 ? 60 : 10, R == 1 ? 60 : 10}, 1);
        }));
    ASSERT_NE(T, nullptr);
    EXPECT_EQ(T->CellBorderColor, 0xFFFF0000u);
    EXPECT_EQ(T->BorderColor, 0xFFFF0000u);
    EXPECT_EQ(T->BorderStyle, rdtbColor);
}

struct TColorCase
{
    const char* Name;
    QByteArray Cell0, Cell1;
    // The table's cell border style and colours, then each cell's two colours (0 for none).
    TRDTableBorderStyle Style;
    TAlphaColor TableDark, TableLight;
    TAlphaColor Cell0Dark, Cell0Light, Cell1Dark, Cell1Light;
};

constexpr TAlphaColor KRed = 0xFFFF0000u, KBlue = 0xFF0000FFu, KBlack = 0xFF000000u;

std::vector<TColorCase> ColorCases()
{
    const QByteArray LeftTopRed = "\\clbrdrl\\brdrs\\brdrw10\\brdrcf1\\clbrdrt\\brdrs\\brdrw10\\brdrcf1";
    const QByteArray RightBottomBlue = "\\clbrdrr\\brdrs\\brdrw10\\brdrcf2\\clbrdrb\\brdrs\\brdrw10\\brdrcf2";
    return {
        {"SameColourMovesToTheTable", CellBorders({10, 10, 10, 10}, 1), CellBorders({10, 10, 10, 10}, 1),
         rdtbColor, KRed, KBlack, 0, 0, 0, 0},
        {"DifferentColoursStayWithTheCells", CellBorders({10, 10, 10, 10}, 1),
         CellBorders({10, 10, 10, 10}, 2), rdtbColor, KBlack, KBlack, KRed, KRed, KBlue, KBlue},
        {"TwoColoursSharedMoveToTheTable", LeftTopRed + RightBottomBlue, LeftTopRed + RightBottomBlue,
         rdtbLoweredColor, KRed, KBlue, 0, 0, 0, 0},
        {"TwoColoursNotSharedStay", LeftTopRed + RightBottomBlue,
         RightBottomBlue + CellBorders({10, 10, 0, 0}, 2), rdtbLoweredColor, KBlack, KBlack, KRed, KBlue,
         KBlue, KBlue},
        // A cell bordered only on the right draws that side in its colour.
        {"RightSideOnlyKeepsItsColour", CellBorders({0, 0, 10, 0}, 2), CellBorders({0, 0, 10, 0}, 2),
         rdtbColor, KBlue, KBlack, 0, 0, 0, 0},
    };
}

class BuilderTableColors : public testing::TestWithParam<TColorCase>
{};

TEST_P(BuilderTableColors, CellBorderColours)
{
    const TColorCase& Case = GetParam();
    TRichDocRDData Doc(nullptr);
    const TRDTableItemInfo* T = ReadTable(Doc, "\\trowd" + Case.Cell0 + "\\cellx1000" + Case.Cell1 +
                                                   "\\cellx2000\\intbl a\\cell b\\cell\\row");
    ASSERT_NE(T, nullptr);
    EXPECT_EQ(T->CellBorderStyle, Case.Style);
    EXPECT_EQ(T->CellBorderColor, Case.TableDark);
    EXPECT_EQ(T->CellBorderLightColor, Case.TableLight);
    EXPECT_EQ(T->Cells(0, 0)->BorderColor, Case.Cell0Dark);
    EXPECT_EQ(T->Cells(0, 0)->BorderLightColor, Case.Cell0Light);
    EXPECT_EQ(T->Cells(0, 1)->BorderColor, Case.Cell1Dark);
    EXPECT_EQ(T->Cells(0, 1)->BorderLightColor, Case.Cell1Light);
}

INSTANTIATE_TEST_SUITE_P(Cases, BuilderTableColors, testing::ValuesIn(ColorCases()),
                         [](const testing::TestParamInfo<TColorCase>& I) { return I.param.Name; });

TEST(BuilderTableCompletion, SingleCellPaddingAveragesAllSides)
{
    const QByteArray Body = "\\trowd\\trpaddl100\\trpaddr100\\trpaddt40\\trpaddb40\\trpaddfl3\\trpaddfr3"
                            "\\trpaddft3\\trpaddfb3\\cellx1000\\intbl a\\cell\\row";
    for (const bool Single : {false, true}) {
        SCOPED_TRACE(Single);
        TRichDocRDData Doc(nullptr);
        Props(Doc).SetUseSingleCellPadding(Single);
        const TRDTableItemInfo* T = ReadTable(Doc, Body);
        ASSERT_NE(T, nullptr);
        const TRDStyle& S = *Doc.GetRDStyle();
        EXPECT_EQ(T->CellHPadding, S.TwipsToUnits(Single ? 70 : 100));
        EXPECT_EQ(T->CellVPadding, S.TwipsToUnits(Single ? 70 : 40));
    }
}

TEST(BuilderTableCompletion, ExplicitTableWidthIsTheGridWidth)
{
    const QByteArray Body = "\\trowd\\trleft500\\cellx1500\\cellx3500\\intbl a\\cell b\\cell\\row";
    for (const bool Explicit : {false, true}) {
        SCOPED_TRACE(Explicit);
        TRichDocRDData Doc(nullptr);
        Props(Doc).ExplicitTableWidth = Explicit;
        const TRDTableItemInfo* T = ReadTable(Doc, Body);
        ASSERT_NE(T, nullptr);
        EXPECT_EQ(T->BestWidth, Explicit ? Doc.GetRDStyle()->TwipsToUnits(3000) : 0);
    }
    // A width the rows give wins.
    TRichDocRDData Doc(nullptr);
    Props(Doc).ExplicitTableWidth = true;
    const TRDTableItemInfo* T = ReadTable(
        Doc, "\\trowd\\trftsWidth2\\trwWidth2500\\cellx1500\\cellx3500\\intbl a\\cell b\\cell\\row");
    ASSERT_NE(T, nullptr);
    EXPECT_EQ(T->BestWidth, -50);
}

TEST(BuilderTableCompletion, AutoHideGridLines)
{
    for (const bool Hide : {false, true}) {
        TRichDocRDData Doc(nullptr);
        Props(Doc).SetAutoHideTableGridLines(Hide);
        const TRDTableItemInfo* T = ReadTable(Doc, "\\trowd\\cellx1000\\intbl a\\cell\\row");
        ASSERT_NE(T, nullptr);
        EXPECT_EQ(T->Options.Contains(rdtoHideGridLines), Hide);
    }
}

// Cells 1500 twips (100 pixels) apart with 60 twips (4 pixels) between them: a cell inside the
// table loses all of the spacing, one on its edge half.
TEST(BuilderTableCompletion, EdgeCellsLoseHalfTheSpacing)
{
    TRichDocRDData Doc(nullptr);
    const TRDTableItemInfo* T =
        ReadTable(Doc, "\\trowd\\trspdl30\\trspdfl3\\trspdr30\\trspdfr3\\cellx1500\\cellx3000\\cellx4500"
                       "\\intbl a\\cell b\\cell c\\cell\\row");
    ASSERT_NE(T, nullptr);
    ASSERT_EQ(T->CellHSpacing, 4);
    EXPECT_EQ(T->Cells(0, 0)->BestWidth, 98);
    EXPECT_EQ(T->Cells(0, 1)->BestWidth, 96);
    EXPECT_EQ(T->Cells(0, 2)->BestWidth, 98);
    // A single column loses all of it.
    TRichDocRDData One(nullptr);
    T = ReadTable(One, "\\trowd\\trspdl30\\trspdfl3\\trspdr30\\trspdfr3\\cellx1500\\intbl a\\cell\\row");
    ASSERT_NE(T, nullptr);
    EXPECT_EQ(T->Cells(0, 0)->BestWidth, 96);
}

} // namespace
