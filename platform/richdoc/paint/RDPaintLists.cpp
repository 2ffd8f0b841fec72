// Drawing a list marker: its text as glyph runs, or its picture, at the marker's place.
#include "platform/richdoc/paint/RDPainter.h"

#include "platform/richdoc/paint/RDFMXCanvas.h"
#include "platform/richdoc/layout/RDLayoutFonts.h"
#include "platform/richdoc/layout/RDLayoutLists.h"
#include "platform/richdoc/layout/RDLayoutMeasure.h"
#include "platform/richdoc/paint/RDPaintGlyphs.h"

#include <QPainter>

void TRDPainter::DrawMarkerFrag(const TCustomRDData& Data, const TRDLayoutFrag& F, TRDFMXCanvas& Canvas,
                                const QPointF& Offset)
{
    const TRDMarkerShape S = RDMarkerShape(Data, F.ItemNo);
    if (S.Valid && (S.Picture || !S.Image.isNull()) && Canvas.Canvas()) {
        const QRectF R(F.ContentRect.left(), F.Baseline - S.PictureHeight, S.Width, S.PictureHeight);
        if (S.Picture)
            Canvas.DrawPicture(*S.Picture, R.translated(Offset));
        else
            Canvas.Canvas()->drawImage(R.translated(Offset), S.Image);
        return;
    }
    if (!S.Valid || S.Text.isEmpty())
        return;
    const TRDTextLook MarkerLook = S.Look();
    // Scale 1 means the marker's glyphs are never stretched.
    RDDrawShortText(Canvas, S.Text, MarkerLook, QPointF(F.ContentRect.left(), F.Baseline) + Offset, S.Color,
                    1);
}
