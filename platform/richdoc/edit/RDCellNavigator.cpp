// The way into table cells over a document and its layout.
#include "platform/richdoc/edit/RDCellNavigator.h"

#include "platform/richdoc/layout/RDLayoutGeometry.h"
#include "platform/richdoc/layout/RDLayoutNotes.h"
#include "platform/richdoc/model/RDNoteItem.h"
#include "platform/richdoc/model/RDStyle.h"
#include "platform/richdoc/model/RDTableItem.h"

#include <algorithm>
#include <cmath>

namespace {

// Tables nest no deeper than the reader lets them; this only bounds the walks.
constexpr int KMaxCellDepth = 64;

// The first fragment of kind Kind (a table or a box) that shows item ItemNo in L; nullptr when L
// shows none.
const TRDLayoutFrag* FragOf(const TRDDocLayout& L, int ItemNo, TRDFragKind Kind)
{
    // Item to paragraph through ItemPara, then only that paragraph's lines are scanned, each
    // bounded by Lines; a fragment matches only with a SubLayout index inside SubLayouts, so
    // callers index SubLayouts with it unchecked.
    if (ItemNo < 0 || ItemNo >= int(L.ItemPara.size()))
        return nullptr;
    const int Para = L.ItemPara[ItemNo];
    if (Para < 0 || Para >= int(L.Paras.size()))
        return nullptr;
    const TRDLayoutPara& P = L.Paras[Para];
    for (int I = P.FirstLine; I < P.FirstLine + P.LineCount && I < int(L.Lines.size()); ++I) {
        const TRDLayoutLine& Line = L.Lines[I];
        for (int J = Line.FirstFrag; J < Line.FirstFrag + Line.FragCount; ++J) {
            const TRDLayoutFrag& F = L.Frags[J];
            if (F.Kind == Kind && F.ItemNo == ItemNo && F.SubLayout >= 0 &&
                F.SubLayout < int(L.SubLayouts.size()))
                return &F;
        }
    }
    return nullptr;
}

// A table item and its nested layout (one fragment per cell).
struct TTableView
{
    // Null when the item is not a table, and TableViewOf then fails.
    TRDTableItemInfo* Table = nullptr;
    // The table fragment's nested layout: its fragments are the cells, each with ItemNo = Row *
    // Cols + Col and its own nested layout for the cell's text.
    const TRDDocLayout* Cells = nullptr;
    int Cols = 0;
};

bool TableViewOf(const TCustomRDData& Data, const TRDDocLayout& L, int ItemNo, TTableView& View)
{
    // Fails for an item out of range, an item that is not a table, a table of no columns (Cols
    // divides in StepOf) or a table with no fragment in L; View may be partly filled on failure.
    if (ItemNo < 0 || ItemNo >= Data.ItemCount())
        return false;
    View.Table = dynamic_cast<TRDTableItemInfo*>(Data.GetItem(ItemNo));
    View.Cols = View.Table ? View.Table->ColCount() : 0;
    const TRDLayoutFrag* F = View.Cols > 0 ? FragOf(L, ItemNo, TRDFragKind::Table) : nullptr;
    if (!F)
        return false;
    View.Cells = L.SubLayouts[size_t(F->SubLayout)].get();
    return true;
}

bool HasCellLayout(const TTableView& V, const TRDLayoutFrag& F)
{
    // A cell fragment without a nested layout cannot be entered, so every search below skips it.
    return F.SubLayout >= 0 && F.SubLayout < int(V.Cells->SubLayouts.size());
}

int CellFragIndex(const TTableView& V, int Row, int Col)
{
    // Cells are found by place, row-major: with 3 columns, row 2 column 1 is place 7. The search
    // is linear and gives -1 when no enterable fragment has that place. The fragment's index, not
    // its place, is the reading order StepToCell steps along.
    const int Place = Row * V.Cols + Col;
    for (size_t I = 0; I < V.Cells->Frags.size(); ++I)
        if (V.Cells->Frags[I].ItemNo == Place && HasCellLayout(V, V.Cells->Frags[I]))
            return int(I);
    return -1;
}

qreal DistanceTo(const QRectF& R, const QPointF& P)
{
    // Distance from P to the nearest point of R, zero inside it: for R from (0,0) to (10,10) and P
    // at (13,14), Dx is 3, Dy 4, the distance 5.
    const qreal Dx = std::max({R.left() - P.x(), qreal(0), P.x() - R.right()});
    const qreal Dy = std::max({R.top() - P.y(), qreal(0), P.y() - R.bottom()});
    return std::hypot(Dx, Dy);
}

const TRDLayoutFrag* NearestCell(const TTableView& V, const QPointF& P)
{
    const TRDLayoutFrag* Best = nullptr;
    qreal BestDistance = 0;
    // Strict comparison: of cells equally near, the first in fragment order wins. Nullptr only
    // when no fragment has a cell layout; a point outside every cell still gets the nearest one.
    for (const TRDLayoutFrag& F : V.Cells->Frags) {
        const qreal D = DistanceTo(F.Rect, P);
        if (HasCellLayout(V, F) && (!Best || D < BestDistance)) {
            Best = &F;
            BestDistance = D;
        }
    }
    return Best;
}

TRDEditRDData::TChosenCell StepOf(int ItemNo, const TTableView& V, const TRDLayoutFrag& F)
{
    // The inverse of CellFragIndex's place: place 7 with 3 columns is row 2, column 1. Cols is
    // above zero, as TableViewOf checks.
    return {ItemNo, F.ItemNo / V.Cols, F.ItemNo % V.Cols};
}

// The document of the box that fragment F of Holder shows, placed where the painter draws its text.
bool BoxDocOf(const TRDCellNavigator::TEditDoc& Holder, const TRDLayoutFrag& F,
              TRDCellNavigator::TEditDoc& Doc)
{
    const TCustomRDData& Data = *Holder.Data;
    const TRDDocLayout& L = *Holder.Layout;
    // Every index is checked and the style is required, since the insets and the text's top come
    // from it; Doc is written only on success.
    if (F.ItemNo < 0 || F.ItemNo >= Data.ItemCount() || F.SubLayout < 0 ||
        F.SubLayout >= int(L.SubLayouts.size()) || !Data.GetRDStyle())
        return false;
    const auto* Box = dynamic_cast<const TRDSidenoteItemInfo*>(Data.GetItem(F.ItemNo));
    const TRDDocLayout& Sub = *L.SubLayouts[size_t(F.SubLayout)];
    if (!Box || Sub.Paras.empty())
        return false;
    const TRDStyle& Style = *Data.GetRDStyle();
    const TRDNoteBoxInsets I = RDNoteBoxInsets(*Box, Style);
    const qreal Top = RDNoteBoxTextTop(*Box, Style, Sub, F.ContentRect.height());
    // The text starts inside the border and the left inset, at the height RDNoteBoxTextTop gives
    // within the content rect; all offsets add to Holder.Origin, which is in the root layout's
    // coordinates.
    Doc = {Box->Document.get(), &Sub,
           Holder.Origin + F.ContentRect.topLeft() + QPointF(I.Border + I.Left, Top)};
    return true;
}

// A step into the table cell nearest to Q when Line shows a table row.
bool CellAtPoint(const TRDCellNavigator::TEditDoc& Doc, const TRDLayoutLine& Line, const QPointF& Q,
                 TRDEditRDData::TChosenCell& Step, TRDCellNavigator::TEditDoc& Inner)
{
    const TRDDocLayout& L = *Doc.Layout;
    TTableView V;
    // Only a line whose first fragment is a table counts as a table row; the cell is the nearest
    // one, so a point in a gap or on a border still enters a cell.
    if (Line.FragCount < 1 || L.Frags[size_t(Line.FirstFrag)].Kind != TRDFragKind::Table ||
        !TableViewOf(*Doc.Data, L, L.Frags[size_t(Line.FirstFrag)].ItemNo, V))
        return false;
    const TRDLayoutFrag* F = NearestCell(V, Q);
    if (!F)
        return false;
    Step = StepOf(L.Frags[size_t(Line.FirstFrag)].ItemNo, V, *F);
    TRDTableCellData* Cell = V.Table->Cells(Step.Row, Step.Col);
    // A place with no cell object in the table gives no step.
    if (!Cell)
        return false;
    Inner = {Cell, V.Cells->SubLayouts[size_t(F->SubLayout)].get(), Doc.Origin + F->ContentRect.topLeft()};
    return true;
}

// A step into the text box under Q on Line.
bool BoxAtPoint(const TRDCellNavigator::TEditDoc& Doc, const TRDLayoutLine& Line, const QPointF& Q,
                TRDEditRDData::TChosenCell& Step, TRDCellNavigator::TEditDoc& Inner)
{
    const TRDDocLayout& L = *Doc.Layout;
    // Unlike cells, a box is entered only when Q lies inside its content rect; the first such box
    // on the line wins.
    for (int J = Line.FirstFrag; J < Line.FirstFrag + Line.FragCount && J < int(L.Frags.size()); ++J) {
        const TRDLayoutFrag& F = L.Frags[size_t(J)];
        if (F.Kind == TRDFragKind::Box && F.ContentRect.contains(Q) && BoxDocOf(Doc, F, Inner)) {
            Step = TRDEditRDData::TChosenCell::Box(F.ItemNo);
            return true;
        }
    }
    return false;
}

} // namespace

bool TRDCellNavigator::ResolveDoc(const TCellPath& Path, TEditDoc& Doc) const
{
    // Starts at the root with origin zero and adds each step's offset, so Origin ends in root
    // layout coordinates: a cell whose content starts at (120,40), holding one at (10,5), puts the
    // inner cell's text at (130,45). On failure Doc is left at the last level reached.
    Doc = {&FRoot, &FLayout, QPointF()};
    for (const TRDEditRDData::TChosenCell& Step : Path) {
        if (Step.IsBox()) {
            const TRDLayoutFrag* F = FragOf(*Doc.Layout, Step.ItemNo, TRDFragKind::Box);
            // Doc is passed as a copy, so the holder BoxDocOf reads is not the Doc it writes.
            if (!F || !BoxDocOf(TEditDoc(Doc), *F, Doc))
                return false;
            continue;
        }
        TTableView V;
        if (!TableViewOf(*Doc.Data, *Doc.Layout, Step.ItemNo, V))
            return false;
        TRDTableCellData* Cell = V.Table->Cells(Step.Row, Step.Col);
        // The cell must both exist in the table and have an enterable fragment for its row and
        // column.
        const int F = Cell ? CellFragIndex(V, Step.Row, Step.Col) : -1;
        if (F < 0)
            return false;
        const TRDLayoutFrag& Frag = V.Cells->Frags[size_t(F)];
        Doc = {Cell, V.Cells->SubLayouts[size_t(Frag.SubLayout)].get(),
               Doc.Origin + Frag.ContentRect.topLeft()};
    }
    return true;
}

int TRDCellNavigator::TableOfPara(const TEditDoc& Doc, int Para)
{
    if (Para < 0 || Para >= int(Doc.Layout->Paras.size()))
        return -1;
    // A table is taken to be the first item of its paragraph; -1 for any other paragraph or for a
    // Para out of range.
    const int ItemNo = Doc.Layout->Paras[size_t(Para)].FirstItem;
    return dynamic_cast<const TRDTableItemInfo*>(Doc.Data->GetItem(ItemNo)) ? ItemNo : -1;
}

namespace {

TRDLayoutPos PosAtPoint(const TCustomRDData& Data, const TRDDocLayout& L, const QPointF& Q, bool& AtLineEnd)
{
    AtLineEnd = false;
    // An empty layout gives the default position.
    if (L.Lines.empty() || L.Paras.empty())
        return {};
    const int LineNo = L.LineAtY(Q.y());
    const TRDLayoutLine& Line = L.Lines[size_t(LineNo)];
    const int Pos = TRDLayoutGeometry(Data, L).XToPos(LineNo, Q.x());
    // True only at a break inside a paragraph, where the position ends one line; at the
    // paragraph's end it stays false.
    AtLineEnd = Pos == Line.EndPos && Pos < L.Paras[size_t(Line.Para)].TextLength;
    return {Line.Para, Pos};
}

} // namespace

TRDCellNavigator::TEditPlace TRDCellNavigator::PlaceAtPoint(const QPointF& LayoutPoint,
                                                            const TCellPath& Prefix, bool Descend) const
{
    TEditPlace Place;
    TEditDoc Doc;
    // A prefix that no longer resolves is dropped, and the search starts from the root.
    if (ResolveDoc(Prefix, Doc))
        Place.Path = Prefix;
    else
        ResolveDoc({}, Doc);
    // Depth starts at the prefix's length, so the bound counts the whole path. Each level tries a
    // table row first, then a box under the point; the first level where neither applies is where
    // the position is taken.
    for (int Depth = int(Place.Path.size()); Descend && Depth < KMaxCellDepth; ++Depth) {
        const TRDDocLayout& L = *Doc.Layout;
        if (L.Lines.empty())
            break;
        // The point in the current document's own coordinates.
        const QPointF Q = LayoutPoint - Doc.Origin;
        const TRDLayoutLine& Line = L.Lines[size_t(L.LineAtY(Q.y()))];
        TRDEditRDData::TChosenCell Step;
        TEditDoc Inner;
        if (!CellAtPoint(Doc, Line, Q, Step, Inner) && !BoxAtPoint(Doc, Line, Q, Step, Inner))
            break;
        Place.Path.push_back(Step);
        Doc = Inner;
    }
    Place.Pos = PosAtPoint(*Doc.Data, *Doc.Layout, LayoutPoint - Doc.Origin, Place.AtLineEnd);
    return Place;
}

TRDCellNavigator::TEditPlace TRDCellNavigator::PlaceInTableAtPoint(const QPointF& LayoutPoint,
                                                                   const TCellPath& Anchor) const
{
    // A drag that began in a box stays in its text.
    if (Anchor.back().IsBox())
        return PlaceAtPoint(LayoutPoint, Anchor, /*Descend=*/false);
    // Anchor must not be empty: its last step is read above. The drag stays in the anchor's table,
    // where the nearest of its cells is chosen and never descended into, so a nested table is not
    // entered while selecting.
    const TCellPath Holder(Anchor.begin(), Anchor.end() - 1);
    TEditDoc Doc;
    TTableView V;
    // If the holder or its table is gone, the place falls back to the root without descending.
    if (!ResolveDoc(Holder, Doc) || !TableViewOf(*Doc.Data, *Doc.Layout, Anchor.back().ItemNo, V))
        return PlaceAtPoint(LayoutPoint, {}, /*Descend=*/false);
    const TRDLayoutFrag* F = NearestCell(V, LayoutPoint - Doc.Origin);
    TEditPlace Place;
    Place.Path = Holder;
    if (F)
        Place.Path.push_back(StepOf(Anchor.back().ItemNo, V, *F));
    TEditDoc Cell;
    // With no cell to choose, the place stays in the holder's text.
    if (!F || !ResolveDoc(Place.Path, Cell))
        return PlaceAtPoint(LayoutPoint, Holder, /*Descend=*/false);
    Place.Pos = PosAtPoint(*Cell.Data, *Cell.Layout, LayoutPoint - Cell.Origin, Place.AtLineEnd);
    return Place;
}

bool TRDCellNavigator::TableEdgePlace(const TCellPath& Holder, int ItemNo, bool Last, TEditPlace& Place) const
{
    // Enters table ItemNo at its first or last cell in fragment order, and while that cell's first
    // or last paragraph is itself a table, enters that one too, down to the innermost cell.
    TCellPath Path = Holder;
    for (int Depth = 0; Depth < KMaxCellDepth; ++Depth) {
        TEditDoc Doc;
        TTableView V;
        if (!ResolveDoc(Path, Doc) || !TableViewOf(*Doc.Data, *Doc.Layout, ItemNo, V) ||
            V.Cells->Frags.empty())
            return Depth > 0;
        const TRDLayoutFrag& F = Last ? V.Cells->Frags.back() : V.Cells->Frags.front();
        Path.push_back(StepOf(ItemNo, V, F));
        TEditDoc Cell;
        if (!ResolveDoc(Path, Cell))
            return Depth > 0;
        const TRDDocLayout& L = *Cell.Layout;
        Place.Path = Path;
        Place.Pos = {};
        Place.AtLineEnd = false;
        // An empty cell takes the default position.
        if (L.Paras.empty())
            return true;
        // Last gives the end of the cell's last paragraph; otherwise Pos stays the default.
        if (Last)
            Place.Pos = {int(L.Paras.size()) - 1, L.Paras.back().TextLength};
        // The paragraph just chosen decides whether to go one table deeper.
        ItemNo = TableOfPara(Cell, Place.Pos.Para);
        if (ItemNo < 0)
            return true;
    }
    return true;
}

TRDCellNavigator::TCellStep TRDCellNavigator::StepToCell(const TCellPath& Path, bool Left, TEditPlace& Place,
                                                         TEditDoc& H) const
{
    // From a cell's edge to the next cell in reading order, or out of the table.
    const TCellPath Holder(Path.begin(), Path.end() - 1);
    const int ItemNo = Path.back().ItemNo;
    TTableView V;
    if (!ResolveDoc(Holder, H) || !TableViewOf(*H.Data, *H.Layout, ItemNo, V))
        return TCellStep::None;
    // Index ±1 in fragment order is the next cell in reading order. A current cell without a
    // fragment (-1), or a step past the first or last cell, gives TableEdge, with H resolved to
    // the holder for the caller.
    const int Index = CellFragIndex(V, Path.back().Row, Path.back().Col);
    const int Next = Index + (Left ? -1 : 1);
    Place.Path = Holder;
    if (Index >= 0 && Next >= 0 && Next < int(V.Cells->Frags.size())) {
        Place.Path.push_back(StepOf(ItemNo, V, V.Cells->Frags[size_t(Next)]));
        TEditDoc Cell;
        if (!ResolveDoc(Place.Path, Cell))
            return TCellStep::None;
        // Going left lands at the end of the previous cell; going right leaves Place.Pos as the
        // caller passed it.
        if (Left && !Cell.Layout->Paras.empty())
            Place.Pos = {int(Cell.Layout->Paras.size()) - 1, Cell.Layout->Paras.back().TextLength};
        return TCellStep::Cell;
    }
    return TCellStep::TableEdge;
}

bool TRDCellNavigator::MoveVertically(const TEditDoc& Doc, const TCellPath& Path, int Line, qreal X, bool Up,
                                      bool Extend, TVerticalMove& Move) const
{
    const TRDDocLayout& L = *Doc.Layout;
    auto Go = [&](const TEditPlace& Place, bool Ext) {
        Move.Place = Place;
        Move.Extend = Ext;
    };
    // Line is the caret's line in Doc, and X its x in root layout coordinates.
    const int Target = Line + (Up ? -1 : 1);
    if (Line >= 0 && Target >= 0 && Target < int(L.Lines.size())) {
        // Onto a table's row from above or below it: into the cell under the caret.
        const TRDLayoutLine& T = L.Lines[size_t(Target)];
        // Within the document, only the step onto a table row is handled here; false lets the
        // caller move normally. An extending selection does not enter a table.
        if (Extend || T.FragCount < 1 || L.Frags[size_t(T.FirstFrag)].Kind != TRDFragKind::Table)
            return false;
        // Half a unit inside the row's edge nearest the caret, so LineAtY picks that row.
        const qreal Y = Up ? T.Top + T.Height - 0.5 : T.Top + 0.5;
        Go(PlaceAtPoint(QPointF(X, Doc.Origin.y() + Y), Path, /*Descend=*/true), false);
        return true;
    }
    if (Path.empty())
        return false;
    // From a box's first or last line the caret leaves the box; a selection stays where it is, yet
    // true still stops the caller's own move.
    if (Path.back().IsBox()) {
        // A selection stays inside the box's text.
        if (!Extend)
            Go(PlaceOutOfBox(Path, X, Up), false);
        return true;
    }
    // At a cell's first or last line: to the cell above or below, or out of the table.
    const TCellPath Holder(Path.begin(), Path.end() - 1);
    const int ItemNo = Path.back().ItemNo;
    TEditDoc H;
    TTableView V;
    if (!ResolveDoc(Holder, H) || !TableViewOf(*H.Data, *H.Layout, ItemNo, V))
        return false;
    const int Index = CellFragIndex(V, Path.back().Row, Path.back().Col);
    if (Index < 0)
        return false;
    const QRectF Cur = V.Cells->Frags[size_t(Index)].Rect;
    const TRDLayoutFrag* Best = nullptr;
    qreal BestGap = 0, BestAside = 0;
    for (const TRDLayoutFrag& F : V.Cells->Frags) {
        // Candidates lie wholly above (or below) the current cell, with half a unit of tolerance
        // for shared borders.
        if (!HasCellLayout(V, F) ||
            (Up ? F.Rect.bottom() > Cur.top() + 0.5 : F.Rect.top() < Cur.bottom() - 0.5))
            continue;
        // The nearest row first, then the cell nearest to the caret's x.
        const qreal Gap = Up ? Cur.top() - F.Rect.bottom() : F.Rect.top() - Cur.bottom();
        // The cell's horizontal span against X in the holder's coordinates; y plays no part.
        const qreal Aside =
            DistanceTo(QRectF(F.Rect.left(), 0, F.Rect.width(), 1), QPointF(X - H.Origin.x(), 0));
        // Gaps within half a unit count as one row, and the horizontal distance Aside decides
        // between them: with the current top at 100 and cells ending at 98, 97.8 and 60, the
        // gap-40 cell loses, and whichever of the first two is nearer in x wins.
        if (!Best || Gap < BestGap - 0.5 || (Gap < BestGap + 0.5 && Aside < BestAside)) {
            Best = &F;
            BestGap = Gap;
            BestAside = Aside;
        }
    }
    if (Best) {
        TCellPath To = Holder;
        To.push_back(StepOf(ItemNo, V, *Best));
        const qreal Y = Up ? Best->Rect.bottom() - 0.5 : Best->Rect.top() + 0.5;
        // When extending, the caret stays at this cell level rather than descending into a nested
        // table.
        Go(PlaceAtPoint(QPointF(X, H.Origin.y() + Y), To, /*Descend=*/!Extend), Extend);
        return true;
    }
    if (Extend)
        return true; // a selection across cells stops at the table's edge
    const int TablePara = H.Layout->ItemPara[size_t(ItemNo)];
    const TRDLayoutPara& P = H.Layout->Paras[size_t(TablePara)];
    // No cell beyond: the move goes to the holder's line just above or below the table's
    // paragraph.
    const int Out = Up ? P.FirstLine - 1 : P.FirstLine + P.LineCount;
    if (Out < 0 || Out >= int(H.Layout->Lines.size())) {
        TEditPlace Place;
        Place.Path = Holder;
        // Nothing above or below the table: position 0 of its paragraph going up, 1 going down.
        Place.Pos = {TablePara, Up ? 0 : 1};
        Go(Place, false);
        return true;
    }
    const TRDLayoutLine& O = H.Layout->Lines[size_t(Out)];
    const qreal Y = Up ? O.Top + O.Height - 0.5 : O.Top + 0.5;
    Go(PlaceAtPoint(QPointF(X, H.Origin.y() + Y), Holder, /*Descend=*/true), false);
    return true;
}

TRDCellNavigator::TEditPlace TRDCellNavigator::PlaceOutOfBox(const TCellPath& Path, qreal X, bool Up) const
{
    TEditPlace Place;
    // The place is in the box's holder; if the holder cannot be resolved or has no paragraphs, the
    // default position there is returned.
    Place.Path.assign(Path.begin(), Path.end() - 1);
    TEditDoc H;
    if (!ResolveDoc(Place.Path, H) || H.Layout->Paras.empty())
        return Place;
    const int ItemNo = Path.back().ItemNo;
    const TRDDocLayout& L = *H.Layout;
    const TRDLayoutFrag* Box = FragOf(L, ItemNo, TRDFragKind::Box);
    // The box's fragment index locates its line through each line's fragment range; it is -1 when
    // the box has no fragment, so no line matches.
    const int BoxFrag = Box ? int(Box - L.Frags.data()) : -1;
    for (int I = 0; I < int(L.Lines.size()); ++I) {
        const TRDLayoutLine& Line = L.Lines[size_t(I)];
        if (BoxFrag < Line.FirstFrag || BoxFrag >= Line.FirstFrag + Line.FragCount)
            continue;
        // To the line above or below the box's line, under the caret.
        const int Out = I + (Up ? -1 : 1);
        if (Out >= 0 && Out < int(L.Lines.size())) {
            const TRDLayoutLine& O = L.Lines[size_t(Out)];
            // Half a unit inside the neighbouring line, descending so that a table there is
            // entered.
            return PlaceAtPoint(QPointF(X, H.Origin.y() + (Up ? O.Top + O.Height - 0.5 : O.Top + 0.5)),
                                Place.Path, /*Descend=*/true);
        }
        break;
    }
    // No line there: before the box going up, after it going down.
    Place.Pos = TRDLayoutGeometry(*H.Data, L).ItemToPos(ItemNo, Up ? 0 : 1);
    return Place;
}
