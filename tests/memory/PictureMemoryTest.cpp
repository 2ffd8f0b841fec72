// What each picture reader really holds while a picture is decoded, counted in the C library's
// heap, against the figure the decode takes from the budget (RDPictureDecodeMemory): it may not
// be passed, and for a large picture it may not be far above the need either.

#include "AllocationCount.h"
#include "PictureMaker.h"
#include "ReadRtfAsEditors.h"
#include "platform/picture/MemoryBudget.h"
#include "platform/picture/PictureScale.h"
#include "platform/picture/PictureTurn.h"
#include "platform/richdoc/model/RDData.h"
#include "platform/richdoc/model/RDGraphic.h"
#include "platform/richdoc/model/RDItem.h"
#include "platform/richdoc/model/RDPendingPictures.h"

#include <QBuffer>
#include <QFile>
#include <QImageWriter>
#include <gtest/gtest.h>

#include <cctype>
#include <cstdio>
#include <functional>
#include <vector>

namespace {

using namespace PictureMaker;

// What the decode may hold past its figure: Qt's reader and device objects, the error strings
// and the allocator's rounding of each block. The figures hold 256 KB for each reader's fixed
// costs already; no case here passes its figure by more than 16 KB.
constexpr qint64 KSlack = 1 << 20;
// Pictures whose figure passes this are large enough for the figure's own fixed parts not to
// count: the need must be most of the figure.
constexpr qint64 KLargeFigure = 12'000'000;
constexpr double KLeastShare = 0.6;

QByteArray Written(const QImage& Image, const char* Format, int Quality = -1, int Compression = -1)
{
    QBuffer Buffer;
    Buffer.open(QIODevice::WriteOnly);
    QImageWriter Writer(&Buffer, Format);
    if (Quality >= 0)
        Writer.setQuality(Quality);
    if (Compression >= 0)
        Writer.setCompression(Compression);
    Writer.write(Image);
    return Buffer.data();
}

// A picture with a gradient and edges, as a photo or a screenshot has.
QImage Photo(int Width, int Height, QImage::Format Format)
{
    QImage Image(Width, Height, QImage::Format_ARGB32);
    for (int Y = 0; Y < Height; ++Y) {
        auto* Row = reinterpret_cast<QRgb*>(Image.scanLine(Y));
        for (int X = 0; X < Width; ++X)
            Row[X] = qRgba((X * 255) / Width, (Y * 255) / Height, ((X / 37 + Y / 23) % 2) * 200,
                           128 + (X + Y) % 128);
    }
    return Image.convertToFormat(Format);
}

// A WebP frame's chunks (ALPH and VP8, or VP8L) as Qt's writer writes them for a still picture.
QByteArray WebpFrameChunks(const QByteArray& Still)
{
    QByteArray Chunks;
    for (qsizetype At = 12; At + 8 <= Still.size();) {
        const qsizetype Length = qFromLittleEndian<quint32>(Still.constData() + At + 4);
        const QByteArray Type = Still.mid(At, 4);
        if (Type == "ALPH" || Type == "VP8 " || Type == "VP8L")
            Chunks += Still.mid(At, 8 + Length + (Length & 1));
        At += 8 + Length + (Length & 1);
    }
    return Chunks;
}

void Put24(QByteArray& B, quint32 V)
{
    B.append(char(V & 0xFF)).append(char((V >> 8) & 0xFF)).append(char((V >> 16) & 0xFF));
}

// An animation of Frames copies of a still picture's frame, at the top left of a canvas of the
// given size.
QByteArray AnimatedWebp(const QByteArray& Still, int FrameWidth, int FrameHeight, int CanvasWidth,
                        int CanvasHeight, int Frames, bool Alpha)
{
    const QByteArray Frame = WebpFrameChunks(Still);
    QByteArray Body("WEBPVP8X");
    Put32(Body, 10);
    Body.append(char(0x02 | (Alpha ? 0x10 : 0))).append(QByteArray(3, '\0'));
    Put24(Body, quint32(CanvasWidth - 1));
    Put24(Body, quint32(CanvasHeight - 1));
    Body.append("ANIM", 4);
    Put32(Body, 6);
    Put32(Body, 0);
    Put16(Body, 0);
    for (int I = 0; I < Frames; ++I) {
        Body.append("ANMF", 4);
        Put32(Body, quint32(16 + Frame.size()));
        Put24(Body, 0);
        Put24(Body, 0);
        Put24(Body, quint32(FrameWidth - 1));
        Put24(Body, quint32(FrameHeight - 1));
        Put24(Body, 100);
        Body.append('\0');
        Body += Frame;
    }
    QByteArray File("RIFF");
    Put32(File, quint32(Body.size()));
    return File + Body;
}

// A PNG whose pixels are stored without compression: its file is as large as its rows.
QByteArray StoredPng(int Width, int Height)
{
    const TPng P{Width, Height};
    QByteArray File = Png(P);
    File.truncate(File.indexOf("IDAT") - 4);
    return File + PngChunk("IDAT", DeflatedZeros(PngRawBytes(P), 0)) + PngChunk("IEND", {});
}

struct TMeasure
{
    qint64 Figure = 0;
    qint64 Peak = 0;
    QImage Image;
    QString Reason;
};

// Decodes as a finding's picture is decoded: the header read, then the decode at the size Box
// asks (all of it when Box is empty), counted from the header read on.
TMeasure Measure(const QByteArray& Bytes, const QSize& Box)
{
    TMeasure M;
    const qint64 Before = AllocationCount::Live();
    AllocationCount::ResetPeak();
    const TRDPictureInfo Info = RDReadPictureInfo(Bytes);
    std::function<QSize(const QSize&)> Wanted;
    QSize Scaled;
    if (!Box.isEmpty()) {
        Wanted = [Box](const QSize& Shown) { return RDFitDown(Shown, Box); };
        if (Info.Stored.isValid()) {
            const QSize Target = TurnedSize(Wanted(Info.Shown()), Info.Turn);
            Scaled = Target != Info.Stored ? Target : QSize();
        }
    }
    M.Figure = RDPictureDecodeMemory(Info, Scaled);
    M.Image = RDDecodePictureFile(Bytes, Info, Wanted, &M.Reason);
    M.Peak = AllocationCount::Peak() - Before;
    return M;
}

struct TCase
{
    const char* Name;
    std::function<QByteArray()> Make;
    QSize Size;
    // Whether the need must be most of the figure when the figure is large. A lossless WebP of
    // few colours is stored through a palette, its pixels packed several to a word, which only
    // decoding its entropy-coded transforms would tell: its figure is that of a photo.
    bool Tight = true;
};

const std::vector<TCase>& Cases()
{
    static const std::vector<TCase> KCases = {
        // PNG: every colour type and depth Qt's reader gives in its own format.
        {"png grey 1-bit",
         [] {
             return Png({2400, 1800, 1, 0});
         },
         {2400, 1800}},
        {"png grey 4-bit",
         [] {
             return Png({2400, 1800, 4, 0});
         },
         {2400, 1800}},
        {"png grey 8-bit",
         [] {
             return Png({2400, 1800, 8, 0});
         },
         {2400, 1800}},
        {"png grey 8-bit transparent",
         [] {
             return Png({2400, 1800, 8, 0, false, true});
         },
         {2400, 1800}},
        {"png grey 16-bit",
         [] {
             return Png({2400, 1800, 16, 0});
         },
         {2400, 1800}},
        {"png grey 16-bit transparent",
         [] {
             return Png({2000, 1500, 16, 0, false, true});
         },
         {2000, 1500}},
        {"png palette 1-bit",
         [] {
             return Png({2400, 1800, 1, 3});
         },
         {2400, 1800}},
        {"png palette 8-bit",
         [] {
             return Png({2400, 1800, 8, 3});
         },
         {2400, 1800}},
        {"png RGB 8-bit",
         [] {
             return Png({2400, 1800, 8, 2});
         },
         {2400, 1800}},
        {"png RGB 16-bit",
         [] {
             return Png({2000, 1500, 16, 2});
         },
         {2000, 1500}},
        {"png grey-alpha 8-bit",
         [] {
             return Png({2000, 1500, 8, 4});
         },
         {2000, 1500}},
        {"png RGBA 8-bit",
         [] {
             return Png({2400, 1800, 8, 6});
         },
         {2400, 1800}},
        {"png RGBA 16-bit",
         [] {
             return Png({2000, 1500, 16, 6});
         },
         {2000, 1500}},
        {"png RGBA 8-bit interlaced",
         [] {
             return Png({2400, 1800, 8, 6, true});
         },
         {2400, 1800}},
        {"png RGBA 16-bit interlaced",
         [] {
             return Png({2000, 1500, 16, 6, true});
         },
         {2000, 1500}},
        {"png RGB 8-bit 100 MP",
         [] {
             return Png({10000, 10000, 8, 2});
         },
         {10000, 10000}},
        {"png RGBA photo",
         [] { return Written(Photo(2000, 1500, QImage::Format_ARGB32), "png"); },
         {2000, 1500}},
        // BMP: every depth, run-length coded and top-down.
        {"bmp 1-bit",
         [] {
             return Bmp({2400, 1800, 1});
         },
         {2400, 1800}},
        {"bmp 4-bit",
         [] {
             return Bmp({2400, 1800, 4});
         },
         {2400, 1800}},
        {"bmp 8-bit",
         [] {
             return Bmp({2400, 1800, 8});
         },
         {2400, 1800}},
        {"bmp 4-bit RLE",
         [] {
             return Bmp({2400, 1800, 4, true});
         },
         {2400, 1800}},
        {"bmp 8-bit RLE",
         [] {
             return Bmp({2400, 1800, 8, true});
         },
         {2400, 1800}},
        {"bmp 16-bit",
         [] {
             return Bmp({2000, 1500, 16});
         },
         {2000, 1500}},
        {"bmp 24-bit",
         [] {
             return Bmp({2000, 1500, 24});
         },
         {2000, 1500}},
        {"bmp 32-bit top-down",
         [] {
             return Bmp({2000, 1500, 32, false, true});
         },
         {2000, 1500}},
        // ICO: a bitmap and a PNG entry, and a directory whose size is not the picture's.
        {"ico bitmap 256", [] { return Icon(IconBitmap(256, 256, 32), 0, 0, 32); }, {256, 256}},
        {"ico bitmap 8-bit", [] { return Icon(IconBitmap(48, 48, 8), 48, 48, 8, 3); }, {48, 48}},
        {"ico png 256",
         [] {
             return Icon(Png({256, 256, 8, 6}), 0, 0, 32);
         },
         {256, 256}},
        {"ico png says 16",
         [] {
             return Icon(Png({2400, 1800, 8, 6}), 16, 16, 32);
         },
         {2400, 1800}},
        {"ico png stored 17 MB", [] { return Icon(StoredPng(2400, 1800), 0, 0, 32); }, {2400, 1800}},
        // GIF: one frame, frames, disposals, and frames past the screen or at an offset.
        {"gif single",
         [] {
             return Gif(2400, 1800, {{0, 0, 2400, 1800}});
         },
         {2400, 1800}},
        {"gif transparent",
         [] {
             return Gif(2400, 1800, {{0, 0, 2400, 1800, 0, true}});
         },
         {2400, 1800}},
        {"gif transparent, short control block",
         [] {
             return Gif(2400, 1800, {{0, 0, 2400, 1800}}).replace(25, 8, QByteArray("\x21\xf9\x01\x01\0", 5));
         },
         {2400, 1800}},
        {"gif disposal 3, short control block",
         [] {
             return Gif(2000, 1500, {{0, 0, 2000, 1500}}).replace(25, 8, QByteArray("\x21\xf9\x01\x0c\0", 5));
         },
         {2000, 1500}},
        {"gif animated",
         [] {
             return Gif(2000, 1500, {{0, 0, 2000, 1500, 1}, {10, 10, 200, 200, 1}});
         },
         {2000, 1500}},
        {"gif disposal 2",
         [] {
             return Gif(2000, 1500, {{0, 0, 2000, 1500, 2}, {0, 0, 2000, 1500, 2}});
         },
         {2000, 1500}},
        {"gif disposal 3",
         [] {
             return Gif(2000, 1500, {{0, 0, 2000, 1500, 3}, {0, 0, 2000, 1500, 3}});
         },
         {2000, 1500}},
        {"gif frame past screen",
         [] {
             return Gif(1000, 1000, {{500, 500, 3000, 3000, 3}});
         },
         {1000, 1000}},
        {"gif no screen",
         [] {
             return Gif(0, 0, {{1000, 500, 2000, 1500, 3}});
         },
         {3000, 2000}},
        // TIFF: depths, floats, strips and tiles, planes, pages.
        {"tiff 1-bit",
         [] {
             return Tiff({2400, 1800, 1, 1, 1});
         },
         {2400, 1800}},
        {"tiff grey 8-bit",
         [] {
             return Tiff({2400, 1800, 8, 1, 1});
         },
         {2400, 1800}},
        {"tiff palette 8-bit",
         [] {
             return Tiff({2400, 1800, 8, 1, 3});
         },
         {2400, 1800}},
        {"tiff grey 16-bit",
         [] {
             return Tiff({2000, 1500, 16, 1, 1});
         },
         {2000, 1500}},
        {"tiff grey-alpha 16-bit",
         [] {
             return Tiff({2000, 1500, 16, 2, 1, 1, 1, 64});
         },
         {2000, 1500}},
        {"tiff RGB 8-bit one strip",
         [] {
             return Tiff({2000, 1500, 8, 3, 2});
         },
         {2000, 1500}},
        {"tiff RGB 8-bit strips",
         [] {
             return Tiff({2000, 1500, 8, 3, 2, 1, 1, 16});
         },
         {2000, 1500}},
        {"tiff RGBA 8-bit",
         [] {
             return Tiff({2000, 1500, 8, 4, 2, 1, 1, 64});
         },
         {2000, 1500}},
        {"tiff RGB 16-bit",
         [] {
             return Tiff({2000, 1500, 16, 3, 2, 1, 1, 32});
         },
         {2000, 1500}},
        {"tiff RGBA 16-bit",
         [] {
             return Tiff({2000, 1500, 16, 4, 2, 1, 1, 32});
         },
         {2000, 1500}},
        {"tiff RGBA float",
         [] {
             return Tiff({2000, 1500, 32, 4, 2, 3, 1, 32});
         },
         {2000, 1500}},
        {"tiff RGB float",
         [] {
             return Tiff({2000, 1500, 32, 3, 2, 3, 1, 32});
         },
         {2000, 1500}},
        {"tiff RGB planar",
         [] {
             return Tiff({2000, 1500, 8, 3, 2, 1, 2, 2000});
         },
         {2000, 1500}},
        {"tiff RGB tiled",
         [] {
             return Tiff({2000, 1500, 8, 3, 2, 1, 1, 0, 256, 256});
         },
         {2000, 1500}},
        {"tiff grey tiled",
         [] {
             return Tiff({2000, 1500, 8, 1, 1, 1, 1, 0, 512, 512});
         },
         {2000, 1500}},
        {"tiff turned",
         [] {
             TTiff P{2000, 1500, 8, 3, 2, 1, 1, 64};
             P.Orientation = 7;
             return Tiff(P);
         },
         {2000, 1500}},
        {"tiff grey turned",
         [] {
             TTiff P{2000, 1500, 8, 1, 1, 1, 1, 64};
             P.Orientation = 6;
             return Tiff(P);
         },
         {2000, 1500}},
        {"tiff 1-bit turned",
         [] {
             TTiff P{2400, 1800, 1, 1, 1};
             P.Orientation = 5;
             return Tiff(P);
         },
         {2400, 1800}},
        {"tiff described",
         [] {
             TTiff P{2000, 1500, 8, 3, 2, 1, 1, 64};
             P.Description = QByteArray(2'000'000, 'd');
             return Tiff(P);
         },
         {2000, 1500}},
        {"tiff pages",
         [] {
             return Tiff({2000, 1500, 8, 3, 2, 1, 1, 64, 0, 0, 2, 5});
         },
         {2000, 1500}},
        {"tiff RGB zstd strips",
         [] {
             TTiff P{2000, 1500, 8, 3, 2, 1, 1, 64};
             P.Compression = 50000;
             P.Coder = [](qint64 Bytes, int, int) { return ZstdZeros(Bytes, 22); };
             return Tiff(P);
         },
         {2000, 1500}},
        {"tiff RGB zstd one strip, large window",
         [] {
             TTiff P{2000, 1500, 8, 3, 2};
             P.Compression = 50000;
             P.Coder = [](qint64 Bytes, int, int) { return ZstdZeros(Bytes, 25); };
             return Tiff(P);
         },
         {2000, 1500}},
        {"tiff grey zstd tiled",
         [] {
             TTiff P{2000, 1500, 8, 1, 1, 1, 1, 0, 256, 256};
             P.Compression = 50000;
             P.Coder = [](qint64 Bytes, int, int) { return ZstdZeros(Bytes, 17); };
             return Tiff(P);
         },
         {2000, 1500}},
        {"tiff RGB lzma strips",
         [] {
             TTiff P{2000, 1500, 8, 3, 2, 1, 1, 64};
             P.Compression = 34925;
             P.Coder = [](qint64 Bytes, int, int) { return XzZeros(Bytes, 20); };
             return Tiff(P);
         },
         {2000, 1500}},
        {"tiff RGBA lzma tiled, large dictionary",
         [] {
             TTiff P{2000, 1500, 8, 4, 2, 1, 1, 0, 256, 256};
             P.Compression = 34925;
             P.Coder = [](qint64 Bytes, int, int) { return XzZeros(Bytes, 30); };
             return Tiff(P);
         },
         {2000, 1500}},
        {"tiff RGB webp lossy strips",
         [] {
             TTiff P{2000, 1500, 8, 3, 2, 1, 1, 60};
             P.Compression = 50001;
             P.Coder = [](qint64, int Width, int Rows) { return WebpBlack(Width, Rows, false, false); };
             return Tiff(P);
         },
         {2000, 1500}},
        {"tiff RGBA webp lossy tiled",
         [] {
             TTiff P{2000, 1500, 8, 4, 2, 1, 1, 0, 512, 512};
             P.Compression = 50001;
             P.Coder = [](qint64, int Width, int Rows) { return WebpBlack(Width, Rows, false, true); };
             return Tiff(P);
         },
         {2000, 1500}},
        {"tiff RGBA webp lossless one strip",
         [] {
             TTiff P{2000, 1500, 8, 4, 2};
             P.Compression = 50001;
             P.Coder = [](qint64, int Width, int Rows) {
                 return Written(Photo(Width, Rows, QImage::Format_ARGB32), "webp", 100);
             };
             return Tiff(P);
         },
         {2000, 1500}},
        {"tiff LZW photo",
         [] { return Written(Photo(2000, 1500, QImage::Format_RGB32), "tiff", -1, 1); },
         {2000, 1500}},
        // WebP: lossy, lossless, alpha, animated.
        {"webp lossy",
         [] { return Written(Photo(2000, 1500, QImage::Format_RGB32), "webp", 80); },
         {2000, 1500}},
        {"webp lossy alpha",
         [] { return Written(Photo(1600, 1200, QImage::Format_ARGB32), "webp", 80); },
         {1600, 1200}},
        {"webp lossless",
         [] { return Written(Photo(1600, 1200, QImage::Format_RGB32), "webp", 100); },
         {1600, 1200}},
        {"webp lossless alpha",
         [] { return Written(Photo(1600, 1200, QImage::Format_ARGB32), "webp", 100); },
         {1600, 1200}},
        {"webp lossless flat",
         [] {
             QImage Flat(2000, 1500, QImage::Format_RGB32);
             Flat.fill(qRgb(10, 20, 30));
             return Written(Flat, "webp", 100);
         },
         {2000, 1500},
         false},
        {"webp animated lossless",
         [] {
             QImage Image(2000, 1500, QImage::Format_ARGB32);
             Image.fill(qRgba(10, 20, 30, 40));
             return AnimatedWebp(Written(Image, "webp", 100), 2000, 1500, 2500, 2000, 2, true);
         },
         {2500, 2000}},
        {"webp animated lossy",
         [] {
             return AnimatedWebp(Written(Photo(2000, 1500, QImage::Format_RGB32), "webp", 80), 2000, 1500,
                                 2000, 1500, 3, false);
         },
         {2000, 1500}},
    };
    return KCases;
}

// The boxes a picture is decoded for: all of it, a panel's, the print's.
const QSize KBoxes[] = {QSize(), QSize(400, 300), QSize(1600, 1200)};

class PictureMemory : public ::testing::TestWithParam<TCase>
{
protected:
    static void SetUpTestSuite()
    {
        // Qt loads a format's plugin on its first use and keeps it: not a decode's cost.
        for (const char* Format : {"png", "bmp", "ico", "gif", "tiff", "webp"})
            RDDecodePictureFile(Written(QImage(8, 8, QImage::Format_ARGB32), Format));
        RDDecodePictureFile(Gif(8, 8, {{0, 0, 8, 8}}));
    }
};

TEST_P(PictureMemory, ReaderHoldsNoMoreThanItsFigure)
{
    const TCase& C = GetParam();
    const QByteArray Bytes = C.Make();
    const TRDPictureInfo Info = RDReadPictureInfo(Bytes);
    ASSERT_EQ(Info.Stored, C.Size);
    ASSERT_TRUE(Info.Picture);
    for (const QSize& Box : KBoxes) {
        const TMeasure M = Measure(Bytes, Box);
        const QString BoxName = Box.isEmpty() ? QStringLiteral("whole")
                                              : QStringLiteral("%1x%2").arg(Box.width()).arg(Box.height());
        std::printf("%-28s %-10s figure %11lld peak %11lld %4.0f%%\n", C.Name, qPrintable(BoxName), M.Figure,
                    M.Peak, 100.0 * double(M.Peak) / double(M.Figure));
        SCOPED_TRACE(qPrintable(BoxName));
        ASSERT_FALSE(M.Image.isNull()) << qPrintable(M.Reason);
        EXPECT_EQ(M.Image.size(), Box.isEmpty() ? Info.Shown() : RDFitDown(Info.Shown(), Box));
        if (Box.isEmpty() && Info.Turn == QImageIOHandler::TransformationNone) {
            EXPECT_EQ(M.Image.format(), Info.Picture->Format);
        }
        EXPECT_LE(M.Peak, M.Figure + KSlack);
        if (C.Tight && M.Figure > KLargeFigure) {
            EXPECT_GE(double(M.Peak), KLeastShare * double(M.Figure));
        }
    }
}

std::string CaseName(const ::testing::TestParamInfo<TCase>& Info)
{
    std::string Name = Info.param.Name;
    for (char& C : Name)
        if (!std::isalnum(static_cast<unsigned char>(C)))
            C = '_';
    return Name;
}

INSTANTIATE_TEST_SUITE_P(Formats, PictureMemory, ::testing::ValuesIn(Cases()), CaseName);

} // namespace

namespace {

QByteArray Fixture(const QString& Name)
{
    QFile File(QStringLiteral(BRIVONE_TEST_DATA "/pictures/formats/") + Name);
    return File.open(QIODevice::ReadOnly) ? File.readAll() : QByteArray();
}

// What reading a header may hold: the walk keeps nothing of the file.
constexpr qint64 KMostHeaderRead = 64 * 1024;

TEST_F(PictureMemory, CostlyPicturesAreRefusedForWhatTheirReadersWouldHold)
{
    for (const char* Kind : {"gif-disposal-3-10000", "tiff-float-rgba-5600", "png-16bit-rgba-8000",
                             "webp-animated-lossless-10000"}) {
        for (int N = 1; N <= 6; ++N) {
            const QString Name = QStringLiteral("%1-%2.%3")
                                     .arg(Kind)
                                     .arg(N)
                                     .arg(QString::fromLatin1(Kind)
                                              .section(u'-', 0, 0)
                                              .replace(QStringLiteral("tiff"), QStringLiteral("tif")));
            SCOPED_TRACE(qPrintable(Name));
            const QByteArray Bytes = Fixture(Name);
            ASSERT_FALSE(Bytes.isEmpty());
            const qint64 Before = AllocationCount::Live();
            AllocationCount::ResetPeak();
            const TRDPictureInfo Info = RDReadPictureInfo(Bytes);
            EXPECT_LE(AllocationCount::Peak() - Before, KMostHeaderRead);
            EXPECT_TRUE(Info.Problem.startsWith(
                QStringLiteral("The picture cannot be decoded: its decoder would hold ")))
                << qPrintable(Info.Problem);
            EXPECT_TRUE(Info.Problem.endsWith(
                QStringLiteral(" MB for it, more than the 416 MB this program gives one picture")))
                << qPrintable(Info.Problem);
            const TMeasure M = Measure(Bytes, QSize(400, 300));
            EXPECT_TRUE(M.Image.isNull());
            EXPECT_EQ(M.Reason, Info.Problem);
            EXPECT_LE(M.Peak, KMostHeaderRead);
        }
    }
}

// Ten text chunks of 7.9 MB each: neither the header read nor the decode inflates them.
TEST_F(PictureMemory, APngsTextCostsNothingToOpen)
{
    for (int N = 1; N <= 6; ++N) {
        const QByteArray Bytes = Fixture(QStringLiteral("png-text-chunks-10-%1.png").arg(N));
        ASSERT_FALSE(Bytes.isEmpty());
        for (const QSize& Box : KBoxes) {
            const TMeasure M = Measure(Bytes, Box);
            ASSERT_FALSE(M.Image.isNull()) << qPrintable(M.Reason);
            EXPECT_EQ(M.Image.size(), RDFitDown(QSize(640, 480), Box));
            // The picture itself takes 1.2 MB.
            EXPECT_LE(M.Peak, 3'000'000);
            EXPECT_LE(M.Peak, M.Figure + KSlack);
        }
    }
}

// An icon whose directory says 256 x 256 and holds a 10000 x 10000 PNG: Qt's icon reader would
// decode the PNG whole and convert it whole to scale it, 800 MB. No icon holds such a picture: it
// is refused for what its header says, before any decoder starts.
TEST_F(PictureMemory, AnIconHidingALargePngIsRefused)
{
    for (int N = 1; N <= 6; ++N) {
        const QByteArray Bytes = Fixture(QStringLiteral("icon-hiding-png-10000-%1.ico").arg(N));
        ASSERT_FALSE(Bytes.isEmpty());
        const TRDPictureInfo Info = RDReadPictureInfo(Bytes);
        EXPECT_EQ(Info.Problem,
                  QStringLiteral("The picture cannot be decoded: its picture is not an icon's size"));
        const TMeasure M = Measure(Bytes, QSize(400, 300));
        EXPECT_TRUE(M.Image.isNull());
        EXPECT_EQ(M.Reason, Info.Problem);
        EXPECT_LE(M.Peak, KMostHeaderRead);
    }
}

// The pictures programs and cameras write decode as before, within their figures.
TEST_F(PictureMemory, GenuinePicturesDecodeWithinTheirFigures)
{
    for (const char* Name :
         {"genuine-gif-animated.gif", "genuine-icon-256-png-bmp.ico", "genuine-png-16bit-photo.png",
          "genuine-png-screenshot.png", "genuine-tiff-lzw-photo.tif", "genuine-webp-lossless.webp",
          "genuine-webp-lossy-photo.webp", "genuine-tiff-zstd-photo.tif", "genuine-tiff-lzma-photo.tif",
          "genuine-tiff-webp-photo.tif", "genuine-tiff-webp-tiled.tif",
          "genuine-tiff-zstd-alpha-tiled.tif"}) {
        SCOPED_TRACE(Name);
        const QByteArray Bytes = Fixture(QString::fromLatin1(Name));
        ASSERT_FALSE(Bytes.isEmpty());
        for (const QSize& Box : {QSize(), QSize(100, 80)}) {
            const TMeasure M = Measure(Bytes, Box);
            ASSERT_FALSE(M.Image.isNull()) << qPrintable(M.Reason);
            EXPECT_LE(M.Peak, M.Figure + KSlack);
        }
    }
}

} // namespace

namespace {

// The budget and the limits were reckoned for the size the walk read: a decoder that gives
// another has read another picture, and its result is not used.
TEST(PictureDecode, APictureOfAnotherSizeThanItsHeaderSaysIsRefused)
{
    const QByteArray Bytes = Png({64, 48});
    TRDPictureInfo Info = RDReadPictureInfo(Bytes);
    ASSERT_EQ(Info.Stored, QSize(64, 48));
    Info.Stored = QSize(32, 24);
    QString Reason;
    EXPECT_TRUE(RDDecodePictureFile(Bytes, Info, nullptr, &Reason).isNull());
    EXPECT_EQ(Reason,
              QStringLiteral("The picture cannot be decoded: its decoder gave 64 x 48 pixels where its "
                             "header says 32 x 24"));
    EXPECT_FALSE(RDDecodePictureFile(Bytes, RDReadPictureInfo(Bytes), nullptr, &Reason).isNull());
}

} // namespace

namespace {

// The pictures on which an older size read or figure was wrong, each decoded whole, for a panel
// and for the print within its figure, decode failures too.
TEST_F(PictureMemory, PastFindingsDecodeWithinTheirFigures)
{
    for (const char* Name :
         {"bmp-top-down.bmp", "bmp-wide-rows.bmp", "gif-frame-past-screen.gif",
          "png-chunk-longer-than-file.png", "tiff-long-tag-arrays.tif", "webp-wide-animation.webp",
          "memory/tiff-repeated-length.tif", "memory/tiff-photometric-as-byte.tif",
          "memory/tiff-cmyk-strips-missing.tif", "memory/tiff-cmyk-tall.tif", "memory/bmp-wide-bitfields.bmp",
          "memory/bmp-one-wide-rle4.bmp", "memory/tiff-strips-missing-tall.tif"}) {
        SCOPED_TRACE(Name);
        // Ours beside the pictures, the fuzz target's among its findings.
        const QString Path =
            QLatin1String(Name).contains(u'/')
                ? QStringLiteral(BRIVONE_TEST_DATA "/pictures/") + QLatin1String(Name)
                : QStringLiteral(BRIVONE_TEST_DATA "/../fuzz/findings/picture_header_fuzz-") +
                      QLatin1String(Name);
        QFile File(Path);
        ASSERT_TRUE(File.open(QIODevice::ReadOnly));
        const QByteArray Bytes = File.readAll();
        for (const QSize& Box : KBoxes) {
            const TMeasure M = Measure(Bytes, Box);
            std::printf("%-28s %-10s figure %11lld peak %11lld %s\n", Name, Box.isEmpty() ? "whole" : "box",
                        M.Figure, M.Peak, qPrintable(M.Reason));
            EXPECT_LE(M.Peak, M.Figure + KSlack);
        }
    }
}

} // namespace

namespace {

// Pictures of few bytes and many pixels in formats that Qt's scaler would first copy and convert
// whole: brought down for a panel and for the print, each holds its picture and little more,
// within its figure and within the limit of one picture.
TEST_F(PictureMemory, LargePicturesAreScaledWithoutASecondPictureOfTheirSize)
{
    const auto TiffOf = [](TTiff P) { return Tiff(P); };
    TTiff Grey16{10000, 10000, 16, 1, 1};
    TTiff HalfFloat{7000, 7000, 16, 3, 2, 3};
    TTiff Cmyk{10000, 10000, 8, 4, 5};
    Cmyk.RowsPerStrip = 1;
    const struct
    {
        const char* Name;
        QByteArray Bytes;
    } Cases[] = {
        {"png RGBA interlaced", Png({10000, 10000, 8, 6, true})},
        {"png grey 16-bit", Png({10000, 10000, 16, 0})},
        {"png RGBA 16-bit", Png({7000, 7000, 16, 6})},
        {"png palette", Png({10000, 10000, 8, 3})},
        {"tiff grey 16-bit", TiffOf(Grey16)},
        {"tiff half float RGB", TiffOf(HalfFloat)},
        {"tiff CMYK a row a strip", TiffOf(Cmyk)},
        {"gif screen around a transparent pixel", Gif(10000, 10000, {{0, 0, 1, 1, 0, true}})},
    };
    for (const auto& C : Cases) {
        const TRDPictureInfo Info = RDReadPictureInfo(C.Bytes);
        ASSERT_TRUE(Info.Picture) << C.Name;
        ASSERT_EQ(Info.Problem, QString()) << C.Name;
        for (const QSize& Box : {QSize(400, 300), QSize(1600, 1200)}) {
            SCOPED_TRACE(QStringLiteral("%1 for %2 x %3")
                             .arg(C.Name)
                             .arg(Box.width())
                             .arg(Box.height())
                             .toStdString());
            const TMeasure M = Measure(C.Bytes, Box);
            std::printf("%-40s %-10d figure %11lld peak %11lld\n", C.Name, Box.width(), M.Figure, M.Peak);
            ASSERT_FALSE(M.Image.isNull()) << qPrintable(M.Reason);
            EXPECT_EQ(M.Image.size(), RDFitDown(Info.Shown(), Box));
            EXPECT_LE(M.Peak, M.Figure + KSlack);
            EXPECT_LE(M.Figure, KMaxPictureDecoderMemory);
            // The reader's own figure, and the scaled picture with a band of rows beside it.
            EXPECT_LE(M.Peak, Info.Picture->DecoderCopy + Info.Picture->ReaderMemory +
                                  PictureImageBytes(QImage::Format_RGBA64, Box) + 4'000'000);
        }
    }
}

} // namespace

namespace {

QByteArray TestFile(const char* Name)
{
    QFile File(QStringLiteral(BRIVONE_TEST_DATA "/pictures/") + QLatin1String(Name));
    return File.open(QIODevice::ReadOnly) ? File.readAll() : QByteArray();
}

// A 328-byte progressive frame of 10000 x 10000 pixels, inside a text with no goal size (drawn
// at all its pixels) and as a picture bullet (decoded at its own size): libjpeg holds 300 MB of
// coefficients for it at any scale. In the window and in the print each decode holds no more
// than it counted, and that within one picture's bound: the picture is decoded smaller than it is
// drawn rather than refused.
TEST_F(PictureMemory, APictureInATextOrABulletDecodesWithinWhatItCounts)
{
    for (const char* Name : {"text-jpeg-100mp-frame.rtf", "bullet-jpeg-100mp-frame.rtf"}) {
        SCOPED_TRACE(Name);
        const QByteArray Rtf = TestFile(Name);
        ASSERT_FALSE(Rtf.isEmpty());
        const auto Check = [](const char* Road, const std::function<QImage()>& Decode, qint64 Figure) {
            SCOPED_TRACE(Road);
            const qint64 Before = AllocationCount::Live();
            AllocationCount::ResetPeak();
            const QImage Image = Decode();
            const qint64 Peak = AllocationCount::Peak() - Before;
            std::printf("%-10s figure %11lld peak %11lld %s\n", Road, Figure, Peak,
                        Image.isNull()
                            ? "none"
                            : qPrintable(QStringLiteral("%1 x %2").arg(Image.width()).arg(Image.height())));
            ASSERT_FALSE(Image.isNull());
            EXPECT_LT(Image.width(), 10000);
            EXPECT_LE(Peak, Figure + KSlack);
            EXPECT_GE(double(Peak), KLeastShare * double(Figure));
            EXPECT_LE(Figure, KMaxJpegDecoderMemory);
        };

        TRichDocRDData Window(nullptr);
        RTFReaderPropertiesOf(Window)->SetDeferPictureDecoding(true);
        ASSERT_TRUE(ReadRtfAsEditors(Rtf, Window));
        const std::vector<TRDPictureFile> Files = RDPendingPictureFiles(Window, 1.5);
        ASSERT_EQ(Files.size(), 1u);
        Check(
            "window", [&] { return RDDecodePendingPicture(Files[0]); }, RDPendingPictureMemory(Files[0]));

        // The print decodes a bullet at once, a text's picture while its page is drawn.
        TRichDocRDData Print(nullptr);
        RTFReaderPropertiesOf(Print)->SetDeferPictureDecoding(true);
        ASSERT_TRUE(ReadRtfAsEditors(Rtf, Print));
        TRDRasterGraphicFM* Pending = RDPendingPictures(Print).front();
        const QByteArray Bytes = Pending->OriginalBytes();
        const TRDPictureInfo Info = RDReadPictureInfo(Bytes);
        constexpr int KPrintSide = 1600;
        bool InText = false;
        for (int I = 0; I < Print.ItemCount(); ++I)
            InText = InText || dynamic_cast<TRDGraphicItemInfo*>(Print.GetItem(I));
        const auto AtPrintSide = [](const QSize& Shown) {
            return RDFitDown(Shown, QSize(KPrintSide, KPrintSide));
        };
        const qint64 PrintFigure = RDPlanPictureDecode(Info, AtPrintSide).Memory;
        if (!InText) {
            EXPECT_EQ(Files[0].Wanted, QSize(600, 600))
                << "no larger than a marker stands, at the window's scale";
            Check(
                "print",
                [&] {
                    RDDeferPendingPictures(Print, 0, KPrintSide);
                    return Pending->Bitmap();
                },
                PrintFigure);
            EXPECT_EQ(Pending->Bitmap().size(), QSize(KPrintSide, KPrintSide));
        } else {
            Check(
                "print", [&] { return RDDecodePictureFile(Bytes, Info, AtPrintSide); }, PrintFigure);
        }
    }
}

// A picture whose reader fits the bound but whose turning to stand upright does not: refused for
// the whole decode's cost before its reader starts.
TEST_F(PictureMemory, APictureWhoseTurnPassesTheBoundIsRefused)
{
    TTiff Turned{6000, 6000, 16, 3, 2};
    Turned.Orientation = 6;
    const QByteArray Bytes = Tiff(Turned);
    const TRDPictureInfo Info = RDReadPictureInfo(Bytes);
    ASSERT_EQ(Info.Problem, QString());
    const TMeasure M = Measure(Bytes, QSize());
    EXPECT_TRUE(M.Image.isNull());
    EXPECT_TRUE(M.Reason.startsWith(QStringLiteral("The picture cannot be decoded at 6000 x 6000 pixels")))
        << qPrintable(M.Reason);
    EXPECT_LE(M.Peak, KMostHeaderRead);
}

} // namespace
