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
    // Adds a cluster's glyphs with the cluster's left edge at X (scaled units).
    void Add(const TRDShapedGlyph* Begin, const TRDShapedGlyph* End, qreal X, qreal Scale);
    // Draws the runs at Origin (the baseline's left end), stretched by ScaleX.
    void Draw(TRDFMXCanvas& Canvas, const QPointF& Origin, TAlphaColor Color, qreal ScaleX) const;
    bool Empty() const { return FRuns.empty(); }

private:
    struct TRun
    {
        int Font = 0;
        QList<quint32> Glyphs;
        QList<QPointF> Pos;
    };
    std::vector<TRun> FRuns;
};

// Draws a whole short text with its baseline's left end at Origin, glyphs
// scaled by Scale; returns its advance.
qreal RDDrawShortText(TRDFMXCanvas& Canvas, const QString& Text, const TRDTextLook& Look,
                      const QPointF& Origin, TAlphaColor Color, qreal Scale);
