/*
 * Keeps a picture file's bytes and header info with a size worked out once, and decodes pixels
 * only when Decode or Draw asks for them. Both constructors end in the one taking a
 * TRDPictureInfo, which sets the size to 0x0 when the header says the file cannot be decoded.
 * LoadFromBytes checks new bytes before replacing anything. SaveToStream passes the undecoded
 * bytes and size to a TRDRasterGraphicFM, which writes the stream.
 */
#include "platform/richdoc/model/RDDeferredGraphic.h"

#include <QPainter>

namespace {
// The stored size brought down to MaxSide pixels on its longer side.
QSize CappedSize(const QSize& Stored, int MaxSide)
{
    // A MaxSide of 0 or below means no cap, and Stored comes back unchanged.
    return MaxSide <= 0 ? Stored : RDFitDown(Stored, QSize(MaxSide, MaxSide));
}

// The size drawn: none for a file that cannot be decoded.
QSize DecodedSize(const TRDPictureInfo& Info, int MaxSide)
{
    // 0x0 here is what LoadFromBytes rejects and what Width and Height report for a picture that
    // draws as broken.
    return Info.Problem.isEmpty() && Info.Stored.isValid() && !Info.Stored.isEmpty()
               ? CappedSize(Info.Shown(), MaxSide)
               : QSize(0, 0);
}
} // namespace

TRDDeferredGraphicFM::TRDDeferredGraphicFM(const QByteArray& Bytes, int MaxSide)
    : TRDDeferredGraphicFM(Bytes, MaxSide, RDReadPictureInfo(Bytes))
{}

// FSize reads FInfo, and FOriginalType reads FGraphicType, so these fields must stay declared
// after the ones they read.
TRDDeferredGraphicFM::TRDDeferredGraphicFM(const QByteArray& Bytes, int MaxSide, TRDPictureInfo Info)
    : FBytes(Bytes), FMaxSide(MaxSide), FInfo(std::move(Info)), FSize(DecodedSize(FInfo, MaxSide)),
      FGraphicType(FInfo.Type), FOriginalType(FGraphicType)
{}

void TRDDeferredGraphicFM::LoadFromBytes(const QByteArray& Bytes)
{
    // The new state is built in locals, so a throw leaves the current picture untouched.
    TRDPictureInfo Info = RDReadPictureInfo(Bytes);
    const QSize Size = DecodedSize(Info, FMaxSide);
    if (Size.isEmpty())
        throw ERichDocError(QStringLiteral("The picture cannot be decoded"));
    FBytes = Bytes;
    FInfo = std::move(Info);
    FSize = Size;
    // Resetting both types drops any type set earlier through SetGraphicType.
    FGraphicType = FOriginalType = FInfo.Type;
}

QImage TRDDeferredGraphicFM::Decode() const
{
    return RDDecodePictureFile(FBytes, FInfo,
                               [this](const QSize& Shown) { return CappedSize(Shown, FMaxSide); });
}

void TRDDeferredGraphicFM::SaveToStream(QByteArray& Stream, bool AllowFormatFallback) const
{
    TRDRasterGraphicFM Raster;
    // The stored size goes along, so the raster graphic gets its dimensions without decoding.
    Raster.LoadUndecoded(FBytes, FSize, false);
    Raster.SetGraphicType(FGraphicType);
    Raster.SaveToStream(Stream, AllowFormatFallback);
}

void TRDDeferredGraphicFM::Draw(QPainter& Canvas, const QRectF& Rect, double Opacity, bool HighSpeed) const
{
    // The canvas's opacity and smoothing are restored afterwards, and the given opacity multiplies
    // the canvas's own.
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
    // The broken picture is drawn after the restore, at the caller's own opacity and smoothing.
    if (!Drawn)
        RDDrawBrokenPicture(Canvas, Rect);
}

std::unique_ptr<TRDGraphicFM> TRDDeferredGraphicFM::Clone() const
{
    return std::make_unique<TRDDeferredGraphicFM>(*this);
}
