// A finding whose text holds links and bookmarks can be marked: marking the
// link's own words keeps the link and its target, and the bookmark stays.
// A finding with a field the document cannot keep (a page number) keeps its
// stored text.
#include "TextMarksFixture.h"
#include "platform/gui/Controls.h"

#include <QBuffer>

namespace {

// Extends WindowTest with a way to read back a finding's stored text after the window writes an
// edit into it.
class FieldsMarksTest : public WindowTest
{
protected:
    // Returns a reference into the open report, so it reflects each write the window makes after
    // an edit.
    const QString& LinkedText(int Index) { return Window->SummaryReport()->Summary.at(Index)->LinkedText; }
};

// Wraps Middle in a one-paragraph RTF finding. The finding opens with a bookmark named gutter and
// ends with the word corner, so each test can check that both survive.
QString FindingWith(const char* Middle)
{
    return QString::fromLatin1("{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl{\\f0\\fswiss\\fcharset0 Arial;}}"
                               "{\\colortbl;\\red0\\green0\\blue255;}"
                               "\\pard\\f0\\fs20 {\\*\\bkmkstart gutter}Gutter pulled away, see ") +
           QLatin1String(Middle) + QLatin1String(" at the north corner.\\par}");
}

// The target of the link item whose text contains Word ("" when none).
QString TargetOf(const TCustomRDData& Doc, const QString& Word)
{
    // Only an item whose text contains Word and whose style marks it as a jump counts. The first
    // such item's Tag is returned as its target.
    for (int i = 0; i < Doc.ItemCount(); ++i)
        if (Doc.GetItemText(i).contains(Word) && Doc.GetItem(i)->GetBoolValueEx(rdbpJump, Doc.GetRDStyle()))
            return Doc.GetItem(i)->Tag;
    return {};
}

} // namespace

TEST_F(FieldsMarksTest, MarkingALinkKeepsItsTargetAndTheBookmark)
{
    const QString finding =
        FindingWith("{\\field{\\*\\fldinst HYPERLINK \"https://example.org/gutters guide\"}"
                    "{\\fldrslt \\cf1\\ul the gutter guide}}");
    Open(WriteTemp(QStringLiteral("links.tzmo"), ListWithTexts({finding})));
    ASSERT_EQ(PanelsInOrder().size(), 1u);
    TFindingPanel* panel = PanelsInOrder()[0];
    EXPECT_FALSE(panel->TextIncomplete);
    EXPECT_FALSE(panel->Editor->ReadOnly());

    // The editor is entered before the word is selected, so that the underline button acts on this
    // panel's editor.
    Window->RichDocEdit1Enter(panel->Editor);
    ASSERT_TRUE(SelectWord(panel->Editor, QStringLiteral("guide")));
    Window->btnUnderlineClick(panel->btnUnderline);
    ASSERT_NE(LinkedText(0), finding) << "the marked text is written back";

    // The written text is loaded into a fresh document to see what a reopened file would hold.
    TRichDocRDData back(nullptr);
    QByteArray bytes = LinkedText(0).toUtf8();
    QBuffer stream(&bytes);
    stream.open(QIODevice::ReadOnly);
    ASSERT_TRUE(back.LoadRTFFromStream(stream));
    EXPECT_EQ(TargetOf(back, QStringLiteral("guide")), QStringLiteral("https://example.org/gutters guide"))
        << LinkedText(0).toStdString();
    // The link's unmarked words keep the same target, so marking part of the link did not lose it.
    EXPECT_EQ(TargetOf(back, QStringLiteral("the gutter")),
              QStringLiteral("https://example.org/gutters guide"));
    // A non-negative item number means the bookmark is still in the text.
    EXPECT_GE(back.FindCheckpointItemNo(QStringLiteral("gutter")), 0) << LinkedText(0).toStdString();
    EXPECT_TRUE(StyleOfText(back, QStringLiteral("corner")));
}

TEST_F(FieldsMarksTest, FindingWithAPageNumberFieldKeepsItsText)
{
    const QString finding = FindingWith("page {\\field{\\*\\fldinst PAGE}{\\fldrslt 4}}");
    Open(WriteTemp(QStringLiteral("page.tzmo"), ListWithTexts({finding})));
    ASSERT_EQ(PanelsInOrder().size(), 1u);
    TFindingPanel* panel = PanelsInOrder()[0];
    // A PAGE field cannot be kept, so the panel is flagged incomplete and its editor made
    // read-only, which stops edits from being written back.
    EXPECT_TRUE(panel->TextIncomplete);
    EXPECT_TRUE(panel->Editor->ReadOnly());
    EXPECT_TRUE(StyleOfText(*panel->Editor->RDData(), QStringLiteral("corner")));
    // Nothing was written back, so the stored text is exactly the text that was read.
    EXPECT_EQ(LinkedText(0), finding);
}
