#include "JpegSegment.h"
#include "platform/picture/JpegFile.h"
#include "platform/picture/PictureTurn.h"

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QImageWriter>

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <vector>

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

QByteArray Fixture(const QString& Name)
{
    QFile File(QStringLiteral(BRIVONE_TEST_DATA "/pictures/") + Name);
    EXPECT_TRUE(File.open(QIODevice::ReadOnly)) << Name.toStdString();
    return File.readAll();
}

// An APP1 segment of EXIF data whose first directory holds Entries, in either byte order.
QByteArray Exif(bool Motorola, const std::vector<std::array<quint32, 4>>& Entries)
{
    const auto Put = [Motorola](QByteArray& Out, quint32 Value, int Bytes) {
        for (int I = 0; I < Bytes; ++I)
            Out += char(Value >> (8 * (Motorola ? Bytes - 1 - I : I)));
    };
    QByteArray Tiff = Motorola ? "MM" : "II";
    Put(Tiff, 42, 2);
    Put(Tiff, 8, 4);
    Put(Tiff, quint32(Entries.size()), 2);
    for (const auto& [Tag, Type, Count, Value] : Entries) {
        Put(Tiff, Tag, 2);
        Put(Tiff, Type, 2);
        Put(Tiff, Count, 4);
        Put(Tiff, Value, 2);
        Put(Tiff, 0, 2);
    }
    return JpegSegment(0xE1, QByteArray("Exif\0\0", 6) + Tiff);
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

// Decoders read metadata between the scans and after them as they read it before: a flood there
// is counted and stripped all the same, even behind stray bytes that decoders skip.
TEST(JpegFile, AFloodAnywhereInTheFileIsCountedAndStripped)
{
    const QByteArray Jpeg = Photo(80, 60, true);
    const std::optional<TJpegHeader> Plain = JpegReadHeader(Jpeg, true);
    ASSERT_TRUE(Plain && Plain->Scans > 2);
    // The first scan's data end where the next segment starts: a table or the second scan.
    const qsizetype FirstScan = Jpeg.indexOf("\xff\xda");
    const qsizetype SecondScan = Jpeg.indexOf("\xff\xda", FirstScan + 2);
    qsizetype AfterFirstScan = Jpeg.indexOf("\xff\xc4", FirstScan);
    if (AfterFirstScan < 0 || AfterFirstScan > SecondScan)
        AfterFirstScan = SecondScan;
    const QByteArray Comment("\xff\xfe\x00\x02", 4);
    const QByteArray Flood = Comment.repeated(80'000);
    struct TCase
    {
        const char* Where;
        qsizetype At;
        QByteArray Stray; // bytes between a comment and the flood, which decoders skip
    };
    const TCase Cases[] = {
        {"after the first scan", AfterFirstScan, {}},
        {"before the end marker", Jpeg.size() - 2, {}},
        {"behind stray bytes", AfterFirstScan, "junk"},
        {"behind a stuffed byte out of place", AfterFirstScan, QByteArray("\xff\x00", 2)},
    };
    for (const TCase& C : Cases) {
        SCOPED_TRACE(C.Where);
        const QByteArray Inserted = C.Stray.isEmpty() ? Flood : Comment + C.Stray + Flood;
        const QByteArray Flooded = Jpeg.left(C.At) + Inserted + Jpeg.mid(C.At);
        const std::optional<TJpegHeader> Header = JpegReadHeader(Flooded, true);
        ASSERT_TRUE(Header);
        EXPECT_EQ(Header->MetadataSegments, Plain->MetadataSegments + 80'000 + (C.Stray.isEmpty() ? 0 : 1));
        EXPECT_EQ(Header->Scans, Plain->Scans);
        EXPECT_TRUE(Header->Complete);
        EXPECT_EQ(Header->SegmentsSound, C.Stray.isEmpty());
        EXPECT_EQ(JpegForDecoder(Flooded), Jpeg.left(C.At) + C.Stray + Jpeg.mid(C.At));
    }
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
        QByteArray("\x89PNG\r\n\x1a\n", 8),
    };
    for (const QByteArray& Bytes : Cases)
        EXPECT_FALSE(JpegReadHeader(Bytes)) << Bytes.toHex().left(40).toStdString();
}

// Phones store a photo as the sensor saw it and say in EXIF how to turn it: each of the eight
// orientations, in either byte order, and what is not one of them leaves the picture as stored.
TEST(JpegFile, ReadsTheOrientationPhonesWrite)
{
    using T = QImageIOHandler::Transformation;
    const QImageIOHandler::Transformations Turns[] = {T::TransformationNone,
                                                      T::TransformationMirror,
                                                      T::TransformationRotate180,
                                                      T::TransformationFlip,
                                                      T::TransformationFlipAndRotate90,
                                                      T::TransformationRotate90,
                                                      T::TransformationMirrorAndRotate90,
                                                      T::TransformationRotate270};
    for (int Orientation = 1; Orientation <= 8; ++Orientation) {
        const QByteArray Jpeg = Fixture(QStringLiteral("orientation-%1.jpg").arg(Orientation));
        const std::optional<TJpegHeader> Header = JpegReadHeader(Jpeg);
        ASSERT_TRUE(Header) << Orientation;
        EXPECT_EQ(Header->Orientation, Turns[Orientation - 1]) << Orientation;
        EXPECT_EQ(ExifOrientationTurn(Orientation), Turns[Orientation - 1]) << Orientation;
    }
    const QByteArray Jpeg = Photo(16, 8);
    const QByteArray Soi = Jpeg.left(2);
    QByteArray MoreEntriesThanHeld = Exif(true, {{0x010F, 2, 1, 0}});
    MoreEntriesThanHeld[19] = 5; // the directory's count of entries
    struct TCase
    {
        const char* Name;
        QByteArray Bytes;
        QImageIOHandler::Transformations Turn;
    };
    const TCase Cases[] = {
        {"Motorola order", Soi + Exif(true, {{0x010F, 2, 1, 0}, {0x0112, 3, 1, 6}}) + Jpeg.mid(2),
         T::TransformationRotate90},
        {"Intel order", Soi + Exif(false, {{0x0112, 3, 1, 8}}) + Jpeg.mid(2), T::TransformationRotate270},
        {"only the first EXIF segment",
         Soi + Exif(false, {{0x0112, 3, 1, 3}}) + Exif(false, {{0x0112, 3, 1, 6}}) + Jpeg.mid(2),
         T::TransformationRotate180},
        {"no tag", Soi + Exif(true, {{0x010F, 2, 1, 0}}) + Jpeg.mid(2), T::TransformationNone},
        {"value out of range", Soi + Exif(true, {{0x0112, 3, 1, 9}}) + Jpeg.mid(2), T::TransformationNone},
        {"not a short", Soi + Exif(true, {{0x0112, 4, 1, 6}}) + Jpeg.mid(2), T::TransformationNone},
        {"directory past the segment",
         Soi + JpegSegment(0xE1, QByteArray("Exif\0\0MM\0\x2a\x7f\xff\xff\xff", 14)) + Jpeg.mid(2),
         T::TransformationNone},
        {"entries past the segment", Soi + MoreEntriesThanHeld + Jpeg.mid(2), T::TransformationNone},
        {"no EXIF", Jpeg, T::TransformationNone},
    };
    for (const TCase& C : Cases) {
        const std::optional<TJpegHeader> Header = JpegReadHeader(C.Bytes);
        ASSERT_TRUE(Header) << C.Name;
        EXPECT_EQ(Header->Orientation, C.Turn) << C.Name;
        EXPECT_EQ(QSize(Header->Width, Header->Height), QSize(16, 8)) << C.Name;
    }
}

// Pixels turned and a stored picture placed turned on a page must agree: the placement takes each
// stored pixel's centre to where the turned picture has that pixel.
TEST(JpegFile, TurnedPixelsAndTurnedPlacementsAgree)
{
    QImage Stored(3, 2, QImage::Format_RGB32);
    for (int Y = 0; Y < 2; ++Y)
        for (int X = 0; X < 3; ++X)
            Stored.setPixel(X, Y, qRgb(X * 100, Y * 100, 7));
    for (int Orientation = 1; Orientation <= 8; ++Orientation) {
        const QImageIOHandler::Transformations Turn = ExifOrientationTurn(Orientation);
        const QImage Turned = TurnedImage(Stored, Turn);
        ASSERT_EQ(Turned.size(), TurnedSize(Stored.size(), Turn)) << Orientation;
        EXPECT_EQ(Turned.size(), Orientation >= 5 ? QSize(2, 3) : QSize(3, 2)) << Orientation;
        const QRectF Target(10, 20, Turned.width() * 4, Turned.height() * 4);
        const QTransform Placement = TurnedPlacement(Turn, Target);
        for (int Y = 0; Y < 2; ++Y)
            for (int X = 0; X < 3; ++X) {
                const QPointF At = Placement.map(QPointF((X + 0.5) / 3, (Y + 0.5) / 2));
                const QPoint Pixel(int((At.x() - Target.x()) / 4), int((At.y() - Target.y()) / 4));
                EXPECT_EQ(Turned.pixel(Pixel), Stored.pixel(X, Y)) << Orientation << " " << X << "," << Y;
            }
    }
    // The upright picture: pixels and placement as they are.
    EXPECT_EQ(TurnedImage(Stored, QImageIOHandler::TransformationNone), Stored);
    EXPECT_EQ(TurnedPlacement(QImageIOHandler::TransformationNone, QRectF(1, 2, 30, 20)),
              QTransform(30, 0, 0, 20, 1, 2));
}

// Every segment's length must be one its kind allows; the walk says so and carries on, so that a
// decoder can still be asked.
TEST(JpegFile, TellsSegmentsOfLengthsTheirKindsDoNotAllow)
{
    const QByteArray Jpeg = Photo(16, 16);
    const QByteArray Soi = Jpeg.left(2);
    const QByteArray Rest = Jpeg.mid(2);
    const QByteArray Dqt8 = QByteArray(1, '\0') + QByteArray(64, '\1');
    const QByteArray Dqt16 = QByteArray(1, '\x10') + QByteArray(128, '\1');
    QByteArray Dht = QByteArray(1, '\0') + QByteArray(1, '\2') + QByteArray(15, '\0') + "ab";
    struct TCase
    {
        const char* Name;
        QByteArray Bytes;
        bool Sound;
    };
    const TCase Cases[] = {
        {"a camera's file", Jpeg, true},
        {"restart interval", Soi + JpegSegment(0xDD, QByteArray(2, '\0')) + Rest, true},
        {"restart interval of length 2", Soi + JpegSegment(0xDD, {}) + Rest, false},
        {"restart interval of length 6", Soi + JpegSegment(0xDD, QByteArray(4, '\0')) + Rest, false},
        {"two quantisation tables", Soi + JpegSegment(0xDB, Dqt8 + Dqt16) + Rest, true},
        {"quantisation table cut short", Soi + JpegSegment(0xDB, Dqt8.chopped(1)) + Rest, false},
        {"quantisation table of 4 bits precision", Soi + JpegSegment(0xDB, "\x20" + Dqt8.mid(1)) + Rest,
         false},
        {"Huffman table", Soi + JpegSegment(0xC4, Dht) + Rest, true},
        {"Huffman table with a byte more", Soi + JpegSegment(0xC4, Dht + "c") + Rest, false},
        {"empty Huffman segment", Soi + JpegSegment(0xC4, {}) + Rest, false},
        {"comment of any length", Soi + JpegSegment(0xFE, {}) + JpegSegment(0xFE, "text") + Rest, true},
        {"a kind not known", Soi + JpegSegment(0xF0, "ab") + Rest, false},
        {"the fixture", Fixture(QStringLiteral("jpeg-restart-segment-length-2.jpg")), false},
    };
    for (const TCase& C : Cases) {
        const std::optional<TJpegHeader> Header = JpegReadHeader(C.Bytes, true);
        ASSERT_TRUE(Header) << C.Name;
        EXPECT_EQ(Header->SegmentsSound, C.Sound) << C.Name;
        EXPECT_TRUE(Header->Complete) << C.Name;
    }
    // A scan header whose length does not fit its number of components.
    const qsizetype Sos = Jpeg.indexOf("\xff\xda");
    ASSERT_GT(Sos, 0);
    QByteArray BadScan = Jpeg;
    BadScan[Sos + 4] = 2; // two components in a header sized for three
    EXPECT_FALSE(JpegReadHeader(BadScan, true)->SegmentsSound);
}

TEST(JpegFile, CountsTheScans)
{
    EXPECT_EQ(JpegReadHeader(Photo(16, 16), true)->Scans, 1);
    EXPECT_GT(JpegReadHeader(Photo(16, 16, true), true)->Scans, 1);
    for (const int Scans : {40, 600}) {
        const std::optional<TJpegHeader> Header =
            JpegReadHeader(Fixture(QStringLiteral("progressive-scans-%1.jpg").arg(Scans)), true);
        ASSERT_TRUE(Header) << Scans;
        EXPECT_EQ(Header->Scans, Scans);
        EXPECT_TRUE(Header->Complete) << Scans;
    }
}

// libjpeg discards what is no marker between segments, before the frame as after it: a stuffed
// FF 00, fill FFs, stray bytes and the body of a skipped segment whose length is below 2. The walk
// reads each file as the decoder does: the same frame, or a refusal where libjpeg refuses it too.
TEST(JpegFile, ReadsMarkersAsTheDecoderDoes)
{
    const QByteArray Jpeg = Photo(16, 16);
    const QByteArray Soi = Jpeg.left(2);
    const QByteArray Rest = Jpeg.mid(2);
    // A frame of 20000 x 20000 that no walk which takes the two bytes after FF 00 for a length sees.
    const QByteArray Large("\xff\xc2\x00\x0b\x08\x4e\x20\x4e\x20\x01\x01\x11\x00", 13);
    struct TCase
    {
        const char* Name;
        QByteArray Bytes;
        QSize Size; // invalid: refused by the walk and by libjpeg
        bool Sound;
    };
    const TCase Cases[] = {
        {"a camera's file", Jpeg, {16, 16}, true},
        {"fill bytes before a marker", Soi + "\xff\xff\xff" + Rest, {16, 16}, true},
        {"stray bytes before the frame", Soi + "xx" + Rest, {16, 16}, false},
        {"a stuffed zero before the frame", Soi + QByteArray("\xff\x00", 2) + Rest, {16, 16}, false},
        {"a stuffed zero after fill bytes", Soi + QByteArray("\xff\xff\x00", 3) + Rest, {16, 16}, false},
        {"a frame behind a stuffed zero and a length",
         Soi + QByteArray("\xff\x00\x00\x0f", 4) + Large + Rest,
         {},
         false},
        {"a comment of length 0", Soi + QByteArray("\xff\xfe\x00\x00", 4) + Rest, {16, 16}, false},
        {"a frame behind a comment of length 1",
         Soi + QByteArray("\xff\xfe\x00\x01", 4) + Large + QByteArray("\xff\xfe\x00\x02", 4) + Rest,
         {},
         false},
        {"a table of length 0", Soi + QByteArray("\xff\xdb\x00\x00", 4) + Rest, {}, false},
        {"a reserved marker",
         Soi +
             QByteArray("\xff\x02\x00\x04"
                        "ab",
                        6) +
             Rest,
         {},
         false},
        {"a second start marker", Soi + "\xff\xd8" + Rest, {}, false},
    };
    for (const TCase& C : Cases) {
        SCOPED_TRACE(C.Name);
        const std::optional<TJpegHeader> Header = JpegReadHeader(C.Bytes, true);
        const std::optional<TJpegDecoderFrame> Frame = JpegDecoderReadFrame(C.Bytes);
        if (!C.Size.isValid()) {
            // The large frame's scan is missing: libjpeg refuses the file, as the walk does.
            EXPECT_FALSE(Header);
            EXPECT_FALSE(Frame);
            continue;
        }
        if (!Header || !Frame) {
            ADD_FAILURE() << "walked: " << bool(Header) << ", read by libjpeg: " << bool(Frame);
            continue;
        }
        EXPECT_EQ(QSize(Header->Width, Header->Height), C.Size);
        EXPECT_TRUE(JpegSameFrame(*Header, *Frame));
        EXPECT_TRUE(JpegFrameMismatch(C.Bytes, *Header).isEmpty());
        EXPECT_EQ(Header->SegmentsSound, C.Sound);
        EXPECT_TRUE(Header->Complete);
        EXPECT_EQ(Header->Scans, 1);
    }
}

// A frame the decoder reads and the walk does not is told apart by its size and by its kind.
TEST(JpegFile, TellsAFrameTheDecoderReadsOtherwise)
{
    for (const bool Progressive : {false, true}) {
        const QByteArray Jpeg = Photo(24, 16, Progressive);
        const std::optional<TJpegHeader> Header = JpegReadHeader(Jpeg, true);
        ASSERT_TRUE(Header);
        TJpegHeader Other = *Header;
        EXPECT_TRUE(JpegFrameMismatch(Jpeg, Other).isEmpty());
        Other.Width = 8;
        EXPECT_EQ(JpegFrameMismatch(Jpeg, Other),
                  QStringLiteral("The picture cannot be decoded: its decoder reads another frame (24 x 16 "
                                 "pixels) than its header shows (8 x 16)"));
        Other = *Header;
        Other.FrameMarker = Progressive ? 0xC0 : 0xC2;
        EXPECT_FALSE(JpegFrameMismatch(Jpeg, Other).isEmpty());
        Other = *Header;
        Other.FrameMarker = Progressive ? 0xCA : 0xC9;
        EXPECT_FALSE(JpegFrameMismatch(Jpeg, Other).isEmpty());
        Other = *Header;
        Other.Components = 1;
        EXPECT_FALSE(JpegFrameMismatch(Jpeg, Other).isEmpty());
    }
    // What libjpeg refuses itself is no mismatch: it decodes nothing.
    EXPECT_FALSE(JpegDecoderReadFrame("not a jpeg"));
    EXPECT_FALSE(JpegDecoderReadFrame({}));
}

// Scans hidden behind a segment length libjpeg reads past are counted, and a file stripped of a
// flood of metadata reads as the file itself: no fill byte left behind pairs with what follows
// into a marker that was not there.
TEST(JpegFile, CountsEveryScanTheDecoderReads)
{
    const QByteArray Jpeg = Photo(32, 32, true);
    const std::optional<TJpegHeader> Plain = JpegReadHeader(Jpeg, true);
    ASSERT_TRUE(Plain && Plain->Scans > 2);
    const qsizetype Second = Jpeg.indexOf("\xff\xda", Jpeg.indexOf("\xff\xda") + 2);
    const QByteArray BehindComment = Jpeg.left(Second) + QByteArray("\xff\xfe\x00\x00", 4) + Jpeg.mid(Second);
    const std::optional<TJpegHeader> Header = JpegReadHeader(BehindComment, true);
    ASSERT_TRUE(Header);
    EXPECT_EQ(Header->Scans, Plain->Scans);
    EXPECT_TRUE(Header->Complete);

    // A scan header among stray bytes after a flood of comments with fill bytes: skipped by every
    // reader of the file, and by every reader of its copy for the decoder.
    const QByteArray Stray("\xda\x00\x08\x01\x01\x00\x00\x3f\x00\x12\x34", 11);
    const QByteArray Flood = QByteArray("\xff\xff\xfe\x00\x02", 5).repeated(KMaxJpegMetadataSegments + 1);
    const QByteArray Flooded = Jpeg.left(Second) + Flood + Stray + Jpeg.mid(Second);
    const std::optional<TJpegHeader> FloodedHeader = JpegReadHeader(Flooded, true);
    ASSERT_TRUE(FloodedHeader);
    EXPECT_EQ(FloodedHeader->Scans, Plain->Scans);
    const QByteArray ForDecoder = JpegForDecoder(Flooded);
    EXPECT_EQ(ForDecoder, Jpeg.left(Second) + Stray + Jpeg.mid(Second));
    const std::optional<TJpegHeader> Copy = JpegReadHeader(ForDecoder, true);
    ASSERT_TRUE(Copy);
    EXPECT_EQ(Copy->Scans, Plain->Scans);
    EXPECT_TRUE(JpegFrameMismatch(ForDecoder, *FloodedHeader).isEmpty());
}
