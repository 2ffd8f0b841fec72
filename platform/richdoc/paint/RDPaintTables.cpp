// Drawing a table row: the cells' backgrounds, their content through the
// painter (recursively), the cells' borders and the table's own.
#include "platform/richdoc/paint/RDPainter.h"

#include "platform/richdoc/paint/RDFMXCanvas.h"
#include "platform/richdoc/layout/RDLayoutTables.h"
#include "platform/richdoc/model/RDTableItem.h"

#include <algorithm>
#include <array>

namespace {

// Colours of the four sides of a border of the given style: left, top, right, bottom.
std::array<TAlphaColor, 4> SideColors(TRDTableBorderStyle BorderStyle, TAlphaColor Color, TAlphaColor Light)
{
    // Raised styles give the left and top sides the light colour and the right and bottom sides
    // the main colour; lowered styles do the reverse. The plain raised and lowered styles use
    // fixed colours and ignore Color and Light.
    switch (BorderStyle) {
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
    if (Width <= 0)
        return;
    // Each line's centre is half a width inside R, so the whole line stays inside R: with Width 2,
    // the left side is centred at left + 1 and covers left to left + 2. Top and Bottom also gate
    // the horizontal sides.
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

// TL has one line per row and one fragment per cell. The row to draw is found by matching this
// fragment's content top to a line's top.
void TRDPainter::DrawTableFrag(const TCustomRDData& Data, const TRDDocLayout& Layout, const TRDLayoutFrag& F,
                               TRDFMXCanvas& Canvas, const QPointF& Offset,
                               const TRDPaintSelection* Selection)
{
    const auto* Table = dynamic_cast<const TRDTableItemInfo*>(Data.GetItem(F.ItemNo));
    if (!Table || F.SubLayout < 0 || F.SubLayout >= static_cast<int>(Layout.SubLayouts.size()))
        return;
    const TRDDocLayout& TL = *Layout.SubLayouts[static_cast<size_t>(F.SubLayout)];
    const TRDStyle& Style = *Data.GetRDStyle();
    const int Cols = Table->ColCount();
    int Row = -1;
    for (int R = 0; R < static_cast<int>(TL.Lines.size()); ++R)
        if (TL.Lines[static_cast<size_t>(R)].Top == F.ContentRect.top()) {
            Row = R;
            break;
        }
    // A row that is not found, or a table with no columns, draws nothing; the check also keeps the
    // divisions by Cols below from dividing by zero.
    if (Row < 0 || Cols == 0)
        return;
    const TRDLayoutLine& Line = TL.Lines[static_cast<size_t>(Row)];
    const qreal CellBorder = RDTableLineWidth(Style, Table->CellBorderWidth);
    for (int I = Line.FirstFrag; I < Line.FirstFrag + Line.FragCount; ++I) {
        const TRDLayoutFrag& C = TL.Frags[static_cast<size_t>(I)];
        // A cell fragment's ItemNo is the cell's row-major index: with 3 columns, index 7 is row
        // 2, column 1.
        const TRDTableCellData* Cell = Table->Cells(C.ItemNo / Cols, C.ItemNo % Cols);
        if (!Cell)
            continue;
        const QRectF Box = C.Rect.translated(Offset);
        // The layers go in this order: cell fill, selection colour over it, content, then borders
        // over both.
        if (const TAlphaColor Fill = Table->GetCellColor(C.ItemNo / Cols, C.ItemNo % Cols, true); Fill != 0)
            Canvas.FillRect(Box, Fill);
        if (Selection &&
            std::find(Selection->Cells.begin(), Selection->Cells.end(), Cell) != Selection->Cells.end())
            Canvas.FillRect(Box, Selection->Color);
        const TRDDocLayout& CellLayout = *TL.SubLayouts[static_cast<size_t>(C.SubLayout)];
        if (!CellLayout.Lines.empty()) {
            Canvas.Save();
            // The clip keeps the content inside the cell's box, and Save/Restore drops the clip
            // before the next cell.
            Canvas.SetClipRect(Box);
            // A selection inside a cell names its cell; nested cells are looked into for it.
            const bool Inner = Selection && (Selection->Doc || !Selection->Cells.empty());
            // A selection that names neither a document nor cells is not handed into cells, so
            // cells draw no text selection for it.
            DrawLines(*Cell, CellLayout, Canvas, C.ContentRect.topLeft() + Offset, 0,
                      static_cast<int>(CellLayout.Lines.size()) - 1, Inner ? Selection : nullptr);
            Canvas.Restore();
        }
        // A cell's border colours of 0 fall back to the table's cell-border colours. All four
        // sides are asked for, and the cell's VisibleBorders decides which are drawn.
        DrawSides(Canvas, Box, CellBorder,
                  SideColors(Table->CellBorderStyle,
                             Cell->BorderColor ? Cell->BorderColor : Table->CellBorderColor,
                             Cell->BorderLightColor ? Cell->BorderLightColor : Table->CellBorderLightColor),
                  Cell->VisibleBorders, true, true);
    }
    // The table's own border, the part this row's line shows.
    const qreal TableBorder = RDTableLineWidth(Style, Table->BorderWidth);
    if (TableBorder > 0) {
        // The table border's top is drawn only on the first row and its bottom only on the last,
        // so rows in between show only its side lines.
        const int Last = static_cast<int>(TL.Lines.size()) - 1;
        DrawSides(Canvas, F.Rect.translated(Offset), TableBorder,
                  SideColors(Table->BorderStyle, Table->BorderColor, Table->BorderLightColor),
                  Table->VisibleBorders, Row == 0, Row == Last);
    }
}
