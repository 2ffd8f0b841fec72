// Picture groups of the RTF writer, and pictures that go through a write and a
// read unchanged.
#include <gtest/gtest.h>

#include <QBuffer>
#include <QFile>
#include <QImage>

#include "RTFWriteTestUtil.h"
#include "platform/richdoc/model/RDBrokenGraphic.h"
#include "platform/richdoc/model/RDTableItem.h"
#include "platform/richdoc/edit/RichDocEdit.h"
#include "rtf/read/builder/RDRTFReaderProperties.h"
#include "rtf/write/RDRTFWritePictures.h"

namespace {

// Reads a fixture from the test data's pictures folder. A file that cannot be opened gives an
// empty array, which Picture below then reports as a failed expectation.
QByteArray Fixture(const char* Name)
{
    QFile F(QStringLiteral(BRIVONE_TEST_DATA "/pictures/") + QLatin1String(Name));
    return F.open(QIODevice::ReadOnly) ? F.readAll() : QByteArray();
}

// Builds a document graphic from file bytes. A null result is recorded as a non-fatal failure and
// still returned, so each test decides whether to go on.
std::unique_ptr<TRDGraphicFM> Picture(const QByteArray& Bytes)
{
    std::unique_ptr<TRDGraphicFM> G = RDGraphicHandler().MakeGraphicFromBytes(Bytes);
    EXPECT_NE(G, nullptr);
    return G;
}

// Writes one picture group into a fresh buffer with a default style. A width or height of 0 falls
// back to the picture's own pixel size for that goal: in the tests, 15 twips per pixel.
std::string Written(const TRDGraphicFM* G, TRDStyleLength W = 0, TRDStyleLength H = 0,
                    TRDRTFOptions Options = KAppRTFOptions)
{
    TRDStyle Style;
    QByteArray Out;
    WriteRTFPicture(Out, Style, G, W, H, Options, 0, false);
    return Out.toStdString();
}

// The writer's hex data is compared in upper case, so expected text is built the same way.
std::string UpperHex(const QByteArray& Bytes)
{
    return Bytes.toHex().toUpper().toStdString();
}

// ---- the picture group ----------------------------------------------------------------

TEST(PicturesWrite, JpegKeepsItsBytesAndOwnSize)
{
    // A 6x4 pixel JPEG gives goals of 6*15=90 and 4*15=60 twips, \picw/\pich stay the pixel size,
    // and the file bytes are written unchanged.
    const QByteArray Jpeg = Fixture("photo6x4.jpg");
    auto G = Picture(Jpeg);
    EXPECT_EQ(Written(G.get()),
              "{\\pict\\picwgoal90\\pichgoal60\\jpegblip\\picw6\\pich4 " + UpperHex(Jpeg) + "}");
}

TEST(PicturesWrite, DisplaySizeGoesIntoTheGoalOnly)
{
    const QByteArray Png = Fixture("red4x3.png");
    auto G = Picture(Png);
    // A width of 200 becomes a goal of 200*15=3000 twips. The height of 0 takes the 3-pixel
    // height, giving 45, while \picw4\pich3 still give the pixel size.
    EXPECT_EQ(Written(G.get(), 200, 0),
              "{\\pict\\picwgoal3000\\pichgoal45\\pngblip\\picw4\\pich3 " + UpperHex(Png) + "}");
}

TEST(PicturesWrite, BinaryDataIsCounted)
{
    const QByteArray Png = Fixture("red4x3.png");
    auto G = Picture(Png);
    // With the binary option the data is a nested \bin group: the PNG's byte count, one space,
    // then the raw file bytes instead of hex.
    const std::string Rtf = Written(G.get(), 0, 0, TRDRTFOptions{rdrtfSavePngAsPng, rdrtfSavePicturesBinary});
    EXPECT_EQ(Rtf, "{\\pict\\picwgoal60\\pichgoal45\\pngblip\\picw4\\pich3 {\\bin" +
                       std::to_string(Png.size()) + " " + Png.toStdString() + "}}");
}

TEST(PicturesWrite, BitmapIsADeviceIndependentBitmapWithoutFileHeader)
{
    const QByteArray Bmp = Fixture("green5x3.bmp");
    auto G = Picture(Bmp);
    // The DIB data is the fixture without its first 14 bytes, which are the BMP file header.
    ASSERT_EQ(G->GraphicType(), rdgtBitmap);
    EXPECT_EQ(Written(G.get()), "{\\pict\\picwgoal75\\pichgoal45\\dibitmap0\\wbmwidthbytes16\\picw5\\pich3 " +
                                    UpperHex(Bmp.mid(14)) + "}");
}

TEST(PicturesWrite, PngWithoutPngOptionBecomesAnOpaqueBitmap)
{
    auto G = Picture(Fixture("red4x3.png"));
    const std::string Rtf = Written(G.get(), 0, 0, TRDRTFOptions{rdrtfSaveJpegAsJpeg});
    // rfind with position 0 only matches at the start, so this checks that the output begins with
    // the bitmap prefix; the width-bytes value is left open.
    ASSERT_EQ(Rtf.rfind("{\\pict\\picwgoal60\\pichgoal45\\dibitmap0\\wbmwidthbytes", 0), 0u) << Rtf;
    // Read back as a bitmap: the half-transparent red is now drawn on white.
    const auto Data = Rtf.find(' ');
    // The hex data runs from just after the first space to just before the closing brace, hence
    // the length of size - Data - 2.
    const QByteArray Dib =
        QByteArray::fromHex(QByteArray::fromStdString(Rtf.substr(Data + 1, Rtf.size() - Data - 2)));
    // A 14-byte header of the BMP signature and 12 zero bytes goes in front of the DIB, so QImage
    // can load it as a BMP file.
    QByteArray File = "BM" + QByteArray(12, '\0') + Dib;
    const QImage Image = QImage::fromData(File, "bmp");
    ASSERT_FALSE(Image.isNull());
    EXPECT_FALSE(Image.hasAlphaChannel());
    const QColor Corner = Image.pixelColor(0, 0);
    // Red stays full and green lands near the middle of its range. The tolerances of 1 and 2 allow
    // for rounding in the blend with white.
    EXPECT_NEAR(Corner.red(), 255, 1);
    EXPECT_NEAR(Corner.green(), 127, 2);
    EXPECT_EQ(Image.pixelColor(1, 1), QColor(0, 0, 255));
}

TEST(PicturesWrite, JpegWithPngInsteadOfBitmapAndNoJpegOptionIsPng)
{
    auto G = Picture(Fixture("photo6x4.jpg"));
    const std::string Rtf = Written(G.get(), 0, 0, TRDRTFOptions{rdrtfPNGInsteadOfBitmap});
    // The data must begin with the first four bytes of the PNG file signature. Only the first 80
    // characters are printed on failure.
    EXPECT_EQ(Rtf.rfind("{\\pict\\picwgoal90\\pichgoal60\\pngblip\\picw6\\pich4 89504E47", 0), 0u)
        << Rtf.substr(0, 80);
    // The document's picture keeps its own type.
    EXPECT_EQ(G->GraphicType(), rdgtJPEG);
}

TEST(PicturesWrite, NoPictureWritesNothing)
{
    // A null picture adds nothing to the output, not even an empty group.
    EXPECT_EQ(Written(nullptr), "");
}

TEST(PicturesWrite, GoalSizeIsLimitedWithItsProportions)
{
    struct TCase
    {
        int W, H, WantW, WantH;
    };
    // Each case is checked against a limit of 31681 twips. Case 1: 40000x20000 caps the width at
    // 31681, and the height becomes 20000*31681/40000=15840.5, truncated to 15840. Case 2 sits
    // exactly at the limit and is unchanged. Case 3: 63362 is twice the limit, so both sides halve
    // to 10000x31681.
    constexpr TCase Cases[] = {
        {40000, 20000, 31681, 15840}, {100, 31681, 100, 31681}, {20000, 63362, 10000, 31681}};
    for (const TCase& C : Cases) {
        int W = C.W, H = C.H;
        LimitPictureGoalSize(W, H);
        EXPECT_EQ(W, C.WantW);
        EXPECT_EQ(H, C.WantH);
    }
}

TEST(PicturesWrite, HiddenPictureWithBorderNestsTheGroups)
{
    TTestDoc Doc;
    auto G = Picture(Fixture("red4x3.png"));
    Doc.AddPicture(QString(), std::move(G), 0, rdvaBaseline, QString(), 0, 0);
    auto* Item = dynamic_cast<TRDGraphicItemInfo*>(Doc.GetItem(0));
    ASSERT_NE(Item, nullptr);
    Item->Hidden = true;
    Item->BorderWidth = 2;
    Item->Spacing = 1;
    // Opaque red in ARGB becomes the first colour table entry, so the border refers to it as
    // \brdrcf1.
    Item->BorderColor = 0xFFFF0000;
    const TSaveResult R = SaveDoc(Doc);
    ASSERT_TRUE(R.Ok);
    EXPECT_NE(R.Rtf.find("{\\colortbl;\\red255\\green0\\blue0;"), std::string::npos) << R.Rtf;
    // The hidden \v group holds the \chbrdr border group, which holds the picture. A border width
    // of 2 gives \brdrw30 and a spacing of 1 gives \brsp15, again 15 twips per unit.
    EXPECT_NE(
        R.Rtf.find("{\\v {\\chbrdr\\brdrs\\brdrw30\\brsp15\\brdrcf1{\\pict\\picwgoal60\\pichgoal45\\pngblip"),
        std::string::npos)
        << R.Rtf;
    // The three braces close the picture, border and hidden groups in that order.
    EXPECT_NE(R.Rtf.find(UpperHex(Fixture("red4x3.png")) + "}}}"), std::string::npos);
}

// ---- round trips -------------------------------------------------------------------

bool ReadRtf(const QByteArray& Rtf, TRichDocRDData& Doc)
{
    // Hidden text is kept while reading, so hidden pictures reach the document.
    auto* Props = RTFReaderPropertiesOf(Doc);
    Props->SetSkipHiddenText(false);
    QBuffer Device;
    Device.setData(Rtf);
    Device.open(QIODevice::ReadOnly);
    return Doc.LoadRTFFromStream(Device);
}

// A failed save is recorded without stopping the test, and whatever text it gave is still
// returned.
QByteArray Write(TCustomRDData& Doc)
{
    const TSaveResult R = SaveDoc(Doc);
    EXPECT_TRUE(R.Ok);
    return QByteArray::fromStdString(R.Rtf);
}

// Everything compared per picture. The defaulted == compares all six fields and is used when whole
// lists are compared.
struct TPictureState
{
    TRDGraphicType Type;
    QByteArray Bytes;
    int Width, Height;
    TRDStyleLength ImageWidth, ImageHeight;
    bool operator==(const TPictureState&) const = default;
};

std::vector<TPictureState> Pictures(const TCustomRDData& Doc)
{
    std::vector<TPictureState> Out;
    for (int I = 0; I < Doc.ItemCount(); ++I) {
        auto* Item = dynamic_cast<const TRDGraphicItemInfo*>(Doc.GetItem(I));
        // Items that are not graphics, or have no image, are left out, so indexes count pictures
        // only.
        if (!Item || !Item->Image)
            continue;
        auto* Raster = dynamic_cast<const TRDRasterGraphicFM*>(Item->Image.get());
        auto* Broken = dynamic_cast<const TRDBrokenGraphicFM*>(Item->Image.get());
        // Raster pictures are compared by their original file bytes. Broken pictures are compared
        // by format and data joined with '|', so both kinds are checked byte for byte; any other
        // graphic compares as empty.
        const QByteArray Bytes = Raster   ? Raster->OriginalBytes()
                                 : Broken ? Broken->Format() + '|' + Broken->Data()
                                          : QByteArray();
        Out.push_back({Item->Image->GraphicType(), Bytes, Item->Image->Width(), Item->Image->Height(),
                       Item->ImageWidth, Item->ImageHeight});
    }
    return Out;
}

// Read(Write(Doc)) has the same pictures, byte for byte and at the same
// sizes, and writing it again gives the same RTF.
void ExpectPicturesSurvive(TTestDoc& Doc, size_t Count)
{
    const std::vector<TPictureState> Before = Pictures(Doc);
    ASSERT_EQ(Before.size(), Count);
    const QByteArray First = Write(Doc);
    TTestDoc Again;
    // The options are copied so that the second write uses hex or binary exactly as the first did.
    // Otherwise the comparison at the end would differ.
    Again.GetRootProperties()->RTFOptions = Doc.GetRootProperties()->RTFOptions;
    ASSERT_TRUE(ReadRtf(First, Again));
    const std::vector<TPictureState> After = Pictures(Again);
    ASSERT_EQ(After.size(), Count);
    for (size_t I = 0; I < Count; ++I) {
        SCOPED_TRACE(I);
        EXPECT_EQ(After[I].Type, Before[I].Type);
        EXPECT_EQ(After[I].Width, Before[I].Width);
        EXPECT_EQ(After[I].Height, Before[I].Height);
        EXPECT_EQ(After[I].ImageWidth, Before[I].ImageWidth);
        EXPECT_EQ(After[I].ImageHeight, Before[I].ImageHeight);
        if (Before[I].Type == rdgtBitmap) // the file header is made up on reading
            EXPECT_EQ(After[I].Bytes.mid(14), Before[I].Bytes.mid(14));
        else
            EXPECT_EQ(After[I].Bytes, Before[I].Bytes);
    }
    // The read-back document must write the very same RTF, so a second round cannot drift.
    EXPECT_EQ(Write(Again).toStdString(), First.toStdString());
}

TEST(PicturesRoundTrip, EveryKindAndSizeSurvives)
{
    TTestDoc Doc;
    Doc.AddNL(QStringLiteral("Roof:"), 0, 0);
    // The three pictures cover their own size (0,0), an explicit size (40x30) and only a height
    // (0x7).
    Doc.AddPicture(QString(), Picture(Fixture("photo6x4.jpg")), -1, rdvaBaseline, QString(), 0, 0);
    Doc.AddNL(QStringLiteral(" shingles "), 0, -1);
    Doc.AddPicture(QString(), Picture(Fixture("red4x3.png")), -1, rdvaBaseline, QString(), 40, 30);
    Doc.AddPicture(QString(), Picture(Fixture("green5x3.bmp")), 0, rdvaBaseline, QString(), 0, 7);
    Doc.AddNL(QStringLiteral("end"), 0, 0);
    ExpectPicturesSurvive(Doc, 3);
}

TEST(PicturesRoundTrip, PandocImageSurvives)
{
    QFile F(QStringLiteral(BRIVONE_CORPUS_DIR "/pandoc/image.rtf"));
    ASSERT_TRUE(F.open(QIODevice::ReadOnly));
    TTestDoc Doc;
    ASSERT_TRUE(ReadRtf(F.readAll(), Doc));
    ExpectPicturesSurvive(Doc, 1);
}

TEST(PicturesRoundTrip, BinaryPicturesReadBack)
{
    TTestDoc Doc;
    Doc.GetRootProperties()->RTFOptions.Include(rdrtfSavePicturesBinary);
    Doc.AddPicture(QString(), Picture(Fixture("photo6x4.jpg")), 0, rdvaBaseline, QString(), 0, 0);
    Doc.AddPicture(QString(), Picture(Fixture("red4x3.png")), -1, rdvaBaseline, QString(), 0, 0);
    ExpectPicturesSurvive(Doc, 2);
}

// Pictures no decoder here reads go back as they came, in hex and in binary.
TEST(PicturesRoundTrip, BrokenPicturesKeepTheirBytes)
{
    const QByteArray Rtf = "{\\rtf1\\ansi\\pard a{\\pict\\wmetafile8\\picw2540\\pich1270 010009000003}"
                           "{\\pict\\picscalex50\\picscaley200\\emfblip\\picw100\\pich100\\picwgoal1500"
                           "\\pichgoal750 01000000}{\\pict\\dibitmap0\\wbmwidthbytes4 28000000ffff}b\\par}";
    // The same source is checked once with hex output and once with binary output.
    for (const bool Binary : {false, true}) {
        SCOPED_TRACE(Binary);
        TTestDoc Doc;
        if (Binary)
            Doc.GetRootProperties()->RTFOptions.Include(rdrtfSavePicturesBinary);
        ASSERT_TRUE(ReadRtf(Rtf, Doc));
        EXPECT_TRUE(RTFReaderPropertiesOf(Doc)->DroppedContent().IsEmpty());
        ExpectPicturesSurvive(Doc, 3);
        if (!Binary) {
            const std::string Written = Write(Doc).toStdString();
            // Each group as it came, its scale and goal size included.
            EXPECT_NE(Written.find("{\\pict\\wmetafile8\\picw2540\\pich1270 010009000003}"),
                      std::string::npos)
                << Written;
            EXPECT_NE(
                Written.find("{\\pict\\picscalex50\\picscaley200\\emfblip\\picw100\\pich100\\picwgoal1500"
                             "\\pichgoal750 01000000}"),
                std::string::npos)
                << Written;
            // Hex data is written back in upper case, so the source's ffff comes out as FFFF.
            EXPECT_NE(Written.find("{\\pict\\dibitmap0\\wbmwidthbytes4 28000000FFFF}"), std::string::npos)
                << Written;
        }
    }
}

// A picture in a link's result is a linked picture with the link's target, and is written
// back inside the link.
TEST(PicturesRoundTrip, LinkedPictureKeepsItsLink)
{
    const QByteArray Rtf =
        "{\\rtf1\\ansi\\pard a{\\field{\\*\\fldinst HYPERLINK \"https://example.org/roof\"}"
        "{\\fldrslt {\\pict\\pngblip " +
        Fixture("red4x3.png").toHex() + "}}} b\\par}";
    TTestDoc Doc;
    ASSERT_TRUE(ReadRtf(Rtf, Doc));
    EXPECT_TRUE(RTFReaderPropertiesOf(Doc)->DroppedContent().IsEmpty());
    // Returns the Tag of the first hot picture, or "none" when there is none, so a missing link
    // shows as a mismatch instead of an empty match.
    auto Linked = [](TCustomRDData& D) {
        for (int I = 0; I < D.ItemCount(); ++I)
            if (D.GetItem(I)->StyleNo == rdsoHotPicture)
                return D.GetItem(I)->Tag;
        return QStringLiteral("none");
    };
    EXPECT_EQ(Linked(Doc), QStringLiteral("https://example.org/roof"));
    const QByteArray First = Write(Doc);
    EXPECT_NE(First.indexOf("HYPERLINK \"https://example.org/roof\"}{\\fldrslt {\\pict"), -1)
        << First.toStdString();
    TTestDoc Again;
    ASSERT_TRUE(ReadRtf(First, Again));
    EXPECT_EQ(Linked(Again), QStringLiteral("https://example.org/roof"));
    // The original document is also checked through a full write and read, by its bytes and sizes.
    ExpectPicturesSurvive(Doc, 1);
}

TEST(PicturesRoundTrip, PictureInATableCellSurvives)
{
    const QByteArray Png = Fixture("red4x3.png");
    const QByteArray Rtf =
        "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\trowd\\cellx2000\\cellx4000\\pard\\intbl Roof\\cell"
        "\\pard\\intbl {\\pict\\pngblip\\picwgoal300\\pichgoal150 " +
        Png.toHex() + "}\\cell\\row\\pard after\\par}";
    auto CellPictures = [](const TCustomRDData& Doc) {
        for (int I = 0; I < Doc.ItemCount(); ++I)
            if (auto* Table = dynamic_cast<const TRDTableItemInfo*>(Doc.GetItem(I)))
                return Pictures(*Table->Cells(0, 1));
        return std::vector<TPictureState>();
    };
    TTestDoc Doc;
    ASSERT_TRUE(ReadRtf(Rtf, Doc));
    const std::vector<TPictureState> Before = CellPictures(Doc);
    ASSERT_EQ(Before.size(), 1u);
    // A goal width of 300 twips reads back as 300/15=20.
    EXPECT_EQ(Before[0].ImageWidth, 20);
    const QByteArray First = Write(Doc);
    TTestDoc Again;
    ASSERT_TRUE(ReadRtf(First, Again));
    EXPECT_EQ(CellPictures(Again), Before) << First.toStdString();
    EXPECT_EQ(Write(Again).toStdString(), First.toStdString());
}

// A finding whose text the buyer marks is written back over its source: its
// pictures must come back as they were.
TEST(PicturesRoundTrip, MarkedTextKeepsThePictures)
{
    const QByteArray Png = Fixture("red4x3.png");
    const QByteArray Jpeg = Fixture("photo6x4.jpg");
    // The PNG's goals of 600x450 twips should come back as 40x30. The JPEG has no goal, so its
    // size stays 0.
    const QByteArray Source =
        "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\f0 Gutter {\\pict\\pngblip\\picwgoal600\\pichgoal450 " +
        Png.toHex() + "} loose {\\pict\\jpegblip " + Jpeg.toHex() + "}\\par}";
    TRichDocEdit Edit;
    Edit.SetRTFOptions(KAppRTFOptions);
    QBuffer In;
    In.setData(Source);
    In.open(QIODevice::ReadOnly);
    ASSERT_TRUE(Edit.LoadRTFFromStream(In));
    // Each text style is mapped to a copy with a yellow ARGB background, looked up among the
    // document's text styles.
    Edit.OnStyleConversion = [&](QObject*, int StyleNo, int, bool, int& NewStyleNo) {
        TFontInfo Marked(*Edit.RDData()->GetRDStyle()->TextStyles[StyleNo]);
        Marked.BackColor = 0xFFFFFF00;
        NewStyleNo = Edit.RDData()->GetRDStyle()->FindTextStyle(Marked);
    };
    Edit.SelectAll();
    Edit.ApplyStyleConversion(1);
    QBuffer Out;
    Out.open(QIODevice::WriteOnly);
    ASSERT_TRUE(Edit.SaveRTFToStream(Out, false));

    TTestDoc Again;
    ASSERT_TRUE(ReadRtf(Out.data(), Again));
    const std::vector<TPictureState> After = Pictures(Again);
    ASSERT_EQ(After.size(), 2u) << Out.data().toStdString();
    EXPECT_EQ(After[0].Bytes, Png);
    EXPECT_EQ(After[0].ImageWidth, 40);
    EXPECT_EQ(After[0].ImageHeight, 30);
    EXPECT_EQ(After[1].Bytes, Jpeg);
    EXPECT_EQ(After[1].ImageWidth, 0);
    // The marked text around them is still marked.
    EXPECT_EQ(Again.GetRDStyle()->TextStyles[Again.GetItem(0)->StyleNo]->BackColor, 0xFFFFFF00u);
}

} // namespace
