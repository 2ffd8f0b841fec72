// Tables from the parser's table events: each row's cells are read into
// scratch cell documents; when the table ends, the rows are fitted into one
// column grid (the union of all rows' cell boundaries) and the table item is
// placed into the document that held the table's start.
#include "platform/richdoc/model/RDTableItem.h"
#include "rtf/read/parser/RDRTFReader.h"
#include "rtf/read/builder/RDRTFReaderProperties.h"

#include <algorithm>
#include <cmath>

namespace {

// Cells without a boundary of their own get this width.
constexpr int32_t KDefaultCellWidthTw = 1440;
constexpr int32_t KBoundaryToleranceTw = 1;
// Word allows 63 columns; a damaged file with thousands of different cell
// boundaries gets a coarser grid instead of one the size of its cells squared.
constexpr int KMaxGridColumns = 200;
// Table lengths are kept within about 240 feet, so that sums of them over a row of the widest
// grid stay well inside 32 bits wherever they are used; damaged input gives far larger ones.
constexpr int32_t KMaxTableLengthTw = 1 << 22;

int32_t Bounded(int64_t LengthTw)
{
    return static_cast<int32_t>(std::clamp<int64_t>(LengthTw, -KMaxTableLengthTw, KMaxTableLengthTw));
}

struct TGrid;
struct TTableStats;

struct TReadRow
{
    std::unique_ptr<TRDRTFRowProperties> Props;
    std::vector<std::unique_ptr<TRDTableCellData>> Cells;
    bool PageBreakBefore = false;
};

struct TTableEntry
{
    TCustomRDData* PrevRDData = nullptr;
    int ParentRow = -1;
    int ParentCol = -1;
    QString BookmarkName;
    bool PageBreakBefore = false;
    std::vector<TReadRow> Rows;
    std::vector<std::unique_ptr<TRDTableCellData>> Scratch;
    bool RowFinished = false;
    bool IsLastRow = false;
    bool Hidden = true;
    bool RowPageBreak = false;
};

bool IsEmptyCell(const TRDTableCellData& Cell)
{
    return Cell.ItemCount() == 0 ||
           (Cell.ItemCount() == 1 && Cell.GetItem(0)->IsText() && Cell.GetItemText(0).isEmpty());
}

// Appends the items of From to To; the one empty paragraph of an empty cell adds nothing.
void MoveItems(TRDTableCellData& From, TRDTableCellData& To)
{
    if (IsEmptyCell(From))
        return;
    for (TRDTakenItem& Taken : RDTakeAllItems(From)) {
        if (To.ItemCount() > 0 && Taken.Item->SameAsPrev())
            Taken.Item->SetSameAsPrev(false);
        To.AddItem(Taken.Text, std::move(Taken.Item));
    }
}

int32_t RoundDiv(double Sum, int Count)
{
    return Count > 0 ? static_cast<int32_t>(std::nearbyint(Sum / Count)) : 0;
}

bool SideHasKind(const TRDRTFParaBorder& Border, TRDRTFSide Side)
{
    const TRDRTFBorderSide* S = Border.Side(Side);
    return S && S->FBorderType != rtf_brdr_None;
}

} // namespace

class TRDRTFTableBuilder
{
public:
    explicit TRDRTFTableBuilder(TRDRTFReaderProperties& Owner) : P(Owner) {}

    void Start();
    void CellEnd(bool ForRootTable);
    void RowEnd(bool ForRootTable);
    bool End(TRDRTFTableEventKind Kind);
    void EndNested();
    bool IsOpen() const { return !Stack.empty(); }

private:
    TTableEntry& Top() { return *Stack.back(); }
    std::unique_ptr<TRDTableCellData> NewScratchCell(const TTableEntry& E) const
    {
        return std::make_unique<TRDTableCellData>(E.PrevRDData);
    }
    void UpdateHidden(TTableEntry& E) const;
    std::unique_ptr<TRDTableItemInfo> BuildTable(TTableEntry& E);
    void TakeRowProps(TRDTableItemInfo& T, const TReadRow& Row, int R) const;
    void PlaceRow(TRDTableItemInfo& T, TGrid& G, TTableStats& St, TReadRow& Row, int R,
                  const std::vector<int32_t>& Ed, TCustomRDData* Parent) const;
    void FillCell(TRDTableCellData& Cell, const TRDRTFRowProperties& Row, const TRDRTFCellProperties& Props,
                  int64_t WidthTw, bool Word2000) const;
    void Finalize(TRDTableItemInfo& T, const TTableStats& St, const TGrid& G) const;
    // The steps of Finalize, in their order.
    struct TOuterBorders
    {
        int Count = 0;
        double EMU = 0;
    };
    void SetBorderStyles(TRDTableItemInfo& T, const TTableStats& St) const;
    void SetCellPadding(TRDTableItemInfo& T, const TTableStats& St) const;
    void SetBestWidth(TRDTableItemInfo& T, const TTableStats& St, const TGrid& G) const;
    void SetBorderWidths(TRDTableItemInfo& T, const TTableStats& St) const;
    TOuterBorders SetBorderSpacing(TRDTableItemInfo& T, const TTableStats& St) const;
    void ShowOuterBorders(TRDTableItemInfo& T, const TTableStats& St, const TGrid& G,
                          const TOuterBorders& Outer) const;
    void FinishCells(TRDTableItemInfo& T, const TTableStats& St, const TGrid& G) const;
    void WidenByBorders(TRDTableItemInfo& T, const TTableStats& St, const TGrid& G) const;
    void KeepStrayText(TTableEntry& E) const;
    void MoveUnfinishedRow(TTableEntry& E);
    int GetTableParaNo(TRDRTFAlignment Alignment, int32_t LeftIndentTw) const;
    // Text that no cell of the grid can hold marks the read as dropped.
    void NoteDroppedTable() const;
    void NoteDroppedCells(const TTableEntry& E) const;

    TRDRTFReaderProperties& P;
    std::vector<std::unique_ptr<TTableEntry>> Stack;
    std::vector<std::unique_ptr<TRDTableCellData>> HeldRow;
};

void TRDRTFTableBuilder::Start()
{
    auto E = std::make_unique<TTableEntry>();
    E->PrevRDData = P.CurrentRDData;
    if (P.PageBreak && P.PageBreakRDData == P.CurrentRDData) {
        E->PageBreakBefore = true;
        P.PageBreak = false;
        P.PageBreakRDData = nullptr;
    }
    E->BookmarkName = P.FBookmarkName;
    P.FBookmarkName.clear();
    if (!HeldRow.empty()) {
        // The scratch row of a table that ended at a \lastrow row: its first
        // cell's text starts this table.
        E->Scratch = std::move(HeldRow);
        HeldRow.clear();
        for (auto& Cell : E->Scratch)
            Cell->SetParentData(E->PrevRDData);
    } else {
        E->Scratch.push_back(NewScratchCell(*E));
    }
    E->ParentRow = P.CurrentRow;
    E->ParentCol = P.CurrentCol;
    P.CurrentRow = 0;
    P.CurrentCol = 0;
    P.CurrentRDData = E->Scratch.front().get();
    Stack.push_back(std::move(E));
}

void TRDRTFTableBuilder::UpdateHidden(TTableEntry& E) const
{
    if (!P.Reader->CurCharProps().FHidden)
        E.Hidden = false;
}

void TRDRTFTableBuilder::EndNested()
{
    while (Stack.size() > 1)
        End(rdf_tbl_TableForcedEnd);
}

void TRDRTFTableBuilder::CellEnd(bool ForRootTable)
{
    if (ForRootTable)
        EndNested();
    // A stray cell end outside any table ends nothing.
    if (Stack.empty())
        return;
    TTableEntry* E = &Top();
    UpdateHidden(*E);
    if (E->IsLastRow) {
        // Cells after a row marked as the last one start a new table.
        E->IsLastRow = false;
        if (End(rdf_tbl_TableLastRowEnd))
            Start();
        E = &Top();
    }
    E->RowFinished = false;
    if (P.CurrentRDData->IsEmpty())
        P.DoNewText(P.Reader, TRDAnsiString(), rtf_ts_NewPara);
    ++P.CurrentCol;
    if (P.CurrentCol >= static_cast<int>(E->Scratch.size()))
        E->Scratch.push_back(NewScratchCell(*E));
    P.CurrentRDData = E->Scratch[static_cast<size_t>(P.CurrentCol)].get();
    P.CurrentRDData->Clear();
}

void TRDRTFTableBuilder::RowEnd(bool ForRootTable)
{
    if (ForRootTable)
        EndNested();
    if (Stack.empty())
        return;
    TTableEntry& E = Top();
    TReadRow Row;
    Row.Props = std::make_unique<TRDRTFRowProperties>();
    Row.Props->Assign(P.Reader->CurRowProps(), true);
    KeepStrayText(E);
    Row.Cells = std::move(E.Scratch);
    Row.PageBreakBefore = E.RowPageBreak;
    E.Rows.push_back(std::move(Row));
    UpdateHidden(E);
    E.RowFinished = true;
    ++P.CurrentRow;
    P.CurrentCol = 0;
    E.Scratch.clear();
    E.Scratch.push_back(NewScratchCell(E));
    E.IsLastRow = P.Reader->CurRowProps().FLastRow;
    E.RowPageBreak = false;
    P.CurrentRDData = E.Scratch.front().get();
}

// Text after the last \cell of a row belongs to no cell: it joins the row's last cell, or
// stands as the row's one cell when the row has none, so that nothing read is lost.
void TRDRTFTableBuilder::KeepStrayText(TTableEntry& E) const
{
    const size_t Col = static_cast<size_t>(std::max(P.CurrentCol, 0));
    size_t Kept = Col;
    if (Col < E.Scratch.size() && E.Scratch[Col] && !IsEmptyCell(*E.Scratch[Col])) {
        // A cell ends with a paragraph, the one its \cell ends: after a nested table that is an
        // empty one, as a cell written and read again has it.
        TRDTableCellData& Stray = *E.Scratch[Col];
        if (Stray.GetItemStyle(Stray.ItemCount() - 1) == rdsoTable && P.CurrentRDData == &Stray)
            P.DoNewText(P.Reader, TRDAnsiString(), rtf_ts_NewPara);
        if (Col == 0)
            Kept = 1;
        else if (E.Scratch[Col - 1])
            MoveItems(*E.Scratch[Col], *E.Scratch[Col - 1]);
    }
    E.Scratch.resize(Kept);
}

// Moves the text of a row that never ended into the parent document, keeping
// its paragraphs.
void TRDRTFTableBuilder::MoveUnfinishedRow(TTableEntry& E)
{
    P.IgnoreLists = true;
    try {
        for (auto& Cell : E.Scratch) {
            if (!Cell)
                continue;
            for (TRDTakenItem& Taken : RDTakeAllItems(*Cell)) {
                const TRDRTFPosition Pos = Taken.Item->SameAsPrev() ? rtf_ts_ContinuePara
                                           : Taken.Item->BR()       ? rtf_ts_NewLine
                                                                    : rtf_ts_NewPara;
                P.InsertItem(Taken.Text, std::move(Taken.Item), Pos);
            }
        }
    } catch (...) {
        P.IgnoreLists = false;
        P.LastMarkerIndex = -1;
        P.LastNoteRefIndex = -1;
        P.NextNoteFormatString.clear();
        throw;
    }
    P.IgnoreLists = false;
    P.LastMarkerIndex = -1;
    P.LastNoteRefIndex = -1;
    P.NextNoteFormatString.clear();
}

bool TRDRTFTableBuilder::End(TRDRTFTableEventKind Kind)
{
    if (Stack.empty())
        return true;
    TTableEntry& E = Top();
    if (Kind == rdf_tbl_TableEnd && !E.RowFinished)
        return false;
    if (P.PageBreak && P.PageBreakRDData != nullptr && P.PageBreakRDData != E.PrevRDData &&
        P.PageBreakRDData == P.CurrentRDData)
        P.PageBreakRDData = E.PrevRDData;
    const bool SavedPageBreak = P.PageBreak;
    TCustomRDData* SavedPageBreakData = P.PageBreakRDData;
    P.PageBreak = false;
    P.PageBreakRDData = nullptr;
    P.CurrentRDData = E.PrevRDData;
    P.CurrentRow = E.ParentRow;
    P.CurrentCol = E.ParentCol;
    const QString SavedBookmark = P.FBookmarkName;
    P.FBookmarkName = E.BookmarkName;
    std::unique_ptr<TRDTableItemInfo> Table = BuildTable(E);
    if (Table) {
        if (E.PageBreakBefore) {
            P.PageBreak = true;
            P.PageBreakRDData = P.CurrentRDData;
        }
        QString Empty;
        P.InsertItem(Empty, std::move(Table), rtf_ts_NewPara);
        P.PageBreak = false;
        P.PageBreakRDData = nullptr;
    }
    P.FBookmarkName = SavedBookmark;
    // Text read after the last row (an unfinished row, or paragraphs that
    // followed "\row" still marked as in the table) goes after the table.
    if (Kind == rdf_tbl_TableLastRowEnd)
        HeldRow = std::move(E.Scratch);
    else
        MoveUnfinishedRow(E);
    Stack.pop_back();
    P.PageBreak = SavedPageBreak;
    P.PageBreakRDData = SavedPageBreakData;
    return true;
}

int TRDRTFTableBuilder::GetTableParaNo(TRDRTFAlignment Alignment, int32_t LeftIndentTw) const
{
    switch (P.FParaStyleMode) {
        case rdrsUseSpecified:
            return P.FParaStyleNo;
        case rdrsUseClosest:
            return 0;
        default:
            break;
    }
    TParaInfo Para;
    Para.LeftIndent = P.FRDStyle->TwipsToUnits(LeftIndentTw);
    Para.FirstIndent = 0;
    Para.RightIndent = 0;
    Para.Alignment = Alignment == rtf_al_Right ? rdaRight : Alignment == rtf_al_Center ? rdaCenter : rdaLeft;
    const int Count = P.FRDStyle->ParaStyles.Count();
    const int No = P.FRDStyle->FindParaStyle(Para);
    if (P.FRDStyle->ParaStyles.Count() > Count)
        P.RDData->AfterAddStyle(P.FRDStyle->ParaStyles[No]);
    return No;
}

void TRDRTFTableBuilder::FillCell(TRDTableCellData& Cell, const TRDRTFRowProperties& Row,
                                  const TRDRTFCellProperties& Props, int64_t WidthTw, bool Word2000) const
{
    const TRDStyle& Style = *P.FRDStyle;
    Cell.Color = Props.FColor;
    if (Row.RichDocSpecial)
        Cell.BestHeight = Style.TwipsToUnits(Bounded(Props.BestHeightTw));
    else if (Row.FHeightTw > 0)
        Cell.BestHeight = Style.TwipsToUnits(Bounded(Row.FHeightTw));
    Cell.IgnoreContentHeight = Row.FExactHeight;
    const TRDRTFParaBorder& B = Props.FBorder;
    Cell.VisibleBorders.Left = SideHasKind(B, rtf_side_Left);
    Cell.VisibleBorders.Top = SideHasKind(B, rtf_side_Top);
    Cell.VisibleBorders.Right = SideHasKind(B, rtf_side_Right);
    Cell.VisibleBorders.Bottom = SideHasKind(B, rtf_side_Bottom);
    auto ColorOf = [&B](TRDRTFSide A, TRDRTFSide Alt) -> TAlphaColor {
        if (SideHasKind(B, A))
            return B.Side(A)->FColor;
        return SideHasKind(B, Alt) ? B.Side(Alt)->FColor : 0;
    };
    Cell.BorderColor = ColorOf(rtf_side_Left, rtf_side_Top);
    Cell.BorderLightColor = ColorOf(rtf_side_Right, rtf_side_Bottom);
    if (Row.RichDocSpecial)
        Cell.BestWidth =
            Props.FBestWidth > 0 ? Style.TwipsToUnits(Bounded(Props.FBestWidth)) : Bounded(Props.FBestWidth);
    else if (Word2000)
        Cell.BestWidth = Props.FBestWidth > 0 ? Style.TwipsToUnits(Bounded(Props.FBestWidth))
                                              : Bounded(Props.FBestWidth) / 50;
    else
        Cell.BestWidth = Style.TwipsToUnits(static_cast<double>(WidthTw));
    Cell.Rotation = Props.FTextFlow == rtf_ctf_TopDown    ? rdrot90
                    : Props.FTextFlow == rtf_ctf_BottomUp ? rdrot270
                                                          : rdrotNone;
    Cell.VAlign = Props.FVAlign == rtf_val_Bottom   ? rdcBottom
                  : Props.FVAlign == rtf_val_Center ? rdcMiddle
                                                    : rdcTop;
}

namespace {

// Cell boundaries of every row, as twips from the left: the row's left edge
// first, then each cell's right edge (made increasing).
std::vector<int32_t> RowEdges(const TReadRow& Row)
{
    const TRDRTFCellPropsList& Defs = Row.Props->CellProps();
    const int DefCount = Defs.Count();
    const int Count = std::max(DefCount, static_cast<int>(Row.Cells.size()));
    // Sums are taken in 64 bits: boundaries may lie near the 32-bit limits. A row that lies
    // past the longest table length moves as a whole, so that its cells keep their widths; a
    // row wider than that keeps its right end, and what lies before squeezes into the cells
    // after it.
    int64_t Left = Row.Props->FLeftTw;
    if (DefCount > 0 && Left > int64_t{Defs[0].FRightBoundaryTw} + KBoundaryToleranceTw)
        Left = int64_t{Defs[0].FRightBoundaryTw} - 10;
    std::vector<int64_t> Wide{Left};
    for (int I = 0; I < Count; ++I) {
        const int64_t Prev = Wide.back();
        int64_t V = I < DefCount ? Defs[I].FRightBoundaryTw : Prev + KDefaultCellWidthTw;
        if (V <= Prev + KBoundaryToleranceTw)
            V = Prev + 15;
        Wide.push_back(V);
    }
    const int64_t Low = Wide.back() - KMaxTableLengthTw, High = Wide.front() + KMaxTableLengthTw;
    const int64_t Shift = Low <= High ? std::clamp<int64_t>(0, Low, High) : Low;
    std::vector<int32_t> Edges;
    for (int64_t V : Wide)
        Edges.push_back(Bounded(V - Shift));
    return Edges;
}

int FindBoundary(const std::vector<int32_t>& HRules, int32_t V, int32_t Tolerance)
{
    auto It = std::lower_bound(HRules.begin(), HRules.end(), RDRTFClamp32(int64_t{V} - Tolerance));
    return static_cast<int>(It - HRules.begin());
}

// The grid's boundaries: the sorted values, each within Tolerance of a kept
// one joined to it.
std::vector<int32_t> MakeHRules(const std::vector<int32_t>& Sorted, int32_t Tolerance)
{
    std::vector<int32_t> HRules;
    for (int32_t V : Sorted)
        if (HRules.empty() || int64_t(V) > int64_t(HRules.back()) + Tolerance)
            HRules.push_back(V);
    return HRules;
}

// Sums and counts from which the table-wide lengths are averaged.
struct TTableStats
{
    double CellBorderEMU = 0;
    int CellBorderCount = 0;
    double BorderEMU = 0; // the rows' own borders
    int BorderCount = 0;
    std::array<double, 4> OuterEMU{};
    std::array<int, 4> OuterCount{};
    double HPaddingTw = 0, VPaddingTw = 0;
    int HPaddingCount = 0, VPaddingCount = 0;
    double HSpacingTw = 0;
    bool UseHSpacing = false;
    // Vertical spacing: between rows, and between the border and the first
    // (top) and last (bottom) rows.
    double VSpacingTw = 0;
    int32_t VBorderSpacing1Tw = 0, VBorderSpacing2Tw = 0;
    bool UseCellVSpacing = false, UseBorderVSpacing = false, UsePrevBottomSpacing = false;
    int32_t BestWidth = 0;
    bool RichDocSpecial = false;
    bool Word2000 = false;
    bool CellFlatBorder = true;
};

void CountCellBorders(TTableStats& St, const TRDRTFParaBorder& B, bool OuterL, bool OuterT, bool OuterR,
                      bool OuterB)
{
    const bool Outer[4] = {OuterL, OuterT, OuterR, OuterB};
    for (int Side = 0; Side < 4; ++Side) {
        const auto S = static_cast<TRDRTFSide>(Side);
        if (!SideHasKind(B, S))
            continue;
        if (Outer[Side]) {
            St.OuterEMU[static_cast<size_t>(Side)] += B.Side(S)->FWidthEMU;
            ++St.OuterCount[static_cast<size_t>(Side)];
        } else {
            St.CellBorderEMU += B.Side(S)->FWidthEMU;
            ++St.CellBorderCount;
        }
    }
}

void CountRowVSpacing(TTableStats& St, const TRDRTFRowProperties& Row, int R)
{
    const bool Top = Row.GetUseSpacing(rtf_side_Top) && Bounded(Row.GetSpacingTw(rtf_side_Top)) >= 0;
    const bool Bottom = Row.GetUseSpacing(rtf_side_Bottom) && Bounded(Row.GetSpacingTw(rtf_side_Bottom)) >= 0;
    if (R == 0) {
        if (Top) {
            St.VBorderSpacing1Tw = Bounded(Row.GetSpacingTw(rtf_side_Top));
            St.UseBorderVSpacing = true;
        }
    } else {
        St.VSpacingTw += St.VBorderSpacing2Tw;
        if (Top)
            St.VSpacingTw += Bounded(Row.GetSpacingTw(rtf_side_Top));
        St.UseCellVSpacing = St.UseCellVSpacing || Top || St.UsePrevBottomSpacing;
    }
    St.UsePrevBottomSpacing = Bottom;
    St.VBorderSpacing2Tw = Bottom ? Bounded(Row.GetSpacingTw(rtf_side_Bottom)) : 0;
}

void CountRow(TTableStats& St, const TRDRTFRowProperties& Row)
{
    for (int Side = 0; Side < 4; ++Side) {
        const auto S = static_cast<TRDRTFSide>(Side);
        if (SideHasKind(Row.FBorder, S)) {
            St.BorderEMU += Row.FBorder.Side(S)->FWidthEMU;
            ++St.BorderCount;
        }
        const bool Horz = Side == rtf_side_Left || Side == rtf_side_Right;
        if (Row.GetUsePadding(S))
            (Horz ? St.HPaddingTw : St.VPaddingTw) += Bounded(Row.GetPaddingTw(S));
        else if (Horz && Row.FGapHTw > 0)
            St.HPaddingTw += Bounded(Row.FGapHTw); // without paddings, the gap between cells pads the text
        ++(Horz ? St.HPaddingCount : St.VPaddingCount);
    }
    for (TRDRTFSide S : {rtf_side_Left, rtf_side_Right}) {
        if (Row.GetUseSpacing(S) && Bounded(Row.GetSpacingTw(S)) >= 0) {
            St.UseHSpacing = true;
            St.HSpacingTw += Bounded(Row.GetSpacingTw(S));
        }
    }
    if (Row.RichDocSpecial) {
        St.BestWidth = Bounded(Row.FBestWidth);
        St.RichDocSpecial = true;
    } else if ((St.BestWidth <= 0 && Row.FBestWidth < St.BestWidth) ||
               (St.BestWidth >= 0 && Row.FBestWidth > St.BestWidth)) {
        St.BestWidth = Bounded(Row.FBestWidth);
    }
}

// An EMU average as a length; a hairline of a quarter point or more stays visible.
int32_t BorderUnits(const TRDStyle& Style, double SumEMU, int Count)
{
    if (Count <= 0)
        return 0;
    const int32_t Avg = RoundDiv(SumEMU, Count);
    int32_t V = Style.EMUToUnits(Avg);
    if (V == 0 && Avg >= 3175 && Style.Units == rduPixels)
        V = 1;
    return V;
}

} // namespace

namespace {

// The column grid of a table being built and which cell covers each place
// (row * columns + column of the covering cell, -1 for none yet).
struct TGrid
{
    std::vector<int32_t> HRules;
    int32_t Tolerance = KBoundaryToleranceTw;
    int Rows = 0;
    int Cols = 0;
    std::vector<int> Owner;

    int& OwnerAt(int R, int C) { return Owner[static_cast<size_t>(R) * Cols + C]; }
    int Col(int32_t V) const { return std::min(FindBoundary(HRules, V, Tolerance), Cols); }
    void Cover(int R0, int R1, int C0, int C1, int MR, int MC)
    {
        for (int R = R0; R <= R1; ++R)
            for (int C = C0; C < C1; ++C)
                OwnerAt(R, C) = MR * Cols + MC;
    }
};

// The union of all rows' boundaries, coarser when there are too many.
TGrid MakeGrid(const std::vector<std::vector<int32_t>>& Edges)
{
    std::vector<int32_t> All;
    for (const auto& RowEdges : Edges)
        All.insert(All.end(), RowEdges.begin(), RowEdges.end());
    std::sort(All.begin(), All.end());
    TGrid G;
    G.HRules = MakeHRules(All, G.Tolerance);
    while (static_cast<int>(G.HRules.size()) > KMaxGridColumns + 1 && G.Tolerance < (1 << 28)) {
        G.Tolerance *= 2;
        G.HRules = MakeHRules(All, G.Tolerance);
    }
    G.Rows = static_cast<int>(Edges.size());
    G.Cols = static_cast<int>(G.HRules.size()) - 1;
    if (G.Cols > 0)
        G.Owner.assign(static_cast<size_t>(G.Rows) * G.Cols, -1);
    return G;
}

TAlphaColor SideColor(const TRDRTFParaBorder& B, TRDRTFSide A, TRDRTFSide Alt, TAlphaColor Default)
{
    if (SideHasKind(B, A))
        return B.Side(A)->FColor;
    return SideHasKind(B, Alt) ? B.Side(Alt)->FColor : Default;
}

// Places no cell of row R covers hold empty cells without borders.
void FillUncovered(TRDTableItemInfo& T, TGrid& G, int R)
{
    for (int C = 0; C < G.Cols;) {
        if (G.OwnerAt(R, C) >= 0) {
            ++C;
            continue;
        }
        int To = C + 1;
        while (To < G.Cols && G.OwnerAt(R, To) < 0)
            ++To;
        auto Empty = T.NewCell();
        Empty->ColSpan = To - C;
        RDSetAllSides(Empty->VisibleBorders, false);
        G.Cover(R, R, C, To, R, C);
        T.Rows[static_cast<size_t>(R)].Cells[static_cast<size_t>(C)] = std::move(Empty);
        C = To;
    }
}

} // namespace

std::unique_ptr<TRDTableItemInfo> TRDRTFTableBuilder::BuildTable(TTableEntry& E)
{
    if (E.Rows.empty())
        return nullptr;
    std::vector<std::vector<int32_t>> Edges;
    for (const TReadRow& Row : E.Rows)
        Edges.push_back(RowEdges(Row));
    TGrid G = MakeGrid(Edges);
    if (G.Cols < 1) {
        NoteDroppedCells(E);
        return nullptr;
    }
    auto T = std::make_unique<TRDTableItemInfo>(E.PrevRDData);
    T->BeforeLoading(P.FDocFormat);
    T->Rows.resize(static_cast<size_t>(G.Rows));
    for (TRDTableRow& Row : T->Rows)
        Row.Cells.resize(static_cast<size_t>(G.Cols));
    TTableStats St;
    for (const TReadRow& Row : E.Rows)
        for (int I = 0; I < Row.Props->CellProps().Count(); ++I)
            St.Word2000 =
                St.Word2000 || (!Row.Props->RichDocSpecial && Row.Props->CellProps()[I].FBestWidth != 0);
    for (int R = 0; R < G.Rows; ++R) {
        TReadRow& Row = E.Rows[static_cast<size_t>(R)];
        TakeRowProps(*T, Row, R);
        CountRow(St, *Row.Props);
        CountRowVSpacing(St, *Row.Props, R);
        PlaceRow(*T, G, St, Row, R, Edges[static_cast<size_t>(R)], E.PrevRDData);
        FillUncovered(*T, G, R);
    }
    Finalize(*T, St, G);
    const TRDRTFRowProperties& First = *E.Rows.front().Props;
    T->ParaNo = GetTableParaNo(First.FAlignmentDefined ? First.FAlignment : rtf_al_Left, G.HRules.front());
    T->Hidden = E.Hidden;
    if (T->RowCount() == 0 || T->ColCount() == 0)
        return nullptr;
    return T;
}

void TRDRTFTableBuilder::TakeRowProps(TRDTableItemInfo& T, const TReadRow& Row, int R) const
{
    const TRDRTFRowProperties& RP = *Row.Props;
    TRDTableRow& TRow = T.Rows[static_cast<size_t>(R)];
    TRow.KeepTogether = RP.FKeepTogether;
    TRow.PageBreakBefore = Row.PageBreakBefore;
    if (RP.FHeading)
        T.HeadingRowCount = R + 1;
    if (R == 0)
        T.Color = RP.FColor;
    T.BorderLightColor = SideColor(RP.FBorder, rtf_side_Left, rtf_side_Top, T.BorderLightColor);
    T.BorderColor = SideColor(RP.FBorder, rtf_side_Right, rtf_side_Bottom, T.BorderColor);
    // The rows' own borders show where the table stands apart from its rows; the last row has
    // the say on the bottom one.
    if (R == 0 && RP.GetUseSpacing(rtf_side_Top) && Bounded(RP.GetSpacingTw(rtf_side_Top)) >= 0) {
        T.VisibleBorders.Left = SideHasKind(RP.FBorder, rtf_side_Left);
        T.VisibleBorders.Top = SideHasKind(RP.FBorder, rtf_side_Top);
        T.VisibleBorders.Right = SideHasKind(RP.FBorder, rtf_side_Right);
    }
    T.VisibleBorders.Bottom = SideHasKind(RP.FBorder, rtf_side_Bottom);
}

// Fits the cells of row R into the grid: each cell spans the columns between
// its boundaries; merged cells widen or lengthen the cell they merge into.
void TRDRTFTableBuilder::PlaceRow(TRDTableItemInfo& T, TGrid& G, TTableStats& St, TReadRow& Row, int R,
                                  const std::vector<int32_t>& Ed, TCustomRDData* Parent) const
{
    const TRDRTFRowProperties& RP = *Row.Props;
    const int Count = static_cast<int>(Ed.size()) - 1;
    int PrevS = -1;
    std::unique_ptr<TRDTableCellData> Squeezed;
    for (int I = 0; I < Count; ++I) {
        const int S = G.Col(Ed[static_cast<size_t>(I)]);
        const int End = G.Col(Ed[static_cast<size_t>(I) + 1]);
        auto& Read = I < static_cast<int>(Row.Cells.size()) ? Row.Cells[static_cast<size_t>(I)]
                                                            : Row.Cells.emplace_back();
        if (S >= End) {
            // A cell too narrow for the grid: its text joins the cell on its left, or the
            // next cell of the row when it has none.
            if (TRDTableCellData* Left = PrevS >= 0 ? T.Cells(R, PrevS) : nullptr; Left && Read)
                MoveItems(*Read, *Left);
            else if (Read && Squeezed)
                MoveItems(*Read, *Squeezed);
            else if (Read)
                Squeezed = std::move(Read);
            continue;
        }
        static const TRDRTFCellProperties KNoProps;
        const TRDRTFCellProperties& CP = I < RP.CellProps().Count() ? RP.CellProps()[I] : KNoProps;
        std::unique_ptr<TRDTableCellData> Content = Read ? std::move(Read) : T.NewCell();
        if (Squeezed) {
            MoveItems(*Content, *Squeezed);
            Content = std::move(Squeezed);
        }
        TRDTableCellData* Main = nullptr;
        int MR = R, MC = S;
        if (CP.FHMerge == rtf_cm_Merged && PrevS >= 0) {
            MC = PrevS;
            Main = T.Cells(R, PrevS);
        } else if (CP.FVMerge == rtf_cm_Merged && R > 0 && G.OwnerAt(R - 1, S) >= 0) {
            MR = G.OwnerAt(R - 1, S) / G.Cols;
            MC = G.OwnerAt(R - 1, S) % G.Cols;
            Main = MC == S ? T.Cells(MR, MC) : nullptr;
            // Only a cell as wide as the one above merges into it: widened or narrowed, the
            // merged cell would cover cells of its neighbours. Such a cell stands on its own.
            if (Main && MC + Main->ColSpan != End)
                Main = nullptr;
        }
        if (Main) {
            Main->ColSpan = std::max(Main->ColSpan, End - MC);
            Main->RowSpan = R - MR + 1;
            G.Cover(MR, R, MC, MC + Main->ColSpan, MR, MC);
            MoveItems(*Content, *Main);
            if (MC == PrevS && MR == R)
                CountCellBorders(St, CP.FBorder, false, R == 0, End == G.Cols, true);
            continue;
        }
        Content->SetParentData(Parent);
        Content->ColSpan = End - S;
        FillCell(*Content, RP, CP,
                 int64_t(G.HRules[static_cast<size_t>(End)]) - G.HRules[static_cast<size_t>(S)], St.Word2000);
        if (Content->BorderColor != 0 && Content->BorderLightColor != 0 &&
            Content->BorderColor != Content->BorderLightColor)
            St.CellFlatBorder = false;
        CountCellBorders(St, CP.FBorder, S == 0, R == 0, End == G.Cols, R == G.Rows - 1);
        G.Cover(R, R, S, End, R, S);
        T.Rows[static_cast<size_t>(R)].Cells[static_cast<size_t>(S)] = std::move(Content);
        PrevS = S;
    }
    // A row squeezed to nothing has no cell left to hold its text.
    if (Squeezed && !IsEmptyCell(*Squeezed))
        NoteDroppedTable();
}

void TRDRTFTableBuilder::NoteDroppedTable() const
{
    P.Reader->NoteDroppedContent(rdrtfdcTable);
}

void TRDRTFTableBuilder::NoteDroppedCells(const TTableEntry& E) const
{
    for (const TReadRow& Row : E.Rows)
        for (const auto& Cell : Row.Cells)
            if (Cell && !IsEmptyCell(*Cell)) {
                NoteDroppedTable();
                return;
            }
}

namespace {

template <typename F>
void ForEachBorderedCell(TRDTableItemInfo& T, F&& Fn)
{
    for (TRDTableRow& Row : T.Rows)
        for (auto& Cell : Row.Cells)
            if (Cell && !RDNoSides(Cell->VisibleBorders))
                Fn(*Cell);
}

// The one non-zero value of Colors, or 0 when there is none or more than one.
class TCommonColor
{
public:
    void Add(TAlphaColor C)
    {
        if (C == 0)
            return;
        FMixed = FMixed || (FColor != 0 && FColor != C);
        FColor = C;
    }
    TAlphaColor Get() const { return FMixed ? 0 : FColor; }

private:
    TAlphaColor FColor = 0;
    bool FMixed = false;
};

// A border colour all bordered cells share moves from the cells to the table.
void UnifyCellBorderColors(TRDTableItemInfo& T, bool CellFlatBorder)
{
    if (T.RowCount() == 0 || T.ColCount() == 0)
        return;
    if (CellFlatBorder) {
        // One colour draws every side of a flat cell; a cell bordered only on the right or below
        // holds its colour as the light one.
        TCommonColor Common;
        ForEachBorderedCell(T, [&Common](TRDTableCellData& Cell) {
            if (Cell.BorderColor == 0)
                Cell.BorderColor = Cell.BorderLightColor;
            Common.Add(Cell.BorderColor);
        });
        if (const TAlphaColor C = Common.Get(); C != 0) {
            ForEachBorderedCell(T,
                                [](TRDTableCellData& Cell) { Cell.BorderColor = Cell.BorderLightColor = 0; });
            T.CellBorderColor = C;
        }
        return;
    }
    TCommonColor Dark, Light;
    ForEachBorderedCell(T, [&Dark, &Light](TRDTableCellData& Cell) {
        Dark.Add(Cell.BorderColor);
        Light.Add(Cell.BorderLightColor);
    });
    if (Dark.Get() == 0 || Light.Get() == 0)
        return;
    ForEachBorderedCell(T, [](TRDTableCellData& Cell) { Cell.BorderColor = Cell.BorderLightColor = 0; });
    T.CellBorderColor = Dark.Get();
    T.CellBorderLightColor = Light.Get();
}

} // namespace

// The statistics of the rows and cells become the table's single values:
// averages of widths, paddings and spacings, and which outer borders show; the
// cells' widths lose their padding and borders; empty cells get one empty paragraph.
void TRDRTFTableBuilder::Finalize(TRDTableItemInfo& T, const TTableStats& St, const TGrid& G) const
{
    SetBorderStyles(T, St);
    SetCellPadding(T, St);
    SetBestWidth(T, St, G);
    SetBorderWidths(T, St);
    const TOuterBorders Outer = SetBorderSpacing(T, St);
    ShowOuterBorders(T, St, G, Outer);
    FinishCells(T, St, G);
    WidenByBorders(T, St, G);
    if (P.FAutoHideTableGridLines)
        T.Options.Include(rdtoHideGridLines);
    T.DeleteEmptyRows();
    T.DeleteEmptyCols();
}

void TRDRTFTableBuilder::SetBorderStyles(TRDTableItemInfo& T, const TTableStats& St) const
{
    if (St.CellFlatBorder)
        T.CellBorderStyle = rdtbColor;
    if (T.BorderColor == T.BorderLightColor)
        T.BorderStyle = rdtbColor;
    UnifyCellBorderColors(T, St.CellFlatBorder);
}

void TRDRTFTableBuilder::SetCellPadding(TRDTableItemInfo& T, const TTableStats& St) const
{
    const TRDStyle& Style = *P.FRDStyle;
    if (P.FUseSingleCellPadding) {
        T.CellHPadding = T.CellVPadding =
            Style.TwipsToUnits(RoundDiv(St.HPaddingTw + St.VPaddingTw, St.HPaddingCount + St.VPaddingCount));
    } else {
        T.CellHPadding = Style.TwipsToUnits(RoundDiv(St.HPaddingTw, St.HPaddingCount));
        T.CellVPadding = Style.TwipsToUnits(RoundDiv(St.VPaddingTw, St.VPaddingCount));
    }
}

void TRDRTFTableBuilder::SetBestWidth(TRDTableItemInfo& T, const TTableStats& St, const TGrid& G) const
{
    const TRDStyle& Style = *P.FRDStyle;
    if (St.RichDocSpecial)
        T.BestWidth = St.BestWidth > 0 ? Style.TwipsToUnits(St.BestWidth) : St.BestWidth;
    else if (St.BestWidth != 0)
        T.BestWidth = St.BestWidth > 0 ? Style.TwipsToUnits(St.BestWidth) : St.BestWidth / 50;
    else if (P.ExplicitTableWidth)
        T.BestWidth = Style.TwipsToUnits(Bounded(int64_t{G.HRules.back()} - G.HRules.front()));
}

void TRDRTFTableBuilder::SetBorderWidths(TRDTableItemInfo& T, const TTableStats& St) const
{
    const TRDStyle& Style = *P.FRDStyle;
    const int Rows = T.RowCount();
    if (St.CellBorderCount > 0)
        T.CellBorderWidth = BorderUnits(Style, St.CellBorderEMU, St.CellBorderCount);
    if (St.BorderCount > 0)
        T.BorderWidth = BorderUnits(Style, St.BorderEMU, St.BorderCount);
    T.CellVSpacing = St.UseCellVSpacing && Rows > 1 ? Style.TwipsToUnits(RoundDiv(St.VSpacingTw, Rows - 1))
                                                    : -T.CellBorderWidth;
}

// Without spacing around the rows, the cells' outer borders make the table's border: the
// part of them wider than the inner ones. Returns those outer borders.
TRDRTFTableBuilder::TOuterBorders TRDRTFTableBuilder::SetBorderSpacing(TRDTableItemInfo& T,
                                                                       const TTableStats& St) const
{
    const TRDStyle& Style = *P.FRDStyle;
    const int Rows = T.RowCount();
    TOuterBorders Outer;
    if (St.UseBorderVSpacing || St.UsePrevBottomSpacing) {
        T.BorderVSpacing = Style.TwipsToUnits(St.VBorderSpacing1Tw + St.VBorderSpacing2Tw);
    } else {
        T.BorderWidth = 0;
        T.BorderVSpacing = 0;
        Outer.Count = St.OuterCount[1] + St.OuterCount[3];
        Outer.EMU = St.OuterEMU[1] + St.OuterEMU[3];
        if (Outer.Count > 0)
            T.BorderWidth = std::max(0, BorderUnits(Style, Outer.EMU, Outer.Count) - T.CellBorderWidth);
    }
    if (St.UseHSpacing) {
        T.CellHSpacing = Style.TwipsToUnits(RoundDiv(St.HSpacingTw, Rows));
        T.BorderHSpacing = T.CellHSpacing;
    } else {
        T.CellHSpacing = -T.CellBorderWidth;
        T.BorderHSpacing = 0;
        T.BorderVSpacing = 0;
        Outer.Count += St.OuterCount[0] + St.OuterCount[2];
        Outer.EMU += St.OuterEMU[0] + St.OuterEMU[2];
        if (Outer.Count > 0)
            T.BorderWidth = std::max(0, BorderUnits(Style, Outer.EMU, Outer.Count) - T.CellBorderWidth);
    }
    return Outer;
}

void TRDRTFTableBuilder::ShowOuterBorders(TRDTableItemInfo& T, const TTableStats& St, const TGrid& G,
                                          const TOuterBorders& Outer) const
{
    const TRDStyle& Style = *P.FRDStyle;
    const int Rows = T.RowCount();
    if (Outer.Count <= 0)
        return;
    const int AllOuter = St.OuterCount[0] + St.OuterCount[1] + St.OuterCount[2] + St.OuterCount[3];
    if (T.CellBorderWidth != 0 || (AllOuter >= 2 * (G.Cols + Rows) && G.Cols * Rows > 1)) {
        bool* Shows[4] = {&T.VisibleBorders.Left, &T.VisibleBorders.Top, &T.VisibleBorders.Right,
                          &T.VisibleBorders.Bottom};
        for (size_t Side = 0; Side < 4; ++Side)
            *Shows[Side] = St.OuterCount[Side] > 0 &&
                           BorderUnits(Style, St.OuterEMU[Side], St.OuterCount[Side]) > T.CellBorderWidth;
        // Drawn from the cells' outer borders, it has their colours unless the rows gave some.
        if (St.BorderCount == 0) {
            T.BorderStyle = T.CellBorderStyle;
            T.BorderColor = T.CellBorderColor;
            T.BorderLightColor = T.CellBorderLightColor;
        }
    } else {
        // Borders only on the table's edge are the cells' borders; cells share them as
        // they share inner ones.
        T.CellBorderWidth = T.BorderWidth;
        T.BorderWidth = 0;
        if (!St.UseHSpacing)
            T.CellHSpacing = -T.CellBorderWidth;
        if (!St.UseCellVSpacing || Rows < 2)
            T.CellVSpacing = -T.CellBorderWidth;
    }
}

// The cells' preferred widths are RTF's, from boundary to boundary: they lose the padding,
// borders and spacing around the content. Cells on the table's edge lose less spacing. An
// empty cell gets one empty paragraph.
void TRDRTFTableBuilder::FinishCells(TRDTableItemInfo& T, const TTableStats& St, const TGrid& G) const
{
    const int Rows = T.RowCount();
    int InnerCut = 2 * (T.CellHPadding + T.CellBorderWidth);
    if (T.CellHSpacing < 0)
        InnerCut -= T.CellBorderWidth;
    int EdgeCut = InnerCut;
    if (!St.Word2000 && T.CellHSpacing > 0) {
        InnerCut += T.CellHSpacing;
        EdgeCut += G.Cols < 2 ? T.CellHSpacing : T.CellHSpacing / 2;
    }
    const int ParaNo = GetTableParaNo(rtf_al_Left, 0);
    for (int R = 0; R < Rows; ++R)
        for (int C = 0; C < T.ColCount(); ++C) {
            TRDTableCellData* Cell = T.Cells(R, C);
            if (!Cell)
                continue;
            if (!St.RichDocSpecial && Cell->BestWidth > 0) {
                const bool Edge = C == 0 || C + Cell->ColSpan >= G.Cols;
                Cell->BestWidth = std::max(Cell->BestWidth - (Edge ? EdgeCut : InnerCut), 1);
            }
            if (Cell->IsEmpty()) {
                auto Item = RDItemFactory().CreateTextItem(Cell);
                Item->StyleNo = 0;
                Item->ParaNo = ParaNo;
                Cell->AddItem(QString(), std::move(Item));
            }
        }
}

// A table width of RTF's counts from the cells' edges; the table's own border adds to it.
void TRDRTFTableBuilder::WidenByBorders(TRDTableItemInfo& T, const TTableStats& St, const TGrid& G) const
{
    if (!St.RichDocSpecial && T.BestWidth > 0 && St.BestWidth > 0) {
        T.BestWidth += 2 * T.CellBorderWidth;
        if (T.CellHSpacing < 0)
            T.BestWidth += T.CellHSpacing * (G.Cols + 1);
        T.BestWidth = std::max(T.BestWidth, 1);
    }
}

void TRDRTFReaderProperties::DoTable(TCustomRDMSWordReader*, TRDRTFTableEventKind WhatHappens,
                                     bool ForRootTable, bool& Processed)
{
    if (!FTableBuilder)
        FTableBuilder = std::make_shared<TRDRTFTableBuilder>(*this);
    switch (WhatHappens) {
        case rdf_tbl_TableStart:
            FTableBuilder->Start();
            break;
        case rdf_tbl_TableEnd:
        case rdf_tbl_TableForcedEnd:
        case rdf_tbl_TableLastRowEnd:
            Processed = FTableBuilder->End(WhatHappens);
            break;
        case rdf_tbl_RowEnd:
            FTableBuilder->RowEnd(ForRootTable);
            break;
        case rdf_tbl_CellEnd:
            FTableBuilder->CellEnd(ForRootTable);
            break;
    }
}

void TRDRTFReaderProperties::EndOpenTables()
{
    while (FTableBuilder && FTableBuilder->IsOpen())
        FTableBuilder->End(rdf_tbl_TableForcedEnd);
}
