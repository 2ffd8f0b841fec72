/*
 * Writes the style changes made in a rich document back into its RTF source text and keeps each
 * source piece's position in step with that text. ForEachItem and ForEachItemAll walk every item,
 * going down into table cells, note documents and root headers and footers; the public functions
 * are built on that walk. StoreMarks treats piece positions as places in Text, which
 * PiecesToTextPlaces makes from the reader's byte offsets. It compares each piece's read style
 * with the item's current style, hands the sorted differences to RDMarkStoredText, and changes
 * Data only after that succeeds.
 */
#include "app/MarkStore.h"

#include "app/RtfBytes.h"

#include "platform/richdoc/model/RDData.h"
#include "platform/richdoc/model/RDItem.h"
#include "platform/richdoc/model/RDNoteItem.h"
#include "platform/richdoc/model/RDStyle.h"
#include "platform/richdoc/model/RDTableItem.h"

#include <algorithm>

namespace {

using TItemVisit = std::function<void(TCustomRDData&, int, TCustomRDItemInfo&)>;

// Items First..Last of Data, with whatever documents they hold: cells, notes, boxes.
void ForEachItem(TCustomRDData& Data, int First, int Last, const TItemVisit& Visit)
{
    // First is raised to 0 and Last lowered to the last item, so a range past the end is trimmed;
    // empty data gives Last = -1 and no visit.
    Last = std::min(Last, Data.ItemCount() - 1);
    for (int I = std::max(0, First); I <= Last; ++I) {
        TCustomRDItemInfo& Item = *Data.GetItem(I);
        Visit(Data, I, Item);
        // The item is visited before the documents it holds, and null cells are skipped.
        if (auto* Table = dynamic_cast<TRDTableItemInfo*>(&Item)) {
            for (const TRDTableRow& Row : Table->Rows)
                for (const auto& Cell : Row.Cells)
                    if (Cell)
                        ForEachItem(*Cell, 0, Cell->ItemCount() - 1, Visit);
        } else if (auto* Note = dynamic_cast<TCustomRDNoteItemInfo*>(&Item); Note && Note->Document) {
            ForEachItem(*Note->Document, 0, Note->Document->ItemCount() - 1, Visit);
        }
    }
}

void ForEachItemAll(TCustomRDData& Data, const TItemVisit& Visit)
{
    ForEachItem(Data, 0, Data.ItemCount() - 1, Visit);
    const TRDDataRootProperties* Root = Data.GetRootProperties();
    if (!Root)
        return;
    // A root can give back Data itself as a part, and that check keeps the body from being walked
    // twice.
    for (int Kind = 0; Kind < KHeaderFooterKinds; ++Kind)
        if (TCustomRDData* Part = Root->GetHeaderFooter(TRDFullHeaderFooterType(Kind)); Part && Part != &Data)
            ForEachItem(*Part, 0, Part->ItemCount() - 1, Visit);
}

// Items with a negative StyleNo have no text style of their own, so the associated text style
// stands in for them.
int TextStyleOf(const TCustomRDItemInfo& Item)
{
    return Item.StyleNo >= 0 ? Item.StyleNo : Item.AssociatedTextStyleNo();
}

void SetTextStyle(TCustomRDItemInfo& Item, int StyleNo)
{
    if (Item.StyleNo >= 0)
        Item.StyleNo = StyleNo;
    else
        Item.SetAssociatedTextStyleNo(StyleNo);
}

bool IsAutomatic(TAlphaColor Color)
{
    // The reader gives an automatic colour as black.
    return Color == TAlphaColors::Null || Color == TAlphaColors::Black;
}

bool Underlined(const TCustomRDFontInfo& Font)
{
    return Font.Style.Contains(fsUnderline);
}

// What makes characters of style Old show as style New, in the three properties a mark sets.
TRDMark MarkBetween(const TCustomRDFontInfo& New, const TCustomRDFontInfo& Old)
{
    TRDMark Mark;
    if (New.BackColor != Old.BackColor)
        Mark.BackColor = New.BackColor;
    // Null and black both count as automatic, so a change between them sets no colour; a TextColor
    // of 0 sets automatic.
    if (New.Color != Old.Color && !(IsAutomatic(New.Color) && IsAutomatic(Old.Color)))
        Mark.TextColor = IsAutomatic(New.Color) ? 0 : New.Color;
    if (Underlined(New) != Underlined(Old) || (Underlined(New) && New.UnderlineType != Old.UnderlineType))
        Mark.Underline = Underlined(New) ? int(New.UnderlineType) : -1;
    return Mark;
}

// A piece and the style it takes once the text edit has succeeded.
struct TChanged
{
    TRDSourcePiece* Piece = nullptr;
    int StyleNo = 0;
};

} // namespace

void ForEachSourcePieces(TCustomRDData& Data, const std::function<void(TRDSourcePieces&)>& Visit)
{
    ForEachItemAll(Data, [&](TCustomRDData&, int, TCustomRDItemInfo& Item) {
        if (Item.SourcePieces)
            Visit(*Item.SourcePieces);
    });
}

bool HasSourcePieces(const TCustomRDData& Data)
{
    // Only the walk is not const.
    bool All = true;
    ForEachItemAll(const_cast<TCustomRDData&>(Data),
                   [&](TCustomRDData& Owner, int ItemNo, TCustomRDItemInfo& Item) {
                       // Only text items with non-empty text count, so data with no text, or no
                       // items, gives true.
                       if (Item.StyleNo >= 0 && !Item.SourcePieces && !Owner.GetItemText(ItemNo).isEmpty())
                           All = false;
                   });
    return All;
}

void PiecesToTextPlaces(TCustomRDData& Data, const QString& Text)
{
    // A piece the read could not tell the style of stands as read.
    ForEachItemAll(Data, [&](TCustomRDData&, int, TCustomRDItemInfo& Item) {
        if (Item.SourcePieces)
            for (TRDSourcePiece& Piece : *Item.SourcePieces)
                if (Piece.SourceStyleNo < 0)
                    Piece.SourceStyleNo = TextStyleOf(Item);
    });
    const std::vector<TRtfBytePlace> Places = RtfBytePlacesOf(Text);
    if (Places.empty())
        return;
    // upper_bound finds the last place at or below At, and the first place has Byte 0, so prev is
    // valid for any At of 0 or more. With "ab", one character above U+00FF, then "c", the places
    // are {0,0}, the group at 2, the escape at 7, the brace at 15, then {16,3,along}. At 16 gives
    // 3, and At 10, inside the escape, gives 2.
    auto PlaceOf = [&](qint64 At) {
        auto It = std::upper_bound(Places.begin(), Places.end(), At,
                                   [](qint64 B, const TRtfBytePlace& P) { return B < P.Byte; });
        const TRtfBytePlace& A = *std::prev(It);
        return A.Along ? A.Place + qsizetype(At - A.Byte) : A.Place;
    };
    ForEachSourcePieces(Data, [&](TRDSourcePieces& Pieces) {
        for (TRDSourcePiece& Piece : Pieces) {
            if (!Piece.HasSource())
                continue;
            Piece.SrcStart = PlaceOf(Piece.SrcStart);
            Piece.SrcEnd = PlaceOf(Piece.SrcEnd);
        }
    });
}

TMarkStore StoreMarks(QString& Text, std::vector<TRDMarkWrap>& Wraps, TCustomRDData& Data,
                      const std::vector<TCustomRichDocEdit::TConvertedItems>* Converted)
{
    TMarkStore Store;
    const TRDStyle* Style = Data.GetRDStyle();
    if (!Style)
        return Store;
    const int Styles = Style->TextStyles.Count();
    std::vector<TRDMarkRun> Runs;
    std::vector<TChanged> Changed;
    std::vector<std::pair<TCustomRDItemInfo*, int>> Unsourced;
    const TItemVisit Visit = [&](TCustomRDData&, int, TCustomRDItemInfo& Item) {
        const int Now = TextStyleOf(Item);
        if (!Item.SourcePieces || Now < 0 || Now >= Styles)
            return;
        // These sizes let one item's runs be dropped if a later piece of it has no source.
        const size_t RunsBefore = Runs.size();
        const size_t ChangedBefore = Changed.size();
        for (TRDSourcePiece& Piece : *Item.SourcePieces) {
            if (Piece.SourceStyleNo == Now || Piece.SourceStyleNo < 0 || Piece.SourceStyleNo >= Styles)
                continue;
            const TRDMark Mark =
                MarkBetween(*Style->TextStyles[Now], *Style->TextStyles[Piece.SourceStyleNo]);
            if (Mark.IsEmpty())
                continue;
            if (!Piece.HasSource()) {
                // The item goes back to what the text gives it, all of it.
                Runs.resize(RunsBefore);
                Changed.resize(ChangedBefore);
                Unsourced.emplace_back(&Item, Piece.SourceStyleNo);
                return;
            }
            Runs.push_back({qsizetype(Piece.SrcStart), qsizetype(Piece.SrcEnd), Mark});
            Changed.push_back({&Piece, Now});
        }
    };
    // With Converted, only the listed item ranges are walked, with no headers or footers.
    if (Converted) {
        for (const TCustomRichDocEdit::TConvertedItems& Items : *Converted)
            if (Items.Data)
                ForEachItem(*Items.Data, Items.First, Items.Last, Visit);
    } else {
        ForEachItemAll(Data, Visit);
    }
    // Runs with equal starts keep the order of the walk.
    std::stable_sort(Runs.begin(), Runs.end(),
                     [](const TRDMarkRun& A, const TRDMarkRun& B) { return A.Start < B.Start; });
    TRDMarkEdit Edit;
    // On failure Data is left as it was, because every change to it comes below.
    if (!RDMarkStoredText(Text, Runs, Wraps, Edit)) {
        Store.NoColorPlace = true;
        return Store;
    }
    // Nothing below allocates.
    for (const TChanged& Piece : Changed)
        Piece.Piece->SourceStyleNo = Piece.StyleNo;
    for (const auto& [Item, StyleNo] : Unsourced)
        SetTextStyle(*Item, StyleNo);
    Store.Unsourced = !Unsourced.empty();
    Store.Changed = Edit.Changed();
    // When the text is unchanged, every piece position is still valid.
    if (!Store.Changed)
        return Store;
    ForEachSourcePieces(Data, [&](TRDSourcePieces& Pieces) {
        for (TRDSourcePiece& Piece : Pieces) {
            if (!Piece.HasSource())
                continue;
            // Piece starts and ends go through separate maps, so that words inserted at a boundary
            // fall on the right side of it.
            Piece.SrcStart = Edit.MapStart(qsizetype(Piece.SrcStart));
            Piece.SrcEnd = Edit.MapEnd(qsizetype(Piece.SrcEnd));
        }
    });
    return Store;
}
