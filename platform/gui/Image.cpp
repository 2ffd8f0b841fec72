/*
 * Shows one bitmap fitted and centred in the widget. FitRect scales the bitmap's size to the
 * widget while keeping its aspect ratio. The paint draws a pixmap cached at the device size of
 * that rectangle and rebuilds it only when that size changes. SetBitmap drops the cache.
 */
#include "platform/gui/Image.h"

#include <QPainter>

TImage::TImage(QWidget* Parent) : QWidget(Parent) {}

void TImage::SetBitmap(const QImage& Bitmap)
{
    FBitmap = Bitmap;
    FScaled = QPixmap();
    update();
}

QRectF TImage::FitRect() const
{
    if (FBitmap.isNull())
        return {};
    QSizeF Size = FBitmap.size();
    Size.scale(QSizeF(this->size()), Qt::KeepAspectRatio);
    return QRectF(QPointF((width() - Size.width()) / 2, (height() - Size.height()) / 2), Size);
}

void TImage::paintEvent(QPaintEvent*)
{
    if (FBitmap.isNull())
        return;
    QPainter Painter(this);
    const QRectF Target = FitRect();
    // Scale once to the pixels the target covers on the device (zoom included).
    const QRectF Device = Painter.transform().mapRect(Target);
    const QSize Pixels = Device.size().toSize();
    // Draws nothing when the device size rounds to an empty size, for example in a collapsed
    // widget.
    if (Pixels.isEmpty())
        return;
    if (FScaled.size() != Pixels)
        FScaled = QPixmap::fromImage(FBitmap.scaled(Pixels, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
    Painter.setRenderHint(QPainter::SmoothPixmapTransform);
    Painter.drawPixmap(Target, FScaled, QRectF(FScaled.rect()));
}
