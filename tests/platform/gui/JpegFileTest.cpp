#include "platform/gui/JpegFile.h"

#include <QBuffer>
#include <QImage>
#include <QImageWriter>

#include <gtest/gtest.h>

namespace {

// A photo-like JPEG: noise, so that its scan holds stuffed FF bytes.
QByteArray Photo(int Width, int Height, bool Progressive = false)
{
    QImage Image(Width, Height, QImage::Format_RGB32);
    quint32 Seed = 1;
    for (int Y = 0; Y < Height; ++Y)
        for (int X = 0; X < Width; ++X) {
            Seed = Seed * 1664525u + 1013904223u;
            Image.setPixel(X, Y, Seed >> 8);
        }
    QByteArray Bytes;
    QBuffer Buffer(&Bytes);
    Buffer.open(QIODevice::WriteOnly);
    QImageWriter Writer(&Buffer, "jpeg");
    Writer.setProgressiveScanWrite(Progressive);
    Writer.write(Image);
    return Bytes;
}

// The file with Count segments FF E1 00 04 61 62 after its start marker.
QByteArray WithMetadataFlood(const QByteArray& Jpeg, int Count)
{
    QByteArray Flood;
    Flood.reserve(qsizetype(Count) * 6);
    for (int I = 0; I < Count; ++I)
        Flood.append("\xff\xe1\x00\x04"
                     "ab",
                     6);
    return Jpeg.left(2) + Flood + Jpeg.mid(2);
}

} // namespace

TEST(JpegFile, ReadsSizeAndWalksTheScansOfRealFiles)
{
    for (const bool Progressive : {false, true}) {
        const QByteArray Jpeg = Photo(64, 48, Progressive);
        const std::optional<TJpegHeader> Header = JpegReadHeader(Jpeg, true);
        ASSERT_TRUE(Header) << Progressive;
        EXPECT_EQ(Header->Width, 64);
        EXPECT_EQ(Header->Height, 48);
        EXPECT_EQ(Header->Components, 3);
        EXPECT_EQ(Header->FrameMarker, Progressive ? 0xC2 : 0xC0);
        EXPECT_TRUE(Header->Complete) << Progressive;
        // Cut anywhere in its scans, the file is no longer complete, whatever bytes it ends in.
        for (const qsizetype Cut : {qsizetype(2), Jpeg.size() / 2, Jpeg.size() - 2}) {
            const std::optional<TJpegHeader> Short = JpegReadHeader(Jpeg.left(Cut), true);
            EXPECT_TRUE(!Short || !Short->Complete) << Progressive << " " << Cut;
        }
    }
}

// What no camera writes is dropped before a decoder sees it: the flood of segments goes, the
// picture and the segments that say how its colours are stored stay.
TEST(JpegFile, AFloodOfMetadataSegmentsIsStrippedForTheDecoder)
{
    const QByteArray Jpeg = Photo(80, 60);
    const QByteArray Flooded = WithMetadataFlood(Jpeg, 200'000);
    const std::optional<TJpegHeader> Header = JpegReadHeader(Flooded);
    ASSERT_TRUE(Header);
    EXPECT_EQ(Header->MetadataSegments, 200'000 + JpegReadHeader(Jpeg)->MetadataSegments);
    EXPECT_EQ(QSize(Header->Width, Header->Height), QSize(80, 60));
    const QByteArray ForDecoder = JpegForDecoder(Flooded);
    EXPECT_EQ(ForDecoder, Jpeg) << "the file's own APP0 stays, the flood goes";
    // A camera's few segments are left alone, and what is no JPEG comes back as it is.
    const QByteArray Few = WithMetadataFlood(Jpeg, KMaxJpegMetadataSegments / 2);
    EXPECT_EQ(JpegForDecoder(Few), Few);
    EXPECT_EQ(JpegForDecoder("not a jpeg"), QByteArray("not a jpeg"));
}

TEST(JpegFile, BrokenHeadersGiveNoSize)
{
    const QByteArray Jpeg = Photo(16, 16);
    const QByteArray Cases[] = {
        QByteArray(),
        QByteArray("\xff\xd8", 2),
        QByteArray("\xff\xd8\xff\xe1\x00\x40"
                   "ab",
                   8), // a segment past the end
        Jpeg.left(2) + "xx" + Jpeg.mid(2),
        QByteArray("\x89PNG\r\n\x1a\n", 8),
    };
    for (const QByteArray& Bytes : Cases)
        EXPECT_FALSE(JpegReadHeader(Bytes)) << Bytes.toHex().left(40).toStdString();
}
