// The builder's notes and text boxes: a note's mark becomes a note item whose
// own document receives everything read until the note ends; a text box
// likewise. The interrupted document's state waits on a stack meanwhile.
#include "platform/richdoc/model/RDData.h"
#include "platform/richdoc/model/RDNoteItem.h"
#include "rtf/read/builder/RDRTFNoteBuilder.h"
#include "rtf/read/builder/RDRTFReaderProperties.h"
#include "rtf/read/parser/RDRTFReader.h"

namespace {

// The table is indexed by the value of Type, so its order must follow the order of
// TRDRTFBoxBorderType: the first entry, rdbNone, stands for the first border type.
TRDBorderStyle BoxBorderStyle(TRDRTFBoxBorderType Type)
{
    static constexpr TRDBorderStyle KStyles[] = {rdbNone,   rdbSingle,      rdbDouble,
                                                 rdbTriple, rdbThickInside, rdbThickOutside};
    return KStyles[Type];
}

// The RTF box's frame and place in the collection's units.
void BoxFromRTF(TRDSidenoteItemInfo& Box, const TRDRTFTextBox& From, const TRDStyle& Style)
{
    const TRDRTFBoxProperties& P = From.BoxProperties;
    TRDBoxProperties& B = Box.BoxProperties;
    // The border width arrives in EMU and is converted to the style's units; the third argument is
    // one standard pixel in those same units.
    B.Border.SetFromTotalWidth(BoxBorderStyle(P.FBorderType), Style.EMUToUnits(P.FBorderWidthEMU),
                               Style.StandardPixelsToUnits(1));
    B.Border.AlphaColor = P.FBorderColor;
    // Only a box with a border records the width as given in EMU and a copy of the border as its
    // given line; a borderless box leaves both as they were.
    if (P.FBorderType != rdrtfbbtNone) {
        B.GivenLineWidthEMU = P.FBorderWidthEMU;
        B.GivenLine = B.Border;
    }
    B.Background.Color = P.FColor;
    // Padding is kept three ways: converted to units, as flags telling which sides the RTF gave,
    // and as the raw EMU figures, so the original values survive next to the converted ones.
    B.Background.BorderOffsets = {Style.EMUToUnits(P.FPaddingLeftEMU), Style.EMUToUnits(P.FPaddingTopEMU),
                                  Style.EMUToUnits(P.FPaddingRightEMU),
                                  Style.EMUToUnits(P.FPaddingBottomEMU)};
    B.Background.BorderOffsetsGiven = {P.FPaddingLeftGiven, P.FPaddingTopGiven, P.FPaddingRightGiven,
                                       P.FPaddingBottomGiven};
    B.Background.BorderOffsetsEMU = {P.FPaddingLeftEMU, P.FPaddingTopEMU, P.FPaddingRightEMU,
                                     P.FPaddingBottomEMU};
    B.WidthType = static_cast<TRDBoxWidthType>(P.FWidthType);
    B.HeightType = static_cast<TRDBoxHeightType>(P.FHeightType);
    // Width and height are converted from EMU only when their type is absolute; for any other type
    // the RTF value passes through unchanged.
    B.Width = B.WidthType == rdbwtAbsolute ? Style.EMUToUnits(P.FWidth) : P.FWidth;
    B.Height = B.HeightType == rdbhtAbsolute ? Style.EMUToUnits(P.FHeight) : P.FHeight;
    B.VAlign = static_cast<TRDTextLayout>(P.FVAlign);
    const TRDRTFBoxPosition& Q = From.BoxPosition;
    TRDBoxPosition& Pos = Box.BoxPosition;
    Pos.HorizontalAnchor = static_cast<TRDHorizontalAnchor>(Q.FHorizontalAnchor);
    Pos.VerticalAnchor = static_cast<TRDVerticalAnchor>(Q.FVerticalAnchor);
    Pos.HorizontalPositionKind = static_cast<TRDFloatPositionKind>(Q.FHorizontalPositionKind);
    Pos.VerticalPositionKind = static_cast<TRDFloatPositionKind>(Q.FVerticalPositionKind);
    // Offsets follow the same rule: only an absolute position kind converts from EMU.
    Pos.HorizontalOffset = Pos.HorizontalPositionKind == rdfpkAbsPosition
                               ? Style.EMUToUnits(Q.FHorizontalOffset)
                               : Q.FHorizontalOffset;
    Pos.VerticalOffset = Pos.VerticalPositionKind == rdfpkAbsPosition ? Style.EMUToUnits(Q.FVerticalOffset)
                                                                      : Q.FVerticalOffset;
    Pos.HorizontalAlignment = static_cast<TRDFloatHorizontalAlignment>(Q.FHorizontalAlignment);
    Pos.VerticalAlignment = static_cast<TRDFloatVerticalAlignment>(Q.FVerticalAlignment);
    Pos.PositionInText = static_cast<TRDFloatPositionInText>(Q.FPositionInText);
    Pos.RelativeToCell = Q.FRelativeToCell;
    // A wrap of zero or below means not stated. A negative side means not stated; any other side
    // is shifted up by one, so RTF side 0 becomes model value 1.
    Pos.Wrap = Q.FWrap > 0 ? static_cast<TRDFloatWrap>(Q.FWrap) : rdfwNotSaid;
    Pos.WrapSide = Q.FWrapSide >= 0 ? static_cast<TRDFloatWrapSide>(Q.FWrapSide + 1) : rdfwsNotSaid;
}

} // namespace

// The stack of interrupted documents starts empty for each read. With notes ignored, all three
// handlers are cleared, and the parser then skips notes and text boxes.
void TRDRTFNoteBuilder::AttachNoteHandlers(TRDRTFReader& AReader)
{
    SubDataList.clear();
    if (P.FIgnoreNotes) {
        AReader.OnNote = nullptr;
        AReader.OnNoteText = nullptr;
        AReader.OnTextBox = nullptr;
        return;
    }
    AReader.OnNote = [this](TCustomRDMSWordReader* S, TRDRTFNoteEventType What, TRDRTFPosition Position) {
        DoNote(S, What, Position);
    };
    AReader.OnNoteText = [this](TCustomRDMSWordReader* S, const QString& Text) { DoNoteText(S, Text); };
    AReader.OnTextBox = [this](TCustomRDMSWordReader* S, TRDTextBoxEventType What, TRDRTFPosition Position,
                               const TRDRTFTextBox& Box) { DoTextBox(S, What, Position, Box); };
}

// The text is kept as the format string of the next note. StartNote takes it and clears it,
// whether or not a note is made.
void TRDRTFNoteBuilder::DoNoteText(TCustomRDMSWordReader*, const QString& Text)
{
    P.NextNoteFormatString = Text;
}

void TRDRTFNoteBuilder::DoNote(TCustomRDMSWordReader*, TRDRTFNoteEventType What, TRDRTFPosition Position)
{
    switch (What) {
        // A line break counts as a paragraph end when that option is on. The style set by
        // TakeLastCharAsNoteMark (the borrowed character's style) is used once and then reset to
        // -1, so the next reference works out its own. The reference goes in with empty text, and
        // InsertItem records its index in LastNoteRefIndex.
        case rtf_ne_Character: {
            if (P.FLineBreaksAsParagraphs && Position == rtf_ts_NewLine)
                Position = rtf_ts_NewPara;
            const int ParaNo = P.GetItemParaNo(Position);
            if (P.NoteCharTextStyleNo < 0) {
                QString SymbolFontName;
                P.NoteCharTextStyleNo = P.GetCurrentTextStyleNo(true, ParaNo, SymbolFontName);
            }
            auto Ref = TRDNoteReferenceItemInfo::CreateEx(P.CurrentRDData, P.NoteCharTextStyleNo);
            P.NoteCharTextStyleNo = -1;
            Ref->ParaNo = ParaNo;
            QString Text;
            P.InsertItem(Text, std::move(Ref), Position);
            break;
        }
        case rtf_ne_Start:
            StartNote(Position);
            break;
        case rtf_ne_EndNote:
            MakeEndnote();
            break;
        case rtf_ne_End:
            EndSubDoc();
            break;
    }
}

void TRDRTFNoteBuilder::StartNote(TRDRTFPosition Position)
{
    QString Mark;
    // A recorded reference index means something only in the document where it was recorded, so it
    // is dropped when the current document differs.
    if (P.LastNoteRefData != P.CurrentRDData)
        P.LastNoteRefIndex = -1;
    // With no reference character just before the note, the last character read becomes the mark,
    // and a reference item is inserted at this position; LastNoteRefIndex is set only if that
    // insertion lands.
    if (P.LastNoteRefIndex < 0) {
        TakeLastCharAsNoteMark(Mark);
        DoNote(P.Reader, rtf_ne_Character, Position);
    }
    if (P.LastNoteRefIndex < 0) {
        // No place for a mark: the note's text stays where it is.
        P.NextNoteFormatString.clear();
        return;
    }
    TCustomRDData& Doc = *P.CurrentRDData;
    const int ItemNo = P.LastNoteRefIndex;
    const TCustomRDItemInfo* Ref = Doc.GetItem(ItemNo);
    // The footnote takes what the reference item carries and replaces it. A character taken as the
    // mark wins over the format string the reader sent.
    auto Note = TRDFootnoteItemInfo::CreateEx(&Doc, 0, 1, false);
    Note->Assign(*Ref);
    Note->StyleNo = rdsoFootnote;
    Note->FormatString = Mark.isEmpty() ? P.NextNoteFormatString : Mark;
    P.NextNoteFormatString.clear();
    // The order matters: PlaceNote swaps the reference for the note first; PushSubDocContext then
    // saves the parent document and this index; only then does reading switch into the note's own
    // document, fetched again because Note was moved away.
    PlaceNote(Doc, ItemNo, std::move(Note));
    PushSubDocContext(ItemNo);
    P.CurrentRDData = static_cast<TCustomRDNoteItemInfo*>(Doc.GetItem(ItemNo))->Document.get();
}

// Puts a note in place of the item at ItemNo, which keeps its place and text.
void TRDRTFNoteBuilder::PlaceNote(TCustomRDData& Doc, int ItemNo, std::unique_ptr<TCustomRDNoteItemInfo> Note)
{
    // Inserting fills Text, which SetItemText needs after the swap. ReplaceItem hands back the old
    // item so that its checkpoint can be moved. The checkpoint's back pointer and position must
    // then follow the new item.
    Note->BeforeLoading(P.FDocFormat);
    QString Text;
    Note->Inserting(&Doc, Text, false);
    TCustomRDNoteItemInfo* Placed = Note.get();
    const std::unique_ptr<TCustomRDItemInfo> Old = Doc.ReplaceItem(ItemNo, std::move(Note));
    // A bookmark on the mark stays on the note.
    if (Old->Checkpoint) {
        Placed->Checkpoint = std::move(Old->Checkpoint);
        Placed->Checkpoint->ItemInfo = Placed;
        Doc.UpdateCPPos(Placed->Checkpoint.get(), ItemNo);
    }
    Doc.SetItemText(ItemNo, Text);
    Placed->Inserted(&Doc, ItemNo);
}

void TRDRTFNoteBuilder::MakeEndnote()
{
    // This works only while the current document is the footnote document on top of the stack.
    // Otherwise the call does nothing.
    if (SubDataList.empty() || !dynamic_cast<TRDNoteData*>(P.CurrentRDData))
        return;
    TSubDocContext& Top = SubDataList.back();
    TCustomRDData& Parent = *Top.RDData;
    auto* Footnote = dynamic_cast<TRDFootnoteItemInfo*>(Parent.GetItem(Top.NoteItemNo));
    if (!Footnote || Footnote->Document.get() != P.CurrentRDData)
        return;
    auto Endnote = TRDEndnoteItemInfo::CreateEx(&Parent, 0, 1, false);
    // The text read so far moves with the note.
    Endnote->Assign(*Footnote);
    Endnote->StyleNo = rdsoEndnote;
    Endnote->SeqName = TRDEndnoteItemInfo::KSeqName;
    // The endnote is a new item, so the current document is fetched from it again.
    // LastNoteRefIndex is cleared, so a later note cannot reuse this index.
    PlaceNote(Parent, Top.NoteItemNo, std::move(Endnote));
    P.CurrentRDData = static_cast<TCustomRDNoteItemInfo*>(Parent.GetItem(Top.NoteItemNo))->Document.get();
    P.LastNoteRefIndex = -1;
}

void TRDRTFNoteBuilder::EndSubDoc()
{
    if (SubDataList.empty())
        return;
    // The note's own tables end with it; the current document is the note's then.
    P.EndOpenTables();
    // Open tables end before the type check. If the current document is not a TRDNoteData, the
    // stack is left as it is.
    if (!dynamic_cast<TRDNoteData*>(P.CurrentRDData))
        return;
    EndNoteTextAfterTable();
    const int NoteItemNo = SubDataList.back().NoteItemNo;
    PopSubDocContext();
    P.LastNoteRefIndex = -1;
    TCustomRDData* Doc = P.CurrentRDData;
    // After the pop, the note's index is checked against the parent's item count and the item's
    // type. Only then does the note get its AfterReadNote call.
    if (NoteItemNo < Doc->ItemCount())
        if (auto* Note = dynamic_cast<TCustomRDNoteItemInfo*>(Doc->GetItem(NoteItemNo)))
            Note->AfterReadNote(Doc, NoteItemNo);
}

void TRDRTFNoteBuilder::DoTextBox(TCustomRDMSWordReader*, TRDTextBoxEventType What, TRDRTFPosition Position,
                                  const TRDRTFTextBox& TextBoxProperties)
{
    if (What == rtf_tbe_End) {
        EndSubDoc();
        return;
    }
    if (P.FLineBreaksAsParagraphs && Position == rtf_ts_NewLine)
        Position = rtf_ts_NewPara;
    auto Box = TRDTextBoxItemInfo::CreateEx(P.CurrentRDData, 0, 1, true);
    Box->ParaNo = P.GetItemParaNo(Position);
    BoxFromRTF(*Box, TextBoxProperties, *P.FRDStyle);
    TRDTextBoxItemInfo* Placed = Box.get();
    QString Text;
    P.InsertItem(Text, std::move(Box), Position);
    TCustomRDData* Doc = P.CurrentRDData;
    // In the main document the new item sits just before InsertPoint: for example, InsertPoint 5
    // after the insertion gives item 4. In a nested document it is the last item. If the item at
    // that index is not the box just made, no context is pushed and reading stays in the current
    // document.
    const int ItemNo = Doc == P.RDData ? P.InsertPoint - 1 : Doc->ItemCount() - 1;
    // The item may have been refused (a protected insertion point ends the read by then).
    if (ItemNo < 0 || Doc->GetItem(ItemNo) != Placed)
        return;
    PushSubDocContext(ItemNo);
    P.CurrentRDData = Placed->Document.get();
}

void TRDRTFNoteBuilder::PushSubDocContext(int NoteItemNo)
{
    // The table builder moves into the context and is reset, so tables in the note or box start
    // without one. Row, column and marker are reset to -1 for the same reason; PopSubDocContext
    // restores all of them.
    SubDataList.push_back({P.CurrentRDData, P.FRTFParaStyleTemplate, P.FParaStyleTemplate, P.CurrentRow,
                           P.CurrentCol, P.LastMarkerIndex, NoteItemNo, std::move(P.FTableBuilder)});
    P.FTableBuilder.reset();
    P.LastMarkerIndex = -1;
    P.CurrentRow = -1;
    P.CurrentCol = -1;
}

void TRDRTFNoteBuilder::PopSubDocContext()
{
    // The nested document's items are joined up before it is left.
    P.CurrentRDData->MassSimpleConcateAll();
    TSubDocContext C = std::move(SubDataList.back());
    SubDataList.pop_back();
    P.FTableBuilder = std::move(C.TableBuilder);
    P.CurrentRDData = C.RDData;
    P.FRTFParaStyleTemplate = C.RTFParaStyleTemplate;
    P.FParaStyleTemplate = C.ParaStyleTemplate;
    P.CurrentRow = C.CurrentRow;
    P.CurrentCol = C.CurrentCol;
    P.LastMarkerIndex = C.LastMarkerIndex;
}

void TRDRTFNoteBuilder::PopAllSubDocContexts()
{
    // The innermost level closes first and each level goes through the same steps as EndSubDoc.
    // Unlike EndSubDoc, this does not check the type of the current document.
    while (!SubDataList.empty()) {
        P.EndOpenTables();
        EndNoteTextAfterTable();
        const int NoteItemNo = SubDataList.back().NoteItemNo;
        PopSubDocContext();
        if (NoteItemNo < P.CurrentRDData->ItemCount())
            if (auto* Note = dynamic_cast<TCustomRDNoteItemInfo*>(P.CurrentRDData->GetItem(NoteItemNo)))
                Note->AfterReadNote(P.CurrentRDData, NoteItemNo);
    }
}

// A note's brace gives it a last paragraph after a table that ends its text (a written note ends
// with that paragraph, never with a row). A note that the text's end leaves open, or that ends
// inside another destination, gets the same paragraph here, so that it reads back as it was read.
void TRDRTFNoteBuilder::EndNoteTextAfterTable()
{
    if (SubDataList.empty())
        return;
    const TSubDocContext& Top = SubDataList.back();
    if (Top.NoteItemNo >= Top.RDData->ItemCount())
        return;
    // Only footnotes and endnotes get the extra paragraph; text boxes do not. It is added only
    // while their document is current and its last item is a table.
    const auto* Note = dynamic_cast<const TRDFootOrEndnoteItemInfo*>(Top.RDData->GetItem(Top.NoteItemNo));
    if (!Note || Note->Document.get() != P.CurrentRDData)
        return;
    TCustomRDData& Doc = *P.CurrentRDData;
    if (Doc.ItemCount() == 0 || Doc.GetItemStyle(Doc.ItemCount() - 1) != rdsoTable)
        return;
    const QString Empty;
    QString Text;
    // The empty wide text makes CreateRunItem build an empty text item that starts a paragraph.
    std::unique_ptr<TCustomRDItemInfo> Item = P.CreateRunItem(nullptr, &Empty, rtf_ts_NewPara, Text);
    P.InsertItem(Text, std::move(Item), rtf_ts_NewPara);
}

// A note without a reference character takes the character before it as its
// mark, as word processors write a note with a mark of its own.
bool TRDRTFNoteBuilder::TakeLastCharAsNoteMark(QString& Mark)
{
    Mark.clear();
    P.NoteCharTextStyleNo = -1;
    TCustomRDData& Doc = *P.CurrentRDData;
    int ItemNo = -1;
    // In the main document, the items before the insertion point belong to the existing document
    // until the first item of this read is placed. So a mark is taken there only once FirstTime is
    // false. In a nested document the last item is used.
    if (&Doc == P.RDData) {
        if (!P.FirstTime && P.InsertPoint > 0)
            ItemNo = P.InsertPoint - 1;
    } else {
        ItemNo = Doc.ItemCount() - 1;
    }
    if (ItemNo < 0 || !Doc.GetItem(ItemNo)->IsText())
        return false;
    QString Text = Doc.GetItemText(ItemNo);
    if (Text.isEmpty())
        return false;
    // A surrogate pair stays together. For example, "ab" followed by a high and a low surrogate
    // has size 4, so Cut starts at 3, moves back to 2, and the mark is both code units.
    qsizetype Cut = Text.size() - 1;
    if (Cut > 0 && Text[Cut].isLowSurrogate() && Text[Cut - 1].isHighSurrogate())
        --Cut;
    P.NoteCharTextStyleNo = Doc.GetItemStyle(ItemNo);
    Mark = Text.mid(Cut);
    Text.truncate(Cut);
    Doc.SetItemText(ItemNo, Text);
    return true;
}
