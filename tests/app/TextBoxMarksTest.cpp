// Words in a text box, as Word and LibreOffice write one, are selected with the mouse and the
// keys and marked through the panel's buttons; the mark is written back inside the box's shape,
// saved with the list and there again when the list is opened anew. A text that could not be
// kept whole stays unmarkable, box or not.
#include "TextMarksFixture.h"

#include "platform/gui/Controls.h"
#include "platform/gui/NamedColors.h"
#include "platform/richdoc/model/RDNoteItem.h"
#include "rtf/read/builder/RDRTFReaderProperties.h"

#include <QFile>
#include <QListWidget>
#include <QTest>

namespace {

QString Fixture(const char* Name)
{
    QFile File(QStringLiteral(BRIVONE_TEST_DATA "/app/") + QLatin1String(Name));
    EXPECT_TRUE(File.open(QIODevice::ReadOnly)) << Name;
    // A finding's RTF is bytes, one a character.
    return QString::fromLatin1(File.readAll());
}

const TRDSidenoteItemInfo* BoxOf(const TCustomRDData& Data)
{
    for (int I = 0; I < Data.ItemCount(); ++I)
        if (const auto* Box = dynamic_cast<const TRDSidenoteItemInfo*>(Data.GetItem(I)))
            return Box;
    return nullptr;
}

// The texts of a document's items whose style is marked as Marked says, joined.
QString MarkedText(const TCustomRDData& Data, const std::function<bool(const TFontInfo&)>& Marked)
{
    QString Text;
    const TRDStyle& Style = *Data.GetRDStyle();
    for (int I = 0; I < Data.ItemCount(); ++I)
        if (Data.GetItemStyle(I) >= 0 &&
            Marked(*Style.TextStyles[Style.ValidTextStyleNo(Data.GetItemStyle(I))]))
            Text += Data.GetItemText(I);
    return Text;
}

bool Underlined(const TFontInfo& Style)
{
    return Style.Style.Contains(fsUnderline);
}

bool Highlighted(const TFontInfo& Style)
{
    return Style.BackColor == 0xFFFFFF00;
}

struct TBoxCase
{
    const char* File;
    const char* Word;   // a word of the box's text
    int WordStart;      // where it starts in the box's text
    const char* Button; // "Underline" or "Highlight" (Yellow)
};

constexpr TBoxCase KBoxCases[] = {
    {"text_box_word.rtf", "box", 11, "Underline"},
    {"text_box_libreoffice.rtf", "hatch", 9, "Highlight"},
};

class TextBoxMarksTest : public WindowTest, public ::testing::WithParamInterface<TBoxCase>
{
protected:
    TFindingPanel* Panel() { return PanelsInOrder().at(0); }
    TPanelEditor* Editor() { return Panel()->Editor; }

    // Clicks the middle of the box's frame in the first panel's editor.
    void ClickInBox()
    {
        TPanelEditor* Edit = Editor();
        const TRDLayoutFrag* Box = nullptr;
        for (const TRDLayoutFrag& F : Edit->Layout().Frags)
            if (F.Kind == TRDFragKind::Box)
                Box = &F;
        ASSERT_NE(Box, nullptr);
        const QPointF Margin(TCustomRichDoc::KMargin, TCustomRichDoc::KMargin);
        QTest::mouseClick(Edit->viewport(), Qt::LeftButton, Qt::NoModifier,
                          (Box->ContentRect.center() + Margin).toPoint());
        // The window learns of the editor as the focus reaches it.
        Window->RichDocEdit1Enter(Edit);
    }
    void Key(int QtKey, Qt::KeyboardModifiers Mods = Qt::NoModifier, int Times = 1)
    {
        for (int I = 0; I < Times; ++I)
            QTest::keyClick(Editor(), Qt::Key(QtKey), Mods);
    }
    void Mark(const char* Button)
    {
        if (QString::fromUtf8(Button) == u"Underline") {
            QTest::mouseClick(Panel()->btnUnderline, Qt::LeftButton);
            return;
        }
        QTest::mouseClick(Panel()->btnHighlight, Qt::LeftButton);
        const auto Items = Window->ColorListBox1->findItems(QStringLiteral("Yellow"), Qt::MatchExactly);
        ASSERT_FALSE(Items.isEmpty());
        Window->ColorListBox1ItemClick(Window->ColorListBox1, Items.first());
    }
};

TEST_P(TextBoxMarksTest, WordsInABoxAreMarkedSavedAndThereWhenOpenedAgain)
{
    const TBoxCase& C = GetParam();
    const QString Word = QString::fromUtf8(C.Word);
    const QString Path = WriteTemp(QStringLiteral("box.tzmo"), ListWithTexts({Fixture(C.File)}));
    Open(Path);
    ASSERT_FALSE(Panel()->TextIncomplete);
    ASSERT_TRUE(Panel()->btnUnderline->isEnabled());

    ClickInBox();
    const TCustomRDData* BoxText = &*BoxOf(*Editor()->RDData())->Document;
    ASSERT_EQ(Editor()->RDData()->GetChosenRDData(), BoxText);
    Key(Qt::Key_Home);
    Key(Qt::Key_Right, Qt::NoModifier, C.WordStart);
    Key(Qt::Key_Right, Qt::ShiftModifier, int(Word.size()));
    ASSERT_EQ(Editor()->GetSelText(), Word);
    Mark(C.Button);
    const auto Marked = QString::fromUtf8(C.Button) == u"Underline" ? Underlined : Highlighted;
    EXPECT_EQ(MarkedText(*BoxText, Marked), Word);

    // Written back into the finding inside the box's shape, and read so.
    const QString Stored = LinkedText(0);
    EXPECT_GT(Stored.indexOf(Word, Stored.indexOf(u"{\\shptxt")), 0);
    TReadBack Back(Stored);
    ASSERT_TRUE(Back.Complete);
    EXPECT_TRUE(RTFReaderPropertiesOf(Back.Doc)->DroppedContent().IsEmpty());
    ASSERT_NE(BoxOf(Back.Doc), nullptr);
    EXPECT_EQ(MarkedText(*BoxOf(Back.Doc)->Document, Marked), Word);
    EXPECT_EQ(MarkedText(Back.Doc, Marked), QString());

    // Saved with the list and opened again: the mark is there.
    Window->btnSaveClick(nullptr);
    Open(Path);
    ASSERT_FALSE(Panel()->TextIncomplete);
    const TRDSidenoteItemInfo* Reopened = BoxOf(*Editor()->RDData());
    ASSERT_NE(Reopened, nullptr);
    EXPECT_EQ(MarkedText(*Reopened->Document, Marked), Word);
    EXPECT_EQ(LinkedText(0), Stored);
}

INSTANTIATE_TEST_SUITE_P(Writers, TextBoxMarksTest, ::testing::ValuesIn(KBoxCases), [](const auto& Info) {
    return QString::fromLatin1(Info.param.File).section(u'.', 0, 0).remove(u'_').toStdString();
});

// A finding whose read dropped something (here a reviewer's comment) is never written back, so
// its box is not marked either.
// A mark writes nothing but its own words: a text whose read dropped a comment is marked, box
// and all, and keeps the comment.
TEST_F(WindowTest, ABoxInATextReadWithLossIsMarkedAndKeepsWhatWasDropped)
{
    QString Commented = Fixture("text_box_word.rtf");
    Commented.replace(QStringLiteral("under it."),
                      QStringLiteral("under it.{\\*\\annotation See the plumber.}"));
    Open(WriteTemp(QStringLiteral("box.tzmo"), ListWithTexts({Commented})));
    TFindingPanel* Shown = PanelsInOrder().at(0);
    ASSERT_FALSE(Shown->TextIncomplete);
    EXPECT_TRUE(Shown->btnUnderline->isEnabled());

    Window->RichDocEdit1Enter(Shown->Editor);
    Shown->Editor->SelectAll();
    Window->btnUnderlineClick(Shown->btnUnderline);
    EXPECT_TRUE(LinkedText(0).contains(QStringLiteral("{\\*\\annotation See the plumber.}")));
    TReadBack Back(LinkedText(0));
    const TRDSidenoteItemInfo* Box = BoxOf(Back.Doc);
    ASSERT_NE(Box, nullptr);
    const TRDSidenoteItemInfo* ShownBox = BoxOf(*Shown->Editor->RDData());
    ASSERT_NE(ShownBox, nullptr);
    EXPECT_FALSE(MarkedText(*ShownBox->Document, Underlined).isEmpty());
    EXPECT_EQ(MarkedText(*Box->Document, Underlined), MarkedText(*ShownBox->Document, Underlined));
}

} // namespace
