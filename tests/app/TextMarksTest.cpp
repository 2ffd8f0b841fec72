// Text marks on a selection: highlight, text colour and underline through the panel buttons and
// the colour pop-up, the guard of the buttons, and the write-back of the marked text as RTF.

#include "TextMarksFixture.h"

#include "DocumentText.h"

#include "platform/richdoc/model/RDNoteItem.h"
#include "rtf/read/builder/RDRTFReaderProperties.h"

#include "platform/gui/Controls.h"
#include "platform/gui/NamedColors.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QPushButton>
#include <QLabel>
#include <QListWidget>
#include <QTimer>

namespace {
constexpr TAlphaColor KYellow = 0xFFFFFF00;
constexpr TAlphaColor KRed = 0xFFFF0000;

class TextMarksTest : public WindowTest
{
protected:
    // Opens a list of findings with these texts.
    void OpenTexts(const std::vector<QString>& Texts)
    {
        Open(WriteTemp(QStringLiteral("marks.tzmo"), ListWithTexts(Texts)));
        ASSERT_EQ(PanelsInOrder().size(), Texts.size());
    }

    TFindingPanel* Panel(int Index) { return PanelsInOrder().at(Index); }
    TPanelEditor* Editor(int Index) { return Panel(Index)->Editor; }

    // Gives the editor the focus as a click would, and selects a word in it.
    void FocusAndSelect(int Index, const QString& Word)
    {
        Window->RichDocEdit1Enter(Editor(Index));
        ASSERT_TRUE(SelectWord(Editor(Index), Word)) << Word.toStdString();
    }

    QListWidgetItem* ColorItem(const QString& Name)
    {
        const auto Items = Window->ColorListBox1->findItems(Name, Qt::MatchExactly);
        return Items.isEmpty() ? nullptr : Items.first();
    }

    // Clicks a colour of the open pop-up.
    void ChooseColor(const QString& Name)
    {
        QListWidgetItem* Item = ColorItem(Name);
        ASSERT_NE(Item, nullptr) << Name.toStdString();
        Window->ColorListBox1ItemClick(Window->ColorListBox1, Item);
    }

    int TextStyleCount() const { return Window->RDStyle1->TextStyles.Count(); }
};

struct TColorMarkCase
{
    const char* Button; // "Highlight" or "Text Color"
    const char* First;  // a colour chosen before, or none
    const char* Color;
    TAlphaColor Expected;
};

constexpr TColorMarkCase KColorMarkCases[] = {
    {"Highlight", nullptr, "Yellow", KYellow}, {"Highlight", "Yellow", "None", 0},
    {"Text Color", nullptr, "Red", KRed},      {"Text Color", nullptr, "Blue", 0xFF0000FF},
    {"Text Color", "Red", "None", 0},
};

TAlphaColor MarkedColor(const TFontInfo& Style, const char* Button)
{
    return QString::fromUtf8(Button) == u"Highlight" ? Style.BackColor : Style.Color;
}
} // namespace

TEST_F(TextMarksTest, ColourMarksChangeOnlyTheSelectedText)
{
    for (const TColorMarkCase& C : KColorMarkCases) {
        SCOPED_TRACE(std::string(C.Button) + " " + C.Color);
        OpenTexts({PlainFindingRtf("Hello marked world")});
        const QString Before = LinkedText(0);
        FocusAndSelect(0, QStringLiteral("marked"));
        TFindingPanel* panel = Panel(0);
        const bool Highlight = QString::fromUtf8(C.Button) == u"Highlight";
        const auto Click = [&] {
            if (Highlight)
                Window->btnFontBackColorClick(panel->btnHighlight);
            else
                Window->btnFontColorClick(panel->btnTextColor);
        };
        if (C.First) {
            Click();
            ChooseColor(QString::fromUtf8(C.First));
        }
        Click();
        EXPECT_TRUE(Window->ColorPopup->isVisible());
        EXPECT_EQ(Window->lblColorTitle->text(), QString::fromUtf8(C.Button));
        EXPECT_EQ(Window->CurrentColorCommand(),
                  Highlight ? TEditCommand::TEXT_BACKCOLOR : TEditCommand::TEXT_COLOR);
        ChooseColor(QString::fromUtf8(C.Color));
        EXPECT_FALSE(Window->ColorPopup->isVisible());
        EXPECT_EQ(Window->CurrentColor(), C.Expected);

        const auto Marked = StyleOfText(*Editor(0)->RDData(), QStringLiteral("marked"));
        const auto Rest = StyleOfText(*Editor(0)->RDData(), QStringLiteral("Hello "));
        ASSERT_TRUE(Marked && Rest) << ItemTexts(*Editor(0)->RDData());
        EXPECT_EQ(MarkedColor(*Marked, C.Button), C.Expected);
        EXPECT_EQ(Rest->BackColor, 0u);
        EXPECT_EQ(Rest->Color, TAlphaColors::Black);

        // The finding's text is written again and reads back with the mark.
        EXPECT_NE(LinkedText(0), Before);
        TReadBack Back(LinkedText(0));
        ASSERT_TRUE(Back.Complete);
        const auto Read = StyleOfText(Back.Doc, QStringLiteral("marked"));
        ASSERT_TRUE(Read) << LinkedText(0).toStdString();
        // The automatic colour reads back as black, the colour the text is drawn in.
        const TAlphaColor ExpectRead = !Highlight && C.Expected == 0 ? TAlphaColors::Black : C.Expected;
        EXPECT_EQ(MarkedColor(*Read, C.Button), ExpectRead);
    }
}

TEST_F(TextMarksTest, NoneAsTextColourIsTheAutomaticColour)
{
    OpenTexts({PlainFindingRtf("Hello marked world")});
    TPanelEditor* Edit = Editor(0);
    const auto Picture = [Edit] {
        // Without the caret, which the colour choice brings back with the focus.
        Edit->clearFocus();
        Edit->Deselect();
        Edit->Format();
        return Edit->grab().toImage();
    };
    const QImage Before = Picture();
    FocusAndSelect(0, QStringLiteral("marked"));
    Window->btnFontColorClick(Panel(0)->btnTextColor);
    ChooseColor(QStringLiteral("None"));
    ASSERT_EQ(StyleOfText(*Edit->RDData(), QStringLiteral("marked"))->Color, 0u);
    // Written without a colour word: never an invisible or negative colour.
    EXPECT_FALSE(LinkedText(0).contains(QStringLiteral("\\cf"))) << LinkedText(0).toStdString();
    // Drawn in the default colour: the text looks as it did before.
    EXPECT_TRUE(Picture() == Before);

    // A real colour does change the picture, so the comparison above can fail.
    ASSERT_TRUE(SelectWord(Edit, QStringLiteral("marked")));
    Window->btnFontColorClick(Panel(0)->btnTextColor);
    ChooseColor(QStringLiteral("Red"));
    EXPECT_FALSE(Picture() == Before);
}

TEST_F(TextMarksTest, UnderlineTogglesTheSelection)
{
    OpenTexts({PlainFindingRtf("Hello marked world")});
    const TCustomRDData& Data = *Editor(0)->RDData();
    const auto StyleNo = [&](const char* Text) {
        const int Item = FindItemWith(Data, QString::fromUtf8(Text));
        return Item < 0 ? -1 : Data.GetItemStyle(Item);
    };
    const int Plain = StyleNo("marked");
    FocusAndSelect(0, QStringLiteral("marked"));
    Window->btnUnderlineClick(Panel(0)->btnUnderline);
    const int Underlined = StyleNo("marked");
    EXPECT_NE(Underlined, Plain);
    EXPECT_TRUE(StyleOfText(Data, QStringLiteral("marked"))->Style.Contains(fsUnderline));
    // The selection stays: a second click takes the underline away and finds the first style.
    Window->btnUnderlineClick(Panel(0)->btnUnderline);
    EXPECT_EQ(StyleNo("marked"), Plain);
    EXPECT_EQ(FindItem(Data, QStringLiteral("Hello marked world")), 0) << ItemTexts(Data);
    Window->btnUnderlineClick(Panel(0)->btnUnderline);
    EXPECT_EQ(StyleNo("marked"), Underlined);
    {
        TReadBack Back(LinkedText(0));
        const auto Read = StyleOfText(Back.Doc, QStringLiteral("marked"));
        ASSERT_TRUE(Read) << LinkedText(0).toStdString();
        EXPECT_TRUE(Read->Style.Contains(fsUnderline));
        EXPECT_FALSE(StyleOfText(Back.Doc, QStringLiteral("Hello "))->Style.Contains(fsUnderline));
    }

    // "Hello marked" is partly underlined: all of it gains the underline, then all of it loses it.
    const auto SelectHelloMarked = [&] {
        ASSERT_TRUE(SelectWord(Editor(0), QStringLiteral("Hello ")));
        int SNo, SOffs, ENo, EOffs;
        Editor(0)->GetSelectionBounds(SNo, SOffs, ENo, EOffs);
        Editor(0)->SetSelectionBounds(SNo, SOffs, FindItem(Data, QStringLiteral("marked")), 7);
    };
    SelectHelloMarked();
    Window->btnUnderlineClick(Panel(0)->btnUnderline);
    EXPECT_TRUE(StyleOfText(Data, QStringLiteral("Hello "))->Style.Contains(fsUnderline)) << ItemTexts(Data);
    EXPECT_TRUE(StyleOfText(Data, QStringLiteral("marked"))->Style.Contains(fsUnderline)) << ItemTexts(Data);
    EXPECT_FALSE(StyleOfText(Data, QStringLiteral(" world"))->Style.Contains(fsUnderline));
    EXPECT_TRUE(
        StyleOfText(TReadBack(LinkedText(0)).Doc, QStringLiteral("Hello "))->Style.Contains(fsUnderline));
    Window->btnUnderlineClick(Panel(0)->btnUnderline);
    EXPECT_EQ(FindItem(Data, QStringLiteral("Hello marked world")), 0) << ItemTexts(Data);
    EXPECT_FALSE(
        StyleOfText(TReadBack(LinkedText(0)).Doc, QStringLiteral("Hello "))->Style.Contains(fsUnderline));
}

// A hyperlink is underlined by its text: underlining a selection that holds one and plain text
// keeps the link's underline; only a selection of the link alone loses it.
TEST_F(TextMarksTest, UnderlineKeepsAHyperlinksUnderlineInAMixedSelection)
{
    OpenTexts({QStringLiteral(
        "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0\\fswiss Arial;}}{\\colortbl;\\red0\\green0\\blue255;}"
        "\\f0\\fs22 See {\\field{\\*\\fldinst HYPERLINK \"https://example.com\"}{\\fldrslt "
        "{\\ul\\cf1 the roofer}}} now\\par}")});
    const TCustomRDData& Data = *Editor(0)->RDData();
    const auto Underlined = [&](const char* Text) {
        const auto Style = StyleOfText(Data, QString::fromUtf8(Text));
        return Style && Style->Style.Contains(fsUnderline);
    };
    ASSERT_TRUE(Underlined("the roofer")) << ItemTexts(Data);
    ASSERT_FALSE(Underlined("See "));
    FocusAndSelect(0, QStringLiteral("See "));
    int SNo, SOffs, ENo, EOffs;
    Editor(0)->GetSelectionBounds(SNo, SOffs, ENo, EOffs);
    const int Link = FindItemWith(Data, QStringLiteral("the roofer"));
    Editor(0)->SetSelectionBounds(SNo, SOffs, Link, Data.GetItemText(Link).size() + 1);
    Window->btnUnderlineClick(Panel(0)->btnUnderline);
    EXPECT_TRUE(Underlined("See ")) << ItemTexts(Data);
    EXPECT_TRUE(Underlined("the roofer")) << ItemTexts(Data);
    EXPECT_FALSE(Underlined(" now"));
    ASSERT_TRUE(SelectWord(Editor(0), QStringLiteral("the roofer")));
    Window->btnUnderlineClick(Panel(0)->btnUnderline);
    EXPECT_FALSE(Underlined("the roofer")) << ItemTexts(Data);
    EXPECT_TRUE(Underlined("See "));
}

TEST_F(TextMarksTest, TwoEqualMarksAddOneStyle)
{
    OpenTexts({PlainFindingRtf("First finding text"), PlainFindingRtf("Second finding text")});
    const int Count = TextStyleCount();
    FocusAndSelect(0, QStringLiteral("finding"));
    Window->btnFontBackColorClick(Panel(0)->btnHighlight);
    ChooseColor(QStringLiteral("Yellow"));
    EXPECT_EQ(TextStyleCount(), Count + 1);
    const int First =
        Editor(0)->RDData()->GetItemStyle(FindItem(*Editor(0)->RDData(), QStringLiteral("finding")));

    // The same mark in another editor finds the style the first one added.
    FocusAndSelect(1, QStringLiteral("text"));
    Window->btnFontBackColorClick(Panel(1)->btnHighlight);
    ChooseColor(QStringLiteral("Yellow"));
    EXPECT_EQ(TextStyleCount(), Count + 1);
    EXPECT_EQ(Editor(1)->RDData()->GetItemStyle(FindItem(*Editor(1)->RDData(), QStringLiteral("text"))),
              First);
    // Each mark went into its own finding only.
    EXPECT_EQ(StyleOfText(TReadBack(LinkedText(1)).Doc, QStringLiteral("text"))->BackColor, KYellow);
    EXPECT_EQ(StyleOfText(TReadBack(LinkedText(0)).Doc, QStringLiteral("text"))->BackColor, 0u);
    EXPECT_EQ(StyleOfText(TReadBack(LinkedText(0)).Doc, QStringLiteral("finding"))->BackColor, KYellow);
}

TEST_F(TextMarksTest, ButtonsActOnlyForTheFocusedEditorWithASelection)
{
    OpenTexts({PlainFindingRtf("First finding text"), PlainFindingRtf("Second finding text")});
    const QString First = LinkedText(0);
    const QString Second = LinkedText(1);
    const int Count = TextStyleCount();

    // No editor had the focus yet.
    ASSERT_EQ(Window->CurrentEditor(), nullptr);
    SelectWord(Editor(0), QStringLiteral("finding"));
    Window->btnUnderlineClick(Panel(0)->btnUnderline);
    Window->btnFontBackColorClick(Panel(0)->btnHighlight);
    EXPECT_FALSE(Window->ColorPopup->isVisible());

    // The focused editor has no selection.
    Window->RichDocEdit1Enter(Editor(0));
    Editor(0)->Deselect();
    Window->btnFontColorClick(Panel(0)->btnTextColor);
    Window->btnUnderlineClick(Panel(0)->btnUnderline);
    EXPECT_FALSE(Window->ColorPopup->isVisible());

    // The button belongs to another panel than the focused editor.
    FocusAndSelect(0, QStringLiteral("finding"));
    Window->btnFontBackColorClick(Panel(1)->btnHighlight);
    Window->btnUnderlineClick(Panel(1)->btnUnderline);
    EXPECT_FALSE(Window->ColorPopup->isVisible());

    EXPECT_EQ(LinkedText(0), First);
    EXPECT_EQ(LinkedText(1), Second);
    EXPECT_EQ(TextStyleCount(), Count);
    for (int I : {0, 1})
        EXPECT_EQ(FindItem(*Editor(I)->RDData(), QStringLiteral("finding")), -1) << "text was split";

    // Cancel closes the pop-up and changes nothing.
    Window->btnFontBackColorClick(Panel(0)->btnHighlight);
    ASSERT_TRUE(Window->ColorPopup->isVisible());
    Window->btnColorCancel->click();
    EXPECT_FALSE(Window->ColorPopup->isVisible());
    EXPECT_EQ(LinkedText(0), First);
}

TEST_F(TextMarksTest, PopupSelectsTheCurrentColourAndScrollsToIt)
{
    OpenTexts({PlainFindingRtf("Hello marked world")});
    FocusAndSelect(0, QStringLiteral("marked"));
    Window->btnFontColorClick(Panel(0)->btnTextColor);
    // Black text: "Black" is offered.
    ASSERT_NE(Window->ColorListBox1->currentItem(), nullptr);
    EXPECT_EQ(Window->ColorListBox1->currentItem()->text(), QStringLiteral("Black"));
    ChooseColor(QStringLiteral("Red"));

    SelectWord(Editor(0), QStringLiteral("marked"));
    Window->btnFontColorClick(Panel(0)->btnTextColor);
    ASSERT_NE(Window->ColorListBox1->currentItem(), nullptr);
    EXPECT_EQ(Window->ColorListBox1->currentItem()->text(), QStringLiteral("Red"));
    EXPECT_TRUE(Window->tmrScrollToColor->isActive());
    Window->ColorListBox1->scrollToTop();
    Window->tmrScrollToColorTimer();
    EXPECT_FALSE(Window->tmrScrollToColor->isActive());
    const QRect Shown = Window->ColorListBox1->visualItemRect(Window->ColorListBox1->currentItem());
    EXPECT_TRUE(Window->ColorListBox1->viewport()->rect().contains(Shown));
    Window->btnColorCancelClick();

    // No highlight yet: the null colour's item reads "None", so nothing is selected.
    Window->btnFontBackColorClick(Panel(0)->btnHighlight);
    EXPECT_EQ(Window->ColorListBox1->currentItem(), nullptr);
    EXPECT_FALSE(Window->tmrScrollToColor->isActive());
    Window->btnColorCancelClick();
}

TEST_F(TextMarksTest, ColourOutsideTheListSelectsNothing)
{
    // Navy heading text: a named colour, but not one the list keeps.
    OpenTexts({QStringLiteral("{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}{\\colortbl;\\red0\\green0\\blue128;}"
                              "\\f0\\cf1 Navy words\\par}")});
    FocusAndSelect(0, QStringLiteral("Navy"));
    Window->btnFontColorClick(Panel(0)->btnTextColor);
    EXPECT_TRUE(Window->ColorPopup->isVisible());
    EXPECT_EQ(Window->ColorListBox1->currentItem(), nullptr);
    EXPECT_FALSE(Window->tmrScrollToColor->isActive());
}

TEST_F(TextMarksTest, ChoosingAColourAfterARegroupOnlyClosesThePopup)
{
    OpenTexts({PlainFindingRtf("Hello marked world")});
    FocusAndSelect(0, QStringLiteral("marked"));
    Window->btnFontBackColorClick(Panel(0)->btnHighlight);
    const QString Before = LinkedText(0);
    // A new grouping forgets the current editor while the pop-up is open.
    Window->cmbGroupBy->setCurrentIndex(Window->cmbGroupBy->count() - 1);
    ASSERT_TRUE(WaitForIdle(*Window));
    EXPECT_EQ(Window->CurrentEditor(), nullptr);
    Window->ColorPopup->show();
    ChooseColor(QStringLiteral("Yellow"));
    EXPECT_FALSE(Window->ColorPopup->isVisible());
    EXPECT_EQ(LinkedText(0), Before);
}

TEST_F(TextMarksTest, ExcludedFindingCannotBeMarked)
{
    OpenTexts({PlainFindingRtf("Hello marked world")});
    const QString Before = LinkedText(0);
    Panel(0)->cbInclude->setChecked(false);
    EXPECT_FALSE(Panel(0)->btnUnderline->isEnabled());
    FocusAndSelect(0, QStringLiteral("marked"));
    Window->btnUnderlineClick(Panel(0)->btnUnderline);
    EXPECT_EQ(LinkedText(0), Before);
    EXPECT_EQ(FindItem(*Editor(0)->RDData(), QStringLiteral("marked")), -1);
}

TEST_F(TextMarksTest, TextReadIncompletelyIsNeverWrittenBack)
{
    // A bad hexadecimal escape ends the read after "Hello marked".
    const QString Broken =
        QStringLiteral("{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\f0 Hello marked\\par \\'zz world\\par}");
    ASSERT_FALSE(TReadBack(Broken).Complete) << "the fixture must be a text the reader refuses";
    OpenTexts({Broken, PlainFindingRtf("Hello marked world")});
    TFindingPanel* Shown = Panel(0);
    EXPECT_TRUE(Shown->TextIncomplete);
    EXPECT_TRUE(Shown->Editor->ReadOnly());
    EXPECT_FALSE(Shown->btnHighlight->isEnabled());
    EXPECT_FALSE(Shown->btnTextColor->isEnabled());
    EXPECT_FALSE(Shown->btnUnderline->isEnabled());
    EXPECT_FALSE(Panel(1)->TextIncomplete);

    // Including it again does not make it writable.
    Shown->cbInclude->setChecked(false);
    Shown->cbInclude->setChecked(true);
    EXPECT_TRUE(Shown->Editor->ReadOnly());
    EXPECT_FALSE(Shown->btnUnderline->isEnabled());

    FocusAndSelect(0, QStringLiteral("marked"));
    Window->btnUnderlineClick(Shown->btnUnderline);
    // Even a change event of that editor leaves the stored text whole.
    Window->RichDocEdit1Change(Shown->Editor);
    EXPECT_EQ(LinkedText(0), Broken);
}

TEST_F(TextMarksTest, TextWithFootnotesIsMarkedAndKeepsItsNotes)
{
    const QString Noted =
        QStringLiteral("{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\f0 Hello marked{\\super\\chftn}"
                       "{\\footnote\\pard{\\super\\chftn} See the roofer's note.} world"
                       "{\\super\\chftn}{\\footnote\\ftnalt\\pard{\\super\\chftn} Ask the seller.}\\par}");
    OpenTexts({Noted});
    TFindingPanel* Shown = Panel(0);
    EXPECT_FALSE(Shown->TextIncomplete);
    EXPECT_FALSE(Shown->Editor->ReadOnly());

    FocusAndSelect(0, QStringLiteral("marked"));
    Window->btnUnderlineClick(Shown->btnUnderline);
    Window->RichDocEdit1Change(Shown->Editor);
    const QString Saved = LinkedText(0);
    EXPECT_NE(Saved, Noted);
    TReadBack Back(Saved);
    ASSERT_TRUE(Back.Complete);
    EXPECT_TRUE(RTFReaderPropertiesOf(Back.Doc)->DroppedContent().IsEmpty());
    int Notes = 0;
    bool Underlined = false;
    for (int I = 0; I < Back.Doc.ItemCount(); ++I) {
        const TCustomRDItemInfo* Item = Back.Doc.GetItem(I);
        if (auto* Note = dynamic_cast<const TCustomRDNoteItemInfo*>(Item)) {
            ++Notes;
            EXPECT_TRUE(Note->Document->GetItemText(Note->Document->ItemCount() - 1)
                            .contains(Notes == 1 ? QStringLiteral("roofer") : QStringLiteral("seller")));
        }
        if (Item->IsText() && Back.Doc.GetItemText(I) == QStringLiteral("marked"))
            Underlined = Back.Doc.GetRDStyle()->TextStyles[Item->StyleNo]->Style.Contains(fsUnderline);
    }
    EXPECT_EQ(Notes, 2);
    EXPECT_TRUE(Underlined);
}

// A finding's RTF is bytes: raw 8-bit bytes arrive from the list file as U+0080 to U+00FF and
// reach the reader one byte each, so Greek under \\ansicpg1253 reads as Greek; a character above
// U+00FF, which no byte can be, is read as itself. A mark writes the text back with both kept.
TEST_F(TextMarksTest, RawBytesOfAFindingReachTheReaderOneByteEach)
{
    struct TCase
    {
        const char* Name;
        QString Rtf;
        QString Shown;
    };
    const TCase Cases[] = {
        {"Greek bytes",
         QString::fromLatin1("{\\rtf1\\ansi\\ansicpg1253\\deff0{\\fonttbl{\\f0\\fcharset161 Arial;}}\\f0 "
                             "\xD3\xF4\xE5\xE3\xDE marked\\par}"),
         QStringLiteral("\u03A3\u03C4\u03B5\u03B3\u03AE marked")},
        {"Czech bytes",
         QString::fromLatin1("{\\rtf1\\ansi\\ansicpg1250\\deff0{\\fonttbl{\\f0\\fcharset238 Arial;}}\\f0 "
                             "St\xF8\xED"
                             "cha marked\\par}"),
         QStringLiteral("St\u0159\u00EDcha marked")},
        {"characters beyond a byte",
         QStringLiteral("{\\rtf1\\ansi\\uc2\\deff0{\\fonttbl{\\f0 Arial;}}\\f0 "
                        "\u03A9\u4E2D\U0001F3E0 ok marked\\par}"),
         QStringLiteral("\u03A9\u4E2D\U0001F3E0 ok marked")},
    };
    for (const TCase& C : Cases) {
        SCOPED_TRACE(C.Name);
        Dialogs->SaveChangesAnswers = {TSaveChangesAnswer::DontSave};
        OpenTexts({C.Rtf});
        EXPECT_EQ(DocumentText(*Editor(0)->RDData()), C.Shown) << ItemTexts(*Editor(0)->RDData());
        FocusAndSelect(0, QStringLiteral("marked"));
        Window->btnUnderlineClick(Panel(0)->btnUnderline);
        ASSERT_NE(LinkedText(0), C.Rtf);
        TReadBack Back(LinkedText(0));
        ASSERT_TRUE(Back.Complete);
        EXPECT_EQ(DocumentText(Back.Doc), C.Shown) << LinkedText(0).toStdString();
        ASSERT_TRUE(StyleOfText(Back.Doc, QStringLiteral("marked")));
        EXPECT_TRUE(StyleOfText(Back.Doc, QStringLiteral("marked"))->Style.Contains(fsUnderline));
    }
}
