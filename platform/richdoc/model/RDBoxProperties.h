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
    bool operator==(const TRDBoxPosition&) const = default;
};
