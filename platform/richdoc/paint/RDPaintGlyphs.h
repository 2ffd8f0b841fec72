// Drawing shaped glyphs: the runs of a line's clusters and whole short texts
// (marks, labels), on any canvas.
#pragma once

#include <QList>
#include <QPointF>
#include <QString>
#include <vector>

#include "platform/richdoc/layout/RDLayoutShape.h"

class TRDFMXCanvas;

// Shaped glyphs gathered for drawing, one glyph run per font.
class TRDGlyphBatch
{
public:
    // Texts: the batch also keeps the text each glyph shows, for a canvas that wants it. Rtl: the
    // units are added in logical order but stand right to left.
    explicit TRDGlyphBatch(bool Texts = false, bool Rtl = false) : FKeepTexts(Texts), FRtl(Rtl) {}
    // Adds the glyphs of the unit Walk stands on, with the cluster's left edge at X (scaled units).
    void Add(const TRDShapedWalk& Walk, qreal X, qreal Scale);
    // Draws the runs at Origin (the baseline's left end), stretched by ScaleX.
    void Draw(TRDFMXCanvas& Canvas, const QPointF& Origin, TAlphaColor Color, qreal ScaleX) const;
    bool Empty() const { return FRuns.empty(); }

private:
    void AddUnit(const TRDShapedWalk& Walk, bool HasGlyphs);

    struct TRun
    {
        int Font = 0;
        QList<quint32> Glyphs;
        QList<QPointF> Pos;
        QList<int> Clusters; // the cluster of each glyph
    };
    std::vector<TRun> FRuns;
    bool FKeepTexts;
    bool FRtl;
    // The letters of the clusters one after another: where each cluster's start, and where the
    // last cluster's end.
    QString FText;
    QList<int> FStarts;
    int FEnd = 0;
    // Right to left: where the units that wait for the glyph drawn for them start; -1 for none.
    int FPending = -1;
    bool FInPending = false;
};

// Draws a whole short text with its baseline's left end at Origin, glyphs
// scaled by Scale; returns its advance.
qreal RDDrawShortText(TRDFMXCanvas& Canvas, const QString& Text, const TRDTextLook& Look,
                      const QPointF& Origin, TAlphaColor Color, qreal Scale);
