/*
 * Writes RTF control words that several writers share: colour references, the character formatting
 * of a list marker, tab stops, the opening of a character border, and the final paragraph mark of
 * a sub-document. Each function appends to the caller's byte stream. Font and colour numbers come
 * from the tables passed in, and when there are no tables or a lookup gives a negative number, the
 * word that would carry that number is left out. The helpers in the anonymous namespace turn a
 * tab's alignment and leader into keywords, and return an empty string where nothing is written.
 */
#include "rtf/write/RDRTFFormat.h"

#include "platform/richdoc/model/RDCodePages.h"
#include "platform/richdoc/model/RDData.h"
#include "platform/richdoc/model/RDItem.h"
#include "rtf/write/RDRTFText.h"

namespace {

// Only the leader's first character is read. Hyphen, equals, underscore and middle dot each have
// their own word, any other character becomes a dotted leader, and an empty leader writes nothing.
const char* TabLeaderKeyword(const QString& Leader)
{
    if (Leader.isEmpty())
        return "";
    switch (Leader[0].unicode()) {
        case u'-':
            return "\\tlhyph";
        case u'=':
            return "\\tleq";
        case u'_':
            return "\\tlul";
        case 0x00B7:
            return "\\tlmdot";
        default:
            return "\\tldot";
    }
}

// Left alignment, and any value not listed, writes no alignment word, which gives RTF's default
// left tab.
const char* TabAlignKeyword(TRDTabAlign Align)
{
    switch (Align) {
        case rdtaRight:
            return "\\tqr";
        case rdtaCenter:
            return "\\tqc";
        case rdtaDecimal:
            return "\\tqdec";
        default:
            return "";
    }
}

} // namespace

void WriteRTFColorWord(QByteArray& Stream, const char* Word, int ColorIndex)
{
    // A colour the tables do not know has no number; an absent word leaves the
    // reader's automatic colour instead of a broken reference.
    if (ColorIndex >= 0)
        RDAppendWordInt(Stream, Word, ColorIndex);
}

void WriteMarkerFontStyle(QByteArray& Stream, TFontStyles Style)
{
    if (Style.Contains(fsBold))
        Stream.append("\\b");
    if (Style.Contains(fsItalic))
        Stream.append("\\i");
    if (Style.Contains(fsUnderline))
        Stream.append("\\ul");
    if (Style.Contains(fsStrikeOut))
        Stream.append("\\strike");
}

void WriteMarkerFont(QByteArray& Stream, const TRDMarkerFont& Font, TCustomRDRTFTables* RTFTables,
                     const TRDStyle* RDStyle)
{
    // Without tables there is no font number, so no \f is written for the marker.
    const int FontNo = RTFTables ? RTFTables->GetMarkerFontIndex(Font) : -1;
    if (FontNo >= 0)
        RDAppendWordInt(Stream, "\\f", FontNo);
    WriteMarkerFontStyle(Stream, Font.Style);
    // RTF font sizes are in half-points, so a 10.5-point marker is written as \fs21.
    RDAppendWordInt(Stream, "\\fs", RDRound(Font.Size * 2.0));
    // The charset of the first text style is treated as the document's base charset; with no style
    // or no text styles, the default charset is used instead.
    const TRDFontCharset BaseCharset =
        RDStyle && RDStyle->TextStyles.Count() > 0 ? RDStyle->TextStyles[0]->Charset : DEFAULT_CHARSET;
    // A \lang word is written only for a charset that differs from both the default and the base
    // charset, and only when that charset maps to a nonzero language, so a marker in the base
    // charset writes none.
    if (Font.Charset != DEFAULT_CHARSET && Font.Charset != BaseCharset) {
        const int Language = RDCharsetToLanguage(Font.Charset);
        if (Language != 0)
            RDAppendWordInt(Stream, "\\lang", Language);
    }
    // Black and the null colour write no \cf, and neither does a colour when there are no tables.
    if (Font.Color != TAlphaColors::Black && Font.Color != TAlphaColorNull && RTFTables)
        WriteRTFColorWord(Stream, "\\cf", RTFTables->GetColorIndex(Font.Color));
}

void WriteRTFTabs(QByteArray& Stream, const TCustomRDParaInfo& ParaStyle, TRDStyleLength MinAllowedTabPos,
                  const TRDStyle* ARDStyle)
{
    for (const TRDTabInfo& Tab : ParaStyle.Tabs) {
        // Stops at or before the limit are dropped, not moved.
        if (Tab.Position <= MinAllowedTabPos)
            continue;
        // The alignment and leader words come before \tx, because the position word ends the
        // description of each stop.
        Stream.append(TabAlignKeyword(Tab.Align));
        Stream.append(TabLeaderKeyword(Tab.Leader));
        RDAppendWordInt(Stream, "\\tx", ARDStyle->GetAsTwips(Tab.Position));
    }
}

bool WriteRTFItemBorderStart(QByteArray& Stream, const TRDStyle& Style, const TRDRectItemInfo& Item,
                             TCustomRDRTFTables* RTFTables)
{
    // A width of zero or less, or a null colour, means no border, and in that case the caller must
    // not write a closing brace.
    if (Item.BorderWidth <= 0 || Item.BorderColor == TAlphaColorNull)
        return false;
    // The group opened here stays open; the width and the spacing are converted from style units
    // to twips.
    RDAppendWordInt(Stream, "{\\chbrdr\\brdrs\\brdrw", Style.GetAsTwips(Item.BorderWidth));
    RDAppendWordInt(Stream, "\\brsp", Style.GetAsTwips(Item.Spacing));
    const int ColorNo = RTFTables ? RTFTables->GetColorIndex(Item.BorderColor) : -1;
    if (ColorNo >= 0)
        RDAppendWordInt(Stream, "\\brdrcf", ColorNo);
    return true;
}

void RDAppendSubTextEnd(QByteArray& Stream, const TCustomRDData& Doc)
{
    // An empty document also gets \par, so an empty header or text box still ends with one
    // paragraph mark.
    if (Doc.ItemCount() == 0 || Doc.GetItemStyle(Doc.ItemCount() - 1) != rdsoTable)
        Stream.append("\\par");
}
