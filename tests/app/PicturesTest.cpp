#include "app/ImageListHelper.h"
#include "platform/gui/ImageList.h"
#include "platform/pdfdoc/SkPDFImages.h"
#include "platform/richdoc/model/RDDeferredGraphic.h"
#include "JpegSegment.h"
#include "QtPrinters.h"

#include <QBuffer>
#include <QFile>
#include <QImageReader>
#include <QPainter>
#include <QScopeGuard>

#include <gtest/gtest.h>

namespace {
QByteArray PictureFile(const QImage& Image, const char* Format)
{
    QByteArray Bytes;
    QBuffer Buffer(&Bytes);
    Buffer.open(QIODevice::WriteOnly);
    Image.save(&Buffer, Format);
    return Bytes;
}

QByteArray FilledPicture(const QSize& Size, const char* Format)
{
    QImage Image(Size, QImage::Format_RGB32);
    Image.fill(QColor(0x40, 0x80, 0xC0));
    return PictureFile(Image, Format);
}

quint32 Crc32(const QByteArray& Bytes)
{
    quint32 Crc = 0xFFFFFFFFu;
    for (char Byte : Bytes) {
        Crc ^= static_cast<quint8>(Byte);
        for (int K = 0; K < 8; ++K)
            Crc = (Crc >> 1) ^ (0xEDB88320u & (0u - (Crc & 1u)));
    }
    return ~Crc;
}

// A PNG header that claims a size, with no pixel data behind it.
QByteArray PngHeader(quint32 Width, quint32 Height)
{
    QByteArray Png("\x89PNG\r\n\x1a\n", 8);
    QByteArray Ihdr("IHDR", 4);
    for (quint32 V : {Width, Height})
        for (int Shift = 24; Shift >= 0; Shift -= 8)
            Ihdr.append(static_cast<char>((V >> Shift) & 0xFF));
    Ihdr.append("\x08\x02\x00\x00\x00", 5);
    QByteArray Crc;
    const quint32 Sum = Crc32(Ihdr);
    for (int Shift = 24; Shift >= 0; Shift -= 8)
        Crc.append(static_cast<char>((Sum >> Shift) & 0xFF));
    Png.append(QByteArray("\x00\x00\x00\x0D", 4)).append(Ihdr).append(Crc);
    return Png;
}
// A grey JPEG of one sequential scan at a phone sensor's size, built without encoding its pixels:
// every block is mid grey (no coefficients), four blocks in three bytes. EXIF orientation 6.
QByteArray SensorSizedJpeg(int Width, int Height)
{
    QImage Four(32, 8, QImage::Format_Grayscale8);
    Four.fill(128);
    QByteArray Jpeg = PictureFile(Four, "JPG");
    const qsizetype Frame = Jpeg.indexOf("\xff\xc0");
    const qsizetype Scan = Jpeg.indexOf("\xff\xda");
    if (Frame < 0 || Scan < 0 || (qint64(Width) * Height / 64) % 4 != 0)
        return {};
    for (const auto& [At, Value] : {std::pair{Frame + 5, Height}, std::pair{Frame + 7, Width}}) {
        Jpeg[At] = char(Value >> 8);
        Jpeg[At + 1] = char(Value & 0xFF);
    }
    const qsizetype Data = Scan + 2 + ((uchar(Jpeg[Scan + 2]) << 8) | uchar(Jpeg[Scan + 3]));
    const QByteArray Exif("Exif\0\0MM\0\x2a\0\0\0\x08\0\x01\x01\x12\0\x03\0\0\0\x01\0\x06\0\0\0\0\0\0", 32);
    return Jpeg.left(2) + JpegSegment(0xE1, Exif) + Jpeg.mid(2, Data - 2) +
           QByteArray("\x28\xa2\x8a", 3).repeated(qint64(Width) * Height / 256) + "\xff\xd9";
}

QByteArray PictureFixture(const char* Name)
{
    QFile File(QStringLiteral(BRIVONE_TEST_DATA "/pictures/") + QLatin1String(Name));
    EXPECT_TRUE(File.open(QIODevice::ReadOnly)) << Name;
    return File.readAll();
}
} // namespace

TEST(PicturesTest, DisplayAndPrintSizes)
{
    struct TCase
    {
        QSize Stored, Display, Print;
    };
    const TCase Cases[] = {
        {{1280, 960}, {640, 480}, {480, 360}}, {{320, 240}, {640, 480}, {120, 90}},
        {{1000, 333}, {640, 213}, {375, 125}}, {{100, 100}, {640, 640}, {38, 38}}, // 37.5 goes to the even 38
        {{900, 1200}, {640, 853}, {338, 450}}, {{2, 1}, {640, 320}, {1, 0}},
    };
    for (const TCase& C : Cases) {
        EXPECT_EQ(DisplayPictureSize(C.Stored), C.Display) << C.Stored.width() << "x" << C.Stored.height();
        EXPECT_EQ(PrintPictureSize(C.Stored), C.Print) << C.Stored.width() << "x" << C.Stored.height();
    }
}

TEST(PicturesTest, DecodesPngAndJpegAtDisplayAndPrintSize)
{
    for (const char* Format : {"PNG", "JPG"}) {
        const QByteArray Picture = FilledPicture(QSize(1280, 960), Format);
        EXPECT_EQ(DecodeDisplayPicture(Picture).size(), QSize(640, 480)) << Format;
        // Print keeps the file, with every stored pixel, drawn at three eighths.
        const TPrintPicture Print = ReadPrintPictureFile(Picture);
        EXPECT_TRUE(Print.File == Picture) << Format;
        EXPECT_EQ(TRDDeferredGraphicFM(Print.File, KMaxPrintPictureSide).Decode().size(), QSize(1280, 960))
            << Format;
        EXPECT_EQ(Print.Size, QSize(480, 360)) << Format;
    }
    // Past the longest side print keeps, the pixels shrink but the print size does not.
    const TPrintPicture Large = ReadPrintPictureFile(FilledPicture(QSize(4000, 1000), "JPG"));
    EXPECT_EQ(TRDDeferredGraphicFM(Large.File, KMaxPrintPictureSide).Decode().size(),
              QSize(KMaxPrintPictureSide, KMaxPrintPictureSide / 4));
    EXPECT_EQ(Large.Size, QSize(1500, 375));
    const TPrintPicture Tall = ReadPrintPictureFile(FilledPicture(QSize(600, 3000), "PNG"));
    EXPECT_EQ(TRDDeferredGraphicFM(Tall.File, KMaxPrintPictureSide).Decode().size(),
              QSize(KMaxPrintPictureSide / 5, KMaxPrintPictureSide));
    EXPECT_EQ(Tall.Size, QSize(225, 1125));
    // Too small to print (three eighths of one pixel): nothing, as for an undecodable picture.
    EXPECT_TRUE(ReadPrintPictureFile(FilledPicture(QSize(1, 1), "PNG")).File.isEmpty());
}

// A photo with more pixels than print keeps is brought down while the print is composed: the
// print holds the small JPEG, which the PDF then embeds as it is. One with transparency is held as
// a PNG of the pixels kept, which the PDF puts in losslessly without decoding the whole again.
TEST(PicturesTest, PrintHoldsPhotosAtThePixelsItKeeps)
{
    const QByteArray Photo = FilledPicture(QSize(4000, 1000), "JPG");
    const TPrintPicture Print = ReadPrintPictureFile(Photo);
    const std::optional<TSkJpegInfo> Jpeg = SkPassThroughJpeg(Print.File);
    ASSERT_TRUE(Jpeg.has_value());
    EXPECT_EQ(QSize(Jpeg->Width, Jpeg->Height), QSize(KMaxPrintPictureSide, KMaxPrintPictureSide / 4));
    EXPECT_LT(Print.File.size(), Photo.size());
    EXPECT_EQ(Print.Size, QSize(1500, 375));
    EXPECT_EQ(QImage::fromData(Print.File).pixelColor(800, 200), QColor(0x40, 0x80, 0xC0));

    QImage Clear(4000, 1000, QImage::Format_ARGB32);
    Clear.fill(Qt::transparent);
    QPainter(&Clear).fillRect(QRect(0, 0, 2000, 1000), QColor(0x40, 0x80, 0xC0, 0x80));
    const QByteArray Png = PictureFile(Clear, "PNG");
    const TPrintPicture Clearer = ReadPrintPictureFile(Png);
    EXPECT_EQ(Clearer.Size, QSize(1500, 375));
    const QImage Kept = QImage::fromData(Clearer.File, "PNG");
    EXPECT_EQ(Kept.size(), QSize(KMaxPrintPictureSide, KMaxPrintPictureSide / 4));
    // Half transparent, as scaling it premultiplied leaves it.
    const QColor Half = Kept.pixelColor(400, 200);
    EXPECT_EQ(Half.alpha(), 0x80);
    EXPECT_NEAR(Half.red(), 0x40, 1);
    EXPECT_NEAR(Half.green(), 0x80, 1);
    EXPECT_NEAR(Half.blue(), 0xC0, 1);
    EXPECT_EQ(Kept.pixelColor(1200, 200).alpha(), 0);
    // What print keeps whole stays the file it is.
    const QByteArray Small = FilledPicture(QSize(KMaxPrintPictureSide, 1200), "JPG");
    EXPECT_TRUE(ReadPrintPictureFile(Small).File == Small);
}

TEST(PicturesTest, WhatIsNoPictureDecodesToNothing)
{
    const QByteArray Cases[] = {
        QByteArray("plain text, no picture"),
        QByteArray(),
        QByteArray("\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9"), // text that is not ASCII
        // Above the pixel limit: refused before any memory is taken.
        PngHeader(20000, 20000),
        PngHeader(0x7FFFFFFF, 2),
    };
    for (const QByteArray& Text : Cases) {
        EXPECT_TRUE(DecodeDisplayPicture(Text).isNull()) << Text.left(40).toStdString();
        EXPECT_TRUE(ReadPrintPictureFile(Text).File.isEmpty()) << Text.left(40).toStdString();
    }
}

TEST(PicturesTest, AddToImageList)
{
    TImageList List;
    EXPECT_EQ(TImageListHelper::Add(List, QImage(), false), -1);
    EXPECT_EQ(TImageListHelper::Add(List, QImage(0, 10, QImage::Format_RGB32), false), -1);
    EXPECT_EQ(List.SourceCount(), 0);
    EXPECT_EQ(List.DestinationCount(), 0);

    QImage Red(64, 48, QImage::Format_RGB32);
    Red.fill(Qt::red);
    EXPECT_EQ(TImageListHelper::Add(List, Red, false), 0);
    EXPECT_EQ(List.BestSize(0, QSize(INT_MAX, INT_MAX)), QSize(64, 48));
    EXPECT_EQ(List.Bitmap(0, QSize(64, 48)), Red);

    // With JPEG the stored bitmap is the lossy re-decoding, close to the original but not it.
    QImage Noisy(64, 48, QImage::Format_RGB32);
    for (int Y = 0; Y < 48; ++Y)
        for (int X = 0; X < 64; ++X)
            Noisy.setPixel(X, Y, qRgb((X * 37) % 256, (Y * 91) % 256, (X * Y) % 256));
    const int JpegIndex = TImageListHelper::Add(List, Noisy, true);
    EXPECT_EQ(JpegIndex, 1);
    const QImage Stored = List.Bitmap(JpegIndex, QSize(64, 48));
    EXPECT_EQ(Stored.size(), QSize(64, 48));
    EXPECT_NE(Stored.convertToFormat(QImage::Format_RGB32), Noisy);
}

// Emptying the sources keeps the destinations: later indexes follow on from earlier ones.
TEST(PicturesTest, IndexesGrowFromBuildToBuild)
{
    TImageList List;
    QImage Picture(8, 8, QImage::Format_RGB32);
    Picture.fill(Qt::blue);
    for (int Build = 0; Build < 2; ++Build) {
        List.ClearCache();
        List.ClearSources();
        for (int I = 0; I < 5; ++I)
            EXPECT_EQ(TImageListHelper::Add(List, Picture, false), Build * 5 + I);
    }
    EXPECT_EQ(List.SourceCount(), 5);
    EXPECT_EQ(List.DestinationCount(), 10);
    EXPECT_TRUE(List.Bitmap(0, QSize(8, 8)).isNull());
    EXPECT_FALSE(List.Bitmap(9, QSize(8, 8)).isNull());
}

// A picture just above the pixel limit that Qt itself would decode (one bit per pixel) is
// refused all the same; one just below is decoded.
TEST(PicturesTest, PixelLimitIsOneHundredMillion)
{
    for (const auto& [Side, Decodes] : {std::pair{10001, false}, std::pair{9999, true}}) {
        QImage Mono(Side, Side, QImage::Format_Mono);
        Mono.fill(0);
        QByteArray Bytes;
        QBuffer Buffer(&Bytes);
        Buffer.open(QIODevice::WriteOnly);
        ASSERT_TRUE(Mono.save(&Buffer, "PNG"));
        EXPECT_EQ(!DecodeDisplayPicture(Bytes).isNull(), Decodes) << Side;
    }
}

// A photo whose header holds 200,000 metadata segments opens at once: every reader of a picture's
// size and every decoder sees the file without them.
TEST(PicturesTest, AFloodOfMetadataSegmentsDoesNotStallAPhoto)
{
    const QByteArray Jpeg = FilledPicture(QSize(800, 600), "JPG");
    QByteArray Flood;
    for (int I = 0; I < 200'000; ++I)
        Flood.append("\xff\xe1\x00\x04"
                     "ab",
                     6);
    const QByteArray Flooded = Jpeg.left(2) + Flood + Jpeg.mid(2);
    EXPECT_EQ(RDGraphicHandler().PictureSize(Flooded), QSize(800, 600));
    EXPECT_EQ(DecodeDisplayPicture(Flooded).size(), QSize(640, 480));
    const TPrintPicture Print = ReadPrintPictureFile(Flooded);
    EXPECT_EQ(Print.Size, QSize(300, 225));
    const TRDDeferredGraphicFM Deferred(Print.File, KMaxPrintPictureSide);
    EXPECT_EQ(QSize(Deferred.Width(), Deferred.Height()), QSize(800, 600));
    EXPECT_EQ(Deferred.Decode().size(), QSize(800, 600));
    EXPECT_FALSE(RDDecodePictureFile(Flooded).isNull());
}

// Phones' photos, stored as the sensor saw them with EXIF orientation 6, stand upright in the
// panel and in print, with the pixels print keeps: a 12 MP one, and those of 108 and 200 MP
// sensors, which are decoded at an eighth of their size while they are read (Qt refuses here to
// allocate more than 32 MB: the 200 MP one whole would take 200). One that print keeps whole keeps
// its file, for the PDF to turn.
TEST(PicturesTest, PhonePhotosStandUprightOnScreenAndInPrint)
{
    struct TCase
    {
        const char* Name;
        QByteArray Photo;
        QSize Print;
    };
    const TCase Cases[] = {
        {"12 MP", PictureFixture("photo-exif-orientation-6.jpg"), {1125, 1500}},
        {"108 MP", SensorSizedJpeg(12000, 9000), {3375, 4500}},
        {"200 MP", SensorSizedJpeg(16320, 12240), {4590, 6120}},
    };
    const int Limit = QImageReader::allocationLimit();
    EXPECT_FALSE(DecodeDisplayPicture(PictureFixture("orientation-6.jpg")).isNull());
    QImageReader::setAllocationLimit(32);
    const auto Restore = qScopeGuard([Limit] { QImageReader::setAllocationLimit(Limit); });
    for (const TCase& C : Cases) {
        SCOPED_TRACE(C.Name);
        ASSERT_FALSE(C.Photo.isEmpty());
        EXPECT_EQ(DecodeDisplayPicture(C.Photo).size(), QSize(640, 853));
        const TPrintPicture Print = ReadPrintPictureFile(C.Photo);
        EXPECT_EQ(Print.Size, C.Print);
        const std::optional<TSkJpegInfo> Jpeg = SkPassThroughJpeg(Print.File);
        ASSERT_TRUE(Jpeg.has_value());
        EXPECT_EQ(QSize(Jpeg->Width, Jpeg->Height), QSize(1200, KMaxPrintPictureSide));
        EXPECT_EQ(Jpeg->Turn, QImageIOHandler::TransformationNone);
    }

    const QByteArray Small = PictureFixture("orientation-6.jpg");
    EXPECT_EQ(DecodeDisplayPicture(Small).size(), QSize(640, 427));
    const TPrintPicture SmallPrint = ReadPrintPictureFile(Small);
    EXPECT_TRUE(SmallPrint.File == Small);
    EXPECT_EQ(SmallPrint.Size, QSize(22, 15));
}

// What stores more pixels than the decoders take shows broken, and says why.
TEST(PicturesTest, PicturesTooLargeToDecodeSayWhy)
{
    const QByteArray Larger = SensorSizedJpeg(20480, 16384);
    EXPECT_TRUE(DecodeDisplayPicture(Larger).isNull());
    EXPECT_TRUE(ReadPrintPictureFile(Larger).File.isEmpty());
    EXPECT_TRUE(
        RDPictureProblem(Larger).startsWith(QStringLiteral("The picture is too large (20480 x 16384")))
        << RDPictureProblem(Larger).toStdString();
    EXPECT_TRUE(
        RDPictureProblem(PictureFixture("huge20000x20000.png")).contains(QStringLiteral("100 million")));
}

// A progressive photo with a flood of empty comments after its first scan opens and prints at once:
// the decoders see it without them, and the PDF gets it encoded again.
TEST(PicturesTest, AFloodBetweenTheScansDoesNotStallAPhoto)
{
    const QByteArray Jpeg = PictureFixture("progressive-scans-40.jpg");
    const qsizetype Second = Jpeg.indexOf("\xff\xda", Jpeg.indexOf("\xff\xda") + 2);
    ASSERT_GT(Second, 0);
    const QByteArray Flooded =
        Jpeg.left(Second) + QByteArray("\xff\xfe\x00\x02", 4).repeated(80'000) + Jpeg.mid(Second);
    const QImage Plain = DecodeDisplayPicture(Jpeg);
    EXPECT_EQ(DecodeDisplayPicture(Flooded), Plain);
    const TPrintPicture Print = ReadPrintPictureFile(Flooded);
    ASSERT_FALSE(Print.File.isEmpty());
    EXPECT_LT(Print.File.size(), Jpeg.size() * 4);
    EXPECT_TRUE(SkPassThroughJpeg(Print.File).has_value());
}

// What the PDF cannot take as it is and no decoder can read, and what would hold a decoder for
// minutes or take gigabytes, show as the broken picture on screen and in print: none of them goes
// into a PDF as it is either.
TEST(PicturesTest, BrokenAndHostileJpegsAreBrokenPictures)
{
    for (const char* Name :
         {"jpeg-restart-segment-length-2.jpg", "progressive-scans-600.jpg",
          "jpeg-decoy-frame-behind-stuffed-zero.jpg", "jpeg-decoy-fill-byte-before-stuffed-zero.jpg",
          "jpeg-decoy-stuffed-zero-after-soi.jpg", "jpeg-decoy-hidden-scans.jpg",
          "jpeg-first-scan-one-of-four-components.jpg", "jpeg-first-scan-one-of-three-components.jpg",
          "jpeg-first-scan-one-of-three-arithmetic.jpg", "jpeg-extended-scan-two-of-three.jpg",
          "jpeg-progressive-four-full-components.jpg", "jpeg-progressive-three-full-components.jpg",
          "jpeg-arithmetic-empty-scans.jpg", "jpeg-huffman-empty-scans.jpg"}) {
        const QByteArray Jpeg = PictureFixture(Name);
        EXPECT_TRUE(DecodeDisplayPicture(Jpeg).isNull()) << Name;
        EXPECT_TRUE(ReadPrintPictureFile(Jpeg).File.isEmpty()) << Name;
        EXPECT_FALSE(SkPassThroughJpeg(Jpeg)) << Name;
    }
    // One that the PDF cannot take as it is but a decoder reads (CMYK) prints from its pixels.
    const QByteArray Cmyk = PictureFixture("cmyk-red.jpg");
    ASSERT_FALSE(SkPassThroughJpeg(Cmyk).has_value());
    const TPrintPicture Print = ReadPrintPictureFile(Cmyk);
    ASSERT_TRUE(SkPassThroughJpeg(Print.File).has_value());
    EXPECT_EQ(QImage::fromData(Print.File).size(), QSize(8, 8));
    EXPECT_EQ(Print.Size, QSize(3, 3));
}
