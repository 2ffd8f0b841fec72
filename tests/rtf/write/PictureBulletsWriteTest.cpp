// Picture bullets: the list table's pictures become the pictures of list levels, are shown by
// the markers and are written back as picture bullets.
#include "ReadRtfAsEditors.h"
#include <gtest/gtest.h>

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>

#include "LibreOfficeConvert.h"
#include "RTFWriteTestUtil.h"
#include "platform/richdoc/model/RDMarkerItem.h"
#include "rtf/read/builder/RDRTFReaderProperties.h"
#include "rtf/write/RDRTFWriteLists.h"

namespace {

QByteArray PngHex(QColor Color, int W, int H)
{
    QImage Img(W, H, QImage::Format_ARGB32);
    Img.fill(Color);
    QByteArray Png;
    QBuffer Buffer(&Png);
    Buffer.open(QIODevice::WriteOnly);
    Img.save(&Buffer, "PNG");
    return Png.toHex().toUpper();
}

QByteArray PictGroup(const QByteArray& Hex)
{
    return "{\\pict\\picscalex100\\picscaley100\\picw317\\pich317\\picwgoal180\\pichgoal180\\pngblip " + Hex +
           "}";
}

QByteArray ListLevel(int Picture)
{
    return "{\\listlevel\\levelnfc23\\leveljc0\\levelfollow0\\levelstartat1\\levelpicture" +
           QByteArray::number(Picture) +
           "{\\leveltext\\'01\\u-3913 ?;}{\\levelnumbers;}\\f3\\fs20\\fi-360\\li720\\jclisttab\\tx720}";
}

// As a word processor writes them: the pictures first in the list table (one wrapped as a
// shape's picture), two lists naming them by number.
QByteArray WordPictureBullets(const QByteArray& ListPictures, const QByteArray& Level1,
                              const QByteArray& Level2)
{
    return "{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl{\\f0\\fswiss\\fcharset0 Arial;}"
           "{\\f3\\froman\\fcharset2 Symbol;}}"
           "{\\*\\listtable" +
           ListPictures + "{\\list\\listtemplateid1\\listsimple1" + Level1 + "\\listid11}" +
           "{\\list\\listtemplateid2\\listsimple1" + Level2 + "\\listid22}}" +
           "{\\*\\listoverridetable{\\listoverride\\listid11\\listoverridecount0\\ls1}"
           "{\\listoverride\\listid22\\listoverridecount0\\ls2}}"
           "\\pard\\f0\\fs22 Roof\\par "
           "{\\listtext\\pard\\plain\\f3\\'b7\\tab}\\pard\\ls1\\fi-360\\li720\\tx720 Loose shingles\\par "
           "{\\listtext\\pard\\plain\\f3\\'b7\\tab}\\pard\\ls1\\fi-360\\li720\\tx720 Missing flashing\\par "
           "{\\listtext\\pard\\plain\\f3\\'b7\\tab}\\pard\\ls2\\fi-360\\li720\\tx720 Gutter leaks\\par "
           "\\pard After\\par}";
}

QByteArray KRed = PngHex(Qt::red, 12, 6);
QByteArray KBlue = PngHex(Qt::blue, 8, 8);

QByteArray WordDocument()
{
    return WordPictureBullets("{\\*\\listpicture{\\shppict" + PictGroup(KRed) +
                                  "}{\\nonshppict{\\pict\\wmetafile8 "
                                  "0100}}" +
                                  PictGroup(KBlue) + "}",
                              ListLevel(0), ListLevel(1));
}

// The levels the markers show: their type and picture size ("text" for a marker whose level
// shows text).
QStringList MarkerPictures(TCustomRDData& Doc)
{
    QStringList Out;
    for (int I = 0; I < Doc.ItemCount(); ++I) {
        auto* M = dynamic_cast<const TRDMarkerItemInfo*>(Doc.GetItem(I));
        if (!M)
            continue;
        const TRDListLevel* L = M->GetLevelInfo(Doc.GetRDStyle());
        if (!L || L->ListType != rdlstPicture || !L->Picture) {
            Out << QStringLiteral("text");
            continue;
        }
        const TRDGraphicFM* P = L->Picture.Get();
        const QImage& Bitmap = static_cast<const TRDRasterGraphicFM*>(P)->Bitmap();
        Out << QStringLiteral("%1x%2 %3")
                   .arg(P->Width())
                   .arg(P->Height())
                   .arg(Bitmap.pixelColor(0, 0).name());
    }
    return Out;
}

std::string Write(TCustomRDData& Doc)
{
    RDSeedListIds(7);
    TSaveResult R = SaveDoc(Doc);
    EXPECT_TRUE(R.Ok);
    return R.Rtf;
}

int Count(const std::string& Text, const std::string& Part)
{
    int N = 0;
    for (auto Pos = Text.find(Part); Pos != std::string::npos; Pos = Text.find(Part, Pos + 1))
        ++N;
    return N;
}

const QStringList KExpected = {"12x6 #ff0000", "12x6 #ff0000", "8x8 #0000ff"};

} // namespace

TEST(PictureBullets, ReadFromTheListTable)
{
    TTestDoc Doc;
    ASSERT_TRUE(ReadRtfAsEditorsWhole(WordDocument(), Doc));
    EXPECT_EQ(MarkerPictures(Doc), KExpected);
    // The size the bullet is shown at.
    const TRDListLevel* L = Doc.Style().ListStyles.GetItem(0)->GetLevel(0);
    ASSERT_NE(L, nullptr);
    EXPECT_EQ(L->Font.Size, 10);
}

TEST(PictureBullets, WrittenBackAsPictureBullets)
{
    TTestDoc A;
    ASSERT_TRUE(ReadRtfAsEditorsWhole(WordDocument(), A));
    const std::string First = Write(A);
    // The list table holds each picture once, the levels name them, and the paragraphs refer
    // to their lists with the picture where older readers look for the marker.
    EXPECT_NE(First.find("{\\*\\listtable{\\*\\listpicture{\\shppict{\\pict"), std::string::npos) << First;
    EXPECT_EQ(Count(First, "\\levelpicture0"), 1) << First;
    EXPECT_EQ(Count(First, "\\levelpicture1"), 1) << First;
    EXPECT_EQ(Count(First, "{\\listtext\\pard\\plain {\\pict"), 3) << First;
    EXPECT_NE(First.find("\\tab}\\ls2\\ilvl0 "), std::string::npos) << First;

    TTestDoc B;
    ASSERT_TRUE(ReadRtfAsEditorsWhole(QByteArray::fromStdString(First), B)) << First;
    EXPECT_EQ(MarkerPictures(B), KExpected);
    EXPECT_EQ(Write(B), First);
}

TEST(PictureBullets, OnePictureForLevelsThatShowTheSame)
{
    TTestDoc Doc;
    ASSERT_TRUE(ReadRtfAsEditorsWhole(
        WordPictureBullets("{\\*\\listpicture" + PictGroup(KRed) + PictGroup(KRed) + "}", ListLevel(0),
                           ListLevel(1)),
        Doc));
    const std::string Rtf = Write(Doc);
    EXPECT_EQ(Count(Rtf, "\\levelpicture0"), 2) << Rtf;
    EXPECT_EQ(Count(Rtf, "\\levelpicture1"), 0) << Rtf;
    // One picture in the list table, one in each of the three markers.
    EXPECT_EQ(Count(Rtf, "{\\pict"), 4) << Rtf;
}

// A picture bullet whose picture cannot be had shows its text, and the read says so.
TEST(PictureBullets, LostPictureShowsTheTextAndMarksTheRead)
{
    struct TCase
    {
        const char* Name;
        QByteArray ListPictures;
    };
    const TCase Cases[] = {
        {"no pictures", ""},
        {"index past the pictures", "{\\*\\listpicture" + PictGroup(KRed) + "}"},
        {"damaged data", "{\\*\\listpicture" + PictGroup(KRed) + PictGroup("89504E470D0A1A0A0000") + "}"},
        {"data that is no hex", "{\\*\\listpicture" + PictGroup(KRed) + "{\\pict\\pngblip zz}}"},
    };
    for (const TCase& C : Cases) {
        SCOPED_TRACE(C.Name);
        TTestDoc Doc;
        ASSERT_TRUE(ReadRtfAsEditors(WordPictureBullets(C.ListPictures, ListLevel(0), ListLevel(1)), Doc));
        const QStringList Shown = MarkerPictures(Doc);
        ASSERT_EQ(Shown.size(), 3);
        EXPECT_EQ(Shown.last(), "text");
        EXPECT_TRUE(RTFReaderPropertiesOf(Doc)->DroppedContent().Contains(rdrtfdcList));
        const TRDListLevel* L = Doc.Style().ListStyles.GetItem(1)->GetLevel(0);
        ASSERT_NE(L, nullptr);
        EXPECT_EQ(L->ListType, rdlstUnicodeBullet);
    }
}

TEST(PictureBullets, HostileListPicturesDoNotHurt)
{
    QByteArray Many = "{\\*\\listpicture";
    for (int I = 0; I < 1200; ++I)
        Many += "{\\pict\\pngblip 00}";
    Many += "}";
    const QByteArray Cases[] = {
        WordPictureBullets(Many, ListLevel(0), ListLevel(1100)),
        WordPictureBullets("{\\*\\listpicture{\\pict{\\pict\\pngblip " + KRed + "}\\pngblip " + KRed + "}}",
                           ListLevel(0), ListLevel(-5)),
        WordPictureBullets("{\\*\\listpicture" + PictGroup(KRed) + "}", ListLevel(2147483647),
                           ListLevel(-2147483647)),
        // Out of place: in a paragraph, inside a field instruction, twice nested.
        "{\\rtf1 Text {\\*\\listpicture" + PictGroup(KRed) + "} more{\\field{\\*\\fldinst {\\*\\listpicture" +
            PictGroup(KRed) + "}}{\\fldrslt r}}\\par}",
        "{\\rtf1{\\*\\listtable{\\*\\listpicture{\\*\\listpicture" + PictGroup(KRed) + "}}}Text\\par}",
    };
    QFile Seed(QStringLiteral(BRIVONE_TEST_DATA "/rtf/hostile/picture_bullets.rtf"));
    ASSERT_TRUE(Seed.open(QIODevice::ReadOnly));
    const QByteArray SeedRtf = Seed.readAll();
    for (const QByteArray& Rtf : Cases) {
        TTestDoc Doc;
        EXPECT_TRUE(ReadRtfAsEditors(Rtf, Doc));
        EXPECT_TRUE(SaveDoc(Doc).Ok);
    }
    // Pictures nested, damaged, out of place and named out of range, also by an override.
    TTestDoc Doc;
    ASSERT_TRUE(ReadRtfAsEditors(SeedRtf, Doc));
    const QStringList Shown = MarkerPictures(Doc);
    ASSERT_FALSE(Shown.isEmpty());
    EXPECT_EQ(Shown.first(), "6x6 #c81e1e");
    EXPECT_EQ(Shown.count("text"), Shown.size() - 1) << Shown.join(u',').toStdString();
    EXPECT_TRUE(RTFReaderPropertiesOf(Doc)->DroppedContent().Contains(rdrtfdcList));
    const std::string Rtf = Write(Doc);
    TTestDoc Back;
    ASSERT_TRUE(ReadRtfAsEditors(QByteArray::fromStdString(Rtf), Back));
    EXPECT_EQ(MarkerPictures(Back), MarkerPictures(Doc));
}

// A shared style collection read twice keeps each document's pictures: list styles whose
// pictures differ are never taken for one another.
TEST(PictureBullets, ListsWithOtherPicturesStayApart)
{
    TTestDoc First;
    ASSERT_TRUE(ReadRtfAsEditorsWhole(WordDocument(), First));
    TRichDocRDData Second(First.GetRDStyle());
    ASSERT_TRUE(ReadRtfAsEditorsWhole(
        WordPictureBullets("{\\*\\listpicture" + PictGroup(KBlue) + PictGroup(KRed) + "}", ListLevel(0),
                           ListLevel(1)),
        Second));
    EXPECT_EQ(MarkerPictures(First), KExpected);
    EXPECT_EQ(MarkerPictures(Second), (QStringList{"8x8 #0000ff", "8x8 #0000ff", "12x6 #ff0000"}));
}

// Without list tables (a nested write) a picture marker writes its picture only.
TEST(PictureBullets, WithoutListTablesOnlyThePicture)
{
    TTestDoc Doc;
    ASSERT_TRUE(ReadRtfAsEditorsWhole(WordDocument(), Doc));
    int MarkerNo = -1;
    for (int I = 0; I < Doc.ItemCount() && MarkerNo < 0; ++I)
        if (Doc.GetItemStyle(I) == rdsoListMarker)
            MarkerNo = I;
    ASSERT_GE(MarkerNo, 0);
    TRDRTFSavingData SavingData;
    QByteArray Out;
    Doc.GetItem(MarkerNo)->SaveRTF(Out, &Doc, MarkerNo, 0, SavingData, rdrtfdtMain, false);
    EXPECT_TRUE(Out.startsWith("{\\pict")) << Out.constData();
    EXPECT_TRUE(Out.endsWith("}")) << Out.constData();
    EXPECT_EQ(Out.count("{"), 1) << Out.constData();
}

// LibreOffice reads our picture bullets as picture bullets (image list levels in its own
// document format). Opt-in (BRIVONE_LIBREOFFICE_TEST).
TEST(PictureBullets, LibreOfficeReadsThemAsPictureBullets)
{
    REQUIRE_LIBREOFFICE();
    TTestDoc Doc;
    ASSERT_TRUE(ReadRtfAsEditorsWhole(WordDocument(), Doc));
    QTemporaryDir Dir;
    ASSERT_TRUE(Dir.isValid());
    const QString RtfFile = Dir.filePath(QStringLiteral("doc.rtf"));
    ASSERT_TRUE(Doc.SaveRTF(RtfFile, false, TAlphaColorNull, nullptr));
    const QString Xml =
        LibreOfficeConvert(RtfFile, Dir.path(), QStringLiteral("fodt"), QStringLiteral("fodt"));
    ASSERT_FALSE(Xml.isNull()) << "LibreOffice could not convert the file";
    EXPECT_GE(Xml.count(QStringLiteral("<text:list-level-style-image")), 2) << Xml.toStdString();
    EXPECT_TRUE(Xml.contains(QStringLiteral("Missing flashing")));
}
