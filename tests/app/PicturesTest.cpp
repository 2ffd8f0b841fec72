#include "app/ImageListHelper.h"
#include "platform/gui/ImageList.h"
#include "QtPrinters.h"

#include <QBuffer>
#include <QPainter>

#include <gtest/gtest.h>

namespace {
QString Base64Picture(const QSize& Size, const char* Format)
{
    QImage image(Size, QImage::Format_RGB32);
    image.fill(QColor(0x40, 0x80, 0xC0));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, Format);
    return QString::fromLatin1(bytes.toBase64());
}

quint32 Crc32(const QByteArray& Bytes)
{
    quint32 crc = 0xFFFFFFFFu;
    for (char byte : Bytes) {
        crc ^= static_cast<quint8>(byte);
        for (int k = 0; k < 8; ++k)
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

// A PNG header that claims a size, with no pixel data behind it.
QString Base64PngHeader(quint32 Width, quint32 Height)
{
    QByteArray png("\x89PNG\r\n\x1a\n", 8);
    QByteArray ihdr("IHDR", 4);
    for (quint32 v : {Width, Height})
        for (int shift = 24; shift >= 0; shift -= 8)
            ihdr.append(static_cast<char>((v >> shift) & 0xFF));
    ihdr.append("\x08\x02\x00\x00\x00", 5);
    QByteArray crc;
    const quint32 sum = Crc32(ihdr);
    for (int shift = 24; shift >= 0; shift -= 8)
        crc.append(static_cast<char>((sum >> shift) & 0xFF));
    png.append(QByteArray("\x00\x00\x00\x0D", 4)).append(ihdr).append(crc);
    return QString::fromLatin1(png.toBase64());
}
} // namespace

TEST(PicturesTest, DisplayAndPrintSizes)
{
    struct TCase
    {
        QSize Stored, Display, Print;
    };
    const TCase cases[] = {
        {{1280, 960}, {640, 480}, {480, 360}}, {{320, 240}, {640, 480}, {120, 90}},
        {{1000, 333}, {640, 213}, {375, 125}}, {{100, 100}, {640, 640}, {38, 38}}, // 37.5 goes to the even 38
        {{900, 1200}, {640, 853}, {338, 450}}, {{2, 1}, {640, 320}, {1, 0}},
    };
    for (const TCase& c : cases) {
        EXPECT_EQ(DisplayPictureSize(c.Stored), c.Display) << c.Stored.width() << "x" << c.Stored.height();
        EXPECT_EQ(PrintPictureSize(c.Stored), c.Print) << c.Stored.width() << "x" << c.Stored.height();
    }
}

TEST(PicturesTest, DecodesPngAndJpegAtDisplayAndPrintSize)
{
    for (const char* format : {"PNG", "JPG"}) {
        const QString picture = Base64Picture(QSize(1280, 960), format);
        EXPECT_EQ(DecodeDisplayPicture(picture).size(), QSize(640, 480)) << format;
        EXPECT_EQ(DecodePrintPicture(picture).size(), QSize(480, 360)) << format;
    }
    // Base64 wrapped over lines decodes the same.
    QString wrapped = Base64Picture(QSize(320, 240), "PNG");
    for (qsizetype i = 76; i < wrapped.size(); i += 78)
        wrapped.insert(i, QStringLiteral("\r\n"));
    EXPECT_EQ(DecodeDisplayPicture(wrapped).size(), QSize(640, 480));
}

TEST(PicturesTest, WhatIsNoPictureDecodesToNothing)
{
    const QString cases[] = {
        QStringLiteral("not base64 at all!"),
        QString::fromLatin1(QByteArray("plain text, no picture").toBase64()),
        QString(),
        QStringLiteral("\u00E9\u00E9\u00E9\u00E9"),
        // Above the pixel limit: refused before any memory is taken.
        Base64PngHeader(20000, 20000),
        Base64PngHeader(0x7FFFFFFF, 2),
    };
    for (const QString& text : cases) {
        EXPECT_TRUE(DecodeDisplayPicture(text).isNull()) << text.left(40).toStdString();
        EXPECT_TRUE(DecodePrintPicture(text).isNull()) << text.left(40).toStdString();
    }
}

TEST(PicturesTest, AddToImageList)
{
    TImageList list;
    EXPECT_EQ(TImageListHelper::Add(list, QImage(), false), -1);
    EXPECT_EQ(TImageListHelper::Add(list, QImage(0, 10, QImage::Format_RGB32), false), -1);
    EXPECT_EQ(list.SourceCount(), 0);
    EXPECT_EQ(list.DestinationCount(), 0);

    QImage red(64, 48, QImage::Format_RGB32);
    red.fill(Qt::red);
    EXPECT_EQ(TImageListHelper::Add(list, red, false), 0);
    EXPECT_EQ(list.BestSize(0, QSize(INT_MAX, INT_MAX)), QSize(64, 48));
    EXPECT_EQ(list.Bitmap(0, QSize(64, 48)), red);

    // With JPEG the stored bitmap is the lossy re-decoding, close to the original but not it.
    QImage noisy(64, 48, QImage::Format_RGB32);
    for (int y = 0; y < 48; ++y)
        for (int x = 0; x < 64; ++x)
            noisy.setPixel(x, y, qRgb((x * 37) % 256, (y * 91) % 256, (x * y) % 256));
    const int jpegIndex = TImageListHelper::Add(list, noisy, true);
    EXPECT_EQ(jpegIndex, 1);
    const QImage stored = list.Bitmap(jpegIndex, QSize(64, 48));
    EXPECT_EQ(stored.size(), QSize(64, 48));
    EXPECT_NE(stored.convertToFormat(QImage::Format_RGB32), noisy);
}

// Emptying the sources keeps the destinations: later indexes follow on from earlier ones.
TEST(PicturesTest, IndexesGrowFromBuildToBuild)
{
    TImageList list;
    QImage picture(8, 8, QImage::Format_RGB32);
    picture.fill(Qt::blue);
    for (int build = 0; build < 2; ++build) {
        list.ClearCache();
        list.ClearSources();
        for (int i = 0; i < 5; ++i)
            EXPECT_EQ(TImageListHelper::Add(list, picture, false), build * 5 + i);
    }
    EXPECT_EQ(list.SourceCount(), 5);
    EXPECT_EQ(list.DestinationCount(), 10);
    EXPECT_TRUE(list.Bitmap(0, QSize(8, 8)).isNull());
    EXPECT_FALSE(list.Bitmap(9, QSize(8, 8)).isNull());
}

// A picture just above the pixel limit that Qt itself would decode (one bit per pixel) is
// refused all the same; one just below is decoded.
TEST(PicturesTest, PixelLimitIsOneHundredMillion)
{
    for (const auto& [side, decodes] : {std::pair{10001, false}, std::pair{9999, true}}) {
        QImage mono(side, side, QImage::Format_Mono);
        mono.fill(0);
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        ASSERT_TRUE(mono.save(&buffer, "PNG"));
        const QString text = QString::fromLatin1(bytes.toBase64());
        EXPECT_EQ(!DecodeDisplayPicture(text).isNull(), decodes) << side;
    }
}
