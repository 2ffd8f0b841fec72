#include "PictureMaker.h"
#include "platform/picture/PictureFile.h"
#include "platform/picture/PictureScale.h"
#include "platform/picture/PngFile.h"

#include <QBuffer>
#include <QIODevice>
#include <QImageReader>
#include <QImageWriter>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

namespace {

using namespace PictureMaker;

QByteArray Written(const QImage& Image, const char* Format, int Quality = -1)
{
    QBuffer Buffer;
    Buffer.open(QIODevice::WriteOnly);
    QImageWriter Writer(&Buffer, Format);
    if (Quality >= 0)
        Writer.setQuality(Quality);
    Writer.write(Image);
    return Buffer.data();
}

QImage QtRead(const QByteArray& Bytes, const char* Format)
{
    QBuffer Buffer;
    Buffer.setData(Bytes);
    Buffer.open(QIODevice::ReadOnly);
    QImageReader Reader(&Buffer, Format);
    Reader.setAutoDetectImageFormat(false);
    return Reader.read();
}

QImage Pattern(int Width, int Height)
{
    QImage Image(Width, Height, QImage::Format_ARGB32);
    for (int Y = 0; Y < Height; ++Y)
        for (int X = 0; X < Width; ++X)
            Image.setPixel(X, Y, qRgba(X * 9, Y * 7, (X ^ Y) * 5, 100 + X % 100));
    return Image;
}

struct TSizeCase
{
    const char* Name;
    const char* Format;
    std::function<QByteArray()> Make;
    QSize Size;
    QImage::Format Decoded;
    int Frames;
};

// The size and format the walk gives are the ones Qt's reader decodes to.
TEST(PictureFile, GivesTheSizeAndFormatItsReaderDecodes)
{
    const std::vector<TSizeCase> Cases = {
        {"png grey 1-bit",
         "png",
         [] {
             return Png({33, 7, 1, 0});
         },
         {33, 7},
         QImage::Format_Mono,
         1},
        {"png grey 2-bit",
         "png",
         [] {
             return Png({33, 7, 2, 0});
         },
         {33, 7},
         QImage::Format_Indexed8,
         1},
        {"png grey 8-bit",
         "png",
         [] {
             return Png({33, 7, 8, 0});
         },
         {33, 7},
         QImage::Format_Grayscale8,
         1},
        {"png grey 16-bit",
         "png",
         [] {
             return Png({33, 7, 16, 0});
         },
         {33, 7},
         QImage::Format_Grayscale16,
         1},
        {"png grey 16-bit tRNS",
         "png",
         [] {
             return Png({33, 7, 16, 0, false, true});
         },
         {33, 7},
         QImage::Format_RGBA64,
         1},
        {"png palette 4-bit",
         "png",
         [] {
             return Png({33, 7, 4, 3});
         },
         {33, 7},
         QImage::Format_Indexed8,
         1},
        {"png RGB 8-bit tRNS",
         "png",
         [] {
             return Png({33, 7, 8, 2, false, true});
         },
         {33, 7},
         QImage::Format_ARGB32,
         1},
        {"png RGB 16-bit",
         "png",
         [] {
             return Png({33, 7, 16, 2});
         },
         {33, 7},
         QImage::Format_RGBX64,
         1},
        {"png RGBA interlaced",
         "png",
         [] {
             return Png({33, 7, 8, 6, true});
         },
         {33, 7},
         QImage::Format_ARGB32,
         1},
        {"bmp 1-bit",
         "bmp",
         [] {
             return Bmp({33, 7, 1});
         },
         {33, 7},
         QImage::Format_Mono,
         1},
        {"bmp 4-bit RLE",
         "bmp",
         [] {
             return Bmp({33, 7, 4, true});
         },
         {33, 7},
         QImage::Format_Indexed8,
         1},
        {"bmp 24-bit top-down",
         "bmp",
         [] {
             return Bmp({33, 7, 24, false, true});
         },
         {33, 7},
         QImage::Format_RGB32,
         1},
        {"ico bitmap",
         "ico",
         [] { return Icon(IconBitmap(48, 40, 32), 48, 40, 32, 2); },
         {48, 40},
         QImage::Format_ARGB32_Premultiplied,
         2},
        {"ico png, directory lies",
         "ico",
         [] {
             return Icon(Png({300, 200, 8, 6}), 16, 16, 32);
         },
         {300, 200},
         QImage::Format_ARGB32,
         1},
        {"gif",
         "gif",
         [] {
             return Gif(40, 30, {{0, 0, 40, 30}, {5, 5, 10, 10}});
         },
         {40, 30},
         QImage::Format_RGB32,
         2},
        {"gif transparent",
         "gif",
         [] {
             return Gif(40, 30, {{0, 0, 40, 30, 0, true}});
         },
         {40, 30},
         QImage::Format_ARGB32,
         1},
        {"gif without screen",
         "gif",
         [] {
             return Gif(0, 0, {{3, 4, 5, 6}});
         },
         {8, 10},
         QImage::Format_RGB32,
         1},
        {"gif frame past screen",
         "gif",
         [] {
             return Gif(10, 10, {{5, 5, 20, 20}});
         },
         {10, 10},
         QImage::Format_RGB32,
         1},
        {"tiff grey and alpha 16-bit",
         "tiff",
         [] {
             return Tiff({33, 7, 16, 2, 1});
         },
         {33, 7},
         QImage::Format_RGB32,
         1},
        {"tiff grey 16-bit in three samples",
         "tiff",
         [] {
             return Tiff({33, 7, 16, 3, 1});
         },
         {33, 7},
         QImage::Format_RGB32,
         1},
        {"tiff RGB 16-bit in two samples",
         "tiff",
         [] {
             return Tiff({33, 7, 16, 2, 2});
         },
         {33, 7},
         QImage::Format_RGBX64,
         1},
        {"tiff zstd strips",
         "tiff",
         [] {
             TTiff P{33, 7, 8, 3, 2, 1, 1, 4};
             P.Compression = 50000;
             P.Coder = [](qint64 Bytes, int, int) { return ZstdZeros(Bytes); };
             return Tiff(P);
         },
         {33, 7},
         QImage::Format_RGB32,
         1},
        {"tiff lzma tiles",
         "tiff",
         [] {
             TTiff P{40, 20, 8, 1, 1, 1, 1, 0, 16, 16};
             P.Compression = 34925;
             P.Coder = [](qint64 Bytes, int, int) { return XzZeros(Bytes); };
             return Tiff(P);
         },
         {40, 20},
         QImage::Format_Grayscale8,
         1},
        {"tiff webp tiles with alpha",
         "tiff",
         [] {
             TTiff P{40, 20, 8, 4, 2, 1, 1, 0, 16, 16};
             P.Compression = 50001;
             P.Coder = [](qint64, int Width, int Rows) { return WebpBlack(Width, Rows, true, true); };
             return Tiff(P);
         },
         {40, 20},
         QImage::Format_ARGB32_Premultiplied,
         1},
        {"tiff 1-bit",
         "tiff",
         [] {
             return Tiff({33, 7, 1, 1, 1});
         },
         {33, 7},
         QImage::Format_Mono,
         1},
        {"tiff palette",
         "tiff",
         [] {
             return Tiff({33, 7, 8, 1, 3});
         },
         {33, 7},
         QImage::Format_Indexed8,
         1},
        {"tiff grey 16-bit",
         "tiff",
         [] {
             return Tiff({33, 7, 16, 1, 1});
         },
         {33, 7},
         QImage::Format_Grayscale16,
         1},
        {"tiff RGBA 8-bit",
         "tiff",
         [] {
             return Tiff({33, 7, 8, 4, 2});
         },
         {33, 7},
         QImage::Format_ARGB32_Premultiplied,
         1},
        {"tiff RGBA 16-bit",
         "tiff",
         [] {
             return Tiff({32, 32, 16, 4, 2, 1, 1, 0, 16, 16});
         },
         {32, 32},
         QImage::Format_RGBA64,
         1},
        {"tiff RGBA float, pages",
         "tiff",
         [] {
             return Tiff({33, 7, 32, 4, 2, 3, 1, 2, 0, 0, 1, 3});
         },
         {33, 7},
         QImage::Format_RGBA32FPx4_Premultiplied,
         3},
        {"tiff RGB float planar",
         "tiff",
         [] {
             return Tiff({33, 7, 32, 3, 2, 3, 2});
         },
         {33, 7},
         QImage::Format_RGBX32FPx4,
         1},
        {"webp lossy",
         "webp",
         [] { return Written(Pattern(33, 7).convertToFormat(QImage::Format_RGB32), "webp", 80); },
         {33, 7},
         QImage::Format_RGB32,
         1},
        {"webp lossless alpha",
         "webp",
         [] { return Written(Pattern(33, 7), "webp", 100); },
         {33, 7},
         QImage::Format_ARGB32,
         1},
    };
    for (const TSizeCase& C : Cases) {
        SCOPED_TRACE(C.Name);
        const QByteArray Bytes = C.Make();
        const TPictureHeader Header = PictureReadHeader(Bytes, C.Format);
        EXPECT_TRUE(Header.Problem.isEmpty()) << qPrintable(Header.Problem);
        EXPECT_EQ(Header.Size, C.Size);
        EXPECT_EQ(Header.Format, C.Decoded);
        EXPECT_EQ(Header.Frames, C.Frames);
        EXPECT_GE(Header.ReaderMemory, PictureImageBytes(C.Decoded, C.Size));
        const QImage Image = QtRead(PictureForDecoder(Bytes, C.Format), C.Format);
        EXPECT_EQ(Image.size(), C.Size);
        EXPECT_EQ(Image.format(), C.Decoded);
    }
}

// GIF blocks laid out as no writer lays them out: the walk reads the first frame's place and the
// flags that apply to it as Qt's reader does. A frame of 3 x 5 at (1, 2) on a screen of none,
// so that the size says which bytes were taken for the frame.
TEST(PictureFile, ReadsAGifsBlocksAsQtDoes)
{
    const auto WithBlocks = [](const QByteArray& Blocks) {
        QByteArray File = Gif(0, 0, {{1, 2, 3, 5}});
        // In place of the writer's own control block, which stands before the frame.
        File.replace(25, 8, Blocks);
        return File;
    };
    const QByteArray Transparent = QByteArray("\x21\xf9\x04\x01\0\0\0\0", 8);
    const struct
    {
        const char* Name;
        QByteArray Blocks;
        QImage::Format Format;
    } Cases[] = {
        {"control block of 1 byte", QByteArray("\x21\xf9\x01\x01\0", 5), QImage::Format_ARGB32},
        {"control block of 2 bytes", QByteArray("\x21\xf9\x02\x01\0\0", 6), QImage::Format_ARGB32},
        {"control block of 6 bytes", QByteArray("\x21\xf9\x06\x01\0\0\0\0\0\0", 10), QImage::Format_ARGB32},
        {"control block of 1 byte, opaque", QByteArray("\x21\xf9\x01\x00\0", 5), QImage::Format_RGB32},
        // A first sub-block of no bytes is no end: a sub-block of one follows.
        {"control block of 0 bytes", QByteArray("\x21\xf9\0\x01\0\0", 6), QImage::Format_RGB32},
        {"control block of 0 bytes after a transparent one", Transparent + QByteArray("\x21\xf9\0\0", 4),
         QImage::Format_ARGB32},
        {"application block of 0 bytes", QByteArray("\x21\xff\0\0", 4) + Transparent, QImage::Format_ARGB32},
        {"control block of 0 bytes after an application block",
         QByteArray("\x21\xff\x03\x01\x01\x01\0\x21\xf9\0\0", 11), QImage::Format_ARGB32},
        {"control block of 0 bytes after a loop count of 1",
         QByteArray("\x21\xff\x0bNETSCAPE2.0\x03\x01\x01\0\0\x21\xf9\0\0", 23), QImage::Format_ARGB32},
        {"control block of 0 bytes after a loop count of 2",
         QByteArray("\x21\xff\x0bNETSCAPE2.0\x03\x01\x02\0\0\x21\xf9\0\0", 23), QImage::Format_RGB32},
        {"application block after a transparent control block",
         Transparent + QByteArray("\x21\xff\x03\0\0\0\0", 7), QImage::Format_ARGB32},
        {"comment of 0 bytes", QByteArray("\x21\xfe\0", 3) + Transparent, QImage::Format_ARGB32},
    };
    for (const auto& C : Cases) {
        SCOPED_TRACE(C.Name);
        const QByteArray Bytes = WithBlocks(C.Blocks);
        const QImage Decoded = QtRead(Bytes, "gif");
        ASSERT_FALSE(Decoded.isNull());
        ASSERT_EQ(Decoded.size(), QSize(4, 7));
        ASSERT_EQ(Decoded.format(), C.Format);
        const TPictureHeader Header = PictureReadHeader(Bytes, "gif");
        EXPECT_EQ(Header.Problem, QString());
        EXPECT_EQ(Header.Size, Decoded.size());
        EXPECT_EQ(Header.Format, Decoded.format());
    }

    // A frame that restores what it covers, its flags in a control block of one byte: the place
    // kept to restore is counted.
    const auto Figure = [&](const char* Flags) {
        return PictureReadHeader(Gif(4000, 3000, {{0, 0, 1000, 800}}).replace(25, 8, QByteArray(Flags, 5)),
                                 "gif")
            .ReaderMemory;
    };
    EXPECT_EQ(Figure("\x21\xf9\x01\x0c\0") - Figure("\x21\xf9\x01\x00\0"), 1000 * 800 * 4);
}

TEST(PictureFile, ReadsATiffsOrientation)
{
    TTiff P{20, 10, 8, 3, 2};
    P.Orientation = 6;
    const TPictureHeader Header = PictureReadHeader(Tiff(P), "tiff");
    EXPECT_EQ(Header.Turn, QImageIOHandler::TransformationRotate90);
    EXPECT_EQ(Header.Size, QSize(20, 10));
}

// A TIFF's strips or tiles coded by ZSTD, LZMA or WebP.
TTiff Coded(TTiff P, int Compression)
{
    P.Compression = Compression;
    P.Coder = [Compression](qint64 Bytes, int Width, int Rows) {
        return Compression == 50000   ? ZstdZeros(Bytes)
               : Compression == 34925 ? XzZeros(Bytes)
                                      : WebpBlack(Width, Rows, false, false);
    };
    return P;
}

// Every prefix of a file is walked without reading past its end; the walk gives a problem or a
// size, never a size larger than the whole file's.
TEST(PictureFile, CutOffFilesAreBrokenNotRead)
{
    const std::vector<std::pair<const char*, QByteArray>> Files = {
        {"png", Png({20, 10, 8, 6, false, true, 2, 100})},
        {"bmp", Bmp({20, 10, 8, true})},
        {"ico", Icon(IconBitmap(16, 16, 8), 16, 16, 8)},
        {"ico", Icon(Png({20, 10}), 0, 0, 32)},
        {"gif", Gif(20, 10, {{0, 0, 20, 10, 3}, {0, 0, 5, 5}})},
        {"tiff", Tiff({20, 10, 8, 3, 2, 1, 1, 0, 16, 16, 2, 2})},
        {"tiff", Tiff(Coded({20, 10, 8, 3, 2, 1, 1, 4}, 50000))},
        {"tiff", Tiff(Coded({20, 10, 8, 3, 2, 1, 1, 0, 16, 16}, 34925))},
        {"tiff", Tiff(Coded({20, 10, 8, 3, 2, 1, 1, 5}, 50001))},
        {"webp", Written(Pattern(20, 10), "webp", 100)},
    };
    for (const auto& [Format, Whole] : Files) {
        SCOPED_TRACE(Format);
        for (qsizetype Length = 0; Length < Whole.size(); ++Length) {
            // A copy of its own, so that a read past the end is one past the allocation.
            const QByteArray Cut(Whole.constData(), Length);
            const TPictureHeader Header = PictureReadHeader(Cut, Format);
            if (Header.Problem.isEmpty()) {
                EXPECT_EQ(Header.Size, PictureReadHeader(Whole, Format).Size) << Length;
            } else {
                EXPECT_TRUE(Header.Problem.startsWith(QStringLiteral("The picture cannot be decoded: ")));
            }
            PictureForDecoder(Cut, Format);
        }
    }
}

TEST(PictureFile, BrokenHeadersSayWhy)
{
    const struct
    {
        const char* Format;
        QByteArray Bytes;
        const char* Problem;
    } Cases[] = {
        {"png", QByteArray("\x89PNG\r\n\x1a\n", 8), "its header is broken"},
        {"png", Png({0, 10}), "its header is broken"},
        {"png", Png({20, 10, 3, 2}), "its header is broken"},
        {"png", Png({20, 10, 8, 3}).replace("PLTE", "xxxx"), "its palette is missing"},
        {"bmp", Bmp({20, 10, 7}), "its header gives 7 bits a pixel"},
        {"bmp", Bmp({0, 10, 8}), "its header gives it no pixels"},
        {"ico", Icon(IconBitmap(300, 300, 32), 0, 0, 32), "its picture is not an icon's size"},
        {"ico", Icon(Png({16, 4097}), 16, 16, 32), "its picture is not an icon's size"},
        {"ico", QByteArray("\0\0\1\0\0\0", 6), "its directory is broken"},
        {"gif", QByteArray("GIF89a\x0a\0\x0a\0\0\0\0;", 14), "it holds no picture"},
        {"tiff", QByteArray("II*\0\x08\0\0\0\0\0\0\0\0\0", 14), "its header gives it no pixels"},
        {"webp", QByteArray("RIFF\x04\0\0\0WEBP", 12), "its header is broken"},
    };
    for (const auto& C : Cases) {
        SCOPED_TRACE(C.Problem);
        EXPECT_EQ(PictureReadHeader(C.Bytes, C.Format).Problem,
                  QStringLiteral("The picture cannot be decoded: ") + QString::fromLatin1(C.Problem));
    }
    TTiff Lerc{20, 10};
    Lerc.Compression = 34887;
    EXPECT_EQ(PictureReadHeader(Tiff(Lerc), "tiff").Problem,
              QStringLiteral("The picture cannot be decoded: its compression (34887) is not one this program "
                             "decodes"));
}

// An ordinary picture of 100 million 8-bit RGB or RGBA pixels passes the bound; one of 16-bit or
// float samples, or one whose reader keeps a second copy, does not.
// A small file whose header says Width x Height: the walk reads no further.
QByteArray Sized(QByteArray Bytes, qsizetype WidthAt, qsizetype HeightAt, quint32 Width, quint32 Height,
                 bool Big)
{
    QByteArray Field;
    Put32(Field, Width, Big);
    Put32(Field, Height, Big);
    Bytes.replace(WidthAt, 4, Field.left(4));
    Bytes.replace(HeightAt, 4, Field.mid(4));
    return Bytes;
}

QByteArray LargePng(const TPng& P, quint32 Width, quint32 Height)
{
    return Sized(Png(P), 16, 20, Width, Height, true);
}

TEST(PictureFile, OnePicturesReaderIsBoundedLikeAJpegs)
{
    EXPECT_EQ(PictureCostProblem(PictureReadHeader(LargePng({8, 8, 8, 6}, 10000, 10000), "png")), QString());
    EXPECT_EQ(PictureCostProblem(PictureReadHeader(LargePng({8, 8, 8, 2, true}, 10000, 10000), "png")),
              QString());
    EXPECT_EQ(
        PictureCostProblem(PictureReadHeader(Sized(Bmp({8, 8, 24}), 18, 22, 10000, 10000, false), "bmp")),
        QString());
    EXPECT_EQ(PictureCostProblem(PictureReadHeader(LargePng({8, 8, 16, 6}, 8000, 8000), "png")),
              QStringLiteral(
                  "The picture cannot be decoded: its decoder would hold 513 MB for it, more than the 416 MB "
                  "this program gives one picture"));
    EXPECT_FALSE(
        PictureCostProblem(PictureReadHeader(Tiff({5600, 5600, 32, 4, 2, 3, 1, 64}), "tiff")).isEmpty());
    // A 100 MP GIF holds its screen; with a frame's place kept to restore it, twice that.
    EXPECT_EQ(PictureCostProblem(PictureReadHeader(Gif(10000, 10000, {{0, 0, 8, 8, 3}}), "gif")), QString());
    EXPECT_FALSE(
        PictureCostProblem(PictureReadHeader(Gif(10000, 10000, {{0, 0, 10000, 10000, 3}}), "gif")).isEmpty());
}

// The decoder's copy leaves out text and profiles, and decodes to the same pixels.
TEST(PictureFile, TheDecodersCopyKeepsThePixels)
{
    const QImage Picture = Pattern(64, 48);
    QByteArray Png = Written(Picture, "png");
    // Text, a compressed text and a profile before the pixels, a text after them.
    const qsizetype Pixels = Png.indexOf("IDAT") - 4;
    Png.insert(Pixels,
               PngChunk("tEXt", QByteArray("Title\0Report", 12)) +
                   PngChunk("zTXt", QByteArray("Comment\0\0", 9) + Deflated(QByteArray(100000, 'x'))) +
                   PngChunk("iCCP", QByteArray("icc\0\0", 5) + Deflated(QByteArray(1000, 'p'))));
    Png.insert(Png.indexOf("IEND") - 4, PngChunk("iTXt", QByteArray("Note\0\0\0\0\0text", 14)));
    const QByteArray Copy = PictureForDecoder(Png, "png");
    EXPECT_EQ(PictureReadHeader(Png, "png").DecoderCopy, Copy.size());
    for (const char* Chunk : {"tEXt", "zTXt", "iTXt", "iCCP"})
        EXPECT_EQ(Copy.indexOf(Chunk), -1) << Chunk;
    EXPECT_EQ(QtRead(Copy, "png"), QtRead(Png, "png"));
    EXPECT_EQ(QtRead(Copy, "png").convertToFormat(QImage::Format_ARGB32), Picture);

    // A file of its pixels alone is handed on as it is.
    const QByteArray Plain = PictureMaker::Png({64, 48});
    EXPECT_EQ(PictureForDecoder(Plain, "png").constData(), Plain.constData());
    EXPECT_EQ(PictureReadHeader(Plain, "png").DecoderCopy, 0);

    // An icon is reduced to the picture Qt decodes: its first.
    const QByteArray Ico = Icon(Png, 64, 48, 32, 4);
    const QByteArray IcoCopy = PictureForDecoder(Ico, "ico");
    EXPECT_EQ(PictureReadHeader(Ico, "ico").DecoderCopy, IcoCopy.size());
    EXPECT_EQ(IcoCopy.indexOf("zTXt"), -1);
    EXPECT_EQ(QtRead(IcoCopy, "ico"), QtRead(Ico, "ico"));
    EXPECT_EQ(PictureReadHeader(IcoCopy, "ico").Frames, 1);

    // A WebP without its metadata chunks, its flags saying so.
    const QByteArray Still = Written(Picture, "webp", 100);
    QByteArray Body = QByteArray("WEBPVP8X") + QByteArray("\x0a\0\0\0\x18\0\0\0", 8);
    Body.append(char(63)).append('\0').append('\0').append(char(47)).append('\0').append('\0');
    Body += Still.mid(12) + QByteArray("EXIF\x04\0\0\0abcd", 12);
    QByteArray Webp("RIFF");
    Put32(Webp, quint32(Body.size()));
    Webp += Body;
    const QByteArray WebpCopy = PictureForDecoder(Webp, "webp");
    EXPECT_EQ(PictureReadHeader(Webp, "webp").DecoderCopy, WebpCopy.size());
    EXPECT_EQ(WebpCopy.indexOf("EXIF"), -1);
    EXPECT_EQ(WebpCopy[20] & 0x08, 0);
    EXPECT_FALSE(QtRead(WebpCopy, "webp").isNull());
    EXPECT_EQ(QtRead(WebpCopy, "webp"), QtRead(Still, "webp"));
}

// A TIFF whose first directory holds a long description: the decoder is given a directory of
// the fields that describe the pixels alone.
TEST(PictureFile, ATiffsDecoderCopyLeavesItsMetadataOut)
{
    TTiff P{64, 48, 8, 3, 2, 1, 1, 16};
    P.Description = QByteArray(200'000, 'd');
    const QByteArray Tiff = PictureMaker::Tiff(P);
    const TPictureHeader Header = PictureReadHeader(Tiff, "tiff");
    const QByteArray Copy = PictureForDecoder(Tiff, "tiff");
    ASSERT_GT(Header.DecoderCopy, 0);
    EXPECT_EQ(Header.DecoderCopy, Copy.size());
    // The copy's own directory has nothing more to leave out.
    EXPECT_EQ(PictureReadHeader(Copy, "tiff").DecoderCopy, 0);
    EXPECT_EQ(PictureReadHeader(Copy, "tiff").Size, QSize(64, 48));
    EXPECT_EQ(QtRead(Copy, "tiff"), QtRead(Tiff, "tiff"));
    EXPECT_TRUE(QtRead(Copy, "tiff").text(QStringLiteral("Description")).isEmpty());
    // Without much of them, the file is handed on as it is.
    const QByteArray Plain = PictureMaker::Tiff({64, 48, 8, 3, 2, 1, 1, 16});
    EXPECT_EQ(PictureReadHeader(Plain, "tiff").DecoderCopy, 0);
    EXPECT_EQ(PictureForDecoder(Plain, "tiff").constData(), Plain.constData());
}

// A ZSTD or LZMA strip's decoder allocates the window or dictionary its stream's header asks for,
// whatever the strip's size; a WebP strip's decoder what its kind of picture asks.
TEST(PictureFile, ATiffsCodecHoldsWhatItsStreamsAsk)
{
    const auto Figure = [](int Compression, std::function<QByteArray(qint64, int, int)> Coder) {
        TTiff P{400, 300, 8, 3, 2, 1, 1, 30};
        P.Compression = Compression;
        P.Coder = std::move(Coder);
        return PictureReadHeader(Tiff(P), "tiff");
    };
    const auto Zstd = [&](int WindowLog) {
        return Figure(50000, [=](qint64 Bytes, int, int) { return ZstdZeros(Bytes, WindowLog); });
    };
    EXPECT_EQ(Zstd(26).ReaderMemory - Zstd(20).ReaderMemory, (1 << 26) - (1 << 20));
    // Past zstd's own limit the frame is refused before anything is allocated.
    EXPECT_LT(Zstd(28).ReaderMemory, Zstd(17).ReaderMemory);
    const auto Lzma = [&](int Dictionary) {
        return Figure(34925, [=](qint64 Bytes, int, int) { return XzZeros(Bytes, Dictionary); });
    };
    EXPECT_EQ(Lzma(30).ReaderMemory - Lzma(20).ReaderMemory, (1 << 27) - (1 << 22));
    EXPECT_EQ(Lzma(36).Problem, QString());
    EXPECT_FALSE(PictureCostProblem(Lzma(36)).isEmpty());
    EXPECT_FALSE(PictureCostProblem(Lzma(40)).isEmpty());
    const auto Webp = [&](bool Lossless) {
        return Figure(50001,
                      [=](qint64, int Width, int Rows) { return WebpBlack(Width, Rows, Lossless, false); });
    };
    // A lossless strip is decoded whole into a copy of four bytes a pixel.
    EXPECT_GE(Webp(true).ReaderMemory - Webp(false).ReaderMemory, 400 * 30 * 4 - 400 * 64);
    for (const TPictureHeader& Header : {Zstd(26), Lzma(30), Webp(true), Webp(false)})
        EXPECT_EQ(Header.Problem, QString());
}

// Brought down, a picture is scaled a band at a time, with no second picture of its size,
// whatever format the scaler sums in. Made larger, QImage::scaled copies and converts a picture
// of a format it does not scale in at its full size.
TEST(PictureFile, ScalingCountsTheCopiesItMakes)
{
    const QSize Large(10000, 8000), Small(1000, 800);
    for (const QImage::Format Format : {QImage::Format_RGB32, QImage::Format_ARGB32, QImage::Format_Indexed8,
                                        QImage::Format_Grayscale16, QImage::Format_RGBX16FPx4}) {
        SCOPED_TRACE(int(Format));
        EXPECT_EQ(PictureScaleMemory(Format, Large, Large), 0);
        const qint64 Down = PictureScaleMemory(Format, Large, Small);
        EXPECT_GE(Down, PictureImageBytes(PictureScaledFormat(Format), Small));
        EXPECT_LT(Down, PictureImageBytes(QImage::Format_RGBA64, Small) * 2 + 2'000'000);
    }
    const qint64 Up =
        PictureImageBytes(QImage::Format_ARGB32_Premultiplied, Large) + (Large.width() + Large.height()) * 16;
    EXPECT_EQ(PictureScaleMemory(QImage::Format_RGB32, Small, Large), Up);
    // Converted in place after a copy, and converted back.
    EXPECT_EQ(PictureScaleMemory(QImage::Format_ARGB32, Small, Large),
              Up + PictureImageBytes(QImage::Format_ARGB32, Small) +
                  PictureImageBytes(QImage::Format_ARGB32, Large));
    EXPECT_EQ(PictureScaledFormat(QImage::Format_Mono), QImage::Format_ARGB32_Premultiplied);
    EXPECT_EQ(PictureScaledFormat(QImage::Format_Grayscale16), QImage::Format_Grayscale16);
    EXPECT_EQ(PictureImageBytes(QImage::Format_Mono, QSize(33, 2)), 16);
}

} // namespace

namespace {

// A PNG whose zlib stream holds its rows (noise, or one colour) and then runs on with Trailing
// zero bytes that no row needs, at the given compression level.
QByteArray PngRunningOn(const TPng& P, bool Noise, qint64 Trailing, int Level = 9)
{
    QByteArray Rows(PngRawBytes(P), '\0');
    quint32 Seed = 12345;
    // Noise of bytes below 5, so that every row's filter byte is one libpng knows.
    for (char& C : Rows)
        if (Noise) {
            Seed = Seed * 1103515245u + 12345u;
            C = char((Seed >> 24) % 5);
        }
    z_stream Z{};
    deflateInit(&Z, Level);
    QByteArray Data;
    std::vector<unsigned char> Out(1 << 16);
    const QByteArray Zeros(1 << 20, '\0');
    const auto Feed = [&](const char* Bytes, qint64 Count, int Flush) {
        Z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(Bytes));
        Z.avail_in = uInt(Count);
        do {
            Z.next_out = Out.data();
            Z.avail_out = uInt(Out.size());
            deflate(&Z, Flush);
            Data.append(reinterpret_cast<const char*>(Out.data()), qsizetype(Out.size() - Z.avail_out));
        } while (Z.avail_out == 0 || Z.avail_in > 0);
    };
    Feed(Rows.constData(), Rows.size(), Z_NO_FLUSH);
    for (qint64 Left = Trailing; Left > 0; Left -= Zeros.size())
        Feed(Zeros.constData(), std::min<qint64>(Left, Zeros.size()), Z_NO_FLUSH);
    Feed(nullptr, 0, Z_FINISH);
    deflateEnd(&Z);
    QByteArray File = PngStart(P);
    if (P.ColourType == 3)
        File += PngChunk("PLTE", QByteArray(3 << P.Depth, '\x40'));
    // Split as writers split it.
    for (qsizetype At = 0; At < Data.size(); At += 8192)
        File += PngChunk("IDAT", Data.mid(At, 8192));
    return File + PngChunk("IEND", {});
}

// libpng inflates a picture's data to its end, however far it runs past the last row: the
// decoder's copy ends the data where the rows do, and the picture is the same.
TEST(PictureFile, APngsDataIsCutWhereItsRowsEnd)
{
    const struct
    {
        const char* Name;
        TPng Png;
        bool Noise;
        int Level;
    } Cases[] = {
        {"one colour", {16, 16, 8, 6}, false, 9},
        {"noise over many blocks", {300, 200, 8, 2}, true, 6},
        {"noise interlaced", {123, 77, 8, 6, true}, true, 9},
        {"grey 16-bit, fast level", {64, 40, 16, 0}, true, 1},
        {"palette 4-bit", {50, 50, 4, 3}, true, 9},
    };
    for (const auto& C : Cases) {
        SCOPED_TRACE(C.Name);
        const QByteArray Ending = PngRunningOn(C.Png, C.Noise, 0, C.Level);
        const QByteArray RunningOn = PngRunningOn(C.Png, C.Noise, 128 << 20, C.Level);
        const qsizetype Past = RunningOn.size() - Ending.size();
        ASSERT_GT(Past, 100'000);
        const QImage Want = QtRead(Ending, "png");
        ASSERT_FALSE(Want.isNull());
        // Data that ends with its rows is handed on as it is.
        EXPECT_EQ(PictureForDecoder(Ending, "png").constData(), Ending.constData());
        QString Problem;
        const QByteArray Copy = PictureForDecoder(RunningOn, "png", &Problem);
        EXPECT_EQ(Problem, QString());
        // The rows past the last block that ends before them go in stored blocks.
        EXPECT_LT(Copy.size(), Ending.size() + Past / 4);
        EXPECT_EQ(QtRead(Copy, "png"), Want);
    }
}

// The decoder reads a PNG through a device that inflates its rows itself and hands them on
// uncompressed: it gives the rows and stops, however far the data runs on, and the picture is the
// same. Data too small to run on far is given as it is.
TEST(PictureFile, APngsDeviceGivesItsRowsAndNoMore)
{
    const struct
    {
        const char* Name;
        TPng Png;
        bool Noise;
    } Cases[] = {
        {"one colour", {16, 16, 8, 6}, false},
        {"noise", {300, 200, 8, 2}, true},
        {"noise interlaced", {123, 77, 8, 6, true}, true},
        {"grey 16-bit", {64, 40, 16, 0}, true},
    };
    for (const auto& C : Cases) {
        SCOPED_TRACE(C.Name);
        const QImage Want = QtRead(PngRunningOn(C.Png, C.Noise, 0), "png");
        ASSERT_FALSE(Want.isNull());
        const QByteArray RunningOn = PngRunningOn(C.Png, C.Noise, 128 << 20);
        const std::unique_ptr<QIODevice> Device = PngDecoderDevice(RunningOn);
        ASSERT_TRUE(Device);
        const QByteArray Given = Device->readAll();
        // The rows in stored blocks of 64 KB, each in a chunk of its own, and the other chunks.
        EXPECT_LE(Given.size(), PngRawBytes(C.Png) + 200);
        EXPECT_EQ(QtRead(Given, "png"), Want);
    }
    EXPECT_FALSE(PngDecoderDevice(PngRunningOn({16, 16, 8, 6}, false, 0)));
}

// Where the rows end inside one long block, the rest of them cannot be given in fewer bytes than
// the data took: the picture is refused with the reason.
TEST(PictureFile, APngWhoseRowsCannotBeCutIsRefused)
{
    const QByteArray RunningOn = PngRunningOn({2000, 2000, 8, 6}, false, 64 << 20);
    QString Problem;
    EXPECT_TRUE(PictureForDecoder(RunningOn, "png", &Problem).isEmpty());
    EXPECT_EQ(Problem,
              QStringLiteral("The picture cannot be decoded: its compressed pixels run on past its rows"));
}

} // namespace
