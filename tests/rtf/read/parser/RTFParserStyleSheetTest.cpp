// The style sheet as the parser reads it: entries, their formatting, names and
// links.
#include "RTFParserDescribe.h"
#include "RTFParserRecorder.h"

#include <QBuffer>
#include <gtest/gtest.h>

namespace {

// Wraps Sheet in a document with two fonts and a colour table, whose index 0 is the empty entry
// and index 1 is red, then reads it from an in-memory buffer. The body text " x" follows the
// sheet. ASSERT in a void helper only leaves the helper, so callers go on after a failed read.
void ReadStyles(TRDRTFReader& Reader, const QByteArray& Sheet)
{
    Reader.OnStyleSheet = [](TCustomRDMSWordReader*) {};
    QByteArray Rtf =
        "{\\rtf1{\\fonttbl{\\f0 A;}{\\f1\\fcharset204 C;}}{\\colortbl;\\red255\\green0\\blue0;}" + Sheet +
        " x}";
    QBuffer Buffer(&Rtf);
    Buffer.open(QIODevice::ReadOnly);
    ASSERT_TRUE(Reader.ReadFromStream(&Buffer));
}

TEST(RTFParserStyleSheet, EntriesAndLinks)
{
    TRDRTFReader Reader;
    ReadStyles(Reader, "{\\stylesheet{\\s0\\snext0 Normal;}"
                       "{\\s1\\sbasedon0\\snext0\\qc\\sb240\\b\\fs28\\cf1 heading 1;}"
                       "{\\*\\cs10\\additive\\i Default Paragraph Font;}"
                       "{\\s2\\sbasedon2 Self;}{\\s3\\sbasedon4 A;}{\\s4\\sbasedon3 B;}"
                       "{\\s5\\sbasedon99\\shidden\\sqformat\\slink10  Trail  ;}"
                       "{\\*\\ts11\\tsrowd Table Normal;}{\\*\\ds12 Section;}"
                       "{\\s6\\f1 \\'c0\\'e1;}{\\s7\\slink7 Heading 3;}{\\s8 heading 3;}}");
    TRDRTFStyleSheet& Sheet = Reader.StyleSheet();
    // One entry per style group, in source order, whatever the style kind.
    ASSERT_EQ(Sheet.Count(), 12);
    // BasedOn, Next and Link hold indexes into the sheet, not style numbers. For example, A's
    // \sbasedon4 gives 5 (B's index) and Trail's \slink10 gives 2. Self-references give -1, as do
    // the missing style 99 and the A/B cycle that is cut. Trail's name loses its surrounding
    // spaces, and style 6's name is decoded with font \f1.
    const struct
    {
        int Number;
        TRDRTFStyleSheetType Type;
        QString Name;
        int64_t BasedOn;
        int64_t Next;
        int64_t Link;
    } Expected[] = {
        {0, rtf_sst_Par, QStringLiteral("Normal"), -1, 0, -1},
        {1, rtf_sst_Par, QStringLiteral("heading 1"), 0, 0, -1},
        {10, rtf_sst_Char, QStringLiteral("Default Paragraph Font"), -1, -1, -1},
        {2, rtf_sst_Par, QStringLiteral("Self"), -1, -1, -1},
        {3, rtf_sst_Par, QStringLiteral("A"), 5, -1, -1},
        {4, rtf_sst_Par, QStringLiteral("B"), -1, -1, -1},
        {5, rtf_sst_Par, QStringLiteral("Trail"), -1, -1, 2},
        {11, rtf_sst_Table, QStringLiteral("Table Normal"), -1, -1, -1},
        {12, rtf_sst_Sect, QStringLiteral("Section"), -1, -1, -1},
        {6, rtf_sst_Par, QStringLiteral("\u0410\u0431"), -1, -1, -1},
        {7, rtf_sst_Par, QStringLiteral("Heading 3"), -1, -1, -1},
        {8, rtf_sst_Par, QStringLiteral("heading 3"), -1, -1, -1},
    };
    for (int I = 0; I < Sheet.Count(); ++I) {
        const TRDRTFStyleSheetEntry& E = Sheet[I];
        EXPECT_EQ(E.FNumber, Expected[I].Number) << I;
        EXPECT_EQ(E.FStyleType, Expected[I].Type) << I;
        EXPECT_EQ(E.FName, Expected[I].Name) << I;
        EXPECT_EQ(E.FBasedOnIndex, Expected[I].BasedOn) << I;
        EXPECT_EQ(E.FNextIndex, Expected[I].Next) << I;
        EXPECT_EQ(E.FLinkIndex, Expected[I].Link) << I;
    }
    // \qc shows as align=2 and \cf1 resolves through the colour table to FFFF0000. The name
    // "heading 1" sets outline=1.
    EXPECT_EQ(MissingWords(Describe(Sheet[1].FParaProps), "align=2 sb=240 outline=1"), "");
    EXPECT_EQ(MissingWords(Describe(Sheet[1].FCharProps), "bold=1 size=28 color=FFFF0000"), "");
    EXPECT_TRUE(Sheet[2].FAdditive);
    EXPECT_EQ(MissingWords(Describe(Sheet[2].FCharProps), "italic=1 bold=0"), "");
    EXPECT_TRUE(Sheet[6].FHidden);
    EXPECT_TRUE(Sheet[6].FQuickAccess);
    // Index 10 is "Heading 3" with a capital, which gives no level. Index 11, "heading 3", gives
    // 3.
    EXPECT_EQ(Sheet[10].FParaProps.FOutlineLevel, 0);
    EXPECT_EQ(Sheet[11].FParaProps.FOutlineLevel, 3);
}

TEST(RTFParserStyleSheet, BasedOnChainsAlwaysEnd)
{
    TRDRTFReader Reader;
    ReadStyles(
        Reader,
        "{\\stylesheet{\\s1\\sbasedon2 A;}{\\s2\\sbasedon3 B;}{\\s3\\sbasedon1 C;}{\\s4\\sbasedon2 D;}}");
    TRDRTFStyleSheet& Sheet = Reader.StyleSheet();
    ASSERT_EQ(Sheet.Count(), 4);
    int Cut = 0;
    for (int I = 0; I < Sheet.Count(); ++I) {
        int Steps = 0;
        // The step limit makes a cycle that was left in place fail at once instead of looping
        // forever.
        for (int64_t Index = I; Index >= 0; Index = Sheet[Index].FBasedOnIndex)
            ASSERT_LT(++Steps, 10) << "loop from " << I;
        // Counts entries whose chain was cut off with no base.
        Cut += Sheet[I].FBasedOnIndex < 0;
    }
    // One link of the cycle is cut, the others stand.
    EXPECT_EQ(Cut, 1);
    // D (index 3) keeps its base B (index 1), because only the cycle among A, B and C is broken.
    EXPECT_EQ(Sheet[3].FBasedOnIndex, 1);
}

TEST(RTFParserStyleSheet, StyleWordsDoNotLeakIntoBody)
{
    TRDRTFReader Reader;
    std::string Props;
    Reader.OnNewText = [&](TCustomRDMSWordReader*, const TRDAnsiString&, TRDRTFPosition) {
        // The snapshot is taken when the body text arrives, after the style sheet has closed.
        Props = Describe(Reader.CurCharProps()) + " " + Describe(Reader.CurParaProps());
    };
    ReadStyles(Reader, "{\\stylesheet{\\s1\\b\\qc\\fs40 H;}}");
    // \b, \qc and \fs40 inside the style definition leave the body at its defaults.
    EXPECT_EQ(MissingWords(Props, "bold=0 size=24 align=0 style=-1"), "");
}

TEST(RTFParserStyleSheet, ReferencesFindEntries)
{
    TRDRTFStyleSheet Sheet;
    // Numbers 5 twice, to see which duplicate a lookup returns.
    for (int Number : {0, 5, 5, 9}) {
        Sheet.AddNew().FNumber = Number;
    }
    // The first entry with the number wins: 5 is at indexes 1 and 2, and the lookup gives 1.
    EXPECT_EQ(Sheet.GetEntry(5), 1);
    EXPECT_EQ(Sheet.GetEntry(-1), -1);
    EXPECT_EQ(Sheet.GetEntry(7), -1);
    EXPECT_EQ(Sheet.GetParaEntry(9), 3);
    // The repeated call checks that a second lookup of the same number gives the same index.
    EXPECT_EQ(Sheet.GetParaEntry(9), 3);
    EXPECT_EQ(Sheet.GetCharEntry(5), 1);
    Sheet.Clear();
    // After Clear the earlier hit is no longer found.
    EXPECT_EQ(Sheet.GetParaEntry(9), -1);
}

TEST(RTFParserStyleSheet, OutlineLevelFromName)
{
    const struct
    {
        const char* Name;
        int Level;
    } Cases[] = {{"heading 1", 1},  {"heading 6", 6},  {"heading 7", 0}, {"Heading 3", 0},
                 {"heading 10", 0}, {"heading  3", 0}, {"heading", 0}};
    for (const auto& Case : Cases) {
        TRDRTFStyleSheetEntry Entry;
        Entry.FName = QString::fromLatin1(Case.Name);
        EXPECT_EQ(Entry.GetOutlineLevelFromName(), Case.Level) << Case.Name;
        // A character style gets no outline level from Adjust, even when its name gives one.
        Entry.FStyleType = rtf_sst_Char;
        Entry.Adjust();
        EXPECT_EQ(Entry.FParaProps.FOutlineLevel, 0) << Case.Name;
    }
}

} // namespace
