// The pictures of one text share a budget of pixels; pictures past it, and
// every picture of a read that defers decoding, keep their files undecoded.
#include "BuilderTestUtil.h"
#include "ReadRtfAsEditors.h"

#include "platform/richdoc/model/RDGraphic.h"
#include "platform/richdoc/model/RDPendingPictures.h"
#include "rtf/write/RDRTFSave.h"

#include <QBuffer>
#include <QPainter>
#include <gtest/gtest.h>

#include <algorithm>

using namespace buildertest;

namespace {

QByteArray Picture(const char* Name)
{
    return FileBytes(QStringLiteral(BRIVONE_TEST_DATA "/pictures/") + QLatin1String(Name));
}

QByteArray PngGroup(const QByteArray& File)
{
    return "{\\pict\\pngblip " + File.toHex() + "}";
}

// Three pictures whose headers claim 10000 x 10000 pixels each, and a small one.
QByteArray ThreeHugePictures()
{
    const QByteArray Huge = PngGroup(Picture("huge10000x10000.png"));
    return "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\pard " + Huge + Huge + Huge +
           PngGroup(Picture("red4x3.png")) + "\\par}";
}

std::vector<const TRDRasterGraphicFM*> Pictures(const TCustomRDData& Doc)
{
    std::vector<const TRDRasterGraphicFM*> Out;
    for (int I = 0; I < Doc.ItemCount(); ++I)
        if (auto* Item = dynamic_cast<const TRDGraphicItemInfo*>(Doc.GetItem(I)))
            Out.push_back(dynamic_cast<const TRDRasterGraphicFM*>(Item->Image.get()));
    return Out;
}

bool PaintsAnything(const TRDGraphicFM& Graphic)
{
    QImage Canvas(40, 30, QImage::Format_ARGB32);
    Canvas.fill(Qt::transparent);
    QPainter P(&Canvas);
    Graphic.Draw(P, QRectF(0, 0, 40, 30));
    P.end();
    for (int Y = 0; Y < Canvas.height(); ++Y)
        for (int X = 0; X < Canvas.width(); ++X)
            if (qAlpha(Canvas.pixel(X, Y)) != 0)
                return true;
    return false;
}

} // namespace

TEST(BuilderPictureBudget, PicturesPastTheBudgetKeepTheirFilesAndShowBroken)
{
    TRichDocRDData Doc(nullptr);
    Props(Doc).SetDeferPictureDecoding(true);
    ASSERT_TRUE(ReadRtfAsEditorsWhole(ThreeHugePictures(), Doc));
    const auto Read = Pictures(Doc);
    ASSERT_EQ(Read.size(), 4u);
    for (const TRDRasterGraphicFM* Picture : Read)
        EXPECT_TRUE(Picture->IsPending()) << "the budget counts the pixels a picture is decoded at";
    // Drawn at their own size, two fill the budget and are handed out for decoding; the third is
    // past it, and so is the small one after it.
    ASSERT_EQ(RDPendingPictureFiles(Doc, 1).size(), 2u);
    EXPECT_TRUE(Read[0]->IsPending());
    EXPECT_TRUE(Read[1]->IsPending());
    for (const TRDRasterGraphicFM* Past : {Read[2], Read[3]}) {
        EXPECT_FALSE(Past->IsPending());
        EXPECT_TRUE(Past->IsUndecoded());
        EXPECT_TRUE(PaintsAnything(*Past)) << "the broken-picture picture";
        EXPECT_EQ(Past->Problem(), QStringLiteral("The picture is not shown: with it, this text's pictures "
                                                  "would take more than 200 million pixels together"));
    }
    EXPECT_EQ(Read[0]->Problem(), QString()) << "a pending picture is not broken";
    EXPECT_EQ(Read[2]->Width(), 10000);
    EXPECT_EQ(Read[3]->Width(), 4);
    EXPECT_FALSE(PaintsAnything(*Read[0])) << "a pending picture leaves its place empty";
    // Written back as they came.
    QBuffer Out;
    Out.open(QIODevice::WriteOnly);
    ASSERT_TRUE(RDSaveRTFToDevice(Doc, Out, false, 0, nullptr));
    EXPECT_EQ(Out.data().count(Picture("huge10000x10000.png").toHex().toUpper()), 3);
    EXPECT_EQ(Out.data().count(Picture("red4x3.png").toHex().toUpper()), 1);
}

// An inspection text of many camera photos, each drawn six inches wide: what they are decoded at
// is far below the budget, however many pixels their files hold.
TEST(BuilderPictureBudget, ManyPhotosDrawnSmallAreAllDecoded)
{
    QImage Grey(4000, 3000, QImage::Format_RGB888);
    Grey.fill(QColor(128, 128, 128));
    QByteArray Photo;
    QBuffer Buffer(&Photo);
    Buffer.open(QIODevice::WriteOnly);
    ASSERT_TRUE(Grey.save(&Buffer, "JPEG", 10));
    const QByteArray Group =
        "{\\pict\\jpegblip\\picw4000\\pich3000\\picwgoal8640\\pichgoal6480 " + Photo.toHex() + "}";
    QByteArray Rtf = "{\\rtf1\\ansi\\pard ";
    constexpr int KPhotos = 40; // 480 million pixels in their files
    for (int I = 0; I < KPhotos; ++I)
        Rtf += Group + "\\par ";
    Rtf += "}";
    TRichDocRDData Doc(nullptr);
    Props(Doc).SetDeferPictureDecoding(true);
    ASSERT_TRUE(ReadRtfAsEditorsWhole(Rtf, Doc));
    const std::vector<TRDPictureFile> Files = RDPendingPictureFiles(Doc, 2);
    ASSERT_EQ(Files.size(), size_t(KPhotos));
    EXPECT_EQ(Files.back().Wanted, QSize(1152, 864));
    for (const TRDRasterGraphicFM* Read : Pictures(Doc))
        EXPECT_TRUE(Read->IsPending());
}

// Without deferring, pictures within the budget are decoded as they are read; the rest are
// never handed to a decoder.
TEST(BuilderPictureBudget, ADecodingReadStopsAtTheBudget)
{
    const QByteArray Small = PngGroup(Picture("red4x3.png"));
    const QByteArray Huge = PngGroup(Picture("huge10000x10000.png"));
    TRichDocRDData Doc(nullptr);
    ASSERT_TRUE(
        ReadRtfAsEditors("{\\rtf1\\ansi\\pard " + Small + Huge + Huge + Huge + Small + "\\par}", Doc));
    const auto Read = Pictures(Doc);
    // The first huge header carries no pixels: its decoding fails and it stays a broken
    // picture (no raster), but it took its share of the budget, so the next two are not
    // decoded.
    ASSERT_EQ(Read.size(), 5u);
    EXPECT_TRUE(Props(Doc).DroppedContent().IsEmpty());
    EXPECT_EQ(Read[0]->Bitmap().size(), QSize(4, 3));
    EXPECT_EQ(Read[1], nullptr);
    EXPECT_TRUE(Read[2]->IsUndecoded() && !Read[2]->IsPending());
    EXPECT_TRUE(Read[3]->IsUndecoded() && !Read[3]->IsPending());
    EXPECT_EQ(Read[4]->Bitmap().size(), QSize(4, 3));
}

TEST(BuilderPictureBudget, PendingPicturesAreDecodedElsewhereAndGivenBack)
{
    const QByteArray Red = Picture("red4x3.png");
    const QByteArray Photo = Picture("photo6x4.jpg");
    TRichDocRDData Doc(nullptr);
    Props(Doc).SetDeferPictureDecoding(true);
    const QByteArray Rtf = "{\\rtf1\\ansi\\pard " + PngGroup(Red) + "{\\pict\\jpegblip " + Photo.toHex() +
                           "}\\par\\trowd\\cellx2000\\intbl " + PngGroup(Red) + "\\cell\\row}";
    ASSERT_TRUE(ReadRtfAsEditorsWhole(Rtf, Doc));
    const std::vector<TRDPictureFile> Files = RDPendingPictureFiles(Doc, 1);
    ASSERT_EQ(Files.size(), 3u) << "the picture in the table's cell too";
    EXPECT_EQ(Files[0].Bytes, Red);
    EXPECT_EQ(Files[1].Bytes, Photo);
    EXPECT_EQ(Files[1].Wanted, QSize(6, 4));
    std::vector<QImage> Images;
    for (const TRDPictureFile& File : Files)
        Images.push_back(RDDecodePendingPicture(File));
    // A picture whose decoding failed becomes a broken picture.
    Images[2] = QImage();
    EXPECT_TRUE(RDApplyDecodedPictures(Doc, Files, Images));
    EXPECT_TRUE(RDPendingPictures(Doc).empty());
    const auto Read = Pictures(Doc);
    ASSERT_EQ(Read.size(), 2u);
    EXPECT_EQ(Read[0]->Bitmap().size(), QSize(4, 3));
    EXPECT_EQ(Read[1]->Bitmap().size(), QSize(6, 4));
    EXPECT_FALSE(RDApplyDecodedPictures(Doc, Files, Images)) << "nothing is pending any more";
    // A grey picture keeps its one byte a pixel.
    QImage Grey(40, 30, QImage::Format_Grayscale8);
    Grey.fill(128);
    QBuffer GreyPng;
    GreyPng.open(QIODevice::WriteOnly);
    ASSERT_TRUE(Grey.save(&GreyPng, "PNG"));
    EXPECT_EQ(RDDecodePendingPicture({GreyPng.data(), QSize()}).format(), QImage::Format_Grayscale8);
}

// A camera photo in a text is decoded at the size the text gives it, times the scale it is drawn
// at, not whole; the picture keeps its own size and file, and a change of format writes all of it.
TEST(BuilderPictureBudget, PendingPhotosAreDecodedAtTheSizeTheTextGivesThem)
{
    const QByteArray Phone = Picture("photo-exif-orientation-6.jpg"); // upright 3000 x 4000
    TRichDocRDData Doc(nullptr);
    Props(Doc).SetDeferPictureDecoding(true);
    // One inch by four thirds, and one at its own size.
    const QByteArray Rtf = "{\\rtf1\\ansi\\pard {\\pict\\jpegblip\\picwgoal1440\\pichgoal1920 " +
                           Phone.toHex() + "}{\\pict\\jpegblip " + Picture("photo6x4.jpg").toHex() +
                           "}\\par}";
    ASSERT_TRUE(ReadRtfAsEditorsWhole(Rtf, Doc));
    const std::vector<TRDPictureFile> Files = RDPendingPictureFiles(Doc, 2);
    ASSERT_EQ(Files.size(), 2u);
    EXPECT_EQ(Files[0].Wanted, QSize(192, 256));
    EXPECT_EQ(Files[1].Wanted, QSize(12, 8));
    const std::vector<QImage> Images = {RDDecodePendingPicture(Files[0]), RDDecodePendingPicture(Files[1])};
    EXPECT_EQ(Images[0].size(), QSize(192, 256));
    EXPECT_EQ(Images[1].size(), QSize(6, 4)) << "never more pixels than the picture holds";
    EXPECT_EQ(Images[0].format(), QImage::Format_RGB888) << "kept at three bytes a pixel";
    ASSERT_TRUE(RDApplyDecodedPictures(Doc, Files, Images));
    const TRDRasterGraphicFM* Photo = Pictures(Doc)[0];
    EXPECT_EQ(QSize(Photo->Width(), Photo->Height()), QSize(3000, 4000));
    EXPECT_EQ(Photo->Bitmap().size(), QSize(192, 256));
    QByteArray Saved;
    Photo->SaveToStream(Saved);
    EXPECT_EQ(Saved, Phone);
    TRDRasterGraphicFM AsPng(*Photo);
    AsPng.SetGraphicType(rdgtPNG);
    QByteArray Png;
    AsPng.SaveToStream(Png);
    EXPECT_EQ(QImage::fromData(Png, "PNG").size(), QSize(3000, 4000));
}

// A picture drawn larger than the view can hold is kept at most MaxSide pixels on its longer side,
// whatever its format; the text still draws it at its own size.
TEST(BuilderPictureBudget, PicturesDrawnPastTheViewAreKeptAtWhatItHolds)
{
    QByteArray Bmp;
    {
        QImage Blue(300, 200, QImage::Format_RGB32);
        Blue.fill(Qt::blue);
        QBuffer Out(&Bmp);
        Out.open(QIODevice::WriteOnly);
        ASSERT_TRUE(Blue.save(&Out, "BMP"));
    }
    const struct
    {
        const char* Name;
        QByteArray File;
        QSize Shown;
    } Cases[] = {
        {"JPEG turned upright", Picture("photo-exif-orientation-6.jpg"), QSize(3000, 4000)},
        {"PNG", Picture("formats/genuine-png-screenshot.png"), QSize(1280, 800)},
        {"PNG of 16-bit samples", Picture("formats/genuine-png-16bit-photo.png"), QSize(256, 192)},
        {"GIF", Picture("formats/genuine-gif-animated.gif"), QSize(160, 120)},
        {"ICO", Picture("formats/genuine-icon-256-png-bmp.ico"), QSize(256, 256)},
        {"TIFF", Picture("formats/genuine-tiff-lzw-photo.tif"), QSize(320, 240)},
        {"WebP", Picture("formats/genuine-webp-lossy-photo.webp"), QSize(640, 480)},
        {"BMP", Bmp, QSize(300, 200)},
    };
    constexpr int MaxSide = 64;
    for (const auto& Case : Cases) {
        SCOPED_TRACE(Case.Name);
        TRichDocRDData Doc(nullptr);
        Props(Doc).SetDeferPictureDecoding(true);
        ASSERT_TRUE(ReadRtfAsEditorsWhole("{\\rtf1\\ansi\\pard " + PngGroup(Case.File) + "\\par}", Doc));
        const std::vector<TRDPictureFile> Files = RDPendingPictureFiles(Doc, 1.5, MaxSide);
        ASSERT_EQ(Files.size(), 1u);
        const QSize Wanted = Files[0].Wanted;
        EXPECT_EQ(std::max(Wanted.width(), Wanted.height()), MaxSide);
        EXPECT_NEAR(double(Wanted.width()) / Wanted.height(),
                    double(Case.Shown.width()) / Case.Shown.height(), 0.05);
        const std::vector<QImage> Images = {RDDecodePendingPicture(Files[0])};
        ASSERT_FALSE(Images[0].isNull());
        // Enough pixels for the wanted size on both sides: one more where the other side rounds up.
        EXPECT_LE(std::max(Images[0].width(), Images[0].height()), MaxSide + 1);
        EXPECT_GE(std::max(Images[0].width(), Images[0].height()), MaxSide - 1);
        ASSERT_TRUE(RDApplyDecodedPictures(Doc, Files, Images));
        const TRDRasterGraphicFM* Kept = Pictures(Doc)[0];
        EXPECT_EQ(QSize(Kept->Width(), Kept->Height()), Case.Shown) << "drawn at its own size";
        EXPECT_EQ(Kept->Bitmap().size(), Images[0].size());
    }
}

// Pictures the view holds are wanted as before: at their size in the text times the scale.
TEST(BuilderPictureBudget, PicturesTheViewHoldsKeepTheirSize)
{
    TRichDocRDData Doc(nullptr);
    Props(Doc).SetDeferPictureDecoding(true);
    const QByteArray Rtf = "{\\rtf1\\ansi\\pard {\\pict\\jpegblip\\picwgoal1440\\pichgoal1920 " +
                           Picture("photo-exif-orientation-6.jpg").toHex() + "}{\\pict\\jpegblip " +
                           Picture("photo6x4.jpg").toHex() + "}\\par}";
    ASSERT_TRUE(ReadRtfAsEditorsWhole(Rtf, Doc));
    const std::vector<TRDPictureFile> Files = RDPendingPictureFiles(Doc, 1.5, 1200);
    ASSERT_EQ(Files.size(), 2u);
    EXPECT_EQ(Files[0].Wanted, QSize(144, 192));
    EXPECT_EQ(Files[1].Wanted, QSize(9, 6));
    EXPECT_EQ(RDDecodePendingPicture(Files[1]).size(), QSize(6, 4));
}
