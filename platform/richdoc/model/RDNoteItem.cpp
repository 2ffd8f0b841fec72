/*
 * Holds the note items: footnote, endnote, sidenote and text box. Each owns a sub-document of type
 * TRDNoteData, and this file also computes the notes' marks. The note constructors set the style
 * number, the sequence name and a default number type. Insertion and reading point the
 * sub-document's parent at the document that holds the note. TNoteCounter walks items in reading
 * order, including text-box contents, keeps a counter per kind and writes each note's Text into
 * every reference item inside that note. RDFindNoteOfDocument goes the other way, from a document
 * inside a note up to the note item.
 */
#include "platform/richdoc/model/RDNoteItem.h"

#include "platform/richdoc/model/RDMarkerItem.h"
#include "platform/richdoc/model/RDTableItem.h"

#include <limits>

// -------------------------------------------------------------------- notes

namespace {

// This is shared by the CreateEx functions of footnotes, endnotes and text boxes.
template <class TNote>
std::unique_ptr<TNote> CreateNote(TCustomRDData* RDData, int TextStyleNo, int StartFrom, bool Reset)
{
    auto Item = std::make_unique<TNote>(RDData);
    Item->TextStyleNo = TextStyleNo;
    Item->StartFrom = StartFrom;
    Item->Reset = Reset;
    return Item;
}

} // namespace

// The note's document is created here and owned through a unique_ptr. Assign and AfterReadNote use
// it without checking for null.
TCustomRDNoteItemInfo::TCustomRDNoteItemInfo(TCustomRDData* RDData)
    : TRDSeqItemInfo(RDData), Document(std::make_unique<TRDNoteData>(RDData))
{}

TCustomRDNoteItemInfo::~TCustomRDNoteItemInfo() = default;

bool TCustomRDNoteItemInfo::GetBoolValue(TRDItemBoolProperty Prop) const
{
    // Reports that the note holds sub-data, then defers to the sequence item for every other
    // property.
    if (Prop == rdbpHasSubRDData)
        return true;
    return TRDSeqItemInfo::GetBoolValue(Prop);
}

void TCustomRDNoteItemInfo::Assign(const TCustomRDItemInfo& Source)
{
    TRDSeqItemInfo::Assign(Source);
    auto* S = dynamic_cast<const TCustomRDNoteItemInfo*>(&Source);
    // Without this self-check, clearing Document would empty the very source being copied.
    if (!S || S == this)
        return;
    // Each item is cloned into this note's own document, so the copy shares no items with the
    // source.
    Document->Clear();
    for (int I = 0; I < S->Document->ItemCount(); ++I)
        Document->AddItem(S->Document->GetItemText(I), S->Document->GetItem(I)->Clone(Document.get()));
}

void TCustomRDNoteItemInfo::Inserting(TCustomRDData* RDData, QString& Text, bool Safe)
{
    TRDSeqItemInfo::Inserting(RDData, Text, Safe);
    // The parent is set both before and after insertion. RDFindNoteOfDocument needs the parent to
    // be the holder document to find this note.
    Document->SetParentData(RDData);
    // The note contributes no text to its holder document.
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
    // Only a recursive conversion reaches the items inside the note.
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
    // Endnotes default to lower roman and sidenotes to lower alpha. TNoteCounter mostly replaces
    // these types with the document's numbering settings.
    SeqName = QStringLiteral("@footnote@");
}

TRDFootnoteItemInfo::~TRDFootnoteItemInfo() = default;

std::unique_ptr<TRDFootnoteItemInfo> TRDFootnoteItemInfo::CreateEx(TCustomRDData* RDData, int TextStyleNo,
                                                                   int StartFrom, bool Reset)
{
    return CreateNote<TRDFootnoteItemInfo>(RDData, TextStyleNo, StartFrom, Reset);
}

TRDEndnoteItemInfo::TRDEndnoteItemInfo(TCustomRDData* RDData) : TRDFootOrEndnoteItemInfo(RDData)
{
    StyleNo = rdsoEndnote;
    SeqName = KSeqName;
    NumberType = rdseqLowerRoman;
}

TRDEndnoteItemInfo::~TRDEndnoteItemInfo() = default;

std::unique_ptr<TRDEndnoteItemInfo> TRDEndnoteItemInfo::CreateEx(TCustomRDData* RDData, int TextStyleNo,
                                                                 int StartFrom, bool Reset)
{
    return CreateNote<TRDEndnoteItemInfo>(RDData, TextStyleNo, StartFrom, Reset);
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
    // Border widths and background offsets always scale. Width, height and offsets scale only when
    // absolute. For example, a factor of 2 turns a border width of 3 into 6 through RDRound.
    const double Factor = RDUnitFactor(RDStyle, FromUnits, ToUnits);
    auto Scale = [Factor](int& V) { V = RDRound(V * Factor); };
    Scale(BoxProperties.Border.Width);
    Scale(BoxProperties.Border.InternalWidth);
    Scale(BoxProperties.GivenLine.Width);
    Scale(BoxProperties.GivenLine.InternalWidth);
    Scale(BoxProperties.Background.BorderOffsets.Left);
    Scale(BoxProperties.Background.BorderOffsets.Top);
    Scale(BoxProperties.Background.BorderOffsets.Right);
    Scale(BoxProperties.Background.BorderOffsets.Bottom);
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
    StyleNo = rdsoTextBox;
    SeqName = QStringLiteral("@textbox@");
    // TNoteCounter gives text boxes no number; it clears their Text.
    Reset = true;
}

TRDTextBoxItemInfo::~TRDTextBoxItemInfo() = default;

std::unique_ptr<TRDTextBoxItemInfo> TRDTextBoxItemInfo::CreateEx(TCustomRDData* RDData, int TextStyleNo,
                                                                 int StartFrom, bool Reset)
{
    return CreateNote<TRDTextBoxItemInfo>(RDData, TextStyleNo, StartFrom, Reset);
}

// ---------------------------------------------------------------- numbering

TCustomRDNoteItemInfo* RDFindNoteOfDocument(const TCustomRDData* Data)
{
    // A note document's parent is the document that holds the note; the note
    // is the item there whose document it is. Cells lie between.
    for (const TCustomRDData* D = Data; D; D = D->GetParentData()) {
        // Documents that are not note documents, such as table cells, are skipped while climbing.
        auto* NoteDoc = dynamic_cast<const TRDNoteData*>(D);
        if (!NoteDoc)
            continue;
        TCustomRDNoteItemInfo* Found = nullptr;
        // The search stops at the first note document found. If its holder has no matching note
        // the result is nullptr, and the climb does not continue further up.
        if (const TCustomRDData* Holder = NoteDoc->GetParentData())
            RDForEachItem(*Holder, [&](TCustomRDItemInfo& Item) {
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

namespace {

void SetReferenceTexts(const TCustomRDData& NoteDoc, const QString& Text)
{
    RDForEachItem(NoteDoc, [&](TCustomRDItemInfo& Item) {
        if (auto* Ref = dynamic_cast<TRDNoteReferenceItemInfo*>(&Item))
            Ref->Text = Text;
        return true;
    });
}

} // namespace

TRDDataRootProperties::TNoteNumbering RDNoteNumbering(const TCustomRDData& Data)
{
    const TRDDataRootProperties* Root = Data.GetRootProperties();
    // A numbering set on the root properties overrides the style's. Without a style the result is
    // default-constructed.
    if (Root && Root->NoteNumbering)
        return *Root->NoteNumbering;
    const TRDStyle* Style = Data.GetRDStyle();
    if (!Style)
        return {};
    return {Style->FootnoteNumbering, Style->EndnoteNumbering};
}

bool RDForEachItemWithBoxes(const TCustomRDData& Data, const std::function<bool(TCustomRDItemInfo&)>& Visit,
                            int First)
{
    // Each text box's own document is visited right after the box, before the next item. A false
    // from Visit ends the whole walk. First applies only to the top document; a box's items are
    // walked from its first.
    return RDForEachItem(Data, First, [&](TCustomRDItemInfo& Item) {
        if (!Visit(Item))
            return false;
        const auto* Box = dynamic_cast<const TRDTextBoxItemInfo*>(&Item);
        return !Box || !Box->Document || RDForEachItemWithBoxes(*Box->Document, Visit);
    });
}

namespace {

// Counts the notes of one text in reading order, each kind on its own.
class TNoteCounter
{
public:
    TNoteCounter(const TRDStyle* Style, const TRDDataRootProperties::TNoteNumbering& Numbering)
        : FStyle(Style), FNumbering(Numbering)
    {}

    // Gives a note its mark and its references theirs; false for an item that is no note.
    bool Number(TCustomRDItemInfo& Item)
    {
        auto* Note = dynamic_cast<TCustomRDNoteItemInfo*>(&Item);
        if (!Note)
            return false;
        int* Counter = nullptr;
        TRDSeqType Type = Note->NumberType;
        // Footnotes and endnotes take their type from the numbering given. Sidenotes take it from
        // the style when there is one, and otherwise keep their NumberType.
        switch (Note->StyleNo) {
            case rdsoFootnote:
                Counter = &FFootnotes;
                Type = FNumbering.Footnotes;
                break;
            case rdsoEndnote:
                Counter = &FEndnotes;
                Type = FNumbering.Endnotes;
                break;
            case rdsoSidenote:
                Counter = &FSidenotes;
                Type = FStyle ? FStyle->SidenoteNumbering : Type;
                break;
            default:
                break;
        }
        // Text boxes, and any note of another kind, get an empty mark.
        if (!Counter) {
            Note->Text.clear();
        } else if (Note->HasCustomMark()) {
            Note->Text = Note->FormatString;
        } else {
            *Counter = Note->Reset || *Counter == KNone ? Note->StartFrom : *Counter + 1;
            Note->Text = RDSeqNumberText(*Counter, Type);
        }
        // Every reference inside the note shows the same mark as the note itself.
        SetReferenceTexts(*Note->Document, Note->Text);
        return true;
    }

private:
    // Before the first note of a kind.
    static constexpr int KNone = std::numeric_limits<int>::min();
    const TRDStyle* FStyle;
    TRDDataRootProperties::TNoteNumbering FNumbering;
    // Each kind keeps its own counter, so footnotes, endnotes and sidenotes number independently.
    int FFootnotes = KNone, FEndnotes = KNone, FSidenotes = KNone;
};

} // namespace

void RDCalcNoteNumbers(TCustomRDData& RDData)
{
    TNoteCounter Counter(RDData.GetRDStyle(), RDNoteNumbering(RDData));
    // Returning true always visits every item, including those inside text boxes.
    RDForEachItemWithBoxes(RDData, [&](TCustomRDItemInfo& Item) {
        Counter.Number(Item);
        return true;
    });
}

void RDFixNoteNumbersFrom(TCustomRDData& Data, int First,
                          const TRDDataRootProperties::TNoteNumbering& Numbering)
{
    TNoteCounter Counter(Data.GetRDStyle(), Numbering);
    RDForEachItemWithBoxes(
        Data,
        [&](TCustomRDItemInfo& Item) {
            auto* Note = dynamic_cast<TCustomRDNoteItemInfo*>(&Item);
            // Counting starts fresh at First, so notes before First do not affect it. Number
            // returns true only for notes, so Note is not null here, and the computed mark is
            // stored into FormatString.
            if (Counter.Number(Item) && !Note->Text.isEmpty())
                Note->FormatString = Note->Text;
            return true;
        },
        First);
}

bool RDDocumentHasNotes(const TCustomRDData& RDData)
{
    bool Found = false;
    RDForEachItem(RDData, [&](TCustomRDItemInfo& Item) {
        // Found is overwritten on each item, but the walk stops once a note is found, so the value
        // it keeps is true.
        Found = dynamic_cast<TCustomRDNoteItemInfo*>(&Item) != nullptr;
        return !Found;
    });
    return Found;
}
