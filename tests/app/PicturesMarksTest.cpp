// A finding with pictures in its text can be marked: its text is editable,
// and the marked text written back keeps every picture byte for byte. A
// finding with a picture that cannot be shown keeps its stored text.
#include "TextMarksFixture.h"
#include "platform/gui/Controls.h"

#include "rtf/read/builder/RDRTFReaderProperties.h"

#include <QBuffer>
#include <QFile>

namespace {

class PicturesMarksTest : public WindowTest
{
protected:
    // Reads the stored text of the finding at Index from the summary report, which is where
    // marking writes the rewritten text back to.
    const QString& LinkedText(int Index) { return Window->SummaryReport()->Summary.at(Index)->LinkedText; }
};

// Reads a picture from the test data's pictures folder; a missing or unreadable file gives empty
// bytes here without failing, so only the later byte comparisons would show it.
QByteArray PictureFile(const char* Name)
{
    QFile f(QStringLiteral(BRIVONE_TEST_DATA "/pictures/") + QLatin1String(Name));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Puts the picture groups between words, so "corner" lies after every picture and marking it
// exercises text that follows them.
QString FindingWith(const QByteArray& Pictures)
{
    return QString::fromLatin1("{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl{\\f0\\fswiss\\fcharset0 Arial;}}"
                               "\\pard\\f0\\fs20 Gutter pulled away " +
                               Pictures + " at the north corner.\\par}");
}

// Writes the control words, one space, then the bytes as lower-case hex; bytes 0x89 0x50 with
// "\\pngblip" give "{\\pict\\pngblip 8950}".
QByteArray PictGroup(const char* Words, const QByteArray& Bytes)
{
    return QByteArray("{\\pict") + Words + " " + Bytes.toHex() + "}";
}

// The original bytes of the pictures of a finding's text.
std::vector<QByteArray> PictureBytes(const QString& Rtf)
{
    // Parses the text into a fresh document and collects, in item order, the original bytes of
    // each raster picture; picture items that are not raster graphics add nothing.
    TRichDocRDData doc(nullptr);
    QByteArray bytes = Rtf.toUtf8();
    QBuffer stream(&bytes);
    stream.open(QIODevice::ReadOnly);
    EXPECT_TRUE(doc.LoadRTFFromStream(stream));
    std::vector<QByteArray> out;
    for (int i = 0; i < doc.ItemCount(); ++i)
        if (auto* item = dynamic_cast<const TRDGraphicItemInfo*>(doc.GetItem(i)))
            if (auto* raster = dynamic_cast<const TRDRasterGraphicFM*>(item->Image.get()))
                out.push_back(raster->OriginalBytes());
    return out;
}

} // namespace

// A PNG with goal sizes and a JPEG without them; after "corner" is underlined, the rewritten text
// must still hold both pictures' bytes unchanged and in order.
TEST_F(PicturesMarksTest, MarkingAFindingWithPicturesKeepsThem)
{
    const QByteArray png = PictureFile("red4x3.png");
    const QByteArray jpeg = PictureFile("photo6x4.jpg");
    const QString finding =
        FindingWith(PictGroup("\\pngblip\\picwgoal600\\pichgoal450", png) + PictGroup("\\jpegblip", jpeg));
    Open(WriteTemp(QStringLiteral("pictures.tzmo"), ListWithTexts({finding})));
    ASSERT_EQ(PanelsInOrder().size(), 1u);
    TFindingPanel* panel = PanelsInOrder()[0];
    EXPECT_FALSE(panel->TextIncomplete);
    EXPECT_FALSE(panel->Editor->ReadOnly());

    Window->RichDocEdit1Enter(panel->Editor);
    ASSERT_TRUE(SelectWord(panel->Editor, QStringLiteral("corner")));
    Window->btnUnderlineClick(panel->btnUnderline);
    // Makes sure the checks below look at rewritten text, not at the untouched original.
    ASSERT_NE(LinkedText(0), finding) << "the marked text is written back";

    EXPECT_EQ(PictureBytes(LinkedText(0)), (std::vector<QByteArray>{png, jpeg}))
        << LinkedText(0).toStdString();
    // Parses the stored text again on its own, so the underline is proved to be in what was
    // written back and not only in the editor.
    TRichDocRDData back(nullptr);
    QByteArray bytes = LinkedText(0).toUtf8();
    QBuffer stream(&bytes);
    stream.open(QIODevice::ReadOnly);
    ASSERT_TRUE(back.LoadRTFFromStream(stream));
    const auto marked = StyleOfText(back, QStringLiteral("corner"));
    ASSERT_TRUE(marked);
    EXPECT_TRUE(marked->Style.Contains(fsUnderline));
}

TEST_F(PicturesMarksTest, FindingWithAPictureThatCannotBeShownKeepsItsText)
{
    // A metafile group makes the panel read-only and marks its text incomplete, and the stored
    // text must stay exactly as given.
    const QString finding = FindingWith("{\\pict\\wmetafile8\\picw100\\pich100 0100090000}");
    Open(WriteTemp(QStringLiteral("metafile.tzmo"), ListWithTexts({finding})));
    ASSERT_EQ(PanelsInOrder().size(), 1u);
    TFindingPanel* panel = PanelsInOrder()[0];
    EXPECT_TRUE(panel->TextIncomplete);
    EXPECT_TRUE(panel->Editor->ReadOnly());
    // The text after the picture is shown all the same.
    EXPECT_TRUE(StyleOfText(*panel->Editor->RDData(), QStringLiteral("corner")));
    EXPECT_EQ(LinkedText(0), finding);
}
