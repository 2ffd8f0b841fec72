/*
 * Lays out and paints table items. TTableLayouter works in a fixed order: Columns sets the column
 * edges, LayoutCells formats every cell as its own document through TRDLayoutEngine::Format and
 * sizes the rows, PlaceRows stacks the rows, and TableLayout moves the cell layouts into a nested
 * TRDDocLayout with one line per row and one fragment per cell. RDLayoutTableRows adds one
 * unbreakable line per row to the holding document. Every one of those lines carries a Table
 * fragment pointing at the same nested layout, so a break can fall only between rows.
 * RDDrawTableFrag paints the single row whose top matches its fragment's content rect.
 */
#include "platform/richdoc/RDLayoutTables.h"

#include "platform/richdoc/RDFMXCanvas.h"
#include "platform/richdoc/RDLayoutPainter.h"
#include "platform/richdoc/RDTableItem.h"

#include <algorithm>
#include <cmath>

namespace {

// Style lengths are converted to pixels at 96 dpi, the same scale the marker code uses.
qreal Px(const TRDStyle& Style, int V)
{
    return Style.GetAsDevicePixels(V, 96);
}

// A visible border is never thinner than one pixel.
qreal LineWidth(const TRDStyle& Style, int V)
{
    // A 0.4 px border becomes 1 px, while a width of 0 or below stays 0, meaning no border.
    return V > 0 ? std::max<qreal>(Px(Style, V), 1) : 0;
}

// The cell's layout is owned here until TableLayout moves it into the nested layout.
struct TCellBox
{
    int Row = 0, Col = 0;
    const TRDTableCellData* Cell = nullptr;
    std::unique_ptr<TRDDocLayout> Layout;
};

// One table laid out: its columns, its cells' own layouts, its rows.
class TTableLayouter
{
public:
    TTableLayouter(const TRDTableItemInfo& T, const TRDStyle& Style, const TRDLayoutOptions& Options)
        : T(T), Style(Style), Options(Options), Rows(T.RowCount()), Cols(T.ColCount())
    {
        Pad = Px(Style, std::max(T.CellHPadding, 0));
        VPad = Px(Style, std::max(T.CellVPadding, 0));
        CB = LineWidth(Style, T.CellBorderWidth);
        HS = Px(Style, T.CellHSpacing);
        VS = Px(Style, T.CellVSpacing);
        const qreal BW = LineWidth(Style, T.BorderWidth);
        // Cells that share their borders (negative spacing) reach into the border space.
        EdgeH = BW + std::max<qreal>(Px(Style, T.BorderHSpacing) + std::min<qreal>(HS, 0), 0);
        EdgeV = BW + std::max<qreal>(Px(Style, T.BorderVSpacing) + std::min<qreal>(VS, 0), 0);
        // The horizontal overhead of every cell: padding plus border on both sides.
        OuterH = 2 * (Pad + CB);
    }

    // Column lefts from the table's left edge for Avail pixels; the table's width.
    qreal Columns(qreal Avail);
    void LayoutCells();
    // Rows' heights and tops from Y; the bottom of the table.
    qreal PlaceRows(qreal Y);
    std::unique_ptr<TRDDocLayout> TableLayout(qreal TableX, qreal TableW, qreal Y, qreal Bottom);

    std::vector<qreal> RowY, RowH;

private:
    const TRDTableItemInfo& T;
    const TRDStyle& Style;
    const TRDLayoutOptions& Options;
    int Rows, Cols;
    qreal Pad, VPad, CB, HS, VS, EdgeH, EdgeV, OuterH;
    std::vector<qreal> ColX;
    std::vector<TCellBox> Boxes;
};

// ColX gets Cols+1 entries, starting at EdgeH, and each step adds the column width, OuterH and HS.
// With widths 100 and 50, EdgeH 2, OuterH 10 and HS 4, ColX is 2, 116, 180, and the width is 180 -
// 4 + 2 = 178. GetColumnWidths must return at least Cols values.
qreal TTableLayouter::Columns(qreal Avail)
{
    const std::vector<double> W = T.GetColumnWidths(Style, Avail);
    ColX.assign(static_cast<size_t>(Cols) + 1, EdgeH);
    for (int C = 0; C < Cols; ++C)
        ColX[static_cast<size_t>(C) + 1] =
            ColX[static_cast<size_t>(C)] + W[static_cast<size_t>(C)] + OuterH + HS;
    return ColX[static_cast<size_t>(Cols)] - HS + EdgeH;
}

// Every cell laid out by the same pass at its columns' width; the rows take
// the height of their one-row cells (exact best heights cut the content).
void TTableLayouter::LayoutCells()
{
    // Needs ColX from Columns. A null cell slot gets no box, and a span is cut at the last column.
    RowH.assign(static_cast<size_t>(Rows), 0);
    for (int R = 0; R < Rows; ++R)
        for (int C = 0; C < Cols; ++C) {
            const TRDTableCellData* Cell = T.Cells(R, C);
            if (!Cell)
                continue;
            const int Span = std::clamp(Cell->ColSpan, 1, Cols - C);
            TCellBox B;
            B.Row = R;
            B.Col = C;
            B.Cell = Cell;
            B.Layout = std::make_unique<TRDDocLayout>();
            TRDLayoutOptions CellOpt = Options;
            // The text width is the spanned column edges minus the trailing spacing and the cell
            // overhead, never below 1 px.
            CellOpt.Width = std::max<qreal>(
                ColX[static_cast<size_t>(C + Span)] - ColX[static_cast<size_t>(C)] - HS - OuterH, 1);
            TRDLayoutEngine::Format(*Cell, CellOpt, *B.Layout);
            const qreal Best = Px(Style, std::max(Cell->BestHeight, 0));
            // With IgnoreContentHeight and a positive best height, the best height is used even if
            // the content is taller. Otherwise the content plus vertical padding and borders is
            // used, never below the best height.
            const qreal H = Cell->IgnoreContentHeight && Best > 0
                                ? Best
                                : std::max(B.Layout->Height + 2 * (VPad + CB), Best);
            // Only one-row cells set a row's height; cells that span rows are fitted in the loop
            // below.
            if (Cell->RowSpan <= 1)
                RowH[static_cast<size_t>(R)] = std::max(RowH[static_cast<size_t>(R)], H);
            Boxes.push_back(std::move(B));
        }
    // Every row is at least its two cell borders plus 1 px high.
    for (qreal& H : RowH)
        H = std::max<qreal>(H, 2 * CB + 1);
    // A cell spanning rows makes its last row taller when the rows are too low.
    for (const TCellBox& B : Boxes) {
        // The last spanned row is clamped to the table's last row.
        const int Last = std::min(B.Row + std::max(B.Cell->RowSpan, 1), Rows) - 1;
        if (Last == B.Row)
            continue;
        qreal Have = 0;
        for (int R = B.Row; R <= Last; ++R)
            Have += RowH[static_cast<size_t>(R)] + (R > B.Row ? VS : 0);
        const qreal Need = B.Layout->Height + 2 * (VPad + CB);
        if (Need > Have)
            RowH[static_cast<size_t>(Last)] += Need - Have;
    }
}

qreal TTableLayouter::PlaceRows(qreal Y)
{
    // RowY gets Rows+1 entries, the first at Y plus the top edge. The returned bottom drops the
    // final VS and adds the bottom edge.
    RowY.assign(static_cast<size_t>(Rows) + 1, Y + EdgeV);
    for (int R = 0; R < Rows; ++R)
        RowY[static_cast<size_t>(R) + 1] = RowY[static_cast<size_t>(R)] + RowH[static_cast<size_t>(R)] + VS;
    return RowY[static_cast<size_t>(Rows)] - VS + EdgeV;
}

// The nested layout: one line per row, one fragment per cell.
std::unique_ptr<TRDDocLayout> TTableLayouter::TableLayout(qreal TableX, qreal TableW, qreal Y, qreal Bottom)
{
    // Call this after PlaceRows. It moves the cell layouts out of Boxes, so it can run only once
    // per layouter. Boxes are in row-major order, and K walks them row by row.
    auto TL = std::make_unique<TRDDocLayout>();
    TL->Width = TableW;
    TL->Height = Bottom - Y;
    TL->Lines.resize(static_cast<size_t>(Rows));
    size_t K = 0;
    for (int R = 0; R < Rows; ++R) {
        TRDLayoutLine& L = TL->Lines[static_cast<size_t>(R)];
        L.Top = RowY[static_cast<size_t>(R)];
        L.Height = RowH[static_cast<size_t>(R)];
        L.Left = TableX;
        L.Right = TableX + TableW;
        // Rows of the nested layout belong to no paragraph.
        L.Para = -1;
        L.FirstFrag = static_cast<int>(TL->Frags.size());
        for (; K < Boxes.size() && Boxes[K].Row == R; ++K) {
            TCellBox& B = Boxes[K];
            const int Span = std::clamp(B.Cell->ColSpan, 1, Cols - B.Col);
            const int Last = std::min(R + std::max(B.Cell->RowSpan, 1), Rows) - 1;
            const qreal X0 = TableX + ColX[static_cast<size_t>(B.Col)];
            const qreal X1 = TableX + ColX[static_cast<size_t>(B.Col + Span)] - HS;
            const qreal Y0 = RowY[static_cast<size_t>(R)];
            // A cell that spans rows reaches down to the bottom of its last row.
            const qreal Y1 = RowY[static_cast<size_t>(Last)] + RowH[static_cast<size_t>(Last)];
            TRDLayoutFrag F;
            F.Kind = TRDFragKind::Table;
            // The cell is encoded as R*Cols+Col, and RDDrawTableFrag decodes it with / and %.
            F.ItemNo = R * Cols + B.Col;
            F.Rect = QRectF(X0, Y0, X1 - X0, Y1 - Y0);
            const qreal Content = B.Layout->Height;
            // Middle and bottom alignment shift the content by the free room, but never above the
            // top when the content is taller than the room.
            const qreal Room = Y1 - Y0 - 2 * (VPad + CB);
            qreal Top = Y0 + CB + VPad;
            if (B.Cell->VAlign == rdcMiddle)
                Top += std::max<qreal>((Room - Content) / 2, 0);
            else if (B.Cell->VAlign == rdcBottom)
                Top += std::max<qreal>(Room - Content, 0);
            F.ContentRect = QRectF(X0 + CB + Pad, Top, X1 - X0 - OuterH, Content);
            F.SubLayout = static_cast<int>(TL->SubLayouts.size());
            TL->SubLayouts.push_back(std::move(B.Layout));
            TL->Frags.push_back(F);
        }
        L.FragCount = static_cast<int>(TL->Frags.size()) - L.FirstFrag;
    }
    return TL;
}

} // namespace

qreal RDLayoutTableRows(const TCustomRDData& Data, int ItemNo, const TRDStyle& Style,
                        const TRDLayoutOptions& Options, TRDDocLayout& Out, int ParaIndex, qreal Left,
                        qreal Right, TRDAlignment Alignment, qreal Y)
{
    // The caller must pass the index of a table item; the cast is not checked.
    const auto& T = static_cast<const TRDTableItemInfo&>(*Data.GetItem(ItemNo));
    const int Rows = T.RowCount();
    // This line still covers positions 0..1, so the paragraph keeps its one position.
    if (Rows == 0 || T.ColCount() == 0) {
        // A table without cells still has its paragraph's one line, empty.
        TRDLayoutLine L;
        L.Top = L.Baseline = Y;
        L.Left = L.Right = std::max<qreal>(Left, 0);
        L.Para = ParaIndex;
        L.EndPos = 1;
        L.FirstFrag = static_cast<int>(Out.Frags.size());
        Out.Lines.push_back(L);
        return Y;
    }
    TTableLayouter Layouter(T, Style, Options);
    // The available width is at least 1 px, and a negative Left counts as 0.
    const qreal Avail = std::max<qreal>(Right - std::max<qreal>(Left, 0), 1);
    const qreal TableW = Layouter.Columns(Avail);
    qreal TableX = std::max<qreal>(Left, 0);
    // Centering with Avail 500 and TableW 300 from Left 0 gives x 100. A table wider than the room
    // stays at x 0 rather than going negative.
    if (Alignment == rdaCenter)
        TableX = std::max<qreal>(TableX + (Avail - TableW) / 2, 0);
    else if (Alignment == rdaRight)
        TableX = std::max<qreal>(Right - TableW, 0);
    Layouter.LayoutCells();
    const qreal Bottom = Layouter.PlaceRows(Y);
    // Every row's fragment refers to this one nested layout by index.
    const int TableLayout = static_cast<int>(Out.SubLayouts.size());
    Out.SubLayouts.push_back(Layouter.TableLayout(TableX, TableW, Y, Bottom));
    const std::vector<qreal>& RowY = Layouter.RowY;
    const std::vector<qreal>& RowH = Layouter.RowH;

    // One line of the holding document per row, the lines tiling the table.
    for (int R = 0; R < Rows; ++R) {
        TRDLayoutLine L;
        // The first line begins at Y so it includes the top edge, and the last line ends at
        // Bottom. Each line reaches the next row's top, so the row spacing belongs to the line
        // above and the lines tile the table with no gaps.
        L.Top = R == 0 ? Y : RowY[static_cast<size_t>(R)];
        const qreal LineBottom = R == Rows - 1 ? Bottom : RowY[static_cast<size_t>(R) + 1];
        L.Height = LineBottom - L.Top;
        L.Baseline = LineBottom;
        L.Left = TableX;
        L.Right = TableX + TableW;
        L.Para = ParaIndex;
        // The table fills positions 0..1 of its paragraph. Only the first row starts at 0; later
        // rows sit at the end position.
        L.StartPos = R == 0 ? 0 : 1;
        L.EndPos = 1;
        L.Unbreakable = true;
        L.FirstFrag = static_cast<int>(Out.Frags.size());
        L.FragCount = 1;
        TRDLayoutFrag F;
        F.Kind = TRDFragKind::Table;
        F.ItemNo = ItemNo;
        F.StartOffs = 0;
        F.EndOffs = 1;
        F.Rect = QRectF(TableX, L.Top, TableW, L.Height);
        F.Baseline = LineBottom;
        // ContentRect holds the row's own top and height, and RDDrawTableFrag finds the row by
        // that top.
        F.ContentRect = QRectF(TableX, RowY[static_cast<size_t>(R)], TableW, RowH[static_cast<size_t>(R)]);
        F.SubLayout = TableLayout;
        Out.Frags.push_back(F);
        Out.Lines.push_back(L);
    }
    Out.ContentWidth = std::max(Out.ContentWidth, TableX + TableW);
    return Bottom;
}

namespace {

// Colours of the four sides of a border of the given style: left, top, right, bottom.
std::array<TAlphaColor, 4> SideColors(TRDTableBorderStyle S, TAlphaColor Color, TAlphaColor Light)
{
    // Raised and lowered styles use two fixed colours; the other styles colour all four sides
    // alike.
    switch (S) {
        case rdtbRaisedColor:
            return {Light, Light, Color, Color};
        case rdtbLoweredColor:
            return {Color, Color, Light, Light};
        case rdtbRaised:
            return {0xFFF5F5F5u, 0xFFF5F5F5u, 0xFFA9A9A9u, 0xFFA9A9A9u};
        case rdtbLowered:
            return {0xFFA9A9A9u, 0xFFA9A9A9u, 0xFFF5F5F5u, 0xFFF5F5F5u};
        default:
            return {Color, Color, Color, Color};
    }
}

void DrawSides(TRDFMXCanvas& Canvas, const QRectF& R, qreal Width, const std::array<TAlphaColor, 4>& Colors,
               const TRDBooleanRect& Visible, bool Top, bool Bottom)
{
    // Lines are centred half a width inside the rect, so the border stays within the box. Top and
    // Bottom let the caller leave out the upper or lower side.
    if (Width <= 0)
        return;
    const qreal H = Width / 2;
    if (Visible.Left)
        Canvas.DrawLine(QPointF(R.left() + H, R.top()), QPointF(R.left() + H, R.bottom()), Colors[0], Width);
    if (Visible.Top && Top)
        Canvas.DrawLine(QPointF(R.left(), R.top() + H), QPointF(R.right(), R.top() + H), Colors[1], Width);
    if (Visible.Right)
        Canvas.DrawLine(QPointF(R.right() - H, R.top()), QPointF(R.right() - H, R.bottom()), Colors[2],
                        Width);
    if (Visible.Bottom && Bottom)
        Canvas.DrawLine(QPointF(R.left(), R.bottom() - H), QPointF(R.right(), R.bottom() - H), Colors[3],
                        Width);
}

} // namespace

void RDDrawTableFrag(const TCustomRDData& Data, const TRDDocLayout& Layout, const TRDLayoutFrag& F,
                     TRDFMXCanvas& Canvas, const QPointF& Offset)
{
    // Nothing is drawn if the item is not a table or the nested layout index is out of range.
    const auto* T = dynamic_cast<const TRDTableItemInfo*>(Data.GetItem(F.ItemNo));
    if (!T || F.SubLayout < 0 || F.SubLayout >= static_cast<int>(Layout.SubLayouts.size()))
        return;
    const TRDDocLayout& TL = *Layout.SubLayouts[static_cast<size_t>(F.SubLayout)];
    const TRDStyle& Style = *Data.GetRDStyle();
    const int Cols = T->ColCount();
    int Row = -1;
    // Tops are compared exactly, which matches because both come from the same RowY value.
    for (int R = 0; R < static_cast<int>(TL.Lines.size()); ++R)
        if (TL.Lines[static_cast<size_t>(R)].Top == F.ContentRect.top()) {
            Row = R;
            break;
        }
    if (Row < 0 || Cols == 0)
        return;
    const TRDLayoutLine& Line = TL.Lines[static_cast<size_t>(Row)];
    const qreal CB = LineWidth(Style, T->CellBorderWidth);
    for (int I = Line.FirstFrag; I < Line.FirstFrag + Line.FragCount; ++I) {
        const TRDLayoutFrag& C = TL.Frags[static_cast<size_t>(I)];
        const TRDTableCellData* Cell = T->Cells(C.ItemNo / Cols, C.ItemNo % Cols);
        if (!Cell)
            continue;
        const QRectF Box = C.Rect.translated(Offset);
        // A fill colour of 0 means the cell is not filled.
        if (const TAlphaColor Fill = T->GetCellColor(C.ItemNo / Cols, C.ItemNo % Cols, true); Fill != 0)
            Canvas.FillRect(Box, Fill);
        const TRDDocLayout& CellLayout = *TL.SubLayouts[static_cast<size_t>(C.SubLayout)];
        if (!CellLayout.Lines.empty()) {
            // The cell's contents are clipped to its box, so content cut off by a fixed best
            // height does not spill into neighbouring cells.
            Canvas.Save();
            Canvas.SetClipRect(Box);
            TRDLayoutPainter::DrawLines(*Cell, CellLayout, Canvas, C.ContentRect.topLeft() + Offset, 0,
                                        static_cast<int>(CellLayout.Lines.size()) - 1);
            Canvas.Restore();
        }
        // A cell's own non-zero border colours override the table's.
        DrawSides(Canvas, Box, CB,
                  SideColors(T->CellBorderStyle, Cell->BorderColor ? Cell->BorderColor : T->CellBorderColor,
                             Cell->BorderLightColor ? Cell->BorderLightColor : T->CellBorderLightColor),
                  Cell->VisibleBorders, true, true);
    }
    // The table's own border, the part this row's line shows.
    const qreal BW = LineWidth(Style, T->BorderWidth);
    // Each row draws the left and right sides of the table border, only the first row draws the
    // top and only the last row draws the bottom.
    if (BW > 0) {
        const int Last = static_cast<int>(TL.Lines.size()) - 1;
        DrawSides(Canvas, F.Rect.translated(Offset), BW,
                  SideColors(T->BorderStyle, T->BorderColor, T->BorderLightColor), T->VisibleBorders,
                  Row == 0, Row == Last);
    }
}
