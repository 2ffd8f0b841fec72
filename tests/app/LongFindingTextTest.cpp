// A finding's long text is read by the build task, away from the main thread, and shown once read:
// the same document, styles and numbers as a read in the editor, held while it is under way.

#include "TextMarksFixture.h"

#include "app/FindingText.h"
#include "app/ListFile.h"
#include "platform/gui/VertScrollBox.h"
#include "platform/richdoc/model/RDGraphic.h"
#include "platform/richdoc/model/RDNoteItem.h"
#include "platform/richdoc/model/RDPendingPictures.h"

#include <QBuffer>
#include <QDeadlineTimer>
#include <QScrollBar>

namespace {

QByteArray TestPicture(const char* Name)
{
    QFile File(QStringLiteral(BRIVONE_TEST_DATA "/pictures/") + QLatin1String(Name));
    EXPECT_TRUE(File.open(QIODevice::ReadOnly));
    return File.readAll();
}

// A text of Count sentences each followed by its footnote; long enough to be read by the task.
QString NotesRtf(int Count, const char* Tail = "")
{
    QString Rtf = QStringLiteral("{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}{\\f1 Courier New;}}\\f0\\fs22 ");
    for (int I = 1; I <= Count; ++I) {
        Rtf += QStringLiteral("Sentence %1 of the roof{\\super\\chftn}{\\footnote\\pard\\plain\\f1\\fs18"
                              "{\\super\\chftn} Note %1 on the roof.}%2")
                   .arg(I)
                   .arg(I % 10 == 0 ? QStringLiteral("\\par ") : QStringLiteral(" "));
    }
    return Rtf + QString::fromUtf8(Tail) + QStringLiteral("\\par}");
}

QString RtfOf(TPanelEditor& Editor)
{
    QByteArray Bytes;
    QBuffer Stream(&Bytes);
    Stream.open(QIODevice::WriteOnly);
    EXPECT_TRUE(Editor.SaveRTFToStream(Stream, false));
    return QString::fromLatin1(Bytes);
}

// The note marks' texts of a document, in order.
QStringList NoteMarks(const TCustomRDData& Data)
{
    QStringList Marks;
    for (int I = 0; I < Data.ItemCount(); ++I)
        if (const auto* Note = dynamic_cast<const TCustomRDNoteItemInfo*>(Data.GetItem(I)))
            Marks << Note->Text;
    return Marks;
}

class LongFindingTextTest : public WindowTest
{
protected:
    TFindingPanel* Panel(int Index) { return PanelsInOrder().at(Index); }

    // An editor of the window's kind that read Rtf itself, on this thread.
    std::unique_ptr<TPanelEditor> ReadInPlace(const QString& Rtf)
    {
        std::unique_ptr<TPanelEditor> Editor(Window->CreateRichDocEdit(nullptr));
        LoadFindingText(*Editor, Rtf);
        return Editor;
    }
};

TEST_F(LongFindingTextTest, IsHeldWhileReadAndThenShownAsAReadInTheEditorShowsIt)
{
    const QString Long = NotesRtf(1000);
    ASSERT_TRUE(TFindingTextReading::IsLong(Long)) << "the fixture must be a text the task reads";
    ASSERT_FALSE(TFindingTextReading::IsLong(PlainFindingRtf("Hello marked world")));
    struct TAtBuild
    {
        int Items = -1;
        bool Held = false;
        bool ReadOnly = false;
        bool Buttons = true;
    } AtBuild;
    QObject::connect(Window.get(), &TfrmBrivone::PanelBuilt, Window.get(), [&](int Index) {
        if (Index != 0)
            return;
        TFindingPanel* Built = Window->Panels().back();
        AtBuild = {Built->Editor->RDData()->ItemCount(), Built->TextIncomplete, Built->Editor->ReadOnly(),
                   Built->btnUnderline->isEnabled()};
    });
    Open(
        WriteTemp(QStringLiteral("long.tzmo"), ListWithTexts({Long, PlainFindingRtf("Hello marked world")})));
    EXPECT_EQ(AtBuild.Items, 0);
    EXPECT_TRUE(AtBuild.Held);
    EXPECT_TRUE(AtBuild.ReadOnly);
    EXPECT_FALSE(AtBuild.Buttons);

    TFindingPanel* Shown = Panel(0);
    EXPECT_FALSE(Shown->TextIncomplete);
    EXPECT_FALSE(Shown->Editor->ReadOnly());
    EXPECT_TRUE(Shown->btnUnderline->isEnabled());
    EXPECT_TRUE(Shown->Editor->toolTip().isEmpty());
    const auto InPlace = ReadInPlace(Long);
    EXPECT_EQ(Shown->Editor->RDData()->ItemCount(), InPlace->RDData()->ItemCount());
    // Numbered on the task's thread, as a layout would number them.
    const QStringList Marks = NoteMarks(*Shown->Editor->RDData());
    ASSERT_EQ(Marks.size(), 1000);
    EXPECT_EQ(Marks.front(), QStringLiteral("1"));
    EXPECT_EQ(Marks.back(), QStringLiteral("1000"));
    EXPECT_EQ(RtfOf(*Shown->Editor), RtfOf(*InPlace));

    // Marked, it writes back with its notes.
    Window->RichDocEdit1Enter(Shown->Editor);
    ASSERT_TRUE(SelectWord(Shown->Editor, QStringLiteral("Sentence 5 ")));
    Window->btnUnderlineClick(Shown->btnUnderline);
    EXPECT_NE(LinkedText(0), Long);
    TReadBack Back(LinkedText(0));
    ASSERT_TRUE(Back.Complete);
    EXPECT_EQ(NoteMarks(Back.Doc).size(), 1000);
    const auto Marked = StyleOfText(Back.Doc, QStringLiteral("Sentence 5 "));
    ASSERT_TRUE(Marked);
    EXPECT_TRUE(Marked->Style.Contains(fsUnderline));
}

TEST_F(LongFindingTextTest, ALongTextReadIncompletelyIsHeldAsAShortOneIs)
{
    // A bad hexadecimal escape ends the read near the end.
    const QString Broken = NotesRtf(1000, "Hello marked \\'zz world");
    ASSERT_TRUE(TFindingTextReading::IsLong(Broken));
    ASSERT_FALSE(TReadBack(Broken).Complete) << "the fixture must be a text the reader refuses";
    Open(WriteTemp(QStringLiteral("broken.tzmo"), ListWithTexts({Broken})));
    TFindingPanel* Shown = Panel(0);
    EXPECT_TRUE(Shown->TextIncomplete);
    EXPECT_TRUE(Shown->Editor->ReadOnly());
    EXPECT_FALSE(Shown->btnUnderline->isEnabled());
    EXPECT_EQ(Shown->Editor->toolTip(),
              QStringLiteral("This text could not be read completely; it cannot be marked."));
    EXPECT_GE(NoteMarks(*Shown->Editor->RDData()).size(), 1000);

    Shown->cbInclude->setChecked(false);
    Shown->cbInclude->setChecked(true);
    EXPECT_TRUE(Shown->Editor->ReadOnly());
    Window->RichDocEdit1Enter(Shown->Editor);
    ASSERT_TRUE(SelectWord(Shown->Editor, QStringLiteral("marked")));
    Window->btnUnderlineClick(Shown->btnUnderline);
    Window->RichDocEdit1Change(Shown->Editor);
    EXPECT_EQ(LinkedText(0), Broken);
}

// The read's styles join the shared collection with the numbers it gave them; when that
// collection changed during the read, the text is read again in place rather than shown with
// style numbers that now name other styles.
TEST_F(LongFindingTextTest, ItsStylesJoinTheSharedOnesOrItIsReadAgainWhenTheyChanged)
{
    const QString Long = NotesRtf(1000);
    for (const bool StyleAddedMeanwhile : {false, true}) {
        SCOPED_TRACE(StyleAddedMeanwhile ? "a style added during the read" : "styles unchanged");
        Window->RDStyle1->TextStyles.Clear();
        Window->RDStyle1->TextStyles.Add();
        Window->RDStyle1->ParaStyles.Clear();
        Window->RDStyle1->ParaStyles.Add();
        std::unique_ptr<TPanelEditor> Editor(Window->CreateRichDocEdit(nullptr));
        TFindingTextReading Reading(*Editor, Long);
        Reading.Read();
        if (StyleAddedMeanwhile) {
            TFontInfo Marked(*Window->RDStyle1->TextStyles[0]);
            Marked.Style.Set(fsUnderline, true);
            Window->RDStyle1->TextStyles.AddCopy(Marked);
        }
        std::vector<TRDPictureFile> Pictures;
        EXPECT_EQ(Reading.MoveInto(*Editor, Pictures), TFindingTextRead::Complete);
        const int Styles = Window->RDStyle1->TextStyles.Count();
        const auto InPlace = ReadInPlace(Long);
        // The same text read again finds every style it needs.
        EXPECT_EQ(Window->RDStyle1->TextStyles.Count(), Styles);
        EXPECT_EQ(RtfOf(*Editor), RtfOf(*InPlace));
        EXPECT_EQ(NoteMarks(*Editor->RDData()), NoteMarks(*InPlace->RDData()));
    }
}

// A panel made when its place is scrolled to reads its long text and decodes its text's photos on
// the task pool, as the build does, and shows them once done; its text is written back as read.
TEST_F(LongFindingTextTest, APanelMadeOnAScrollReadsItsTextAndPhotosOnThePool)
{
    const QByteArray Phone = TestPicture("photo-exif-orientation-6.jpg");
    const QByteArray Small = TestPicture("photo6x4.jpg");
    // The phone photo stands 3000 x 4000 upright; drawn one inch by four thirds.
    const QByteArray PhotoGroup = "{\\pict\\jpegblip\\picwgoal1440\\pichgoal1920 " + Phone.toHex() + "}";
    const QString Long = NotesRtf(200, PhotoGroup.constData());
    const QString Short = QStringLiteral("{\\rtf1\\ansi Wet wall {\\pict\\jpegblip ") +
                          QString::fromLatin1(Small.toHex()) + QStringLiteral("}\\par}");
    ASSERT_TRUE(TFindingTextReading::IsLong(Long));
    ASSERT_FALSE(TFindingTextReading::IsLong(Short));
    constexpr int KFindings = 600;
    std::vector<QString> Texts(KFindings, PlainFindingRtf("Loose shingle"));
    Texts[KFindings - 2] = Short;
    Texts[KFindings - 1] = Long;
    const QString Path = WriteTemp(QStringLiteral("scrolled.tzmo"), ListWithTexts(Texts));
    Open(Path);
    const auto Find = [this](int Index) -> TFindingPanel* {
        for (TFindingPanel* Panel : Window->Panels())
            if (Panel->Index() == Index)
                return Panel;
        return nullptr;
    };
    ASSERT_FALSE(Find(KFindings - 1)) << "the last panel must wait for a scroll";

    QScrollBar* Bar = Window->VertScrollBox1->verticalScrollBar();
    Bar->setValue(Bar->maximum());
    const auto Decoded = [&](int Index) {
        TFindingPanel* Panel = Find(Index);
        return Panel && !Panel->TextIncomplete && RDPendingPictures(*Panel->Editor->RDData()).empty();
    };
    QDeadlineTimer Deadline(30000);
    while (!(Decoded(KFindings - 1) && Decoded(KFindings - 2)) && !Deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    ASSERT_TRUE(Decoded(KFindings - 1) && Decoded(KFindings - 2));

    const auto PictureOf = [&](int Index) -> const TRDRasterGraphicFM* {
        const TCustomRDData& Doc = *Find(Index)->Editor->RDData();
        for (int I = 0; I < Doc.ItemCount(); ++I)
            if (auto* Item = dynamic_cast<const TRDGraphicItemInfo*>(Doc.GetItem(I)))
                return dynamic_cast<const TRDRasterGraphicFM*>(Item->Image.get());
        return nullptr;
    };
    const TRDRasterGraphicFM* Photo = PictureOf(KFindings - 1);
    ASSERT_TRUE(Photo);
    EXPECT_EQ(QSize(Photo->Width(), Photo->Height()), QSize(3000, 4000));
    EXPECT_EQ(Photo->Bitmap().size(), QSize(144, 192)) << "decoded at the size drawn, times the zoom kept";
    EXPECT_EQ(NoteMarks(*Find(KFindings - 1)->Editor->RDData()).size(), 200);
    EXPECT_FALSE(Find(KFindings - 1)->Editor->ReadOnly());
    const TRDRasterGraphicFM* Other = PictureOf(KFindings - 2);
    ASSERT_TRUE(Other);
    EXPECT_EQ(Other->Bitmap().size(), QSize(6, 4));

    Window->btnSaveClick(Window->btnSave);
    const auto OnDisk = ReadListFile(Path);
    ASSERT_EQ(OnDisk->Summary.size(), size_t(KFindings));
    EXPECT_EQ(OnDisk->Summary.back()->LinkedText, Long);
    EXPECT_EQ(OnDisk->Summary[KFindings - 2]->LinkedText, Short);
}

} // namespace
