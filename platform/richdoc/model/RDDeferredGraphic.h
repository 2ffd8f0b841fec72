// A raster picture kept as its file and decoded only while it is drawn, so that a document of
// many pictures (a printed list) holds their compressed bytes, not their pixels. A device that
// embeds picture files itself (a PDF document) gets the file: a JPEG goes in as it is.
#pragma once

#include "platform/richdoc/model/RDGraphic.h"

#include <QByteArray>
#include <QImage>
#include <QSize>

class TRDDeferredGraphicFM : public TRDGraphicFM
{
public:
    // MaxSide: the most pixels the picture keeps on its longer side when decoded (0: all of
    // them). Bytes whose header gives no size are kept and draw as the broken picture.
    TRDDeferredGraphicFM(const QByteArray& Bytes, int MaxSide);
    // The same for bytes whose header was read.
    TRDDeferredGraphicFM(const QByteArray& Bytes, int MaxSide, TRDPictureInfo Info);

    TRDGraphicType GraphicType() const override { return FGraphicType; }
    void SetGraphicType(TRDGraphicType Value) override { FGraphicType = Value; }
    // The size of the decoded pixels.
    int Width() const override { return FSize.width(); }
    int Height() const override { return FSize.height(); }
    bool IsEmpty() const override { return FBytes.isEmpty(); }
    void SaveToStream(QByteArray& Stream, bool AllowFormatFallback = true) const override;
    using TRDGraphicFM::SaveToStream;
    void LoadFromBytes(const QByteArray& Bytes) override;
    // Draws the broken picture when the file cannot be decoded.
    void Draw(QPainter& Canvas, const QRectF& Rect, double Opacity = 1.0,
              bool HighSpeed = false) const override;
    std::unique_ptr<TRDGraphicFM> Clone() const override;

    const QByteArray& Bytes() const { return FBytes; }
    const TRDPictureInfo& Info() const { return FInfo; }
    int MaxSide() const { return FMaxSide; }
    // The pixels, at most MaxSide on the longer side; a null image when the file cannot be
    // decoded. Safe on any thread.
    QImage Decode() const;

private:
    QByteArray FBytes;
    int FMaxSide;
    TRDPictureInfo FInfo;
    QSize FSize;
    TRDGraphicType FGraphicType;
    TRDGraphicType FOriginalType;
};
