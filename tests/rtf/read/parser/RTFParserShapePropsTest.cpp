// The properties of a shape ({\sp{\sn name}{\sv value}}) as the text box that the shape's text
// raises carries them.
#include "RTFParserRecorder.h"

#include <gtest/gtest.h>
#include <optional>

namespace {

// One row of the table: Props is spliced into a shape, Get picks one field of the raised box, and
// Expected is compared with it. Everything is widened to int64_t, so enum, EMU and colour fields
// share one column type.
struct TShapePropCase
{
    // Used both as the gtest name suffix (through the instantiation's name generator) and by
    // PrintTo. It must therefore be a valid identifier that is unique across the table.
    const char* Name;
    // The {\sp} groups, after \shpleft0\shptop0 (no right or bottom edge).
    const char* Props;
    // A plain function pointer, so that the table can hold the capture-free shorthands below.
    int64_t (*Get)(const TRDRTFTextBox& Box);
    int64_t Expected;
};

// Found by gtest through argument-dependent lookup. It prints only the case name instead of a byte
// dump of a struct holding pointers.
void PrintTo(const TShapePropCase& Case, std::ostream* Os)
{
    *Os << Case.Name;
}

// Builds a one-shape document whose \shptxt holds a single paragraph "box", and returns the box
// carried by the text box start event. The result is empty when no start event comes.
std::optional<TRDRTFTextBox> BoxOf(const char* Props)
{
    // Props goes between the position words and \shptxt, so every property is read before the
    // shape's text raises the box. Only left and top are given, so size kinds come from the
    // properties alone.
    const QByteArray Rtf = QByteArray("{\\rtf1 {\\shp{\\*\\shpinst\\shpleft0\\shptop0") + Props +
                           "{\\shptxt \\pard box\\par}}}}";
    std::optional<TRDRTFTextBox> Box;
    // The recorder's log is not looked at here. Only the handler that Setup installs before the
    // read matters.
    RTFRead(Rtf, true, [&Box](TRDRTFReader& Reader, TRTFRecorder&) {
        Reader.OnTextBox = [&Box](TCustomRDMSWordReader*, TRDTextBoxEventType What, TRDRTFPosition,
                                  const TRDRTFTextBox& Raised) {
            // Only the start event is copied, so events of other kinds for the same box cannot
            // replace it.
            if (What == rtf_tbe_Start)
                Box = Raised;
        };
    });
    return Box;
}

// Empty fixture: all inputs come from GetParam.
class RTFParserShapeProps : public ::testing::TestWithParam<TShapePropCase>
{};

TEST_P(RTFParserShapeProps, SetTheTextBox)
{
    const std::optional<TRDRTFTextBox> Box = BoxOf(GetParam().Props);
    // An empty optional means no start event was raised. Asserting here keeps the next line from
    // dereferencing it.
    ASSERT_TRUE(Box.has_value());
    EXPECT_EQ(GetParam().Get(*Box), GetParam().Expected);
}

// Shorthands for the fields the cases read.
int64_t PadLeft(const TRDRTFTextBox& B)
{
    return B.BoxProperties.FPaddingLeftEMU;
}
int64_t PadTop(const TRDRTFTextBox& B)
{
    return B.BoxProperties.FPaddingTopEMU;
}
int64_t PadRight(const TRDRTFTextBox& B)
{
    return B.BoxProperties.FPaddingRightEMU;
}
int64_t PadBottom(const TRDRTFTextBox& B)
{
    return B.BoxProperties.FPaddingBottomEMU;
}
int64_t WidthType(const TRDRTFTextBox& B)
{
    return B.BoxProperties.FWidthType;
}
int64_t Width(const TRDRTFTextBox& B)
{
    return B.BoxProperties.FWidth;
}
int64_t HeightType(const TRDRTFTextBox& B)
{
    return B.BoxProperties.FHeightType;
}
int64_t Height(const TRDRTFTextBox& B)
{
    return B.BoxProperties.FHeight;
}
int64_t Fill(const TRDRTFTextBox& B)
{
    return B.BoxProperties.FColor;
}
int64_t BorderType(const TRDRTFTextBox& B)
{
    return B.BoxProperties.FBorderType;
}
int64_t BorderColor(const TRDRTFTextBox& B)
{
    return B.BoxProperties.FBorderColor;
}
int64_t BorderWidth(const TRDRTFTextBox& B)
{
    return B.BoxProperties.FBorderWidthEMU;
}
int64_t VAlign(const TRDRTFTextBox& B)
{
    return B.BoxProperties.FVAlign;
}
int64_t InCell(const TRDRTFTextBox& B)
{
    return B.BoxPosition.FRelativeToCell;
}
int64_t InText(const TRDRTFTextBox& B)
{
    return B.BoxPosition.FPositionInText;
}
int64_t HAnchor(const TRDRTFTextBox& B)
{
    return B.BoxPosition.FHorizontalAnchor;
}
int64_t VAnchor(const TRDRTFTextBox& B)
{
    return B.BoxPosition.FVerticalAnchor;
}
int64_t HKind(const TRDRTFTextBox& B)
{
    return B.BoxPosition.FHorizontalPositionKind;
}
int64_t HAlign(const TRDRTFTextBox& B)
{
    return B.BoxPosition.FHorizontalAlignment;
}
int64_t HOffset(const TRDRTFTextBox& B)
{
    return B.BoxPosition.FHorizontalOffset;
}
int64_t VKind(const TRDRTFTextBox& B)
{
    return B.BoxPosition.FVerticalPositionKind;
}
int64_t VAlignment(const TRDRTFTextBox& B)
{
    return B.BoxPosition.FVerticalAlignment;
}
int64_t VOffset(const TRDRTFTextBox& B)
{
    return B.BoxPosition.FVerticalOffset;
}

// Builds one {\sp} group by literal concatenation, so Name and Value must be string literals. Two
// SP calls written side by side give two groups, read in that order.
#define SP(Name, Value) "{\\sp{\\sn " Name "}{\\sv " Value "}}"

// The cases expect the following. The value's leading digits are taken ("12abc" gives 12) and
// padding is capped (99999999999 gives 100000000). Names match exactly, with case. Percent values
// are multiplied by 100 (500 gives 50000). Enum-like values are clamped to their last member. A
// later group of the same name overrides an earlier one (posh 1 then posh 0 gives absolute).
// fillColor keeps its low byte as the second-highest byte under an alpha of FF: 255 gives
// 0xFFFF0000, 65280 gives 0xFF00FF00 and 16711680 gives 0xFF0000FF.
const TShapePropCase KShapePropCases[] = {
    {"PaddingLeft", SP("dxTextLeft", "45720"), PadLeft, 45720},
    {"PaddingTop", SP("dyTextTop", "1"), PadTop, 1},
    {"PaddingRight", SP("dxTextRight", " 7 "), PadRight, 7},
    {"PaddingBottom", SP("dyTextBottom", "-3"), PadBottom, -3},
    {"PaddingClamped", SP("dxTextLeft", "99999999999"), PadLeft, 100000000},
    {"NumberBeforeLettersTaken", SP("dxTextLeft", "12abc"), PadLeft, 12},
    {"NoNumberIgnored", SP("dxTextLeft", "abc"), PadLeft, 0},
    {"NamesAreExact", SP("DXTEXTLEFT", "5") SP("dxTextLeftX", "6"), PadLeft, 0},
    {"UnknownNameIgnored", SP("shapeType", "202"), WidthType, rdrtfbwtAbsolute},
    {"WidthRelativeToPage", SP("sizerelh", "1"), WidthType, rdrtfbwtRelPage},
    {"WidthRelationClamped", SP("sizerelh", "99"), WidthType, rdrtfbwtRelOuterMargin},
    {"PercentWidth", SP("pctHoriz", "500"), Width, 50000},
    {"PercentWidthMakesItRelative", SP("pctHoriz", "500"), WidthType, rdrtfbwtRelMainTextArea},
    {"PercentWidthKeepsRelation", SP("sizerelh", "1") SP("pctHoriz", "5"), WidthType, rdrtfbwtRelPage},
    {"HeightRelativeToTopMargin", SP("sizerelv", "2"), HeightType, rdrtfbhtRelTopMargin},
    {"HeightRelationClamped", SP("sizerelv", "-4"), HeightType, rdrtfbhtRelMainTextArea},
    {"PercentHeight", SP("pctVert", "250"), Height, 25000},
    {"PercentHeightMakesItRelative", SP("pctVert", "250"), HeightType, rdrtfbhtRelMainTextArea},
    {"FitToTextMakesHeightAuto", SP("sizerelv", "1") SP("fFitShapeToText", "1"), HeightType, rdrtfbhtAuto},
    {"NoFitKeepsHeight", SP("sizerelv", "1") SP("fFitShapeToText", "0"), HeightType, rdrtfbhtRelPage},
    {"NotInCell", SP("fLayoutInCell", "0"), InCell, 0},
    {"BehindText", SP("fBehindDocument", "1"), InText, rdrtfpitBelowText},
    {"HorizontalAnchorCharacter", SP("posrelh", "3"), HAnchor, rdrtfhanCharacter},
    {"HorizontalAnchorClamped", SP("posrelh", "12"), HAnchor, rdrtfhanOuterMargin},
    {"VerticalAnchorParagraph", SP("posrelv", "2"), VAnchor, rdrtfvanParagraph},
    {"VerticalAnchorClamped", SP("posrelv", "9"), VAnchor, rdrtfvanBottomMargin},
    {"HorizontalAlignedCenter", SP("posh", "2"), HAlign, rdrtffphalCenter},
    {"HorizontalAlignedRight", SP("posh", "5"), HAlign, rdrtffphalRight},
    {"HorizontalAlignmentKind", SP("posh", "1"), HKind, rdrtffpkAlignment},
    {"HorizontalAbsolute", SP("posh", "1") SP("posh", "0"), HKind, rdrtffpkAbsPosition},
    {"VerticalAlignedBottom", SP("posv", "3"), VAlignment, rdrtffpvalBottom},
    {"VerticalAlignmentKind", SP("posv", "2"), VKind, rdrtffpkAlignment},
    {"HorizontalPercentOffset", SP("pctHorizPos", "250"), HOffset, 25000},
    {"HorizontalPercentKind", SP("pctHorizPos", "250"), HKind, rdrtffpkPercentPosition},
    {"VerticalPercentOffset", SP("pctVertPos", "-10"), VOffset, -1000},
    {"VerticalPercentKind", SP("pctVertPos", "10"), VKind, rdrtffpkPercentPosition},
    {"FillColor", SP("fillColor", "255"), Fill, 0xFFFF0000},
    {"NotFilled", SP("fillColor", "255") SP("fFilled", "0"), Fill, 0},
    {"FilledKeepsColor", SP("fillColor", "65280") SP("fFilled", "1"), Fill, 0xFF00FF00},
    {"Line", SP("fLine", "1"), BorderType, rdrtfbbtSingle},
    {"NoLine", SP("fLine", "1") SP("fLine", "0"), BorderType, rdrtfbbtNone},
    {"LineStyleDouble", SP("fLine", "1") SP("lineStyle", "1"), BorderType, rdrtfbbtDouble},
    {"LineStyleClamped", SP("fLine", "1") SP("lineStyle", "8"), BorderType, rdrtfbbtTriple},
    {"LineStyleWithoutLine", SP("lineStyle", "1"), BorderType, rdrtfbbtDouble},
    {"NoLineSaid", SP("lineColor", "255"), BorderType, rdrtfbbtSingle},
    {"LineSwitchedOff", SP("lineStyle", "1") SP("fLine", "0"), BorderType, rdrtfbbtNone},
    {"LineColor", SP("lineColor", "16711680"), BorderColor, 0xFF0000FF},
    {"LineWidth", SP("lineWidth", "12700"), BorderWidth, 12700},
    {"NegativeLineWidth", SP("lineWidth", "-5"), BorderWidth, 0},
    {"AnchorMiddle", SP("anchorText", "4"), VAlign, rdrtftlCenter},
    {"AnchorBottom", SP("anchorText", "2"), VAlign, rdrtftlBottom},
    {"AnchorTop", SP("anchorText", "3"), VAlign, rdrtftlTop},
};

#undef SP

// The last argument names each instance after its Name.
INSTANTIATE_TEST_SUITE_P(Cases, RTFParserShapeProps, ::testing::ValuesIn(KShapePropCases),
                         [](const auto& Info) { return std::string(Info.param.Name); });

} // namespace
