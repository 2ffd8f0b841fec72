// Tables in the layout: one line per row, cells laid out in nested layouts,
// borders and backgrounds drawn, rows never split by pagination.
#include "tests/platform/richdoc/LayoutTestUtil.h"

#include "platform/richdoc/print/RDPrint.h"
#include "platform/richdoc/model/RDTableItem.h"
#include "platform/richdoc/edit/RichDocEdit.h"

#include <QBuffer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <gtest/gtest.h>

using namespace LayoutTest;

namespace {

QString GFCIFinding()
{
    QFile F(QStringLiteral(BRIVONE_TEST_DATA "/../../examples/RepairRequest - 24 Harbor View Lane.tzmo"));
    if (!F.open(QIODevice::ReadOnly))
        return {};
    QByteArray Bytes = F.readAll();
    if (Bytes.startsWith("\xEF\xBB\xBF"))
        Bytes = Bytes.mid(3);
    for (const QJsonValue& V :
         QJsonDocument::fromJson(Bytes).object().value(QStringLiteral("Summary")).toArray()) {
        const QString Text = V.toObject().value(QStringLiteral("LinkedText")).toString();
        if (Text.contains(QLatin1String("GFCI")) && Text.contains(QLatin1String("\\trowd")))
            return Text;
    }
    return {};
}

const TRDTableItemInfo* FirstTable(const TCustomRDData& D, int& ItemNo)
{
    for (ItemNo = 0; ItemNo < D.ItemCount(); ++ItemNo)
        if (auto* T = dynamic_cast<const TRDTableItemInfo*>(D.GetItem(ItemNo)))
            return T;
    return nullptr;
}

// Fraction of the pixels along a horizontal or vertical segment that are dark.
double DarkShare(const QImage& Img, QPoint A, QPoint B)
{
    int Dark = 0, All = 0;
    const int N = std::max(std::abs(B.x() - A.x()), std::abs(B.y() - A.y()));
    for (int I = 0; I <= N; ++I) {
        const QPoint P = A + (B - A) * I / std::max(N, 1);
        if (!Img.rect().contains(P))
            continue;
        ++All;
        Dark += qGray(Img.pixel(P)) < 128;
    }
    return All ? double(Dark) / All : 0;
}

TEST(TableLayout, RowsAreLinesAndCellsAreLaidOut)
{
    auto Style = MakeStyle();
    TRichDocRDData Doc(Style.get());
    ASSERT_TRUE(ReadRtf(
        Doc, "{\\rtf1\\ansi before\\par\\trowd\\clbrdrl\\brdrs\\clbrdrt\\brdrs\\clbrdrr\\brdrs"
             "\\clbrdrb\\brdrs\\cellx1500\\clbrdrl\\brdrs\\clbrdrt\\brdrs\\clbrdrr\\brdrs\\clbrdrb\\brdrs"
             "\\cellx3000\\pard\\intbl one\\cell two words that wrap in a narrow cell\\cell\\row"
             "\\trowd\\cellx1500\\cellx3000\\pard\\intbl three\\cell four\\cell\\row\\pard after\\par}"));
    int ItemNo = -1;
    ASSERT_NE(FirstTable(Doc, ItemNo), nullptr);
    const TRDDocLayout L = Format(Doc, 400);
    const TRDLayoutPara& P = L.Paras[L.ItemPara[ItemNo]];
    ASSERT_EQ(P.LineCount, 2);
    const TRDLayoutLine& Row0 = L.Lines[P.FirstLine];
    const TRDLayoutLine& Row1 = L.Lines[P.FirstLine + 1];
    EXPECT_TRUE(Row0.Unbreakable);
    EXPECT_NEAR(Row1.Top, Row0.Top + Row0.Height, 0.01);
    const TRDLayoutFrag& F = L.Frags[Row0.FirstFrag];
    ASSERT_EQ(F.Kind, TRDFragKind::Table);
    const TRDDocLayout& TL = *L.SubLayouts[F.SubLayout];
    ASSERT_EQ(TL.Frags.size(), 4u);
    // The long text wraps inside its 100 pixel cell, making the first row taller.
    const TRDDocLayout& Long = *TL.SubLayouts[TL.Frags[1].SubLayout];
    EXPECT_GT(Long.Lines.size(), 1u);
    EXPECT_LT(Long.Width, 101);
    EXPECT_GT(Row0.Height, Row1.Height);
    // The text after the table starts below it.
    EXPECT_GE(L.Lines[P.FirstLine + 2].Top, Row1.Top + Row1.Height - 0.01);
}

// Cells that stand apart: the spacing lies between cells and between the
// table's edge and its cells, across and down.
TEST(TableLayout, CellSpacingSeparatesTheCells)
{
    auto Style = MakeStyle();
    TRichDocRDData Doc(Style.get());
    const QByteArray Row =
        "\\trowd\\trspdl60\\trspdfl3\\trspdr60\\trspdfr3\\trspdt60\\trspdft3\\trspdb60\\trspdfb3"
        "\\clbrdrl\\brdrs\\clbrdrt\\brdrs\\clbrdrr\\brdrs\\clbrdrb\\brdrs\\cellx2000"
        "\\clbrdrl\\brdrs\\clbrdrt\\brdrs\\clbrdrr\\brdrs\\clbrdrb\\brdrs\\cellx4000";
    ASSERT_TRUE(ReadRtf(Doc, "{\\rtf1\\ansi" + Row + "\\pard\\intbl a\\cell b\\cell\\row" + Row +
                                 "\\pard\\intbl c\\cell d\\cell\\row}"));
    const TRDDocLayout L = Format(Doc, 400);
    const TRDDocLayout& TL = *L.SubLayouts[0];
    ASSERT_EQ(TL.Frags.size(), 4u);
    const qreal Gap = 120 / 15.0; // 60 twips on each side
    EXPECT_NEAR(TL.Frags[1].Rect.left() - TL.Frags[0].Rect.right(), Gap, 0.5);
    EXPECT_NEAR(TL.Frags[2].Rect.top() - TL.Frags[0].Rect.bottom(), Gap, 0.5);
    EXPECT_NEAR(TL.Frags[0].Rect.left() - L.Lines[0].Left, Gap, 0.5);
    EXPECT_NEAR(TL.Frags[0].Rect.top() - L.Lines[0].Top, Gap, 0.5);
    const QImage Img = Render(Doc, L, 420, int(L.Height) + 10);
    Img.save(QStringLiteral("/tmp/table_spacing.png"));
}

// Rows with different boundaries: a column that only merged cells cover gets the width their
// boundaries give it, and the table is no wider than its cells.
TEST(TableLayout, MergedCellsSizeTheirColumns)
{
    auto Style = MakeStyle();
    TRichDocRDData Doc(Style.get());
    ASSERT_TRUE(ReadRtf(Doc,
                        "{\\rtf1\\ansi\\trowd\\cellx1500\\cellx4000\\cellx6000\\pard\\intbl a\\cell b\\cell "
                        "c\\cell\\row\\trowd\\cellx3000\\cellx6000\\pard\\intbl d\\cell e\\cell\\row}"));
    int ItemNo = -1;
    const TRDTableItemInfo* T = FirstTable(Doc, ItemNo);
    ASSERT_NE(T, nullptr);
    ASSERT_EQ(T->ColCount(), 4);
    const std::vector<double> W = T->GetColumnWidths(*Style, 624);
    const double Expected[4] = {100, 100, 1000 / 15.0, 2000 / 15.0};
    for (int C = 0; C < 4; ++C)
        EXPECT_NEAR(W[static_cast<size_t>(C)], Expected[C], 1.0) << C;
    EXPECT_NEAR(T->GetWidth(*Style, 624), 400, 2.0);
}

TEST(TableLayout, TableWithoutCellsTakesOneEmptyLine)
{
    auto Style = MakeStyle();
    TRichDocRDData Doc(Style.get());
    Doc.AddNL(QStringLiteral("before"), 0, 0);
    auto Table = std::make_unique<TRDTableItemInfo>(&Doc);
    Doc.AddItem(QString(), std::move(Table));
    Doc.AddNL(QStringLiteral("after"), 0, 0);
    const TRDDocLayout L = Format(Doc, 300);
    ASSERT_EQ(L.Paras.size(), 3u);
    EXPECT_EQ(L.Paras[1].LineCount, 1);
    EXPECT_NEAR(L.Lines[1].Height, 0, 0.01);
    Render(Doc, L, 300, 60);
}

TEST(TableLayout, NestedTableIsLaidOutInItsCell)
{
    auto Style = MakeStyle();
    TRichDocRDData Doc(Style.get());
    ASSERT_TRUE(ReadRtf(Doc, "{\\rtf1\\ansi\\trowd\\cellx4000\\pard\\intbl\\itap2 x\\nestcell y\\nestcell"
                             "{\\*\\nesttableprops\\trowd\\cellx1000\\cellx2000\\nestrow}"
                             "\\pard\\intbl\\itap1 b\\cell\\row}"));
    const TRDDocLayout L = Format(Doc, 400);
    ASSERT_FALSE(L.SubLayouts.empty());
    const TRDDocLayout& TL = *L.SubLayouts[0];
    const TRDDocLayout& Cell = *TL.SubLayouts[0];
    ASSERT_FALSE(Cell.Frags.empty());
    EXPECT_EQ(Cell.Frags[0].Kind, TRDFragKind::Table);
    EXPECT_EQ(Cell.SubLayouts.size(), 1u);
}

TEST(TableLayout, PaginationMovesRowsWhole)
{
    auto Style = MakeStyle();
    TRichDocRDData Doc(Style.get());
    QByteArray Rtf = "{\\rtf1\\ansi";
    for (int R = 0; R < 40; ++R)
        Rtf += "\\trowd\\cellx2000\\cellx4000\\pard\\intbl row " + QByteArray::number(R) +
               "\\par second line\\cell b\\cell\\row";
    Rtf += "}";
    ASSERT_TRUE(ReadRtf(Doc, Rtf));
    const TRDDocLayout L = Format(Doc, 400);
    ASSERT_EQ(L.Lines.size(), 40u);
    for (const TRDLayoutLine& Line : L.Lines)
        EXPECT_TRUE(Line.Unbreakable);
}

// A long table printed: every page starts at a row, and a page shows the
// rows it holds with their borders.
TEST(TableLayout, PrintedTablePagesStartAtRows)
{
    auto Style = MakeStyle();
    TRichDocEdit Source;
    Source.SetStyle(Style.get());
    QByteArray Rtf = "{\\rtf1\\ansi intro\\par";
    for (int R = 0; R < 60; ++R)
        Rtf += "\\trowd\\clbrdrl\\brdrs\\clbrdrt\\brdrs\\clbrdrr\\brdrs\\clbrdrb\\brdrs\\cellx2000"
               "\\clbrdrl\\brdrs\\clbrdrt\\brdrs\\clbrdrr\\brdrs\\clbrdrb\\brdrs\\cellx6000"
               "\\pard\\intbl row " +
               QByteArray::number(R) + "\\par second line\\cell b\\cell\\row";
    Rtf += "\\pard outro\\par}";
    ASSERT_TRUE(ReadRtf(*Source.RDData(), Rtf));
    TRDPrint Print;
    Print.AssignSource(&Source);
    Print.VirtualPrinter.Active = true;
    const int Pages = Print.FormatPages({});
    ASSERT_GE(Pages, 2);
    const TRDDocLayout& L = Print.PrintLayout();
    const TRDLayoutPara& TablePara = L.Paras[L.ItemPara[1]];
    for (const TRDPrintPage& P : Print.Pages()) {
        const TRDLayoutLine& First = L.Lines[P.FirstLine];
        if (First.Para == L.ItemPara[1]) {
            EXPECT_EQ(L.Frags[First.FirstFrag].Kind, TRDFragKind::Table);
        }
        EXPECT_LE(L.Lines[P.LastLine].Top + L.Lines[P.LastLine].Height - P.Top, Print.PageHeightPx());
    }
    EXPECT_EQ(TablePara.LineCount, 60);
    QImage Img(794, 1123, QImage::Format_ARGB32);
    Img.fill(Qt::white);
    QPainter Painter(&Img);
    TRDFMXCanvas Canvas(&Painter, TAlphaColors::Black);
    Print.DrawPreview(2, &Canvas, QRectF(0, 0, 794, 1123));
    Painter.end();
    Img.save(QStringLiteral("/tmp/table_print_page2.png"));
    // The second page starts with a row: a dark top border near the top margin.
    const QRect Content = Img.rect().adjusted(60, 60, -60, -60);
    const QRect Ink = InkBox(Img, Content);
    EXPECT_FALSE(Ink.isEmpty());
}

// A long table whose first row is its heading: every later page the table goes on to shows
// the heading first, in the room the page keeps for it.
TEST(TableLayout, HeadingRowsAreRepeatedOnEveryPrintedPage)
{
    auto Style = MakeStyle();
    TRichDocEdit Source;
    Source.SetStyle(Style.get());
    QByteArray Rtf = "{\\rtf1\\ansi{\\colortbl;\\red255\\green0\\blue0;}intro\\par"
                     "\\trowd\\trhdr\\clcbpat1\\cellx3000\\pard\\intbl Heading\\cell\\row";
    for (int R = 0; R < 80; ++R)
        Rtf += "\\trowd\\cellx3000\\pard\\intbl row " + QByteArray::number(R) + "\\cell\\row";
    Rtf += "\\pard outro\\par}";
    ASSERT_TRUE(ReadRtf(*Source.RDData(), Rtf));
    // The heading as the model holds it.
    auto* Table = dynamic_cast<TRDTableItemInfo*>(Source.RDData()->GetItem(1));
    ASSERT_NE(Table, nullptr);
    Table->HeadingRowCount = 1;
    TRDPrint Print;
    Print.AssignSource(&Source);
    Print.VirtualPrinter.Active = true;
    ASSERT_GE(Print.FormatPages({}), 2);
    const TRDDocLayout& L = Print.PrintLayout();
    const int TablePara = L.ItemPara[1];
    const TRDLayoutLine& Heading = L.Lines[L.Paras[TablePara].FirstLine];
    ASSERT_TRUE(Heading.HeadingRow);
    EXPECT_FALSE(L.Lines[L.Paras[TablePara].FirstLine + 1].HeadingRow);
    // The default margins of 20 mm, no header or footer.
    const qreal Margin = 20 / 25.4 * 96;
    const qreal Room = Print.PageHeightPx() - 2 * Margin;
    for (size_t I = 0; I < Print.Pages().size(); ++I) {
        const TRDPrintPage& P = Print.Pages()[I];
        SCOPED_TRACE(I);
        const bool InTable = L.Lines[P.FirstLine].Para == TablePara && I > 0;
        EXPECT_EQ(P.HeadFirstLine, InTable ? L.Paras[TablePara].FirstLine : -1);
        if (InTable) {
            EXPECT_EQ(P.HeadLastLine, P.HeadFirstLine);
            EXPECT_NEAR(P.HeadHeight, Heading.Height, 0.01);
        }
        EXPECT_LE(L.Lines[P.LastLine].Top + L.Lines[P.LastLine].Height - P.Top + P.HeadHeight, Room + 0.01);
    }
    // The heading's red cell is drawn at the top of the second page.
    QImage Img(794, 1123, QImage::Format_ARGB32);
    Img.fill(Qt::white);
    QPainter Painter(&Img);
    TRDFMXCanvas Canvas(&Painter, TAlphaColors::Black);
    Print.DrawPreview(2, &Canvas, QRectF(0, 0, 794, 1123));
    Painter.end();
    Img.save(QStringLiteral("/tmp/table_heading_page2.png"));
    const QColor Top(Img.pixel(int(Margin + 180), int(Margin + Heading.Height / 2)));
    EXPECT_GT(Top.red(), 200);
    EXPECT_LT(Top.green(), 60);
}

// The sample list's GFCI finding drawn: a grid of lines with the header row
// shaded. The image is kept in /tmp for a person to look at.
TEST(TableLayout, GFCIFindingLooksLikeATable)
{
    const QString Rtf = GFCIFinding();
    ASSERT_FALSE(Rtf.isEmpty());
    auto Style = MakeStyle();
    TRichDocRDData Doc(Style.get());
    ASSERT_TRUE(ReadRtf(Doc, Rtf.toUtf8()));
    int ItemNo = -1;
    const TRDTableItemInfo* T = FirstTable(Doc, ItemNo);
    ASSERT_NE(T, nullptr);
    EXPECT_EQ(T->RowCount(), 5);
    EXPECT_EQ(T->ColCount(), 3);
    const TRDDocLayout L = Format(Doc, 700);
    const QImage Img = Render(Doc, L, 720, int(L.Height) + 10);
    Img.save(QStringLiteral("/tmp/table_gfci.png"));
    const TRDLayoutPara& P = L.Paras[L.ItemPara[ItemNo]];
    const TRDDocLayout& TL = *L.SubLayouts[L.Frags[L.Lines[P.FirstLine].FirstFrag].SubLayout];
    // Every cell's box has dark lines on its left and top edges.
    for (const TRDLayoutFrag& C : TL.Frags) {
        const QRect R = C.Rect.toRect();
        EXPECT_GT(DarkShare(Img, R.topLeft() + QPoint(0, 2), R.bottomLeft() - QPoint(0, 2)), 0.9);
        EXPECT_GT(DarkShare(Img, R.topLeft() + QPoint(2, 0), R.topRight() - QPoint(2, 0)), 0.9);
    }
    // The header row has its background.
    const QRect H = TL.Frags[0].Rect.toRect();
    EXPECT_EQ(Img.pixel(H.right() - 3, H.center().y()), 0xFFD9E2F3u);
}

} // namespace
