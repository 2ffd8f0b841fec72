// Drawing shaped glyphs: one glyph run per font, the same on screen and on a PDF page.
#include "platform/richdoc/paint/RDFMXCanvas.h"
#include "platform/richdoc/paint/RDPaintGlyphs.h"

#include <QGlyphRun>

void TRDGlyphBatch::Add(const TRDShapedGlyph* Begin, const TRDShapedGlyph* End, qreal X, qreal Scale)
{
    const qreal Sc = Scale > 0 ? Scale : 1;
    for (const TRDShapedGlyph* G = Begin; G != End; ++G) {
        auto It = std::find_if(FRuns.begin(), FRuns.end(), [&](const TRun& R) { return R.Font == G->Font; });
        if (It == FRuns.end()) {
            FRuns.push_back(TRun{G->Font, {}, {}});
            It = FRuns.end() - 1;
        }
        It->Glyphs.push_back(G->Glyph);
        It->Pos.push_back(QPointF(X / Sc + G->Dx, G->Dy));
    }
}

void TRDGlyphBatch::Draw(TRDFMXCanvas& Canvas, const QPointF& Origin, TAlphaColor Color, qreal ScaleX) const
{
    for (const TRun& R : FRuns) {
        const QRawFont& Raw = RDShapeFont(R.Font);
        if (!Raw.isValid() || R.Glyphs.isEmpty())
            continue;
        QGlyphRun GR;
        GR.setRawFont(Raw);
        GR.setGlyphIndexes(R.Glyphs);
        GR.setPositions(R.Pos);
        Canvas.DrawGlyphRun(Origin, GR, Color, ScaleX);
    }
}

qreal RDDrawShortText(TRDFMXCanvas& Canvas, const QString& Text, const TRDTextLook& Look,
                      const QPointF& Origin, TAlphaColor Color, qreal Scale)
{
    qreal X = 0;
    TRDGlyphBatch Batch;
    for (TRDShapedWalk Walk(Text, 0, 0, int(Text.size()), Look); Walk.Next();) {
        Batch.Add(Walk.GlyphsBegin(), Walk.GlyphsEnd(), X, Scale);
        X += Walk.Advance();
    }
    Batch.Draw(Canvas, Origin, Color, Scale);
    return X;
}
