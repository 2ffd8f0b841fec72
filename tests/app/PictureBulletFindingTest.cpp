// A finding whose list has picture bullets opens with them, can be marked, and its marked text
// written back still has them.
#include "ReadRtfAsEditors.h"
#include "TextMarksFixture.h"
#include "platform/gui/Controls.h"

#include "app/FindingText.h"

#include "platform/richdoc/model/RDBrokenGraphic.h"
#include "platform/richdoc/model/RDGraphic.h"
#include "platform/richdoc/model/RDItem.h"
#include "platform/richdoc/model/RDMarkerItem.h"

#include <QFile>

namespace {

QString PictureBulletFinding()
{
    QFile File(QStringLiteral(BRIVONE_TEST_DATA "/pictures/red4x3.png"));
    const QByteArray Png = File.open(QIODevice::ReadOnly) ? File.readAll() : QByteArray();
    return QString::fromLatin1(
        "{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl{\\f0\\fswiss\\fcharset0 Arial;}"
        "{\\f3\\froman\\fcharset2 Symbol;}}"
        "{\\*\\listtable{\\*\\listpicture{\\shppict{\\pict\\picwgoal180\\pichgoal135\\pngblip " +
        Png.toHex() +
        "}}}{\\list\\listtemplateid1\\listsimple1{\\listlevel\\levelnfc23\\leveljc0\\levelstartat1"
        "\\levelpicture0{\\leveltext\\'01\\u-3913 ?;}{\\levelnumbers;}\\f3\\fi-360\\li720\\jclisttab\\tx720}"
        "\\listid1}}"
        "{\\*\\listoverridetable{\\listoverride\\listid1\\listoverridecount0\\ls1}}"
        "\\pard\\f0\\fs20 Noted at the roof:\\par"
        "\\pard{\\listtext\\f3\\'b7\\tab}\\ls1\\fi-360\\li720\\tx720 Cracked shingles\\par"
        "\\pard{\\listtext\\f3\\'b7\\tab}\\ls1\\fi-360\\li720\\tx720 Loose flashing at the corner\\par}");
}

// The pictures the markers show, as their pixel sizes.
QStringList BulletPictures(const TCustomRDData& Data)
{
    QStringList Out;
    for (int I = 0; I < Data.ItemCount(); ++I)
        if (auto* M = dynamic_cast<const TRDMarkerItemInfo*>(Data.GetItem(I))) {
            const TRDListLevel* L = M->GetLevelInfo(Data.GetRDStyle());
            const TRDGraphicFM* P = L && L->ListType == rdlstPicture ? L->Picture.Get() : nullptr;
            Out << (P ? QStringLiteral("%1x%2").arg(P->Width()).arg(P->Height()) : QStringLiteral("none"));
        }
    return Out;
}

// A finding written by a word processor with a phone's photo as its picture bullet and in its text:
// the JPEG stored lying (40 x 60) with EXIF orientation 6.
QString PhonePhotoFinding(const QByteArray& Jpeg)
{
    return QString::fromLatin1(
        "{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl{\\f0\\fswiss\\fcharset0 Arial;}"
        "{\\f3\\froman\\fcharset2 Symbol;}}"
        "{\\*\\listtable{\\*\\listpicture{\\shppict{\\pict\\picwgoal180\\pichgoal120\\jpegblip " +
        Jpeg.toHex() +
        "}}}{\\list\\listtemplateid1\\listsimple1{\\listlevel\\levelnfc23\\leveljc0\\levelstartat1"
        "\\levelpicture0{\\leveltext\\'01\\u-3913 ?;}{\\levelnumbers;}\\f3\\fi-360\\li720\\jclisttab\\tx720}"
        "\\listid1}}"
        "{\\*\\listoverridetable{\\listoverride\\listid1\\listoverridecount0\\ls1}}"
        "\\pard\\f0\\fs20 The gutter at the corner:\\par "
        "{\\pict\\jpegblip " +
        Jpeg.toHex() +
        "}\\par"
        "\\pard{\\listtext\\f3\\'b7\\tab}\\ls1\\fi-360\\li720\\tx720 Loose hanger\\par}");
}

// The pictures of a document's text, then of its bullets.
std::vector<const TRDRasterGraphicFM*> Pictures(const TCustomRDData& Data)
{
    std::vector<const TRDRasterGraphicFM*> Out;
    for (int I = 0; I < Data.ItemCount(); ++I)
        if (auto* Picture = dynamic_cast<const TRDGraphicItemInfo*>(Data.GetItem(I)))
            Out.push_back(dynamic_cast<const TRDRasterGraphicFM*>(Picture->Image.get()));
    for (int I = 0; I < Data.ItemCount(); ++I)
        if (auto* M = dynamic_cast<const TRDMarkerItemInfo*>(Data.GetItem(I))) {
            const TRDListLevel* L = M->GetLevelInfo(Data.GetRDStyle());
            Out.push_back(dynamic_cast<const TRDRasterGraphicFM*>(L ? L->Picture.Get() : nullptr));
        }
    return Out;
}

} // namespace

// A finding with a photo of the test data in its text and as its picture bullet.
class PhotoFindingTest : public WindowTest
{
protected:
    // Opens the finding; Shown has its two pictures, each of them there.
    void OpenPhotoFinding(const char* File)
    {
        QFile Source(QStringLiteral(BRIVONE_TEST_DATA "/pictures/") + QLatin1String(File));
        ASSERT_TRUE(Source.open(QIODevice::ReadOnly));
        Jpeg = Source.readAll();
        Open(WriteTemp(QStringLiteral("finding.tzmo"), ListWithTexts({PhonePhotoFinding(Jpeg)})));
        ASSERT_EQ(PanelsInOrder().size(), 1u);
        Panel = PanelsInOrder()[0];
        EXPECT_FALSE(Panel->TextIncomplete);
        Shown = Pictures(*Panel->Editor->RDData());
        ASSERT_EQ(Shown.size(), 2u);
        for (const TRDRasterGraphicFM* Picture : Shown)
            ASSERT_TRUE(Picture);
    }

    // Marks a word; the text written back holds the photo's file, as it came, wherever it has a
    // JPEG.
    void ExpectPhotoKeptWhenMarked()
    {
        Window->RichDocEdit1Enter(Panel->Editor);
        ASSERT_TRUE(SelectWord(Panel->Editor, QStringLiteral("hanger")));
        Window->btnUnderlineClick(Panel->btnUnderline);
        const QString Written = LinkedText(0);
        // The writer breaks picture data into lines.
        QString Data = Written;
        Data.remove(u'\r').remove(u'\n');
        const qsizetype Jpegs = Data.count(QStringLiteral("\\jpegblip"));
        EXPECT_GE(Jpegs, 2);
        EXPECT_EQ(Data.count(QString::fromLatin1(Jpeg.toHex()), Qt::CaseInsensitive), Jpegs)
            << Written.toStdString();
    }

    QByteArray Jpeg;
    TFindingPanel* Panel = nullptr;
    std::vector<const TRDRasterGraphicFM*> Shown;
};

// A phone's photo in a finding's text and as its picture bullet stands upright in the panel, and
// the text written back after marking holds the photo's file as it came.
TEST_F(PhotoFindingTest, PhonePhotosInFindingTextsStandUpright)
{
    ASSERT_NO_FATAL_FAILURE(OpenPhotoFinding("orientation-6.jpg"));
    for (const TRDRasterGraphicFM* Picture : Shown) {
        EXPECT_FALSE(Picture->IsPending());
        EXPECT_EQ(QSize(Picture->Width(), Picture->Height()), QSize(60, 40));
        const QImage& Pixels = Picture->Bitmap();
        ASSERT_EQ(Pixels.size(), QSize(60, 40));
        // Red top left, yellow bottom right, as the photo was taken.
        EXPECT_GT(Pixels.pixelColor(15, 10).red(), 180);
        EXPECT_LT(Pixels.pixelColor(15, 10).green(), 80);
        EXPECT_GT(Pixels.pixelColor(45, 30).green(), 180);
        EXPECT_GT(Pixels.pixelColor(45, 30).red(), 180);
    }
    ExpectPhotoKeptWhenMarked();
}

// A picture in a finding's text that would hold a decoder for minutes is never decoded: it shows
// as the broken picture, and the text written back after marking still holds its file.
TEST_F(PhotoFindingTest, HostileJpegsInFindingTextsAreKeptUndecoded)
{
    ASSERT_NO_FATAL_FAILURE(OpenPhotoFinding("progressive-scans-600.jpg"));
    for (const TRDRasterGraphicFM* Picture : Shown)
        EXPECT_TRUE(Picture->IsUndecoded());
    ExpectPhotoKeptWhenMarked();
}

// So is one built to hide a huge frame or thousands of scans behind a stuffed zero, or one of a few
// hundred bytes whose decoding would take gigabytes or hundreds of passes: it shows as the broken
// picture, and the text stays markable and keeps the picture's file.
TEST_F(WindowTest, DisguisedJpegsInFindingTextsShowBrokenAndAreKept)
{
    QByteArray Jpeg;
    TFindingPanel* Panel = nullptr;
    for (const char* Name :
         {"jpeg-decoy-hidden-scans.jpg", "jpeg-decoy-fill-byte-before-stuffed-zero.jpg",
          "jpeg-decoy-stuffed-zero-after-soi.jpg", "jpeg-first-scan-one-of-four-components.jpg",
          "jpeg-first-scan-one-of-three-components.jpg", "jpeg-first-scan-one-of-three-arithmetic.jpg",
          "jpeg-extended-scan-two-of-three.jpg", "jpeg-progressive-four-full-components.jpg",
          "jpeg-progressive-three-full-components.jpg", "jpeg-arithmetic-empty-scans.jpg",
          "jpeg-huffman-empty-scans.jpg", "jpeg-decoy-frame-behind-stuffed-zero.jpg"}) {
        SCOPED_TRACE(Name);
        QFile Source(QStringLiteral(BRIVONE_TEST_DATA "/pictures/") + QLatin1String(Name));
        ASSERT_TRUE(Source.open(QIODevice::ReadOnly));
        Jpeg = Source.readAll();
        const QString Finding = QStringLiteral("{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\pard\\f0 Loose hanger "
                                               "{\\pict\\jpegblip\\picw8\\pich8\\picwgoal600\\pichgoal600 ") +
                                QString::fromLatin1(Jpeg.toHex()) + QStringLiteral("}\\par}");
        Open(WriteTemp(QStringLiteral("finding.tzmo"), ListWithTexts({Finding})));
        ASSERT_EQ(PanelsInOrder().size(), 1u);
        Panel = PanelsInOrder()[0];
        EXPECT_FALSE(Panel->TextIncomplete);
        const TCustomRDData& Data = *Panel->Editor->RDData();
        int Pictures = 0;
        for (int I = 0; I < Data.ItemCount(); ++I)
            if (auto* Item = dynamic_cast<const TRDGraphicItemInfo*>(Data.GetItem(I))) {
                ++Pictures;
                const auto* Raster = dynamic_cast<const TRDRasterGraphicFM*>(Item->Image.get());
                EXPECT_TRUE(dynamic_cast<const TRDBrokenGraphicFM*>(Item->Image.get()) ||
                            (Raster && Raster->IsUndecoded()));
            }
        EXPECT_EQ(Pictures, 1);
    }
    // The last one, marked: the text written back holds the picture's file as it came.
    Window->RichDocEdit1Enter(Panel->Editor);
    ASSERT_TRUE(SelectWord(Panel->Editor, QStringLiteral("hanger")));
    Window->btnUnderlineClick(Panel->btnUnderline);
    QString Written = LinkedText(0);
    Written.remove(u'\r').remove(u'\n');
    EXPECT_TRUE(Written.contains(QString::fromLatin1(Jpeg.toHex()), Qt::CaseInsensitive));
}

TEST_F(WindowTest, PictureBulletFindingCanBeMarked)
{
    const QString Finding = PictureBulletFinding();
    Open(WriteTemp(QStringLiteral("finding.tzmo"), ListWithTexts({Finding})));
    ASSERT_EQ(PanelsInOrder().size(), 1u);
    TFindingPanel* Panel = PanelsInOrder()[0];
    EXPECT_FALSE(Panel->TextIncomplete);
    ASSERT_FALSE(Panel->Editor->ReadOnly());
    const QStringList Expected = {"4x3", "4x3"};
    EXPECT_EQ(BulletPictures(*Panel->Editor->RDData()), Expected);
    // The bullet's picture was read undecoded and decoded by the build task, off the main thread.
    for (int I = 0; I < Panel->Editor->RDData()->ItemCount(); ++I)
        if (auto* M = dynamic_cast<const TRDMarkerItemInfo*>(Panel->Editor->RDData()->GetItem(I))) {
            const TRDListLevel* L = M->GetLevelInfo(Panel->Editor->RDData()->GetRDStyle());
            const auto* Raster = dynamic_cast<const TRDRasterGraphicFM*>(L ? L->Picture.Get() : nullptr);
            ASSERT_TRUE(Raster);
            EXPECT_FALSE(Raster->IsPending());
            EXPECT_EQ(Raster->Bitmap().size(), QSize(4, 3));
        }

    Window->RichDocEdit1Enter(Panel->Editor);
    ASSERT_TRUE(SelectWord(Panel->Editor, QStringLiteral("corner")));
    Window->btnUnderlineClick(Panel->btnUnderline);
    ASSERT_NE(LinkedText(0), Finding) << "the marked text is written back";

    TRichDocRDData Back(nullptr);
    ASSERT_TRUE(ReadRtfAsEditorsWhole(LinkedText(0).toUtf8(), Back)) << LinkedText(0).toStdString();
    EXPECT_EQ(BulletPictures(Back), Expected) << LinkedText(0).toStdString();
    const auto Marked = StyleOfText(Back, QStringLiteral("corner"));
    ASSERT_TRUE(Marked);
    EXPECT_TRUE(Marked->Style.Contains(fsUnderline));
}

// A camera photo in a finding's text without a goal size is drawn at its own 3000 x 4000 pixels,
// more than the view can hold: the window keeps it no larger than the view holds and scales it up
// when painting, while the text still gives it its own size.
TEST_F(WindowTest, APictureDrawnPastTheViewIsKeptAtWhatTheViewHolds)
{
    QFile Source(QStringLiteral(BRIVONE_TEST_DATA "/pictures/photo-exif-orientation-6.jpg"));
    ASSERT_TRUE(Source.open(QIODevice::ReadOnly));
    const QString Rtf =
        QString::fromLatin1("{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}}\\pard\\f0 The attic:\\par "
                            "{\\pict\\jpegblip " +
                            Source.readAll().toHex() + "}\\par}");
    Open(WriteTemp(QStringLiteral("photo.tzmo"), ListWithTexts({Rtf})));
    ASSERT_EQ(PanelsInOrder().size(), 1u);
    TFindingPanel* Panel = PanelsInOrder()[0];
    const std::vector<const TRDRasterGraphicFM*> Shown = Pictures(*Panel->Editor->RDData());
    ASSERT_EQ(Shown.size(), 1u);
    ASSERT_TRUE(Shown[0]);
    EXPECT_FALSE(Shown[0]->IsPending());
    EXPECT_EQ(QSize(Shown[0]->Width(), Shown[0]->Height()), QSize(3000, 4000));
    const int Side = TextPictureSide(*Panel->Editor);
    ASSERT_GE(Side, int(Panel->Editor->width() * KTextPictureScale));
    ASSERT_LT(Side, 4000) << "the test assumes a view narrower than the photo";
    const QSize Kept = Shown[0]->Bitmap().size();
    EXPECT_LE(Kept.height(), Side + 1);
    EXPECT_GE(Kept.height(), Side - 1);
    EXPECT_NEAR(double(Kept.width()) / Kept.height(), 0.75, 0.01) << "upright, its shape kept";
}
