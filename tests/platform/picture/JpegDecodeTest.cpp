#include "platform/picture/JpegDecoder.h"
#include "platform/picture/JpegFile.h"
#include "LibjpegEncode.h"

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QImageWriter>

#include <gtest/gtest.h>

#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

namespace {

QByteArray Fixture(const char* Name)
{
    QFile File(QStringLiteral(BRIVONE_TEST_DATA "/pictures/") + QLatin1String(Name));
    EXPECT_TRUE(File.open(QIODevice::ReadOnly)) << Name;
    return File.readAll();
}

// Noise, so that every coefficient of every block holds something.
QImage Noise(int Width, int Height, QImage::Format Format = QImage::Format_RGB32)
{
    QImage Image(Width, Height, QImage::Format_RGB32);
    quint32 Seed = 7;
    for (int Y = 0; Y < Height; ++Y)
        for (int X = 0; X < Width; ++X) {
            Seed = Seed * 1664525u + 1013904223u;
            Image.setPixel(X, Y, Seed >> 8);
        }
    return Image.convertToFormat(Format);
}

QByteArray WrittenByQt(const QImage& Image, bool Progressive = false)
{
    QByteArray Bytes;
    QBuffer Buffer(&Bytes);
    Buffer.open(QIODevice::WriteOnly);
    QImageWriter Writer(&Buffer, "jpeg");
    Writer.setProgressiveScanWrite(Progressive);
    EXPECT_TRUE(Writer.write(Image));
    return Bytes;
}

// What Qt's writer cannot make: other samplings, CMYK, restart markers, one scan per component.
struct TEncoding
{
    int Width = 0;
    int Height = 0;
    int Components = 3;
    // The first component's sampling; the others are 1 x 1.
    int H = 2;
    int V = 2;
    bool Progressive = false;
    int RestartInterval = 0;
    // A sequential file whose scans each hold one component: libjpeg keeps the whole picture.
    bool ScanPerComponent = false;
};

QByteArray WrittenByLibjpeg(const TEncoding& E)
{
    std::vector<TSampling> Sampling(size_t(E.Components), TSampling{1, 1});
    Sampling[0] = {E.H, E.V};
    return LibjpegEncode({E.Width, E.Height, Sampling, E.Progressive, E.ScanPerComponent, E.RestartInterval});
}

TJpegHeader Walked(const QByteArray& Bytes)
{
    const std::optional<TJpegHeader> Header = JpegReadHeader(Bytes, true);
    EXPECT_TRUE(Header);
    return Header.value_or(TJpegHeader());
}

// Qt's JPEG reader, as the program asked it before: Scaled when it is valid, not turned.
QImage ReadByQt(const QByteArray& Bytes, const QSize& Scaled)
{
    QBuffer Buffer;
    Buffer.setData(Bytes);
    Buffer.open(QIODevice::ReadOnly);
    QImageReader Reader(&Buffer, "jpeg");
    Reader.setAutoTransform(false);
    if (Scaled.isValid())
        Reader.setScaledSize(Scaled);
    return Reader.read();
}

// Empty when the pictures are the same in size, format, resolution and every pixel; otherwise the
// first difference.
std::string Difference(const QImage& A, const QImage& B)
{
    if (A.size() != B.size() || A.format() != B.format())
        return QStringLiteral("%1 x %2 format %3 against %4 x %5 format %6")
            .arg(A.width())
            .arg(A.height())
            .arg(A.format())
            .arg(B.width())
            .arg(B.height())
            .arg(B.format())
            .toStdString();
    if (A.dotsPerMeterX() != B.dotsPerMeterX() || A.dotsPerMeterY() != B.dotsPerMeterY())
        return "another resolution";
    const qsizetype RowBytes = qsizetype(A.width()) * A.depth() / 8;
    for (int Y = 0; Y < A.height(); ++Y)
        for (qsizetype I = 0; I < RowBytes; ++I)
            if (A.constScanLine(Y)[I] != B.constScanLine(Y)[I])
                return QStringLiteral("byte %1 of row %2").arg(I).arg(Y).toStdString();
    return {};
}

// Raises Qt's allocation limit to the program's for as long as it lives.
struct TProgramAllocationLimit
{
    int Before = QImageReader::allocationLimit();
    TProgramAllocationLimit() { QImageReader::setAllocationLimit(512); }
    ~TProgramAllocationLimit() { QImageReader::setAllocationLimit(Before); }
};

// The file with its frame header's size replaced.
QByteArray WithFrameSize(QByteArray Bytes, int Width, int Height)
{
    const qsizetype Sof = Bytes.indexOf("\xff\xc0");
    EXPECT_GT(Sof, 0);
    Bytes[Sof + 5] = char(Height >> 8);
    Bytes[Sof + 6] = char(Height);
    Bytes[Sof + 7] = char(Width >> 8);
    Bytes[Sof + 8] = char(Width);
    return Bytes;
}

} // namespace

// Decoded as Qt's reader decodes them, the same files give the same pixels at every size. Qt's
// reader then scales what libjpeg gave it to the exact size asked, so its result is compared with
// ours scaled the same way; where libjpeg's size is the size asked, with ours as it is.
TEST(JpegDecode, GivesThePixelsOfQtsReader)
{
    const QByteArray Baseline = WrittenByQt(Noise(64, 48));
    const QByteArray Progressive = WrittenByQt(Noise(64, 48), true);
    struct TCase
    {
        const char* Name;
        QByteArray Bytes;
    };
    const std::vector<TCase> Cases = {
        {"baseline 4:2:0", Baseline},
        {"progressive 4:2:0", Progressive},
        {"grey", WrittenByQt(Noise(40, 30, QImage::Format_Grayscale8))},
        {"grey progressive", WrittenByQt(Noise(40, 30, QImage::Format_Grayscale8), true)},
        {"4:4:4", WrittenByLibjpeg({.Width = 48, .Height = 40, .H = 1, .V = 1})},
        {"4:2:2", WrittenByLibjpeg({.Width = 48, .Height = 40, .H = 2, .V = 1})},
        {"4:4:0", WrittenByLibjpeg({.Width = 48, .Height = 40, .H = 1, .V = 2})},
        {"odd 33 x 17 4:2:0", WrittenByLibjpeg({.Width = 33, .Height = 17})},
        {"odd 33 x 17 4:4:4", WrittenByLibjpeg({.Width = 33, .Height = 17, .H = 1, .V = 1})},
        {"odd 33 x 17 progressive", WrittenByLibjpeg({.Width = 33, .Height = 17, .Progressive = true})},
        {"odd 17 x 33 4:1:1", WrittenByLibjpeg({.Width = 17, .Height = 33, .H = 4, .V = 1})},
        {"cmyk", WrittenByLibjpeg({.Width = 30, .Height = 20, .Components = 4, .H = 1, .V = 1})},
        {"cmyk progressive",
         WrittenByLibjpeg({.Width = 30, .Height = 20, .Components = 4, .H = 2, .V = 2, .Progressive = true})},
        {"cmyk-red.jpg", Fixture("cmyk-red.jpg")},
        {"restart every MCU", WrittenByLibjpeg({.Width = 50, .Height = 35, .RestartInterval = 1})},
        {"restart every 3 MCUs, grey",
         WrittenByLibjpeg(
             {.Width = 50, .Height = 35, .Components = 1, .H = 1, .V = 1, .RestartInterval = 3})},
        {"a scan per component", WrittenByLibjpeg({.Width = 41, .Height = 23, .ScanPerComponent = true})},
        {"cut in its scan", Baseline.left(Baseline.size() / 2)},
        {"progressive cut in its scans", Progressive.left(Progressive.size() * 2 / 3)},
        {"cut after its first scan header", Baseline.left(Baseline.indexOf("\xff\xda") + 20)},
        {"progressive-scans-40.jpg", Fixture("progressive-scans-40.jpg")},
        {"photo6x4.jpg", Fixture("photo6x4.jpg")},
        {"orientation-6.jpg", Fixture("orientation-6.jpg")},
        {"photo-exif-orientation-6.jpg", Fixture("photo-exif-orientation-6.jpg")},
    };
    // None, a half, an eighth, no power of two, another shape, larger than the picture.
    const std::vector<std::function<QSize(QSize)>> Sizes = {
        [](QSize) { return QSize(); },
        [](QSize S) { return S / 2; },
        [](QSize S) { return QSize(qMax(1, S.width() / 8), qMax(1, S.height() / 8)); },
        [](QSize S) { return QSize(qMax(1, S.width() * 3 / 10), qMax(1, S.height() * 3 / 10)); },
        [](QSize S) { return QSize(qMax(1, S.width() / 2), qMax(1, S.height() / 5)); },
        [](QSize S) { return S * 3 / 2; },
    };
    for (const TCase& C : Cases) {
        const TJpegHeader Header = Walked(C.Bytes);
        const QSize Stored(Header.Width, Header.Height);
        for (const auto& SizeFor : Sizes) {
            const QSize Scaled = SizeFor(Stored);
            SCOPED_TRACE(testing::Message()
                         << C.Name << " at " << Scaled.width() << " x " << Scaled.height());
            QString Reason;
            const QImage Ours = JpegDecode(C.Bytes, Header, Scaled, &Reason);
            ASSERT_FALSE(Ours.isNull()) << Reason.toStdString();
            EXPECT_EQ(Ours.size(), JpegDecodedSize(Header, Scaled));
            const QImage Qts = ReadByQt(C.Bytes, Scaled);
            ASSERT_FALSE(Qts.isNull());
            const QImage Brought = Scaled.isValid() && Ours.size() != Scaled
                                       ? Ours.scaled(Scaled, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                                       : Ours;
            EXPECT_EQ(Difference(Brought, Qts), "");
        }
    }
}

// The size is libjpeg's for the scale n/8 Qt's reader picks: the smallest that gives at least the
// size asked on one side. Asking Qt's reader for that very size picks the same n only when n/8 of
// the picture is a whole number of pixels; otherwise it picks n + 1 and scales down.
TEST(JpegDecode, DecodedSizeIsLibjpegsAtQtsScale)
{
    struct TCase
    {
        QSize Stored;
        QSize Scaled;
        QSize Decoded;
    };
    const TCase Cases[] = {
        {{64, 48}, {}, {64, 48}},
        {{64, 48}, {32, 24}, {32, 24}},
        {{64, 48}, {8, 6}, {8, 6}},
        {{64, 48}, {1, 1}, {8, 6}},
        {{64, 48}, {19, 14}, {24, 18}},
        {{64, 48}, {500, 500}, {64, 48}},
        {{64, 48}, {0, 10}, {64, 48}},
        {{33, 17}, {17, 9}, {21, 11}},
        {{33, 17}, {5, 1}, {9, 5}},
        {{16320, 12240}, {1600, 1200}, {2040, 1530}},
        {{65535, 65535}, {1, 1}, {8192, 8192}},
        {{1, 1}, {1'000'000'000, 1'000'000'000}, {1, 1}},
        {{0, 10}, {5, 5}, {}},
    };
    for (const TCase& C : Cases) {
        TJpegHeader Header;
        Header.Width = C.Stored.width();
        Header.Height = C.Stored.height();
        EXPECT_EQ(JpegDecodedSize(Header, C.Scaled), C.Decoded)
            << C.Stored.width() << " x " << C.Stored.height() << " for " << C.Scaled.width() << " x "
            << C.Scaled.height();
    }
    // What the comparison with Qt's reader rests on.
    const QByteArray Exact = WrittenByQt(Noise(64, 48));
    const QByteArray Odd = WrittenByLibjpeg({.Width = 33, .Height = 17});
    const QSize Half(32, 24);
    EXPECT_EQ(Difference(JpegDecode(Exact, Walked(Exact), Half), ReadByQt(Exact, Half)), "");
    const QSize OddHalf = JpegDecodedSize(Walked(Odd), QSize(16, 8));
    EXPECT_EQ(OddHalf, QSize(17, 9));
    EXPECT_NE(Difference(JpegDecode(Odd, Walked(Odd), QSize(16, 8)), ReadByQt(Odd, OddHalf)), "");
}

// The walk's count of blocks is what libjpeg passes over, scan by scan: one block less and the
// decode stops, the count itself and it goes through.
TEST(JpegDecode, StopsAtTheBlocksItsHeaderCounts)
{
    const QByteArray Progressive = WrittenByLibjpeg({.Width = 33, .Height = 17, .Progressive = true});
    struct TCase
    {
        const char* Name;
        QByteArray Bytes;
    };
    const TCase Cases[] = {
        {"baseline, which streams", WrittenByQt(Noise(64, 48))},
        {"progressive, odd size", Progressive},
        {"progressive cut in its scans", Progressive.left(Progressive.size() * 2 / 3)},
        {"a scan per component", WrittenByLibjpeg({.Width = 41, .Height = 23, .ScanPerComponent = true})},
        {"progressive-scans-40.jpg", Fixture("progressive-scans-40.jpg")},
        {"cmyk progressive",
         WrittenByLibjpeg({.Width = 30, .Height = 20, .Components = 4, .Progressive = true})},
    };
    const std::string Work =
        "The picture cannot be decoded: its scans take its decoder further than its header shows";
    for (const TCase& C : Cases) {
        SCOPED_TRACE(C.Name);
        TJpegHeader Header = Walked(C.Bytes);
        ASSERT_GT(Header.ScanBlocks, 0);
        for (const QSize Scaled : {QSize(), QSize(4, 2)}) {
            QString Reason;
            EXPECT_FALSE(JpegDecode(C.Bytes, Header, Scaled, &Reason).isNull()) << Reason.toStdString();
            Header.ScanBlocks -= 1;
            EXPECT_TRUE(JpegDecode(C.Bytes, Header, Scaled, &Reason).isNull());
            EXPECT_EQ(Reason.toStdString(), Work);
            Header.ScanBlocks += 1;
        }
    }
    // Six hundred scans against a tenth of their count.
    const QByteArray Flood = Fixture("progressive-scans-600.jpg");
    TJpegHeader Header = Walked(Flood);
    Header.ScanBlocks /= 10;
    QString Reason;
    EXPECT_TRUE(JpegDecode(Flood, Header, QSize(), &Reason).isNull());
    EXPECT_EQ(Reason.toStdString(), Work);
}

// A header whose figures promise less memory than the file needs: libjpeg gives up when it sets
// up its coefficients rather than allocate them.
TEST(JpegDecode, RefusesMemoryItsHeaderDoesNotShow)
{
    const std::string Memory =
        "The picture cannot be decoded: its decoder needs more memory than its header shows";
    const QByteArray Photo = WrittenByQt(Noise(800, 600), true);
    TJpegHeader Header = Walked(Photo);
    QString Reason;
    EXPECT_FALSE(JpegDecode(Photo, Header, QSize(200, 150), &Reason).isNull()) << Reason.toStdString();
    Header.Width = Header.Height = 16;
    EXPECT_TRUE(JpegDecode(Photo, Header, QSize(200, 150), &Reason).isNull());
    EXPECT_EQ(Reason.toStdString(), Memory);

    // A 100 MP progressive frame of a few hundred bytes, whose coefficients take libjpeg hundreds
    // of megabytes: with the address space held to a little more than it uses now, it is refused
    // for its header's figure and not for want of memory.
    const QByteArray Large = Fixture("jpeg-progressive-420-100mp-1.jpg");
    Header = Walked(Large);
    ASSERT_EQ(Header.Width, 10000);
    Header.Width = Header.Height = 16;
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "the address sanitizer reserves more address space than any limit here";
#else
    rlimit Before{};
    ASSERT_EQ(getrlimit(RLIMIT_AS, &Before), 0);
    QFile Statm(QStringLiteral("/proc/self/statm"));
    ASSERT_TRUE(Statm.open(QIODevice::ReadOnly));
    const rlim_t InUse = Statm.readAll().split(' ').value(0).toULongLong() * rlim_t(getpagesize());
    rlimit Held = Before;
    Held.rlim_cur = qMin(Before.rlim_cur, InUse + (rlim_t(96) << 20));
    ASSERT_EQ(setrlimit(RLIMIT_AS, &Held), 0);
    const QImage Image = JpegDecode(Large, Header, QSize(1250, 1250), &Reason);
    setrlimit(RLIMIT_AS, &Before);
    EXPECT_TRUE(Image.isNull());
    EXPECT_EQ(Reason.toStdString(), Memory);
#endif
}

// What Qt's reader refuses is refused, with a reason, and nothing crashes.
TEST(JpegDecode, RefusesWhatQtsReaderRefuses)
{
    const TProgramAllocationLimit Limit;
    const QByteArray Baseline = WrittenByQt(Noise(64, 48));
    const QByteArray Grey = WrittenByQt(Noise(64, 48, QImage::Format_Grayscale8));
    const qsizetype Eoi = Baseline.lastIndexOf("\xff\xd9");
    const qsizetype Sos = Baseline.indexOf("\xff\xda");
    struct TCase
    {
        const char* Name;
        QByteArray Bytes;
        std::string Reason;
    };
    const TCase Cases[] = {
        {"nothing", QByteArray(), "The picture cannot be decoded: Empty input file"},
        {"no JPEG", "not a jpeg at all",
         "The picture cannot be decoded: Not a JPEG file: starts with 0x6e 0x6f"},
        {"a start marker and garbage", QByteArray("\xff\xd8\x01\x02\x03garbage", 12),
         "The picture cannot be decoded: JPEG datastream contains no image"},
        {"cut before its scans", Baseline.left(Sos),
         "The picture cannot be decoded: Invalid JPEG file structure: missing SOS marker"},
        {"a restart interval of no length", Fixture("jpeg-restart-segment-length-2.jpg"),
         "The picture cannot be decoded: Bogus marker length"},
        {"two components", WrittenByLibjpeg({.Width = 20, .Height = 10, .Components = 2, .H = 1, .V = 1}),
         "The picture cannot be decoded: its decoder gives 2 colour components, not 1, 3 or 4"},
        // A picture that streams is read in one scan: a second one is an error at its end.
        {"a second scan after one that streams", Baseline.left(Eoi) + Baseline.mid(Sos),
         "The picture cannot be decoded: Didn't expect more than one scan"},
        // Qt counts four bytes a pixel for a grey picture too: both are just past 512 MB.
        {"colour past 512 MB", WithFrameSize(Baseline, 16384, 8193), "The picture is too large"},
        {"grey past 512 MB", WithFrameSize(Grey, 16384, 8193), "The picture is too large"},
    };
    for (const TCase& C : Cases) {
        SCOPED_TRACE(C.Name);
        std::optional<TJpegHeader> Header = JpegReadHeader(C.Bytes, true);
        TJpegHeader Honest = Header.value_or(TJpegHeader());
        // A header that allows whatever the file holds: the refusal is the file's own.
        Honest.ScanBlocks = std::max<qint64>(Honest.ScanBlocks, 1'000'000);
        QString Reason;
        EXPECT_TRUE(JpegDecode(C.Bytes, Honest, QSize(), &Reason).isNull());
        EXPECT_EQ(Reason.toStdString(), C.Reason);
        EXPECT_TRUE(ReadByQt(C.Bytes, QSize()).isNull());
    }
}
