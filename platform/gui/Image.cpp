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
    QSizeF size = FBitmap.size();
    size.scale(QSizeF(this->size()), Qt::KeepAspectRatio);
    return QRectF(QPointF((width() - size.width()) / 2, (height() - size.height()) / 2), size);
}

void TImage::paintEvent(QPaintEvent*)
{
    if (FBitmap.isNull())
        return;
    QPainter painter(this);
    const QRectF target = FitRect();
    // Scale once to the pixels the target covers on the device (zoom included).
    const QRectF device = painter.transform().mapRect(target);
    const QSize pixels = device.size().toSize();
    if (pixels.isEmpty())
        return;
    if (FScaled.size() != pixels)
        FScaled = QPixmap::fromImage(FBitmap.scaled(pixels, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawPixmap(target, FScaled, QRectF(FScaled.rect()));
}
