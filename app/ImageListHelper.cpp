#include "app/ImageListHelper.h"

#include "platform/gui/ImageList.h"
#include "platform/pdfdoc/SkPDFImages.h"
#include "platform/richdoc/model/RDDeferredGraphic.h"
#include "platform/richdoc/model/RDGraphic.h"

#include <QBuffer>
#include <QImageWriter>

#include <algorithm>
#include <cmath>

namespace {
int RoundHalfEven(double Value)
{
    return static_cast<int>(std::nearbyint(Value));
}

// Decodes a picture file at the size that Target gives for its stored size.
QImage DecodeAtSize(const QByteArray& File, QSize (*Target)(const QSize&))
{
    if (File.isEmpty())
        return {};
    QImage Image = RDDecodePictureFile(File, Target);
    // Hundreds of pictures stay in memory: three bytes a pixel where there is no transparency.
    if (!Image.isNull() && !Image.hasAlphaChannel() && Image.format() != QImage::Format_RGB888)
        Image.convertTo(QImage::Format_RGB888);
    return Image;
}
// A transparent picture's pixels as decoded for print, in a PNG: the PDF decodes that rather
// than the whole picture a second time.
QByteArray TransparentPng(const QImage& Pixels)
{
    QByteArray Png;
    QBuffer Buffer(&Png);
    Buffer.open(QIODevice::WriteOnly);
    QImageWriter Writer(&Buffer, "png");
    // Quick rather than small: the print holds it only until its PDF is written.
    Writer.setQuality(80);
    if (!Writer.write(Pixels))
        return {};
    Png.squeeze();
    return Png;
}
} // namespace

int TImageListHelper::Add(TImageList& List, const QImage& PBitmap, bool PAsJpg)
{
    if (PBitmap.width() == 0 || PBitmap.height() == 0)
        return -1;
    QImage Stored = PBitmap;
    if (PAsJpg) {
        QByteArray Jpeg;
        QBuffer Buffer(&Jpeg);
        Buffer.open(QIODevice::WriteOnly);
        PBitmap.save(&Buffer, "JPG", 50);
        Stored = QImage::fromData(Jpeg, "JPG");
    }
    const QString Source = List.AddSource(Stored);
    return List.AddDestination(Source, QRect(0, 0, PBitmap.width(), PBitmap.height()));
}

QSize DisplayPictureSize(const QSize& Stored)
{
    double Factor = Stored.width() == 0 ? 1.0 : static_cast<double>(KDisplayPictureWidth) / Stored.width();
    if (Factor == 0)
        Factor = 1.0;
    return QSize(RoundHalfEven(Stored.width() * Factor), RoundHalfEven(Stored.height() * Factor));
}

QSize PrintPictureSize(const QSize& Stored)
{
    return QSize(RoundHalfEven(Stored.width() * 0.375), RoundHalfEven(Stored.height() * 0.375));
}

QImage DecodeDisplayPicture(const QByteArray& File)
{
    return DecodeAtSize(File, &DisplayPictureSize);
}

TPrintPicture ReadPrintPictureFile(const QByteArray& File)
{
    const TRDPictureInfo Info = RDReadPictureInfo(File);
    const QSize Shown = Info.Shown();
    const QSize Size = PrintPictureSize(Shown);
    if (!Info.Problem.isEmpty() || !Shown.isValid() || Shown.isEmpty() || Size.isEmpty())
        return {};
    // A picture with more pixels than print keeps would be decoded and encoded again while the
    // PDF is written; done now, on the caller's pool, the print holds the smaller file instead.
    // So is a JPEG that cannot go into the PDF as it is. One that cannot be decoded prints as the
    // broken picture, never as the blank a PDF reader may make of its file.
    const bool Large = std::max(Shown.width(), Shown.height()) > KMaxPrintPictureSide;
    if (!Large && (!Info.Jpeg || SkPassThroughJpeg(*Info.Jpeg)))
        return {QImage(), Size, File};
    const QImage Pixels = TRDDeferredGraphicFM(File, KMaxPrintPictureSide, Info).Decode();
    if (Pixels.isNull())
        return {};
    QByteArray Smaller = Pixels.hasAlphaChannel() ? TransparentPng(Pixels) : SkEncodeOpaqueJpeg(Pixels);
    return {QImage(), Size, Smaller.isEmpty() ? File : std::move(Smaller)};
}

TPrintPicture PrintSizedPicture(const QImage& Picture)
{
    const QSize Size = PrintPictureSize(Picture.size());
    if (Picture.isNull() || Size.isEmpty())
        return {};
    return {Picture, Size, {}};
}
