// The frame and the place of a floating box (a text box or a sidenote): its
// border, background, size and text alignment, and how it is anchored.
#pragma once

#include "platform/richdoc/model/RDStyle.h"
#include "platform/richdoc/model/RDTypes.h"

// Sizes: style lengths when absolute, thousandths of a percent when relative.
using TRDFloatSize = int;
// Offsets: style lengths when absolute, thousandths of a percent for percent positions.
using TRDFloatPosition = int;

enum TRDBoxWidthType : uint8_t {
    rdbwtAbsolute,
    rdbwtRelPage,
    rdbwtRelMainTextArea,
    rdbwtRelLeftMargin,
    rdbwtRelRightMargin,
    rdbwtRelInnerMargin,
    rdbwtRelOuterMargin
};
enum TRDBoxHeightType : uint8_t {
    rdbhtAbsolute,
    rdbhtRelPage,
    rdbhtRelMainTextArea,
    rdbhtRelTopMargin,
    rdbhtRelBottomMargin,
    rdbhtAuto
};
enum TRDTextLayout : uint8_t { tlTop, tlCenter, tlBottom };

enum TRDFloatPositionKind : uint8_t { rdfpkAlignment, rdfpkAbsPosition, rdfpkPercentPosition };
enum TRDVerticalAnchor : uint8_t {
    rdvanLine,
    rdvanParagraph,
    rdvanPage,
    rdvanMainTextArea,
    rdvanTopMargin,
    rdvanBottomMargin
};
enum TRDHorizontalAnchor : uint8_t {
    rdhanCharacter,
    rdhanPage,
    rdhanMainTextArea,
    rdhanLeftMargin,
    rdhanRightMargin,
    rdhanInnerMargin,
    rdhanOuterMargin
};
enum TRDFloatHorizontalAlignment : uint8_t { rdfphalLeft, rdfphalCenter, rdfphalRight };
enum TRDFloatVerticalAlignment : uint8_t { rdfpvalTop, rdfpvalCenter, rdfpvalBottom };
enum TRDFloatPositionInText : uint8_t { rdpitAboveText, rdpitBelowText };
// How text flows around a box, as a drawing shape says it (\shpwr 1 to 5), and on which of its
// sides (\shpwrk 0 to 3).
enum TRDFloatWrap : uint8_t { rdfwNotSaid, rdfwTopAndBottom, rdfwAround, rdfwNone, rdfwTight, rdfwThrough };
enum TRDFloatWrapSide : uint8_t { rdfwsNotSaid, rdfwsBoth, rdfwsLeft, rdfwsRight, rdfwsLargest };

class TRDBoxBorder
{
public:
    TRDBorderStyle Style = rdbNone;
    TRDStyleLength Width = 0;
    TRDStyleLength InternalWidth = 0;
    TAlphaColor AlphaColor = TAlphaColors::Black;
    // The width of all the border's lines and gaps.
    TRDStyleLength GetTotalWidth() const { return RDBorderTotalWidth(Style, Width, InternalWidth); }
    // Splits a whole line width (lines and gaps together, as a drawing shape gives it)
    // into line width and gap, so that GetTotalWidth gives the same width back.
    void SetFromTotalWidth(TRDBorderStyle AStyle, TRDStyleLength Total, TRDStyleLength OnePixel);
    bool operator==(const TRDBoxBorder&) const = default;
};

class TRDBoxBackground
{
public:
    TAlphaColor Color = TAlphaColorNull;
    // Between the border and the text.
    TRDRect BorderOffsets;
    // The sides of BorderOffsets a file gave: a copy leaves the others to its reader's defaults.
    // A side still at the length its EMU read as is written in the EMU given.
    TRDBooleanRect BorderOffsetsGiven;
    TRDRect BorderOffsetsEMU;
    bool operator==(const TRDBoxBackground&) const = default;
};

class TRDBoxProperties
{
public:
    TRDBoxBorder Border;
    TRDBoxBackground Background;
    TRDFloatSize Width = 0;
    TRDFloatSize Height = 0;
    TRDBoxWidthType WidthType = rdbwtAbsolute;
    TRDBoxHeightType HeightType = rdbhtAuto;
    TRDTextLayout VAlign = tlTop;
    // The line width a file gave, in EMU (0: none), and the line it was read into: while Border
    // has that style and those widths, the width is written as given, not rounded to pixels.
    int GivenLineWidthEMU = 0;
    TRDBoxBorder GivenLine;
    bool operator==(const TRDBoxProperties&) const = default;
};

class TRDBoxPosition
{
public:
    TRDHorizontalAnchor HorizontalAnchor = rdhanCharacter;
    TRDVerticalAnchor VerticalAnchor = rdvanLine;
    TRDFloatPositionKind HorizontalPositionKind = rdfpkAbsPosition;
    TRDFloatPositionKind VerticalPositionKind = rdfpkAbsPosition;
    TRDFloatPosition HorizontalOffset = 0;
    TRDFloatPosition VerticalOffset = 0;
    TRDFloatHorizontalAlignment HorizontalAlignment = rdfphalLeft;
    TRDFloatVerticalAlignment VerticalAlignment = rdfpvalTop;
    TRDFloatPositionInText PositionInText = rdpitAboveText;
    bool RelativeToCell = true;
    // As read, for a copy; the layout does not flow text around boxes.
    TRDFloatWrap Wrap = rdfwNotSaid;
    TRDFloatWrapSide WrapSide = rdfwsNotSaid;
    bool operator==(const TRDBoxPosition&) const = default;
};
