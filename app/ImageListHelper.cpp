#include "app/ImageListHelper.h"

#include "platform/gui/ImageList.h"

#include <QBuffer>
#include <QImageReader>

#include <cmath>

namespace {
int RoundHalfEven(double Value)
{
    return static_cast<int>(std::nearbyint(Value));
}

// Decodes picture bytes at the size that Target gives for their stored size.
QImage DecodeAtSize(const QString& Base64, QSize (*Target)(const QSize&))
{
    const std::optional<QByteArray> bytes = DecodeBase64Picture(Base64);
    if (!bytes || bytes->isEmpty())
        return {};
    QBuffer buffer;
    buffer.setData(*bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    reader.setAutoTransform(false);
    reader.setDecideFormatFromContent(true);
    const QSize stored = reader.size();
    if (!stored.isValid() || stored.isEmpty())
        return {};
    if (static_cast<qint64>(stored.width()) * stored.height() > KMaxPicturePixels)
        return {};
    const QSize target = Target(stored);
    if (target.isEmpty() || static_cast<qint64>(target.width()) * target.height() > KMaxPicturePixels)
        return {};
    if (target != stored)
        reader.setScaledSize(target);
    // Room for the largest picture allowed, at four bytes a pixel and a working copy.
    reader.setAllocationLimit(static_cast<int>(KMaxPicturePixels * 4 / (1024 * 1024)) + 64);
    QImage image = reader.read();
    if (image.isNull())
        return {};
    if (image.size() != target)
        image = image.scaled(target, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    // Hundreds of pictures stay in memory: three bytes a pixel where there is no transparency.
    if (!image.hasAlphaChannel() && image.format() != QImage::Format_RGB888)
        image.convertTo(QImage::Format_RGB888);
    return image;
}
} // namespace

int TImageListHelper::Add(TImageList& List, const QImage& pBitmap, bool pAsJpg)
{
    if (pBitmap.width() == 0 || pBitmap.height() == 0)
        return -1;
    QImage stored = pBitmap;
    if (pAsJpg) {
        QByteArray jpeg;
        QBuffer buffer(&jpeg);
        buffer.open(QIODevice::WriteOnly);
        pBitmap.save(&buffer, "JPG", 50);
        stored = QImage::fromData(jpeg, "JPG");
    }
    const QString source = List.AddSource(stored);
    return List.AddDestination(source, QRect(0, 0, pBitmap.width(), pBitmap.height()));
}

std::optional<QByteArray> DecodeBase64Picture(const QString& Base64)
{
    // Line breaks and spaces are how base64 is often wrapped; they carry nothing.
    QByteArray text = Base64.toLatin1();
    text.removeIf([](char c) { return c == '\r' || c == '\n' || c == ' ' || c == '\t'; });
    const auto result = QByteArray::fromBase64Encoding(text, QByteArray::AbortOnBase64DecodingErrors);
    // Characters outside Latin-1 turn into '?', which the strict decoder refuses.
    if (!result)
        return std::nullopt;
    return result.decoded;
}

QSize DisplayPictureSize(const QSize& Stored)
{
    double factor = Stored.width() == 0 ? 1.0 : static_cast<double>(KDisplayPictureWidth) / Stored.width();
    if (factor == 0)
        factor = 1.0;
    return QSize(RoundHalfEven(Stored.width() * factor), RoundHalfEven(Stored.height() * factor));
}

QSize PrintPictureSize(const QSize& Stored)
{
    return QSize(RoundHalfEven(Stored.width() * 0.375), RoundHalfEven(Stored.height() * 0.375));
}

QImage DecodeDisplayPicture(const QString& Base64)
{
    return DecodeAtSize(Base64, &DisplayPictureSize);
}

QImage DecodePrintPicture(const QString& Base64)
{
    return DecodeAtSize(Base64, &PrintPictureSize);
}

QImage PrintSizedPicture(const QImage& Picture)
{
    const QSize target = PrintPictureSize(Picture.size());
    if (target.isEmpty())
        return {};
    return Picture.scaled(target, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}
