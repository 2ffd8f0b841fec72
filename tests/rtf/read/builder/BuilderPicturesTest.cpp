// Pictures in RTF: the parser's picture data (hex, binary, damaged) and the
// builder's picture items with their display sizes.
#include <QBuffer>
#include <gtest/gtest.h>

#include "BuilderTestUtil.h"
#include "platform/richdoc/model/RDBrokenGraphic.h"
#include "platform/richdoc/model/RDPictureSource.h"
#include "platform/richdoc/model/RDTableItem.h"
#include "rtf/read/parser/RDRTFReader.h"

namespace {

using buildertest::FileBytes;
using buildertest::Read;

// Reads a file from the test data's pictures folder. Tests that need the file to be there assert
// that the result is not empty.
QByteArray Fixture(const char* Name)
{
    return FileBytes(QStringLiteral(BRIVONE_TEST_DATA "/pictures/") + QLatin1String(Name));
}

// Hex digits split into lines of LineLength digits, as word processors write them.
QByteArray HexLines(const QByteArray& Bytes, int LineLength = 64)
{
    // toHex gives two lower-case digits per byte. The loop cuts them into lines of LineLength
    // digits, each ending in CRLF, and the last line may be shorter. For example, 3 bytes make 6
    // digits, so LineLength 4 gives "xxxx\r\n" and then "xx\r\n".
    const QByteArray Hex = Bytes.toHex();
    QByteArray Out;
    for (qsizetype I = 0; I < Hex.size(); I += LineLength)
        Out += Hex.mid(I, LineLength) + "\r\n";
    return Out;
}

QByteArray Doc(const QByteArray& Body)
{
    // The space after \pard ends the control word, so Body starts right after it. The closing \par
    // gives the body its own paragraph, and tests below count no item for it.
    return "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0\\fswiss Arial;}}\\pard " + Body + "\\par}";
}

QByteArray PictGroup(const char* Words, const QByteArray& Data)
{
    // The space ends the last control word in Words before the data. For example,
    // PictGroup("\\pngblip", "00") gives "{\\pict\\pngblip 00}".
    return QByteArray("{\\pict") + Words + " " + Data + "}";
}

const TRDGraphicItemInfo* PictureAt(const TCustomRDData& D, int ItemNo)
{
    // Returns null when ItemNo is past the last item, or when the item there is not a graphic
    // item.
    if (ItemNo >= D.ItemCount())
        return nullptr;
    return dynamic_cast<const TRDGraphicItemInfo*>(D.GetItem(ItemNo));
}

int PictureCount(const TCustomRDData& D)
{
    int Count = 0;
    // The bool comparison adds 0 or 1. Only this document's own items are counted, not the
    // contents of table cells.
    for (int I = 0; I < D.ItemCount(); ++I)
        Count += D.GetItem(I)->StyleNo == rdsoPicture;
    return Count;
}

QByteArray OriginalBytes(const TRDGraphicItemInfo& Item)
{
    // Only raster graphics keep their file bytes, so any other kind of image gives an empty array.
    auto* Raster = dynamic_cast<const TRDRasterGraphicFM*>(Item.Image.get());
    return Raster ? Raster->OriginalBytes() : QByteArray();
}

// ---- pictures that are kept -----------------------------------------------------------

struct TKeptCase
{
    const char* Name;
    const char* File;
    const char* Words;
    // When true, the file is written raw after \bin; when false, it is written as hex lines.
    bool Binary;
    TRDGraphicType Type;
    // The size the image reports for itself, in pixels, not its display size.
    int Width, Height;
};

class PicturesKept : public testing::TestWithParam<TKeptCase>
{};

TEST_P(PicturesKept, ArePictureItemsWithTheirOriginalBytes)
{
    const TKeptCase& C = GetParam();
    const QByteArray File = Fixture(C.File);
    ASSERT_FALSE(File.isEmpty());
    const QByteArray Data =
        C.Binary ? "\\bin" + QByteArray::number(File.size()) + " " + File : HexLines(File);
    TRichDocRDData D(nullptr);
    ASSERT_TRUE(Read(D, Doc("Before " + PictGroup(C.Words, Data) + " after")));
    // Three items: "Before ", the picture, and " after" with its leading space kept.
    ASSERT_EQ(D.ItemCount(), 3) << buildertest::Dump(D);
    EXPECT_EQ(D.GetItemText(0), QStringLiteral("Before "));
    EXPECT_EQ(D.GetItemText(2), QStringLiteral(" after"));
    const TRDGraphicItemInfo* Item = PictureAt(D, 1);
    ASSERT_NE(Item, nullptr);
    EXPECT_EQ(Item->StyleNo, rdsoPicture);
    // The picture joins the paragraph of "Before " and does not start a new one.
    EXPECT_TRUE(Item->SameAsPrev());
    ASSERT_NE(Item->Image, nullptr);
    EXPECT_EQ(Item->Image->GraphicType(), C.Type);
    EXPECT_EQ(Item->Image->Width(), C.Width);
    EXPECT_EQ(Item->Image->Height(), C.Height);
    // A display size of zero on both sides means the picture is shown at its own size.
    EXPECT_EQ(Item->ImageWidth, 0);
    EXPECT_EQ(Item->ImageHeight, 0);
    EXPECT_EQ(OriginalBytes(*Item), File);
}

const TKeptCase KEptCases[] = {
    {"PngHex", "red4x3.png", "\\pngblip\\picw4\\pich3", false, rdgtPNG, 4, 3},
    {"JpegHex", "photo6x4.jpg", "\\jpegblip\\picw6\\pich4", false, rdgtJPEG, 6, 4},
    {"PngBinary", "red4x3.png", "\\pngblip\\picw4\\pich3", true, rdgtPNG, 4, 3},
    {"JpegBinary", "photo6x4.jpg", "\\jpegblip", true, rdgtJPEG, 6, 4},
    // The goal size of the picture's own size changes nothing.
    {"GoalOfOwnSize", "red4x3.png", "\\pngblip\\picwgoal60\\pichgoal45", false, rdgtPNG, 4, 3},
    // A goal width alone is no suggestion.
    {"GoalWidthAlone", "red4x3.png", "\\pngblip\\picwgoal600", false, rdgtPNG, 4, 3},
    // Data of another kind than the word names is loaded as what it is.
    {"JpegNamedPng", "photo6x4.jpg", "\\pngblip", false, rdgtJPEG, 6, 4},
};

// The test name comes from each case's Name, so a failure names the case.
INSTANTIATE_TEST_SUITE_P(Cases, PicturesKept, testing::ValuesIn(KEptCases),
                         [](const testing::TestParamInfo<TKeptCase>& Info) {
                             return std::string(Info.param.Name);
                         });

TEST(PicturesRead, DeviceIndependentBitmapGetsAFileHeader)
{
    const QByteArray Bmp = Fixture("green5x3.bmp");
    ASSERT_GT(Bmp.size(), 14);
    TRichDocRDData D(nullptr);
    // \dibitmap0 carries a bitmap without its 14-byte file header, so the fixture's first 14 bytes
    // are cut off before the bytes are written as hex.
    ASSERT_TRUE(Read(D, Doc(PictGroup("\\dibitmap0\\wbmwidthbytes16\\picw5\\pich3", HexLines(Bmp.mid(14))))));
    const TRDGraphicItemInfo* Item = PictureAt(D, 0);
    ASSERT_NE(Item, nullptr) << buildertest::Dump(D);
    ASSERT_NE(Item->Image, nullptr);
    EXPECT_EQ(Item->Image->GraphicType(), rdgtBitmap);
    EXPECT_EQ(Item->Image->Width(), 5);
    EXPECT_EQ(Item->Image->Height(), 3);
    auto* Raster = dynamic_cast<const TRDRasterGraphicFM*>(Item->Image.get());
    ASSERT_NE(Raster, nullptr);
    // These pixel colours come from the fixture. They show the rows and colours were decoded from
    // the data, not just the size.
    EXPECT_EQ(Raster->Bitmap().pixelColor(2, 1), QColor(Qt::white));
    EXPECT_EQ(Raster->Bitmap().pixelColor(0, 0), QColor(0, 128, 0));
    // The data after the made-up file header is the DIB as read.
    EXPECT_EQ(Raster->OriginalBytes().mid(14), Bmp.mid(14));
}

// ---- display sizes -----------------------------------------------------------------

struct TSizeCase
{
    const char* Name;
    const char* Words;
    // The expected display size in style units. Zero means the picture's own size.
    int ImageWidth, ImageHeight;
};

class PictureSizes : public testing::TestWithParam<TSizeCase>
{};

TEST_P(PictureSizes, FollowGoalsAndScales)
{
    TRichDocRDData D(nullptr);
    ASSERT_TRUE(Read(D, Doc(PictGroup(GetParam().Words, HexLines(Fixture("red4x3.png"))))));
    const TRDGraphicItemInfo* Item = PictureAt(D, 0);
    ASSERT_NE(Item, nullptr);
    // Worked from the 4 x 3 fixture. Goals of 1500 x 750 twips divided by 15 give 100 x 50. Scales
    // of 200% and 50% on those give 200 x 25. A 300% width scale alone gives 12 x 3: the height
    // keeps its own 3 because the width now differs.
    EXPECT_EQ(Item->ImageWidth, GetParam().ImageWidth);
    EXPECT_EQ(Item->ImageHeight, GetParam().ImageHeight);
}

// The style units are pixels at 96 per inch: 15 twips each.
const TSizeCase KSizeCases[] = {
    {"OwnSize", "\\pngblip", 0, 0},
    {"Goals", "\\pngblip\\picwgoal1500\\pichgoal750", 100, 50},
    {"HalfScale", "\\pngblip\\picscalex50\\picscaley50", 2, 2}, // 1.5 rounds to 2
    {"GoalsScaled", "\\pngblip\\picwgoal1500\\pichgoal750\\picscalex200\\picscaley50", 200, 25},
    {"ScaleOneSide", "\\pngblip\\picscalex300", 12, 3},
};

INSTANTIATE_TEST_SUITE_P(Cases, PictureSizes, testing::ValuesIn(KSizeCases),
                         [](const testing::TestParamInfo<TSizeCase>& Info) {
                             return std::string(Info.param.Name);
                         });

// Reads a sample file from the corpus, not a document built here.
TEST(PicturesRead, PandocImageIsAJpegOfTwoInches)
{
    TRichDocRDData D(nullptr);
    ASSERT_TRUE(Read(D, FileBytes(QStringLiteral(BRIVONE_CORPUS_DIR "/pandoc/image.rtf"))));
    ASSERT_EQ(PictureCount(D), 1) << buildertest::Dump(D);
    const TRDGraphicItemInfo* Item = PictureAt(D, 0);
    ASSERT_NE(Item, nullptr);
    EXPECT_EQ(Item->Image->GraphicType(), rdgtJPEG);
    EXPECT_EQ(Item->Image->Width(), 250);
    EXPECT_EQ(Item->Image->Height(), 250);
    // 192 pixels at 96 per inch is two inches, shown on a picture whose own size is 250 pixels.
    EXPECT_EQ(Item->ImageWidth, 192);
    EXPECT_EQ(Item->ImageHeight, 192);
}

TEST(PicturesRead, PictureStartsItsParagraphAndTextFollows)
{
    TRichDocRDData D(nullptr);
    const QByteArray Png = HexLines(Fixture("red4x3.png"));
    ASSERT_TRUE(
        Read(D, Doc("One\\par " + PictGroup("\\pngblip", Png) + PictGroup("\\pngblip", Png) + "two")));
    // Items are "One", the two pictures and "two". The final \par of Doc adds no item.
    ASSERT_EQ(D.ItemCount(), 4) << buildertest::Dump(D);
    EXPECT_TRUE(D.IsParaStart(1));
    EXPECT_EQ(D.GetItem(1)->StyleNo, rdsoPicture);
    // The second picture follows the first in the same paragraph.
    EXPECT_TRUE(D.GetItem(2)->SameAsPrev());
    EXPECT_EQ(D.GetItem(2)->StyleNo, rdsoPicture);
    EXPECT_EQ(D.GetItemText(3), QStringLiteral("two"));
}

TEST(PicturesRead, ShapePictureWinsOverItsAlternative)
{
    // \shppict holds the picture meant for readers that know shapes, and \nonshppict holds a
    // metafile for the rest. Only one of them becomes an item.
    const QByteArray Rtf =
        Doc("{\\*\\shppict" + PictGroup("\\pngblip", HexLines(Fixture("red4x3.png"))) + "}" +
            "{\\nonshppict" + PictGroup("\\wmetafile8\\picw100\\pich100", "0100090000") + "}");
    TRichDocRDData D(nullptr);
    ASSERT_TRUE(Read(D, Rtf));
    ASSERT_EQ(PictureCount(D), 1) << buildertest::Dump(D);
    EXPECT_EQ(PictureAt(D, 0)->Image->GraphicType(), rdgtPNG);
}

TEST(PicturesRead, AlternativeIsReadWhenTheShapePictureIsDamaged)
{
    // The shape picture's data has non-hex digits. Its damage makes the reader fall back to the
    // JPEG in the alternative group.
    const QByteArray Rtf = Doc("{\\*\\shppict" + PictGroup("\\emfblip", "01zz") + "}" + "{\\nonshppict" +
                               PictGroup("\\jpegblip", HexLines(Fixture("photo6x4.jpg"))) + "}");
    TRichDocRDData D(nullptr);
    ASSERT_TRUE(Read(D, Rtf));
    ASSERT_EQ(PictureCount(D), 1) << buildertest::Dump(D);
    EXPECT_EQ(PictureAt(D, 0)->Image->GraphicType(), rdgtJPEG);
}

TEST(PicturesRead, IgnoredPicturesAddNoItems)
{
    TRichDocRDData D(nullptr);
    // With pictures ignored, the text on both sides of the group joins directly.
    buildertest::Props(D).SetIgnorePictures(true);
    ASSERT_TRUE(Read(D, Doc("a" + PictGroup("\\pngblip", HexLines(Fixture("red4x3.png"))) + "b")));
    EXPECT_EQ(PictureCount(D), 0);
    EXPECT_EQ(buildertest::DocText(D), QStringLiteral("ab"));
}

TEST(PicturesRead, PictureInATableCellGoesIntoTheCell)
{
    const QByteArray Rtf =
        Doc("\\trowd\\cellx2000\\cellx4000\\pard\\intbl Roof\\cell\\pard\\intbl " +
            PictGroup("\\pngblip", HexLines(Fixture("red4x3.png"))) + " worn\\cell\\row\\pard after");
    TRichDocRDData D(nullptr);
    ASSERT_TRUE(Read(D, Rtf));
    const TRDTableItemInfo* Table = nullptr;
    for (int I = 0; I < D.ItemCount() && !Table; ++I)
        Table = dynamic_cast<const TRDTableItemInfo*>(D.GetItem(I));
    ASSERT_NE(Table, nullptr) << buildertest::Dump(D);
    ASSERT_EQ(Table->ColCount(), 2);
    // Row 0, column 1: the cell holding the picture.
    const TRDTableCellData* Cell = Table->Cells(0, 1);
    ASSERT_NE(Cell, nullptr);
    EXPECT_EQ(PictureCount(*Cell), 1) << buildertest::Dump(*Cell);
    // The top-level count does not look into cells, so zero here shows the picture did not also
    // land outside the table.
    EXPECT_EQ(PictureCount(D), 0);
}

// ---- pictures that cannot be kept -------------------------------------------------------

struct TDroppedPictureCase
{
    const char* Name;
    // A whole \pict group, placed between the words "Before " and " after".
    QByteArray Picture;
};

class PicturesDropped : public testing::TestWithParam<TDroppedPictureCase>
{};

// The text around them is read and the read is marked as not faithful.
TEST_P(PicturesDropped, LeaveNoItemAndMarkTheRead)
{
    const QByteArray Rtf = Doc("Before " + GetParam().Picture + " after");
    TRichDocRDData D(nullptr);
    // The read still succeeds, and the two spaces around the dropped group both stay in the text.
    EXPECT_TRUE(Read(D, Rtf));
    EXPECT_EQ(PictureCount(D), 0);
    EXPECT_EQ(buildertest::DocText(D), QStringLiteral("Before  after"));

    // Reads the same RTF again with the parser alone, to check that no picture reaches its
    // handler.
    QByteArray Data = Rtf;
    QBuffer Buffer(&Data);
    Buffer.open(QIODevice::ReadOnly);
    TRDRTFReader Reader;
    // A text handler that does nothing, so that only the picture handler matters here.
    Reader.OnNewText = [](auto&&...) {};
    bool Offered = false;
    Reader.OnNewPicture = [&](TCustomRDMSWordReader*, TRDRTFPicture*, std::unique_ptr<TRDGraphic>& G,
                              TRDRTFPosition, const QString&, bool& Inserted) {
        Offered = true;
        // If it were ever called, this would report the picture as taken only when a graphic was
        // made.
        Inserted = G != nullptr;
    };
    EXPECT_TRUE(Reader.ReadFromStream(&Buffer));
    EXPECT_FALSE(Offered);
    // The parser records the lost picture in its dropped contents.
    EXPECT_TRUE(Reader.DroppedContent().Contains(rdrtfdcPicture));
}

// Data that is damaged or missing: there is nothing whole to keep.
const TDroppedPictureCase KDroppedCases[] = {
    {"GarbageHex", "{\\pict\\pngblip zzzz}"},
    {"GarbageAfterDigits", "{\\pict\\pngblip 89504e47zz0d0a}"},
    {"NoData", "{\\pict\\pngblip}"},
    {"DibWithoutData", "{\\pict\\dibitmap0}"},
    {"PictureInPicture", "{\\pict\\pngblip {\\pict\\pngblip 00}}"},
};

INSTANTIATE_TEST_SUITE_P(Cases, PicturesDropped, testing::ValuesIn(KDroppedCases),
                         [](const testing::TestParamInfo<TDroppedPictureCase>& Info) {
                             return std::string(Info.param.Name);
                         });

// ---- pictures that cannot be decoded ----------------------------------------------------

struct TBrokenPictureCase
{
    const char* Name;
    QByteArray Picture;
    // The control words kept with the broken picture, which may differ from the input's words.
    // Size words with negative values are dropped, and a few defaults are added.
    QByteArray Format; // the words written back before the data
    QByteArray Data;
    // The broken picture's size in pixels. Cases that give no usable size get 64 x 48.
    QSize Size;
};

class PicturesBroken : public testing::TestWithParam<TBrokenPictureCase>
{};

// Whole data that no decoder here reads shows as a broken picture, keeps its
// bytes and its format words, and leaves the read faithful.
TEST_P(PicturesBroken, ShowBrokenAndKeepTheirBytes)
{
    const TBrokenPictureCase& Case = GetParam();
    TRichDocRDData D(nullptr);
    ASSERT_TRUE(buildertest::Read(D, Doc("Before " + Case.Picture + " after")));
    // A broken picture counts as kept, so the read stays marked faithful.
    EXPECT_TRUE(buildertest::Props(D).DroppedContent().IsEmpty());
    ASSERT_EQ(PictureCount(D), 1) << buildertest::Dump(D);
    // Item 1, because "Before " comes first in the same paragraph.
    const TRDGraphicItemInfo* Item = PictureAt(D, 1);
    ASSERT_NE(Item, nullptr);
    const auto* Broken = dynamic_cast<const TRDBrokenGraphicFM*>(Item->Image.get());
    ASSERT_NE(Broken, nullptr);
    EXPECT_EQ(Broken->Format(), Case.Format);
    EXPECT_EQ(Broken->Data(), Case.Data);
    EXPECT_EQ(QSize(Broken->Width(), Broken->Height()), Case.Size);
    // The picture adds no text, so the two spaces around it stay.
    EXPECT_EQ(buildertest::DocText(D), QStringLiteral("Before  after"));
}

// The first 40 bytes of a real PNG: it starts as a PNG but is cut short.
const QByteArray KShortPng = Fixture("red4x3.png").left(40);

const TBrokenPictureCase KBrokenCases[] = {
    {"HexThatIsNoPng",
     "{\\pict\\pngblip 0102030405060708090a}",
     "\\pngblip",
     QByteArray::fromHex("0102030405060708090a"),
     {64, 48}},
    {"TruncatedPng",
     PictGroup("\\pngblip\\picw4\\pich3", KShortPng.toHex()),
     "\\pngblip\\picw4\\pich3",
     KShortPng,
     {4, 3}},
    // Metafile sizes are in hundredths of a millimetre; the goal size is the display size.
    {"WindowsMetafile",
     "{\\pict\\wmetafile8\\picw2540\\pich1270 010009000003}",
     "\\wmetafile8\\picw2540\\pich1270",
     QByteArray::fromHex("010009000003"),
     {96, 48}},
    {"EnhancedMetafileWithGoal",
     "{\\pict\\emfblip\\picw100\\pich100\\picwgoal1500\\pichgoal750 01000000}",
     "\\emfblip\\picw100\\pich100",
     QByteArray::fromHex("01000000"),
     {4, 4}},
    {"MacPicture", "{\\pict\\macpict 00ff}", "\\macpict", QByteArray::fromHex("00ff"), {64, 48}},
    {"DeviceDependentBitmap",
     "{\\pict\\wbitmap0\\picw2\\pich2\\wbmwidthbytes2 ffffffff}",
     "\\wbitmap0\\picw2\\pich2\\wbmbitspixel1\\wbmplanes1\\wbmwidthbytes2",
     QByteArray::fromHex("ffffffff"),
     {2, 2}},
    {"DibGarbage",
     "{\\pict\\dibitmap0 28000000ffffffffffffffff}",
     "\\dibitmap0",
     QByteArray::fromHex("28000000ffffffffffffffff"),
     {64, 48}},
    {"ShortBinary", "{\\pict\\pngblip\\bin4 \x89PNG}", "\\pngblip", "\x89PNG", {64, 48}},
    // 400 million pixels: refused before any pixel memory is taken.
    {"AboveThePixelLimit",
     PictGroup("\\pngblip", Fixture("huge20000x20000.png").toHex()),
     "\\pngblip",
     Fixture("huge20000x20000.png"),
     {64, 48}},
    {"AbsurdSizesAreCapped",
     "{\\pict\\dibitmap0\\picw2000000000\\pich2000000000 00}",
     "\\dibitmap0\\picw2000000000\\pich2000000000",
     QByteArray(1, '\0'),
     {2000, 2000}},
    {"NegativeSizesAreNone",
     "{\\pict\\wbitmap0\\picw-4\\pich3 00}",
     "\\wbitmap0\\pich3\\wbmbitspixel1\\wbmplanes1",
     QByteArray(1, '\0'),
     {64, 48}},
};

INSTANTIATE_TEST_SUITE_P(Cases, PicturesBroken, testing::ValuesIn(KBrokenCases),
                         [](const testing::TestParamInfo<TBrokenPictureCase>& Info) {
                             return std::string(Info.param.Name);
                         });

// A shape's picture that cannot be decoded is kept as it came, with the alternative beside it.
TEST(PicturesRead, UndecodableShapePictureIsKeptWithItsAlternative)
{
    // Unlike the damaged shape picture above, this data is all hex digits. It is whole but cannot
    // be decoded, so the shape picture itself is kept.
    const QByteArray Rtf = Doc("{\\*\\shppict" + PictGroup("\\emfblip", "0100000058") + "}" +
                               "{\\nonshppict" + PictGroup("\\wmetafile8", "0100090000") + "}");
    TRichDocRDData D(nullptr);
    ASSERT_TRUE(buildertest::Read(D, Rtf));
    ASSERT_EQ(PictureCount(D), 1) << buildertest::Dump(D);
    const auto* Broken = dynamic_cast<const TRDBrokenGraphicFM*>(PictureAt(D, 0)->Image.get());
    ASSERT_NE(Broken, nullptr);
    EXPECT_EQ(Broken->Format(), QByteArray("\\emfblip"));
    ASSERT_NE(Broken->Source(), nullptr);
    // The alternative group is kept as the exact text it was read from.
    EXPECT_EQ(Broken->Source()->NonShpPict, "{\\nonshppict" + PictGroup("\\wmetafile8", "0100090000") + "}");
}

TEST(PicturesRead, KeptPictureLeavesTheReadFaithful)
{
    QByteArray Data = Doc(PictGroup("\\pngblip", HexLines(Fixture("red4x3.png"))));
    QBuffer Buffer(&Data);
    Buffer.open(QIODevice::ReadOnly);
    TRDRTFReader Reader;
    // A text handler that does nothing, so that only the picture handler matters here.
    Reader.OnNewText = [](auto&&...) {};
    QByteArray Got;
    Reader.OnNewPicture = [&](TCustomRDMSWordReader*, TRDRTFPicture* P, std::unique_ptr<TRDGraphic>& G,
                              TRDRTFPosition, const QString&, bool& Inserted) {
        // FData holds the decoded bytes: the hex lines joined, with their line breaks left out.
        Got = P->FData;
        // The handler takes the graphic and throws it away, but reports it inserted. That is
        // enough to keep the picture from being recorded as dropped.
        G.reset();
        Inserted = true;
    };
    ASSERT_TRUE(Reader.ReadFromStream(&Buffer));
    EXPECT_EQ(Got, Fixture("red4x3.png"));
    EXPECT_FALSE(Reader.DroppedContent().Contains(rdrtfdcPicture));
}

TEST(PicturesRead, BinaryCountBeyondTheInputEndsWithoutAPicture)
{
    TRichDocRDData D(nullptr);
    // The count runs far past the input, which also ends with its groups still open. The read's
    // result is left unchecked; only the absence of a picture is tested.
    Read(D, "{\\rtf1 a{\\pict\\pngblip\\bin999999999 \x89PNG\r\n");
    EXPECT_EQ(PictureCount(D), 0);
}

TEST(PicturesRead, LongHexDataCrossesInputBuffers)
{
    // A picture of some hundred kilobytes: its hex spans many input buffers
    // and several 64 KB data blocks.
    QImage Image(300, 200, QImage::Format_RGB32);
    // The pixel pattern differs from pixel to pixel, so the PNG stays large instead of compressing
    // small.
    for (int Y = 0; Y < Image.height(); ++Y)
        for (int X = 0; X < Image.width(); ++X)
            Image.setPixel(X, Y, qRgb((X * 7 + Y * 13) & 255, (X * Y) & 255, (X ^ Y) & 255));
    QByteArray Png;
    QBuffer Out(&Png);
    Out.open(QIODevice::WriteOnly);
    ASSERT_TRUE(Image.save(&Out, "png", 100));
    // Makes sure the data really is large enough to span many input buffers.
    ASSERT_GT(Png.size(), 100000);
    TRichDocRDData D(nullptr);
    // An odd line length of 77 splits some bytes' two hex digits across a line break. The reader
    // must join them into one byte.
    ASSERT_TRUE(Read(D, Doc(PictGroup("\\pngblip", HexLines(Png, 77)))));
    const TRDGraphicItemInfo* Item = PictureAt(D, 0);
    ASSERT_NE(Item, nullptr);
    EXPECT_EQ(OriginalBytes(*Item), Png);
}

// ---- objects --------------------------------------------------------------------------

struct TObjectRead
{
    // Each offered object's data, in the order the objects were read.
    std::vector<QByteArray> Data;
    // Kind and size hold the values of the last object offered.
    TRDRTFObjectType Type = rtf_obj_Link;
    int32_t Width = 0, Height = 0;
    QString Text;
    // What the read recorded as dropped, copied from the reader once the read has ended.
    TRDRTFDroppedContents Dropped;
};

TObjectRead ReadObjects(const QByteArray& Rtf, bool Take)
{
    TObjectRead Out;
    QByteArray Data = Rtf;
    QBuffer Buffer(&Data);
    Buffer.open(QIODevice::ReadOnly);
    TRDRTFReader Reader;
    Reader.OnNewText = [&](TCustomRDMSWordReader*, const TRDAnsiString& Text, TRDRTFPosition) {
        Out.Text += QString::fromLatin1(Text);
    };
    // Take decides whether each object counts as inserted. Whether its result group is read as
    // text follows from that.
    Reader.OnNewObject = [&](TCustomRDMSWordReader*, TRDRTFObject* Object, TRDRTFPosition, bool& Inserted) {
        Out.Data.push_back(Object->FData);
        Out.Type = Object->FType;
        Out.Width = Object->FWidthTw;
        Out.Height = Object->FHeightTw;
        Inserted = Take;
    };
    EXPECT_TRUE(Reader.ReadFromStream(&Buffer));
    Out.Dropped = Reader.DroppedContent();
    return Out;
}

// Two objects. The first has hex with a line break in it and the result "r". The second has two
// raw bytes after \bin2 and the result "s". The second raw byte is the character '}', which must
// be read as data, not as the end of a group.
const char* const KObjectRtf =
    "{\\rtf1 a{\\object\\objemb\\objw1440\\objh720{\\*\\objclass Paint}{\\*\\objdata 01\r\n02ff}"
    "{\\result r}}b{\\object{\\*\\objdata\\bin2 \x01\x7d}{\\result s}}}";

TEST(ObjectsRead, TakenObjectsReplaceTheirResults)
{
    const TObjectRead R = ReadObjects(KObjectRtf, true);
    ASSERT_EQ(R.Data.size(), 2u);
    EXPECT_EQ(R.Data[0], QByteArray("\x01\x02\xff", 3));
    EXPECT_EQ(R.Data[1], QByteArray("\x01\x7d", 2));
    // Taken objects stand in for their results, so only the text outside them is left.
    EXPECT_EQ(R.Text, QStringLiteral("ab"));
    EXPECT_FALSE(R.Dropped.Contains(rdrtfdcObject));
}

TEST(ObjectsRead, ObjectsNotTakenLeaveTheirResultsAndMarkTheRead)
{
    const TObjectRead R = ReadObjects(KObjectRtf, false);
    ASSERT_EQ(R.Data.size(), 2u);
    // Objects that are not taken still have their data offered, but their results "r" and "s" are
    // read as text.
    EXPECT_EQ(R.Text, QStringLiteral("arbs"));
    EXPECT_TRUE(R.Dropped.Contains(rdrtfdcObject));
}

TEST(ObjectsRead, KindAndSizeReachTheHandler)
{
    const TObjectRead R =
        ReadObjects("{\\rtf1 {\\object\\objlink\\objw1440\\objh720{\\*\\objdata 00}}}", true);
    EXPECT_EQ(R.Type, rtf_obj_Link);
    // \objw and \objh reach the handler as given, in twips.
    EXPECT_EQ(R.Width, 1440);
    EXPECT_EQ(R.Height, 720);
}

TEST(ObjectsRead, DamagedObjectDataIsNotOfferedAndItsResultIsRead)
{
    // The data has non-hex digits, so the object is not offered. Only its result is read, and the
    // object is recorded as dropped.
    const TObjectRead R = ReadObjects("{\\rtf1 {\\object{\\*\\objdata 01zz}{\\result r}}}", true);
    EXPECT_TRUE(R.Data.empty());
    EXPECT_EQ(R.Text, QStringLiteral("r"));
    EXPECT_TRUE(R.Dropped.Contains(rdrtfdcObject));
}

// The builder takes no objects: their result pictures are what the document shows.
TEST(ObjectsRead, ResultPictureOfAnObjectIsAPictureItem)
{
    // The object's data is two bytes. Its result is a picture group, and that group becomes the
    // picture item.
    const QByteArray Rtf = Doc("{\\object\\objemb{\\*\\objdata 0102}{\\result " +
                               PictGroup("\\pngblip", HexLines(Fixture("red4x3.png"))) + "}}");
    TRichDocRDData D(nullptr);
    ASSERT_TRUE(Read(D, Rtf));
    ASSERT_EQ(PictureCount(D), 1) << buildertest::Dump(D);
    EXPECT_EQ(OriginalBytes(*PictureAt(D, 0)), Fixture("red4x3.png"));
}

} // namespace
