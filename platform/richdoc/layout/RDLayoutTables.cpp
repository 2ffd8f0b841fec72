/*
 * Lays out a paragraph that holds a table, in a fixed order of steps. Columns sets the column
 * lefts from the table's column widths. LayoutCells then lays out each cell with the same engine
 * at its span's width and sizes the rows, and PlaceRows turns the row heights into tops from Y.
 * TableLayout builds the nested layout and moves each cell's layout out of its box, so it can run
 * only once. RDLayoutTableRows then adds one line per row to the holding document, and every one
 * of those lines points at the one nested layout.
 */
#include "platform/richdoc/layout/RDLayoutTables.h"

#include "platform/richdoc/layout/RDLayoutMeasure.h"
#include "platform/richdoc/model/RDTableItem.h"

#include <algorithm>

namespace {

qreal Px(const TRDStyle& Style, int Value)
{
    return RDStylePixels(Style, Value, TRDPixelRounding::Exact);
}

} // namespace

qreal RDTableLineWidth(const TRDStyle& Style, int Width)
{
    // A width of zero or less means no border; a positive width that converts to, say, 0.3 px
    // becomes 1 px.
    return Width > 0 ? std::max<qreal>(Px(Style, Width), 1) : 0;
}

namespace {

// A cell's grid place and its own layout, owned here until TableLayout moves it into the nested
// layout.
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
    TTableLayouter(const TRDTableItemInfo& Table, const TRDStyle& Style, const TRDLayoutOptions& Options)
        : FTable(Table), FStyle(Style), FOptions(Options), FRows(Table.RowCount()), FCols(Table.ColCount())
    {
        // Negative padding counts as none; spacing is not clamped, because a negative spacing
        // means cells share their borders.
        FCellHPadding = Px(Style, std::max(Table.CellHPadding, 0));
        FCellVPadding = Px(Style, std::max(Table.CellVPadding, 0));
        FCellBorder = RDTableLineWidth(Style, Table.CellBorderWidth);
        FCellHSpacing = Px(Style, Table.CellHSpacing);
        FCellVSpacing = Px(Style, Table.CellVSpacing);
        const qreal TableBorder = RDTableLineWidth(Style, Table.BorderWidth);
        // Cells that share their borders (negative spacing) reach into the border space.
        FTableInsetH =
            TableBorder +
            std::max<qreal>(Px(Style, Table.BorderHSpacing) + std::min<qreal>(FCellHSpacing, 0), 0);
        FTableInsetV =
            TableBorder +
            std::max<qreal>(Px(Style, Table.BorderVSpacing) + std::min<qreal>(FCellVSpacing, 0), 0);
        FCellFrameH = 2 * (FCellHPadding + FCellBorder);
    }

    // Column lefts from the table's left edge for Avail pixels; the table's width.
    qreal Columns(qreal Avail);
    void LayoutCells();
    // Rows' heights and tops from Y; the bottom of the table.
    qreal PlaceRows(qreal Y);
    std::unique_ptr<TRDDocLayout> TableLayout(qreal TableX, qreal TableW, qreal Y, qreal Bottom);

    std::vector<qreal> RowTop, RowHeight;

private:
    const TRDTableItemInfo& FTable;
    const TRDStyle& FStyle;
    const TRDLayoutOptions& FOptions;
    int FRows, FCols;
    // Cell padding, cell border width and the spacing between cells, in pixels.
    qreal FCellHPadding, FCellVPadding, FCellBorder, FCellHSpacing, FCellVSpacing;
    // From the table's edge to its first cell: its border and border spacing.
    qreal FTableInsetH, FTableInsetV;
    // Padding and border on both sides of a cell's content.
    qreal FCellFrameH;
    std::vector<qreal> FColLeft;
    std::vector<TCellBox> FBoxes;
};

qreal TTableLayouter::Columns(qreal Avail)
{
    // Widths must hold at least FCols entries; FColLeft gets FCols + 1, the last one past the
    // final column. Example: inset 2, widths {100, 50}, frame 10, spacing 3 give lefts 2, 115, 178
    // and a table width of 178 - 3 + 2 = 177.
    const std::vector<double> Widths = FTable.GetColumnWidths(FStyle, Avail);
    FColLeft.assign(static_cast<size_t>(FCols) + 1, FTableInsetH);
    for (int C = 0; C < FCols; ++C)
        FColLeft[static_cast<size_t>(C) + 1] =
            FColLeft[static_cast<size_t>(C)] + Widths[static_cast<size_t>(C)] + FCellFrameH + FCellHSpacing;
    return FColLeft[static_cast<size_t>(FCols)] - FCellHSpacing + FTableInsetH;
}

// Every cell laid out by the same pass at its columns' width; the rows take
// the height of their one-row cells (exact best heights cut the content).
void TTableLayouter::LayoutCells()
{
    // Boxes are pushed in row-major order, and TableLayout relies on them being sorted by Row.
    RowHeight.assign(static_cast<size_t>(FRows), 0);
    for (int R = 0; R < FRows; ++R)
        for (int C = 0; C < FCols; ++C) {
            const TRDTableCellData* Cell = FTable.Cells(R, C);
            // A place without cell data gets no box.
            if (!Cell)
                continue;
            // The span is clamped to the columns left, so C + Span stays a valid index into
            // FColLeft.
            const int Span = std::clamp(Cell->ColSpan, 1, FCols - C);
            TCellBox B;
            B.Row = R;
            B.Col = C;
            B.Cell = Cell;
            B.Layout = std::make_unique<TRDDocLayout>();
            TRDLayoutOptions CellOpt = FOptions;
            // The content width is the span's columns minus the trailing spacing and both sides'
            // frame, at least 1.
            CellOpt.Width =
                std::max<qreal>(FColLeft[static_cast<size_t>(C + Span)] - FColLeft[static_cast<size_t>(C)] -
                                    FCellHSpacing - FCellFrameH,
                                1);
            TRDLayoutEngine::Format(*Cell, CellOpt, *B.Layout);
            const qreal Best = Px(FStyle, std::max(Cell->BestHeight, 0));
            // With IgnoreContentHeight and a positive best height, the cell takes exactly that
            // height. Otherwise it takes content plus vertical frame, but no less than the best
            // height.
            const qreal H = Cell->IgnoreContentHeight && Best > 0
                                ? Best
                                : std::max(B.Layout->Height + 2 * (FCellVPadding + FCellBorder), Best);
            // Only one-row cells set row heights here; spanning cells are fitted after every row
            // has its height.
            if (Cell->RowSpan <= 1)
                RowHeight[static_cast<size_t>(R)] = std::max(RowHeight[static_cast<size_t>(R)], H);
            FBoxes.push_back(std::move(B));
        }
    // Every row is at least two borders plus a pixel tall, so an empty row stays visible.
    for (qreal& H : RowHeight)
        H = std::max<qreal>(H, 2 * FCellBorder + 1);
    // A cell spanning rows makes its last row taller when the rows are too low.
    for (const TCellBox& B : FBoxes) {
        // Example: a cell spans two rows of 20 with spacing 2 and needs 50. It has 42, so the last
        // row grows by 8 to 28.
        const int Last = std::min(B.Row + std::max(B.Cell->RowSpan, 1), FRows) - 1;
        if (Last == B.Row)
            continue;
        qreal Have = 0;
        for (int R = B.Row; R <= Last; ++R)
            Have += RowHeight[static_cast<size_t>(R)] + (R > B.Row ? FCellVSpacing : 0);
        const qreal Need = B.Layout->Height + 2 * (FCellVPadding + FCellBorder);
        if (Need > Have)
            RowHeight[static_cast<size_t>(Last)] += Need - Have;
    }
}

qreal TTableLayouter::PlaceRows(qreal Y)
{
    // RowTop has FRows + 1 entries, and the first row starts one inset below Y.
    RowTop.assign(static_cast<size_t>(FRows) + 1, Y + FTableInsetV);
    for (int R = 0; R < FRows; ++R)
        RowTop[static_cast<size_t>(R) + 1] =
            RowTop[static_cast<size_t>(R)] + RowHeight[static_cast<size_t>(R)] + FCellVSpacing;
    // The bottom drops the last row's trailing spacing and adds the inset below.
    return RowTop[static_cast<size_t>(FRows)] - FCellVSpacing + FTableInsetV;
}

// The nested layout: one line per row, one fragment per cell.
std::unique_ptr<TRDDocLayout> TTableLayouter::TableLayout(qreal TableX, qreal TableW, qreal Y, qreal Bottom)
{
    auto TL = std::make_unique<TRDDocLayout>();
    TL->Width = TableW;
    // Para -1 on these lines marks them as rows, not paragraphs.
    TL->Height = Bottom - Y;
    TL->Lines.resize(static_cast<size_t>(FRows));
    size_t K = 0;
    for (int R = 0; R < FRows; ++R) {
        TRDLayoutLine& L = TL->Lines[static_cast<size_t>(R)];
        L.Top = RowTop[static_cast<size_t>(R)];
        L.Height = RowHeight[static_cast<size_t>(R)];
        L.Left = TableX;
        L.Right = TableX + TableW;
        L.Para = -1;
        L.FirstFrag = static_cast<int>(TL->Frags.size());
        // K walks FBoxes once across all rows, because the boxes are in row order.
        for (; K < FBoxes.size() && FBoxes[K].Row == R; ++K) {
            TCellBox& B = FBoxes[K];
            const int Span = std::clamp(B.Cell->ColSpan, 1, FCols - B.Col);
            const int Last = std::min(R + std::max(B.Cell->RowSpan, 1), FRows) - 1;
            const qreal X0 = TableX + FColLeft[static_cast<size_t>(B.Col)];
            // X1 leaves out the trailing spacing; Y1 is the bottom of the last row the cell spans.
            const qreal X1 = TableX + FColLeft[static_cast<size_t>(B.Col + Span)] - FCellHSpacing;
            const qreal Y0 = RowTop[static_cast<size_t>(R)];
            const qreal Y1 = RowTop[static_cast<size_t>(Last)] + RowHeight[static_cast<size_t>(Last)];
            TRDLayoutFrag F;
            F.Kind = TRDFragKind::Table;
            // ItemNo is the cell's place, row * columns + column, not a document item.
            F.ItemNo = R * FCols + B.Col;
            F.Rect = QRectF(X0, Y0, X1 - X0, Y1 - Y0);
            const qreal Content = B.Layout->Height;
            // Room is the box height minus the vertical frame. Middle and bottom alignment only
            // shift content down, never up when it overflows.
            const qreal Room = Y1 - Y0 - 2 * (FCellVPadding + FCellBorder);
            qreal Top = Y0 + FCellBorder + FCellVPadding;
            if (B.Cell->VAlign == rdcMiddle)
                Top += std::max<qreal>((Room - Content) / 2, 0);
            else if (B.Cell->VAlign == rdcBottom)
                Top += std::max<qreal>(Room - Content, 0);
            F.ContentRect = QRectF(X0 + FCellBorder + FCellHPadding, Top, X1 - X0 - FCellFrameH, Content);
            F.SubLayout = static_cast<int>(TL->SubLayouts.size());
            // The cell layout is moved out of its box here, so a second call would find it empty.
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
    // The item at ItemNo must be a table item; the cast does not check.
    const auto& Table = static_cast<const TRDTableItemInfo&>(*Data.GetItem(ItemNo));
    const int Rows = Table.RowCount();
    // A table with no rows or no columns gets one empty line at Y and takes no height.
    if (Rows == 0 || Table.ColCount() == 0) {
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
    TTableLayouter Layouter(Table, Style, Options);
    // Left is clamped to 0, and the available width is at least 1.
    const qreal Avail = std::max<qreal>(Right - std::max<qreal>(Left, 0), 1);
    const qreal TableW = Layouter.Columns(Avail);
    qreal TableX = std::max<qreal>(Left, 0);
    // Example: Left 0, Right 300, table width 200 centers at x 50. A table wider than the room is
    // pinned at 0 rather than going negative.
    if (Alignment == rdaCenter)
        TableX = std::max<qreal>(TableX + (Avail - TableW) / 2, 0);
    else if (Alignment == rdaRight)
        TableX = std::max<qreal>(Right - TableW, 0);
    Layouter.LayoutCells();
    const qreal Bottom = Layouter.PlaceRows(Y);
    // The index of the nested layout, shared by every row's fragment.
    const int TableLayout = static_cast<int>(Out.SubLayouts.size());
    Out.SubLayouts.push_back(Layouter.TableLayout(TableX, TableW, Y, Bottom));
    const std::vector<qreal>& RowTop = Layouter.RowTop;
    const std::vector<qreal>& RowHeight = Layouter.RowHeight;

    // One line of the holding document per row, the lines tiling the table.
    for (int R = 0; R < Rows; ++R) {
        TRDLayoutLine L;
        // The first line starts at Y, so it takes in the top inset, and the last line ends at
        // Bottom, taking the bottom inset. Each line runs to the next row's top, so the spacing
        // between rows belongs to the upper line and the lines tile with no gaps.
        L.Top = R == 0 ? Y : RowTop[static_cast<size_t>(R)];
        const qreal LineBottom = R == Rows - 1 ? Bottom : RowTop[static_cast<size_t>(R) + 1];
        L.Height = LineBottom - L.Top;
        L.Baseline = LineBottom;
        L.Left = TableX;
        L.Right = TableX + TableW;
        L.Para = ParaIndex;
        // The first row's line starts at position 0 of the one-unit table item, later rows at 1;
        // all lines end at 1.
        L.StartPos = R == 0 ? 0 : 1;
        L.EndPos = 1;
        // Unbreakable keeps a row whole under pagination; the first HeadingRowCount rows are
        // marked as heading rows.
        L.Unbreakable = true;
        L.HeadingRow = R < Table.HeadingRowCount;
        L.FirstFrag = static_cast<int>(Out.Frags.size());
        L.FragCount = 1;
        TRDLayoutFrag F;
        F.Kind = TRDFragKind::Table;
        F.ItemNo = ItemNo;
        F.StartOffs = 0;
        F.EndOffs = 1;
        F.Rect = QRectF(TableX, L.Top, TableW, L.Height);
        F.Baseline = LineBottom;
        // ContentRect is the row's own box, while Rect is the line's tiled box including insets
        // and spacing.
        F.ContentRect =
            QRectF(TableX, RowTop[static_cast<size_t>(R)], TableW, RowHeight[static_cast<size_t>(R)]);
        F.SubLayout = TableLayout;
        Out.Frags.push_back(F);
        Out.Lines.push_back(L);
    }
    Out.ContentWidth = std::max(Out.ContentWidth, TableX + TableW);
    return Bottom;
}
