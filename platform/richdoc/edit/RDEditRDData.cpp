// The editor document's half of inserting at the caret: deleting the
// selection, opening the text where new items go, and mending the seams
// once the reader has placed them.
#include "platform/richdoc/edit/RDEditRDData.h"
#include "platform/richdoc/model/RDItem.h"
#include "platform/richdoc/model/RDNoteItem.h"
#include "platform/richdoc/model/RDStyle.h"
#include "platform/richdoc/model/RDTableItem.h"

#include <algorithm>

TRDEditRDData::~TRDEditRDData() = default;

namespace {

// Items that may share a line with nothing else (tables, breaks) and list
// markers, which only ever begin a paragraph.
bool StandsAlone(const TCustomRDItemInfo& Item)
{
    return Item.StyleNo == rdsoListMarker || Item.GetBoolValue(rdbpFullWidth);
}

int ItemLength(const TCustomRDData& Data, int ItemNo)
{
    return Data.GetItem(ItemNo)->IsText() ? int(Data.GetItemText(ItemNo).size()) : 1;
}

// A position counted in characters from the document's end (each non-text item
// and each line start counts one). Joining and splitting text items before
// the end leave it where it is, so the caret survives the tidying up.
qint64 DistanceFromEnd(const TCustomRDData& Data, int ItemNo, int Offs)
{
    qint64 Distance = 0;
    for (int I = Data.ItemCount() - 1; I > ItemNo; --I)
        Distance += ItemLength(Data, I) + (Data.IsFromNewLine(I) ? 1 : 0);
    if (Data.GetItem(ItemNo)->IsText())
        Distance += std::max(0, ItemLength(Data, ItemNo) - (Offs - 1));
    else
        Distance += Offs <= 0 ? 1 : 0;
    return Distance;
}

void PositionFromEnd(const TCustomRDData& Data, qint64 Distance, int& ItemNo, int& Offs)
{
    qint64 Acc = 0;
    for (int I = Data.ItemCount() - 1; I >= 0; --I) {
        const int Len = ItemLength(Data, I);
        if (Distance <= Acc + Len) {
            ItemNo = I;
            const int Back = int(Distance - Acc);
            Offs = Data.GetItem(I)->IsText() ? Len - Back + 1 : (Back == 0 ? 1 : 0);
            return;
        }
        Acc += Len;
        if (Data.IsFromNewLine(I) && I > 0) {
            if (Distance == Acc + 1 && I < Data.ItemCount()) {
                ItemNo = I - 1;
                Offs = Data.GetOffsAfterItem(I - 1);
                return;
            }
            ++Acc;
        }
    }
    ItemNo = 0;
    Offs = Data.ItemCount() > 0 ? Data.GetOffsBeforeItem(0) : 0;
}

bool StyleProtects(const TCustomRDData& Data, int StyleNo, TRDProtectOption Option)
{
    const TRDStyle* Style = Data.GetRDStyle();
    return Style && StyleNo >= 0 && StyleNo < Style->TextStyles.Count() &&
           Style->TextStyles[StyleNo]->Protection.Contains(Option);
}

// Gives every item of the paragraph that begins at ParaStart the paragraph style ParaNo.
void SetParaNo(TCustomRDData& Data, int ParaStart, int ParaNo)
{
    for (int I = ParaStart; I < Data.ItemCount() && (I == ParaStart || !Data.IsParaStart(I)); ++I)
        Data.GetItem(I)->ParaNo = ParaNo;
}

} // namespace

// ------------------------------------------------------------------ protection

bool TRDEditRDData::CanDeleteSelection() const
{
    if (!SelectionExists())
        return true;
    int SN, SO, EN, EO;
    GetNormalizedSelectionBounds(SN, SO, EN, EO);
    if (SN < 0 || EN >= ItemCount())
        return true;
    for (int I = SN; I <= EN; ++I) {
        const TCustomRDItemInfo* Item = GetItem(I);
        const bool Touched =
            !((I == SN && SO >= GetOffsAfterItem(I)) || (I == EN && EO <= GetOffsBeforeItem(I)));
        if (!Touched)
            continue;
        if (Item->IsText()) {
            if (StyleProtects(*this, Item->StyleNo, rdprDeleteProtect) ||
                StyleProtects(*this, Item->StyleNo, rdprModifyProtect))
                return false;
        } else if (const auto* NonText = dynamic_cast<const TRDNonTextItemInfo*>(Item);
                   NonText && NonText->DeleteProtect) {
            return false;
        }
    }
    return true;
}

bool TRDEditRDData::CanInsertAtCaret() const
{
    int SN, SO, EN, EO;
    GetSelectionBounds(SN, SO, EN, EO);
    if (EN < 0 || EN >= ItemCount() || !GetItem(EN)->IsText())
        return true;
    const bool Inside = EO > GetOffsBeforeItem(EN) && EO < GetOffsAfterItem(EN);
    return !(Inside && StyleProtects(*this, GetItem(EN)->StyleNo, rdprModifyProtect));
}

// ------------------------------------------------------------------ deleting

bool TRDEditRDData::DeleteSelectionItems()
{
    if (!SelectionExists())
        return false;
    int SN, SO, EN, EO;
    GetNormalizedSelectionBounds(SN, SO, EN, EO);
    if (SN < 0 || EN < 0 || SN >= ItemCount() || EN >= ItemCount())
        return false;
    const int StartPara = GetFirstParaItem(SN);
    const bool Crosses = StartPara != GetFirstParaItem(EN);
    const int ParaNo = GetItemPara(StartPara);

    // Cut text items at the ends so that whole items D0..D1 are the selection.
    int D0 = SN;
    if (SO >= GetOffsAfterItem(SN)) {
        D0 = SN + 1;
    } else if (SO > GetOffsBeforeItem(SN)) {
        D0 = SplitTextItem(SN, SO);
        if (EN == SN)
            EO -= SO - 1;
        ++EN;
    }
    int D1 = EN;
    if (EO <= GetOffsBeforeItem(EN))
        D1 = EN - 1;
    else if (EO < GetOffsAfterItem(EN))
        SplitTextItem(EN, EO);
    // Items after the cut that still belong to the paragraph the selection ends in.
    const int RestOfEndPara = GetLastParaItem(EN) - D1;
    const bool NothingBefore = D0 == StartPara && D0 <= D1;

    int EmptyStyle = 0;
    if (D0 <= D1) {
        EmptyStyle = GetItem(D0)->IsText() ? GetItem(D0)->StyleNo : 0;
        const bool PageBreak = NothingBefore && GetItem(D0)->PageBreakBefore();
        DeleteItems(D0, D1 - D0 + 1);
        if (PageBreak && D0 < ItemCount() && RestOfEndPara > 0)
            GetItem(D0)->SetPageBreakBefore(true);
    }
    const int K = D0;
    if (RestOfEndPara > 0 && (Crosses || NothingBefore)) {
        TCustomRDItemInfo* Item = GetItem(K);
        if (!NothingBefore && !StandsAlone(*Item) && !StandsAlone(*GetItem(K - 1))) {
            Item->SetSameAsPrev(true);
            SetParaNo(*this, GetFirstParaItem(K), ParaNo);
        } else {
            Item->SetSameAsPrev(false);
            Item->SetBR(false);
            SetParaNo(*this, K, ParaNo);
        }
    } else if (RestOfEndPara <= 0 && NothingBefore) {
        // The paragraph lost all it had: it stays, empty, as word processors keep it.
        auto Empty = RDCreateItemByStyleNo(this, EmptyStyle);
        Empty->ParaNo = ParaNo;
        InsertItem(K, QString(), std::move(Empty));
    }
    const int CaretItem = NothingBefore ? K : K - 1;
    const int CaretOffs = NothingBefore ? GetOffsBeforeItem(CaretItem) : GetOffsAfterItem(CaretItem);
    SetSelectionBounds(CaretItem, CaretOffs, CaretItem, CaretOffs);
    Changed();
    return true;
}

// ------------------------------------------------------------------ inserting

int TRDEditRDData::DoBeforeInsertingFromStream()
{
    FInsertContinuesPara = false;
    FInsertParaNo = 0;
    FFirstInsertPending = true;
    FInsertRefused = false;
    if (IsEmpty()) {
        FInsertIndex = 0;
        FItemsAfterInsertion = 0;
        return 0;
    }
    int SN, SO, C, O;
    GetSelectionBounds(SN, SO, C, O);
    C = std::clamp(C, 0, ItemCount() - 1);
    int Index;
    if (O <= GetOffsBeforeItem(C))
        Index = C;
    else if (O >= GetOffsAfterItem(C))
        Index = C + 1;
    else
        Index = SplitTextItem(C, O);
    FInsertContinuesPara =
        (Index > C || !IsParaStart(C)) && !StandsAlone(*GetItem(Index - 1 >= 0 ? Index - 1 : 0));
    if (Index == 0)
        FInsertContinuesPara = false;
    FInsertParaNo = GetItemPara(C);
    FInsertIndex = Index;
    FItemsAfterInsertion = ItemCount() - Index;
    // At a paragraph's end what follows is the next paragraph, which stays one.
    FTailInCaretPara = Index < ItemCount() && (!IsParaStart(Index) || !FInsertContinuesPara);
    return Index;
}

bool TRDEditRDData::InsertFirstRDFItem(int Index, QString& Text, std::unique_ptr<TCustomRDItemInfo> Item,
                                       bool EditFlag, bool& FullReformat, int& NewListNo,
                                       TCustomRDItemInfo*& Placed)
{
    if (EditFlag && Item && FFirstInsertPending) {
        FFirstInsertPending = false;
        if (!CanInsertAtCaretIndex(Index)) {
            FInsertRefused = true;
            return false;
        }
        if (FInsertContinuesPara && !StandsAlone(*Item)) {
            Item->SetSameAsPrev(true);
            Item->ParaNo = FInsertParaNo;
        } else if (!Item->SameAsPrev() || Index == 0 || !FInsertContinuesPara) {
            Item->SetSameAsPrev(false);
            Item->SetBR(false);
        }
    }
    return TCustomRDData::InsertFirstRDFItem(Index, Text, std::move(Item), EditFlag, FullReformat, NewListNo,
                                             Placed);
}

// The caret was split inside protected text when both sides are one protected run.
bool TRDEditRDData::CanInsertAtCaretIndex(int Index) const
{
    if (Index <= 0 || Index >= ItemCount())
        return true;
    const TCustomRDItemInfo* Before = GetItem(Index - 1);
    const TCustomRDItemInfo* After = GetItem(Index);
    return !(Before->IsText() && After->SameAsPrev() && After->StyleNo == Before->StyleNo &&
             StyleProtects(*this, Before->StyleNo, rdprModifyProtect));
}

void TRDEditRDData::DoAfterInsertingFromStream(int, int, bool)
{
    FFirstInsertPending = false;
    if (IsEmpty())
        return;
    int Tail = ItemCount() - FItemsAfterInsertion;
    if (FTailInCaretPara && Tail > FInsertIndex + 1 && Tail < ItemCount() &&
        GetItem(Tail - 2)->StyleNo == rdsoListMarker && GetItem(Tail - 1)->IsText() &&
        GetItemText(Tail - 1).isEmpty() && IsParaStart(Tail - 2)) {
        // The paragraph a final paragraph end opened inside a list holds only
        // its marker; what follows the caret joins it, and is no list item.
        DeleteItems(Tail - 2, 1);
        GetItem(Tail - 2)->SetSameAsPrev(false);
        --Tail;
    }
    if (FTailInCaretPara && Tail > FInsertIndex && Tail < ItemCount()) {
        // What follows the insertion continues the last inserted paragraph,
        // as a paste ends where the pasted text ends.
        TCustomRDItemInfo* TailItem = GetItem(Tail);
        const int LastPara = GetFirstParaItem(Tail - 1);
        if (!StandsAlone(*TailItem) && !StandsAlone(*GetItem(Tail - 1))) {
            const bool OnlyEmpty =
                LastPara == Tail - 1 && GetItem(LastPara)->IsText() && GetItemText(LastPara).isEmpty();
            const int ParaNo = OnlyEmpty ? TailItem->ParaNo : GetItemPara(LastPara);
            TailItem->SetSameAsPrev(true);
            SetParaNo(*this, LastPara, ParaNo);
        } else if (TailItem->SameAsPrev() || TailItem->BR()) {
            TailItem->SetSameAsPrev(false);
            TailItem->SetBR(false);
            SetParaNo(*this, Tail, FInsertParaNo);
        }
    }
    // The caret goes after the new items: before the rest of its paragraph, or
    // at the end of the last new item when the next paragraph follows.
    const bool BeforeTail = FTailInCaretPara && Tail < ItemCount();
    int CaretItem = BeforeTail ? Tail : std::clamp(Tail - 1, 0, ItemCount() - 1);
    int CaretOffs = BeforeTail ? GetOffsBeforeItem(CaretItem) : GetOffsAfterItem(CaretItem);
    const qint64 Distance = DistanceFromEnd(*this, CaretItem, CaretOffs);
    const int First = GetFirstParaItem(std::clamp(FInsertIndex - 1, 0, ItemCount() - 1));
    const int Last = GetLastParaItem(std::min(Tail, ItemCount() - 1));
    NormalizeItemRange(First, Last, true);
    PositionFromEnd(*this, Distance, CaretItem, CaretOffs);
    SetSelectionBounds(CaretItem, CaretOffs, CaretItem, CaretOffs);
    Changed();
}

// ------------------------------------------------------------------ the cell being edited

TRDNoteData* RDBoxDocument(const TCustomRDItemInfo& Item)
{
    const auto* Box = dynamic_cast<const TRDSidenoteItemInfo*>(&Item);
    return Box ? Box->Document.get() : nullptr;
}

void TRDEditRDData::SetChosenCells(std::vector<TChosenCell> Path, bool Range)
{
    FChosenCells = std::move(Path);
    FChosenRange = Range && !FChosenCells.empty();
}

TCustomRDFormattedData* TRDEditRDData::ChosenDocAt(size_t Depth) const
{
    const TCustomRDFormattedData* Doc = this;
    for (size_t I = 0; I < Depth && I < FChosenCells.size(); ++I) {
        const TChosenCell& Step = FChosenCells[I];
        if (Step.ItemNo < 0 || Step.ItemNo >= Doc->ItemCount())
            return nullptr;
        if (Step.IsBox()) {
            Doc = RDBoxDocument(*Doc->GetItem(Step.ItemNo));
        } else {
            const auto* Table = dynamic_cast<const TRDTableItemInfo*>(Doc->GetItem(Step.ItemNo));
            Doc = Table ? Table->Cells(Step.Row, Step.Col) : nullptr;
        }
        if (!Doc)
            return nullptr;
    }
    // The documents are the editor's own; only this walk is const.
    return const_cast<TCustomRDFormattedData*>(Doc);
}

TCustomRDData* TRDEditRDData::GetChosenRDData() const
{
    const size_t Depth = FChosenCells.size() - (FChosenRange ? 1 : 0);
    if (FChosenCells.empty() || Depth == 0)
        return nullptr;
    return ChosenDocAt(Depth);
}
