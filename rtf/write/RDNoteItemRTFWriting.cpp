// The RTF writer's members of notes, note references, sidenotes and text
// boxes (RDNoteItem.h); labels and sequences: RDFieldItemsRTFWriting.cpp.
#include "platform/richdoc/model/RDData.h"
#include "platform/richdoc/model/RDNoteItem.h"
#include "rtf/write/RDRTFFormat.h"
#include "rtf/write/RDRTFSavingData.h"
#include "rtf/write/RDRTFText.h"

#include <cmath>

namespace {

bool DuplicateUnicode(const TCustomRDData* ARDData)
{
    return ARDData->GetRootProperties()->RTFOptions.Contains(rdrtfDuplicateUnicode);
}

// The body of a note or box: paragraphs only, no header and no final \par.
void SaveNoteDocument(QByteArray& Stream, TCustomRDNoteItemInfo& Note, TRDRTFSavingData& SavingData)
{
    // Writes the note's own document with no color, no background and no header or footer
    // documents. The note's sub-document type tells the inner items where they are, which is what
    // stops notes inside note texts.
    Note.Document->SaveRTFToStream(Stream, false, 0, TAlphaColorNull, nullptr, SavingData,
                                   Note.GetSubDocRTFDocType(), false, false, nullptr, nullptr, nullptr,
                                   nullptr, nullptr, nullptr);
}

// Divides by 100 and rounds half away from zero: 1250 gives 13, and -1250 gives -13.
int RoundPercent(int Thousandths)
{
    return static_cast<int>(std::lround(Thousandths / 100.0));
}

// Puts red in the low byte, then green, then blue, and drops alpha. Example: 0xFF102030 gives 16 +
// 32*256 + 48*65536 = 3153936.
long long ColorNumber(TAlphaColor Color)
{
    const long long R = (Color >> 16) & 0xFF, G = (Color >> 8) & 0xFF, B = Color & 0xFF;
    return R + 256 * G + 65536 * B;
}

// Writes one shape property as {\sp{\sn Name}{\sv Value}}; the name is appended without escaping,
// so it must need none.
void AppendProp(QByteArray& Stream, const char* Name, long long Value)
{
    Stream.append("{\\sp{\\sn ").append(Name).append("}{\\sv ");
    RDAppendInt(Stream, Value);
    Stream.append("}}");
}

} // namespace

// -------------------------------------------------------------------- notes

void TCustomRDNoteItemInfo::FillRTFTables(TCustomRDRTFTables* RTFTables,
                                          TRDIntegerList* ListOverrideCountList, TCustomRDData* ARDData)
{
    // The note first registers its own needs as a sequence item; its inner document then fills the
    // same tables, so text inside the note finds its entries.
    TRDSeqItemInfo::FillRTFTables(RTFTables, ListOverrideCountList, ARDData);
    Document->FillRTFTables(RTFTables, ListOverrideCountList);
}

void TRDFootOrEndnoteItemInfo::SaveRTF(QByteArray& Stream, TCustomRDData* ARDData, int, int,
                                       TRDRTFSavingData& SavingData, TRDRTFDocType DocType, bool HiddenParent)
{
    // Headers and note texts cannot hold notes in RTF; text boxes can.
    if (DocType != rdrtfdtMain && DocType != rdrtfdtTextBox)
        return;
    const TRDRTFHiddenGroup Hide(Stream, Hidden || HiddenParent);
    // A one-character mark is written as literal text through DoSaveRTF; any other mark becomes
    // \chftn, the automatic note number.
    if (FormatString.size() == 1)
        DoSaveRTF(Stream, ARDData);
    else
        Stream.append("\\chftn");
    Stream.append("{\\footnote").append(NoteKindText());
    SaveNoteDocument(Stream, *this, SavingData);
    // Closes the \footnote group; the hidden group, when there is one, closes after it.
    Stream.append('}');
}

void TRDNoteReferenceItemInfo::SaveRTF(QByteArray& Stream, TCustomRDData* ARDData, int, int,
                                       TRDRTFSavingData&, TRDRTFDocType DocType, bool HiddenParent)
{
    const bool IsHidden = Hidden || HiddenParent;
    // The owning note is looked up only inside a sidenote's own text; in any other document type
    // Note stays null.
    TCustomRDNoteItemInfo* Note = DocType == rdrtfdtSidenote ? RDFindNoteOfDocument(ARDData) : nullptr;
    if (!Note) {
        // Outside a note's text the mark stands for no note, and readers show nothing for it; it
        // is written all the same, so that its paragraph reads back as it was read.
        Stream.append(IsHidden ? "{\\v\\chftn}" : "\\chftn ");
        return;
    }
    const TRDRTFHiddenGroup Hide(Stream, IsHidden);
    // The result is escaped like any field result: a mark may hold a brace.
    RDAppendWordInt(Stream, "{\\field{\\*\\fldinst REF _sidenote",
                    Note->GetIndexInList(Note->Document->GetParentData()));
    Stream.append("}{\\fldrslt ")
        .append(
            MakeRTFTextWithAnsi(Note->Text, ARDData->GetRDStyle()->DefCodePage, DuplicateUnicode(ARDData)))
        .append("}}");
}

// ---------------------------------------------------------- boxes as shapes

namespace {

// Writes the parts of a sidenote's or text box's \shp group. Each method appends a fixed portion
// to Stream, and SaveRTF calls them in output order.
struct TShapeWriter
{
    QByteArray& Stream;
    const TRDSidenoteItemInfo& Box;
    // Converts the box's units to twips, pixels and EMU.
    const TRDStyle& Style;
    TRDRTFDocType DocType;

    void Rectangle() const;
    void Anchors() const;
    void Insets() const;
    void RelativeSize() const;
    void LayoutAndPosition() const;
    void FillAndLine() const;
};

// Only absolute offsets and sizes enter the rectangle; other kinds give 0 and leave placement to
// the position properties written later.
void TShapeWriter::Rectangle() const
{
    const TRDBoxProperties& P = Box.BoxProperties;
    const TRDBoxPosition& Pos = Box.BoxPosition;
    const int L = Pos.HorizontalPositionKind == rdfpkAbsPosition ? Style.GetAsTwips(Pos.HorizontalOffset) : 0;
    const int W = P.WidthType == rdbwtAbsolute ? Style.GetAsTwips(P.Width) : 0;
    const int T = Pos.VerticalPositionKind == rdfpkAbsPosition ? Style.GetAsTwips(Pos.VerticalOffset) : 0;
    int H = 0;
    // An auto-height box gets a height of 100 standard pixels here; fFitShapeToText lets it grow
    // to its text.
    if (P.HeightType == rdbhtAbsolute)
        H = Style.GetAsTwips(P.Height);
    else if (P.HeightType == rdbhtAuto)
        H = Style.GetAsTwips(Style.StandardPixelsToUnits(100));
    RDAppendWordInt(Stream, "\\shpleft", L);
    // Right and bottom are left out when the size is not absolute. Example: left 1440 and width
    // 2880 twips give \shpright4320.
    if (W > 0)
        RDAppendWordInt(Stream, "\\shpright", L + W);
    RDAppendWordInt(Stream, "\\shptop", T);
    if (H > 0)
        RDAppendWordInt(Stream, "\\shpbottom", T + H);
}

void TShapeWriter::Anchors() const
{
    const TRDBoxPosition& Pos = Box.BoxPosition;
    // Page and left-margin anchors count as page-relative; every other horizontal anchor counts as
    // column-relative.
    Stream.append(Pos.HorizontalAnchor == rdhanPage || Pos.HorizontalAnchor == rdhanLeftMargin
                      ? "\\shpbxpage"
                      : "\\shpbxcolumn");
    // Under RTF's shape rules the ignore words let posrelh and posrelv, written later, decide
    // placement.
    Stream.append("\\shpbxignore");
    switch (Pos.VerticalAnchor) {
        case rdvanLine:
        case rdvanParagraph:
            Stream.append("\\shpbypara");
            break;
        case rdvanPage:
        case rdvanTopMargin:
        case rdvanBottomMargin:
            Stream.append("\\shpbypage");
            break;
        case rdvanMainTextArea:
            Stream.append("\\shpbymargin");
            break;
    }
    Stream.append("\\shpbyignore");
}

void TShapeWriter::Insets() const
{
    // A side the file did not give is left to the reader's default, as in the file; one as read
    // keeps its EMU, which whole pixels would round.
    const TRDBoxBackground& B = Box.BoxProperties.Background;
    const struct
    {
        const char* Name;
        bool Given;
        TRDStyleLength Value;
        int EMU;
    } Sides[] = {
        {"dxTextLeft", B.BorderOffsetsGiven.Left, B.BorderOffsets.Left, B.BorderOffsetsEMU.Left},
        {"dyTextTop", B.BorderOffsetsGiven.Top, B.BorderOffsets.Top, B.BorderOffsetsEMU.Top},
        {"dxTextRight", B.BorderOffsetsGiven.Right, B.BorderOffsets.Right, B.BorderOffsetsEMU.Right},
        {"dyTextBottom", B.BorderOffsetsGiven.Bottom, B.BorderOffsets.Bottom, B.BorderOffsetsEMU.Bottom}};
    // Example: an offset read as 91440 EMU that still converts to the stored value writes 91440
    // again. Once the offset is edited, twips times 635 (EMU per twip) is rounded instead.
    for (const auto& Side : Sides)
        if (Side.Given)
            AppendProp(Stream, Side.Name,
                       Side.Value == Style.EMUToUnits(Side.EMU)
                           ? Side.EMU
                           : RDRound(Style.GetAsTwips(Side.Value) * 635.0));
}

void TShapeWriter::RelativeSize() const
{
    const TRDBoxProperties& P = Box.BoxProperties;
    if (P.WidthType != rdbwtAbsolute) {
        // KWidthCodes is indexed by WidthType, which must lie within its seven entries.
        static constexpr int KWidthCodes[] = {0, 1, 0, 2, 3, 4, 5};
        AppendProp(Stream, "sizerelh", KWidthCodes[P.WidthType]);
        AppendProp(Stream, "pctHoriz", RoundPercent(P.Width));
    }
    // Auto height asks the reader to fit the shape to its text and writes no percentage.
    if (P.HeightType == rdbhtAuto) {
        AppendProp(Stream, "fFitShapeToText", 1);
    } else if (P.HeightType != rdbhtAbsolute) {
        // KHeightCodes is indexed by HeightType, which must lie within its six entries.
        static constexpr int KHeightCodes[] = {0, 1, 0, 2, 3, 0};
        AppendProp(Stream, "sizerelv", KHeightCodes[P.HeightType]);
        AppendProp(Stream, "pctVert", RoundPercent(P.Height));
    }
}

void TShapeWriter::LayoutAndPosition() const
{
    const TRDBoxPosition& Pos = Box.BoxPosition;
    // KHorzRel is indexed by HorizontalAnchor, which must be one of its seven values.
    static constexpr int KHorzRel[] = {3, 1, 0, 4, 5, 6, 7};
    int VertRel = 0;
    switch (Pos.VerticalAnchor) {
        case rdvanLine:
            VertRel = 3;
            break;
        case rdvanParagraph:
            // A paragraph anchor placed by alignment uses 3, the same code as a line anchor; any
            // other paragraph placement uses 2.
            VertRel = Pos.VerticalPositionKind != rdfpkAlignment ? 2 : 3;
            break;
        case rdvanPage:
            VertRel = 1;
            break;
        case rdvanMainTextArea:
            VertRel = 0;
            break;
        case rdvanTopMargin:
            VertRel = 4;
            break;
        case rdvanBottomMargin:
            VertRel = 5;
            break;
    }
    AppendProp(Stream, "fLayoutInCell", Pos.RelativeToCell ? 1 : 0);
    AppendProp(Stream, "fBehindDocument", Pos.PositionInText == rdpitBelowText ? 1 : 0);
    AppendProp(Stream, "posrelh", KHorzRel[Pos.HorizontalAnchor]);
    AppendProp(Stream, "posrelv", VertRel);
    // Absolute placement writes posh 0; alignment writes the alignment plus one, so alignment 1
    // gives posh 2; a relative offset writes a percentage, except for character anchors.
    if (Pos.HorizontalPositionKind == rdfpkAbsPosition)
        AppendProp(Stream, "posh", 0);
    else if (Pos.HorizontalPositionKind == rdfpkAlignment)
        AppendProp(Stream, "posh", Pos.HorizontalAlignment + 1);
    else if (Pos.HorizontalAnchor != rdhanCharacter)
        AppendProp(Stream, "pctHorizPos", RoundPercent(Pos.HorizontalOffset));
    // Vertical placement follows the same scheme; line and paragraph anchors get no percentage.
    if (Pos.VerticalPositionKind == rdfpkAbsPosition)
        AppendProp(Stream, "posv", 0);
    else if (Pos.VerticalPositionKind == rdfpkAlignment)
        AppendProp(Stream, "posv", Pos.VerticalAlignment + 1);
    else if (Pos.VerticalAnchor != rdvanLine && Pos.VerticalAnchor != rdvanParagraph)
        AppendProp(Stream, "pctVertPos", RoundPercent(Pos.VerticalOffset));
}

void TShapeWriter::FillAndLine() const
{
    const TRDBoxProperties& P = Box.BoxProperties;
    // A null background color gives an unfilled shape.
    if (P.Background.Color != TAlphaColorNull) {
        AppendProp(Stream, "fFilled", 1);
        AppendProp(Stream, "fillColor", ColorNumber(P.Background.Color));
    } else {
        AppendProp(Stream, "fFilled", 0);
    }
    const TRDBoxBorder& B = P.Border;
    // A line is written only when there is a style, a nonzero width and a color. KLineStyles is
    // indexed by the border style.
    if (B.Style != rdbNone && B.Width != 0 && B.AlphaColor != TAlphaColorNull) {
        static constexpr int KLineStyles[] = {0, 0, 1, 4, 3, 2};
        AppendProp(Stream, "fLine", 1);
        AppendProp(Stream, "lineStyle", KLineStyles[B.Style]);
        AppendProp(Stream, "lineColor", ColorNumber(B.AlphaColor));
        // A line as read keeps its width: in pixels a thin one would come back thicker.
        const TRDBoxBorder& Given = P.GivenLine;
        // The EMU width read from the file is reused only while the border still matches the one
        // read, in style and in both widths.
        const bool AsGiven = P.GivenLineWidthEMU > 0 && B.Style == Given.Style && B.Width == Given.Width &&
                             B.InternalWidth == Given.InternalWidth;
        AppendProp(Stream, "lineWidth",
                   AsGiven ? P.GivenLineWidthEMU : RDRound(Style.GetAsTwips(B.GetTotalWidth()) * 635.0));
    } else {
        AppendProp(Stream, "fLine", 0);
    }
    // Text anchoring: center writes 1, bottom writes 2, and anything else writes 0.
    AppendProp(Stream, "anchorText", P.VAlign == tlCenter ? 1 : P.VAlign == tlBottom ? 2 : 0);
}

} // namespace

void TRDSidenoteItemInfo::SaveRTF(QByteArray& Stream, TCustomRDData* ARDData, int ItemNo, int ALevel,
                                  TRDRTFSavingData& SavingData, TRDRTFDocType DocType, bool HiddenParent)
{
    // Shapes are written only in the main text and in headers and footers; a box inside a note or
    // another box writes nothing.
    if (DocType != rdrtfdtMain && DocType != rdrtfdtHeaderFooter)
        return;
    // A sidenote writes its number as a SEQ field inside the bookmark its references point to;
    // other kinds skip this.
    if (GetSubDocRTFDocType() == rdrtfdtSidenote) {
        const int K = GetIndexInList(ARDData);
        RDAppendWordInt(Stream, "{\\*\\bkmkstart _sidenote", K);
        Stream.append('}');
        TRDSeqItemInfo::SaveRTF(Stream, ARDData, ItemNo, ALevel, SavingData, DocType, HiddenParent);
        RDAppendWordInt(Stream, "{\\*\\bkmkend _sidenote", K);
        Stream.append('}');
    }
    // W only reads the box and appends to Stream, so the order of the calls below is the order of
    // the output.
    const TShapeWriter W{Stream, *this, *ARDData->GetRDStyle(), DocType};
    Stream.append("{\\shp{\\*\\shpinst");
    W.Rectangle();
    Stream.append(DocType == rdrtfdtHeaderFooter ? "\\shpfhdr1" : "\\shpfhdr0");
    W.Anchors();
    // The wrapping as read; none (in front of the text) where the file said nothing.
    RDAppendWordInt(Stream, "\\shpwr", BoxPosition.Wrap == rdfwNotSaid ? 3 : BoxPosition.Wrap);
    // WrapSide is written one lower than stored; for example, a stored 1 writes \shpwrk0.
    if (BoxPosition.WrapSide != rdfwsNotSaid)
        RDAppendWordInt(Stream, "\\shpwrk", BoxPosition.WrapSide - 1);
    // One z-order word, from the below-text flag.
    Stream.append(BoxPosition.PositionInText == rdpitBelowText ? "\\shpfblwtxt1" : "\\shpfblwtxt0");
    // 202 is the text box shape type.
    AppendProp(Stream, "shapeType", 202);
    W.Insets();
    W.RelativeSize();
    W.LayoutAndPosition();
    W.FillAndLine();
    Stream.append("{\\shptxt ");
    SaveNoteDocument(Stream, *this, SavingData);
    // Ends the inner text that SaveNoteDocument leaves without a final \par.
    RDAppendSubTextEnd(Stream, *Document);
    // The first two braces close \shptxt and \*\shpinst. \shprslt is left empty, and the last
    // brace closes \shp.
    Stream.append("}}{\\shprslt}}");
}
