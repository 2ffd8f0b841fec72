// The style collection (TRDStyle) of a document: its text, paragraph and list
// styles (RDStyleInfos.h) and style templates (RDStyleTemplates.h), with the
// unit conversions of the collection.
#pragma once

#include "platform/richdoc/model/RDStyleInfos.h"
#include "platform/richdoc/model/RDStyleTemplates.h"
#include "platform/richdoc/model/RDTypes.h"

#include <QString>

// ------------------------------------------------------------- the collection

class TRDStyle
{
public:
    TRDStyle();
    TRDStyle(const TRDStyle&) = delete;
    TRDStyle& operator=(const TRDStyle&) = delete;

    TFontInfos TextStyles;
    TParaInfos ParaStyles;
    TRDListInfos ListStyles;
    TRDStyleTemplateCollection StyleTemplates;

    TRDUnits Units = rduPixels;
    int UnitsPixelsPerInch = 96;
    // 0: a tab character is a tab item; > 0: tabs become this many spaces.
    int SpacesInTab = 0;
    TRDCodePage DefCodePage = 1252;
    // Note numbering.
    TRDSeqType FootnoteNumbering = rdseqDecimal;
    TRDSeqType EndnoteNumbering = rdseqLowerRoman;
    TRDSeqType SidenoteNumbering = rdseqLowerAlpha;
    // Footnote numbers restart on each page only when a read document asks for it.
    bool FootnotePageReset = false;
    // The font that replaces a converted symbol font.
    QString DefaultUnicodeSymbolFontName = QStringLiteral("DejaVu Sans");

    // Index of a style equal to Style; a copy (Standard false) is appended when
    // there is none. Existing styles are never changed.
    int FindTextStyle(const TCustomRDFontInfo& Style);
    int FindParaStyle(const TCustomRDParaInfo& Style);

    // Unit conversions; results are rounded, halves to even.
    double UnitsPerInch() const;
    TRDStyleLength TwipsToUnits(double Twips) const;
    TRDStyleLength EMUToUnits(double EMU) const;
    TRDStyleLength StandardPixelsToUnits(double Pixels) const;
    TRDStyleLength PointsToUnits(double Points) const;
    int GetAsStandardPixels(TRDStyleLength Value) const;
    int GetAsTwips(TRDStyleLength Value) const;
    double GetAsPoints(TRDStyleLength Value) const;
    // Pixels of a device with DevicePixelsPerInch (for drawing).
    double GetAsDevicePixels(TRDStyleLength Value, double DevicePixelsPerInch) const;

    // Code page of text style StyleNo (from its Charset; DefCodePage when the
    // charset names none). A style number out of range gives DefCodePage.
    TRDCodePage GetStyleCodePage(int StyleNo) const;
    // StyleNo when it names a text style, else 0: styles read from files and
    // style numbers past the end must never index out of the list.
    int ValidTextStyleNo(int StyleNo) const;
    int ValidParaStyleNo(int ParaNo) const;
};
