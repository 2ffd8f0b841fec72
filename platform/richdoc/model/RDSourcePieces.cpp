/*
 * Maps runs of an item's characters to ranges of the source text they were read from, one list of
 * pieces per item. A piece with no source range has -1 for both ends. Lists are created without
 * source, checked for full coverage, joined when items join and cut when an item splits. A walk
 * over each document in the tree, cells and notes included, gives every item a list and stamps
 * each piece with the style the item shows in.
 */
#include "platform/richdoc/model/RDSourcePieces.h"

#include "platform/richdoc/model/RDData.h"
#include "platform/richdoc/model/RDNoteItem.h"
#include "platform/richdoc/model/RDTableItem.h"

// A length of 0 or less gives an empty list, not a zero-length piece.
TRDSourcePieces RDPiecesWithoutSource(int Length, int SourceStyleNo)
{
    TRDSourcePieces Result;
    if (Length > 0)
        Result.push_back(TRDSourcePiece{0, Length, -1, -1, false, SourceStyleNo});
    return Result;
}

// Pieces must run back to back from 0 with none empty and end exactly at Length; a one-to-one
// piece spans as many source characters as it has characters. For example, pieces at 0 (3 chars)
// and 3 (2 chars) cover 5.
bool RDPiecesCover(const TRDSourcePieces& Pieces, int Length)
{
    int At = 0;
    for (const TRDSourcePiece& P : Pieces) {
        if (P.CharStart != At || P.CharCount <= 0)
            return false;
        if (P.HasSource() && (P.SrcEnd <= P.SrcStart || (P.OneToOne && P.SrcEnd - P.SrcStart != P.CharCount)))
            return false;
        At += P.CharCount;
    }
    return At == Length;
}

void RDAppendSourcePieces(std::unique_ptr<TRDSourcePieces>& Pieces, int Length, const TRDSourcePieces* Tail,
                          int TailLength)
{
    // Neither side has pieces, so the joined item keeps none either.
    if (!Pieces && !Tail)
        return;
    if (!Pieces)
        Pieces = std::make_unique<TRDSourcePieces>(RDPiecesWithoutSource(Length));
    if (!Tail) {
        // The tail's characters still need a piece to keep the list covering the whole item.
        if (TailLength > 0)
            Pieces->push_back(TRDSourcePiece{Length, TailLength, -1, -1, false, -1});
        return;
    }
    Pieces->reserve(Pieces->size() + Tail->size());
    // Merge example: Last covers source 10..13, and P starts at source 13 and ends at 15; they
    // become one piece over 10..15.
    for (TRDSourcePiece P : *Tail) {
        P.CharStart += Length;
        // Plain characters cut apart before come together again.
        if (!Pieces->empty()) {
            TRDSourcePiece& Last = Pieces->back();
            if (Last.HasSource() && Last.OneToOne && P.OneToOne && Last.SrcEnd == P.SrcStart &&
                Last.SourceStyleNo == P.SourceStyleNo) {
                Last.CharCount += P.CharCount;
                Last.SrcEnd = P.SrcEnd;
                continue;
            }
        }
        Pieces->push_back(P);
    }
}

// The returned tail's pieces count from 0 again. Splitting one-to-one chars 0..5 (source 20..25)
// at 2 leaves a head of 20..22 and a tail of 22..25.
std::unique_ptr<TRDSourcePieces> RDSplitSourcePieces(std::unique_ptr<TRDSourcePieces>& Pieces, int Offset)
{
    if (!Pieces)
        return nullptr;
    auto Tail = std::make_unique<TRDSourcePieces>();
    TRDSourcePieces Head;
    for (const TRDSourcePiece& P : *Pieces) {
        const int End = P.CharStart + P.CharCount;
        if (End <= Offset) {
            Head.push_back(P);
            continue;
        }
        if (P.CharStart >= Offset) {
            TRDSourcePiece T = P;
            T.CharStart -= Offset;
            Tail->push_back(T);
            continue;
        }
        TRDSourcePiece Before = P;
        TRDSourcePiece After = P;
        const int Cut = Offset - P.CharStart;
        Before.CharCount = Cut;
        After.CharStart = 0;
        After.CharCount = P.CharCount - Cut;
        if (P.HasSource() && P.OneToOne) {
            Before.SrcEnd = P.SrcStart + Cut;
            After.SrcStart = P.SrcStart + Cut;
        } else {
            // One escape cannot be cut: neither side can be told apart in the source.
            Before.SrcStart = Before.SrcEnd = After.SrcStart = After.SrcEnd = -1;
            Before.OneToOne = After.OneToOne = false;
        }
        Head.push_back(Before);
        Tail->push_back(After);
    }
    *Pieces = std::move(Head);
    return Tail;
}

// Each item is visited before the cells of its table or its note's document, so the order follows
// reading order.
void RDForEachItemInTree(TCustomRDData& Data,
                         const std::function<void(TCustomRDData& Doc, int ItemNo)>& Visit)
{
    for (int I = 0; I < Data.ItemCount(); ++I) {
        Visit(Data, I);
        TCustomRDItemInfo* Item = Data.GetItem(I);
        if (auto* Table = dynamic_cast<TRDTableItemInfo*>(Item)) {
            for (int R = 0; R < Table->RowCount(); ++R)
                for (int C = 0; C < Table->ColCount(); ++C)
                    if (TRDTableCellData* Cell = Table->Cells(R, C))
                        RDForEachItemInTree(*Cell, Visit);
        } else if (auto* Note = dynamic_cast<TCustomRDNoteItemInfo*>(Item); Note && Note->Document) {
            RDForEachItemInTree(*Note->Document, Visit);
        }
    }
}

void RDCompleteSourcePieces(TCustomRDData& Data)
{
    RDForEachItemInTree(Data, [](TCustomRDData& Doc, int ItemNo) {
        TCustomRDItemInfo* Item = Doc.GetItem(ItemNo);
        const int Style = Doc.GetActualStyle(Item);
        // A non-text item without a style stays without pieces; one that already has pieces is
        // still stamped below.
        if (!Item->SourcePieces) {
            if (!Item->IsText() && Style < 0)
                return;
            // A non-text item stands for one character.
            const int Length = Item->IsText() ? static_cast<int>(Doc.GetItemText(ItemNo).size()) : 1;
            Item->SourcePieces = std::make_unique<TRDSourcePieces>(RDPiecesWithoutSource(Length));
        }
        for (TRDSourcePiece& P : *Item->SourcePieces)
            P.SourceStyleNo = Style;
    });
}
