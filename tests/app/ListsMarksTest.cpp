// A finding with bulleted and numbered lists can be marked: its text is
// editable, and the marked text written back keeps the lists.
#include "ReadRtfAsEditors.h"
#include "TextMarksFixture.h"
#include "platform/gui/Controls.h"

#include "platform/richdoc/RDMarkerItem.h"
#include "rtf/read/builder/RDRTFReaderProperties.h"

#include <QBuffer>

namespace {

class ListsMarksTest : public WindowTest
{
protected:
    // Returns the stored RTF of the finding at Index, which is where an edit in its panel is
    // written back.
    const QString& LinkedText(int Index) { return Window->SummaryReport()->Summary.at(Index)->LinkedText; }
};

// One plain paragraph, then two paragraphs in the bulleted list ls1 and two in the numbered list
// ls2, so a finding shows exactly four markers.
const char* const ListFinding =
    "{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl{\\f0\\fswiss\\fcharset0 Arial;}{\\f1\\fnil\\fcharset2 "
    "Symbol;}}"
    "{\\*\\listtable{\\list\\listtemplateid1\\listsimple1{\\listlevel\\levelnfc23\\leveljc0\\levelstartat1"
    "{\\leveltext\\'01\\'b7;}{\\levelnumbers;}\\f1\\fi-360\\li720\\jclisttab\\tx720}\\listid1}"
    "{\\list\\listtemplateid2\\listsimple1{\\listlevel\\levelnfc0\\leveljc0\\levelstartat1"
    "{\\leveltext\\'02\\'00.;}{\\levelnumbers\\'01;}\\fi-360\\li720\\jclisttab\\tx720}\\listid2}}"
    "{\\*\\listoverridetable{\\listoverride\\listid1\\listoverridecount0\\ls1}"
    "{\\listoverride\\listid2\\listoverridecount0\\ls2}}"
    "\\pard\\f0\\fs20 Noted at the roof:\\par"
    "\\pard{\\listtext\\f1\\'b7\\tab}\\ls1\\fi-360\\li720\\tx720 Cracked shingles\\par"
    "\\pard{\\listtext\\f1\\'b7\\tab}\\ls1\\fi-360\\li720\\tx720 Loose flashing\\par"
    "\\pard{\\listtext 1.\\tab}\\ls2\\fi-360\\li720\\tx720 Call a roofer\\par"
    "\\pard{\\listtext 2.\\tab}\\ls2\\fi-360\\li720\\tx720 Replace the flashing\\par}";

// Each marker with the text of its paragraph.
QStringList Markers(TCustomRDData& Data)
{
    // Marker text is computed before the scan, so each marker item's DisplayString is current when
    // read below.
    RDCalcMarkers(Data);
    QStringList out;
    for (int i = 0; i < Data.ItemCount(); ++i) {
        // Items that are not markers are skipped here; the inner loop below takes their text
        // instead.
        auto* m = dynamic_cast<const TRDMarkerItemInfo*>(Data.GetItem(i));
        if (!m)
            continue;
        QString line = m->DisplayString + u' ';
        // Joins the text items that follow the marker up to the next paragraph start, so a
        // numbered item yields e.g. "1. Call a roofer": display string, space, paragraph text.
        for (int j = i + 1; j < Data.ItemCount() && !Data.IsParaStart(j); ++j)
            line += Data.GetItemText(j);
        out << line;
    }
    return out;
}

bool ReadAsEditors(TRichDocRDData& Doc, const QString& Rtf)
{
    // Reading is done through UTF-8 bytes, the same path a saved finding takes when it is opened.
    return ReadRtfAsEditors(Rtf.toUtf8(), Doc);
}

} // namespace

TEST_F(ListsMarksTest, MarkingAListFindingKeepsItsLists)
{
    Open(WriteTemp(QStringLiteral("lists.tzmo"), ListWithTexts({QString::fromLatin1(ListFinding)})));
    ASSERT_EQ(PanelsInOrder().size(), 1u);
    TFindingPanel* panel = PanelsInOrder()[0];
    EXPECT_FALSE(panel->TextIncomplete);
    EXPECT_FALSE(panel->Editor->ReadOnly());
    const QStringList shown = Markers(*panel->Editor->RDData());
    // Four markers: the opening paragraph has none, and each of the four list paragraphs has one.
    ASSERT_EQ(shown.size(), 4);
    EXPECT_EQ(shown.mid(2), (QStringList{"1. Call a roofer", "2. Replace the flashing"}));

    Window->RichDocEdit1Enter(panel->Editor);
    ASSERT_TRUE(SelectWord(panel->Editor, QStringLiteral("roofer")));
    Window->btnUnderlineClick(panel->btnUnderline);
    // An unchanged text would mean the underline never reached the stored finding, and the round
    // trip below would test nothing.
    ASSERT_NE(LinkedText(0), QString::fromLatin1(ListFinding)) << "the marked text is written back";

    // A fresh document read from the written text proves the markers survive saving, not merely
    // the editor's state.
    TRichDocRDData back(nullptr);
    ASSERT_TRUE(ReadAsEditors(back, LinkedText(0)));
    EXPECT_EQ(Markers(back), shown) << LinkedText(0).toStdString();
    const auto marked = StyleOfText(back, QStringLiteral("roofer"));
    ASSERT_TRUE(marked);
    EXPECT_TRUE(marked->Style.Contains(fsUnderline));
}

TEST_F(ListsMarksTest, MarkingAllTheTextKeepsTheMarkers)
{
    Open(WriteTemp(QStringLiteral("lists.tzmo"), ListWithTexts({QString::fromLatin1(ListFinding)})));
    TFindingPanel* panel = PanelsInOrder()[0];
    const QStringList shown = Markers(*panel->Editor->RDData());
    Window->RichDocEdit1Enter(panel->Editor);
    // Selecting all takes in the marker items too, so underlining must neither drop nor alter
    // them.
    panel->Editor->SelectAll();
    Window->btnUnderlineClick(panel->btnUnderline);
    EXPECT_EQ(Markers(*panel->Editor->RDData()), shown);
    TRichDocRDData back(nullptr);
    ASSERT_TRUE(ReadAsEditors(back, LinkedText(0)));
    EXPECT_EQ(Markers(back), shown);
    const auto marked = StyleOfText(back, QStringLiteral("Loose flashing"));
    ASSERT_TRUE(marked);
    EXPECT_TRUE(marked->Style.Contains(fsUnderline));
}
