// Image-list pictures and controls: written as pictures (or as the host's code) and read back
// as the same pictures; the host's hook that writes any item itself.
#include "ReadRtfAsEditors.h"
#include <gtest/gtest.h>

#include <QLabel>

#include "RTFWriteTestUtil.h"
#include "platform/gui/ImageList.h"
#include "platform/richdoc/model/RDControlItem.h"
#include "platform/richdoc/model/RDImageListItems.h"
#include "platform/richdoc/model/RDMarkerItem.h"

namespace {

// Format_ARGB32 with one fill colour means pixelColor(0, 0) in PictureItems reads back exactly
// this colour, so a picture's first pixel identifies which source it came from.
QImage Filled(QColor Color, int W, int H)
{
    QImage Img(W, H, QImage::Format_ARGB32);
    Img.fill(Color);
    return Img;
}

// Roof: <item> tiles
TCustomRDItemInfo* AddBetweenText(TTestDoc& Doc, std::unique_ptr<TCustomRDItemInfo> Item)
{
    // The expected strings such as "Roof: {\\pict" rely on the item following "Roof: " with no
    // paragraph break between, which is why the item is placed on paragraph 0 and marked as the
    // same paragraph as the previous item.
    Doc.AddNL(QStringLiteral("Roof: "), 0, 0);
    Item->ParaNo = 0;
    Item->SetSameAsPrev(true);
    // The pointer AddItem returns is passed through; every test here ignores it.
    TCustomRDItemInfo* Added = Doc.AddItem(QString(), std::move(Item));
    Doc.Add(QStringLiteral(" tiles"), 0);
    return Added;
}

// The pictures of a document: "WxH #colour" of each picture item.
QStringList PictureItems(const TCustomRDData& Doc)
{
    QStringList Out;
    for (int I = 0; I < Doc.ItemCount(); ++I)
        if (auto* G = dynamic_cast<const TRDGraphicItemInfo*>(Doc.GetItem(I))) {
            // R is null for a graphic that is not raster. The colour part is then empty and the
            // entry ends with a trailing space.
            const auto* R = dynamic_cast<const TRDRasterGraphicFM*>(G->Image.get());
            Out << QStringLiteral("%1x%2 %3")
                       .arg(G->Image->Width())
                       .arg(G->Image->Height())
                       .arg(R ? R->Bitmap().pixelColor(0, 0).name() : QString());
        }
    return Out;
}

struct TImageListFixture
{
    TImageList List;
    int Green = -1;
    int Red = -1;
    TImageListFixture()
    {
        // Green is destination 0 and Red is destination 1. ImageListMarkersWriteTheirImage depends
        // on this order when it asserts the next one is 2.
        Green = List.AddDestination(List.AddSource(Filled(Qt::green, 16, 16)), QRect(0, 0, 16, 16));
        // A part of a strip: the right half.
        QImage Strip = Filled(Qt::blue, 20, 10);
        for (int Y = 0; Y < 10; ++Y)
            for (int X = 10; X < 20; ++X)
                Strip.setPixelColor(X, Y, Qt::red);
        // The rectangle takes only the right, red half of a blue and red strip. A written picture
        // whose first pixel reads #ff0000 therefore shows that the crop was applied. A picture of
        // the whole strip would start with blue.
        Red = List.AddDestination(List.AddSource(Strip), QRect(10, 0, 10, 10));
    }
};

} // namespace

TEST(ObjectItemsWrite, ImageListPictureIsWrittenAsABitmapAndReadBackAsAPicture)
{
    TImageListFixture Images;
    TTestDoc Doc;
    AddBetweenText(Doc, RDCreateBulletItem(&Doc, &Images.List, Images.Green));
    // The hotspot is given Red first, and the read-back list expects its picture to be the 10x10
    // red one. The expected goals assume 15 twips per pixel: 16 px gives 240, and 10 px gives 150.
    AddBetweenText(Doc, RDCreateHotspotItem(&Doc, &Images.List, Images.Red, Images.Green));
    const TSaveResult R = SaveDoc(Doc);
    ASSERT_TRUE(R.Ok);
    // 16 x 16 pixels: 240 twips a side; the editors' options write bitmaps as bitmaps.
    EXPECT_NE(R.Rtf.find("{\\pict\\picwgoal240\\pichgoal240\\dibitmap0\\wbmwidthbytes"), std::string::npos)
        << R.Rtf;
    EXPECT_NE(R.Rtf.find("Roof: {\\pict\\picwgoal150\\pichgoal150"), std::string::npos) << R.Rtf;
    TTestDoc Back;
    ASSERT_TRUE(ReadRtfAsEditorsWhole(QByteArray::fromStdString(R.Rtf), Back));
    EXPECT_EQ(PictureItems(Back), (QStringList{"16x16 #00ff00", "10x10 #ff0000"}));
}

TEST(ObjectItemsWrite, ImageListPictureWithBorderSizeAndHidden)
{
    TImageListFixture Images;
    TTestDoc Doc;
    auto Item = RDCreateBulletItem(&Doc, &Images.List, Images.Green);
    Item->Hidden = true;
    Item->BorderWidth = 2;
    Item->Spacing = 1;
    // ARGB opaque red becomes colour table entry 1 (\brdrcf1). At 15 twips per pixel, BorderWidth
    // 2 gives \brdrw30, Spacing 1 gives \brsp15, and the 8x4 image size gives goals of 120 and 60.
    // Hidden wraps the whole bordered picture in {\v ...}.
    Item->BorderColor = 0xFFFF0000;
    Item->ImageWidth = 8;
    Item->ImageHeight = 4;
    AddBetweenText(Doc, std::move(Item));
    const TSaveResult R = SaveDoc(Doc);
    ASSERT_TRUE(R.Ok);
    EXPECT_NE(R.Rtf.find("{\\colortbl;\\red255\\green0\\blue0;"), std::string::npos) << R.Rtf;
    EXPECT_NE(R.Rtf.find("{\\v {\\chbrdr\\brdrs\\brdrw30\\brsp15\\brdrcf1{\\pict\\picwgoal120\\pichgoal60"),
              std::string::npos)
        << R.Rtf;
}

// Without a list, an index outside it, or a list whose source is gone: nothing at all.
TEST(ObjectItemsWrite, ImageListPictureWithoutAnImageWritesNothing)
{
    TImageListFixture Images;
    TImageList Emptied;
    Emptied.AddDestination(Emptied.AddSource(Filled(Qt::green, 4, 4)), QRect(0, 0, 4, 4));
    Emptied.ClearSources();
    struct TCase
    {
        const TImageList* List;
        int Index;
    };
    // The cases are no list, index -1, the index one past the last destination, and a list whose
    // only source was cleared.
    const TCase Cases[] = {
        {nullptr, 0}, {&Images.List, -1}, {&Images.List, Images.List.DestinationCount()}, {&Emptied, 0}};
    for (const TCase& C : Cases) {
        TTestDoc Doc;
        AddBetweenText(Doc, RDCreateBulletItem(&Doc, C.List, C.Index));
        const TSaveResult R = SaveDoc(Doc);
        ASSERT_TRUE(R.Ok);
        EXPECT_EQ(R.Rtf.find("{\\pict"), std::string::npos) << R.Rtf;
        // Two spaces before "tiles": the first ends the \fs20 control word and the second is the
        // leading space of " tiles". Nothing stands between "Roof: " and the font reset.
        EXPECT_NE(R.Rtf.find("Roof: \\plain \\f0\\fs20  tiles"), std::string::npos) << R.Rtf;
    }
}

TEST(ObjectItemsWrite, ControlIsWrittenAsItsPicture)
{
    QLabel Label(QStringLiteral("Sign here"));
    Label.setStyleSheet(QStringLiteral("background: yellow"));
    // At 15 twips per pixel, 60x20 gives 900x300. The yellow style sheet makes the read-back first
    // pixel #ffff00.
    Label.resize(60, 20);
    TTestDoc Doc;
    AddBetweenText(Doc, RDCreateControlItem(&Doc, &Label));
    const TSaveResult R = SaveDoc(Doc);
    ASSERT_TRUE(R.Ok);
    EXPECT_NE(R.Rtf.find("Roof: {\\pict\\picwgoal900\\pichgoal300"), std::string::npos) << R.Rtf;
    TTestDoc Back;
    ASSERT_TRUE(ReadRtfAsEditorsWhole(QByteArray::fromStdString(R.Rtf), Back));
    ASSERT_EQ(PictureItems(Back), QStringList{"60x20 #ffff00"});
}

namespace {

// A host that writes controls and chosen items itself.
class THostEvents : public TRDDataRootEvents
{
public:
    QString ControlCode;
    int ItemToWrite = -1;
    QString ItemCode;
    QStringList Asked;
    // Each call is logged as item number, whether a widget was passed (the test expects 1), and
    // the format number.
    QString SaveComponentToFile(const QString&, QWidget* Control, TCustomRDData*, int ItemNo,
                                TRDSaveFormat Format) override
    {
        Asked << QStringLiteral("control %1 %2 %3").arg(ItemNo).arg(Control != nullptr).arg(Format);
        return ControlCode;
    }
    // Text comes in holding the item's own text, which is empty for picture items. Returning false
    // leaves the item to the writer. Returning true makes ItemCode stand in the item's place.
    bool SaveItemToFile(const QString&, TCustomRDData*, int ItemNo, TRDSaveFormat, QString& Text) override
    {
        Asked << QStringLiteral("item %1 '%2'").arg(ItemNo).arg(Text);
        if (ItemNo != ItemToWrite)
            return false;
        Text = ItemCode;
        return true;
    }
};

} // namespace

TEST(ObjectItemsWrite, HostWritesTheControl)
{
    QLabel Label(QStringLiteral("x"));
    TTestDoc Doc;
    auto Events = std::make_unique<THostEvents>();
    THostEvents* Host = Events.get();
    Doc.SetRootEvents(std::move(Events));
    // é exists in the 8-bit code page and is written as \xe9; 中 does not, and becomes "?". Hidden
    // still wraps the host's code in {\v ...}.
    Host->ControlCode = QString::fromUtf16(u"{\\b caf\u00e9 \u4e2d}");
    auto Item = RDCreateControlItem(&Doc, &Label);
    Item->Hidden = true;
    AddBetweenText(Doc, std::move(Item));
    const TSaveResult R = SaveDoc(Doc);
    ASSERT_TRUE(R.Ok);
    // In 8-bit text: what the code page lacks becomes "?".
    EXPECT_NE(R.Rtf.find("Roof: {\\v {\\b caf\xe9 ?}}"), std::string::npos) << R.Rtf;
    EXPECT_EQ(R.Rtf.find("{\\pict"), std::string::npos) << R.Rtf;
    // The control is item 1 because "Roof: " is item 0.
    EXPECT_TRUE(Host->Asked.contains(QStringLiteral("control 1 1 %1").arg(rdsfRTF)));
}

// SaveItemToFile sees every item with its text, and what it returns stands in the item's place.
TEST(ObjectItemsWrite, HostWritesChosenItems)
{
    TImageListFixture Images;
    struct TCase
    {
        int Item;
        const char* Code;
        const char* Expected;
    };
    // -1 chooses no item, so the picture is written normally. 0 replaces "Roof: ". 1 replaces the
    // picture with "[image]". 2 replaces " tiles" with nothing, so the picture at 240 stays and
    // the word vanishes, as checked below.
    const TCase Cases[] = {
        {-1, "", "Roof: {\\pict"},
        {0, "{\\i Rf:} ", "{\\i Rf:} {\\pict"},
        {1, "[image]", "Roof: [image]\\plain"},
        {2, "", "\\pichgoal240"},
    };
    for (const TCase& C : Cases) {
        SCOPED_TRACE(C.Item);
        TTestDoc Doc;
        auto Events = std::make_unique<THostEvents>();
        THostEvents* Host = Events.get();
        Doc.SetRootEvents(std::move(Events));
        Host->ItemToWrite = C.Item;
        Host->ItemCode = QString::fromLatin1(C.Code);
        AddBetweenText(Doc, RDCreateBulletItem(&Doc, &Images.List, Images.Green));
        const TSaveResult R = SaveDoc(Doc);
        ASSERT_TRUE(R.Ok);
        EXPECT_NE(R.Rtf.find(C.Expected), std::string::npos) << R.Rtf;
        // Whatever the choice, every one of the three items is offered once, in order, with its
        // text.
        EXPECT_EQ(Host->Asked, (QStringList{"item 0 'Roof: '", "item 1 ''", "item 2 ' tiles'"}));
        if (C.Item == 2) {
            EXPECT_EQ(R.Rtf.find("tiles"), std::string::npos) << R.Rtf;
        }
    }
}

// Image-list markers write the image of their level (a counter: of their number) and nothing else.
TEST(ObjectItemsWrite, ImageListMarkersWriteTheirImage)
{
    TImageListFixture Images;
    const int Small =
        Images.List.AddDestination(Images.List.AddSource(Filled(Qt::blue, 12, 12)), QRect(0, 0, 12, 12));
    // Pins the destination indexes the counter arithmetic below depends on: Green 0, Red 1, Small
    // 2.
    ASSERT_EQ(Small, 2);
    TTestDoc Doc;
    // List 0 shows Green on each marker. List 1 counts from Red, so number n shows destination Red
    // + n - 1.
    for (TRDListType Type : {rdlstImageList, rdlstImageListCounter}) {
        TRDListInfo* List = Doc.Style().ListStyles.Add();
        TRDListLevel& Level = List->Levels.emplace_back();
        Level.ListType = Type;
        Level.FormatString = "%s.";
        Level.ImageList = &Images.List;
        Level.ImageIndex = Type == rdlstImageList ? Images.Green : Images.Red;
    }
    // Two paragraphs of each list, then a counter past the list's images.
    for (int ListNo : {0, 0, 1, 1, 1}) {
        auto Marker = RDCreateMarkerItem(&Doc, ListNo, 0, 1, false);
        Marker->ParaNo = 0;
        Doc.AddItem(QString(), std::move(Marker));
        Doc.Add(QStringLiteral("item"), 0);
    }
    const TSaveResult R = SaveDoc(Doc);
    ASSERT_TRUE(R.Ok);
    const std::string Body = BodyOf(R.Rtf);
    std::vector<std::string> Goals;
    // Each picture is cut at \dibitmap, so only its goal words are compared.
    for (auto Pos = Body.find("{\\pict"); Pos != std::string::npos; Pos = Body.find("{\\pict", Pos + 1))
        Goals.push_back(Body.substr(Pos, Body.find("\\dibitmap", Pos) - Pos));
    EXPECT_EQ(Goals, (std::vector<std::string>{
                         "{\\pict\\picwgoal240\\pichgoal240", "{\\pict\\picwgoal240\\pichgoal240",
                         "{\\pict\\picwgoal150\\pichgoal150", "{\\pict\\picwgoal180\\pichgoal180"}))
        << Body;
    // No \listtext anywhere shows that the markers write their image and no text alternative.
    EXPECT_EQ(Body.find("\\listtext"), std::string::npos) << Body;
}
