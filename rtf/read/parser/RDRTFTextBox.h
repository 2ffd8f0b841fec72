// A floating text box as the parser reports it: its frame and its place, in
// the units of RTF (EMU for sizes and offsets, thousandths of a percent for
// relative sizes and percent positions).
#pragma once

#include "platform/richdoc/model/RDTypes.h"

#include <QByteArray>
#include <cstdint>

enum TRDTextBoxEventType : uint8_t { rtf_tbe_Start, rtf_tbe_End };

enum TRDRTFFloatPositionKind : uint8_t { rdrtffpkAlignment, rdrtffpkAbsPosition, rdrtffpkPercentPosition };
enum TRDRTFVerticalAnchor : uint8_t {
    rdrtfvanLine,
    rdrtfvanParagraph,
    rdrtfvanPage,
    rdrtfvanMainTextArea,
    rdrtfvanTopMargin,
    rdrtfvanBottomMargin
};
enum TRDRTFFloatVerticalAlignment : uint8_t { rdrtffpvalTop, rdrtffpvalCenter, rdrtffpvalBottom };
enum TRDRTFHorizontalAnchor : uint8_t {
    rdrtfhanCharacter,
    rdrtfhanPage,
    rdrtfhanMainTextArea,
    rdrtfhanLeftMargin,
    rdrtfhanRightMargin,
    rdrtfhanInnerMargin,
    rdrtfhanOuterMargin
};
enum TRDRTFFloatHorizontalAlignment : uint8_t { rdrtffphalLeft, rdrtffphalCenter, rdrtffphalRight };
enum TRDRTFFloatPositionInText : uint8_t { rdrtfpitAboveText, rdrtfpitBelowText };
enum TRDRTFBoxHeightType : uint8_t {
    rdrtfbhtAbsolute,
    rdrtfbhtRelPage,
    rdrtfbhtRelMainTextArea,
    rdrtfbhtRelTopMargin,
    rdrtfbhtRelBottomMargin,
    rdrtfbhtAuto
};
enum TRDRTFBoxWidthType : uint8_t {
    rdrtfbwtAbsolute,
    rdrtfbwtRelPage,
    rdrtfbwtRelMainTextArea,
    rdrtfbwtRelLeftMargin,
    rdrtfbwtRelRightMargin,
    rdrtfbwtRelInnerMargin,
    rdrtfbwtRelOuterMargin
};
enum TRDRTFBoxBorderType : uint8_t {
    rdrtfbbtNone,
    rdrtfbbtSingle,
    rdrtfbbtDouble,
    rdrtfbbtTriple,
    rdrtfbbtThickInside,
    rdrtfbbtThickOutside
};
enum TRDRTFBoxVAlign : uint8_t { rdrtftlTop, rdrtftlCenter, rdrtftlBottom };

class TRDRTFBoxPosition
{
public:
    void Reset() { *this = TRDRTFBoxPosition(); }
    TRDRTFFloatPositionKind FVerticalPositionKind = rdrtffpkAbsPosition;
    TRDRTFFloatPositionKind FHorizontalPositionKind = rdrtffpkAbsPosition;
    TRDRTFVerticalAnchor FVerticalAnchor = rdrtfvanLine;
    TRDRTFFloatVerticalAlignment FVerticalAlignment = rdrtffpvalTop;
    TRDRTFHorizontalAnchor FHorizontalAnchor = rdrtfhanCharacter;
    int32_t FVerticalOffset = 0;
    TRDRTFFloatHorizontalAlignment FHorizontalAlignment = rdrtffphalLeft;
    TRDRTFFloatPositionInText FPositionInText = rdrtfpitAboveText;
    bool FRelativeToCell = true;
    int32_t FHorizontalOffset = 0;
    // The wrapping as \shpwr (1 to 5) and \shpwrk (0 to 3) give it; -1 when not said.
    int8_t FWrap = -1;
    int8_t FWrapSide = -1;
};

class TRDRTFBoxProperties
{
public:
    void Reset() { *this = TRDRTFBoxProperties(); }
    int32_t FOpacity = 100000;
    int32_t FWidth = 15000;
    TAlphaColor FColor = 0;
    TRDRTFBoxHeightType FHeightType = rdrtfbhtAuto;
    TRDRTFBoxVAlign FVAlign = rdrtftlTop;
    int32_t FHeight = 15000;
    TRDRTFBoxWidthType FWidthType = rdrtfbwtAbsolute;
    TRDRTFBoxBorderType FBorderType = rdrtfbbtNone;
    TAlphaColor FBorderColor = 0xFF000000;
    int32_t FBorderWidthEMU = 0;
    int32_t FPaddingTopEMU = 0;
    int32_t FPaddingLeftEMU = 0;
    int32_t FPaddingRightEMU = 0;
    int32_t FPaddingBottomEMU = 0;
    // Which paddings the shape gave.
    bool FPaddingLeftGiven = false;
    bool FPaddingTopGiven = false;
    bool FPaddingRightGiven = false;
    bool FPaddingBottomGiven = false;
};

class TRDRTFTextBox
{
public:
    void Reset()
    {
        BoxProperties.Reset();
        BoxPosition.Reset();
    }
    TRDRTFBoxProperties BoxProperties;
    TRDRTFBoxPosition BoxPosition;
};

// What the parser gathers of a drawing shape while reading it.
struct TRDRTFShapeReading
{
    TRDRTFTextBox Box;
    QByteArray Name;
    QByteArray Value;
    // Its text went to the owner as a text box: the fallback result is not read.
    bool Delivered = false;
    int32_t Left = 0, Top = 0, Right = 0, Bottom = 0;
    bool HasRight = false, HasBottom = false;
    // The line's properties come in any order; they are put together when the text starts. A shape
    // that does not say has a line, as drawings default to: LibreOffice leaves fLine out of a
    // bordered frame and writes it only to switch the line off.
    bool Line = true;
    int32_t LineStyle = 0;
    bool HasLineWidth = false;
    // fFilled as the shape said it (-1: not said), and whether it named a colour: a filled shape
    // without one has the drawing's default fill, white. Also put together when the text starts.
    int8_t Filled = -1;
    bool HasFillColor = false;
};
