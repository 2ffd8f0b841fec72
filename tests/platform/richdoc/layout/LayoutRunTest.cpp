// A layout done a piece at a time: each step adds to what is laid out, and the last one leaves
// what one whole pass makes.

#include "tests/platform/richdoc/LayoutTestUtil.h"

#include "platform/gui/TaskPool.h"

#include <gtest/gtest.h>

using namespace LayoutTest;

namespace {

QByteArray Paragraphs(int Count, bool Notes)
{
    QByteArray Rtf = "{\\rtf1\\ansi ";
    for (int I = 0; I < Count; ++I) {
        Rtf += "Paragraph " + QByteArray::number(I) + " of a finding that wraps over a few lines.";
        if (Notes)
            Rtf += "{\\chftn{\\footnote\\pard Note " + QByteArray::number(I) + ".}}";
        Rtf += "\\par ";
    }
    return Rtf + "}";
}

TEST(LayoutRun, StepByStepMakesWhatOnePassMakes)
{
    const struct
    {
        const char* Name;
        QByteArray Rtf;
    } Cases[] = {
        {"paragraphs", Paragraphs(20, false)},
        {"paragraphs with notes", Paragraphs(20, true)},
        {"a table and notes",
         "{\\rtf1\\ansi a{\\chftn{\\footnote\\pard one}}\\par"
         "\\trowd\\cellx2000\\cellx4000 b\\cell c{\\chftn{\\footnote\\pard two}}\\cell\\row"
         "\\pard d\\par}"},
        {"one word", "{\\rtf1\\ansi word}"},
    };
    const std::unique_ptr<TRDStyle> Style = MakeStyle();
    for (const auto& Case : Cases) {
        TRichDocRDData Doc(Style.get());
        ASSERT_TRUE(ReadRtf(Doc, Case.Rtf)) << Case.Name;
        const TRDDocLayout Whole = Format(Doc, 300);
        TRDDocLayout Part;
        TRDLayoutRun Run(Doc, TRDLayoutOptions{300, true, 0, 0}, Part);
        int Steps = 0;
        size_t Lines = 0;
        qreal Height = 0;
        // A deadline already past still lays out one paragraph or note a step.
        while (!Run.Step(QDeadlineTimer(0))) {
            ++Steps;
            EXPECT_GT(Part.Lines.size(), Lines) << Case.Name;
            EXPECT_GT(Part.Height, Height) << Case.Name;
            EXPECT_LT(Part.Height, Whole.Height) << Case.Name;
            Lines = Part.Lines.size();
            Height = Part.Height;
        }
        EXPECT_TRUE(Run.Done());
        EXPECT_EQ(Dump(Part).toStdString(), Dump(Whole).toStdString()) << Case.Name;
        EXPECT_EQ(Part.Height, Whole.Height) << Case.Name;
        EXPECT_EQ(Part.SubLayouts.size(), Whole.SubLayouts.size()) << Case.Name;
        // Filled a paragraph at a time, they still end up holding every item.
        EXPECT_EQ(Part.ItemPara, Whole.ItemPara) << Case.Name;
        EXPECT_EQ(Part.ItemPos, Whole.ItemPos) << Case.Name;
        EXPECT_EQ(Part.ItemLen, Whole.ItemLen) << Case.Name;
        EXPECT_EQ(Part.ItemLen.size(), size_t(Doc.ItemCount())) << Case.Name;
        if (Case.Rtf.contains("footnote")) {
            EXPECT_GT(Steps, 2) << Case.Name;
        }
    }
}

// A text whose numbers are derived already lays out as one whose layout derives them.
TEST(LayoutRun, NumbersDerivedBeforeLayOutTheSame)
{
    const std::unique_ptr<TRDStyle> Style = MakeStyle();
    TRichDocRDData Doc(Style.get());
    ASSERT_TRUE(ReadRtf(Doc, Paragraphs(12, true)));
    const TRDDocLayout Whole = Format(Doc, 300);
    RDPrepareNumbers(Doc);
    TRDLayoutOptions Options{300, true, 0, 0};
    Options.NumbersCurrent = true;
    TRDDocLayout Again;
    TRDLayoutRun Run(Doc, Options, Again);
    EXPECT_TRUE(Run.Step(QDeadlineTimer(QDeadlineTimer::Forever)));
    EXPECT_EQ(Dump(Again).toStdString(), Dump(Whole).toStdString());
}

// A step told a height stops at the paragraph that goes past it (what a view that tall shows),
// whatever time is left, and the steps after it still end with what one pass makes.
TEST(LayoutRun, StepStopsPastTheHeightAskedFor)
{
    const std::unique_ptr<TRDStyle> Style = MakeStyle();
    TRichDocRDData Doc(Style.get());
    ASSERT_TRUE(ReadRtf(Doc, Paragraphs(20, true)));
    const TRDDocLayout Whole = Format(Doc, 300);
    ASSERT_GT(Whole.Paras.size(), 3u);
    for (const qreal Height : {qreal(0), Whole.Paras[1].Bottom, Whole.Paras[3].Top + 1}) {
        TRDDocLayout Part;
        TRDLayoutRun Run(Doc, TRDLayoutOptions{300, true, 0, 0}, Part);
        EXPECT_FALSE(Run.Step(QDeadlineTimer(QDeadlineTimer::Forever), Height)) << Height;
        EXPECT_GT(Part.Height, Height);
        ASSERT_FALSE(Part.Paras.empty());
        // The paragraph before the last one laid out ends within the height.
        EXPECT_TRUE(Part.Paras.size() == 1 || Part.Paras[Part.Paras.size() - 2].Bottom <= Height) << Height;
        EXPECT_TRUE(Run.Step(QDeadlineTimer(QDeadlineTimer::Forever)));
        EXPECT_EQ(Dump(Part).toStdString(), Dump(Whole).toStdString()) << Height;
    }
}

// A long layout's tables grow into memory prepared on another thread while the run pauses
// between steps: what was laid out before comes along unchanged.
TEST(LayoutRun, TablesGrownAheadKeepWhatWasLaidOut)
{
    const std::unique_ptr<TRDStyle> Style = MakeStyle();
    TRichDocRDData Doc(Style.get());
    ASSERT_TRUE(ReadRtf(Doc, Paragraphs(10000, false)));
    const TRDDocLayout Whole = Format(Doc, 300);
    // Tables this long grow ahead (half a megabyte and more).
    ASSERT_GT(Whole.Frags.size() * sizeof(TRDLayoutFrag), 1024u * 1024u);
    TRDDocLayout Part;
    TRDLayoutRun Run(Doc, TRDLayoutOptions{300, true, 0, 0}, Part);
    int GrownAhead = 0;
    for (;;) {
        const std::size_t Capacity = Part.Frags.capacity();
        const bool Done = Run.Step(QDeadlineTimer(0));
        // Grown before it was full: into the spare.
        if (Part.Frags.capacity() != Capacity && Part.Frags.size() <= Capacity)
            ++GrownAhead;
        if (Done)
            break;
        // The spare is ready whenever it is next looked for.
        TTaskPool::WaitForDone();
    }
    EXPECT_GT(GrownAhead, 0);
    EXPECT_EQ(Dump(Part).toStdString(), Dump(Whole).toStdString());
}

} // namespace
