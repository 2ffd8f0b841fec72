/*
 * Answers caret, hit-test and selection questions from a finished TRDDocLayout by mapping between
 * a paragraph's positions and x on its lines. A fragment's position range comes from its item's
 * ItemPos plus the fragment's offsets. Inside a text fragment, x is found by replaying its shaping
 * with TRDShapedWalk over the item's text and summing advances, so the answers match the widths
 * the layout placed. ItemToPos and PosToItem convert between that position space and the
 * document's (item, offset) model. Data and layout are held by reference, so both must outlive the
 * object.
 */
#include "platform/richdoc/layout/RDLayoutGeometry.h"

#include "platform/richdoc/model/RDData.h"
#include "platform/richdoc/layout/RDLayoutMeasure.h"
#include "platform/richdoc/layout/RDLayoutShape.h"

#include <algorithm>
#include <cmath>

int TRDLayoutGeometry::FragStartPos(const TRDLayoutFrag& F) const
{
    const int Base = FLayout.ItemPos[F.ItemNo];
    // Text offsets in the document start at 1 and object offsets at 0, so only text is shifted: a
    // text fragment with StartOffs 1 in an item at ItemPos 10 starts at position 10.
    return F.Kind == TRDFragKind::Text ? Base + F.StartOffs - 1 : Base + F.StartOffs;
}

int TRDLayoutGeometry::FragEndPos(const TRDLayoutFrag& F) const
{
    const int Base = FLayout.ItemPos[F.ItemNo];
    return F.Kind == TRDFragKind::Text ? Base + F.EndOffs - 1 : Base + F.EndOffs;
}

qreal TRDLayoutGeometry::FragPosToX(const TRDLayoutFrag& F, int Pos) const
{
    const int S = FragStartPos(F);
    const int E = FragEndPos(F);
    // Right to left: the fragment's first position is at its right edge.
    const qreal Start = F.Rtl ? F.Rect.right() : F.Rect.left();
    const qreal Dir = F.Rtl ? -1 : 1;
    // Positions outside the fragment clamp to its edges, and an object fragment is indivisible, so
    // any inner position of it is placed at its start edge.
    if (Pos <= S)
        return Start;
    if (Pos >= E)
        return F.Rtl ? F.Rect.left() : F.Rect.right();
    if (F.Kind != TRDFragKind::Text)
        return Start;
    const int Base = FLayout.ItemPos[F.ItemNo];
    qreal X = 0;
    // Sums the advances from the fragment's first position up to Pos, with the fragment's
    // SpaceExtra, so the offset is measured the same way the fragment was laid out.
    for (TRDShapedWalk Walk(FData.GetItemText(F.ItemNo), F.ShapeFrom, S - Base, Pos - Base,
                            FLayout.TextLook(F.StyleNo), F.SpaceExtra);
         Walk.Next();)
        X += Walk.Advance();
    return Start + Dir * X;
}

qreal TRDLayoutGeometry::PosToX(int LineNo, int Pos) const
{
    if (LineNo < 0 || LineNo >= int(FLayout.Lines.size()))
        return 0;
    const TRDLayoutLine& L = FLayout.Lines[LineNo];
    // The first fragment in the line's order whose range holds Pos places it, so a position shared
    // by two touching fragments takes the earlier one.
    for (int I = L.FirstFrag; I < L.FirstFrag + L.FragCount; ++I) {
        const TRDLayoutFrag& F = FLayout.Frags[I];
        if (Pos >= FragStartPos(F) && Pos <= FragEndPos(F))
            return FragPosToX(F, Pos);
    }
    // No fragment holds Pos: a position at or before the line's start, or any position on an empty
    // line, goes to the line's left; the rest go past the last fragment.
    if (L.FragCount == 0 || Pos <= L.StartPos)
        return L.Left;
    return FLayout.Frags[L.FirstFrag + L.FragCount - 1].Rect.right();
}

int TRDLayoutGeometry::XToPos(int LineNo, qreal X) const
{
    if (LineNo < 0 || LineNo >= int(FLayout.Lines.size()))
        return 0;
    const TRDLayoutLine& L = FLayout.Lines[LineNo];
    for (int I = L.FirstFrag; I < L.FirstFrag + L.FragCount; ++I) {
        const TRDLayoutFrag& F = FLayout.Frags[I];
        // Fragments lying wholly left of X are skipped, except the last, so an X beyond the line's
        // end lands in the last fragment and yields its end.
        if (X >= F.Rect.right() && I + 1 < L.FirstFrag + L.FragCount)
            continue;
        const int S = FragStartPos(F);
        const int E = FragEndPos(F);
        // X left of the fragment hits its left edge, which is the first position when left to
        // right and the last when right to left.
        if (X <= F.Rect.left())
            return F.Rtl ? E : S;
        if (F.Kind != TRDFragKind::Text)
            return X < F.Rect.center().x() ? S : E;
        const int Base = FLayout.ItemPos[F.ItemNo];
        // Distances run from the fragment's first position, leftwards when right to left.
        if (F.Rtl)
            X = F.Rect.right() - X;
        else
            X -= F.Rect.left();
        qreal CharX = 0;
        // The caret stands before a grapheme, never inside one.
        int Stop = S - Base;
        qreal StopX = 0;
        for (TRDShapedWalk Walk(FData.GetItemText(F.ItemNo), F.ShapeFrom, S - Base, E - Base,
                                FLayout.TextLook(F.StyleNo), F.SpaceExtra);
             Walk.Next();) {
            // The midpoint rule between stops: with graphemes of advance 8 at index 0 and 2, X 3
            // gives index 0 and X 6 moves on to index 2.
            if (Walk.IsStop() && Walk.Index() > Stop) {
                if (X < (StopX + CharX) / 2)
                    return Base + Stop;
                Stop = Walk.Index();
                StopX = CharX;
            }
            CharX += Walk.Advance();
        }
        // The last grapheme's midpoint decides between its start and the fragment's end.
        if (X < (StopX + CharX) / 2)
            return Base + Stop;
        return E;
    }
    // Reached only for a line with no fragments.
    return L.EndPos;
}

void TRDLayoutGeometry::RangeSpans(int LineNo, int From, int To,
                                   std::vector<std::pair<qreal, qreal>>& Spans) const
{
    Spans.clear();
    if (LineNo < 0 || LineNo >= int(FLayout.Lines.size()) || To <= From)
        return;
    const TRDLayoutLine& L = FLayout.Lines[LineNo];
    for (int I = L.FirstFrag; I < L.FirstFrag + L.FragCount; ++I) {
        const TRDLayoutFrag& F = FLayout.Frags[I];
        const int S = std::max(From, FragStartPos(F));
        const int E = std::min(To, FragEndPos(F));
        if (E <= S)
            continue;
        // Right to left gives A greater than B, hence the min and max.
        const qreal A = FragPosToX(F, S), B = FragPosToX(F, E);
        const qreal X0 = std::min(A, B), X1 = std::max(A, B);
        // Touching spans become one, so that no seam shows between runs.
        if (!Spans.empty() && std::abs(Spans.back().second - X0) < 0.5)
            Spans.back().second = std::max(Spans.back().second, X1);
        else
            Spans.emplace_back(X0, X1);
    }
}

bool TRDLayoutGeometry::LineHasRtl(int LineNo) const
{
    if (LineNo < 0 || LineNo >= int(FLayout.Lines.size()))
        return false;
    const TRDLayoutLine& L = FLayout.Lines[LineNo];
    // A right-to-left paragraph counts even when every fragment on the line runs left to right.
    if (FLayout.Paras[L.Para].Rtl)
        return true;
    for (int I = L.FirstFrag; I < L.FirstFrag + L.FragCount; ++I)
        if (FLayout.Frags[I].Rtl)
            return true;
    return false;
}

int TRDLayoutGeometry::VisualNeighbour(int LineNo, int Pos, bool Left) const
{
    if (LineNo < 0 || LineNo >= int(FLayout.Lines.size()))
        return -1;
    const TRDLayoutLine& L = FLayout.Lines[LineNo];
    if (Pos < L.StartPos || Pos > L.EndPos)
        return -1;
    // Where the caret is drawn at each stop of the line, in one pass: as PosToX does, the
    // first fragment on the screen that holds a position places it.
    std::vector<qreal> StopX(size_t(L.EndPos - L.StartPos + 1), std::nan(""));
    auto Place = [&](int P, qreal X) {
        if (P >= L.StartPos && P <= L.EndPos && std::isnan(StopX[size_t(P - L.StartPos)]))
            StopX[size_t(P - L.StartPos)] = X;
    };
    for (int I = L.FirstFrag; I < L.FirstFrag + L.FragCount; ++I) {
        const TRDLayoutFrag& F = FLayout.Frags[I];
        const int S = FragStartPos(F);
        const int E = FragEndPos(F);
        const qreal Start = F.Rtl ? F.Rect.right() : F.Rect.left();
        Place(S, Start);
        if (F.Kind == TRDFragKind::Text) {
            const int Base = FLayout.ItemPos[F.ItemNo];
            const qreal Dir = F.Rtl ? -1 : 1;
            qreal Advance = 0;
            // The caret stands before a grapheme, never inside one.
            for (TRDShapedWalk Walk(FData.GetItemText(F.ItemNo), F.ShapeFrom, S - Base, E - Base,
                                    FLayout.TextLook(F.StyleNo), F.SpaceExtra);
                 Walk.Next();) {
                if (Walk.IsStop() && Base + Walk.Index() > S)
                    Place(Base + Walk.Index(), Start + Dir * Advance);
                Advance += Walk.Advance();
            }
        }
        Place(E, F.Rtl ? F.Rect.left() : F.Rect.right());
    }
    // A Pos that no fragment placed (for example inside a grapheme) falls back to PosToX.
    const qreal X =
        std::isnan(StopX[size_t(Pos - L.StartPos)]) ? PosToX(LineNo, Pos) : StopX[size_t(Pos - L.StartPos)];
    // The nearest stop beyond X on the wanted side; of stops drawn at one place, the one
    // logically nearest to Pos.
    int Best = -1;
    qreal BestX = 0;
    for (int P = L.StartPos; P <= L.EndPos; ++P) {
        const qreal PX = StopX[size_t(P - L.StartPos)];
        // Only stops beyond X by more than 0.01 on the wanted side count; Pos itself is skipped.
        if (std::isnan(PX) || P == Pos || (Left ? PX >= X - 0.01 : PX <= X + 0.01))
            continue;
        const bool Nearer = Best < 0 || (Left ? PX > BestX + 0.01 : PX < BestX - 0.01);
        // Stops within 0.01 of the best x tie; the one with the smaller logical distance from Pos
        // wins, e.g. Pos 5 prefers 6 over 9 when both are drawn at one place.
        const bool Tie =
            Best >= 0 && std::abs(PX - BestX) <= 0.01 && std::abs(P - Pos) < std::abs(Best - Pos);
        if (Nearer || Tie) {
            Best = P;
            BestX = PX;
        }
    }
    return Best;
}

int TRDLayoutGeometry::LineOfPos(const TRDLayoutPos& P, bool AtLineEnd) const
{
    if (P.Para < 0 || P.Para >= int(FLayout.Paras.size()))
        return -1;
    const TRDLayoutPara& Para = FLayout.Paras[P.Para];
    const int First = Para.FirstLine;
    const int Last = Para.FirstLine + Para.LineCount - 1;
    auto Begin = FLayout.Lines.begin() + First;
    auto End = FLayout.Lines.begin() + Last + 1;
    // The last line whose start is at or before the position.
    auto It =
        std::upper_bound(Begin, End, P.Pos, [](int Pos, const TRDLayoutLine& L) { return Pos < L.StartPos; });
    int Line = It == Begin ? First : int(It - FLayout.Lines.begin()) - 1;
    // A position that is both one line's end and the next line's start goes to the earlier line,
    // where the caret shows after the last character.
    if (AtLineEnd && Line > First && FLayout.Lines[Line].StartPos == P.Pos)
        --Line;
    return Line;
}

TRDLayoutPos TRDLayoutGeometry::PosAtPoint(qreal X, qreal Y) const
{
    const int Line = FLayout.LineAtY(Y);
    // No line at Y yields a default position.
    if (Line < 0)
        return {};
    return {FLayout.Lines[Line].Para, XToPos(Line, X)};
}

TRDLayoutPos TRDLayoutGeometry::ItemToPos(int ItemNo, int Offs) const
{
    if (ItemNo < 0 || ItemNo >= int(FLayout.ItemPos.size()))
        return {};
    const bool Text = FData.GetItem(ItemNo)->StyleNo >= 0;
    // Text offset 1 becomes position 0 of the item; offsets beyond the item clamp to its length.
    const int Rel = std::clamp(Text ? Offs - 1 : Offs, 0, FLayout.ItemLen[ItemNo]);
    return {FLayout.ItemPara[ItemNo], FLayout.ItemPos[ItemNo] + Rel};
}

bool TRDLayoutGeometry::IsHiddenItem(int ItemNo) const
{
    // Only zero-length items can be hidden: a zero-length object always counts, zero-length text
    // only when its style is hidden.
    if (FLayout.ItemLen[ItemNo] > 0)
        return false;
    const TCustomRDItemInfo* Item = FData.GetItem(ItemNo);
    if (Item->StyleNo < 0)
        return true;
    const size_t No = size_t(Item->StyleNo);
    return FLayout.TextLook(int(No)).Hidden;
}

void TRDLayoutGeometry::PosToItem(const TRDLayoutPos& P, int& ItemNo, int& Offs, bool PreferNext) const
{
    ItemNo = -1;
    Offs = 0;
    if (P.Para < 0 || P.Para >= int(FLayout.Paras.size()))
        return;
    const TRDLayoutPara& Para = FLayout.Paras[P.Para];
    // The first and the last visible item that touch the position: at a
    // boundary the first one ends there and the last one begins there.
    int First = -1, Last = -1;
    // Items run in position order, so the loop stops once an item starts after Pos.
    for (int I = Para.FirstItem; I <= Para.LastItem; ++I) {
        const int S = FLayout.ItemPos[I];
        if (S > P.Pos)
            break;
        if (P.Pos > S + FLayout.ItemLen[I] || IsHiddenItem(I))
            continue;
        if (First < 0)
            First = I;
        Last = I;
    }
    // At a boundary PreferNext picks the item that begins there, otherwise the one that ends
    // there; when no visible item touches Pos, the paragraph's first item is used.
    int Chosen = PreferNext ? Last : First;
    if (Chosen < 0)
        Chosen = Para.FirstItem;
    ItemNo = Chosen;
    const int Rel = P.Pos - FLayout.ItemPos[Chosen];
    // Text offsets are counted from 1, so position ItemPos+3 gives offset 4; an object only has
    // offset 0 before it and 1 after it.
    Offs = FData.GetItem(Chosen)->StyleNo >= 0 ? Rel + 1 : std::clamp(Rel, 0, 1);
}
