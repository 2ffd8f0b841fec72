// The editor's caret in table cells: the document the caret is in, moving the caret
// between documents, and selections across the cells of one table. The way through the
// cells is the navigator's (RDCellNavigator.h).
#include "platform/richdoc/model/RDTableItem.h"
#include "platform/richdoc/edit/RichDocEdit.h"

#include <algorithm>

using namespace TRDVirtualKeys;

TRDCellNavigator TCustomRichDocEdit::Navigator()
{
    return TRDCellNavigator(*RDData(), Layout());
}

TCustomRichDocEdit::TEditDoc TCustomRichDocEdit::EditDoc()
{
    TEditDoc Doc;
    if (Navigator().ResolveDoc(RDData()->ChosenCells(), Doc))
        return Doc;
    // The document changed under the way: the caret goes back to the top level.
    RDData()->SetChosenCells({});
    FRangeAnchor.reset();
    FPosValid = false;
    return {RDData(), &Layout(), QPointF()};
}

TCustomRDFormattedData* TCustomRichDocEdit::CellBeingEdited()
{
    DropCellRange();
    TCustomRDFormattedData* Data = EditDoc().Data;
    return Data == RDData() ? nullptr : Data;
}

// ------------------------------------------------------------------ moving between documents

void TCustomRichDocEdit::MoveToPlace(const TEditPlace& Place, bool Extend)
{
    TCellPath AnchorPath = RDData()->ChosenCells();
    if (InCellRange())
        AnchorPath.back() = FRangeAnchorCell;
    TRDLayoutPos Anchor = Place.Pos;
    bool Range = false;
    if (Extend) {
        TRDLayoutPos A, C;
        ReadSelection(A, C);
        const bool SameTable = !AnchorPath.empty() && !AnchorPath.back().IsBox() &&
                               Place.Path.size() == AnchorPath.size() &&
                               std::equal(AnchorPath.begin(), AnchorPath.end() - 1, Place.Path.begin()) &&
                               Place.Path.back().ItemNo == AnchorPath.back().ItemNo;
        if (Place.Path == AnchorPath) {
            Anchor = InCellRange() ? *FRangeAnchor : A;
        } else if (SameTable) {
            Range = true;
            if (!InCellRange()) {
                FRangeAnchor = A;
                FRangeAnchorCell = AnchorPath.back();
            }
        } else {
            return; // a selection stays inside one document, or one table's cells
        }
    }
    const TCellPath& Current = RDData()->ChosenCells();
    if (!Range)
        DropCellRange();
    if (Current != Place.Path) {
        // The document left keeps no selection; those on the way to the new one rest at their table.
        if (TCustomRDFormattedData* Old = RDData()->ChosenDocAt(Current.size()))
            Old->Deselect();
        for (size_t Depth = 0; Depth < Place.Path.size(); ++Depth)
            if (TCustomRDFormattedData* Doc = RDData()->ChosenDocAt(Depth)) {
                const int ItemNo = Place.Path[Depth].ItemNo;
                if (ItemNo >= 0 && ItemNo < Doc->ItemCount())
                    Doc->SetSelectionBounds(ItemNo, 0, ItemNo, 0);
            }
    }
    const TCellPath Path = Place.Path;
    RDData()->SetChosenCells(Path, Range);
    FPosValid = false;
    WriteSelection(Range ? Place.Pos : Anchor, Place.Pos);
    if (Range) {
        // The document holding the table is the one written as selected, with that table in part.
        TCustomRDFormattedData* Holder = RDData()->ChosenDocAt(Path.size() - 1);
        const int ItemNo = Path.back().ItemNo;
        if (Holder && ItemNo < Holder->ItemCount()) {
            Holder->SetSelectionBounds(ItemNo, 0, ItemNo, 1);
            Holder->FPartialSelectedItem = Holder->GetItem(ItemNo);
        }
    }
    EnsureCaretVisible();
    RestartBlink();
    viewport()->update();
}

void TCustomRichDocEdit::DropCellRange()
{
    if (!FRangeAnchor)
        return;
    FRangeAnchor.reset();
    const TCellPath Path = RDData()->ChosenCells();
    if (!RDData()->ChosenCellRange())
        return;
    if (TCustomRDFormattedData* Holder = RDData()->ChosenDocAt(Path.size() - 1)) {
        Holder->FPartialSelectedItem = nullptr;
        const int ItemNo = Path.back().ItemNo;
        if (ItemNo < Holder->ItemCount())
            Holder->SetSelectionBounds(ItemNo, 0, ItemNo, 0);
    }
    RDData()->SetChosenCells(Path, false);
    FPosValid = false;
}

std::vector<TCustomRDFormattedData*> TCustomRichDocEdit::RangeCells()
{
    std::vector<TCustomRDFormattedData*> Cells;
    EditDoc(); // forgets a way that no longer fits
    if (!InCellRange() || !RDData()->ChosenCellRange())
        return Cells;
    const TCellPath& Path = RDData()->ChosenCells();
    const TCustomRDFormattedData* Holder = RDData()->ChosenDocAt(Path.size() - 1);
    const int ItemNo = Path.back().ItemNo;
    const auto* Table = Holder && ItemNo < Holder->ItemCount()
                            ? dynamic_cast<const TRDTableItemInfo*>(Holder->GetItem(ItemNo))
                            : nullptr;
    if (!Table)
        return Cells;
    const auto [R0, R1] = std::minmax(FRangeAnchorCell.Row, Path.back().Row);
    const auto [C0, C1] = std::minmax(FRangeAnchorCell.Col, Path.back().Col);
    for (int R = R0; R <= R1; ++R)
        for (int C = C0; C <= C1; ++C) {
            int MR = 0, MC = 0;
            // A place covered by a spanning cell selects that cell.
            TRDTableCellData* Cell = Table->GetMainCell(R, C, MR, MC) ? Table->Cells(MR, MC) : nullptr;
            if (Cell && std::find(Cells.begin(), Cells.end(), Cell) == Cells.end())
                Cells.push_back(Cell);
        }
    return Cells;
}

bool TCustomRichDocEdit::MoveAcrossCells(int Key, bool Extend)
{
    TRDLayoutPos A, C;
    ReadSelection(A, C);
    const TEditDoc Doc = EditDoc();
    if (Key == vkLeft || Key == vkRight)
        return MoveHorizontallyAcrossCells(Doc, C, Key == vkLeft, Extend);
    return MoveVerticallyAcrossCells(Doc, C, Key == vkUp, Extend);
}

bool TCustomRichDocEdit::MoveHorizontallyAcrossCells(const TEditDoc& Doc, const TRDLayoutPos& Caret,
                                                     bool Left, bool Extend)
{
    const TRDDocLayout& L = *Doc.Layout;
    const TCellPath Path = RDData()->ChosenCells();
    // At the edge the arrow leads out of the document (in right-to-left text, its screen edge).
    const bool AtEdge = L.Paras.empty() || (Left ? PosLeft(Doc, Caret) : PosRight(Doc, Caret)) == Caret;
    if (!Path.empty() && AtEdge && Path.back().IsBox())
        return LeaveBox(Left, Extend);
    if (!Path.empty() && AtEdge) {
        const TRDCellNavigator Nav = Navigator();
        const TCellPath Holder(Path.begin(), Path.end() - 1);
        const int ItemNo = Path.back().ItemNo;
        TEditDoc H;
        TEditPlace Place;
        switch (Nav.StepToCell(Path, Left, Place, H)) {
            case TRDCellNavigator::TCellStep::None:
                return false;
            case TRDCellNavigator::TCellStep::Cell:
                MoveToPlace(Place, Extend);
                return true;
            case TRDCellNavigator::TCellStep::TableEdge:
                break;
        }
        if (Extend)
            return true; // a selection across cells stops at the table's edge
        const int TablePara = H.Layout->ItemPara[size_t(ItemNo)];
        const TRDLayoutPos Edge{TablePara, Left ? 0 : 1};
        Place.Pos = Left ? PosLeft(H, Edge) : PosRight(H, Edge);
        const int Beside =
            Place.Pos.Para != TablePara ? TRDCellNavigator::TableOfPara(H, Place.Pos.Para) : -1;
        if (Beside < 0 || !Nav.TableEdgePlace(Holder, Beside, Left, Place))
            Place.Path = Holder;
        MoveToPlace(Place, false);
        return true;
    }
    if (Extend || L.Paras.empty())
        return false;
    // Into a table beside the caret: its first or its last cell.
    const TRDLayoutPos Next = Left ? PosLeft(Doc, Caret) : PosRight(Doc, Caret);
    const int Table = TRDCellNavigator::TableOfPara(Doc, Next.Para);
    TEditPlace Place;
    if (Next == Caret || Table < 0 || !Navigator().TableEdgePlace(Path, Table, Left, Place))
        return false;
    MoveToPlace(Place, false);
    return true;
}

bool TCustomRichDocEdit::MoveVerticallyAcrossCells(const TEditDoc& Doc, const TRDLayoutPos& Caret, bool Up,
                                                   bool Extend)
{
    const TRDDocLayout& L = *Doc.Layout;
    const TRDLayoutGeometry G(*Doc.Data, L);
    const int Line = L.Lines.empty() ? -1 : G.LineOfPos(Caret, FCaretAtLineEnd);
    if (FDesiredX < 0)
        FDesiredX = Doc.Origin.x() + (Line >= 0 ? G.PosToX(Line, Caret.Pos) : 0);
    const qreal X = FDesiredX;
    TRDCellNavigator::TVerticalMove Move;
    if (!Navigator().MoveVertically(Doc, RDData()->ChosenCells(), Line, X, Up, Extend, Move))
        return false;
    if (Move.Place) {
        MoveToPlace(*Move.Place, Move.Extend);
        FDesiredX = X;
    }
    return true;
}

bool TCustomRichDocEdit::LeaveBox(bool Left, bool Extend)
{
    if (Extend)
        return true; // a selection stays inside the box's text
    const TCellPath& Path = RDData()->ChosenCells();
    TEditPlace Place;
    Place.Path.assign(Path.begin(), Path.end() - 1);
    TEditDoc H;
    if (!Navigator().ResolveDoc(Place.Path, H) || H.Layout->Paras.empty())
        return false;
    // Before the box going left, after it going right.
    Place.Pos = TRDLayoutGeometry(*H.Data, *H.Layout).ItemToPos(Path.back().ItemNo, Left ? 0 : 1);
    MoveToPlace(Place, false);
    return true;
}
