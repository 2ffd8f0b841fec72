/*
 * Holds a document as a vector of entries, each pairing an item with its text, together with the
 * operations that add, insert, split, join and remove entries; most edits end in Changed, which
 * tells the root's host. A nested document reaches its style collection, root properties, events
 * and host by walking GetParentData up to the root; at the root these base methods fall back on
 * one shared set of detached defaults. Offsets inside a text item run from 1 before its first
 * character to n+1 after its last, while a non-text item has only 0 and 1. The formatted subclass
 * adds a selection kept as item/offset pairs, and the root subclass owns or borrows the style
 * collection and owns the header and footer documents.
 */
#include "platform/richdoc/model/RDData.h"

#include <algorithm>
#include <cmath>

// ---------------------------------------------------------- TRDDataRootProperties

namespace {

// Type indexes the array directly, so it must be 0, 1 or 2, in the order normal, first page, even
// pages.
TRDFullHeaderFooterType HeaderKind(TRDHFType Type)
{
    static constexpr TRDFullHeaderFooterType KKinds[] = {rdfhftNormalHeader, rdfhftFirstPageHeader,
                                                         rdfhftEvenPagesHeader};
    return KKinds[Type];
}

// Each footer follows its header in TRDFullHeaderFooterType.
TRDFullHeaderFooterType FooterKind(TRDHFType Type)
{
    return static_cast<TRDFullHeaderFooterType>(HeaderKind(Type) + 1);
}

} // namespace

void TRDDataRootProperties::SetHeader(TCustomRDData* Header, TRDHFType HeaderType)
{
    FHeaderFooter[HeaderKind(HeaderType)] = Header;
}

void TRDDataRootProperties::SetFooter(TCustomRDData* Footer, TRDHFType FooterType)
{
    FHeaderFooter[FooterKind(FooterType)] = Footer;
}

// True when any header or footer slot holds a document; passing null to SetHeader or SetFooter
// empties a slot.
bool TRDDataRootProperties::HasHeaderOrFooter() const
{
    return std::any_of(FHeaderFooter.begin(), FHeaderFooter.end(), [](auto* D) { return D != nullptr; });
}

// ---------------------------------------------------------- TRDDocParameters

double TRDDocParameters::ToTwipsFactor() const
{
    // PerInch is units per inch, and the factor is 1440 twips per inch over it: millimeters give
    // 1440/25.4 ≈ 56.69 twips per unit.
    double PerInch = 1;
    switch (Units) {
        case rduInches:
            PerInch = 1;
            break;
        case rduCentimeters:
            PerInch = 2.54;
            break;
        case rduMillimeters:
            PerInch = 25.4;
            break;
        case rduPicas:
            PerInch = 6;
            break;
        case rduPoints:
            PerInch = 72;
            break;
        case rduPixels:
            // Pixels follow the owner's UnitsPixelsPerInch, or 96 when there is no owner or the
            // value is not positive; at 96, one pixel is 15 twips.
            PerInch = (FOwner && FOwner->UnitsPixelsPerInch > 0) ? FOwner->UnitsPixelsPerInch : 96;
            break;
    }
    return 1440.0 / PerInch;
}

int TRDDocParameters::ToTwips(TRDLength Value) const
{
    // Rounded to the nearest twip: 10 mm gives 566.93, so 567.
    return RDRound(Value * ToTwipsFactor());
}

TRDLength TRDDocParameters::FromTwips(int Twips) const
{
    // Not rounded, so FromTwips(ToTwips(x)) can differ from x by up to half a twip.
    return Twips / static_cast<double>(ToTwipsFactor());
}

// ---------------------------------------------------------- TRDDataRootEvents

TRDDataRootEvents::~TRDDataRootEvents() = default;

// The default read handlers change nothing, so every out parameter comes back as it was passed in.
void TRDDataRootEvents::ReadHyperlink(TCustomRDData*, const QString&, const QString&, TRDLoadFormat, int&,
                                      QString&, QString&)
{}

void TRDDataRootEvents::ReadMergeField(TCustomRDData*, const QString&, const QString&, TRDLoadFormat, int&,
                                       QString&, QString&)
{}

void TRDDataRootEvents::ReadField(TCustomRDData*, const QString&, const TRDFieldContext&, TRDLoadFormat,
                                  TRDFieldResultData&, bool&)
{}

// By default the target is the item's tag, and there are no extras.
void TRDDataRootEvents::WriteHyperlink(int, TCustomRDData* RDData, int ItemNo, TRDSaveFormat, QString& Target,
                                       QString& Extras)
{
    Target = RDData->GetItemTag(ItemNo);
    Extras.clear();
}

// No picture by default; the flag is left as it was passed in.
std::unique_ptr<TRDGraphicFM> TRDDataRootEvents::ImportPicture(const QString&, int, int, bool&)
{
    return nullptr;
}

QString TRDDataRootEvents::GetImageFileName(const QString& FileName)
{
    return FileName;
}

// An empty name and, below, false: by default no item is written to a file of its own.
QString TRDDataRootEvents::SaveComponentToFile(const QString&, QWidget*, TCustomRDData*, int, TRDSaveFormat)
{
    return {};
}

bool TRDDataRootEvents::SaveItemToFile(const QString&, TCustomRDData*, int, TRDSaveFormat, QString&)
{
    return false;
}

void TRDDataRootEvents::Progress(TRDLongOperation, TRDProgressStage, int) {}

TRDAnsiString TRDDataRootEvents::GetExtraRTFCode(TRDRTFSaveArea, const void*, int, int, bool)
{
    return TRDAnsiString();
}

void TRDDataRootEvents::GetObjectPropertiesForSaving(TCustomRDData*, int, TRDSaveFormat,
                                                     TRDObjectExportProperties&)
{}

// -------------------------------------------------------------- TCustomRDData

namespace {

// What a document that belongs to no root falls back on, so that nothing
// dereferences a null style collection.
struct TDetachedDefaults
{
    TRDStyle Style;
    TRDDataRootProperties Properties;
    TRDDataRootEvents Events;
};

TDetachedDefaults& Detached()
{
    // A function-local static, built on first use and shared by every document that falls back on
    // it.
    static TDetachedDefaults D;
    return D;
}

} // namespace

TCustomRDData::TCustomRDData() = default;

TCustomRDData::~TCustomRDData() = default;

TCustomRDItemInfo* TCustomRDData::GetItem(int ItemNo) const
{
    // Throws instead of returning null, so each method below that calls GetItem first has its
    // index checked before it touches FItems.
    if (ItemNo < 0 || ItemNo >= ItemCount())
        throw ERichDocError(
            QStringLiteral("Item index %1 out of range (0..%2)").arg(ItemNo).arg(ItemCount() - 1));
    return FItems[static_cast<std::size_t>(ItemNo)].Item.get();
}

const QString& TCustomRDData::GetItemText(int ItemNo) const
{
    // Called only for its range check.
    GetItem(ItemNo);
    return FItems[static_cast<std::size_t>(ItemNo)].Text;
}

void TCustomRDData::SetItemText(int ItemNo, const QString& Text)
{
    TCustomRDItemInfo* Item = GetItem(ItemNo);
    // Own refers into the stored entry, so the assignment below changes the document's text in
    // place.
    QString& Own = FItems[static_cast<std::size_t>(ItemNo)].Text;
    // New characters have no known source.
    if (Item->SourcePieces && Own != Text)
        *Item->SourcePieces = RDPiecesWithoutSource(static_cast<int>(Text.size()));
    Own = Text;
    Changed();
}

void TCustomRDData::AppendItemText(int ItemNo, const QString& Text, const TRDSourcePieces* Pieces)
{
    TCustomRDItemInfo* Item = GetItem(ItemNo);
    QString& Own = FItems[static_cast<std::size_t>(ItemNo)].Text;
    // The current length is passed as the place where the new pieces start, so this call has to
    // come before Own grows.
    RDAppendSourcePieces(Item->SourcePieces, static_cast<int>(Own.size()), Pieces,
                         static_cast<int>(Text.size()));
    Own += Text;
    Changed();
}

int TCustomRDData::GetActualStyle(const TCustomRDItemInfo* Item) const
{
    // A non-text item reports the text style it is tied to.
    return Item->IsText() ? Item->StyleNo : Item->AssociatedTextStyleNo();
}

int TCustomRDData::IndexOfItem(const TCustomRDItemInfo* Item) const
{
    // Linear search by pointer; -1 when the item does not belong to this document.
    for (int I = 0; I < ItemCount(); ++I)
        if (FItems[static_cast<std::size_t>(I)].Item.get() == Item)
            return I;
    return -1;
}

bool TCustomRDData::IsParaStart(int ItemNo) const
{
    const TCustomRDItemInfo* Item = GetItem(ItemNo);
    // An item starts a paragraph when it starts a line other than by a line break (BR); item 0
    // always does.
    return ItemNo == 0 || (!Item->SameAsPrev() && !Item->BR());
}

bool TCustomRDData::IsFromNewLine(int ItemNo) const
{
    // Unlike IsParaStart, a BR item counts here, since it starts a new line inside its paragraph.
    return ItemNo == 0 || !GetItem(ItemNo)->SameAsPrev();
}

int TCustomRDData::GetFirstParaItem(int ItemNo) const
{
    // After the range check, walks back to the nearest paragraph start, which is item 0 at worst.
    GetItem(ItemNo);
    while (ItemNo > 0 && !IsParaStart(ItemNo))
        --ItemNo;
    return ItemNo;
}

int TCustomRDData::GetLastParaItem(int ItemNo) const
{
    // Walks forward until the next item starts a paragraph or the list ends.
    GetItem(ItemNo);
    while (ItemNo + 1 < ItemCount() && !IsParaStart(ItemNo + 1))
        ++ItemNo;
    return ItemNo;
}

bool TCustomRDData::PageBreaksBeforeItems(int ItemNo) const
{
    return GetItem(ItemNo)->PageBreakBefore();
}

void TCustomRDData::SetPageBreakBefore(int ItemNo, bool Value)
{
    GetItem(ItemNo)->SetPageBreakBefore(Value);
    Changed();
}

int TCustomRDData::GetOffsBeforeItem(int ItemNo) const
{
    // The caret before a text item's first character is offset 1; before a non-text item it is 0.
    return GetItem(ItemNo)->IsText() ? 1 : 0;
}

int TCustomRDData::GetOffsAfterItem(int ItemNo) const
{
    const TCustomRDItemInfo* Item = GetItem(ItemNo);
    if (!Item->IsText())
        return 1;
    const QString& Text = FItems[static_cast<std::size_t>(ItemNo)].Text;
    // A text of n characters ends at n+1, so "abc" ends at 4.
    if (!Text.isEmpty())
        return static_cast<int>(Text.size()) + 1;
    const TRDStyle* Style = GetRDStyle();
    // An empty text item whose style gives empty items a width ends at 2, so its before (1) and
    // after positions differ; a style number outside the collection counts as no width.
    const bool Wide = Style && Item->StyleNo < Style->TextStyles.Count() &&
                      Style->TextStyles[Item->StyleNo]->EmptyWidth > 0;
    return Wide ? 2 : 1;
}

// ------------------------------------------------------------------ adding

void TCustomRDData::PrepareAppended(TCustomRDItemInfo& Item, int ParaNo) const
{
    // Read first because either this item or the last one being full width keeps them off the same
    // line.
    const bool FullWidth = Item.GetBoolValue(rdbpFullWidth);
    // An explicit paragraph number, or an empty document, starts a new paragraph with its own
    // line; ParaNo -1 continues the last item's line and paragraph number, and in an empty
    // document gives 0.
    if (ParaNo >= 0 || FItems.empty()) {
        Item.SetSameAsPrev(false);
        Item.SetBR(false);
        Item.ParaNo = ParaNo >= 0 ? ParaNo : 0;
        return;
    }
    const TCustomRDItemInfo& Last = *FItems.back().Item;
    Item.ParaNo = Last.ParaNo;
    // Nothing shares a line with an item that fills it.
    if (FullWidth || Last.GetBoolValue(rdbpFullWidth)) {
        Item.SetSameAsPrev(false);
        Item.SetBR(false);
    } else {
        Item.SetSameAsPrev(true);
    }
}

TCustomRDItemInfo* TCustomRDData::AddItem(const QString& Text, std::unique_ptr<TCustomRDItemInfo> Item)
{
    // Appending is inserting at the end, so the Inserting and Inserted hooks and Changed run here
    // too.
    return InsertItem(ItemCount(), Text, std::move(Item));
}

TCustomRDItemInfo* TCustomRDData::AddNL(const QString& Text, int StyleNo, int ParaNo)
{
    // A negative style number is refused before any item is made.
    if (StyleNo < 0)
        throw ERichDocError(QStringLiteral("Text needs a text style, not %1").arg(StyleNo));
    auto Item = RDItemFactory().CreateTextItem(this);
    Item->StyleNo = StyleNo;
    PrepareAppended(*Item, ParaNo);
    return AddItem(Text, std::move(Item));
}

// Splits Text at CR, LF or CR LF into one text item per line, so an empty Text or a trailing break
// still adds an empty item. The first line uses FirstParaNo; later lines use OtherParaNo or, with
// AsSingleParagraph, stay in the first line's paragraph as line breaks.
void TCustomRDData::AddTextNL(const QString& Text, int StyleNo, int FirstParaNo, int OtherParaNo,
                              bool AsSingleParagraph)
{
    qsizetype Start = 0;
    bool First = true;
    int FirstItem = -1;
    while (true) {
        qsizetype End = Start;
        while (End < Text.size() && Text[End] != u'\r' && Text[End] != u'\n')
            ++End;
        const QString Line = Text.mid(Start, End - Start);
        if (First) {
            AddNL(Line, StyleNo, FirstParaNo);
            FirstItem = ItemCount() - 1;
        } else if (AsSingleParagraph) {
            // -1 puts the item on the last item's line; SetBR then turns that into a line break
            // inside the paragraph.
            TCustomRDItemInfo* Item = AddNL(Line, StyleNo, -1);
            Item->SetBR(true);
            // Every line takes the first line's paragraph number, whatever the item before it had.
            Item->ParaNo = GetItem(FirstItem)->ParaNo;
        } else {
            AddNL(Line, StyleNo, OtherParaNo);
        }
        First = false;
        // Stops after the last line; otherwise Start skips the break, so "a\r\nb" gives "a" and
        // "b", while "a\r\rb" gives "a", "" and "b".
        if (End >= Text.size())
            break;
        // CR LF is one line break.
        Start = End + ((Text[End] == u'\r' && End + 1 < Text.size() && Text[End + 1] == u'\n') ? 2 : 1);
    }
}

TRDTabItemInfo* TCustomRDData::AddTab(int TextStyleNo, int ParaNo)
{
    auto Item = RDItemFactory().CreateTabItem(this);
    Item->TextStyleNo = TextStyleNo;
    PrepareAppended(*Item, ParaNo);
    return static_cast<TRDTabItemInfo*>(AddItem(QString(), std::move(Item)));
}

TRDBreakItemInfo* TCustomRDData::AddBreak(TRDStyleLength Width, TRDBreakStyle Style, TAlphaColor Color)
{
    auto Item = std::make_unique<TRDBreakItemInfo>(this);
    // A break is at least 1 wide. Passing a non-negative ParaNo makes it start a line of its own,
    // with the last item's paragraph number, or 0 in an empty document.
    Item->LineWidth = std::max(Width, 1);
    Item->Style = Style;
    Item->Color = Color;
    PrepareAppended(*Item, FItems.empty() ? 0 : FItems.back().Item->ParaNo);
    return static_cast<TRDBreakItemInfo*>(AddItem(QString(), std::move(Item)));
}

TRDGraphicItemInfo* TCustomRDData::AddPicture(const QString& Name, std::unique_ptr<TRDGraphicFM> Graphic,
                                              int ParaNo, TRDVAlign VAlign, const QString& Tag,
                                              TRDStyleLength Width, TRDStyleLength Height)
{
    auto Item = std::make_unique<TRDGraphicItemInfo>(this);
    Item->Image = std::move(Graphic);
    Item->VAlign = VAlign;
    Item->Tag = Tag;
    // Negative sizes clamp to 0.
    Item->ImageWidth = std::max(Width, 0);
    Item->ImageHeight = std::max(Height, 0);
    PrepareAppended(*Item, ParaNo);
    return static_cast<TRDGraphicItemInfo*>(AddItem(Name, std::move(Item)));
}

TRDHotGraphicItemInfo* TCustomRDData::AddHotPicture(const QString& Name,
                                                    std::unique_ptr<TRDGraphicFM> Graphic, int ParaNo,
                                                    TRDVAlign VAlign, const QString& Tag)
{
    auto Item = std::make_unique<TRDHotGraphicItemInfo>(this);
    Item->Image = std::move(Graphic);
    Item->VAlign = VAlign;
    Item->Tag = Tag;
    PrepareAppended(*Item, ParaNo);
    return static_cast<TRDHotGraphicItemInfo*>(AddItem(Name, std::move(Item)));
}

// -------------------------------------------------------- inserting, deleting

TCustomRDItemInfo* TCustomRDData::InsertItem(int Index, QString Text, std::unique_ptr<TCustomRDItemInfo> Item)
{
    // A null item is an error here, while InsertFirstRDFItem takes one as nothing to do.
    if (!Item)
        throw ERichDocError(QStringLiteral("No item to insert"));
    // Index may equal ItemCount, which appends.
    if (Index < 0 || Index > ItemCount())
        throw ERichDocError(
            QStringLiteral("Insertion index %1 out of range (0..%2)").arg(Index).arg(ItemCount()));
    // Inserting runs before the entry joins the list, Inserted runs after it with the item's final
    // index, and Changed runs last.
    Item->Inserting(this, Text, true);
    // Taken before the move, since Item is empty afterwards.
    TCustomRDItemInfo* Raw = Item.get();
    FItems.insert(FItems.begin() + Index, TItemEntry{std::move(Text), std::move(Item)});
    Raw->Inserted(this, Index);
    Changed();
    return Raw;
}

bool TCustomRDData::InsertFirstRDFItem(int Index, QString& Text, std::unique_ptr<TCustomRDItemInfo> Item,
                                       bool, bool& FullReformat, int& NewListNo, TCustomRDItemInfo*& Placed)
{
    FullReformat = false;
    NewListNo = -1;
    Placed = nullptr;
    if (!Item)
        return true;
    if (Index < 0 || Index > ItemCount())
        throw ERichDocError(
            QStringLiteral("Insertion index %1 out of range (0..%2)").arg(Index).arg(ItemCount()));
    // A text item continuing the line is merged into a previous text item of the same style and
    // tag, unless it carries a checkpoint or a page break; Placed then stays null, which tells the
    // caller that no new item was made.
    if (Index > 0 && Item->IsText() && Item->SameAsPrev() && !Item->Checkpoint && !Item->PageBreakBefore()) {
        TItemEntry& Prev = FItems[static_cast<std::size_t>(Index - 1)];
        if (Prev.Item->IsText() && Prev.Item->StyleNo == Item->StyleNo && Prev.Item->Tag == Item->Tag) {
            RDAppendSourcePieces(Prev.Item->SourcePieces, static_cast<int>(Prev.Text.size()),
                                 Item->SourcePieces.get(), static_cast<int>(Text.size()));
            Prev.Text += Text;
            Changed();
            return true;
        }
    }
    Placed = InsertItem(Index, Text, std::move(Item));
    return true;
}

std::unique_ptr<TCustomRDItemInfo> TCustomRDData::ExtractItem(int ItemNo, QString* Text)
{
    GetItem(ItemNo);
    // The entry is moved out before the erase, so the caller gets the item and, if asked, its
    // text; Changed runs even though nothing is destroyed.
    TItemEntry Entry = std::move(FItems[static_cast<std::size_t>(ItemNo)]);
    FItems.erase(FItems.begin() + ItemNo);
    if (Text)
        *Text = std::move(Entry.Text);
    Changed();
    return std::move(Entry.Item);
}

std::unique_ptr<TCustomRDItemInfo> TCustomRDData::ReplaceItem(int ItemNo,
                                                              std::unique_ptr<TCustomRDItemInfo> Item)
{
    GetItem(ItemNo);
    if (!Item)
        throw ERichDocError(QStringLiteral("No item to put in place"));
    // The entry's text stays as it is; the old item goes back to the caller, who decides whether
    // to keep it.
    std::swap(FItems[static_cast<std::size_t>(ItemNo)].Item, Item);
    Changed();
    return Item;
}

void TCustomRDData::SwapItems(std::vector<TItemEntry>& Items)
{
    // Items receives the old list; no Inserting or Inserted hooks run for the new one.
    FItems.swap(Items);
    Changed();
}

void TCustomRDData::DeleteItems(int FirstItemNo, int Count)
{
    // A count of zero or less does nothing and reports no change.
    if (Count <= 0)
        return;
    if (FirstItemNo < 0 || FirstItemNo + Count > ItemCount())
        throw ERichDocError(QStringLiteral("Cannot delete items %1..%2 of %3")
                                .arg(FirstItemNo)
                                .arg(FirstItemNo + Count - 1)
                                .arg(ItemCount()));
    FItems.erase(FItems.begin() + FirstItemNo, FItems.begin() + FirstItemNo + Count);
    Changed();
}

void TCustomRDData::Clear()
{
    // An already empty document does not report a change.
    if (FItems.empty())
        return;
    FItems.clear();
    Changed();
}

int TCustomRDData::SplitTextItem(int ItemNo, int Offs)
{
    TCustomRDItemInfo* Item = GetItem(ItemNo);
    if (!Item->IsText())
        return -1;
    const QString& Text = FItems[static_cast<std::size_t>(ItemNo)].Text;
    // Splits only strictly inside the text: for "hello", offsets 2 to 5 are accepted, and offset 3
    // keeps "he" here and moves "llo" into a new item after it.
    if (Offs <= 1 || Offs >= Text.size() + 1)
        return -1;
    // The clone copies the item's properties but must not repeat the checkpoint, and it continues
    // the first part's line.
    auto Second = Item->Clone(this);
    Second->Checkpoint.reset();
    Second->SetSameAsPrev(true);
    Second->SourcePieces = RDSplitSourcePieces(Item->SourcePieces, Offs - 1);
    // Copied before the truncate, since Text refers to the stored string.
    QString Tail = Text.mid(Offs - 1);
    FItems[static_cast<std::size_t>(ItemNo)].Text.truncate(Offs - 1);
    // Goes through InsertItem, so the hooks and Changed run for the new item.
    InsertItem(ItemNo + 1, std::move(Tail), std::move(Second));
    return ItemNo + 1;
}

namespace {

bool Joinable(const TCustomRDItemInfo& A, const TCustomRDItemInfo& B)
{
    // Two neighbours join only when both are text on the same line and nothing sets them apart:
    // style, tag, hint and jump id match, and the second has no checkpoint or page break before
    // it.
    return A.IsText() && B.IsText() && B.SameAsPrev() && !B.PageBreakBefore() && !B.Checkpoint &&
           A.StyleNo == B.StyleNo && A.Tag == B.Tag && A.Hint == B.Hint && A.JumpID == B.JumpID;
}

bool IsEmptyText(const TCustomRDItemInfo& Item, const QString& Text)
{
    // An empty text that carries a checkpoint does not count as empty, so normalizing keeps it.
    return Item.IsText() && Text.isEmpty() && !Item.Checkpoint;
}

} // namespace

bool TCustomRDData::CanJoinItems(int ItemNo) const
{
    // Asks about ItemNo and the item after it; false for the last item or an index out of range.
    if (ItemNo < 0 || ItemNo + 1 >= ItemCount())
        return false;
    return Joinable(*FItems[static_cast<std::size_t>(ItemNo)].Item,
                    *FItems[static_cast<std::size_t>(ItemNo) + 1].Item);
}

int TCustomRDData::NormalizeItemRange(int FirstItemNo, int LastItemNo, bool Final)
{
    // Returns how many entries of FirstItemNo..LastItemNo were removed, with both ends clamped to
    // the list.
    if (FItems.empty())
        return 0;
    const std::size_t First = static_cast<std::size_t>(std::max(FirstItemNo, 0));
    const std::size_t End = static_cast<std::size_t>(std::clamp(LastItemNo + 1, 0, ItemCount()));
    if (First >= End)
        return 0;
    // One pass that compacts the range in place: W is where the next kept item goes.
    std::size_t W = First;
    for (std::size_t R = First; R < End; ++R) {
        TItemEntry& E = FItems[R];
        // Merging into W-1 rather than R-1 lets a whole run collapse: "a", "b", "c" with equal
        // style become "abc", with two removed. Since W starts at First, nothing merges into an
        // item before the range.
        if (W > First && Joinable(*FItems[W - 1].Item, *E.Item)) {
            RDAppendSourcePieces(FItems[W - 1].Item->SourcePieces,
                                 static_cast<int>(FItems[W - 1].Text.size()), E.Item->SourcePieces.get(),
                                 static_cast<int>(E.Text.size()));
            FItems[W - 1].Text += E.Text;
            continue;
        }
        // Empty text items are dropped only when Final is set.
        if (Final && IsEmptyText(*E.Item, E.Text)) {
            // An empty text item in the middle or at the end of a line says nothing.
            if (E.Item->SameAsPrev() && !E.Item->PageBreakBefore() && W > 0)
                continue;
            // At the start of a line it hands its line start to the item after it.
            if (R + 1 < FItems.size() && FItems[R + 1].Item->SameAsPrev()) {
                // The next item takes over the line start, the line break flag, any page break and
                // the paragraph number, so the line keeps its shape once the empty item is gone.
                TCustomRDItemInfo& Next = *FItems[R + 1].Item;
                Next.SetSameAsPrev(false);
                Next.SetBR(E.Item->BR());
                Next.SetPageBreakBefore(E.Item->PageBreakBefore() || Next.PageBreakBefore());
                Next.ParaNo = E.Item->ParaNo;
                continue;
            }
        }
        // Kept items, an empty item alone on its line among them, move down to W; the self-move is
        // skipped.
        if (W != R)
            FItems[W] = std::move(E);
        ++W;
    }
    // The entries from W to End are moved-from leftovers; erasing them shifts the items after the
    // range down.
    const int Removed = static_cast<int>(End - W);
    if (Removed > 0) {
        FItems.erase(FItems.begin() + static_cast<std::ptrdiff_t>(W),
                     FItems.begin() + static_cast<std::ptrdiff_t>(End));
        Changed();
    }
    return Removed;
}

// --------------------------------------------------------------- checkpoints

TRDCPInfo* TCustomRDData::SetCheckpoint(int ItemNo, const QString& Name)
{
    // ItemNo is stored on the checkpoint, and no insertion or deletion in this file updates it;
    // UpdateCPPos sets it again.
    TRDCPInfo* CP = GetItem(ItemNo)->SetCheckpoint(Name);
    CP->ItemNo = ItemNo;
    return CP;
}

void TCustomRDData::UpdateCPPos(TRDCPInfo* CP, int ItemNo)
{
    if (CP)
        CP->ItemNo = ItemNo;
}

int TCustomRDData::GetCheckpointCount() const
{
    return static_cast<int>(std::count_if(FItems.begin(), FItems.end(),
                                          [](const TItemEntry& E) { return E.Item->Checkpoint != nullptr; }));
}

int TCustomRDData::FindCheckpointItemNo(const QString& Name) const
{
    for (int I = 0; I < ItemCount(); ++I) {
        const auto& CP = FItems[static_cast<std::size_t>(I)].Item->Checkpoint;
        // The first match wins, so a duplicate name finds the earliest item; -1 when there is
        // none.
        if (CP && CP->Name == Name)
            return I;
    }
    return -1;
}

QString TCustomRDData::ReplaceTabs(const QString& Text) const
{
    // A SpacesInTab of 0 or less leaves tabs as they are; 4 turns "a\tb" into "a    b".
    const int Spaces = GetRDStyle()->SpacesInTab;
    if (Spaces <= 0 || !Text.contains(u'\t'))
        return Text;
    // Replaced in a copy, since Text is const.
    QString R = Text;
    return R.replace(u'\t', QString(Spaces, u' '));
}

// ----------------------------------------------------------- tree and roots

TCustomRDData* TCustomRDData::GetRootData()
{
    TCustomRDData* D = this;
    // Follows GetParentData to the top; a document with no parent is its own root.
    while (TCustomRDData* P = D->GetParentData())
        D = P;
    return D;
}

const TCustomRDData* TCustomRDData::GetRootData() const
{
    // The walk changes nothing, so the const version reuses it.
    return const_cast<TCustomRDData*>(this)->GetRootData();
}

TRDStyle* TCustomRDData::GetRDStyle() const
{
    const TCustomRDData* Root = GetRootData();
    // A nested document asks its root; at the root, this base version gives the shared detached
    // style, and so does any root class that does not override it.
    return Root != this ? Root->GetRDStyle() : &Detached().Style;
}

TRDDataRootProperties* TCustomRDData::GetRootProperties() const
{
    const TCustomRDData* Root = GetRootData();
    return Root != this ? Root->GetRootProperties() : &Detached().Properties;
}

TRDDataRootEvents* TCustomRDData::GetRootEvents() const
{
    const TCustomRDData* Root = GetRootData();
    return Root != this ? Root->GetRootEvents() : &Detached().Events;
}

TRDDataHost* TCustomRDData::GetHost() const
{
    const TCustomRDData* Root = GetRootData();
    // No host at a root that does not override this, and then Changed reports nothing.
    return Root != this ? Root->GetHost() : nullptr;
}

TRDCodePage TCustomRDData::GetDefaultCodePage() const
{
    const TRDCodePage Cp = GetRDStyle()->DefCodePage;
    // A default code page of 0 reads as 1252.
    return Cp == 0 ? 1252 : Cp;
}

TRDBiDiMode TCustomRDData::GetBiDiMode() const
{
    return GetRootProperties()->BiDiMode;
}

TRDDocParameters* TCustomRDData::GetDocParameters(bool AllowCreate)
{
    TRDDataRootProperties* P = GetRootProperties();
    // Made only when AllowCreate is set, owned by the root properties, with the style collection
    // as its owner, whose UnitsPixelsPerInch ToTwipsFactor reads.
    if (!P->DocParameters && AllowCreate)
        P->DocParameters = std::make_unique<TRDDocParameters>(GetRDStyle());
    return P->DocParameters.get();
}

void TCustomRDData::AfterAddStyle(TCustomRDInfo*) {}
void TCustomRDData::DoStyleTemplatesChange() {}
void TCustomRDData::DoBeforeSaving() {}

void TCustomRDData::Changed()
{
    // A document with no host changes without telling anyone.
    if (TRDDataHost* Host = GetHost())
        Host->DocumentChanged();
}

TRDFSaveScope TCustomRDData::GetRDFSaveScope(bool SelectionOnly) const
{
    if (SelectionOnly)
        return rdfss_Selection;
    return GetRootProperties()->State.Contains(rdstSavingPage) ? rdfss_FullInPage : rdfss_Full;
}

void TCustomRDData::RDFGetLimits(TRDFSaveScope, int& StartItemNo, int& EndItemNo, int& StartOffs,
                                 int& EndOffs, TCustomRDItemInfo*& SelectedItem) const
{
    SelectedItem = nullptr;
    // An empty document gives item -1 and offsets 0.
    if (FItems.empty()) {
        StartItemNo = EndItemNo = -1;
        StartOffs = EndOffs = 0;
        return;
    }
    StartItemNo = 0;
    EndItemNo = ItemCount() - 1;
    // Full scope runs from the first item's start offset to the last item's end offset.
    StartOffs = GetOffsBeforeItem(StartItemNo);
    EndOffs = GetOffsAfterItem(EndItemNo);
}

TPersistent* TCustomRDData::GetRTFProperties()
{
    TCustomRDData* Root = GetRootData();
    return Root != this ? Root->GetRTFProperties() : nullptr;
}

// ---------------------------------------------------- TCustomRDFormattedData

TCustomRDFormattedData::~TCustomRDFormattedData() = default;

void TCustomRDFormattedData::SetSelectionBounds(int StartItemNo, int StartItemOffs, int EndItemNo,
                                                int EndItemOffs)
{
    // Stored as given, neither ordered nor checked; GetSelectionBounds checks them when they are
    // read.
    FSelStartNo = StartItemNo;
    FSelStartOffs = StartItemOffs;
    FSelEndNo = EndItemNo;
    FSelEndOffs = EndItemOffs;
}

void TCustomRDFormattedData::GetSelectionBounds(int& StartItemNo, int& StartItemOffs, int& EndItemNo,
                                                int& EndItemOffs) const
{
    // An index past the current item count, as after items were deleted, reads as no selection
    // (-1, 0).
    const bool Valid =
        FSelStartNo >= 0 && FSelStartNo < ItemCount() && FSelEndNo >= 0 && FSelEndNo < ItemCount();
    StartItemNo = Valid ? FSelStartNo : -1;
    StartItemOffs = Valid ? FSelStartOffs : 0;
    EndItemNo = Valid ? FSelEndNo : -1;
    EndItemOffs = Valid ? FSelEndOffs : 0;
}

void TCustomRDFormattedData::GetNormalizedSelectionBounds(int& StartItemNo, int& StartItemOffs,
                                                          int& EndItemNo, int& EndItemOffs) const
{
    GetSelectionBounds(StartItemNo, StartItemOffs, EndItemNo, EndItemOffs);
    // Puts the earlier end first, so a selection made backwards gives the same bounds as one made
    // forwards.
    if (StartItemNo > EndItemNo || (StartItemNo == EndItemNo && StartItemOffs > EndItemOffs)) {
        std::swap(StartItemNo, EndItemNo);
        std::swap(StartItemOffs, EndItemOffs);
    }
}

bool TCustomRDFormattedData::SelectionExists() const
{
    int SN, SO, EN, EO;
    GetNormalizedSelectionBounds(SN, SO, EN, EO);
    if (SN < 0)
        return false;
    // Within one item, something is selected only when the offsets differ.
    if (SN == EN)
        return SO != EO;
    // From the end of one item to the start of the next on the same line selects
    // nothing; across a line start it selects the paragraph end.
    return !(EN == SN + 1 && SO == GetOffsAfterItem(SN) && EO == GetOffsBeforeItem(EN) && !IsFromNewLine(EN));
}

void TCustomRDFormattedData::Deselect()
{
    SetSelectionBounds(-1, 0, -1, 0);
}

void TCustomRDFormattedData::Clear()
{
    // The selection and the partially selected item are dropped along with the items.
    Deselect();
    FPartialSelectedItem = nullptr;
    TCustomRDData::Clear();
}

void TCustomRDFormattedData::RDFGetLimits(TRDFSaveScope Scope, int& StartItemNo, int& EndItemNo,
                                          int& StartOffs, int& EndOffs,
                                          TCustomRDItemInfo*& SelectedItem) const
{
    if (Scope != rdfss_Selection) {
        TCustomRDData::RDFGetLimits(Scope, StartItemNo, EndItemNo, StartOffs, EndOffs, SelectedItem);
        return;
    }
    GetNormalizedSelectionBounds(StartItemNo, StartOffs, EndItemNo, EndOffs);
    // The partially selected item comes with the bounds only for the selection scope.
    SelectedItem = FPartialSelectedItem;
}

// ------------------------------------------------------------ root documents

TRichDocRDData::TRichDocRDData(TRDStyle* Style)
    : FStyle(Style), FRootProperties(std::make_unique<TRDDataRootProperties>()),
      FRootEvents(std::make_unique<TRDDataRootEvents>())
{
    // With no collection given, the root makes one and owns it.
    if (!FStyle) {
        FOwnStyle = std::make_unique<TRDStyle>();
        FStyle = FOwnStyle.get();
    }
}

TRichDocRDData::~TRichDocRDData() = default;

void TRichDocRDData::SetHasHeaderFooter(bool Value)
{
    // Nothing happens when the state already matches, so asking for true again keeps the existing
    // headers and footers.
    if (Value == HasHeaderFooter())
        return;
    TRDDataRootProperties* Root = FRootProperties.get();
    for (int Kind = 0; Kind < KHeaderFooterKinds; ++Kind)
        FHeaderFooter[Kind] = Value ? std::make_unique<TRDHeaderFooterData>(this) : nullptr;
    auto Doc = [this](TRDFullHeaderFooterType Kind) { return FHeaderFooter[Kind].get(); };
    Root->SetHeader(Doc(rdfhftNormalHeader), rdhftNormal);
    Root->SetFooter(Doc(rdfhftNormalFooter), rdhftNormal);
    Root->SetHeader(Doc(rdfhftFirstPageHeader), rdhftFirstPage);
    Root->SetFooter(Doc(rdfhftFirstPageFooter), rdhftFirstPage);
    Root->SetHeader(Doc(rdfhftEvenPagesHeader), rdhftEvenPages);
    Root->SetFooter(Doc(rdfhftEvenPagesFooter), rdhftEvenPages);
}

void TRichDocRDData::SetRDStyle(TRDStyle* Style)
{
    // A null Style is ignored. The previous collection this root owned is released only after
    // DocParameters points to the new one.
    if (Style) {
        FStyle = Style;
        // Read page settings measure with the collection; the old one may go now.
        if (FRootProperties->DocParameters)
            FRootProperties->DocParameters->SetOwner(FStyle);
        FOwnStyle.reset();
    }
}

void TRichDocRDData::SetRootEvents(std::unique_ptr<TRDDataRootEvents> Events)
{
    // Null restores the default handlers, so GetRootEvents always has an object to return.
    FRootEvents = Events ? std::move(Events) : std::make_unique<TRDDataRootEvents>();
}

TPersistent* TRichDocRDData::RTFReadProperties()
{
    // Made on first request and kept for later calls.
    if (!FRTFReadProperties)
        FRTFReadProperties = RDCreateRTFReaderProperties(this);
    return FRTFReadProperties.get();
}

TRDSubData::TRDSubData(TCustomRDData* Parent) : FParent(Parent) {}
TRDSubData::~TRDSubData() = default;
TRDHeaderFooterData::~TRDHeaderFooterData() = default;
TRDNoteData::~TRDNoteData() = default;
TRDTableCellData::~TRDTableCellData() = default;
