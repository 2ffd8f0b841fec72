// The walk's figures of what libjpeg holds and does to decode a picture, held against libjpeg's
// own account of the same files, and the verdicts on them.
#include "platform/picture/JpegFile.h"
#include "JpegEmptyFrame.h"
#include "JpegSegment.h"
#include "LibjpegEncode.h"
#include "LibjpegAccount.h"

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QImageWriter>

#include <gtest/gtest.h>

#include <limits>
#include <vector>

namespace {

QByteArray Fixture(const QString& Name)
{
    QFile File(QStringLiteral(BRIVONE_TEST_DATA "/pictures/") + Name);
    EXPECT_TRUE(File.open(QIODevice::ReadOnly)) << Name.toStdString();
    return File.readAll();
}

// Frames past these are judged without decoding them: libjpeg counts their arrays without
// taking them, and steps over each scan's data.
constexpr qint64 KReadWholeMemory = 64'000'000;
constexpr qint64 KReadWholeBlocks = 4'000'000;

// Holds the walk's figures of Bytes against libjpeg's account at scale ScaleNum/8: libjpeg never
// needs more memory than the walk's figure, decides as the walk does whether it keeps the whole
// picture, and the blocks its scans take it over are the walk's (no more, where it stopped).
void ExpectFiguresHold(const QByteArray& Bytes, int ScaleNum)
{
    const std::optional<TJpegHeader> Header = JpegReadHeader(Bytes, true);
    ASSERT_TRUE(Header);
    const qint64 Memory = JpegDecoderMemory(*Header);
    const bool Large = Memory > KReadWholeMemory || Header->ScanBlocks > KReadWholeBlocks;
    const TLibjpegAccount Account =
        LibjpegAccount(reinterpret_cast<const uint8_t*>(Bytes.constData()), size_t(Bytes.size()), Memory,
                       ScaleNum, Large, Header->ScanBlocks);
    ASSERT_TRUE(Account.Header);
    EXPECT_FALSE(Account.OutOfMemory) << "libjpeg needs more than " << Memory << " bytes";
    ASSERT_TRUE(Account.Started);
    EXPECT_EQ(Account.WholePicture, JpegKeepsWholePicture(*Header));
    // The blocks and scans, as the fuzz target judges them.
    const char* Disagreement = LibjpegAccountDisagrees(*Header, Account);
    EXPECT_EQ(Disagreement, nullptr) << Disagreement << ": libjpeg " << Account.Blocks << " blocks, "
                                     << Account.Scans << " scans; the walk " << Header->ScanBlocks
                                     << " blocks, " << Header->Scans << " scans";
    // The figure is libjpeg's, not a guess far above it: with a tenth less than the figure's
    // arrays and band, a large picture no longer fits.
    if (Memory > 32'000'000) {
        const TLibjpegAccount Less =
            LibjpegAccount(reinterpret_cast<const uint8_t*>(Bytes.constData()), size_t(Bytes.size()),
                           Memory - Memory / 10, ScaleNum, true, Header->ScanBlocks);
        EXPECT_TRUE(Less.OutOfMemory) << "libjpeg decodes it in 90% of " << Memory << " bytes";
    }
}

// Where the header of the Index-th scan (from 0) starts, and where its data start.
qsizetype ScanAt(const QByteArray& Bytes, int Index)
{
    qsizetype At = -1;
    for (int I = 0; I <= Index; ++I)
        At = Bytes.indexOf("\xff\xda", At + 1);
    return At;
}

qsizetype ScanDataAt(const QByteArray& Bytes, int Index)
{
    const qsizetype At = ScanAt(Bytes, Index);
    return At + 2 + ((uchar(Bytes[At + 2]) << 8) | uchar(Bytes[At + 3]));
}

// Bytes with What put a few bytes into the data of the Index-th scan, not inside a stuffed FF 00.
QByteArray IntoScanData(QByteArray Bytes, int Index, const QByteArray& What)
{
    qsizetype At = ScanDataAt(Bytes, Index) + 3;
    while (uchar(Bytes[At - 1]) == 0xFF)
        ++At;
    return Bytes.insert(At, What);
}

} // namespace

// The skim, which judges large frames, reads the scans a decoding of the same bytes reads, and
// sets each up alike: whatever stands in the data, restart markers, stray markers or junk, and
// where the file is cut short.
TEST(JpegCost, SkimReadsTheScansADecodingReads)
{
    const QByteArray Progressive = LibjpegEncode({64, 48, K420, true, false, 2});
    const qsizetype DhtAt = Progressive.indexOf("\xff\xc4");
    const QByteArray Dht =
        Progressive.mid(DhtAt, 2 + ((uchar(Progressive[DhtAt + 2]) << 8) | uchar(Progressive[DhtAt + 3])));
    struct TCase
    {
        const char* Name;
        QByteArray Bytes;
    };
    const std::vector<TCase> Cases = {
        {"progressive with restart markers", Progressive},
        {"cut short in its fourth scan", Progressive.left(ScanDataAt(Progressive, 3) + 5)},
        {"a restart marker out of turn", IntoScanData(Progressive, 1, QByteArray("\xff\xd5", 2))},
        {"TEM in the data", IntoScanData(Progressive, 2, QByteArray("\xff\x01", 2))},
        {"an end marker in the data", IntoScanData(Progressive, 2, QByteArray("\xff\xd9", 2))},
        {"a table in the data", IntoScanData(Progressive, 4, Dht)},
        {"fill bytes and stuffed zeros in the data",
         IntoScanData(Progressive, 3, QByteArray("\xff\xff\x00\xff\xff\xff\x00", 7))},
        {"junk before a scan header",
         QByteArray(Progressive).insert(ScanAt(Progressive, 5), QByteArray("\x12\x00\xff\xff", 4))},
        {"a scan header cut short", Progressive.left(ScanAt(Progressive, 6) + 7)},
        {"one scan a component, with restart markers", LibjpegEncode({301, 203, K420, false, true, 5})},
        {"progressive CMYK", LibjpegEncode(40, 40, {{1, 1}, {1, 1}, {1, 1}, {1, 1}}, true)},
        {"progressive-scans-40.jpg", Fixture(QStringLiteral("progressive-scans-40.jpg"))},
        {"jpeg-decoy-hidden-scans.jpg", Fixture(QStringLiteral("jpeg-decoy-hidden-scans.jpg"))},
    };
    constexpr qint64 NoLimit = std::numeric_limits<qint64>::max();
    for (const TCase& C : Cases)
        for (const int ScaleNum : {1, 8}) {
            SCOPED_TRACE(std::string(C.Name) + " at " + std::to_string(ScaleNum) + "/8");
            const auto* Data = reinterpret_cast<const uint8_t*>(C.Bytes.constData());
            const size_t Size = size_t(C.Bytes.size());
            const TLibjpegAccount Decoded =
                LibjpegAccount(Data, Size, KMaxJpegDecoderMemory, ScaleNum, false, NoLimit);
            const TLibjpegAccount Skimmed =
                LibjpegAccount(Data, Size, KMaxJpegDecoderMemory, ScaleNum, true, NoLimit);
            ASSERT_TRUE(Decoded.WholePicture);
            EXPECT_GT(Decoded.Scans, 1);
            EXPECT_EQ(Skimmed.WholePicture, Decoded.WholePicture);
            EXPECT_EQ(Skimmed.Scans, Decoded.Scans);
            EXPECT_EQ(Skimmed.Blocks, Decoded.Blocks);
            EXPECT_EQ(Skimmed.Finished, Decoded.Finished);
            EXPECT_EQ(Skimmed.Error, Decoded.Error);
        }
}

// Real encodings of every kind libjpeg writes, at sizes that do and do not fill their MCUs, and
// the costly files of a few hundred bytes: at every scale the program decodes at, the walk's
// figures are libjpeg's.
TEST(JpegCost, FiguresHoldAgainstLibjpegsOwnAccount)
{
    struct TCase
    {
        const char* Name;
        QByteArray Bytes;
    };
    std::vector<TCase> Cases = {
        {"baseline 4:2:0", LibjpegEncode(301, 203, K420, false)},
        {"baseline 4:4:4", LibjpegEncode(64, 48, K444, false)},
        {"progressive 4:2:0", LibjpegEncode(301, 203, K420, true)},
        {"progressive 4:4:4", LibjpegEncode(95, 77, K444, true)},
        {"progressive 4:2:2", LibjpegEncode(130, 9, {{2, 1}, {1, 1}, {1, 1}}, true)},
        {"progressive grey", LibjpegEncode(17, 250, {{1, 1}}, true)},
        {"progressive CMYK", LibjpegEncode(40, 40, {{1, 1}, {1, 1}, {1, 1}, {1, 1}}, true)},
        {"sequential, one scan a component", LibjpegEncode(301, 203, K420, false, true)},
        {"4:4:0", LibjpegEncode(77, 51, {{1, 2}, {1, 1}, {1, 1}}, false)},
        {"mixed sampling, progressive", LibjpegEncode(77, 51, {{2, 2}, {2, 1}, {1, 1}}, true)},
        {"one pixel", LibjpegEncode(1, 1, K420, true)},
        // Large frames, whose blocks do not fill their MCUs, of every kind.
        {"9999 x 9999 progressive 4:2:0", EmptyFrame(0xC2, 9999, 9999, K420, 3)},
        {"65500 x 65500 progressive grey", EmptyFrame(0xC2, 65500, 65500, {{1, 1}}, 1)},
        {"15999 x 16001 baseline, a first scan of one of four",
         EmptyFrame(0xC0, 15999, 16001, {{1, 1}, {1, 1}, {1, 1}, {1, 1}}, 1)},
        {"20001 x 7 extended 4:2:2, a first scan of two of three",
         EmptyFrame(0xC1, 20001, 7, {{2, 1}, {1, 1}, {1, 1}}, 2)},
        {"30000 x 30000 arithmetic progressive 4:2:0", EmptyFrame(0xCA, 30000, 30000, K420, 3)},
        {"16000 x 16000 baseline 4:2:0 that streams", EmptyFrame(0xC0, 16000, 16000, K420, 3)},
        {"65500 x 65500 arithmetic baseline grey", EmptyFrame(0xC9, 65500, 65500, {{1, 1}}, 1)},
    };
    for (const char* Name :
         {"jpeg-first-scan-one-of-four-components.jpg", "jpeg-first-scan-one-of-three-components.jpg",
          "jpeg-first-scan-one-of-three-arithmetic.jpg", "jpeg-extended-scan-two-of-three.jpg",
          "jpeg-progressive-four-full-components.jpg", "jpeg-progressive-three-full-components.jpg",
          "jpeg-progressive-420-100mp-1.jpg", "jpeg-huffman-empty-scans.jpg",
          "jpeg-arithmetic-empty-scans.jpg", "progressive-scans-40.jpg", "photo6x4.jpg", "cmyk-red.jpg",
          "photo-exif-orientation-6.jpg"})
        Cases.push_back({Name, Fixture(QLatin1String(Name))});
    for (const TCase& C : Cases)
        for (const int ScaleNum : {1, 3, 8}) {
            SCOPED_TRACE(std::string(C.Name) + " at " + std::to_string(ScaleNum) + "/8");
            ExpectFiguresHold(C.Bytes, ScaleNum);
        }
}
