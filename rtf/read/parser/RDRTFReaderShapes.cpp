// Drawing shapes ({\shp}): a shape with text ({\shptxt}) is raised as a text
// box with its frame and place; any other shape is not kept, and its fallback
// result ({\shprslt}) is read as before. Annotations are not kept either. The
// keyword table holds none of these words: they arrive as unknown words.
#include "rtf/read/parser/RDRTFReader.h"

#include <algorithm>
#include <charconv>
#include <iterator>
#include <string_view>

namespace {

// One twip is 635 EMU, since an inch is 1440 twips or 914400 EMU; for example, shpleft 1440
// becomes an offset of 914400 EMU.
constexpr int32_t KEMUPerTwip = 635;

// The value holds red in its lowest byte, green in the next and blue in the third, and higher bits
// are ignored; the result is opaque, with red moved up to bits 16 to 23, so 255 (0x0000FF) gives
// 0xFFFF0000.
TAlphaColor ShapeColor(int64_t Value)
{
    const auto R = static_cast<uint32_t>(Value & 0xFF), G = static_cast<uint32_t>((Value >> 8) & 0xFF),
               B = static_cast<uint32_t>((Value >> 16) & 0xFF);
    return 0xFF000000u | (R << 16) | (G << 8) | B;
}

// Bounds a value to plus or minus 100,000,000 before it is narrowed to 32 bits, so an oversized
// parameter becomes the bound instead of wrapping; for example, 3,000,000,000 becomes 100,000,000.
int32_t Clamped(int64_t V)
{
    return static_cast<int32_t>(std::clamp<int64_t>(V, -100000000, 100000000));
}

} // namespace

// True only inside a shape whose text box has already been raised (Delivered), and not inside that
// box's own text.
bool TRDRTFReader::InKeptShape() const
{
    return FRTFState->FInShape && !FRTFState->FInTextBox && FShape && FShape->Delivered;
}

// The four destinations used while reading a shape's instructions and its property name and value
// pairs.
bool TRDRTFReader::IsShapeRds(TRTFrds Rds)
{
    return Rds == rdsShpInst || Rds == rdsShpProp || Rds == rdsShpPropName || Rds == rdsShpPropValue;
}

// A true result means the word was taken as a shape word; fSkipDestIfUnk is then cleared so the
// group is not skipped as an unknown destination. A false result leaves the word to other
// handlers, and inside a skipped destination nothing is taken.
bool TRDRTFReader::TranslateShapeKeyword(std::string_view Keyword, int64_t Param, bool, TRDRTFErrorCode& Code)
{
    TRDRTFReaderState& S = *FRTFState;
    Code = rtf_ec_OK;
    if (S.rds == rdsSkip)
        return false;
    if (Keyword == "annotation") {
        // A reviewer's comment: the document model has no place for it.
        NoteDroppedContent(rdrtfdcNote);
        S.rds = rdsSkip;
    } else if (Keyword == "shp" || Keyword == "shpgrp") {
        Code = StartShape();
    } else if (Keyword == "shpinst") {
        // Shape instructions count only inside a live shape; a stray shpinst group is skipped
        // whole.
        S.rds = S.FInShape && FShape ? rdsShpInst : rdsSkip;
    } else if (Keyword == "sp") {
        // A property counts only directly inside shpinst. Clearing Name and Value lets each
        // property collect afresh, and EndShapeGroups applies it when this group closes back into
        // rdsShpInst.
        if (S.rds != rdsShpInst)
            return false;
        S.rds = rdsShpProp;
        FShape->Name.clear();
        FShape->Value.clear();
    } else if (Keyword == "sn" || Keyword == "sv") {
        if (S.rds != rdsShpProp)
            return false;
        // Switching the destination makes ShapeChar collect the following characters into Name or
        // Value.
        S.rds = Keyword == "sn" ? rdsShpPropName : rdsShpPropValue;
    } else if (Keyword == "shptxt") {
        Code = StartShapeText();
    } else if (Keyword == "shprslt") {
        if (!S.FInShape || !FShape)
            return false;
        // The fallback result is read as normal text only when no text box was raised for this
        // shape, so the box's text is not delivered twice.
        S.rds = FShape->Delivered ? rdsSkip : rdsNorm;
    } else if (S.rds == rdsShpInst && Keyword.starts_with("shp")) {
        ApplyShapeWord(Keyword, Param);
    } else {
        return false;
    }
    fSkipDestIfUnk = false;
    return true;
}

TRDRTFErrorCode TRDRTFReader::StartShape()
{
    TRDRTFReaderState& S = *FRTFState;
    // A shape inside a shape or inside a text box's text is not kept, nor one
    // outside the text (in a field's instruction).
    if (S.FInShape || S.FInTextBox || S.rds != rdsNorm) {
        // The nested or misplaced shape is noted as lost, and its whole group is skipped.
        NoteDroppedContent(rdrtfdcShape);
        S.rds = rdsSkip;
        return rtf_ec_OK;
    }
    // The text before the shape is delivered before the shape's words change its formatting.
    if (const TRDRTFErrorCode Code = FlushContinue(); Code != rtf_ec_OK)
        return Code;
    // A fresh reading object collects this shape's words; FInShape is what makes shpinst, shptxt
    // and shprslt accepted later.
    FShape = std::make_unique<TRDRTFShapeReading>();
    S.FInShape = true;
    return rtf_ec_OK;
}

// Converts the geometry and properties collected so far into the box and raises rtf_tbe_Start, so
// only words read before shptxt shape the box. Once Delivered is set, a second shptxt in the same
// shape is skipped.
TRDRTFErrorCode TRDRTFReader::StartShapeText()
{
    TRDRTFReaderState& S = *FRTFState;
    // A text box in a note cannot be written back, and a box needs its owner.
    if (!S.FInShape || !FShape || FShape->Delivered || !OnTextBox || S.FInNote || S.FInTextBox) {
        S.rds = rdsSkip;
        return rtf_ec_OK;
    }
    const TRDRTFErrorCode Code = FlushContinue();
    if (Code != rtf_ec_OK)
        return Code;
    // A table the paragraph has left ends before the box, not inside the box's text.
    UpdateNestingLevel(true);
    TRDRTFShapeReading& Sh = *FShape;
    TRDRTFBoxProperties& P = Sh.Box.BoxProperties;
    TRDRTFBoxPosition& Pos = Sh.Box.BoxPosition;
    // Offsets become EMU only while the kind is absolute; posh, posv or a percent position word
    // has changed the kind and set the offset itself.
    if (Pos.FHorizontalPositionKind == rdrtffpkAbsPosition)
        Pos.FHorizontalOffset = Clamped(int64_t(Sh.Left) * KEMUPerTwip);
    if (Pos.FVerticalPositionKind == rdrtffpkAbsPosition)
        Pos.FVerticalOffset = Clamped(int64_t(Sh.Top) * KEMUPerTwip);
    // Width is right minus left, never negative: left 1000 and right 500 give 0, while left 1000
    // and right 2440 give 1440 twips, or 914400 EMU.
    if (P.FWidthType == rdrtfbwtAbsolute && Sh.HasRight)
        P.FWidth = Clamped(std::max<int64_t>(0, int64_t(Sh.Right) - Sh.Left) * KEMUPerTwip);
    if (P.FHeightType == rdrtfbhtAbsolute && Sh.HasBottom)
        P.FHeight = Clamped(std::max<int64_t>(0, int64_t(Sh.Bottom) - Sh.Top) * KEMUPerTwip);
    // Border and fill are settled here, after the geometry and before the box is handed over.
    ApplyShapeLine();
    Sh.Delivered = true;
    OnTextBox(this, rtf_tbe_Start, Position, Sh.Box);
    // From here the box's text reads as normal paragraphs starting a new paragraph, with field
    // code and table state cleared so its text starts outside any table.
    Position = rtf_ts_NewPara;
    S.rds = rdsNorm;
    S.FInTextBox = true;
    S.FFieldCode.clear();
    S.ParaProps().FInTable = false;
    S.ParaProps().FNestingLevel = 0;
    CurrentNestingLevel = 0;
    return rtf_ec_OK;
}

void TRDRTFReader::ApplyShapeWord(std::string_view Keyword, int64_t Param)
{
    TRDRTFShapeReading& Sh = *FShape;
    TRDRTFBoxPosition& Pos = Sh.Box.BoxPosition;
    // Every parameter is clamped once here; words not matched below are ignored.
    const int32_t V = Clamped(Param);
    if (Keyword == "shpleft") {
        Sh.Left = V;
    } else if (Keyword == "shptop") {
        Sh.Top = V;
    } else if (Keyword == "shpright") {
        Sh.Right = V;
        Sh.HasRight = true;
    } else if (Keyword == "shpbottom") {
        Sh.Bottom = V;
        Sh.HasBottom = true;
        // shpbottom forces an absolute height, so an fFitShapeToText read before it is undone,
        // while one read after it still makes the height automatic.
        Sh.Box.BoxProperties.FHeightType = rdrtfbhtAbsolute;
    } else if (Keyword == "shpbxpage") {
        Pos.FHorizontalAnchor = rdrtfhanPage;
    } else if (Keyword == "shpbxmargin" || Keyword == "shpbxcolumn") {
        Pos.FHorizontalAnchor = rdrtfhanMainTextArea;
    } else if (Keyword == "shpbypage") {
        Pos.FVerticalAnchor = rdrtfvanPage;
    } else if (Keyword == "shpbymargin") {
        Pos.FVerticalAnchor = rdrtfvanMainTextArea;
    } else if (Keyword == "shpbypara") {
        Pos.FVerticalAnchor = rdrtfvanParagraph;
    } else if (Keyword == "shpfblwtxt") {
        Pos.FPositionInText = V != 0 ? rdrtfpitBelowText : rdrtfpitAboveText;
    } else if (Keyword == "shpwr") {
        // Wrap values outside 1 to 5, and wrap sides outside 0 to 3, are stored as -1.
        Pos.FWrap = V >= 1 && V <= 5 ? static_cast<int8_t>(V) : -1;
    } else if (Keyword == "shpwrk") {
        Pos.FWrapSide = V >= 0 && V <= 3 ? static_cast<int8_t>(V) : -1;
    }
}

void TRDRTFReader::ShapeChar(uint8_t Ch)
{
    if (!FShape)
        return;
    // Characters go to Name only in the name destination; in any other destination they go to
    // Value.
    TRDAnsiString& To = FRTFState->rds == rdsShpPropName ? FShape->Name : FShape->Value;
    // Names and numbers are short; a picture or a long string is not wanted here.
    if (To.size() < 64)
        To.append(static_cast<char>(Ch));
}

namespace {

// What one shape property does to the text box: V is the value as read, N the same clamped.
struct TShapeProperty
{
    // The property name as written in the sn group, matched case-sensitively.
    std::string_view Name;
    void (*Apply)(TRDRTFBoxProperties& P, TRDRTFBoxPosition& Pos, int64_t V, int32_t N);
};

// Sorted by name, for a binary search; names are compared exactly, as Word writes them.
constexpr TShapeProperty KShapeProperties[] = {
    {"anchorText",
     [](TRDRTFBoxProperties& P, TRDRTFBoxPosition&, int64_t, int32_t N) {
         // 1 and 4 centre the text vertically, 2 and 5 put it at the bottom, and any other value
         // puts it at the top.
         P.FVAlign = (N == 1 || N == 4) ? rdrtftlCenter : (N == 2 || N == 5) ? rdrtftlBottom : rdrtftlTop;
     }},
    {"dxTextLeft",
     [](TRDRTFBoxProperties& P, TRDRTFBoxPosition&, int64_t, int32_t N) {
         // Padding is taken as EMU, clamped; the Given flag records that the property was present
         // even when its value is zero.
         P.FPaddingLeftEMU = N;
         P.FPaddingLeftGiven = true;
     }},
    {"dxTextRight",
     [](TRDRTFBoxProperties& P, TRDRTFBoxPosition&, int64_t, int32_t N) {
         P.FPaddingRightEMU = N;
         P.FPaddingRightGiven = true;
     }},
    {"dyTextBottom",
     [](TRDRTFBoxProperties& P, TRDRTFBoxPosition&, int64_t, int32_t N) {
         P.FPaddingBottomEMU = N;
         P.FPaddingBottomGiven = true;
     }},
    {"dyTextTop",
     [](TRDRTFBoxProperties& P, TRDRTFBoxPosition&, int64_t, int32_t N) {
         P.FPaddingTopEMU = N;
         P.FPaddingTopGiven = true;
     }},
    {"fBehindDocument",
     [](TRDRTFBoxProperties&, TRDRTFBoxPosition& Pos, int64_t, int32_t N) {
         // Same effect as the shpfblwtxt word; whichever of the two comes later wins.
         Pos.FPositionInText = N != 0 ? rdrtfpitBelowText : rdrtfpitAboveText;
     }},
    {"fFitShapeToText",
     [](TRDRTFBoxProperties& P, TRDRTFBoxPosition&, int64_t, int32_t N) {
         // Only a nonzero value changes the height type; zero leaves whatever was set before.
         if (N != 0)
             P.FHeightType = rdrtfbhtAuto;
     }},
    {"fLayoutInCell",
     [](TRDRTFBoxProperties&, TRDRTFBoxPosition& Pos, int64_t, int32_t N) { Pos.FRelativeToCell = N != 0; }},
    {"lineColor",
     [](TRDRTFBoxProperties& P, TRDRTFBoxPosition&, int64_t V, int32_t) { P.FBorderColor = ShapeColor(V); }},
    {"pctHoriz",
     [](TRDRTFBoxProperties& P, TRDRTFBoxPosition&, int64_t, int32_t N) {
         // The value is multiplied by 100, so 500 is stored as 50000. The type becomes relative to
         // the main text area only if it was absolute, so a sizerelh read earlier keeps its
         // choice.
         P.FWidth = Clamped(int64_t(N) * 100);
         if (P.FWidthType == rdrtfbwtAbsolute)
             P.FWidthType = rdrtfbwtRelMainTextArea;
     }},
    {"pctHorizPos",
     [](TRDRTFBoxProperties&, TRDRTFBoxPosition& Pos, int64_t, int32_t N) {
         // A percent position replaces the absolute offset kind, so StartShapeText leaves this
         // offset as it is.
         Pos.FHorizontalPositionKind = rdrtffpkPercentPosition;
         Pos.FHorizontalOffset = Clamped(int64_t(N) * 100);
     }},
    {"pctVert",
     [](TRDRTFBoxProperties& P, TRDRTFBoxPosition&, int64_t, int32_t N) {
         P.FHeight = Clamped(int64_t(N) * 100);
         // Unlike the width, an automatic height also turns relative here.
         if (P.FHeightType == rdrtfbhtAbsolute || P.FHeightType == rdrtfbhtAuto)
             P.FHeightType = rdrtfbhtRelMainTextArea;
     }},
    {"pctVertPos",
     [](TRDRTFBoxProperties&, TRDRTFBoxPosition& Pos, int64_t, int32_t N) {
         Pos.FVerticalPositionKind = rdrtffpkPercentPosition;
         Pos.FVerticalOffset = Clamped(int64_t(N) * 100);
     }},
    {"posh",
     [](TRDRTFBoxProperties&, TRDRTFBoxPosition& Pos, int64_t, int32_t N) {
         // 0 keeps an absolute offset, and any other value aligns the box: 2 centres it, 3 or 5
         // put it on the right, and others, 4 for example, put it on the left.
         Pos.FHorizontalPositionKind = N == 0 ? rdrtffpkAbsPosition : rdrtffpkAlignment;
         Pos.FHorizontalAlignment = N == 2               ? rdrtffphalCenter
                                    : (N == 3 || N == 5) ? rdrtffphalRight
                                                         : rdrtffphalLeft;
     }},
    {"posrelh",
     [](TRDRTFBoxProperties&, TRDRTFBoxPosition& Pos, int64_t, int32_t N) {
         static constexpr TRDRTFHorizontalAnchor KAnchors[] = {
             rdrtfhanMainTextArea, rdrtfhanPage,        rdrtfhanMainTextArea, rdrtfhanCharacter,
             rdrtfhanLeftMargin,   rdrtfhanRightMargin, rdrtfhanInnerMargin,  rdrtfhanOuterMargin};
         // The index is clamped, so a negative value picks the first entry and anything above 7
         // picks the last; both 0 and 2 mean the main text area.
         Pos.FHorizontalAnchor = KAnchors[std::clamp<int32_t>(N, 0, 7)];
     }},
    {"posrelv",
     [](TRDRTFBoxProperties&, TRDRTFBoxPosition& Pos, int64_t, int32_t N) {
         static constexpr TRDRTFVerticalAnchor KAnchors[] = {rdrtfvanMainTextArea, rdrtfvanPage,
                                                             rdrtfvanParagraph,    rdrtfvanLine,
                                                             rdrtfvanTopMargin,    rdrtfvanBottomMargin};
         // Clamped to 0 to 5, so for example 9 anchors to the bottom margin.
         Pos.FVerticalAnchor = KAnchors[std::clamp<int32_t>(N, 0, 5)];
     }},
    {"posv",
     [](TRDRTFBoxProperties&, TRDRTFBoxPosition& Pos, int64_t, int32_t N) {
         Pos.FVerticalPositionKind = N == 0 ? rdrtffpkAbsPosition : rdrtffpkAlignment;
         Pos.FVerticalAlignment = N == 2 ? rdrtffpvalCenter : N == 3 ? rdrtffpvalBottom : rdrtffpvalTop;
     }},
    {"sizerelh",
     [](TRDRTFBoxProperties& P, TRDRTFBoxPosition&, int64_t, int32_t N) {
         static constexpr TRDRTFBoxWidthType KTypes[] = {rdrtfbwtRelMainTextArea, rdrtfbwtRelPage,
                                                         rdrtfbwtRelLeftMargin,   rdrtfbwtRelRightMargin,
                                                         rdrtfbwtRelInnerMargin,  rdrtfbwtRelOuterMargin};
         // Clamped to 0 to 5, so an out-of-range value falls back to the first or last width type.
         P.FWidthType = KTypes[std::clamp<int32_t>(N, 0, 5)];
     }},
    {"sizerelv",
     [](TRDRTFBoxProperties& P, TRDRTFBoxPosition&, int64_t, int32_t N) {
         static constexpr TRDRTFBoxHeightType KTypes[] = {rdrtfbhtRelMainTextArea, rdrtfbhtRelPage,
                                                          rdrtfbhtRelTopMargin, rdrtfbhtRelBottomMargin};
         // Only four height types exist, so for example 5 becomes the bottom margin.
         P.FHeightType = KTypes[std::clamp<int32_t>(N, 0, 3)];
     }},
};

constexpr bool ShapePropertyLess(const TShapeProperty& A, const TShapeProperty& B)
{
    return A.Name < B.Name;
}

// FindShapeProperty's binary search depends on this order, so an entry added out of place fails to
// compile instead of going unfound.
static_assert(std::is_sorted(std::begin(KShapeProperties), std::end(KShapeProperties), ShapePropertyLess),
              "sorted by name");
static_assert(std::adjacent_find(std::begin(KShapeProperties), std::end(KShapeProperties),
                                 [](const TShapeProperty& A, const TShapeProperty& B) {
                                     return A.Name == B.Name;
                                 }) == std::end(KShapeProperties),
              "each name once");

// lower_bound finds the first name not below the one sought; only an exact, case-sensitive match
// is returned, otherwise null.
const TShapeProperty* FindShapeProperty(std::string_view Name)
{
    const auto* It = std::lower_bound(std::begin(KShapeProperties), std::end(KShapeProperties), Name,
                                      [](const TShapeProperty& P, std::string_view N) { return P.Name < N; });
    return It != std::end(KShapeProperties) && It->Name == Name ? It : nullptr;
}

} // namespace

// Runs when an sp group closes. The trimmed value must begin with a decimal integer; text after
// the number is ignored, and a value with no number at all drops the whole property.
void TRDRTFReader::ApplyShapeProperty()
{
    TRDRTFShapeReading& Sh = *FShape;
    const std::string_view Name(Sh.Name.constData(), static_cast<size_t>(Sh.Name.size()));
    const TRDAnsiString Trimmed = Sh.Value.trimmed();
    int64_t V = 0;
    const auto [End, Error] = std::from_chars(Trimmed.constData(), Trimmed.constData() + Trimmed.size(), V);
    (void)End;
    if (Error != std::errc())
        return;
    // These five properties set the reading object's own state, which ApplyShapeLine reads when
    // the box is raised; every other name goes through the sorted table.
    if (Name == "fLine") {
        Sh.Line = V != 0;
    } else if (Name == "lineStyle") {
        // Clamped to 0 to 4 because it indexes the five line styles in ApplyShapeLine.
        Sh.LineStyle = std::clamp<int32_t>(Clamped(V), 0, 4);
    } else if (Name == "fFilled") {
        Sh.Filled = V != 0 ? 1 : 0;
    } else if (Name == "fillColor") {
        Sh.Box.BoxProperties.FColor = ShapeColor(V);
        Sh.HasFillColor = true;
    } else if (Name == "lineWidth") {
        // A negative width is stored as 0; HasLineWidth keeps the default from replacing it, even
        // a zero width.
        Sh.Box.BoxProperties.FBorderWidthEMU = std::max(Clamped(V), 0);
        Sh.HasLineWidth = true;
    } else if (const TShapeProperty* Property = FindShapeProperty(Name)) {
        Property->Apply(Sh.Box.BoxProperties, Sh.Box.BoxPosition, V, Clamped(V));
    }
}

void TRDRTFReader::ApplyShapeLine()
{
    static constexpr TRDRTFBoxBorderType KStyles[] = {rdrtfbbtSingle, rdrtfbbtDouble, rdrtfbbtThickOutside,
                                                      rdrtfbbtThickInside, rdrtfbbtTriple};
    // A line without a width has the drawing's default width, three quarters of a point.
    constexpr int32_t KDefaultLineWidthEMU = 9525;
    TRDRTFShapeReading& Sh = *FShape;
    TRDRTFBoxProperties& P = Sh.Box.BoxProperties;
    // Without fLine the box has no border, whatever style was read.
    P.FBorderType = Sh.Line ? KStyles[Sh.LineStyle] : rdrtfbbtNone;
    // The default is 0.75 point, and a point is 12700 EMU, so 0.75 × 12700 = 9525.
    if (Sh.Line && !Sh.HasLineWidth)
        P.FBorderWidthEMU = KDefaultLineWidthEMU;
    // An unfilled shape gets colour 0; a filled one without a fillColor becomes white; any other
    // Filled value leaves the colour as read.
    if (Sh.Filled == 0)
        P.FColor = 0;
    else if (Sh.Filled == 1 && !Sh.HasFillColor)
        P.FColor = TAlphaColors::White;
}

// Called as a group closes, with the destination inside it and the one it returns to. A property
// is applied only when an sp group closes straight back into shpinst.
void TRDRTFReader::EndShapeGroups(TRTFrds LiveRds, TRTFrds SavedRds, bool EndsTextBox, bool EndsShape)
{
    if (LiveRds == rdsShpProp && SavedRds == rdsShpInst && FShape)
        ApplyShapeProperty();
    if (EndsTextBox) {
        // Tables still open in the box's text end before the box's end event is raised with the
        // same Box.
        ForceEndTables();
        if (OnTextBox && FShape)
            OnTextBox(this, rtf_tbe_End, Position, FShape->Box);
    }
    if (EndsShape) {
        // Only its fallback result was read.
        if (!FShape || !FShape->Delivered)
            NoteDroppedContent(rdrtfdcShape);
        FShape.reset();
    }
}
