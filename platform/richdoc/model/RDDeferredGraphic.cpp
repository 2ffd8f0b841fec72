#include "platform/richdoc/model/RDDeferredGraphic.h"

#include <QBuffer>
#include <QImageReader>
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
    const QByteArray Decoder = RDGraphicHandler().DecoderFormat(FBytes);
    if (Decoder.isEmpty())
        return {};
    QBuffer Buffer;
    Buffer.setData(FBytes);
    Buffer.open(QIODevice::ReadOnly);
    QImageReader Reader(&Buffer, Decoder);
    Reader.setAutoDetectImageFormat(false);
    Reader.setAutoTransform(false);
    const QSize Stored = Reader.size();
    if (!AcceptableSize(Stored))
        return {};
    const QSize Wanted = CappedSize(Stored, FMaxSide);
    if (Wanted != Stored)
        Reader.setScaledSize(Wanted);
    // Room for the largest picture allowed, at four bytes a pixel and a working copy.
    Reader.setAllocationLimit(static_cast<int>(RDMaxPicturePixels * 4 / (1024 * 1024)) + 64);
    QImage Image = Reader.read();
    if (!Image.isNull() && Image.size() != Wanted)
        Image = Image.scaled(Wanted, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    return Image;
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
