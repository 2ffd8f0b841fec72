// Marking a finding's text that holds a picture, as a buyer does it, and saving: the picture goes
// back byte for byte in the group it came in, with the words other programs keep beside it,
// whatever its format and whether this program can show it; the list grows by the mark alone. A
// text that cannot be written back keeps its mark in the window, and the buyer is told.

#include "TextMarksFixture.h"

#include "PictureMaker.h"

#include "platform/gui/Controls.h"
#include "platform/gui/NamedColors.h"
#include "platform/richdoc/model/RDGraphic.h"
#include "platform/richdoc/model/RDItem.h"
#include "platform/richdoc/model/RDPictureSource.h"

#include <QClipboard>
#include <QFileInfo>
#include <QGuiApplication>
#include <QListWidget>
#include <QMimeData>
#include <QPainter>
#include <QTest>

#include <functional>

namespace {

using namespace PictureMaker;

constexpr TAlphaColor KYellow = 0xFFFFFF00;

QByteArray Encoded(const QImage& Image, const char* Format)
{
    QByteArray Bytes;
    QBuffer Buffer(&Bytes);
    Buffer.open(QIODevice::WriteOnly);
    Image.save(&Buffer, Format, 90);
    return Bytes;
}

// A small photo-like picture: a gradient under a disc, half transparent at one side.
QImage Photo(int Width, int Height)
{
    QImage Image(Width, Height, QImage::Format_ARGB32);
    for (int Y = 0; Y < Height; ++Y)
        for (int X = 0; X < Width; ++X)
            Image.setPixel(X, Y, qRgba(X * 255 / Width, Y * 255 / Height, 90, X < Width / 4 ? 128 : 255));
    QPainter Painter(&Image);
    Painter.setBrush(Qt::darkGreen);
    Painter.drawEllipse(QRect(Width / 4, Height / 4, Width / 2, Height / 2));
    return Image;
}

// What word processors write in a picture group and this program does not read: the picture's
// crop, scale, flip, turn and description, and the id of its bytes.
const QByteArray KForeignWords =
    "{\\*\\picprop\\shplid1025{\\sp{\\sn shapeType}{\\sv 75}}{\\sp{\\sn fFlipH}{\\sv 1}}"
    "{\\sp{\\sn rotation}{\\sv 5898240}}{\\sp{\\sn wzDescription}{\\sv Stain above the window}}}"
    "\\piccropl120\\piccropr240\\piccropt60\\piccropb0\\picscalex80\\picscaley80"
    "{\\*\\blipuid 9f2c1e0b7a6d5c4b3a29180716f5e4d3}";

// A metafile copy as word processors write beside a shape's picture.
const QByteArray KMetafileCopy =
    "{\\nonshppict{\\pict\\picw1000\\pich750\\picwgoal567\\pichgoal425\\wmetafile8 "
    "010009000003220000000000}}";

enum class TVerdict { Shown, Damaged, Costly, TooLarge, Unreadable, Metafile };

struct TPictureCase
{
    const char* Name;
    TVerdict Verdict;
    const char* Blip;
    std::function<QByteArray()> Bytes;
    // Stands as a shape's picture with a metafile copy beside it.
    bool Shape = false;
};

QByteArray Formats(const char* Name)
{
    QFile File(QStringLiteral(BRIVONE_TEST_DATA "/pictures/formats/") + QLatin1String(Name));
    EXPECT_TRUE(File.open(QIODevice::ReadOnly)) << Name;
    return File.readAll();
}

// A PNG whose header gives Width x Height, with a few bytes of data.
QByteArray PngHeaderOnly(int Width, int Height)
{
    QByteArray Header;
    Put32(Header, quint32(Width), true);
    Put32(Header, quint32(Height), true);
    Header.append(char(8)).append(char(6)).append('\0').append('\0').append('\0');
    return QByteArray("\x89PNG\r\n\x1a\n", 8) + PngChunk("IHDR", Header) + PngChunk("IDAT", Deflated("x")) +
           PngChunk("IEND", {});
}

void PrintTo(const TPictureCase& Case, std::ostream* Out)
{
    *Out << Case.Name;
}

const std::vector<TPictureCase>& Cases();

const TPictureCase& CaseNamed(const char* Name)
{
    for (const TPictureCase& Case : Cases())
        if (QByteArray(Case.Name) == Name)
            return Case;
    throw std::logic_error(Name);
}

const std::vector<TPictureCase>& Cases()
{
    static const std::vector<TPictureCase> KCases = {
        {"Png", TVerdict::Shown, "\\pngblip", [] { return Encoded(Photo(40, 30), "PNG"); }},
        {"Jpeg", TVerdict::Shown, "\\jpegblip", [] { return Encoded(Photo(40, 30), "JPEG"); }},
        {"Bmp", TVerdict::Shown, "\\pngblip",
         [] {
             return Bmp({20, 15});
         }},
        {"Dib", TVerdict::Shown, "\\dibitmap0",
         [] {
             return Bmp({20, 15}).mid(14);
         }},
        {"Gif", TVerdict::Shown, "\\pngblip",
         [] {
             return Gif(20, 15, {{0, 0, 20, 15}});
         }},
        {"AnimatedGif", TVerdict::Shown, "\\pngblip", [] { return Formats("genuine-gif-animated.gif"); }},
        {"IconWithTransparency", TVerdict::Shown, "\\pngblip",
         [] { return Icon(Encoded(Photo(32, 32), "PNG"), 32, 32, 32); }},
        {"Tiff", TVerdict::Shown, "\\pngblip",
         [] {
             return Tiff({20, 15});
         }},
        {"TiffPhoto", TVerdict::Shown, "\\pngblip", [] { return Formats("genuine-tiff-lzw-photo.tif"); }},
        {"Webp", TVerdict::Shown, "\\pngblip", [] { return Formats("genuine-webp-lossy-photo.webp"); }},
        {"PngOfAShape", TVerdict::Shown, "\\pngblip", [] { return Encoded(Photo(40, 30), "PNG"); }, true},
        {"TiffCutShort", TVerdict::Damaged, "\\pngblip",
         [] {
             return Tiff({1200, 900}).left(300);
         }},
        {"GifPastTheMemory", TVerdict::Costly, "\\pngblip",
         [] { return Formats("gif-disposal-3-10000-1.gif"); }},
        {"AnimatedWebpPastTheMemory", TVerdict::Costly, "\\pngblip",
         [] { return Formats("webp-animated-lossless-10000-1.webp"); }},
        {"PngOfTooManyPixels", TVerdict::TooLarge, "\\pngblip", [] { return PngHeaderOnly(20000, 20000); }},
        {"NoPicture", TVerdict::Unreadable, "\\pngblip", [] { return QByteArray("not a picture at all"); }},
        {"Wmf", TVerdict::Metafile, "\\wmetafile8",
         [] { return QByteArray::fromHex("0100090000032200000000"); }},
        {"EmfOfAShape", TVerdict::Metafile, "\\emfblip",
         [] { return QByteArray::fromHex("0100000058000000000000000000000020454d46"); }, true},
    };
    return KCases;
}

// The picture's group as a word processor writes it, with its data as this program writes data:
// upper-case digits in one run.
QByteArray PictureGroup(const TPictureCase& Case, const QByteArray& Bytes)
{
    const QByteArray Group = "{\\pict" + KForeignWords + "\\picw40\\pich30\\picwgoal600\\pichgoal450" +
                             Case.Blip + ' ' + Bytes.toHex().toUpper() + '}';
    return Case.Shape ? "{\\*\\shppict" + Group + '}' + KMetafileCopy : Group;
}

QString TextWith(const QByteArray& Group)
{
    return QString::fromLatin1(
        "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0\\fswiss Arial;}}\\f0\\fs22 Water stains at the ceiling."
        "\\par " +
        Group + "\\par}");
}

// The verdict a picture's bytes get, as far as the decoders say.
TVerdict VerdictOf(const QByteArray& Bytes, const char* Blip)
{
    if (QByteArray(Blip) == "\\wmetafile8" || QByteArray(Blip) == "\\emfblip")
        return TVerdict::Metafile;
    const QByteArray File = QByteArray(Blip) == "\\dibitmap0" ? Bmp({20, 15}) : Bytes;
    const TRDPictureInfo Info = RDReadPictureInfo(File);
    if (Info.Decoder.isEmpty())
        return TVerdict::Unreadable;
    if (Info.Problem.contains(QStringLiteral("pixels")))
        return TVerdict::TooLarge;
    if (Info.Problem.contains(QStringLiteral(" MB")))
        return TVerdict::Costly;
    return RDDecodePictureFile(File).isNull() ? TVerdict::Damaged : TVerdict::Shown;
}

// The picture item of a document; none when it has none.
const TRDGraphicItemInfo* PictureOf(const TCustomRDData& Data)
{
    for (int I = 0; I < Data.ItemCount(); ++I)
        if (const auto* Item = dynamic_cast<const TRDGraphicItemInfo*>(Data.GetItem(I)))
            return Item;
    return nullptr;
}

class PictureMarksTest : public WindowTest
{
protected:
    void OpenTexts(const std::vector<QString>& Texts)
    {
        FList = WriteTemp(QStringLiteral("pictures.tzmo"), ListWithTexts(Texts));
        Open(FList);
        ASSERT_EQ(PanelsInOrder().size(), Texts.size());
    }

    TPanelEditor* Editor(int Index) { return PanelsInOrder().at(Index)->Editor; }

    // Marks a word of a finding's text with the "Highlight" button and the colour pop-up.
    void Highlight(int Index, const QString& Word)
    {
        TFindingPanel* Panel = PanelsInOrder().at(Index);
        Window->RichDocEdit1Enter(Panel->Editor);
        ASSERT_TRUE(SelectWord(Panel->Editor, Word)) << Word.toStdString();
        Window->btnFontBackColorClick(Panel->btnHighlight);
        const auto Items = Window->ColorListBox1->findItems(QStringLiteral("Yellow"), Qt::MatchExactly);
        ASSERT_FALSE(Items.isEmpty());
        Window->ColorListBox1ItemClick(Window->ColorListBox1, Items.first());
    }

    void Save() { Window->btnSaveClick(Window->btnSave); }

    qint64 ListSize() const { return QFileInfo(FList).size(); }

    QString FList;
};

class PictureMarks : public PictureMarksTest, public testing::WithParamInterface<TPictureCase>
{};

TEST_P(PictureMarks, MarkBesideThePictureIsSavedAndThePictureComesBackAsItCame)
{
    const TPictureCase& Case = GetParam();
    const QByteArray Bytes = Case.Bytes();
    ASSERT_EQ(VerdictOf(Bytes, Case.Blip), Case.Verdict) << "the fixture must get the verdict it stands for";
    const QByteArray Group = PictureGroup(Case, Bytes);
    OpenTexts({TextWith(Group)});
    ASSERT_FALSE(PanelsInOrder().front()->TextIncomplete) << "a text with a picture can be marked";
    const qint64 SizeBefore = ListSize();

    Highlight(0, QStringLiteral("Water"));
    Save();
    EXPECT_EQ(Dialogs->Messages.join(u'\n'), QStringLiteral("Repair Request List saved successfully!"));
    EXPECT_FALSE(Window->Modified());
    // The picture's bytes and every word of its group, as they came; the list grew by the mark.
    EXPECT_TRUE(RtfBytesOf(LinkedText(0)).contains(Group)) << LinkedText(0).left(3000).toStdString();
    EXPECT_LE(ListSize() - SizeBefore, 1024);

    Open(FList);
    const TCustomRDData& Data = *Editor(0)->RDData();
    const std::optional<TFontInfo> Marked = StyleOfText(Data, QStringLiteral("Water"));
    ASSERT_TRUE(Marked);
    EXPECT_EQ(Marked->BackColor, KYellow);
    EXPECT_EQ(StyleOfText(Data, QStringLiteral("stains"))->BackColor, TAlphaColorNull);
    const TRDGraphicItemInfo* Picture = PictureOf(Data);
    ASSERT_TRUE(Picture && Picture->Image && Picture->Image->Source());
    const TRDPictureSource& Source = *Picture->Image->Source();
    EXPECT_EQ(Source.Data.mid(Source.DataStart), Bytes);
    EXPECT_TRUE(Source.Words.startsWith(KForeignWords));
    EXPECT_EQ(Source.ShpPict, Case.Shape);
    EXPECT_EQ(Source.NonShpPict, Case.Shape ? KMetafileCopy : QByteArray());
}

INSTANTIATE_TEST_SUITE_P(EveryFormatAndVerdict, PictureMarks, testing::ValuesIn(Cases()),
                         [](const testing::TestParamInfo<TPictureCase>& Info) {
                             return std::string(Info.param.Name);
                         });

// Taking the mark away again ("None") gives back the text as it was read, picture group and all.
TEST_F(PictureMarksTest, ClearingTheMarkKeepsThePictureGroup)
{
    const TPictureCase& Jpeg = CaseNamed("Jpeg");
    const QByteArray Group = PictureGroup(Jpeg, Jpeg.Bytes());
    OpenTexts({TextWith(Group)});
    Highlight(0, QStringLiteral("Water"));
    TFindingPanel* Panel = PanelsInOrder().front();
    Window->btnFontBackColorClick(Panel->btnHighlight);
    Window->ColorListBox1ItemClick(
        Window->ColorListBox1,
        Window->ColorListBox1->findItems(QStringLiteral("None"), Qt::MatchExactly).first());
    Save();
    EXPECT_TRUE(RtfBytesOf(LinkedText(0)).contains(Group));
    EXPECT_EQ(StyleOfText(*Editor(0)->RDData(), QStringLiteral("Water"))->BackColor, TAlphaColorNull);
}

// Copying a text puts its pictures on the clipboard byte for byte, in their groups.
TEST_F(PictureMarksTest, CopyingATextCopiesItsPicturesAsTheyCame)
{
    const TPictureCase& Tiff = CaseNamed("Tiff");
    const TPictureCase& Costly = CaseNamed("GifPastTheMemory");
    const QByteArray First = PictureGroup(Tiff, Tiff.Bytes());
    const QByteArray Second = PictureGroup(Costly, Costly.Bytes());
    OpenTexts({TextWith(First + Second)});
    TPanelEditor* Text = Editor(0);
    Window->RichDocEdit1Enter(Text);
    Text->setFocus();
    Text->SelectAll();
    QTest::keyClick(Text, Qt::Key_C, Qt::ControlModifier);
    const QMimeData* Copied = QGuiApplication::clipboard()->mimeData();
    ASSERT_NE(Copied, nullptr);
    const QByteArray Rtf = Copied->data(QStringLiteral("text/rtf"));
    EXPECT_TRUE(Rtf.contains(First)) << Rtf.left(2000).toStdString();
    EXPECT_TRUE(Rtf.contains(Second));
    EXPECT_TRUE(Copied->text().contains(QStringLiteral("Water stains")));
}

// A text without an RTF header has no colour table to add a colour to.
TEST_F(PictureMarksTest, MarkThatCannotBeStoredStaysInTheWindowAndTheBuyerIsTold)
{
    const QString Original = QStringLiteral("Water stains at the ceiling.\\par");
    OpenTexts({PlainFindingRtf("Loose shingles."), Original});
    TPanelEditor* Text = Editor(1);
    ASSERT_FALSE(PanelsInOrder().at(1)->TextIncomplete);

    Highlight(1, QStringLiteral("Water"));
    ASSERT_EQ(Dialogs->Messages.size(), 1);
    EXPECT_TRUE(Dialogs->Messages.first().contains(QStringLiteral("finding 2")));
    EXPECT_TRUE(Dialogs->Messages.first().contains(QStringLiteral("no colour table")));
    EXPECT_EQ(LinkedText(1), Original);
    EXPECT_EQ(StyleOfText(*Text->RDData(), QStringLiteral("Water"))->BackColor, KYellow);
    EXPECT_TRUE(Window->Modified());
    // Another mark in the same text is not announced again.
    Highlight(1, QStringLiteral("ceiling"));
    EXPECT_EQ(Dialogs->Messages.size(), 1);

    // Save stores the rest and says whose marks it could not store; the list stays changed.
    Save();
    ASSERT_EQ(Dialogs->Messages.size(), 2);
    EXPECT_TRUE(Dialogs->Messages.last().contains(QStringLiteral("could not be stored")));
    EXPECT_TRUE(Dialogs->Messages.last().contains(QStringLiteral("finding 2")));
    EXPECT_TRUE(Window->Modified());
    EXPECT_EQ(LinkedText(1), Original);
}

} // namespace
