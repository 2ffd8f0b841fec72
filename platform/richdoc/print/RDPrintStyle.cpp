/*
 * Makes a fresh style collection and fills it from Source. The text, paragraph and list styles are
 * copied with AssignFrom; units, resolution, tab width, code page, note numbering and the symbol
 * font name are plain assignments. Any other member of TRDStyle keeps the value a newly made
 * collection has.
 */
#include "platform/richdoc/print/RDPrintStyle.h"

std::unique_ptr<TRDStyle> RDCopyStyleForPrint(const TRDStyle& Source)
{
    auto Copy = std::make_unique<TRDStyle>();
    Copy->TextStyles.AssignFrom(Source.TextStyles);
    Copy->ParaStyles.AssignFrom(Source.ParaStyles);
    Copy->ListStyles.AssignFrom(Source.ListStyles);
    Copy->Units = Source.Units;
    Copy->UnitsPixelsPerInch = Source.UnitsPixelsPerInch;
    Copy->SpacesInTab = Source.SpacesInTab;
    Copy->DefCodePage = Source.DefCodePage;
    Copy->FootnoteNumbering = Source.FootnoteNumbering;
    Copy->EndnoteNumbering = Source.EndnoteNumbering;
    Copy->SidenoteNumbering = Source.SidenoteNumbering;
    Copy->FootnotePageReset = Source.FootnotePageReset;
    Copy->DefaultUnicodeSymbolFontName = Source.DefaultUnicodeSymbolFontName;
    return Copy;
}
