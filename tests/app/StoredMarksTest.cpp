// A mark is stored as an edit of the finding's text, as a buyer sees it: mark a word with each
// mark and take it off again, Save, reopen. Over every RTF text the tests hold, the stored text
// keeps every byte it came with, grows by little, and reads back as the window shows it.

#include "TextMarksFixture.h"

#include "ReadRtfAsEditors.h"

#include "platform/gui/Controls.h"
#include "platform/gui/NamedColors.h"
#include "platform/richdoc/model/RDNoteItem.h"
#include "platform/richdoc/model/RDTableItem.h"
#include "rtf/read/builder/RDRTFReaderProperties.h"

#include <QDirIterator>
#include <QListWidget>
#include <QRegularExpression>

namespace {

// A text style as it shows, in what a mark sets or in all else. The null colour of text is the
// automatic colour, which reads back as black.
enum class TPart { Marks, Rest };

QString ShownStyle(const TCustomRDFontInfo& Font, TPart Part)
{
    if (Part == TPart::Marks) {
        const TAlphaColor Color = Font.Color == TAlphaColors::Null ? TAlphaColors::Black : Font.Color;
        const bool Underlined = Font.Style.Contains(fsUnderline);
        return QStringLiteral("%1/%2/%3")
            .arg(Color, 0, 16)
            .arg(Font.BackColor, 0, 16)
            .arg(Underlined ? int(Font.UnderlineType) : -1);
    }
    return QStringLiteral("%1/%2/%3/%4/%5/%6")
        .arg(Font.FontName)
        .arg(Font.SizeDouble)
        .arg(Font.Style.Contains(fsBold) * 1 + Font.Style.Contains(fsItalic) * 2 +
             Font.Style.Contains(fsStrikeOut) * 4)
        .arg(Font.VShift)
        .arg(int(Font.SubSuperScriptType))
        .arg(Font.Options.Contains(rdteoHidden));
}

// Every character and object of a document with the style it shows in, cells, notes and boxes
// included, one line each.
void AppendShown(const TCustomRDData& Data, TPart Part, QStringList& Out)
{
    const TRDStyle& Style = *Data.GetRDStyle();
    auto StyleText = [&](int No) {
        return No >= 0 && No < Style.TextStyles.Count() ? ShownStyle(*Style.TextStyles[No], Part) : QString();
    };
    for (int I = 0; I < Data.ItemCount(); ++I) {
        const TCustomRDItemInfo* Item = Data.GetItem(I);
        if (Data.IsParaStart(I))
            Out << QStringLiteral("<para>");
        if (Item->IsText()) {
            const QString Text = Data.GetItemText(I);
            for (QChar C : Text)
                Out << QString(C) + u' ' + StyleText(Item->StyleNo);
            continue;
        }
        // Of objects, a tab is drawn (and marked) in its text style.
        Out << QStringLiteral("<%1> %2")
                   .arg(Item->StyleNo)
                   .arg(Item->StyleNo == rdsoTab ? StyleText(Item->AssociatedTextStyleNo()) : QString());
        if (const auto* Table = dynamic_cast<const TRDTableItemInfo*>(Item)) {
            for (int R = 0; R < Table->RowCount(); ++R)
                for (int C = 0; C < Table->ColCount(); ++C)
                    if (const TRDTableCellData* Cell = Table->Cells(R, C)) {
                        Out << QStringLiteral("<cell>");
                        AppendShown(*Cell, Part, Out);
                    }
        } else if (const auto* Note = dynamic_cast<const TCustomRDNoteItemInfo*>(Item);
                   Note && Note->Document) {
            Out << QStringLiteral("<note>");
            AppendShown(*Note->Document, Part, Out);
            Out << QStringLiteral("</note>");
        }
    }
}

QStringList Shown(const TCustomRDData& Data, TPart Part)
{
    QStringList Out;
    AppendShown(Data, Part, Out);
    return Out;
}

// Where two documents first show differently, for the failure message.
std::string FirstDifference(const QStringList& A, const QStringList& B)
{
    for (qsizetype I = 0; I < std::min(A.size(), B.size()); ++I)
        if (A[I] != B[I])
            return QStringLiteral("at %1: [%2] against [%3]").arg(I).arg(A[I], B[I]).toStdString();
    return QStringLiteral("lengths %1 and %2").arg(A.size()).arg(B.size()).toStdString();
}

// Whether every character of Old stands in New, in order.
bool KeepsEveryCharacter(const QString& Old, const QString& New)
{
    qsizetype J = 0;
    for (qsizetype I = 0; I < Old.size(); ++I) {
        while (J < New.size() && New[J] != Old[I])
            ++J;
        if (J == New.size())
            return false;
        ++J;
    }
    return true;
}

// Every RTF file the tests hold.
QStringList TestRtfFiles()
{
    QStringList Files;
    QDirIterator It(QStringLiteral(BRIVONE_TEST_DATA), {QStringLiteral("*.rtf")}, QDir::Files,
                    QDirIterator::Subdirectories);
    while (It.hasNext())
        Files << It.next();
    Files.sort();
    return Files;
}

// A stored text as the list holds it: one character a byte.
QString StoredTextOf(const QString& Path)
{
    QFile File(Path);
    if (!File.open(QIODevice::ReadOnly))
        return {};
    return QString::fromLatin1(File.readAll());
}

class StoredMarksTest : public WindowTest
{
protected:
    TFindingPanel* Panel() { return PanelsInOrder().at(0); }
    TPanelEditor* Editor() { return Panel()->Editor; }

    void OpenText(const QString& Text)
    {
        FList = WriteTemp(QStringLiteral("stored-marks.tzmo"), ListWithTexts({Text}));
        Open(FList);
    }

    // The first word of three letters or more in the main text; empty when none.
    QString FirstWord()
    {
        static const QRegularExpression KWord(QStringLiteral("\\p{L}{3,}"));
        const TCustomRDData& Data = *Editor()->RDData();
        for (int I = 0; I < Data.ItemCount(); ++I)
            if (Data.GetItemStyle(I) >= 0)
                if (const QRegularExpressionMatch Match = KWord.match(Data.GetItemText(I)); Match.hasMatch())
                    return Match.captured();
        return {};
    }

    void ChooseColor(const char* Name)
    {
        const auto Items = Window->ColorListBox1->findItems(QString::fromUtf8(Name), Qt::MatchExactly);
        ASSERT_FALSE(Items.isEmpty()) << Name;
        Window->ColorListBox1ItemClick(Window->ColorListBox1, Items.first());
    }

    // Selects Word and gives it a mark: "Highlight" or "Text Color" with a colour, or "Underline".
    void Mark(const QString& Word, const char* Button, const char* Color)
    {
        Window->RichDocEdit1Enter(Editor());
        ASSERT_TRUE(SelectWord(Editor(), Word)) << Word.toStdString();
        if (QByteArray(Button) == "Underline") {
            Window->btnUnderlineClick(Panel()->btnUnderline);
            return;
        }
        if (QByteArray(Button) == "Highlight")
            Window->btnFontBackColorClick(Panel()->btnHighlight);
        else
            Window->btnFontColorClick(Panel()->btnTextColor);
        ChooseColor(Color);
    }

    void SaveAndReopen()
    {
        Window->btnSaveClick(nullptr);
        ASSERT_FALSE(Window->Modified());
        Open(FList);
    }

    QString FList;
};

struct TMarkStep
{
    const char* Button;
    const char* Color;
};

constexpr TMarkStep KMarkSteps[] = {{"Highlight", "Yellow"}, {"Highlight", "None"},  {"Text Color", "Red"},
                                    {"Text Color", "None"},  {"Underline", nullptr}, {"Underline", nullptr}};

} // namespace

TEST_F(StoredMarksTest, EveryTextKeepsItsBytesAndReadsBackAsTheWindowShowsIt)
{
    int Marked = 0;
    for (const QString& Path : TestRtfFiles()) {
        SCOPED_TRACE(Path.toStdString());
        const QString Original = StoredTextOf(Path);
        // A text without a header has no colour table to add a colour to: a colour mark is
        // refused with a word.
        if (!Original.trimmed().startsWith(QStringLiteral("{\\rtf")))
            continue;
        OpenText(Original);
        if (Panel()->TextIncomplete)
            continue;
        const QString Word = FirstWord();
        if (Word.isEmpty())
            continue;
        ++Marked;
        TRDStyle FirstStyle;
        TRichDocRDData First(&FirstStyle);
        ReadRtfAsEditors(RtfBytesOf(Original), First);
        const QStringList Rest = Shown(First, TPart::Rest);
        for (const TMarkStep& Step : KMarkSteps) {
            SCOPED_TRACE(std::string(Step.Button) + " " + (Step.Color ? Step.Color : ""));
            const qsizetype Before = LinkedText(0).size();
            Mark(Word, Step.Button, Step.Color);
            const QString& Stored = LinkedText(0);
            ASSERT_TRUE(KeepsEveryCharacter(Original, Stored));
            // A word is a piece or a few: a group's words, its braces and a colour entry.
            EXPECT_LE(Stored.size() - Before, 200 * 4 + 40);
            TRDStyle Style;
            TRichDocRDData Back(&Style);
            ReadRtfAsEditors(RtfBytesOf(Stored), Back);
            // Read back, the marks are as the window shows them, and all else as it was read first.
            const QStringList Window = Shown(*Editor()->RDData(), TPart::Marks);
            const QStringList Read = Shown(Back, TPart::Marks);
            ASSERT_TRUE(Window == Read) << FirstDifference(Window, Read);
            const QStringList ReadRest = Shown(Back, TPart::Rest);
            ASSERT_TRUE(ReadRest == Rest) << FirstDifference(ReadRest, Rest);
        }
        const QStringList Last = Shown(*Editor()->RDData(), TPart::Marks);
        const QStringList LastRest = Shown(*Editor()->RDData(), TPart::Rest);
        SaveAndReopen();
        ASSERT_FALSE(Panel()->TextIncomplete);
        const QStringList Reopened = Shown(*Editor()->RDData(), TPart::Marks);
        EXPECT_TRUE(Reopened == Last) << FirstDifference(Reopened, Last);
        const QStringList ReopenedRest = Shown(*Editor()->RDData(), TPart::Rest);
        EXPECT_TRUE(ReopenedRest == LastRest) << FirstDifference(ReopenedRest, LastRest);
    }
    EXPECT_GT(Marked, 50);
}

TEST_F(StoredMarksTest, MarkingAndUnmarkingAWordAHundredTimesGrowsTheTextByLittle)
{
    OpenText(PlainFindingRtf("Water stains on the ceiling"));
    const qsizetype Size = LinkedText(0).size();
    for (int Round = 0; Round < 100; ++Round) {
        Mark(QStringLiteral("stains"), "Highlight", "Yellow");
        Mark(QStringLiteral("stains"), "Highlight", "None");
        Mark(QStringLiteral("stains"), "Underline", nullptr);
        Mark(QStringLiteral("stains"), "Underline", nullptr);
    }
    EXPECT_LE(LinkedText(0).size() - Size, 1024) << LinkedText(0).toStdString();
    SaveAndReopen();
    const auto Style = StyleOfText(*Editor()->RDData(), QStringLiteral("stains"));
    ASSERT_TRUE(Style);
    EXPECT_EQ(Style->BackColor, 0u);
    EXPECT_FALSE(Style->Style.Contains(fsUnderline));
}

// What the read of these texts drops is no reason to refuse a mark any more: nothing but the
// words of the mark is written.
TEST_F(StoredMarksTest, TextsWhoseReadDroppedSomethingAreMarkedAndKeepEveryByte)
{
    const QString Head = QStringLiteral("{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\f0 ");
    const QString Texts[] = {
        Head + "Hello marked{\\*\\annotation See the roofer's note.} world\\par}",
        Head + "Hello {\\outl marked} world\\par}",
        Head + "Hello marked world\\par}}trailing bytes",
        Head + "Hello marked {\\object\\objemb{\\*\\objdata 0102}} world\\par}",
    };
    for (const QString& Text : Texts) {
        SCOPED_TRACE(Text.toStdString());
        OpenText(Text);
        ASSERT_FALSE(Panel()->TextIncomplete) << Editor()->toolTip().toStdString();
        EXPECT_TRUE(Panel()->btnUnderline->isEnabled());
        Mark(QStringLiteral("marked"), "Underline", nullptr);
        EXPECT_TRUE(KeepsEveryCharacter(Text, LinkedText(0)));
        EXPECT_NE(LinkedText(0), Text);
        SaveAndReopen();
        const auto Style = StyleOfText(*Editor()->RDData(), QStringLiteral("marked"));
        ASSERT_TRUE(Style);
        EXPECT_TRUE(Style->Style.Contains(fsUnderline));
        EXPECT_TRUE(KeepsEveryCharacter(Text, LinkedText(0)));
    }
}

// Characters with no place in the stored text (here: made so by hand, as a list's number or a
// field's computed text are) are left unmarked, in the text and in the window, and the panel
// says so; the characters around them are marked.
TEST_F(StoredMarksTest, CharactersWithoutAPlaceInTheTextAreLeftUnmarkedAndThePanelSaysSo)
{
    OpenText(PlainFindingRtf("Water stains on the ceiling"));
    const QString Before = LinkedText(0);
    Window->RichDocEdit1Enter(Editor());
    ASSERT_TRUE(SelectWord(Editor(), QStringLiteral("stains")));
    Window->btnUnderlineClick(Panel()->btnUnderline);
    const qsizetype Marked = Dialogs->Messages.size();
    TCustomRDData& Data = *Editor()->RDData();
    const int Item = FindItem(Data, QStringLiteral("stains"));
    ASSERT_GE(Item, 0) << ItemTexts(Data);
    ASSERT_TRUE(Data.GetItem(Item)->SourcePieces);
    for (TRDSourcePiece& Piece : *Data.GetItem(Item)->SourcePieces)
        Piece.SrcStart = Piece.SrcEnd = -1;
    const QString Stored = LinkedText(0);
    ASSERT_NE(Stored, Before);

    Mark(QStringLiteral("stains"), "Highlight", "Yellow");
    ASSERT_EQ(Dialogs->Messages.size(), Marked + 1);
    EXPECT_TRUE(Dialogs->Messages.last().contains(QStringLiteral("left unmarked")));
    EXPECT_EQ(LinkedText(0), Stored);
    const auto Shown = StyleOfText(*Editor()->RDData(), QStringLiteral("stains"));
    ASSERT_TRUE(Shown);
    EXPECT_EQ(Shown->BackColor, 0u);
    EXPECT_TRUE(Shown->Style.Contains(fsUnderline));
}
