// Drawing shaped glyphs: one glyph run per font, the same on screen and on a PDF page.
#include "platform/richdoc/paint/RDFMXCanvas.h"
#include "platform/richdoc/paint/RDPaintGlyphs.h"

#include <QGlyphRun>

namespace {

// The units of a fragment of text, most often: room made for them at once.
constexpr int KReservedUnits = 64;

} // namespace

void TRDGlyphBatch::Add(const TRDShapedWalk& Walk, qreal X, qreal Scale)
{
    const TRDShapedGlyph* Begin = Walk.GlyphsBegin();
    const TRDShapedGlyph* End = Walk.GlyphsEnd();
    if (FKeepTexts)
        AddUnit(Walk, Begin != End);
    const qreal Sc = Scale > 0 ? Scale : 1;
    for (const TRDShapedGlyph* G = Begin; G != End; ++G) {
        auto It = std::find_if(FRuns.begin(), FRuns.end(), [&](const TRun& R) { return R.Font == G->Font; });
        if (It == FRuns.end()) {
            FRuns.push_back(TRun{G->Font, {}, {}, {}});
            It = FRuns.end() - 1;
        }
        It->Glyphs.push_back(G->Glyph);
        It->Pos.push_back(QPointF(X / Sc + G->Dx, G->Dy));
        if (FKeepTexts)
            It->Clusters.push_back(int(FStarts.size()) - 1);
    }
}

// A unit with glyphs starts a cluster. A grapheme without glyphs is part of a ligature, whose glyph
// the shaping gave to the ligature's leftmost grapheme: the one before it left to right, the one
// after it right to left. The other units of a grapheme go with its first.
void TRDGlyphBatch::AddUnit(const TRDShapedWalk& Walk, bool HasGlyphs)
{
    const QChar Unit = Walk.ShapedUnit();
    if (FText.isEmpty()) {
        FText.reserve(KReservedUnits);
        FStarts.reserve(KReservedUnits);
    }
    if (HasGlyphs) {
        FStarts.push_back(FPending >= 0 ? FPending : int(FText.size()));
        FText += Unit;
        FEnd = int(FText.size());
        FPending = -1;
        FInPending = false;
        return;
    }
    // An invisible format character that got no glyph of its own shows nothing.
    if (Unit.category() == QChar::Other_Format)
        return;
    if (Walk.IsStop())
        FInPending = FRtl;
    if (FInPending) {
        if (FPending < 0)
            FPending = int(FText.size());
        FText += Unit;
    } else if (!FStarts.isEmpty() && FEnd == FText.size()) {
        FText += Unit;
        FEnd = int(FText.size());
    }
}

void TRDGlyphBatch::Draw(TRDFMXCanvas& Canvas, const QPointF& Origin, TAlphaColor Color, qreal ScaleX) const
{
    QList<QStringView> Clusters;
    if (FKeepTexts) {
        Clusters.reserve(FStarts.size());
        for (qsizetype K = 0; K < FStarts.size(); ++K) {
            const int End = K + 1 < FStarts.size() ? FStarts[K + 1] : FEnd;
            Clusters.push_back(QStringView(FText).sliced(FStarts[K], End - FStarts[K]));
        }
    }
    for (const TRun& R : FRuns) {
        const QRawFont& Raw = RDShapeFont(R.Font);
        if (!Raw.isValid() || R.Glyphs.isEmpty())
            continue;
        QGlyphRun GR;
        GR.setRawFont(Raw);
        GR.setGlyphIndexes(R.Glyphs);
        GR.setPositions(R.Pos);
        if (FKeepTexts) {
            const TRDGlyphTexts Texts{Clusters, R.Clusters};
            Canvas.DrawGlyphRun(Origin, GR, Color, ScaleX, &Texts);
        } else {
            Canvas.DrawGlyphRun(Origin, GR, Color, ScaleX);
        }
    }
}

qreal RDDrawShortText(TRDFMXCanvas& Canvas, const QString& Text, const TRDTextLook& Look,
                      const QPointF& Origin, TAlphaColor Color, qreal Scale)
{
    qreal X = 0;
    TRDGlyphBatch Batch(Canvas.WantsGlyphTexts());
    for (TRDShapedWalk Walk(Text, 0, 0, int(Text.size()), Look); Walk.Next();) {
        Batch.Add(Walk, X, Scale);
        X += Walk.Advance();
    }
    Batch.Draw(Canvas, Origin, Color, Scale);
    return X;
}
