/*
 * Lays out and paints the markers of list paragraphs. RDMarkerShape turns a marker item and its
 * list level into text, a layout font, a colour, a width and an indent; RDMeasureMarker hands the
 * layout pass its size, RDPlaceMarker its x and the room it takes before the line's text, and
 * RDDrawMarkerFrag paints it as glyph runs. RDPrepareMarkers has to run before any of these so
 * that the markers' display strings hold current numbers. A level that does not use a font gives
 * an invalid shape, and such a marker measures zero and draws nothing.
 */
#include "platform/richdoc/RDLayoutLists.h"

#include "platform/richdoc/RDData.h"
#include "platform/richdoc/RDFMXCanvas.h"
#include "platform/richdoc/RDLayout.h"
#include "platform/richdoc/RDLayoutFonts.h"
#include "platform/richdoc/RDMarkerItem.h"
#include "platform/richdoc/RDUtils.h"

#include <QGlyphRun>
#include <QPainter>
#include <algorithm>

namespace {

// Converts points to pixels at 96 dpi: a 12 pt marker font becomes 16 px.
constexpr qreal KPointsToPixels = 96.0 / 72.0;
constexpr qreal KMaxMarkerPixels = 400;

qreal Px(const TRDStyle& Style, TRDStyleLength V)
{
    return Style.GetAsDevicePixels(V, 96);
}

} // namespace

// Indent is the anchor. Right alignment ends the marker at it, and center alignment centres the
// marker on it. With Indent 40 and Width 10, right gives 30, center gives 35 and left gives 40.
qreal TRDMarkerShape::Left() const
{
    switch (Alignment) {
        case rdmaRight:
            return Indent - Width;
        case rdmaCenter:
            return Indent - Width / 2;
        default:
            return Indent;
    }
}

TRDMarkerShape RDMarkerShape(const TCustomRDData& Data, int ItemNo)
{
    TRDMarkerShape S;
    const auto* M = dynamic_cast<const TRDMarkerItemInfo*>(Data.GetItem(ItemNo));
    const TRDStyle* Style = Data.GetRDStyle();
    const TRDListLevel* L = M ? M->GetLevelInfo(Style) : nullptr;
    // A missing marker, a missing level, or a level without a font leaves Valid false.
    if (!L || !L->UsesFont())
        return S;
    S.Text = M->DisplayString;
    QString Family = L->Font.Name;
    // A bullet in a symbol font is shown as the Unicode character it stands for.
    if (RDGetSymbolFontKind(Family) != TRDSymbolFontKind::rdsfkNone) {
        S.Text = RDSymbolFontTextToUnicode(S.Text, Family);
        // The symbol text is now Unicode, so it is measured and drawn with the default family
        // instead of the symbol font.
        Family = RDDefaultFontFamily();
    }
    TRDFontKey Key;
    Key.Family = Family;
    // A 12 pt marker gives 16 px, and the size is kept between 1 and 400 px.
    Key.PixelSize = std::clamp<qreal>(L->Font.Size * KPointsToPixels, 1, KMaxMarkerPixels);
    Key.Bold = L->Font.Style.Contains(fsBold);
    Key.Italic = L->Font.Style.Contains(fsItalic);
    S.Font = RDGetLayoutFont(Key);
    S.Color = L->Font.Color;
    S.Underline = L->Font.Style.Contains(fsUnderline);
    S.StrikeOut = L->Font.Style.Contains(fsStrikeOut);
    // A surrogate pair is measured as one code point and its low half is skipped. A lone surrogate
    // is measured as itself.
    for (qsizetype i = 0; i < S.Text.size(); ++i) {
        const QChar C = S.Text.at(i);
        if (C.isLowSurrogate() && i > 0 && S.Text.at(i - 1).isHighSurrogate())
            continue;
        char32_t CP = C.unicode();
        if (C.isHighSurrogate() && i + 1 < S.Text.size() && S.Text.at(i + 1).isLowSurrogate())
            CP = QChar::surrogateToUcs4(C, S.Text.at(i + 1));
        S.Width += S.Font->Advance(CP);
    }
    // The indent is clamped to 0..10000 px, so a negative setting places the marker at the left
    // edge.
    S.Indent = std::clamp<qreal>(Px(*Style, L->MarkerIndent), 0, 10000);
    S.Alignment = L->MarkerAlignment;
    S.Valid = true;
    return S;
}

void RDMeasureMarker(const TCustomRDData& Data, int ItemNo, qreal& Width, qreal& Ascent, qreal& Descent,
                     qreal& MarkerLeft)
{
    const TRDMarkerShape S = RDMarkerShape(Data, ItemNo);
    Width = Ascent = Descent = MarkerLeft = 0;
    if (!S.Valid)
        return;
    Width = S.Width;
    Ascent = S.Font->Ascent();
    Descent = S.Font->Descent();
    // The marker never starts left of the line box, even when right or center alignment would put
    // it there.
    MarkerLeft = std::max<qreal>(S.Left(), 0);
}

// Returns how far the line's text starts from MarkerLeft. With MarkerLeft 10, Width 12 and
// LineLeft 40, 10+12+4=26 fits, so the result is 30 and the text keeps its indent. With LineLeft
// 20 it does not fit and the result is 16, which pushes the text past the marker. An empty marker
// returns only the gap up to LineLeft.
qreal RDPlaceMarker(qreal MarkerLeft, qreal Width, qreal LineLeft, qreal& X)
{
    constexpr qreal KGap = 4;
    X = MarkerLeft;
    if (Width <= 0)
        return std::max<qreal>(LineLeft - MarkerLeft, 0);
    if (MarkerLeft + Width + KGap <= LineLeft)
        return LineLeft - MarkerLeft;
    return Width + KGap;
}

void RDPrepareMarkers(const TCustomRDData& Data)
{
    // One marker is enough to trigger the work: RDCalcMarkers covers the whole document, so the
    // loop stops after calling it once.
    for (int i = 0; i < Data.ItemCount(); ++i)
        if (Data.GetItemStyle(i) == rdsoListMarker) {
            // The numbers are derived from the document, kept on the markers.
            RDCalcMarkers(const_cast<TCustomRDData&>(Data));
            return;
        }
}

void RDDrawMarkerFrag(const TCustomRDData& Data, const TRDLayoutFrag& F, TRDFMXCanvas& Canvas,
                      const QPointF& Offset)
{
    const TRDMarkerShape S = RDMarkerShape(Data, F.ItemNo);
    if (!S.Valid || S.Text.isEmpty())
        return;
    QList<quint32> Main, Fallback;
    QList<QPointF> MainPos, FallbackPos;
    qreal X = 0;
    for (qsizetype i = 0; i < S.Text.size(); ++i) {
        const QChar C = S.Text.at(i);
        if (C.isLowSurrogate() && i > 0 && S.Text.at(i - 1).isHighSurrogate())
            continue;
        char32_t CP = C.unicode();
        if (C.isHighSurrogate() && i + 1 < S.Text.size() && S.Text.at(i + 1).isLowSurrogate())
            CP = QChar::surrogateToUcs4(C, S.Text.at(i + 1));
        const TRDGlyphInfo& G = S.Font->Glyph(CP);
        // Spaces, control characters and the no-break space move X but add no glyph.
        if (CP > 0x20 && CP != 0xA0) {
            (G.Fallback ? Fallback : Main).push_back(G.Glyph);
            (G.Fallback ? FallbackPos : MainPos).push_back(QPointF(X, 0));
        }
        X += G.Advance;
    }
    // Glyph positions are relative to the fragment's content left on its baseline.
    const QPointF Origin = QPointF(F.ContentRect.left(), F.Baseline) + Offset;
    auto Draw = [&](const QRawFont& Raw, const QList<quint32>& Glyphs, const QList<QPointF>& Pos) {
        if (Glyphs.isEmpty())
            return;
        QGlyphRun GR;
        GR.setRawFont(Raw);
        GR.setGlyphIndexes(Glyphs);
        GR.setPositions(Pos);
        Canvas.DrawGlyphRun(Origin, GR, S.Color, 1);
    };
    // Main and fallback glyphs go into separate runs because glyph indexes only mean something in
    // their own font.
    Draw(S.Font->Raw(), Main, MainPos);
    Draw(S.Font->FallbackRaw(), Fallback, FallbackPos);
}
