// Drawing a list marker: its text as glyph runs at the marker's place.
#include "platform/richdoc/RDLayoutPainter.h"

#include "platform/richdoc/RDFMXCanvas.h"
#include "platform/richdoc/RDLayoutFonts.h"
#include "platform/richdoc/RDLayoutLists.h"
#include "platform/richdoc/RDLayoutMeasure.h"

#include <QGlyphRun>

void TRDLayoutPainter::DrawMarkerFrag(const TCustomRDData& Data, const TRDLayoutFrag& F, TRDFMXCanvas& Canvas,
                                      const QPointF& Offset)
{
    // An invalid shape or empty marker text draws nothing.
    const TRDMarkerShape S = RDMarkerShape(Data, F.ItemNo);
    if (!S.Valid || S.Text.isEmpty())
        return;
    QList<quint32> Main, Fallback;
    QList<QPointF> MainPos, FallbackPos;
    qreal X = 0;
    const TRDTextLook MarkerLook = S.Look();
    for (TRDTextWalk Walk(S.Text, 0, int(S.Text.size()), MarkerLook); Walk.Next();) {
        const char32_t CodePoint = Walk.CodePoint();
        // Spaces, control characters and no-break spaces get no glyph but still advance X, so
        // later glyphs keep their places.
        if (CodePoint > 0x20 && CodePoint != 0xA0) {
            // Glyphs missing from the main font come from the fallback font; each glyph list keeps
            // its positions in step with it, relative to Origin.
            const TRDGlyphInfo& G = S.Font->Glyph(CodePoint);
            (G.Fallback ? Fallback : Main).push_back(G.Glyph);
            (G.Fallback ? FallbackPos : MainPos).push_back(QPointF(X, 0));
        }
        X += Walk.Advance();
    }
    // Origin is the content rectangle's left edge on the baseline, moved by Offset.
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
    Draw(S.Font->Raw(), Main, MainPos);
    // The fallback run is drawn after the main run, with the same origin and colour.
    Draw(S.Font->FallbackRaw(), Fallback, FallbackPos);
}
