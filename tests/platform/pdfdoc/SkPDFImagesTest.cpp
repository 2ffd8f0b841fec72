#include "platform/pdfdoc/SkDocument.h"
#include "platform/pdfdoc/SkImageDevice.h"
#include "platform/pdfdoc/SkPDFImages.h"
#include "platform/picture/JpegFile.h"
#include "tests/platform/pdfdoc/PdfTools.h"
#include "JpegSegment.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QImageWriter>
#include <QPainter>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>

#include <atomic>
#include <functional>

namespace {

// A picture of two halves, red on the left and blue on the right, so that a page shows whether it
// is in place and the right way round.
QImage TwoHalves(int Width, int Height, QImage::Format Format = QImage::Format_RGB32)
{
    QImage Image(Width, Height, Format);
    Image.fill(Qt::transparent);
    QPainter P(&Image);
    P.fillRect(QRect(0, 0, Width / 2, Height), QColor(220, 30, 30));
    P.fillRect(QRect(Width / 2, 0, Width - Width / 2, Height), QColor(30, 30, 220));
    return Image;
}

QByteArray Encode(const QImage& Image, const char* Format, bool Progressive = false)
{
    QByteArray Bytes;
    QBuffer Buffer(&Bytes);
    Buffer.open(QIODevice::WriteOnly);
    QImageWriter Writer(&Buffer, Format);
    Writer.setProgressiveScanWrite(Progressive);
    Writer.setQuality(90);
    EXPECT_TRUE(Writer.write(Image));
    return Bytes;
}

QByteArray Fixture(const char* Name)
{
    QFile File(QStringLiteral(BRIVONE_TEST_DATA "/pictures/") + QLatin1String(Name));
    EXPECT_TRUE(File.open(QIODevice::ReadOnly)) << Name;
    return File.readAll();
}

// One line of pdfimages -list.
struct TListedImage
{
    int Page = 0;
    QString Type;
    int Width = 0;
    int Height = 0;
    QString Color;
    QString Encoding;
    QString Object;
};

std::vector<TListedImage> ListImages(const QString& File)
{
    std::vector<TListedImage> Images;
    const QStringList Lines =
        PdfTools::Run(QStringLiteral("pdfimages"), {QStringLiteral("-list"), File}).split(QLatin1Char('\n'));
    for (qsizetype I = 2; I < Lines.size(); ++I) {
        const QStringList C = Lines[I].simplified().split(QLatin1Char(' '));
        if (C.size() > 11)
            Images.push_back({C[0].toInt(), C[2], C[3].toInt(), C[4].toInt(), C[5], C[8], C[10]});
    }
    return Images;
}

// Every cross-reference table of the file, the last and those it names with /Prev, points at the
// objects it numbers: what a strict reader relies on, and what replacing objects could break.
void ExpectXrefPointsAtObjects(const QString& File)
{
    QFile In(File);
    ASSERT_TRUE(In.open(QIODevice::ReadOnly));
    const QByteArray Pdf = In.readAll();
    const qsizetype StartXref = Pdf.lastIndexOf("startxref\n");
    ASSERT_GE(StartXref, 0);
    qint64 Table = Pdf.mid(StartXref + 10, Pdf.indexOf('\n', StartXref + 10) - StartXref - 10).toLongLong();
    int Tables = 0;
    while (Table > 0 && ++Tables < 10) {
        ASSERT_TRUE(Pdf.mid(Table, 5) == "xref\n") << Table;
        qsizetype At = Table + 5;
        while (!Pdf.mid(At, 7).startsWith("trailer")) {
            const qsizetype LineEnd = Pdf.indexOf('\n', At);
            const QList<QByteArray> Head = Pdf.mid(At, LineEnd - At).split(' ');
            ASSERT_EQ(Head.size(), 2);
            const int First = Head[0].toInt();
            const int Count = Head[1].toInt();
            At = LineEnd + 1;
            for (int I = 0; I < Count; ++I, At += 20) {
                if (Pdf[At + 17] != 'n')
                    continue;
                const qint64 Offset = Pdf.mid(At, 10).toLongLong();
                const QByteArray Expected = QByteArray::number(First + I) + " 0 obj";
                EXPECT_EQ(Pdf.mid(Offset, Expected.size()), Expected) << "object " << First + I;
            }
        }
        const qsizetype TrailerEnd = Pdf.indexOf("startxref", At);
        const QByteArray Trailer = Pdf.mid(At, TrailerEnd - At);
        const qsizetype Prev = Trailer.indexOf("/Prev ");
        Table = Prev < 0 ? 0 : Trailer.mid(Prev + 6).split('\n').front().trimmed().toLongLong();
    }
}

class SkPDFImagesTest : public TPdfFileTest
{
protected:
    // A page's picture drawing: the document is found through the painter, as a picture item finds it.
    struct TDrawing
    {
        QRectF Target;
        QByteArray File;
        int MaxSide = 0;
        std::function<QImage()> Decode;
        int Page = 0;
    };
    // Writes pages of 300 x 200 points with a blue-grey background and the drawings; Drawn gets
    // what each drawing answered.
    QString Write(const std::vector<TDrawing>& Drawings, int Pages, std::vector<bool>* Drawn = nullptr,
                  const TSkPDFMetadata* Metadata = nullptr, bool Prepare = false)
    {
        const QString File = Path(QStringLiteral("pictures.pdf"));
        QFile Out(File);
        EXPECT_TRUE(Out.open(QIODevice::WriteOnly));
        auto Doc = Metadata ? TSkDocument::MakePDF(&Out, *Metadata) : TSkDocument::MakePDF(&Out);
        for (int Page = 0; Page < Pages; ++Page) {
            auto Canvas = Doc->BeginPage(300, 200);
            QPainter& P = *Canvas->Painter();
            P.fillRect(QRectF(0, 0, 300, 200), QColor(200, 210, 220));
            auto* Device = dynamic_cast<ISkEncodedImageDevice*>(P.device());
            EXPECT_TRUE(Device);
            if (Prepare && Device) {
                std::vector<TSkEncodedImage> Images;
                for (const TDrawing& D : Drawings)
                    if (D.Page == Page)
                        Images.push_back({D.File, D.MaxSide, D.Decode});
                Device->PrepareEncodedImages(Images);
            }
            for (const TDrawing& D : Drawings) {
                if (D.Page != Page || !Device)
                    continue;
                const bool Done = Device->DrawEncodedImage(P, D.Target, D.File, D.MaxSide, D.Decode);
                if (Drawn)
                    Drawn->push_back(Done);
            }
            Doc->EndPage();
        }
        Doc->Close();
        return File;
    }

    // The colour at a point of a picture drawn into Target (points), on the page rendered at 72 dpi.
    static QColor At(const QImage& Page, const QRectF& Target, double FractionX, double FractionY)
    {
        return Page.pixelColor(
            QPointF(Target.x() + Target.width() * FractionX, Target.y() + Target.height() * FractionY)
                .toPoint());
    }
};

bool Near(const QColor& A, const QColor& B, int Tolerance = 24)
{
    return std::abs(A.red() - B.red()) <= Tolerance && std::abs(A.green() - B.green()) <= Tolerance &&
           std::abs(A.blue() - B.blue()) <= Tolerance;
}

const QColor KRed(220, 30, 30);
const QColor KBlue(30, 30, 220);

struct TJpegCase
{
    const char* Name;
    QImage::Format Format;
    bool Progressive;
    const char* Color; // as pdfimages names it
};

// A JPEG goes in as its own bytes: embedded once however often it is drawn, with its own size,
// extracted byte for byte, and shown in place.
TEST_F(SkPDFImagesTest, JpegGoesInAsItsOwnBytesOnce)
{
    const TJpegCase Cases[] = {
        {"baseline", QImage::Format_RGB32, false, "rgb"},
        {"progressive", QImage::Format_RGB32, true, "rgb"},
        {"grey", QImage::Format_Grayscale8, false, "gray"},
    };
    for (const TJpegCase& C : Cases) {
        SCOPED_TRACE(C.Name);
        const QByteArray Jpeg = Encode(TwoHalves(240, 160).convertToFormat(C.Format), "jpeg", C.Progressive);
        int Decoded = 0;
        const auto Decode = [&] {
            ++Decoded;
            return QImage::fromData(Jpeg);
        };
        const QRectF First(20, 20, 120, 80);
        const std::vector<TDrawing> Drawings = {{First, Jpeg, 1600, Decode, 0},
                                                {QRectF(160, 20, 60, 40), Jpeg, 1600, Decode, 0},
                                                {QRectF(20, 100, 90, 60), Jpeg, 1600, Decode, 1}};
        std::vector<bool> Drawn;
        const QString File = Write(Drawings, 2, &Drawn);
        EXPECT_EQ(Drawn, std::vector<bool>(3, true));
        EXPECT_EQ(Decoded, 0);
        ExpectXrefPointsAtObjects(File);

        const std::vector<TListedImage> Images = ListImages(File);
        ASSERT_EQ(Images.size(), 3u);
        for (const TListedImage& I : Images) {
            EXPECT_EQ(I.Type, QLatin1String("image"));
            EXPECT_EQ(I.Width, 240);
            EXPECT_EQ(I.Height, 160);
            EXPECT_EQ(I.Color, QLatin1String(C.Color));
            EXPECT_EQ(I.Encoding, QLatin1String("jpeg"));
            EXPECT_EQ(I.Object, Images.front().Object);
        }
        const QString Prefix = Path(QStringLiteral("extracted-%1").arg(QLatin1String(C.Name)));
        PdfTools::Run(QStringLiteral("pdfimages"), {QStringLiteral("-all"), File, Prefix});
        QFile Extracted(Prefix + QStringLiteral("-000.jpg"));
        ASSERT_TRUE(Extracted.open(QIODevice::ReadOnly));
        EXPECT_TRUE(Extracted.readAll() == Jpeg);

        const QImage Page = PdfTools::Render(File, 1, 72);
        ASSERT_FALSE(Page.isNull());
        if (C.Format == QImage::Format_RGB32) {
            EXPECT_TRUE(Near(At(Page, First, 0.25, 0.5), KRed))
                << At(Page, First, 0.25, 0.5).name().toStdString();
            EXPECT_TRUE(Near(At(Page, First, 0.75, 0.5), KBlue))
                << At(Page, First, 0.75, 0.5).name().toStdString();
        } else {
            EXPECT_LT(At(Page, First, 0.25, 0.5).lightness(), 150);
            EXPECT_NE(At(Page, First, 0.25, 0.5), At(Page, First, 0.75, 0.5));
        }
        EXPECT_TRUE(Near(Page.pixelColor(5, 5), QColor(200, 210, 220), 4));
    }
}

struct TPixelCase
{
    const char* Name;
    QByteArray File;
    QImage Pixels;
    int MaxSide;
    bool Lossless; // with metadata that asks for lossless pictures
    bool PdfA;
    QSize Embedded;
    const char* Encoding;
    bool Mask;
    QColor Left;
    QColor Right;
};

// A picture that cannot go in as it is goes in from the pixels Decode gives, asked once, and
// embedded once: CMYK (stored inverted, as Adobe's files are), a JPEG above the size allowed,
// a PNG with transparency (over the page's background; on white for PDF/A, which has no
// transparency), an opaque PNG.
TEST_F(SkPDFImagesTest, OtherPicturesGoInFromTheirPixels)
{
    const QByteArray Cmyk = Fixture("cmyk-red.jpg");
    const QImage Halves = TwoHalves(300, 200);
    QImage SeeThrough = TwoHalves(80, 60, QImage::Format_ARGB32);
    for (int Y = 0; Y < SeeThrough.height(); ++Y)
        for (int X = SeeThrough.width() / 2; X < SeeThrough.width(); ++X)
            SeeThrough.setPixelColor(X, Y, Qt::transparent);
    const QColor Page(200, 210, 220);
    const TPixelCase Cases[] = {
        {"cmyk", Cmyk, QImage::fromData(Cmyk), 1600, false, false, QSize(8, 8), "jpeg", false,
         QColor(255, 0, 0), QColor(255, 0, 0)},
        {"large jpeg", Encode(Halves, "jpeg"), Halves.scaled(150, 100), 150, false, false, QSize(150, 100),
         "jpeg", false, KRed, KBlue},
        {"transparent png", Encode(SeeThrough, "png"), SeeThrough, 1600, false, false, QSize(80, 60), "image",
         true, KRed, Page},
        {"transparent png, PDF/A", Encode(SeeThrough, "png"), SeeThrough, 1600, true, true, QSize(80, 60),
         "image", false, KRed, Qt::white},
        {"opaque png", Encode(Halves, "png"), Halves, 1600, false, false, QSize(300, 200), "jpeg", false,
         KRed, KBlue},
        {"opaque png, lossless", Encode(Halves, "png"), Halves, 1600, true, false, QSize(300, 200), "image",
         false, KRed, KBlue},
    };
    for (const TPixelCase& C : Cases) {
        SCOPED_TRACE(C.Name);
        ASSERT_FALSE(C.Pixels.isNull());
        int Decoded = 0;
        const auto Decode = [&] {
            ++Decoded;
            return C.Pixels;
        };
        const QRectF Target(20, 20, 120, 80);
        TSkPDFMetadata Lossless;
        Lossless.PDFA = C.PdfA;
        const std::vector<TDrawing> Drawings = {{Target, C.File, C.MaxSide, Decode, 0},
                                                {QRectF(160, 20, 60, 40), C.File, C.MaxSide, Decode, 0}};
        const QString File = Write(Drawings, 1, nullptr, C.Lossless ? &Lossless : nullptr);
        EXPECT_EQ(Decoded, 1);
        ExpectXrefPointsAtObjects(File);
        std::vector<TListedImage> Images = ListImages(File);
        const size_t Masks = std::count_if(Images.begin(), Images.end(), [](const TListedImage& I) {
            return I.Type == QLatin1String("smask");
        });
        EXPECT_EQ(Masks, C.Mask ? 2u : 0u);
        ASSERT_EQ(Images.size(), C.Mask ? 4u : 2u);
        EXPECT_EQ(QSize(Images[0].Width, Images[0].Height), C.Embedded);
        EXPECT_EQ(Images[0].Color, QLatin1String("rgb"));
        EXPECT_EQ(Images[0].Encoding, QLatin1String(C.Encoding));
        EXPECT_EQ(Images[0].Object, Images[C.Mask ? 2 : 1].Object);

        const QImage Rendered = PdfTools::Render(File, 1, 72);
        EXPECT_TRUE(Near(At(Rendered, Target, 0.2, 0.5), C.Left))
            << At(Rendered, Target, 0.2, 0.5).name().toStdString();
        EXPECT_TRUE(Near(At(Rendered, Target, 0.8, 0.5), C.Right))
            << At(Rendered, Target, 0.8, 0.5).name().toStdString();
    }
}

// A file that cannot be decoded is not drawn (the caller draws its broken picture) and leaves
// the document whole; a cut-off JPEG is never passed on as it is.
TEST_F(SkPDFImagesTest, UndecodablePicturesDrawNothingAndBreakNothing)
{
    const QByteArray Jpeg = Encode(TwoHalves(240, 160), "jpeg");
    const QByteArray Files[] = {Jpeg.left(Jpeg.size() / 2), QByteArray("\xff\xd8\xff\xe0 not a picture"),
                                QByteArray(), QByteArray(300, '\xff')};
    std::vector<TDrawing> Drawings;
    int Asked = 0;
    for (const QByteArray& F : Files)
        Drawings.push_back({QRectF(20, 20, 120, 80), F, 1600, [&] {
                                ++Asked;
                                return QImage();
                            }});
    Drawings.push_back({QRectF(160, 20, 60, 40), Jpeg, 1600, nullptr});
    std::vector<bool> Drawn;
    const QString File = Write(Drawings, 1, &Drawn);
    EXPECT_EQ(Drawn, (std::vector<bool>{false, false, false, false, true}));
    EXPECT_EQ(Asked, 4);
    ExpectXrefPointsAtObjects(File);
    EXPECT_EQ(PdfTools::PageCount(File), 1);
    ASSERT_EQ(ListImages(File).size(), 1u);
    EXPECT_EQ(ListImages(File).front().Width, 240);
}

// A phone's JPEG goes in as its own bytes, stored as the camera held it; the page's placement
// turns it as its orientation says, for each of the eight, and any size of target.
TEST_F(SkPDFImagesTest, PhotosGoInAsTheyAreAndStandAsTheirOrientationSays)
{
    std::vector<TDrawing> Drawings;
    std::vector<QByteArray> Files;
    for (int Orientation = 1; Orientation <= 8; ++Orientation) {
        Files.push_back(
            Fixture(QStringLiteral("orientation-%1.jpg").arg(Orientation).toLatin1().constData()));
        const int Column = (Orientation - 1) % 4;
        const int Row = (Orientation - 1) / 4;
        Drawings.push_back({QRectF(10 + Column * 72, 20 + Row * 80, 60, 40), Files.back(), 1600, [] {
                                ADD_FAILURE() << "decoded";
                                return QImage();
                            }});
    }
    std::vector<bool> Drawn;
    const QString File = Write(Drawings, 1, &Drawn);
    EXPECT_EQ(Drawn, std::vector<bool>(8, true));
    ExpectXrefPointsAtObjects(File);
    const std::vector<TListedImage> Images = ListImages(File);
    ASSERT_EQ(Images.size(), 8u);
    for (int I = 0; I < 8; ++I) {
        EXPECT_EQ(Images[size_t(I)].Encoding, QLatin1String("jpeg")) << I + 1;
        EXPECT_EQ(Images[size_t(I)].Width, I + 1 >= 5 ? 40 : 60) << I + 1;
    }
    const QImage Page = PdfTools::Render(File, 1, 72);
    ASSERT_FALSE(Page.isNull());
    const QColor Quarters[] = {QColor(220, 30, 30), QColor(30, 180, 30), QColor(30, 30, 220),
                               QColor(240, 220, 40)};
    for (int I = 0; I < 8; ++I) {
        const QRectF& Target = Drawings[size_t(I)].Target;
        const QColor Seen[] = {At(Page, Target, 0.25, 0.25), At(Page, Target, 0.75, 0.25),
                               At(Page, Target, 0.25, 0.75), At(Page, Target, 0.75, 0.75)};
        for (int Q = 0; Q < 4; ++Q)
            EXPECT_TRUE(Near(Seen[Q], Quarters[Q], 40))
                << "orientation " << I + 1 << " quarter " << Q << ": " << Seen[Q].name().toStdString();
    }
}

// A JPEG with a segment of a length its kind does not allow is never passed on (a reader may show
// nothing where it stands): it goes in from its pixels, or, when it cannot be decoded, is not drawn.
TEST_F(SkPDFImagesTest, JpegsWithBrokenSegmentsAreDecodedInstead)
{
    const QByteArray Broken = Fixture("jpeg-restart-segment-length-2.jpg");
    const QByteArray Jpeg = Encode(TwoHalves(240, 160), "jpeg");
    // The same picture with its restart interval segment cut to the length 2.
    const QByteArray Cut = Jpeg.left(2) + QByteArray("\xff\xdd\x00\x02", 4) + Jpeg.mid(2);
    int Asked = 0;
    const std::vector<TDrawing> Drawings = {{QRectF(20, 20, 120, 80), Broken, 1600,
                                             [&] {
                                                 ++Asked;
                                                 return QImage();
                                             }},
                                            {QRectF(160, 20, 120, 80), Cut, 1600, [&] {
                                                 ++Asked;
                                                 return TwoHalves(240, 160);
                                             }}};
    std::vector<bool> Drawn;
    const QString File = Write(Drawings, 1, &Drawn);
    EXPECT_EQ(Drawn, (std::vector<bool>{false, true}));
    EXPECT_EQ(Asked, 2);
    const std::vector<TListedImage> Images = ListImages(File);
    ASSERT_EQ(Images.size(), 1u);
    const QImage Page = PdfTools::Render(File, 1, 72);
    EXPECT_TRUE(Near(At(Page, Drawings[1].Target, 0.25, 0.5), KRed));
}

// A page's pictures got ready together are decoded once each, on any thread, and drawn as they
// would have been; a JPEG that goes in as it is is not decoded, nor is one drawn again.
TEST_F(SkPDFImagesTest, PreparedPicturesAreDecodedOnceAndDrawnAlike)
{
    const QByteArray Jpeg = Encode(TwoHalves(240, 160), "jpeg");
    const QByteArray Png = Encode(TwoHalves(200, 100), "png");
    const QByteArray Large = Encode(TwoHalves(400, 200), "jpeg");
    const QByteArray Broken = Png.left(60);
    std::atomic<int> Decoded{0};
    std::atomic<int> Ahead{0}; // decoded by the preparation's threads
    const auto DecodeOf = [&](const QByteArray& Bytes, int MaxSide) {
        return [&Decoded, &Ahead, Bytes, MaxSide] {
            ++Decoded;
            Ahead += QThread::currentThread() != QCoreApplication::instance()->thread();
            const QImage Image = QImage::fromData(Bytes);
            return Image.width() > MaxSide ? Image.scaledToWidth(MaxSide) : Image;
        };
    };
    const std::vector<TDrawing> Drawings = {
        {QRectF(10, 10, 60, 40), Jpeg, 300, DecodeOf(Jpeg, 300), 0},
        {QRectF(80, 10, 60, 30), Png, 300, DecodeOf(Png, 300), 0},
        {QRectF(150, 10, 60, 30), Large, 300, DecodeOf(Large, 300), 0},
        {QRectF(10, 100, 60, 30), Broken, 300, DecodeOf(Broken, 300), 0},
        {QRectF(80, 100, 60, 30), Png, 300, DecodeOf(Png, 300), 0},
        {QRectF(150, 100, 60, 30), Large, 300, DecodeOf(Large, 300), 1},
    };
    std::vector<bool> Drawn;
    const QString File = Write(Drawings, 2, &Drawn, nullptr, true);
    EXPECT_EQ(Drawn, (std::vector<bool>{true, true, true, false, true, true}));
    EXPECT_EQ(Decoded, 3);
    EXPECT_EQ(Ahead, 3);
    ExpectXrefPointsAtObjects(File);
    QStringList Listed;
    for (const TListedImage& I : ListImages(File))
        Listed << QStringLiteral("%1 %2x%3 %4").arg(I.Page).arg(I.Width).arg(I.Height).arg(I.Encoding);
    EXPECT_EQ(Listed, (QStringList{"1 240x160 jpeg", "1 200x100 jpeg", "1 300x150 jpeg", "1 200x100 jpeg",
                                   "2 300x150 jpeg"}));
    const QImage Page = PdfTools::Render(File, 1, 72);
    EXPECT_TRUE(Near(At(Page, QRectF(150, 10, 60, 30), 0.25, 0.5), KRed));
    EXPECT_TRUE(Near(At(Page, QRectF(80, 100, 60, 30), 0.75, 0.5), KBlue));
}

// The document information goes in after the pictures have moved the objects, and still reads.
TEST_F(SkPDFImagesTest, MetadataStillReadsAfterPicturesMovedTheObjects)
{
    const QByteArray Jpeg = Encode(TwoHalves(240, 160), "jpeg");
    TSkPDFMetadata M;
    M.Title = QStringLiteral("Repair requests");
    M.Author = QStringLiteral("Dana Whitfield");
    const QString File = Write(
        {{QRectF(20, 20, 120, 80), Jpeg, 0, nullptr, 0}, {QRectF(20, 20, 120, 80), Jpeg, 0, nullptr, 1}}, 2,
        nullptr, &M);
    ExpectXrefPointsAtObjects(File);
    const auto Info = PdfTools::Info(File);
    EXPECT_EQ(Info.value(QStringLiteral("Title")), M.Title);
    EXPECT_EQ(Info.value(QStringLiteral("Author")), M.Author);
    EXPECT_EQ(Info.value(QStringLiteral("Pages")), QStringLiteral("2"));
}

// A frame header: precision, height, width and the components.
QByteArray Frame(uchar Marker, int Precision, int Height, int Width, int Components)
{
    QByteArray Body;
    Body += char(Precision);
    Body += char(Height >> 8);
    Body += char(Height & 0xff);
    Body += char(Width >> 8);
    Body += char(Width & 0xff);
    Body += char(Components);
    for (int I = 0; I < Components; ++I) {
        Body += char(I + 1);
        Body += char(0x11);
        Body += char(0);
    }
    return JpegSegment(Marker, Body);
}

struct THeaderCase
{
    const char* Name;
    QByteArray Bytes;
    bool PassesThrough;
};

// Only the JPEGs every reader shows right go in as they are; everything else is decoded.
TEST(SkPassThroughJpeg, TellsWhichJpegsGoInAsTheyAre)
{
    const QByteArray Soi("\xff\xd8");
    const QByteArray Eoi("\xff\xd9");
    const QByteArray App = JpegSegment(0xE0, "JFIF\0\1\1\0\0\1\0\1\0\0");
    // Three components, each with its tables, then the spectral selection and approximation.
    const QByteArray Scan = JpegSegment(0xDA, QByteArray("\3\1\0\2\0\3\0\0\x3f\0", 10)) + "data";
    const QByteArray GreyScan = JpegSegment(0xDA, QByteArray("\1\1\0\0\x3f\0", 6)) + "data";
    const QByteArray Tables =
        JpegSegment(0xC4, QByteArray(1, '\x10') + QByteArray(1, '\1') + QByteArray(15, '\0') + "a");
    const THeaderCase Cases[] = {
        {"baseline colour", Soi + App + Frame(0xC0, 8, 30, 40, 3) + Scan + Eoi, true},
        {"extended", Soi + Frame(0xC1, 8, 30, 40, 3) + Scan + Eoi, true},
        {"progressive grey", Soi + Frame(0xC2, 8, 30, 40, 1) + GreyScan + Eoi, true},
        // A scan of components the frame does not have: libjpeg refuses the file.
        {"grey frame, colour scan", Soi + Frame(0xC2, 8, 30, 40, 1) + Scan + Eoi, false},
        {"fill bytes", Soi + "\xff\xff" + Frame(0xC0, 8, 30, 40, 3).mid(1) + Scan + Eoi, true},
        {"cmyk", Soi + Frame(0xC0, 8, 30, 40, 4) + Scan + Eoi, false},
        {"12 bits", Soi + Frame(0xC1, 12, 30, 40, 3) + Scan + Eoi, false},
        {"lossless", Soi + Frame(0xC3, 8, 30, 40, 3) + Scan + Eoi, false},
        {"arithmetic", Soi + Frame(0xC9, 8, 30, 40, 3) + Scan + Eoi, false},
        {"height later", Soi + Frame(0xC0, 8, 0, 40, 3) + Scan + Eoi, false},
        {"cut off", Soi + Frame(0xC0, 8, 30, 40, 3) + Scan, false},
        {"cut in the scan, end marker in a comment",
         Soi + Frame(0xC0, 8, 30, 40, 3) + JpegSegment(0xFE, "\xff\xd9") + Scan, false},
        {"restarts and stuffed bytes",
         Soi + Frame(0xC0, 8, 30, 40, 3) + Scan +
             QByteArray("ab\xff\x00"
                        "cd\xff\xd0"
                        "ef",
                        10) +
             Eoi,
         true},
        {"progressive, tables between scans", Soi + Frame(0xC2, 8, 30, 40, 3) + Scan + Tables + Scan + Eoi,
         true},
        {"cut in the second scan", Soi + Frame(0xC2, 8, 30, 40, 3) + Scan + Tables + Scan, false},
        {"restart interval",
         Soi + JpegSegment(0xDD, QByteArray(2, '\0')) + Frame(0xC0, 8, 30, 40, 3) + Scan + Eoi, true},
        {"restart interval of length 2", Soi + JpegSegment(0xDD, {}) + Frame(0xC0, 8, 30, 40, 3) + Scan + Eoi,
         false},
        {"broken tables between scans",
         Soi + Frame(0xC2, 8, 30, 40, 3) + Scan + JpegSegment(0xC4, "tables") + Scan + Eoi, false},
        {"as many scans as encoders write",
         Soi + Frame(0xC2, 8, 30, 40, 3) + Scan.repeated(KMaxJpegScans) + Eoi, true},
        {"more scans", Soi + Frame(0xC2, 8, 30, 40, 3) + Scan.repeated(KMaxJpegScans + 1) + Eoi, false},
        {"scan first", Soi + Scan + Frame(0xC0, 8, 30, 40, 3) + Eoi, false},
        {"segment past the end", Soi + Frame(0xC0, 8, 30, 40, 3).left(8), false},
        {"not a marker", Soi + "xx" + Frame(0xC0, 8, 30, 40, 3) + Eoi, false},
        {"png", QByteArray("\x89PNG\r\n\x1a\n"), false},
        {"empty", QByteArray(), false},
    };
    for (const THeaderCase& C : Cases) {
        const std::optional<TSkJpegInfo> Info = SkPassThroughJpeg(C.Bytes);
        EXPECT_EQ(Info.has_value(), C.PassesThrough) << C.Name;
        if (Info) {
            EXPECT_EQ(Info->Width, 40) << C.Name;
            EXPECT_EQ(Info->Height, 30) << C.Name;
        }
    }
}

// A print keeps every picture it encoded until its PDF is written: each holds its own bytes and no
// spare room, and still decodes to the picture it was made from.
TEST(SkEncodeOpaqueJpeg, HoldsOnlyItsBytes)
{
    const QByteArray Jpeg = SkEncodeOpaqueJpeg(TwoHalves(1200, 900));
    ASSERT_FALSE(Jpeg.isEmpty());
    EXPECT_EQ(Jpeg.capacity(), Jpeg.size());
    const QImage Back = QImage::fromData(Jpeg, "JPG");
    EXPECT_EQ(Back.size(), QSize(1200, 900));
    EXPECT_TRUE(SkEncodeOpaqueJpeg(TwoHalves(40, 30, QImage::Format_ARGB32)).isEmpty());
}

} // namespace
