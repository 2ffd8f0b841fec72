// A picture read from RTF is written back in the group it came in: the group's words as read,
// the picture's own bytes, and the copy that stood beside a shape's picture, however the data
// came (hexadecimal over many lines or in one run, binary) and wherever the buffer of the reader
// ends. Words that cannot be kept mark the read as dropped.
#include <gtest/gtest.h>

#include <QImage>
#include <QRegularExpression>

#include "FilledWrite.h"
#include "RTFWriteTestUtil.h"
#include "platform/richdoc/model/RDItem.h"
#include "platform/richdoc/model/RDPictureSource.h"
#include "rtf/read/builder/RDRTFReaderProperties.h"
#include "rtf/write/RDRTFSave.h"

namespace {

QByteArray Fixture(const char* Name)
{
    return TestDataFile(QStringLiteral("pictures/") + QLatin1String(Name));
}

// A PNG of some kilobytes, so that its hexadecimal data runs over several of the reader's buffers.
QByteArray NoisyPng()
{
    QImage Image(64, 48, QImage::Format_RGB32);
    quint32 Seed = 7;
    for (int Y = 0; Y < Image.height(); ++Y)
        for (int X = 0; X < Image.width(); ++X) {
            Seed = Seed * 1103515245u + 12345u;
            Image.setPixel(X, Y, Seed >> 8);
        }
    QByteArray Bytes;
    QBuffer Buffer(&Bytes);
    Buffer.open(QIODevice::WriteOnly);
    Image.save(&Buffer, "PNG");
    return Bytes;
}

QByteArray Hex(const QByteArray& Bytes)
{
    return Bytes.toHex().toUpper();
}

// Hexadecimal data in lines of 64 digits, as LibreOffice and Word write it.
QByteArray HexLines(const QByteArray& Bytes)
{
    const QByteArray Digits = Bytes.toHex();
    QByteArray Lines;
    for (qsizetype At = 0; At < Digits.size(); At += 64)
        Lines += "\r\n" + Digits.mid(At, 64);
    return Lines;
}

QByteArray InText(const QByteArray& Body)
{
    return "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}}\\f0\\fs22 Water stains.\\par " + Body + "\\par}";
}

const QByteArray KPicProp =
    "{\\*\\picprop\\shplid1025{\\sp{\\sn shapeType}{\\sv 75}}{\\sp{\\sn fFlipV}{\\sv 1}}"
    "{\\sp{\\sn wzDescription}{\\sv Crack at the lintel}}}";

struct TGroupCase
{
    const char* Name;
    // The picture's groups as another program wrote them, and as this program writes them back.
    QByteArray Read;
    QByteArray Written;
};

void PrintTo(const TGroupCase& Case, std::ostream* Out)
{
    *Out << Case.Name;
}

std::vector<TGroupCase> GroupCases()
{
    const QByteArray Jpeg = Fixture("photo6x4.jpg");
    const QByteArray Png = NoisyPng();
    const QByteArray Words = KPicProp +
                             "\\picscalex50\\picscaley50\\piccropl10\\piccropr20\\piccropt0\\piccropb5"
                             "\\picw6\\pich4\\picwgoal90\\pichgoal60";
    const QByteArray Wmf = "{\\nonshppict{\\pict\\picscalex50\\picscaley50\\picw159\\pich106\\picwgoal90"
                           "\\pichgoal60\\wmetafile8\r\n0100090000032a0000000000}}";
    return {
        {"WordProcessorPhotoInLines", "{\\pict" + Words + "\\jpegblip" + HexLines(Jpeg) + "}",
         "{\\pict" + Words + "\\jpegblip\r\n" + Hex(Jpeg) + "}"},
        {"ShapePictureWithItsCopy", "{\\*\\shppict{\\pict" + Words + "\\jpegblip " + Hex(Jpeg) + "}}" + Wmf,
         "{\\*\\shppict{\\pict" + Words + "\\jpegblip " + Hex(Jpeg) + "}}" + Wmf},
        {"UndecodableShapePictureWithItsCopy",
         "{\\*\\shppict{\\pict{\\*\\blipuid 00112233445566778899aabbccddeeff}\\emfblip 0100000058000000}}" +
             Wmf,
         "{\\*\\shppict{\\pict{\\*\\blipuid 00112233445566778899aabbccddeeff}\\emfblip 0100000058000000}}" +
             Wmf},
        {"WordsAfterLongData", "{\\pict\\pngblip " + Png.toHex() + "\r\n{\\*\\blipuid 0f0e}\\bliptag255}",
         "{\\pict\\pngblip {\\*\\blipuid 0f0e}\\bliptag255 " + Hex(Png) + "}"},
        {"BinaryData",
         "{\\pict\\pngblip\\picw64\\pich48 \\bin" + QByteArray::number(Png.size()) + " " + Png +
             "{\\*\\blipuid 0a}}",
         "{\\pict\\pngblip\\picw64\\pich48 {\\*\\blipuid 0a}" + Hex(Png) + "}"},
        {"BinaryDataInItsOwnGroup",
         "{\\pict\\pngblip\\picw64\\pich48 {\\bin" + QByteArray::number(Png.size()) + " " + Png + "}}",
         "{\\pict\\pngblip\\picw64\\pich48 " + Hex(Png) + "}"},
        {"DeviceIndependentBitmap",
         "{\\pict\\dibitmap0\\wbmwidthbytes16\\picw5\\pich3\\piccropl1 " +
             Fixture("green5x3.bmp").mid(14).toHex() + "}",
         "{\\pict\\dibitmap0\\wbmwidthbytes16\\picw5\\pich3\\piccropl1 " +
             Hex(Fixture("green5x3.bmp").mid(14)) + "}"},
    };
}

class PictureGroups : public testing::TestWithParam<TGroupCase>
{};

TEST_P(PictureGroups, ComeBackAsTheyCame)
{
    const TGroupCase& C = GetParam();
    TTestDoc Doc;
    ASSERT_TRUE(ReadRtf(Doc, InText(C.Read)));
    EXPECT_TRUE(RTFReaderPropertiesOf(Doc)->DroppedContent().IsEmpty());
    const TSaveResult First = SaveDoc(Doc);
    ASSERT_TRUE(First.Ok);
    EXPECT_NE(First.Rtf.find(C.Written.toStdString()), std::string::npos) << First.Rtf.substr(0, 3000);
    // Written with the picture's data left out, the same text once the data is put back.
    QByteArray Lean;
    TRDRTFPictureRuns Runs;
    ASSERT_TRUE(RDSaveRTFAsControlToBytes(Doc, Lean, nullptr, &Runs));
    EXPECT_EQ(Runs.size(), 1u);
    EXPECT_EQ(FilledWrite(Lean, Runs).value_or("out of order").toStdString(), First.Rtf);
    // Read again, the same picture at the same size, and the same text written.
    TTestDoc Again;
    ASSERT_TRUE(ReadRtf(Again, QByteArray::fromStdString(First.Rtf)));
    EXPECT_TRUE(RTFReaderPropertiesOf(Again)->DroppedContent().IsEmpty());
    EXPECT_EQ(SaveDoc(Again).Rtf, First.Rtf);
    const auto Picture = [](const TCustomRDData& D) -> const TRDGraphicItemInfo* {
        for (int I = 0; I < D.ItemCount(); ++I)
            if (const auto* Item = dynamic_cast<const TRDGraphicItemInfo*>(D.GetItem(I)))
                return Item;
        return nullptr;
    };
    const TRDGraphicItemInfo* Before = Picture(Doc);
    const TRDGraphicItemInfo* After = Picture(Again);
    ASSERT_TRUE(Before && After);
    EXPECT_EQ(After->ImageWidth, Before->ImageWidth);
    EXPECT_EQ(After->ImageHeight, Before->ImageHeight);
    EXPECT_EQ(After->Image->Width(), Before->Image->Width());
    EXPECT_EQ(After->Image->GraphicType(), Before->Image->GraphicType());
}

INSTANTIATE_TEST_SUITE_P(Cases, PictureGroups, testing::ValuesIn(GroupCases()),
                         [](const testing::TestParamInfo<TGroupCase>& Info) {
                             return std::string(Info.param.Name);
                         });

// Writing binary data keeps the group's words the same; reading it back gives the same group.
TEST(PictureGroupsWrite, BinaryOptionWritesTheSameWordsAroundBinaryData)
{
    const QByteArray Jpeg = Fixture("photo6x4.jpg");
    TTestDoc Doc;
    Doc.GetRootProperties()->RTFOptions.Include(rdrtfSavePicturesBinary);
    ASSERT_TRUE(ReadRtf(Doc, InText("{\\pict" + KPicProp + "\\piccropl7\\jpegblip " + Hex(Jpeg) + "}")));
    const TSaveResult Binary = SaveDoc(Doc);
    // Binary data is written where it goes even when it could be left out.
    QByteArray Inline;
    TRDRTFPictureRuns Runs;
    ASSERT_TRUE(RDSaveRTFAsControlToBytes(Doc, Inline, nullptr, &Runs));
    EXPECT_TRUE(Runs.empty());
    EXPECT_EQ(Inline.toStdString(), Binary.Rtf);
    const std::string Expected = "{\\pict" + KPicProp.toStdString() + "\\piccropl7\\jpegblip {\\bin" +
                                 std::to_string(Jpeg.size()) + " " + Jpeg.toStdString() + "}}";
    EXPECT_NE(Binary.Rtf.find(Expected), std::string::npos);
    TTestDoc Again;
    Again.GetRootProperties()->RTFOptions.Include(rdrtfSavePicturesBinary);
    ASSERT_TRUE(ReadRtf(Again, QByteArray::fromStdString(Binary.Rtf)));
    EXPECT_EQ(SaveDoc(Again).Rtf, Binary.Rtf);
}

// A group whose words are more than the reader keeps, and a copy beside no shape's picture that
// was placed, cannot be written back whole: the read says so.
TEST(PictureGroupsWrite, WhatCannotBeKeptMarksTheReadAsDropped)
{
    const QByteArray Jpeg = Hex(Fixture("photo6x4.jpg"));
    const QByteArray Huge =
        "{\\*\\picprop{\\sp{\\sn wzDescription}{\\sv " + QByteArray(1100 * 1024, 'a') + "}}}";
    const struct
    {
        const char* Name;
        QByteArray Body;
        bool Dropped;
    } Cases[] = {
        {"words past the limit", "{\\pict" + Huge + "\\jpegblip " + Jpeg + "}", true},
        {"two copies beside one picture",
         "{\\*\\shppict{\\pict\\jpegblip " + Jpeg +
             "}}{\\nonshppict{\\pict\\wmetafile8 0100}}"
             "{\\nonshppict{\\pict\\wmetafile8 0200}}",
         true},
        {"a copy read in place of a damaged shape's picture",
         "{\\*\\shppict{\\pict\\jpegblip zz}}{\\nonshppict{\\pict\\jpegblip " + Jpeg + "}}", true},
        // The escape's digit and the digits after it are all data.
        {"data an escape starts", "{\\pict\\jpegblip \\'66" + Jpeg.mid(1) + "}", true},
        {"words within the limit", "{\\pict" + KPicProp + "\\jpegblip " + Jpeg + "}", false},
    };
    for (const auto& C : Cases) {
        SCOPED_TRACE(C.Name);
        TTestDoc Doc;
        ReadRtf(Doc, InText(C.Body));
        EXPECT_EQ(!RTFReaderPropertiesOf(Doc)->DroppedContent().IsEmpty(), C.Dropped);
    }
}

} // namespace

namespace {

// The groups from the first "{\*\shppict" to the end of the "{\nonshppict ...}" after it, with
// their data (long runs of hexadecimal digits) left out.
QString ShapePictureWords(const QByteArray& Rtf)
{
    const qsizetype Start = Rtf.indexOf("{\\*\\shppict");
    const qsizetype Copy = Rtf.indexOf("{\\nonshppict", Start);
    if (Start < 0 || Copy < 0)
        return {};
    qsizetype End = Copy;
    for (int Depth = 0; End < Rtf.size(); ++End) {
        Depth += Rtf[End] == '{' ? 1 : Rtf[End] == '}' ? -1 : 0;
        if (Depth == 0)
            break;
    }
    static const QRegularExpression KData(QStringLiteral("(?<![A-Za-z0-9\\\\-])[0-9a-fA-F\\r\\n]{32,}"));
    return QString::fromLatin1(Rtf.mid(Start, End + 1 - Start)).remove(KData);
}

} // namespace

// A cropped picture with a description, as LibreOffice writes it: a shape's picture with its
// metafile copy beside it.
TEST(PictureGroupsWrite, LibreOfficePictureKeepsItsWords)
{
    const QByteArray Rtf = TestDataFile(QStringLiteral("rtf/write/libreoffice-cropped-picture.rtf"));
    ASSERT_NE(Rtf.indexOf("\\piccropl"), -1);
    TTestDoc Doc;
    ASSERT_TRUE(ReadRtf(Doc, Rtf));
    EXPECT_TRUE(RTFReaderPropertiesOf(Doc)->DroppedContent().IsEmpty());
    const TSaveResult Written = SaveDoc(Doc);
    ASSERT_TRUE(Written.Ok);
    const QString Words = ShapePictureWords(Rtf);
    ASSERT_TRUE(Words.contains(QStringLiteral("wzName}{\\sv Crack at the lintel"))) << Words.toStdString();
    ASSERT_TRUE(Words.contains(QStringLiteral("\\wmetafile8"))) << Words.toStdString();
    EXPECT_EQ(ShapePictureWords(QByteArray::fromStdString(Written.Rtf)), Words);
}

// The data of pictures in a table's cells and in a footnote is left out too, and put back in
// the order of the text it is the same text as written whole.
TEST(PictureGroupsWrite, DataLeftOutOfCellsAndNotesGoesBackInOrder)
{
    const QByteArray Png = Hex(NoisyPng());
    const QByteArray Jpeg = Hex(Fixture("photo6x4.jpg"));
    const QByteArray Rtf =
        "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}}\\f0\\fs22 Roof{\\pict\\pngblip " + Png +
        "}{\\pict\\jpegblip " + Jpeg +
        "}\\par\\trowd\\cellx2000\\cellx4000\\pard\\intbl Gutter{\\pict\\jpegblip " + Jpeg +
        "}\\cell\\pard\\intbl Eave\\cell\\row\\pard Stairs{\\super\\chftn}{\\footnote\\pard"
        "{\\super\\chftn} Loose {\\pict\\pngblip " +
        Png + "}\\par}\\par}";
    TTestDoc Doc;
    ASSERT_TRUE(ReadRtf(Doc, Rtf));
    const TSaveResult Whole = SaveDoc(Doc);
    ASSERT_TRUE(Whole.Ok);
    QByteArray Lean;
    TRDRTFPictureRuns Runs;
    ASSERT_TRUE(RDSaveRTFAsControlToBytes(Doc, Lean, nullptr, &Runs));
    EXPECT_EQ(Runs.size(), 4u);
    EXPECT_EQ(FilledWrite(Lean, Runs).value_or("out of order").toStdString(), Whole.Rtf);
    EXPECT_EQ(Lean.indexOf(Png.left(64)), -1);
    EXPECT_EQ(Lean.indexOf(Jpeg.left(64)), -1);
}
