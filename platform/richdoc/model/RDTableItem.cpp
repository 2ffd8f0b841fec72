/*
 * Models a table as rows of cell slots, where a cell spanning several places lives in its top-left
 * slot and the slots it covers hold nullptr. Merging moves the covered cells' items into the main
 * cell and empties their slots, while deleting empty rows or columns shrinks the spans that
 * crossed them. Column widths come in stages: one-column cells first, then spanning cells fill in
 * columns still unknown, the rest share what room is left, and the whole is scaled to fit. Assign
 * rebuilds every cell as a fresh object, cloning its items.
 */
#include "platform/richdoc/model/RDTableItem.h"

#include <algorithm>
#include <cmath>
#include <map>

void TRDTableCellData::AssignAttributesFrom(const TRDTableCellData& Source)
{
    Color = Source.Color;
    BorderColor = Source.BorderColor;
    BorderLightColor = Source.BorderLightColor;
    BestWidth = Source.BestWidth;
    BestHeight = Source.BestHeight;
    VisibleBorders = Source.VisibleBorders;
    VAlign = Source.VAlign;
    Rotation = Source.Rotation;
    IgnoreContentHeight = Source.IgnoreContentHeight;
}

// Only cells that span one row count. The height is the largest BestHeight, and Exact holds only
// when every counted cell ignores content height. A row with no such cells gives 0 and false.
void TRDTableRow::GetBestHeight(int& AHeight, bool& Exact) const
{
    AHeight = 0;
    Exact = false;
    bool Any = false;
    for (const auto& Cell : Cells) {
        if (!Cell || Cell->RowSpan != 1)
            continue;
        AHeight = std::max(AHeight, Cell->BestHeight);
        // The first counted cell sets Exact; each later one can only clear it.
        Exact = Any ? Exact && Cell->IgnoreContentHeight : Cell->IgnoreContentHeight;
        Any = true;
    }
}

TRDTableItemInfo::TRDTableItemInfo(TCustomRDData* RDData) : TRDNonTextItemInfo(RDData)
{
    StyleNo = rdsoTable;
}

TRDTableItemInfo::TRDTableItemInfo(TCustomRDData* RDData, int RowCount, int ColCount)
    : TRDTableItemInfo(RDData)
{
    // A negative row count gives no rows, and a column count of zero or less leaves each row
    // without slots.
    Rows.resize(static_cast<size_t>(std::max(RowCount, 0)));
    for (TRDTableRow& Row : Rows)
        for (int C = 0; C < ColCount; ++C)
            Row.Cells.push_back(NewCell());
}

TRDTableItemInfo::~TRDTableItemInfo() = default;

std::unique_ptr<TRDTableCellData> TRDTableItemInfo::NewCell() const
{
    // Each cell is created with the table's owner data.
    return std::make_unique<TRDTableCellData>(FOwnerData);
}

TRDTableCellData* TRDTableItemInfo::Cells(int Row, int Col) const
{
    // The column is checked against that row's own length, since rows may hold different numbers
    // of slots. Covered slots also give nullptr.
    if (Row < 0 || Row >= RowCount() || Col < 0 || Col >= Rows[static_cast<size_t>(Row)].Count())
        return nullptr;
    return Rows[static_cast<size_t>(Row)][Col];
}

bool TRDTableItemInfo::GetMainCell(int Row, int Col, int& MRow, int& MCol) const
{
    MRow = MCol = -1;
    if (Row < 0 || Row >= RowCount() || Col < 0 || Col >= ColCount())
        return false;
    // The covering cell starts up and to the left; the nearest one whose span
    // reaches the place wins.
    for (int R = Row; R >= 0; --R)
        for (int C = Col; C >= 0; --C) {
            // The scan runs up the rows and, in each row, leftward from Col. For a cell at (0,0)
            // spanning 2×2, asking for (1,1) skips the empty slots (1,1), (1,0) and (0,1) and
            // returns (0,0).
            const TRDTableCellData* Cell = Cells(R, C);
            if (Cell && R + Cell->RowSpan > Row && C + Cell->ColSpan > Col) {
                MRow = R;
                MCol = C;
                return true;
            }
        }
    return false;
}

namespace {

// Appends the items of From to To (From is left empty).
void MoveContent(TRDTableCellData& From, TRDTableCellData& To)
{
    for (TRDTakenItem& Taken : RDTakeAllItems(From))
        To.AddItem(Taken.Text, std::move(Taken.Item));
}

} // namespace

void TRDTableItemInfo::MergeCells(int TopRow, int LeftCol, int ColSpan, int RowSpan)
{
    TRDTableCellData* Main = Cells(TopRow, LeftCol);
    if (!Main || ColSpan < 1 || RowSpan < 1)
        return;
    // Spans are clipped to the table's edges. For example, with 3 rows, TopRow 2 and RowSpan 5
    // give 1.
    RowSpan = std::min(RowSpan, RowCount() - TopRow);
    ColSpan = std::min(ColSpan, ColCount() - LeftCol);
    // The covered cells hand over their items in row order, appended after Main's own items.
    for (int R = TopRow; R < TopRow + RowSpan; ++R)
        for (int C = LeftCol; C < LeftCol + ColSpan; ++C) {
            if (R == TopRow && C == LeftCol)
                continue;
            auto& Slot = Rows[static_cast<size_t>(R)].Cells[static_cast<size_t>(C)];
            if (Slot)
                MoveContent(*Slot, *Main);
            // Emptying the slot marks the place as covered by Main.
            Slot.reset();
        }
    Main->ColSpan = ColSpan;
    Main->RowSpan = RowSpan;
}

TAlphaColor TRDTableItemInfo::GetCellColor(int Row, int Col, bool UseTableColor) const
{
    const TRDTableCellData* Cell = Cells(Row, Col);
    // A color of 0 counts as unset, and the table's color or 0 is used instead.
    if (Cell && Cell->Color != 0)
        return Cell->Color;
    return UseTableColor ? Color : 0;
}

double TRDTableItemInfo::CellOuterH(const TRDStyle& Style) const
{
    // Gives the padding plus cell border on both sides of a cell, with negative values counted as
    // 0 and converted through the style.
    return 2 * Style.GetAsDevicePixels(std::max(CellHPadding, 0) + std::max(CellBorderWidth, 0), 96);
}

// Columns no one-column cell sizes take their widths from the cells that span them: a span with
// one such column decides it exactly (RTF's cell boundaries always agree); a span with more shares
// what is left evenly. The spans with the fewest such columns go first.
namespace {

// Fills columns that no one-column cell has sized, from the cells that span them. A span with one
// such column sets it exactly; a span with more shares what is left evenly among them. Spans with
// the fewest unknown columns go first.
template <typename F>
void FitSpannedColumns(const std::vector<TRDTableRow>& Rows, std::vector<double>& W, std::vector<bool>& Known,
                       double Room, double Between, F&& Px)
{
    // The same span in several rows keeps its widest content width.
    std::map<std::pair<int, int>, double> Spans; // (first column, count) -> widest wanted content
    for (const TRDTableRow& Row : Rows)
        for (int C = 0; C < Row.Count(); ++C) {
            const TRDTableCellData* Cell = Row[C];
            if (!Cell || Cell->ColSpan < 2 || Cell->BestWidth == 0 || C + Cell->ColSpan > Row.Count())
                continue;
            // A negative BestWidth is a percentage of Room, capped at 100.
            const double V =
                Cell->BestWidth > 0 ? Px(Cell->BestWidth) : Room * std::min(-Cell->BestWidth, 100) / 100.0;
            double& Wanted = Spans[{C, Cell->ColSpan}];
            // The content width excludes the outer space and spacing of each inner boundary. For a
            // three-column span wanting 300 with Between 10, the columns' content widths must add
            // up to 280.
            Wanted = std::max(Wanted, V - (Cell->ColSpan - 1) * Between);
        }
    const size_t N = W.size();
    std::vector<int> UnknownBefore(N + 1);
    std::vector<double> WidthBefore(N + 1);
    // Each round fixes the columns of one span, so the prefix sums are rebuilt to reflect the
    // columns now known.
    while (!Spans.empty()) {
        for (size_t C = 0; C < N; ++C) {
            // These prefix sums give, in O(1), the unknown count and known width of any range of
            // columns.
            UnknownBefore[C + 1] = UnknownBefore[C] + (Known[C] ? 0 : 1);
            WidthBefore[C + 1] = WidthBefore[C] + (Known[C] ? W[C] : 0);
        }
        auto Best = Spans.end();
        int BestUnknown = 0;
        for (auto It = Spans.begin(); It != Spans.end();) {
            const auto [C0, Count] = It->first;
            const int U =
                UnknownBefore[static_cast<size_t>(C0 + Count)] - UnknownBefore[static_cast<size_t>(C0)];
            // A span whose columns are all known has nothing left to decide.
            if (U == 0) {
                It = Spans.erase(It);
                continue;
            }
            // The strict comparison keeps the first span in map order on ties, which means the
            // lowest first column and then the fewest columns.
            if (Best == Spans.end() || U < BestUnknown) {
                Best = It;
                BestUnknown = U;
            }
            ++It;
        }
        if (Best == Spans.end())
            break;
        const auto [C0, Count] = Best->first;
        const double KnownWidth =
            WidthBefore[static_cast<size_t>(C0 + Count)] - WidthBefore[static_cast<size_t>(C0)];
        // For example, a span over columns 1 to 3 wanting 300, with column 2 known at 100, gives
        // columns 1 and 3 each 100. Each column gets at least 1 even when the known columns
        // already exceed the wanted width.
        const double Each = std::max((Best->second - KnownWidth) / BestUnknown, 1.0);
        for (int C = C0; C < C0 + Count; ++C)
            if (!Known[static_cast<size_t>(C)]) {
                W[static_cast<size_t>(C)] = Each;
                Known[static_cast<size_t>(C)] = true;
            }
        Spans.erase(Best);
    }
}

} // namespace

std::vector<double> TRDTableItemInfo::GetColumnWidths(const TRDStyle& Style, double AvailWidth) const
{
    const int N = ColCount();
    std::vector<double> W(static_cast<size_t>(N), 0);
    if (N == 0)
        return W;
    auto Px = [&Style](int V) { return Style.GetAsDevicePixels(V, 96); };
    const double Outer = CellOuterH(Style);
    const double Spacing = Px(CellHSpacing);
    // The table's edges, the spacing between columns and each cell's outer space, none of which
    // hold content.
    const double Frame = 2 * EdgeH(Style) + Spacing * (N - 1) + Outer * N;
    double Target = -1; // content width the table must have, -1 = as wanted
    if (BestWidth > 0)
        Target = Px(BestWidth) - Frame;
    else if (BestWidth < 0)
        Target = AvailWidth * std::min(-BestWidth, 100) / 100.0 - Frame;
    // A fixed table width sets the room, otherwise the available width does. Each column is given
    // at least 1.
    const double Room = std::max((Target >= 0 ? Target : AvailWidth - Frame), double(N));
    // Wanted content width of each column from its one-column cells.
    std::vector<bool> Known(static_cast<size_t>(N), false);
    // A column takes the widest of its one-column cells across all rows.
    for (const TRDTableRow& Row : Rows)
        for (int C = 0; C < Row.Count(); ++C) {
            const TRDTableCellData* Cell = Row[C];
            if (!Cell || Cell->ColSpan != 1 || Cell->BestWidth == 0)
                continue;
            // A percentage width is reduced by the cell's outer space, so the cell's full width
            // matches the percentage.
            const double V = Cell->BestWidth > 0
                                 ? Px(Cell->BestWidth)
                                 : std::max(Room * std::min(-Cell->BestWidth, 100) / 100.0 - Outer, 1.0);
            W[static_cast<size_t>(C)] = std::max(W[static_cast<size_t>(C)], V);
            Known[static_cast<size_t>(C)] = true;
        }
    FitSpannedColumns(Rows, W, Known, Room, Outer + Spacing, Px);
    double Sum = 0;
    int Unknown = 0;
    for (int C = 0; C < N; ++C) {
        Sum += W[static_cast<size_t>(C)];
        Unknown += Known[static_cast<size_t>(C)] ? 0 : 1;
    }
    if (Unknown > 0) {
        // Unknown columns share what the known ones leave, at least 8 each. This minimum can push
        // Sum past Room, in which case the scaling below applies.
        const double Share = std::max((Room - Sum) / Unknown, 8.0);
        for (int C = 0; C < N; ++C)
            if (!Known[static_cast<size_t>(C)]) {
                W[static_cast<size_t>(C)] = Share;
                Sum += Share;
            }
    }
    // A table wider than its room, or one of a fixed width, is scaled.
    if ((Sum > Room || (Target >= 0 && Unknown == 0)) && Sum > 0) {
        // For example, a fixed room of 200 with known columns 50 and 50 gives F = 2, so the
        // columns become 100 and 100. A table of free width that needs less than its room keeps
        // its widths. Each scaled width is at least 1.
        const double F = Room / Sum;
        for (double& V : W)
            V = std::max(V * F, 1.0);
    }
    return W;
}

double TRDTableItemInfo::GetWidth(const TRDStyle& Style, double AvailWidth) const
{
    const std::vector<double> W = GetColumnWidths(Style, AvailWidth);
    const int N = static_cast<int>(W.size());
    double Sum = 0;
    for (double V : W)
        Sum += V;
    auto Px = [&Style](int V) { return Style.GetAsDevicePixels(V, 96); };
    // Adds back the same frame GetColumnWidths subtracted from the room.
    return Sum + CellOuterH(Style) * N + Px(CellHSpacing) * (N - 1) + 2 * EdgeH(Style);
}

double TRDTableItemInfo::EdgeH(const TRDStyle& Style) const
{
    // Border width (negative counted as 0) plus the border spacing. Negative cell spacing shrinks
    // this, but never below 0. For example, border spacing 4 with cell spacing -1 gives 3.
    auto Px = [&Style](int V) { return Style.GetAsDevicePixels(V, 96); };
    // Cells that share their borders (negative spacing) reach into the border space.
    return Px(std::max(BorderWidth, 0)) + std::max(Px(BorderHSpacing) + std::min(Px(CellHSpacing), 0.0), 0.0);
}

void TRDTableItemInfo::DeleteEmptyRows()
{
    // Deleting from the bottom keeps the indices of rows still to be checked valid.
    for (int R = RowCount() - 1; R >= 0; --R) {
        bool Empty = true;
        // A row counts as empty when every slot is covered, and so does a row with no slots at
        // all.
        for (const auto& Cell : Rows[static_cast<size_t>(R)].Cells)
            Empty = Empty && !Cell;
        if (!Empty)
            continue;
        // A cell above whose span reaches the deleted row loses one row. For example, a cell in
        // row 0 spanning 3 rows becomes 2 rows when row 2 is deleted.
        for (int Above = 0; Above < R; ++Above)
            for (const auto& Cell : Rows[static_cast<size_t>(Above)].Cells)
                if (Cell && Above + Cell->RowSpan > R)
                    --Cell->RowSpan;
        Rows.erase(Rows.begin() + R);
    }
}

void TRDTableItemInfo::DeleteEmptyCols()
{
    // Columns are deleted from the right, so the indices of columns still to be checked stay
    // valid.
    for (int C = ColCount() - 1; C >= 0; --C) {
        bool Empty = true;
        for (const TRDTableRow& Row : Rows)
            Empty = Empty && !Row[C];
        if (!Empty)
            continue;
        for (TRDTableRow& Row : Rows) {
            // In each row, only the nearest cell to the left can cover column C, since a cell
            // further left would reach only as far as a slot that is already occupied.
            for (int Left = C - 1; Left >= 0; --Left)
                if (TRDTableCellData* Cell = Row[Left]) {
                    if (Left + Cell->ColSpan > C)
                        Cell->ColSpan = std::max(Cell->ColSpan - 1, 1);
                    break;
                }
            Row.Cells.erase(Row.Cells.begin() + C);
        }
    }
}

bool TRDTableItemInfo::GetBoolValue(TRDItemBoolProperty Prop) const
{
    // A table always reports rdbpFullWidth; other properties are left to the base class.
    return Prop == rdbpFullWidth || TRDNonTextItemInfo::GetBoolValue(Prop);
}

void TRDTableItemInfo::SetCellParents(TCustomRDData* Parent)
{
    for (TRDTableRow& Row : Rows)
        for (auto& Cell : Row.Cells)
            if (Cell)
                Cell->SetParentData(Parent);
}

void TRDTableItemInfo::Inserted(TCustomRDData* RDData, int ItemNo)
{
    TRDNonTextItemInfo::Inserted(RDData, ItemNo);
    // Called after the base class, so each cell's parent becomes the data the table was inserted
    // into.
    SetCellParents(RDData);
}

void TRDTableItemInfo::Assign(const TCustomRDItemInfo& Source)
{
    TRDNonTextItemInfo::Assign(Source);
    // A source that is not a table contributes only the base fields.
    const auto* T = dynamic_cast<const TRDTableItemInfo*>(&Source);
    if (!T)
        return;
    BestWidth = T->BestWidth;
    BorderWidth = T->BorderWidth;
    CellBorderWidth = T->CellBorderWidth;
    CellHPadding = T->CellHPadding;
    CellVPadding = T->CellVPadding;
    CellHSpacing = T->CellHSpacing;
    CellVSpacing = T->CellVSpacing;
    BorderHSpacing = T->BorderHSpacing;
    BorderVSpacing = T->BorderVSpacing;
    BorderStyle = T->BorderStyle;
    CellBorderStyle = T->CellBorderStyle;
    Color = T->Color;
    BorderColor = T->BorderColor;
    BorderLightColor = T->BorderLightColor;
    CellBorderColor = T->CellBorderColor;
    CellBorderLightColor = T->CellBorderLightColor;
    VisibleBorders = T->VisibleBorders;
    HeadingRowCount = T->HeadingRowCount;
    Options = T->Options;
    PrintOptions = T->PrintOptions;
    // The old rows and the cells they own are released before the rebuild.
    Rows.clear();
    Rows.resize(T->Rows.size());
    for (size_t R = 0; R < T->Rows.size(); ++R) {
        const TRDTableRow& From = T->Rows[R];
        TRDTableRow& To = Rows[R];
        To.KeepTogether = From.KeepTogether;
        To.PageBreakBefore = From.PageBreakBefore;
        for (const auto& Cell : From.Cells) {
            // Covered slots stay null, so the copied spans cover the same places as in the source.
            if (!Cell) {
                To.Cells.emplace_back();
                continue;
            }
            // Each copy is a new cell with this table's owner data, never one shared with the
            // source.
            auto Copy = NewCell();
            Copy->AssignAttributesFrom(*Cell);
            Copy->ColSpan = Cell->ColSpan;
            Copy->RowSpan = Cell->RowSpan;
            // Each item is cloned with the new cell passed as its argument, and added along with
            // its text.
            for (int I = 0; I < Cell->ItemCount(); ++I)
                Copy->AddItem(Cell->GetItemText(I), Cell->GetItem(I)->Clone(Copy.get()));
            To.Cells.push_back(std::move(Copy));
        }
    }
}

std::vector<TRDTakenItem> RDTakeAllItems(TCustomRDData& From)
{
    // The vector is sized up front and filled by index, so it keeps the items in their original
    // order.
    std::vector<TRDTakenItem> Items(static_cast<size_t>(From.ItemCount()));
    // From the end: taking the first item each time would move the rest every time.
    for (int I = From.ItemCount() - 1; I >= 0; --I) {
        TRDTakenItem& Taken = Items[static_cast<size_t>(I)];
        // ExtractItem also fills Taken.Text with the item's text. From is empty when the loop
        // ends.
        Taken.Item = From.ExtractItem(I, &Taken.Text);
    }
    return Items;
}

std::unique_ptr<TCustomRDItemInfo> RDCreateTableItemForFactory(TCustomRDData* RDData)
{
    return std::make_unique<TRDTableItemInfo>(RDData);
}
