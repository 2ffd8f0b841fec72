#include "platform/richdoc/model/RDGraphic.h"
#include "JpegEmptyFrame.h"
#include "LibjpegEncode.h"
#include "PictureMaker.h"
#include "ResidentMemory.h"
#include "Sanitized.h"

#include "platform/picture/MemoryBudget.h"

#include <QBuffer>
#include <QFile>
#include <QImageWriter>
#include <QPainter>
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <thread>
#include <vector>

namespace {

QImage SampleImage(int W = 7, int H = 5)
{
    QImage Image(W, H, QImage::Format_ARGB32);
    Image.fill(QColor(200, 30, 40));
    Image.setPixelColor(0, 0, QColor(0, 0, 255));
    return Image;
}

QByteArray Encode(const QImage& Image, const char* Format)
{
    QBuffer B;
    B.open(QIODevice::WriteOnly);
    QImageWriter W(&B, Format);
    EXPECT_TRUE(W.write(Image)) << Format << ": " << W.errorString().toStdString();
    return B.data();
}

struct TFormatCase
{
    const char* QtFormat;
    TRDGraphicType Type;
};

const TFormatCase FormatCases[] = {
    {"png", rdgtPNG}, {"jpeg", rdgtJPEG}, {"bmp", rdgtBitmap}, {"webp", rdgtWebP}};

TEST(RDGraphic, LoadsEachFormatAndKeepsItsBytes)
{
    for (const auto& C : FormatCases) {
        SCOPED_TRACE(C.QtFormat);
        const QByteArray Bytes = Encode(SampleImage(), C.QtFormat);
        EXPECT_EQ(RDGraphicHandler().DetectGraphicType(Bytes), C.Type);
        auto G = RDGraphicHandler().MakeGraphicFromBytes(Bytes);
        ASSERT_TRUE(G);
        EXPECT_EQ(G->GraphicType(), C.Type);
        EXPECT_EQ(G->Width(), 7);
        EXPECT_EQ(G->Height(), 5);
        QByteArray Saved;
        G->SaveToStream(Saved);
        EXPECT_EQ(Saved, Bytes) << "a picture is written back byte for byte";
        auto Copy = G->Clone();
        QByteArray CopySaved;
        Copy->SaveToStream(CopySaved);
        EXPECT_EQ(CopySaved, Bytes);
    }
}

TEST(RDGraphic, GarbageIsNoPicture)
{
    const QByteArray Cases[] = {QByteArray(), QByteArray("hello, world"),
                                QByteArray("\x89PNG\r\n\x1a\n"
                                           "broken"),
                                QByteArray("\xff\xd8\xff\xe0 truncated jpeg"), QByteArray("BM")};
    for (const auto& Bytes : Cases) {
        EXPECT_EQ(RDGraphicHandler().MakeGraphicFromBytes(Bytes), nullptr) << Bytes.toHex().toStdString();
        TRDRasterGraphicFM G;
        EXPECT_THROW(G.LoadFromBytes(Bytes), ERichDocError);
        EXPECT_TRUE(G.IsEmpty());
    }
}

uint32_t Crc32(const QByteArray& Data)
{
    uint32_t C = 0xFFFFFFFFu;
    for (char Ch : Data) {
        C ^= static_cast<unsigned char>(Ch);
        for (int k = 0; k < 8; ++k)
            C = (C >> 1) ^ (0xEDB88320u & (0u - (C & 1u)));
    }
    return ~C;
}

TEST(RDGraphic, HugePicturesAreRefusedBeforeDecoding)
{
    // A valid PNG header claiming 20000 x 20000 pixels (400 million): refused
    // from the header alone.
    QByteArray Png = Encode(SampleImage(1, 1), "png");
    ASSERT_GT(Png.size(), 24);
    const unsigned char Size[8] = {0, 0, 0x4E, 0x20, 0, 0, 0x4E, 0x20};
    Png.replace(16, 8, reinterpret_cast<const char*>(Size), 8);
    const uint32_t Crc = Crc32(Png.mid(12, 17)); // chunk type and data of IHDR
    for (int i = 0; i < 4; ++i)
        Png[29 + i] = static_cast<char>(Crc >> (24 - 8 * i));
    TRDRasterGraphicFM G;
    try {
        G.LoadFromBytes(Png);
        FAIL() << "no error";
    } catch (const ERichDocError& E) {
        EXPECT_TRUE(E.Message().contains("too large")) << E.Message().toStdString();
    }
    EXPECT_EQ(RDGraphicHandler().MakeGraphicFromBytes(Png), nullptr);
}

TEST(RDGraphic, ChangingTheTypeEncodesInThatFormat)
{
    auto G = RDGraphicHandler().MakeGraphicFromBytes(Encode(SampleImage(), "png"));
    ASSERT_TRUE(G);
    G->SetGraphicType(rdgtBitmap);
    QByteArray Bmp;
    G->SaveToStream(Bmp);
    EXPECT_TRUE(Bmp.startsWith("BM"));
    G->SetGraphicType(rdgtMetafile); // no encoder: PNG when allowed
    QByteArray Fallback;
    G->SaveToStream(Fallback, true);
    EXPECT_EQ(RDGraphicHandler().DetectGraphicType(Fallback), rdgtPNG);
    EXPECT_THROW(G->SaveToStream(Fallback, false), ERichDocError);
    EXPECT_EQ(RDGraphicHandler().GetWritableGraphicType(*G), rdgtPNG);
    G->SetGraphicType(rdgtPNG);
    EXPECT_EQ(RDGraphicHandler().GetWritableGraphicType(*G), rdgtPNG);
}

TEST(RDGraphic, BitmapsFromPixelsAndDrawing)
{
    auto G = TRDRasterGraphicFM::CreateFromBitmap(SampleImage(4, 4));
    EXPECT_EQ(G->GraphicType(), rdgtBitmap);
    EXPECT_TRUE(G->OriginalBytes().isEmpty());
    QByteArray Bmp;
    G->SaveToStream(Bmp);
    auto Back = RDGraphicHandler().MakeGraphicFromBytes(Bmp);
    ASSERT_TRUE(Back);
    EXPECT_EQ(Back->Width(), 4);

    QImage Canvas(8, 8, QImage::Format_ARGB32);
    Canvas.fill(Qt::white);
    QPainter P(&Canvas);
    G->Draw(P, QRectF(0, 0, 8, 8));
    P.end();
    EXPECT_EQ(Canvas.pixelColor(7, 7), QColor(200, 30, 40));
    EXPECT_EQ(Canvas.pixelColor(0, 0), QColor(0, 0, 255));
}

TEST(RDGraphic, StreamsWork)
{
    QBuffer In;
    In.setData(Encode(SampleImage(), "png"));
    In.open(QIODevice::ReadOnly);
    auto G = RDGraphicHandler().MakeGraphicFromStream(In);
    ASSERT_TRUE(G);
    QBuffer Out;
    Out.open(QIODevice::WriteOnly);
    G->SaveToStream(Out);
    EXPECT_EQ(Out.data(), In.data());
}

} // namespace

// Formats with no magic bytes of their own (WBMP, TGA, ...) would let any plugin try document
// data; only the raster format the bytes begin with may decode them.
TEST(RDGraphic, OnlyTheFormatTheBytesBeginWithDecodes)
{
    if (!QImageWriter::supportedImageFormats().contains("wbmp"))
        GTEST_SKIP() << "no WBMP plugin here";
    const QByteArray Wbmp = Encode(SampleImage(), "wbmp");
    ASSERT_FALSE(QImage::fromData(Wbmp).isNull()) << "Qt's own detection reads it";
    EXPECT_TRUE(RDGraphicHandler().DecoderFormat(Wbmp).isEmpty());
    EXPECT_EQ(RDGraphicHandler().MakeGraphicFromBytes(Wbmp), nullptr);
    EXPECT_EQ(RDGraphicHandler().DecoderFormat(Encode(SampleImage(), "png")), QByteArray("png"));
}

namespace {

QByteArray PictureFixture(const QString& Name)
{
    QFile File(QStringLiteral(BRIVONE_TEST_DATA "/pictures/") + Name);
    EXPECT_TRUE(File.open(QIODevice::ReadOnly)) << Name.toStdString();
    return File.readAll();
}

// The fixtures' upright picture: red, green, blue and yellow quarters, 60 x 40.
void ExpectUpright(const QImage& Image, const QSize& Size, const std::string& Name)
{
    ASSERT_EQ(Image.size(), Size) << Name;
    const QColor Quarters[] = {QColor(220, 30, 30), QColor(30, 180, 30), QColor(30, 30, 220),
                               QColor(240, 220, 40)};
    const QPointF Centres[] = {{0.25, 0.25}, {0.75, 0.25}, {0.25, 0.75}, {0.75, 0.75}};
    for (int I = 0; I < 4; ++I) {
        const QColor C =
            Image.pixelColor(int(Centres[I].x() * Size.width()), int(Centres[I].y() * Size.height()));
        EXPECT_LT(std::abs(C.red() - Quarters[I].red()) + std::abs(C.green() - Quarters[I].green()) +
                      std::abs(C.blue() - Quarters[I].blue()),
                  60)
            << Name << " quarter " << I << ": " << C.name().toStdString();
    }
}

} // namespace

// A phone's photo shows as its EXIF orientation says, whichever of the eight, at full size and at
// a size asked for by its turned size; its size is the turned one before any decoding, and its
// file is written back as it came.
TEST(RDGraphic, PhotosStandAsTheirOrientationSays)
{
    for (int Orientation = 1; Orientation <= 8; ++Orientation) {
        const std::string Name = "orientation " + std::to_string(Orientation);
        const QByteArray Jpeg = PictureFixture(QStringLiteral("orientation-%1.jpg").arg(Orientation));
        EXPECT_EQ(RDGraphicHandler().PictureSize(Jpeg), QSize(60, 40)) << Name;
        ExpectUpright(RDDecodePictureFile(Jpeg), QSize(60, 40), Name);
        QSize Asked;
        const QImage Half = RDDecodePictureFile(Jpeg, [&](const QSize& Shown) {
            Asked = Shown;
            return Shown / 2;
        });
        EXPECT_EQ(Asked, QSize(60, 40)) << Name;
        ExpectUpright(Half, QSize(30, 20), Name);

        auto Graphic = RDGraphicHandler().MakeGraphicFromBytes(Jpeg);
        ASSERT_TRUE(Graphic) << Name;
        EXPECT_EQ(QSize(Graphic->Width(), Graphic->Height()), QSize(60, 40)) << Name;
        ExpectUpright(static_cast<const TRDRasterGraphicFM&>(*Graphic).Bitmap(), QSize(60, 40), Name);
        QByteArray Saved;
        Graphic->SaveToStream(Saved);
        EXPECT_TRUE(Saved == Jpeg) << Name;
    }
    // Other formats say it their own way: TIFF in its Orientation tag, PNG in an eXIf chunk.
    for (const char* Other : {"orientation-6.tif", "orientation-6.png"}) {
        const QByteArray File = PictureFixture(QLatin1String(Other));
        EXPECT_EQ(RDGraphicHandler().PictureSize(File), QSize(60, 40)) << Other;
        ExpectUpright(RDDecodePictureFile(File), QSize(60, 40), Other);
        ExpectUpright(RDDecodePictureFile(File, [](const QSize& Shown) { return Shown / 2; }), QSize(30, 20),
                      Other);
    }
}

// A progressive JPEG of more scans than any encoder writes holds a decoder for minutes: it is
// refused, with the reason, before any decoding; one of a few dozen scans decodes.
TEST(RDGraphic, JpegsOfMoreScansThanEncodersWriteAreRefused)
{
    QString Reason;
    EXPECT_FALSE(
        RDDecodePictureFile(PictureFixture(QStringLiteral("progressive-scans-40.jpg")), nullptr, &Reason)
            .isNull())
        << Reason.toStdString();
    const QByteArray Hostile = PictureFixture(QStringLiteral("progressive-scans-600.jpg"));
    EXPECT_TRUE(RDDecodePictureFile(Hostile, nullptr, &Reason).isNull());
    EXPECT_EQ(Reason,
              QStringLiteral("The picture cannot be decoded: it has 600 scans, more than any camera or "
                             "program writes"));
    EXPECT_FALSE(RDGraphicHandler().MakeGraphicFromBytes(Hostile));
    // Its size still comes from its header: a document keeps its place and its bytes.
    EXPECT_EQ(RDGraphicHandler().PictureSize(Hostile), QSize(64, 64));
}

// JPEGs built to show a marker walk a small picture while libjpeg reads a huge frame or thousands
// of scans behind a stuffed zero, and JPEGs of a few hundred bytes whose frame or scans would have
// libjpeg hold gigabytes or pass over the picture hundreds of times: each is refused, with its
// reason, before anything is decoded. Genuine progressive photos beside them still decode.
TEST(RDGraphic, JpegsThatHideAFrameOrScansAreRefused)
{
    const QString Broken = QStringLiteral("The picture cannot be decoded: its header is broken");
    const auto Memory = [](int Megabytes) {
        return QStringLiteral("The picture cannot be decoded: its decoder would hold %1 MB for it, more than "
                              "the 400 MB this program gives one picture")
            .arg(Megabytes);
    };
    const auto Work = [](int Scans, int Millions) {
        return QStringLiteral("The picture cannot be decoded: its %1 scans take its decoder over %2 million "
                              "blocks, more than any camera or program writes (40 million)")
            .arg(Scans)
            .arg(Millions);
    };
    const struct
    {
        const char* Name;
        QByteArray Bytes;
        QString Reason;
    } Cases[] = {
        // libjpeg reads the 20000 x 20000 frame first, the walk too; then a second frame.
        {"jpeg-decoy-frame-behind-stuffed-zero.jpg", {}, Broken},
        {"jpeg-decoy-fill-byte-before-stuffed-zero.jpg", {}, Broken},
        {"jpeg-decoy-stuffed-zero-after-soi.jpg", {}, Broken},
        {"jpeg-decoy-hidden-scans.jpg",
         {},
         QStringLiteral("The picture cannot be decoded: it has 3000 scans, more than any camera or program "
                        "writes")},
        // One scan, but of fewer components than the frame: libjpeg keeps every coefficient.
        {"jpeg-first-scan-one-of-four-components.jpg", {}, Memory(2051)},
        {"jpeg-first-scan-one-of-three-components.jpg", {}, Memory(1539)},
        {"jpeg-first-scan-one-of-three-arithmetic.jpg", {}, Memory(1539)},
        {"jpeg-extended-scan-two-of-three.jpg", {}, Memory(1539)},
        // Progressive 100 MP frames of full-size components: twice and more what a photo holds.
        {"jpeg-progressive-four-full-components.jpg", {}, Memory(803)},
        {"jpeg-progressive-three-full-components.jpg", {}, Memory(602)},
        // 500 scans of no data over a 100 MP frame: each a pass over its components' blocks.
        {"jpeg-arithmetic-empty-scans.jpg", {}, Work(500, 393)},
        {"jpeg-huffman-empty-scans.jpg", {}, Work(500, 393)},
        // Genuine progressive photos, as libjpeg's own script writes them, and a 100 MP 4:2:0
        // frame: what a real photo of that size holds.
        {"progressive 4:2:0", LibjpegEncode(2400, 1600, K420, true), {}},
        {"progressive 4:4:4", LibjpegEncode(1200, 900, K444, true), {}},
        {"progressive-scans-40.jpg", {}, {}},
        {"jpeg-progressive-420-100mp-1.jpg", {}, {}},
    };
    for (const auto& C : Cases) {
        SCOPED_TRACE(C.Name);
        const QByteArray Bytes = C.Bytes.isEmpty() ? PictureFixture(QLatin1String(C.Name)) : C.Bytes;
        ASSERT_FALSE(Bytes.isEmpty());
        EXPECT_EQ(RDReadPictureInfo(Bytes).Problem, C.Reason);
        QString Reason;
        const QImage Image = RDDecodePictureFile(
            Bytes, [](const QSize&) { return QSize(8, 8); }, &Reason);
        EXPECT_EQ(Image.isNull(), !C.Reason.isEmpty());
        EXPECT_EQ(Reason, C.Reason);
        if (!C.Reason.isEmpty()) {
            EXPECT_FALSE(RDGraphicHandler().MakeGraphicFromBytes(Bytes));
        }
    }
}

// Pictures decoded on several threads at once share one budget of memory: two 100 MP progressive
// frames, each holding what a genuine photo of that size holds, are never decoded side by side,
// and small pictures are decoded beside them.
TEST(RDGraphic, DecodesInFlightShareOneBudget)
{
    TMemoryBudget& Budget = RDPictureDecodeBudget();
    const QByteArray Large = PictureFixture(QStringLiteral("jpeg-progressive-420-100mp-2.jpg"));
    const TRDPictureInfo Info = RDReadPictureInfo(Large);
    ASSERT_TRUE(Info.Problem.isEmpty());
    EXPECT_GT(RDPictureDecodeMemory(Info, QSize(640, 640)), Budget.Total() / 2);
    const QByteArray Small = LibjpegEncode(400, 300, K420, true);
    std::atomic<bool> Done = false;
    std::atomic<qint64> MostUsed = 0;
    std::atomic<int> MostShares = 0;
    std::thread Watcher([&] {
        while (!Done) {
            MostUsed = std::max(MostUsed.load(), Budget.InUse());
            MostShares = std::max(MostShares.load(), Budget.Shares());
            std::this_thread::yield();
        }
    });
    std::vector<std::thread> Decoders;
    std::atomic<int> Decoded = 0;
    for (int I = 0; I < 6; ++I)
        Decoders.emplace_back([&, I] {
            const QImage Image =
                RDDecodePictureFile(I % 2 ? Small : Large, [](const QSize&) { return QSize(640, 480); });
            Decoded += Image.isNull() ? 0 : 1;
        });
    for (std::thread& T : Decoders)
        T.join();
    Done = true;
    Watcher.join();
    EXPECT_EQ(Decoded, 6);
    EXPECT_LE(MostUsed, Budget.Total());
    EXPECT_GE(MostShares, 1);
    EXPECT_EQ(Budget.InUse(), 0);
    // A picture of any format counts what its reader allocates: a lossless WebP its pixels twice,
    // the reader's picture and libwebp's own ARGB copy, besides the reader's fixed costs.
    QImage Colour(200, 100, QImage::Format_RGB32);
    Colour.fill(QColor(20, 120, 40));
    QBuffer Buffer;
    Buffer.open(QIODevice::WriteOnly);
    QImageWriter Writer(&Buffer, "webp");
    Writer.setQuality(100);
    ASSERT_TRUE(Writer.write(Colour));
    const TRDPictureInfo Webp = RDReadPictureInfo(Buffer.data());
    ASSERT_TRUE(Webp.Picture);
    EXPECT_TRUE(Webp.Picture->Lossless);
    EXPECT_GE(RDPictureDecodeMemory(Webp, QSize()), 200 * 100 * (4 + 4));
    EXPECT_LE(RDPictureDecodeMemory(Webp, QSize()), 200 * 100 * (4 + 4) + 1'000'000);
}

// Should the walk ever read a frame libjpeg does not, the decoder's own header read stops the
// picture before it is decoded.
TEST(RDGraphic, AJpegWhoseDecoderReadsAnotherFrameIsNotDecoded)
{
    const QByteArray Photo = PictureFixture(QStringLiteral("progressive-scans-40.jpg"));
    TRDPictureInfo Info = RDReadPictureInfo(Photo);
    ASSERT_TRUE(Info.Problem.isEmpty());
    ASSERT_TRUE(Info.Jpeg);
    QString Reason;
    EXPECT_FALSE(RDDecodePictureFile(Photo, Info, nullptr, &Reason).isNull()) << Reason.toStdString();
    Info.Jpeg->Width = Info.Jpeg->Height = 8;
    Info.Stored = QSize(8, 8);
    EXPECT_TRUE(RDDecodePictureFile(Photo, Info, nullptr, &Reason).isNull());
    EXPECT_EQ(Reason,
              QStringLiteral("The picture cannot be decoded: its decoder reads another frame (64 x 64 "
                             "pixels) than its header shows (8 x 8)"));
    Info = RDReadPictureInfo(Photo);
    Info.Jpeg->FrameMarker = 0xC0;
    EXPECT_TRUE(RDDecodePictureFile(Photo, Info, nullptr, &Reason).isNull());
}

#if defined(__GLIBC__) && !BRIVONE_ASAN
// Blocks that earlier work freed stay in the heaps, resident, for the next of their size. A decode
// larger than any photo's has the heaps give them back; an ordinary one leaves them.
TEST(RDGraphic, ALargeDecodeGivesBackWhatTheHeapsHoldFree)
{
    constexpr int Blocks = 100;
    constexpr qint64 Block = 1 << 20;
    // Mapped and unmapped: it raises the size that the heaps keep to its own.
    char* Mapped = static_cast<char*>(std::malloc(24 << 20));
    asm volatile("" : : "r"(Mapped) : "memory");
    std::free(Mapped);
    ReleaseFreeHeapMemory();
    const qint64 Before = ResidentBytes();
    ASSERT_GT(Before, 0);
    // Every other block is freed: those kept between them hold them apart, and from the top of
    // the heap.
    std::vector<char*> Freed, Kept;
    for (int I = 0; I < 2 * Blocks; ++I) {
        std::vector<char*>& To = I % 2 ? Kept : Freed;
        To.push_back(static_cast<char*>(std::malloc(size_t(Block))));
        std::memset(To.back(), 1, size_t(Block));
    }
    for (char* P : Freed)
        std::free(P);
    // What the heaps hold free and resident.
    const auto HeldFree = [&] { return ResidentBytes() - Before - Blocks * Block; };
    const qint64 Held = Blocks * Block;
    ASSERT_GT(HeldFree(), Held * 3 / 4) << "glibc no longer keeps freed blocks";

    const QByteArray Small = PictureMaker::Png({640, 480});
    ASSERT_LT(RDPictureDecodeMemory(RDReadPictureInfo(Small), QSize()), RDLargeDecodeMemory);
    EXPECT_FALSE(RDDecodePictureFile(Small).isNull());
    EXPECT_GT(HeldFree(), Held * 3 / 4);

    const QByteArray Large = PictureMaker::Png({5000, 4000});
    ASSERT_GE(RDPictureDecodeMemory(RDReadPictureInfo(Large), QSize()), RDLargeDecodeMemory);
    EXPECT_FALSE(RDDecodePictureFile(Large).isNull());
    EXPECT_LT(HeldFree(), Held / 4);
    for (char* P : Kept)
        std::free(P);
}
#endif

namespace {

// A photo of 200 million pixels of one sequential scan, as a phone writes it, and a progressive
// frame whose coefficients alone come close to what one picture may hold.
const QByteArray& PhonePhoto()
{
    static const QByteArray Bytes = EmptyFrame(0xC0, 16320, 12240, K420, 3);
    return Bytes;
}

} // namespace

// A JPEG drawn at more pixels than one picture may hold is decoded smaller, by the eighths its
// decoder scales by, with all that the decode holds within the bound; only a picture that no
// eighth fits is refused.
TEST(RDGraphic, JpegsDrawnPastTheBoundAreDecodedSmaller)
{
    const QByteArray Frame = PictureFixture(QStringLiteral("jpeg-progressive-420-100mp-1.jpg"));
    const struct
    {
        const char* Name;
        QByteArray Bytes;
        QSize Wanted;
        QSize Decoded;
    } Cases[] = {
        {"100 MP frame whole", Frame, {}, {2500, 2500}},
        {"100 MP frame drawn at its size", Frame, {10000, 10000}, {2500, 2500}},
        {"100 MP frame drawn at 80 MP", Frame, {8944, 8944}, {2500, 2500}},
        {"100 MP frame in a panel", Frame, {640, 640}, {640, 640}},
        {"100 MP frame in the print", Frame, {1600, 1600}, {1600, 1600}},
        {"200 MP phone photo whole", PhonePhoto(), {}, {6120, 4590}},
        {"200 MP phone photo in the print", PhonePhoto(), {1600, 1200}, {1600, 1200}},
    };
    for (const auto& C : Cases) {
        SCOPED_TRACE(C.Name);
        const TRDPictureInfo Info = RDReadPictureInfo(C.Bytes);
        ASSERT_EQ(Info.Problem, QString()) << Info.Problem.toStdString();
        std::function<QSize(const QSize&)> Wanted;
        if (C.Wanted.isValid())
            Wanted = [&C](const QSize&) { return C.Wanted; };
        const TRDPictureDecode Plan = RDPlanPictureDecode(Info, Wanted);
        EXPECT_EQ(Plan.Problem, QString());
        EXPECT_EQ(Plan.Size, C.Decoded);
        EXPECT_LE(Plan.Memory, KMaxJpegDecoderMemory);
        EXPECT_EQ(Plan.Memory, RDPictureDecodeMemory(Info, C.Decoded == Info.Stored ? QSize() : C.Decoded));
    }
    QString Reason;
    const QImage Whole = RDDecodePictureFile(Frame, nullptr, &Reason);
    EXPECT_EQ(Whole.size(), QSize(2500, 2500)) << Reason.toStdString();

    // 394 MB of coefficients: the picture is brought down below its eighth to fit beside them.
    const QByteArray Nearly = EmptyFrame(0xC2, 8100, 8100, {{1, 1}, {1, 1}, {1, 1}}, 3);
    const TRDPictureInfo Info = RDReadPictureInfo(Nearly);
    ASSERT_EQ(Info.Problem, QString()) << Info.Problem.toStdString();
    const TRDPictureDecode Plan = RDPlanPictureDecode(Info);
    EXPECT_EQ(Plan.Problem, QString());
    EXPECT_LT(Plan.Size.width(), 8100 / 8);
    EXPECT_GT(Plan.Size.width(), 100);
    EXPECT_LE(Plan.Memory, KMaxJpegDecoderMemory);
    EXPECT_EQ(RDDecodePictureFile(Nearly, Info, nullptr, &Reason).size(), Plan.Size) << Reason.toStdString();
    // A little more, and not even a sliver fits beside them: refused, as its header is not.
    const QByteArray Past = EmptyFrame(0xC2, 8140, 8140, {{1, 1}, {1, 1}, {1, 1}}, 3);
    const TRDPictureInfo PastInfo = RDReadPictureInfo(Past);
    ASSERT_EQ(PastInfo.Problem, QString()) << PastInfo.Problem.toStdString();
    const QString Refused = RDPlanPictureDecode(PastInfo).Problem;
    EXPECT_EQ(Refused,
              QStringLiteral("The picture cannot be decoded: its decoder would hold 412 MB for it at "
                             "an eighth of its size, more than the 400 MB this program gives one "
                             "picture"));
    EXPECT_TRUE(RDDecodePictureFile(
                    Past, PastInfo, [](const QSize&) { return QSize(100, 100); }, &Reason)
                    .isNull());
    EXPECT_EQ(Reason, Refused);
    EXPECT_EQ(RDPictureProblem(Past), Refused) << "what the broken picture's tooltip says";
}

// Sizes no picture is drawn at are refused as such, whatever the picture's format, before any
// decoder starts.
TEST(RDGraphic, PicturesAreNotDrawnAtSizesPastThePixelLimit)
{
    const QByteArray Jpeg = LibjpegEncode(64, 48, K420, false);
    const QByteArray Png = PictureMaker::Png({64, 48});
    const struct
    {
        const QByteArray& Bytes;
        QSize Wanted;
        const char* Problem;
    } Cases[] = {
        {Jpeg, {0, 100}, "The picture cannot be shown at 0 x 100 pixels"},
        {Png, {0, 100}, "The picture cannot be shown at 0 x 100 pixels"},
        {Png, {20000, 15000}, "The picture cannot be shown at 20000 x 15000 pixels"},
    };
    for (const auto& C : Cases) {
        QString Reason;
        EXPECT_TRUE(RDDecodePictureFile(
                        C.Bytes, [&C](const QSize&) { return C.Wanted; }, &Reason)
                        .isNull());
        EXPECT_EQ(Reason, QLatin1String(C.Problem));
    }
}

// A broken picture many times the size of the view shows its sign in what the view shows of it,
// never as an empty frame.
TEST(RDGraphic, TheBrokenSignStandsInWhatCanBeSeen)
{
    for (const QPointF& Scrolled : {QPointF(0, 0), QPointF(-1000, -2000), QPointF(-23800, -17800)}) {
        QImage View(400, 300, QImage::Format_RGB32);
        View.fill(Qt::white);
        QPainter Canvas(&View);
        Canvas.translate(Scrolled);
        RDDrawBrokenPicture(Canvas, QRectF(0, 0, 24000, 18000));
        Canvas.end();
        int Red = 0;
        for (int Y = 0; Y < View.height(); ++Y)
            for (int X = 0; X < View.width(); ++X)
                Red += qRed(View.pixel(X, Y)) > 150 && qGreen(View.pixel(X, Y)) < 100 ? 1 : 0;
        EXPECT_GT(Red, 20) << Scrolled.x() << ", " << Scrolled.y();
    }
}
