// The edit that stores a mark: words around the marked characters, a colour added to the
// table, the program's own groups rewritten rather than nested, and nothing else changed.

#include "ReadRtfAsEditors.h"
#include "platform/richdoc/model/RDStyle.h"
#include "rtf/edit/RDMarkEdit.h"

#include <gtest/gtest.h>

namespace {

// Opaque ARGB colours. A mark value of 0 means automatic or none, as the cases below show.
constexpr uint32_t KYellow = 0xFFFFFF00u;
constexpr uint32_t KRed = 0xFFFF0000u;

// Each helper sets one property of a mark and leaves the others at their defaults, so a case
// changes only that property.
TRDMark Back(uint32_t Color)
{
    TRDMark Mark;
    Mark.BackColor = Color;
    return Mark;
}

TRDMark Under(int Kind)
{
    TRDMark Mark;
    Mark.Underline = Kind;
    return Mark;
}

TRDMark TextColor(uint32_t Color)
{
    TRDMark Mark;
    Mark.TextColor = Color;
    return Mark;
}

// The run of Word's characters in Text.
TRDMarkRun RunOf(const QString& Text, const QString& Word, const TRDMark& Mark)
{
    // The run is a half-open range of indexes into the stored text, with control words counted.
    // The first occurrence of Word is used, and Word is expected to occur.
    const qsizetype At = Text.indexOf(Word);
    return {At, At + Word.size(), Mark};
}

// Text is taken by value, so the caller's copy stays unchanged. The wraps made are passed back
// through Wraps, and the edit's shift map is dropped.
QString Marked(QString Text, const std::vector<TRDMarkRun>& Runs, std::vector<TRDMarkWrap>& Wraps)
{
    TRDMarkEdit Edit;
    EXPECT_TRUE(RDMarkStoredText(Text, Runs, Wraps, Edit));
    return Text;
}

// The text style of the first text item holding Word when our reader reads Text.
const TFontInfo* StyleOfWord(const QString& Text, const QString& Word, TRDStyle& Style, TRichDocRDData& Doc)
{
    // The marked text is read back with the editors' reader. The result is the style entry of the
    // first text item containing Word, or null if reading fails or no item contains it.
    if (!ReadRtfAsEditors(Text.toLatin1(), Doc))
        return nullptr;
    for (int I = 0; I < Doc.ItemCount(); ++I)
        if (Doc.GetItem(I)->IsText() && Doc.GetItemText(I).contains(Word))
            return Style.TextStyles[Doc.GetItem(I)->StyleNo];
    return nullptr;
}

} // namespace

TEST(MarkEditTest, WordsGoAroundTheCharactersAndTheColourAtTheTablesEnd)
{
    struct TCase
    {
        const char* Name;
        QString Text;
        QString Word;
        TRDMark Mark;
        QString Expected;
    };
    const QString Head =
        QStringLiteral("{\\rtf1{\\fonttbl{\\f0 Arial;}}{\\colortbl;\\red255\\green0\\blue0;}");
    // These cases cover four behaviours. A new colour is appended after the existing red, at entry
    // 2, while red itself is reused as cf1. A cleared highlight writes both chcbpat0 and
    // highlight0. An escape stays whole inside the group. A missing colour table is created after
    // the font table or, if there is none, after the rtf word.
    const std::vector<TCase> Cases = {
        {"highlight, new colour", Head + "\\pard Water damage\\par}", "Water", Back(KYellow),
         "{\\rtf1{\\fonttbl{\\f0 Arial;}}{\\colortbl;\\red255\\green0\\blue0;\\red255\\green255\\blue0;}"
         "\\pard {\\highlight0\\chcbpat2 Water} damage\\par}"},
        {"text colour, entry reused", Head + "\\pard Water damage\\par}", "damage", TextColor(KRed),
         Head + "\\pard Water {\\cf1 damage}\\par}"},
        {"automatic colour is entry 0", Head + "\\pard Water damage\\par}", "damage", TextColor(0),
         Head + "\\pard Water {\\cf0 damage}\\par}"},
        {"no highlight", Head + "\\pard Water\\par}", "Water", Back(0),
         Head + "\\pard {\\chcbpat0\\highlight0 Water}\\par}"},
        {"double underline before an escape", Head + "\\pard \\'e9t\\'e9\\par}", "\\'e9t\\'e9", Under(2),
         Head + "\\pard {\\uldb\\'e9t\\'e9}\\par}"},
        {"underline off before a space", Head + "\\pard\\ul  Water\\par}", " Water", Under(-1),
         Head + "\\pard\\ul {\\ulnone  Water}\\par}"},
        {"a table made after the fonts", "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\pard Water\\par}", "Water",
         Back(KRed),
         "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}{\\colortbl;\\red255\\green0\\blue0;}"
         "\\pard {\\highlight0\\chcbpat1 Water}\\par}"},
        {"a table made after the rtf word", "{\\rtf1 Water}", "Water", TextColor(KRed),
         "{\\rtf1 {\\colortbl;\\red255\\green0\\blue0;}{\\cf1 Water}}"},
    };
    for (const TCase& Case : Cases) {
        SCOPED_TRACE(Case.Name);
        std::vector<TRDMarkWrap> Wraps;
        EXPECT_EQ(Marked(Case.Text, {RunOf(Case.Text, Case.Word, Case.Mark)}, Wraps), Case.Expected);
        // A single run must make exactly one wrap.
        ASSERT_EQ(Wraps.size(), 1u);
    }
}

TEST(MarkEditTest, RunsApartByLineEndsOnlyMakeOneGroupOthersSplit)
{
    // "Wa" and "ter" are apart only by a line end, so they share one group. The \b and \b0 control
    // words between the other runs keep them in separate groups, making three wraps in all.
    const QString Text = QStringLiteral("{\\rtf1{\\colortbl;}\\pard Wa\r\nter\\b  dam\\b0 age\\par}");
    std::vector<TRDMarkRun> Runs = {RunOf(Text, "Wa", Under(0)), RunOf(Text, "ter", Under(0)),
                                    RunOf(Text, " dam", Under(0)), RunOf(Text, "age", Under(0))};
    std::vector<TRDMarkWrap> Wraps;
    EXPECT_EQ(Marked(Text, Runs, Wraps),
              "{\\rtf1{\\colortbl;}\\pard {\\ul Wa\r\nter}\\b {\\ul  dam}\\b0 {\\ul age}\\par}");
    EXPECT_EQ(Wraps.size(), 3u);
}

TEST(MarkEditTest, MarkingTheSameCharactersAgainRewritesTheProgramsGroup)
{
    QString Text = QStringLiteral("{\\rtf1{\\colortbl;}\\pard Water damage\\par}");
    const qsizetype Size = Text.size();
    std::vector<TRDMarkWrap> Wraps;
    for (int Round = 0; Round < 100; ++Round) {
        for (const TRDMark& Mark :
             {Back(KYellow), Back(0), Under(0), Under(-1), TextColor(KRed), TextColor(0)}) {
            // The characters stand where the program's group put them.
            TRDMarkRun Run{0, 0, Mark};
            if (Wraps.empty()) {
                Run = RunOf(Text, "Water", Mark);
            } else {
                Run.Start = Wraps.front().Content();
                Run.End = Wraps.front().Close;
            }
            TRDMarkEdit Edit;
            ASSERT_TRUE(RDMarkStoredText(Text, {Run}, Wraps, Edit));
            ASSERT_EQ(Wraps.size(), 1u);
        }
    }
    // Six hundred edits add at most 200 characters, so the group does not grow with repeated
    // marking.
    EXPECT_LE(Text.size() - Size, 200);
    // Each colour appears once in the table. The group keeps one word of each kind, set by that
    // kind's last mark: Back(0), TextColor(0) and Under(-1).
    EXPECT_EQ(Text, "{\\rtf1{\\colortbl;\\red255\\green255\\blue0;\\red255\\green0\\blue0;}"
                    "\\pard {\\chcbpat0\\highlight0\\cf0\\ulnone Water} damage\\par}");
}

TEST(MarkEditTest, ReadBackTheCharactersShowTheMark)
{
    const QString Text = QStringLiteral(
        "{\\rtf1{\\colortbl;\\red0\\green0\\blue255;}\\pard\\highlight1 Water \\cf1 damage\\par}");
    struct TCase
    {
        TRDMark Mark;
        uint32_t Back;
        uint32_t Color;
        bool Underlined;
    };
    for (const TCase& Case :
         {TCase{Back(KYellow), KYellow, 0xFF000000u, false}, TCase{Back(0), 0, 0xFF000000u, false},
          TCase{Under(0), 0xFF000000u, 0xFF000000u, true},
          TCase{TextColor(KRed), 0xFF000000u, KRed, false}}) {
        std::vector<TRDMarkWrap> Wraps;
        const QString Edited = Marked(Text, {RunOf(Text, "Water", Case.Mark)}, Wraps);
        TRDStyle Style;
        TRichDocRDData Doc(&Style);
        const TFontInfo* Font = StyleOfWord(Edited, "Water", Style, Doc);
        ASSERT_NE(Font, nullptr) << Edited.toStdString();
        // Back and text colour are compared only when the mark sets them non-zero. The underline
        // is compared for every case.
        if (Case.Mark.BackColor) {
            EXPECT_EQ(Font->BackColor, Case.Back) << Edited.toStdString();
        }
        if (Case.Mark.TextColor) {
            EXPECT_EQ(Font->Color, Case.Color) << Edited.toStdString();
        }
        EXPECT_EQ(Font->Style.Contains(fsUnderline), Case.Underlined) << Edited.toStdString();
        // What follows keeps what it had.
        const TFontInfo* After = StyleOfWord(Edited, "damage", Style, Doc);
        ASSERT_NE(After, nullptr);
        EXPECT_FALSE(After->Style.Contains(fsUnderline));
    }
}

TEST(MarkEditTest, ShiftsTellWhereCharactersMoved)
{
    QString Text = QStringLiteral("{\\rtf1{\\colortbl;}\\pard Water damage\\par}");
    std::vector<TRDMarkWrap> Wraps;
    const TRDMarkRun Run = RunOf(Text, "damage", Back(KYellow));
    const QString Before = Text;
    TRDMarkEdit Edit;
    ASSERT_TRUE(RDMarkStoredText(Text, {Run}, Wraps, Edit));
    // MapStart takes positions in the old text to the new. The run's start lands on "damage"
    // inside the group, and its end lands on the group's closing brace.
    EXPECT_EQ(Text.mid(Edit.MapStart(Run.Start), 6), "damage");
    EXPECT_EQ(Text[Edit.MapEnd(Run.End)], '}');
    const qsizetype Water = Before.indexOf("Water");
    // A position before the edit keeps pointing at the same characters.
    EXPECT_EQ(Text.mid(Edit.MapStart(Water), 5), "Water");
    // The old end position, mapped as a start, lands just past the group, at "\par".
    EXPECT_EQ(Text.mid(Edit.MapStart(Run.End), 4), "\\par");
}

TEST(MarkEditTest, NothingToMarkLeavesTheTextATextWithoutHeaderRefusesAColourAndPlainTextRefusesAll)
{
    QString Text = QStringLiteral("{\\rtf1\\pard Water\\par}");
    const QString Before = Text;
    std::vector<TRDMarkWrap> Wraps;
    TRDMarkEdit Edit;
    // An empty run list succeeds and makes no change.
    EXPECT_TRUE(RDMarkStoredText(Text, {}, Wraps, Edit));
    EXPECT_FALSE(Edit.Changed());
    QString Group = QStringLiteral("{Water damage}");
    // Without an rtf header there is no place for a colour table, so a colour mark is refused and
    // the text is left as it was.
    EXPECT_FALSE(RDMarkStoredText(Group, {{1, 6, Back(KRed)}}, Wraps, Edit));
    EXPECT_EQ(Group, "{Water damage}");
    // An underline needs no colour.
    EXPECT_TRUE(RDMarkStoredText(Group, {{1, 6, Under(0)}}, Wraps, Edit));
    EXPECT_EQ(Group, "{{\\ul Water} damage}");
    // Plain text is read up to a brace: a group around its first word would end it there.
    Wraps.clear();
    QString Plain = QStringLiteral("Water damage");
    EXPECT_FALSE(RDMarkStoredText(Plain, {{0, 5, Under(0)}}, Wraps, Edit));
    EXPECT_EQ(Plain, "Water damage");
    // None of the calls above touched the first text.
    EXPECT_EQ(Text, Before);
}
