/*
 * Implements the label, sequence and note items of the rich-text document, plus the numbering pass
 * over a document's notes. Each constructor sets StyleNo (and, for notes, SeqName and NumberType).
 * Each Assign calls its base first and copies its own fields only when the source has the same
 * class, so assigning between kinds copies just the shared part. A note owns a separate
 * TRDNoteData document whose parent link is set on insertion and on reading, and
 * RDFindNoteOfDocument walks that link back to the note. RDCalcNoteNumbers walks the main
 * document, counts footnotes, endnotes and sidenotes separately, and copies each note's mark into
 * the reference items inside the note's own document.
 */
#include "platform/richdoc/RDNoteItem.h"

#include "platform/richdoc/RDMarkerItem.h"
#include "platform/richdoc/RDTableItem.h"

#include <limits>

// ------------------------------------------------------------------- labels

TRDLabelItemInfo::TRDLabelItemInfo(TCustomRDData* RDData) : TRDRectItemInfo(RDData)
{
    // Every subclass constructor runs after this one and overwrites this style number with its
    // own.
    StyleNo = rdsoLabel;
}

TRDLabelItemInfo::~TRDLabelItemInfo() = default;

void TRDLabelItemInfo::Assign(const TCustomRDItemInfo& Source)
{
    TRDRectItemInfo::Assign(Source);
    // A source of another class still has its rectangle part copied by the base call above; only a
    // label or subclass adds its text style and text.
    if (auto* S = dynamic_cast<const TRDLabelItemInfo*>(&Source)) {
        TextStyleNo = S->TextStyleNo;
        Text = S->Text;
    }
}

TRDSeqItemInfo::TRDSeqItemInfo(TCustomRDData* RDData) : TRDLabelItemInfo(RDData)
{
    StyleNo = rdsoSequence;
}

TRDSeqItemInfo::~TRDSeqItemInfo() = default;

void TRDSeqItemInfo::Assign(const TCustomRDItemInfo& Source)
{
    TRDLabelItemInfo::Assign(Source);
    // Sequence fields come only from a sequence item or subclass; for a plain label source, only
    // the label and rectangle parts change.
    if (auto* S = dynamic_cast<const TRDSeqItemInfo*>(&Source)) {
        SeqName = S->SeqName;
        NumberType = S->NumberType;
        Reset = S->Reset;
        StartFrom = S->StartFrom;
        FormatString = S->FormatString;
    }
}

namespace {

// Calls Visit for every item of Data in document order, going into table
// cells (not into note documents); Visit returns false to stop.
template <class TVisit>
bool ForEachItem(const TCustomRDData& Data, const TVisit& Visit)
{
    for (int I = 0; I < Data.ItemCount(); ++I) {
        TCustomRDItemInfo* Item = Data.GetItem(I);
        if (!Visit(*Item, Data))
            return false;
        // A table item is visited itself before its cells, row by row and cell by cell; null cells
        // are skipped, and a false from a nested cell stops the whole walk. Note documents are
        // left out, so notes inside notes are never reached.
        if (auto* Table = dynamic_cast<TRDTableItemInfo*>(Item))
            for (const TRDTableRow& Row : Table->Rows)
                for (const auto& Cell : Row.Cells)
                    if (Cell && !ForEachItem(*Cell, Visit))
                        return false;
    }
    return true;
}

} // namespace

int TRDSeqItemInfo::GetIndexInList(const TCustomRDData* ARDData) const
{
    if (!ARDData)
        return -1;
    // Counts every sequence item before this one in document order, notes included since they
    // derive from TRDSeqItemInfo, whatever their SeqName. For items [sequence, table with a
    // sequence in a cell, this] the result is 2. The result is -1 when ARDData is null or holds
    // this item neither directly nor in a cell.
    int Count = 0;
    int Found = -1;
    ForEachItem(*ARDData, [&](TCustomRDItemInfo& Item, const TCustomRDData&) {
        if (&Item == this) {
            Found = Count;
            return false;
        }
        if (dynamic_cast<TRDSeqItemInfo*>(&Item))
            ++Count;
        return true;
    });
    return Found;
}

// -------------------------------------------------------------------- notes

TCustomRDNoteItemInfo::TCustomRDNoteItemInfo(TCustomRDData* RDData)
    : TRDSeqItemInfo(RDData), Document(std::make_unique<TRDNoteData>(RDData))
{}

TCustomRDNoteItemInfo::~TCustomRDNoteItemInfo() = default;

bool TCustomRDNoteItemInfo::GetBoolValue(TRDItemBoolProperty Prop) const
{
    // Every note reports a sub-document, whether or not its Document holds any items.
    if (Prop == rdbpHasSubRDData)
        return true;
    return TRDSeqItemInfo::GetBoolValue(Prop);
}

void TCustomRDNoteItemInfo::Assign(const TCustomRDItemInfo& Source)
{
    TRDSeqItemInfo::Assign(Source);
    auto* S = dynamic_cast<const TCustomRDNoteItemInfo*>(&Source);
    // Without the S == this check, clearing Document would erase the very items about to be
    // copied.
    if (!S || S == this)
        return;
    Document->Clear();
    // Each item is cloned for this note's document and added with its item text, rebuilding the
    // source's list in the same order.
    for (int I = 0; I < S->Document->ItemCount(); ++I)
        Document->AddItem(S->Document->GetItemText(I), S->Document->GetItem(I)->Clone(Document.get()));
}

void TCustomRDNoteItemInfo::Inserting(TCustomRDData* RDData, QString& Text, bool Safe)
{
    TRDSeqItemInfo::Inserting(RDData, Text, Safe);
    // The parent link is set both here and in Inserted; RDFindNoteOfDocument depends on it to
    // climb from the note's document to the document holding the note.
    Document->SetParentData(RDData);
    // The text passed in for the item is emptied, so the holding document stores none for the
    // note.
    Text.clear();
}

void TCustomRDNoteItemInfo::Inserted(TCustomRDData* RDData, int ItemNo)
{
    TRDSeqItemInfo::Inserted(RDData, ItemNo);
    Document->SetParentData(RDData);
}

void TCustomRDNoteItemInfo::ConvertToDifferentUnits(const TRDStyle& RDStyle, TRDUnits FromUnits,
                                                    TRDUnits ToUnits, bool Recursive)
{
    TRDSeqItemInfo::ConvertToDifferentUnits(RDStyle, FromUnits, ToUnits, Recursive);
    // Without Recursive, only the note's own fields change. With it, every item of the note's
    // document is converted the same way, and nested notes follow through their own overrides.
    if (!Recursive)
        return;
    for (int I = 0; I < Document->ItemCount(); ++I)
        Document->GetItem(I)->ConvertToDifferentUnits(RDStyle, FromUnits, ToUnits, Recursive);
}

void TCustomRDNoteItemInfo::AfterReadNote(TCustomRDData* RDData, int)
{
    Document->SetParentData(RDData);
    Document->MassSimpleConcateAll();
    // An empty note still shows (and writes) one empty paragraph.
    if (Document->IsEmpty())
        Document->AddNL(QString(), 0, 0);
}

TRDFootOrEndnoteItemInfo::~TRDFootOrEndnoteItemInfo() = default;

TRDFootnoteItemInfo::TRDFootnoteItemInfo(TCustomRDData* RDData) : TRDFootOrEndnoteItemInfo(RDData)
{
    StyleNo = rdsoFootnote;
    // RDCalcNoteNumbers picks the counter by StyleNo, not by this name.
    SeqName = QStringLiteral("@footnote@");
}

TRDFootnoteItemInfo::~TRDFootnoteItemInfo() = default;

std::unique_ptr<TRDFootnoteItemInfo> TRDFootnoteItemInfo::CreateEx(TCustomRDData* RDData, int TextStyleNo,
                                                                   int StartFrom, bool Reset)
{
    // The caller owns the returned item; SeqName and NumberType keep the constructor's values.
    auto Item = std::make_unique<TRDFootnoteItemInfo>(RDData);
    Item->TextStyleNo = TextStyleNo;
    Item->StartFrom = StartFrom;
    Item->Reset = Reset;
    return Item;
}

TRDEndnoteItemInfo::TRDEndnoteItemInfo(TCustomRDData* RDData) : TRDFootOrEndnoteItemInfo(RDData)
{
    StyleNo = rdsoEndnote;
    SeqName = KSeqName;
    // RDCalcNoteNumbers replaces this type with the style's EndnoteNumbering whenever the document
    // has a style.
    NumberType = rdseqLowerRoman;
}

TRDEndnoteItemInfo::~TRDEndnoteItemInfo() = default;

std::unique_ptr<TRDEndnoteItemInfo> TRDEndnoteItemInfo::CreateEx(TCustomRDData* RDData, int TextStyleNo,
                                                                 int StartFrom, bool Reset)
{
    auto Item = std::make_unique<TRDEndnoteItemInfo>(RDData);
    Item->TextStyleNo = TextStyleNo;
    Item->StartFrom = StartFrom;
    Item->Reset = Reset;
    return Item;
}

TRDNoteReferenceItemInfo::TRDNoteReferenceItemInfo(TCustomRDData* RDData) : TRDLabelItemInfo(RDData)
{
    StyleNo = rdsoNoteReference;
}

TRDNoteReferenceItemInfo::~TRDNoteReferenceItemInfo() = default;

std::unique_ptr<TRDNoteReferenceItemInfo> TRDNoteReferenceItemInfo::CreateEx(TCustomRDData* RDData,
                                                                             int TextStyleNo)
{
    auto Item = std::make_unique<TRDNoteReferenceItemInfo>(RDData);
    Item->TextStyleNo = TextStyleNo;
    return Item;
}

TRDSidenoteItemInfo::TRDSidenoteItemInfo(TCustomRDData* RDData) : TCustomRDNoteItemInfo(RDData)
{
    StyleNo = rdsoSidenote;
    SeqName = QStringLiteral("@sidenote@");
    NumberType = rdseqLowerAlpha;
}

TRDSidenoteItemInfo::~TRDSidenoteItemInfo() = default;

void TRDSidenoteItemInfo::Assign(const TCustomRDItemInfo& Source)
{
    // The note part, including the copied document, is copied first; box settings come only from a
    // sidenote or a text box.
    TCustomRDNoteItemInfo::Assign(Source);
    if (auto* S = dynamic_cast<const TRDSidenoteItemInfo*>(&Source)) {
        BoxProperties = S->BoxProperties;
        BoxPosition = S->BoxPosition;
    }
}

void TRDSidenoteItemInfo::ConvertToDifferentUnits(const TRDStyle& RDStyle, TRDUnits FromUnits,
                                                  TRDUnits ToUnits, bool Recursive)
{
    TCustomRDNoteItemInfo::ConvertToDifferentUnits(RDStyle, FromUnits, ToUnits, Recursive);
    // Factor is the target's units per inch over the source's. Going from a unit with 72 per inch
    // to pixels at 96 gives 96/72, so a width of 9 becomes 12.
    const double Factor = [&] {
        auto PerInch = [&](TRDUnits U) {
            // Units per inch, indexed by the TRDUnits value; pixels are handled apart from the
            // table.
            static constexpr double KPerInch[] = {1, 2.54, 25.4, 6, 0, 72};
            // A style without a positive pixel density counts as 96 pixels per inch.
            return U == rduPixels ? (RDStyle.UnitsPixelsPerInch > 0 ? RDStyle.UnitsPixelsPerInch : 96)
                                  : KPerInch[U];
        };
        return PerInch(ToUnits) / PerInch(FromUnits);
    }();
    auto Scale = [Factor](int& V) { V = RDRound(V * Factor); };
    Scale(BoxProperties.Border.Width);
    Scale(BoxProperties.Border.InternalWidth);
    Scale(BoxProperties.Background.BorderOffsets.Left);
    Scale(BoxProperties.Background.BorderOffsets.Top);
    Scale(BoxProperties.Background.BorderOffsets.Right);
    Scale(BoxProperties.Background.BorderOffsets.Bottom);
    // Width, height and the two offsets are scaled only when their kind is absolute; other kinds
    // keep their values.
    if (BoxProperties.WidthType == rdbwtAbsolute)
        Scale(BoxProperties.Width);
    if (BoxProperties.HeightType == rdbhtAbsolute)
        Scale(BoxProperties.Height);
    if (BoxPosition.HorizontalPositionKind == rdfpkAbsPosition)
        Scale(BoxPosition.HorizontalOffset);
    if (BoxPosition.VerticalPositionKind == rdfpkAbsPosition)
        Scale(BoxPosition.VerticalOffset);
}

TRDTextBoxItemInfo::TRDTextBoxItemInfo(TCustomRDData* RDData) : TRDSidenoteItemInfo(RDData)
{
    // With StyleNo rdsoTextBox, text boxes fall into the default branch of RDCalcNoteNumbers,
    // which empties their Text, although they derive from sidenotes.
    StyleNo = rdsoTextBox;
    SeqName = QStringLiteral("@textbox@");
    Reset = true;
}

TRDTextBoxItemInfo::~TRDTextBoxItemInfo() = default;

std::unique_ptr<TRDTextBoxItemInfo> TRDTextBoxItemInfo::CreateEx(TCustomRDData* RDData, int TextStyleNo,
                                                                 int StartFrom, bool Reset)
{
    auto Item = std::make_unique<TRDTextBoxItemInfo>(RDData);
    Item->TextStyleNo = TextStyleNo;
    Item->StartFrom = StartFrom;
    Item->Reset = Reset;
    return Item;
}

// ---------------------------------------------------------------- numbering

TCustomRDNoteItemInfo* RDFindNoteOfDocument(const TCustomRDData* Data)
{
    // A note document's parent is the document that holds the note; the note
    // is the item there whose document it is. Cells lie between.
    for (const TCustomRDData* D = Data; D; D = D->GetParentData()) {
        auto* NoteDoc = dynamic_cast<const TRDNoteData*>(D);
        if (!NoteDoc)
            continue;
        // Only the nearest note document above Data is tried; if its holder has no matching note,
        // the result is null and no further ancestor is searched.
        TCustomRDNoteItemInfo* Found = nullptr;
        // The holder's table cells are searched too, so a note inside a cell is found. A cell
        // passed in as Data reaches the note document through the loop above.
        if (const TCustomRDData* Holder = NoteDoc->GetParentData())
            ForEachItem(*Holder, [&](TCustomRDItemInfo& Item, const TCustomRDData&) {
                auto* Note = dynamic_cast<TCustomRDNoteItemInfo*>(&Item);
                if (Note && Note->Document.get() == NoteDoc) {
                    Found = Note;
                    return false;
                }
                return true;
            });
        return Found;
    }
    return nullptr;
}

QString RDSeqNumberText(int Number, TRDSeqType Type)
{
    // Types other than the four letter and Roman kinds give decimal digits, so 12 becomes "12".
    switch (Type) {
        case rdseqLowerAlpha:
            return RDListNumberText(rdlstLowerAlpha, Number);
        case rdseqUpperAlpha:
            return RDListNumberText(rdlstUpperAlpha, Number);
        case rdseqLowerRoman:
            return RDListNumberText(rdlstLowerRoman, Number);
        case rdseqUpperRoman:
            return RDListNumberText(rdlstUpperRoman, Number);
        default:
            return QString::number(Number);
    }
}

namespace {

void SetReferenceTexts(const TCustomRDData& NoteDoc, const QString& Text)
{
    // Every reference item in the note's document and its cells gets the same text, so several
    // references in one note all show its mark.
    ForEachItem(NoteDoc, [&](TCustomRDItemInfo& Item, const TCustomRDData&) {
        if (auto* Ref = dynamic_cast<TRDNoteReferenceItemInfo*>(&Item))
            Ref->Text = Text;
        return true;
    });
}

} // namespace

void RDCalcNoteNumbers(TCustomRDData& RDData)
{
    // Style may be null; each note's own NumberType is then used for all three kinds.
    const TRDStyle* Style = RDData.GetRDStyle();
    // Before the first note of a kind.
    constexpr int KNone = std::numeric_limits<int>::min();
    // INT_MIN marks a kind whose first note has not been met yet, so the first note of each kind
    // always starts at StartFrom.
    int Footnotes = KNone, Endnotes = KNone, Sidenotes = KNone;
    ForEachItem(RDData, [&](TCustomRDItemInfo& Item, const TCustomRDData&) {
        auto* Note = dynamic_cast<TCustomRDNoteItemInfo*>(&Item);
        if (!Note)
            return true;
        int* Counter = nullptr;
        TRDSeqType Type = Note->NumberType;
        switch (Note->StyleNo) {
            case rdsoFootnote:
                Counter = &Footnotes;
                Type = Style ? Style->FootnoteNumbering : Type;
                break;
            case rdsoEndnote:
                Counter = &Endnotes;
                Type = Style ? Style->EndnoteNumbering : Type;
                break;
            case rdsoSidenote:
                Counter = &Sidenotes;
                Type = Style ? Style->SidenoteNumbering : Type;
                break;
            default:
                break;
        }
        // Text boxes and any other note kind get no mark.
        if (!Counter) {
            Note->Text.clear();
        } else if (Note->HasCustomMark()) {
            Note->Text = Note->FormatString;
        } else {
            *Counter = Note->Reset || *Counter == KNone ? Note->StartFrom : *Counter + 1;
            Note->Text = RDSeqNumberText(*Counter, Type);
        }
        // This runs for every note, whether it has a mark or not, so reference text from an
        // earlier pass is overwritten, with an empty string for cleared notes.
        SetReferenceTexts(*Note->Document, Note->Text);
        return true;
    });
}

bool RDDocumentHasNotes(const TCustomRDData& RDData)
{
    bool Found = false;
    ForEachItem(RDData, [&](TCustomRDItemInfo& Item, const TCustomRDData&) {
        // Stops at the first note found anywhere, table cells included.
        Found = dynamic_cast<TCustomRDNoteItemInfo*>(&Item) != nullptr;
        return !Found;
    });
    return Found;
}
