/*
 * Draws through a QPainter held by pointer. Every drawing call first checks that there is a
 * painter, turns a TAlphaColor into a QColor and hands the shape to the painter. Colour 0 means
 * nothing for fills and frames, and the font colour for lines, text and glyphs. FrameRect,
 * DrawImage and scaled glyph runs keep their pen, hint and transform changes inside save/restore;
 * DrawLine and DrawText leave their pen and font set on the painter. Layout fonts are resized for
 * the device's DPI, with the last conversion cached, and pictures go through a virtual method that
 * can also record broken ones.
 */
#include "platform/richdoc/paint/RDFMXCanvas.h"
#include "platform/richdoc/model/RDGraphic.h"

#include <QGlyphRun>
#include <QImage>
#include <QPaintDevice>
#include <QPainter>
#include <QPen>

TRDFMXCanvas::TRDFMXCanvas(QPainter* ACanvas, TAlphaColor AFontColor)
    : FCanvas(ACanvas), FFontColor(AFontColor)
{}

TRDFMXCanvas::~TRDFMXCanvas() = default;

// The value is read as a QRgb, with alpha in the top byte followed by red, green and blue, so
// 0xFFA9A9A9 is fully opaque.
QColor TRDFMXCanvas::ToQColor(TAlphaColor Color)
{
    return QColor::fromRgba(Color);
}

void TRDFMXCanvas::FillRect(const QRectF& R, TAlphaColor Color)
{
    // Colour 0 has zero alpha and draws nothing. Without a painter, every drawing call of this
    // canvas does nothing.
    if (Color == 0 || !FCanvas)
        return;
    FCanvas->fillRect(R, ToQColor(Color));
}

void TRDFMXCanvas::FrameRect(const QRectF& R, TAlphaColor Color, qreal Width)
{
    if (Color == 0 || !FCanvas)
        return;
    // Pen and brush are changed inside save/restore, so the caller's painter state comes back
    // unchanged. The pen is centred on R's edges, so half of Width falls outside R.
    FCanvas->save();
    QPen Pen(ToQColor(Color), Width);
    Pen.setJoinStyle(Qt::MiterJoin);
    FCanvas->setPen(Pen);
    FCanvas->setBrush(Qt::NoBrush);
    FCanvas->drawRect(R);
    FCanvas->restore();
}

void TRDFMXCanvas::DrawLine(const QPointF& A, const QPointF& B, TAlphaColor Color, qreal Width,
                            Qt::PenStyle Style)
{
    if (!FCanvas)
        return;
    // Colour 0 falls back to the font colour here, unlike FillRect, where it draws nothing. The
    // flat cap ends the line exactly at A and B.
    QPen Pen(ToQColor(Color ? Color : FFontColor), Width);
    Pen.setStyle(Style);
    Pen.setCapStyle(Qt::FlatCap);
    FCanvas->setPen(Pen);
    FCanvas->drawLine(A, B);
}

QFont TRDFMXCanvas::DeviceFont(const QFont& LayoutFont)
{
    // Only the last conversion is kept. Repeated calls with one font skip the work; alternating
    // fonts convert each time.
    if (FHasLastFont && FLastLayoutFont == LayoutFont)
        return FLastDeviceFont;
    QFont F = LayoutFont;
    const QPaintDevice* Device = FCanvas ? FCanvas->device() : nullptr;
    // With no painter or device, the layout DPI is assumed, which leaves the font unchanged.
    const int Dpi = Device ? Device->logicalDpiY() : int(RDLayoutDpi);
    // Point sizes are scaled by 96 / device DPI, so a 12 pt font on a 72 dpi device becomes 16 pt.
    // A DPI of 0 or less leaves the size alone.
    if (Dpi > 0 && Dpi != int(RDLayoutDpi))
        F.setPointSizeF(LayoutFont.pointSizeF() * RDLayoutDpi / Dpi);
    FLastLayoutFont = LayoutFont;
    FLastDeviceFont = F;
    FHasLastFont = true;
    return F;
}

void TRDFMXCanvas::DrawText(const QPointF& Origin, const QString& Text, const QFont& LayoutFont,
                            TAlphaColor Color)
{
    if (!FCanvas || Text.isEmpty())
        return;
    FCanvas->setFont(DeviceFont(LayoutFont));
    FCanvas->setPen(ToQColor(Color ? Color : FFontColor));
    FCanvas->drawText(Origin, Text);
}

void TRDFMXCanvas::DrawGlyphRun(const QPointF& Origin, const QGlyphRun& Run, TAlphaColor Color, qreal ScaleX,
                                const TRDGlyphTexts* Texts)
{
    if (!FCanvas || Run.glyphIndexes().isEmpty())
        return;
    // The method sees every non-empty run before it is drawn, even when Texts is null.
    NoteGlyphTexts(Run, Texts);
    FCanvas->setPen(ToQColor(Color ? Color : FFontColor));
    if (ScaleX == 1.0) {
        FCanvas->drawGlyphRun(Origin, Run);
        return;
    }
    FCanvas->save();
    // Translating before scaling stretches the run around Origin: a glyph at x 20 with ScaleX 1.5
    // lands 30 to the right of Origin, and y is unchanged.
    FCanvas->translate(Origin);
    FCanvas->scale(ScaleX, 1.0);
    FCanvas->drawGlyphRun(QPointF(0, 0), Run);
    FCanvas->restore();
}

// Does nothing here; derived canvases can override it.
void TRDFMXCanvas::NoteGlyphTexts(const QGlyphRun&, const TRDGlyphTexts*) {}

void TRDFMXCanvas::DrawImage(const QRectF& Target, const QImage& Image)
{
    if (!FCanvas || Image.isNull())
        return;
    FCanvas->save();
    // Smooth scaling is on only for this image; restore puts the hint back to its previous value.
    FCanvas->setRenderHint(QPainter::SmoothPixmapTransform, true);
    FCanvas->drawImage(Target, Image);
    FCanvas->restore();
}

void TRDFMXCanvas::SetClipRect(const QRectF& R)
{
    // Intersecting means a clip can only narrow the area. Callers widen it again by wrapping it in
    // Save and Restore, as table cells do.
    if (FCanvas)
        FCanvas->setClipRect(R, Qt::IntersectClip);
}

void TRDFMXCanvas::Save()
{
    if (FCanvas)
        FCanvas->save();
}

void TRDFMXCanvas::Restore()
{
    if (FCanvas)
        FCanvas->restore();
}

void TRDFMXCanvas::DrawPicture(const TRDGraphicFM& Graphic, const QRectF& Target)
{
    // The graphic draws itself first. When a list was set through RecordBrokenPictures and the
    // graphic reports a problem, the target is recorded after mapping it through the painter's
    // current transform, so the list holds where the picture ended up on the device.
    Graphic.Draw(*FCanvas, Target);
    if (FBrokenPictures)
        if (QString Why = Graphic.Problem(); !Why.isEmpty())
            FBrokenPictures->push_back({FCanvas->transform().mapRect(Target), std::move(Why)});
}
