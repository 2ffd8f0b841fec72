#include "platform/richdoc/model/RDDeferredGraphic.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

namespace {
// The stored size brought down to MaxSide pixels on its longer side.
QSize CappedSize(const QSize& Stored, int MaxSide)
{
    const int Longer = std::max(Stored.width(), Stored.height());
    if (MaxSide <= 0 || Longer <= MaxSide)
        return Stored;
    const double Factor = static_cast<double>(MaxSide) / Longer;
    return QSize(std::max(1, static_cast<int>(std::nearbyint(Stored.width() * Factor))),
                 std::max(1, static_cast<int>(std::nearbyint(Stored.height() * Factor))));
}

bool AcceptableSize(const QSize& Size)
{
    return Size.isValid() && !Size.isEmpty() &&
           static_cast<qint64>(Size.width()) * Size.height() <= RDMaxPicturePixels;
}
} // namespace

TRDDeferredGraphicFM::TRDDeferredGraphicFM(const QByteArray& Bytes, int MaxSide)
    : FBytes(Bytes), FMaxSide(MaxSide), FGraphicType(RDGraphicHandler().DetectGraphicType(Bytes)),
      FOriginalType(FGraphicType)
{
    const QSize Stored = RDGraphicHandler().PictureSize(Bytes);
    FSize = AcceptableSize(Stored) ? CappedSize(Stored, MaxSide) : QSize(0, 0);
}

void TRDDeferredGraphicFM::LoadFromBytes(const QByteArray& Bytes)
{
    const QSize Stored = RDGraphicHandler().PictureSize(Bytes);
    if (!AcceptableSize(Stored))
        throw ERichDocError(QStringLiteral("The picture cannot be decoded"));
    FBytes = Bytes;
    FSize = CappedSize(Stored, FMaxSide);
    FGraphicType = FOriginalType = RDGraphicHandler().DetectGraphicType(Bytes);
}

QImage TRDDeferredGraphicFM::Decode() const
{
    return RDDecodePictureFile(FBytes, [this](const QSize& Stored) { return CappedSize(Stored, FMaxSide); });
}

void TRDDeferredGraphicFM::SaveToStream(QByteArray& Stream, bool AllowFormatFallback) const
{
    TRDRasterGraphicFM Raster;
    Raster.LoadUndecoded(FBytes, FSize, false);
    Raster.SetGraphicType(FGraphicType);
    Raster.SaveToStream(Stream, AllowFormatFallback);
}

void TRDDeferredGraphicFM::Draw(QPainter& Canvas, const QRectF& Rect, double Opacity, bool HighSpeed) const
{
    const double OldOpacity = Canvas.opacity();
    const bool OldSmooth = Canvas.testRenderHint(QPainter::SmoothPixmapTransform);
    Canvas.setOpacity(OldOpacity * Opacity);
    Canvas.setRenderHint(QPainter::SmoothPixmapTransform, !HighSpeed);
    bool Drawn = false;
    if (const QImage Image = Decode(); !Image.isNull()) {
        Canvas.drawImage(Rect, Image);
        Drawn = true;
    }
    Canvas.setRenderHint(QPainter::SmoothPixmapTransform, OldSmooth);
    Canvas.setOpacity(OldOpacity);
    if (!Drawn)
        RDDrawBrokenPicture(Canvas, Rect);
}

std::unique_ptr<TRDGraphicFM> TRDDeferredGraphicFM::Clone() const
{
    return std::make_unique<TRDDeferredGraphicFM>(*this);
}
