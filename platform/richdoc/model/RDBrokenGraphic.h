// A picture this program cannot decode (a metafile, a damaged or oversized
// file). It shows as the broken-picture picture and keeps what it was read
// from, so that writing the document puts it back as it came.
#pragma once

#include "platform/richdoc/model/RDGraphic.h"

#include <QByteArray>
#include <QSize>

class TRDBrokenGraphicFM : public TRDGraphicFM
{
public:
    // Format: the words its source format describes the data with, kept for
    // the writer of that format and opaque here. Size: the place it takes, in
    // pixels.
    TRDBrokenGraphicFM(const QByteArray& Data, const QByteArray& Format, QSize Size);

    TRDGraphicType GraphicType() const override { return rdgtOther; }
    // The bytes cannot become another format: the type stays.
    void SetGraphicType(TRDGraphicType) override {}
    int Width() const override { return FSize.width(); }
    int Height() const override { return FSize.height(); }
    bool IsEmpty() const override { return false; }
    // The kept bytes, whatever the format asked for.
    void SaveToStream(QByteArray& Stream, bool AllowFormatFallback = true) const override;
    using TRDGraphicFM::SaveToStream;
    void LoadFromBytes(const QByteArray& Bytes) override
    {
        FData = Bytes;
        FProblem.clear();
        SetSource(nullptr);
    }
    void Draw(QPainter& Canvas, const QRectF& Rect, double Opacity = 1.0,
              bool HighSpeed = false) const override;
    std::unique_ptr<TRDGraphicFM> Clone() const override;
    QString Problem() const override;

    const QByteArray& Data() const { return FData; }
    const QByteArray& Format() const { return FFormat; }

private:
    QByteArray FData;
    QByteArray FFormat;
    QSize FSize;
    // Read from the data when first asked.
    mutable QString FProblem;
};
