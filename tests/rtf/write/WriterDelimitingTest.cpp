// Every control word the writer puts before a text must end where the word ends: text that begins
// with a letter or digit right after a group, a note, a box, a cell or a marker is read back
// whole, in the main text, in notes, boxes and headers.
#include "DocumentText.h"
#include "ReadRtfRecording.h"

#include "rtf/write/RDRTFSave.h"

#include <QBuffer>
#include <array>
#include <gtest/gtest.h>

namespace {

// One parameterised case: a name shown in failure output and the RTF input to read.
struct TDelimitCase
{
    const char* Name;
    const char* Rtf;
};

// gtest uses this overload, so failures print the case name instead of the struct's bytes.
void PrintTo(const TDelimitCase& Case, std::ostream* Out)
{
    *Out << Case.Name;
}

class WriterDelimiting : public testing::TestWithParam<TDelimitCase>
{};

TEST_P(WriterDelimiting, TextRightAfterEachOpeningReadsBackWhole)
{
    TRichDocRDData Doc(nullptr);
    // Dropped collects what the reader could not place. The input must read with nothing dropped,
    // so any loss on the second read comes from the writer.
    const TRecordedRead First = ReadRtfRecording(GetParam().Rtf, Doc);
    ASSERT_TRUE(First.Ok);
    ASSERT_TRUE(First.Dropped.IsEmpty());
    const QString Kept = RoadCharacters(Doc);
    // Each case puts "z9" somewhere after an opening; the first read must have it.
    ASSERT_TRUE(Kept.contains(QStringLiteral("z9"))) << Kept.toStdString();
    QBuffer Out;
    Out.open(QIODevice::WriteOnly);
    // Headers and footers are written too, which the header case needs.
    ASSERT_TRUE(RDSaveRTFWithHeaderFooterToDevice(Doc, Out, 0, nullptr, HeaderFooterOf(Doc)));
    TRichDocRDData Back(nullptr);
    // The written bytes are printed on each failure below, showing where a word ran into its text.
    const TRecordedRead Second = ReadRtfRecording(Out.data(), Back);
    ASSERT_TRUE(Second.Ok) << Out.data().constData();
    EXPECT_TRUE(Second.Dropped.IsEmpty()) << Out.data().constData();
    RDCalcNoteNumbers(Back);
    EXPECT_EQ(RoadCharacters(Back).toStdString(), Kept.toStdString()) << Out.data().constData();
}

// Each input puts "z9" or "9z" right after a control word, a group end or an inserted object. If
// the writer left out a delimiter, the text would merge into the word: "\cell 9z" written as
// "\cell9z" reads as \cell with parameter 9 followed by "z", losing the digit.
INSTANTIATE_TEST_SUITE_P(
    Openings, WriterDelimiting,
    testing::Values(
        TDelimitCase{"hidden_text", R"({\rtf1\ansi a{\v z9}b\par})"},
        TDelimitCase{"hidden_note_with_mark", R"({\rtf1\ansi p\v z{\footnote\pard z9}\v0 z9\par})"},
        TDelimitCase{"hidden_note_numbered", R"({\rtf1\ansi p{\v\chftn{\footnote\pard z9}}z9\par})"},
        TDelimitCase{"superscript", R"({\rtf1\ansi a{\super z9}{\sub 9z}b\par})"},
        TDelimitCase{"footnote", R"({\rtf1\ansi a\chftn{\footnote\pard z9 {\chftn} 9z}z9\par})"},
        TDelimitCase{"endnote", R"({\rtf1\ansi a\chftn{\footnote\ftnalt\pard z9}9z\par})"},
        TDelimitCase{
            "footnote_in_cell",
            R"({\rtf1\ansi \trowd\cellx2000\cellx4000\pard\intbl z9\chftn{\footnote\pard z9}9z\cell )"
            R"(9z\cell\row\pard z9\par})"},
        TDelimitCase{"text_box",
                     R"({\rtf1\ansi a{\shp{\*\shpinst\shpleft0\shptop0\shpright2000\shpbottom1000)"
                     R"({\sp{\sn shapeType}{\sv 202}}{\shptxt z9\par 9z}}}z9\par})"},
        TDelimitCase{"header", R"({\rtf1\ansi {\header\pard z9{\v 9z}\par}a\par})"},
        TDelimitCase{"nested_table",
                     R"({\rtf1\ansi \trowd\cellx4000\pard\intbl\itap1 z9)"
                     R"(\pard\intbl\itap2 9z\nestcell{\*\nesttableprops\trowd\cellx2000\nestrow}z9\cell\row)"
                     R"(\pard z9\par})"},
        TDelimitCase{"numbered_list",
                     R"({\rtf1\ansi{\*\pnseclvl1\pndec\pnstart1{\pntxta .}})"
                     R"(\pard{\pntext 1.\tab}{\*\pn\pnlvl1\pndec\pnstart1{\pntxta .}}z9\par 9z\par})"},
        TDelimitCase{"hyperlink",
                     R"({\rtf1\ansi a{\field{\*\fldinst HYPERLINK "http://x/"}{\fldrslt z9}}9z\par})"},
        TDelimitCase{"tab_line_page", R"({\rtf1\ansi a\tab z9\line 9z\page z9\par})"},
        TDelimitCase{"named_characters", R"({\rtf1\ansi a\endash z9\emdash 9z\~z\bullet 9\u955?9z\par})"},
        TDelimitCase{"right_to_left",
                     R"({\rtf1\ansi \rtlpar z9{\field{\*\fldinst PAGE}{\fldrslt 1}}9z\par})"},
        TDelimitCase{"sequence", R"({\rtf1\ansi a{\field{\*\fldinst SEQ Figure}{\fldrslt 1}}z9\par})"}));

} // namespace
