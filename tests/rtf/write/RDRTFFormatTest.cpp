/*
 * Checks the exact RTF control words written for a font's and a paragraph's formatting. Each table
 * test builds one colour table with MakeTables and a default TRDStyle, applies a row's lambda to a
 * default TFontInfo or TParaInfo, and compares what SaveRTFToStream puts into an empty byte array.
 * The marker font and list-indent tests call the writers directly with values set by hand. Lengths
 * go in as pixels and come out as twips; sizes are in half points.
 */
#include <gtest/gtest.h>

#include <functional>

#include "RTFWriteTestUtil.h"
#include "rtf/write/RDRTFFormat.h"

namespace {

// Colours known to the tables of these tests: black 0, red 1, yellow 2, blue 3.
TRDRTFTables MakeTables()
{
    TRDRTFTables T;
    for (TAlphaColor C : {TAlphaColors::Black, TAlphaColors::Red, TAlphaColors::Yellow, TAlphaColors::Blue})
        T.AddColor(C);
    return T;
}

// One table row: Change edits a default TFontInfo, Inherited is passed on to the writer, and
// Expected is the whole output.
struct TFontCase
{
    const char* Name;
    std::function<void(TFontInfo&)> Change;
    // When true, a font equal to the default writes nothing at all, while a changed size such as
    // 22 half points still writes \fs22.
    bool Inherited;
    const char* Expected;
};

TEST(RDRTFFormat, CharacterFormattingTable)
{
    // Rows whose output has no \cf have a null colour or one missing from the table. A size of
    // 20.5 half points writes \fs20.
    const TFontCase Cases[] = {
        {"plain", [](TFontInfo&) {}, false, "\\fs20"},
        {"plain inherited", [](TFontInfo&) {}, true, ""},
        {"bold italic red 12",
         [](TFontInfo& F) {
             F.Style = {fsBold, fsItalic};
             F.Color = TAlphaColors::Red;
             // SizeDouble is in half points, so 24 writes \fs24.
             F.SizeDouble = 24;
         },
         false, "\\b\\i\\fs24\\cf1"},
        {"underline", [](TFontInfo& F) { F.Style.Include(fsUnderline); }, false, "\\ul\\fs20"},
        {"double underline coloured",
         [](TFontInfo& F) {
             F.Style.Include(fsUnderline);
             F.UnderlineType = rdutDouble;
             F.UnderlineColor = TAlphaColors::Blue;
         },
         false, "\\uldb\\ulc3\\fs20"},
        {"underline colour without underline", [](TFontInfo& F) { F.UnderlineColor = TAlphaColors::Blue; },
         false, "\\fs20"},
        {"thick dash dot dot",
         [](TFontInfo& F) {
             F.Style.Include(fsUnderline);
             F.UnderlineType = rdutThickDashDotDotted;
         },
         false, "\\ulthdashdd\\fs20"},
        {"strike sub",
         [](TFontInfo& F) {
             F.Style.Include(fsStrikeOut);
             F.SubSuperScriptType = rdsssSubscript;
         },
         false, "\\strike\\sub\\fs20"},
        {"shift up",
         [](TFontInfo& F) {
             F.SizeDouble = 24;
             F.VShift = 50;
         },
         false, "\\up12\\fs24"},
        {"shift down",
         [](TFontInfo& F) {
             F.SizeDouble = 24;
             // Minus 33 percent of 24 is 7.92, written rounded as \dn8.
             F.VShift = -33;
         },
         false, "\\dn8\\fs24"},
        {"scale spacing caps",
         [](TFontInfo& F) {
             F.CharScale = 80;
             // A spacing of 2 pixels is 30 twips, hence \expndtw30.
             F.CharSpacing = 2;
             F.StyleEx.Include(rdfsAllCaps);
         },
         false, "\\charscalex80\\expndtw30\\caps\\fs20"},
        {"right to left", [](TFontInfo& F) { F.BiDiMode = rdbdRightToLeft; }, false, "\\rtlch\\fs20"},
        {"cyrillic", [](TFontInfo& F) { F.Charset = 204; }, false, "\\lang1049\\fs20"},
        {"ansi charset", [](TFontInfo& F) { F.Charset = 0; }, false, "\\fs20"},
        {"hidden", [](TFontInfo& F) { F.Options.Include(rdteoHidden); }, false, "\\v\\fs20"},
        {"modify protect only", [](TFontInfo& F) { F.Protection.Include(rdprModifyProtect); }, false,
         "\\fs20"},
        {"protect",
         [](TFontInfo& F) {
             // \protect needs both flags. The row before, with modify protection alone, writes
             // nothing.
             F.Protection = {rdprModifyProtect, rdprDeleteProtect};
         },
         false, "\\protect\\fs20"},
        {"highlight", [](TFontInfo& F) { F.BackColor = TAlphaColors::Yellow; }, false, "\\fs20\\chcbpat2"},
        {"null text colour", [](TFontInfo& F) { F.Color = TAlphaColorNull; }, false, "\\fs20"},
        {"colour not in table", [](TFontInfo& F) { F.Color = TAlphaColors::Green; }, false, "\\fs20"},
        {"half size rounds to even", [](TFontInfo& F) { F.SizeDouble = 20.5f; }, false, "\\fs20"},
        {"inherited 11 points", [](TFontInfo& F) { F.SizeDouble = 22; }, true, "\\fs22"},
    };
    TRDStyle Style;
    TRDRTFTables Tables = MakeTables();
    for (const TFontCase& C : Cases) {
        TFontInfo F;
        C.Change(F);
        QByteArray Out;
        // Each row gets a fresh array, so Expected holds the complete output, and an empty
        // Expected means nothing was written.
        F.SaveRTFToStream(Out, nullptr, &Tables, &Style, C.Inherited);
        // All rows share one check, so the row name labels which one failed.
        EXPECT_EQ(Out.toStdString(), C.Expected) << C.Name;
    }
}

TEST(RDRTFFormat, MarkerFont)
{
    TRDStyle Style;
    TRDRTFTables Tables = MakeTables();
    TRDMarkerFont Font;
    Font.Name = QStringLiteral("Symbol");
    Font.Charset = 2;
    Tables.AddMarkerFont(TRDMarkerFont()); // Arial 1: number 0
    // The Symbol font is added second, so it is number 1 and the first write starts with \f1.
    Tables.AddMarkerFont(Font);
    // These fields change after the entry was added. The output still has \f1, then bold,
    // underline, 21 half points from 10.5 points, \lang1024 with charset 2, and red as \cf1.
    Font.Size = 10.5f;
    Font.Style = {fsBold, fsUnderline};
    Font.Color = TAlphaColors::Red;
    QByteArray Out;
    WriteMarkerFont(Out, Font, &Tables, &Style);
    EXPECT_EQ(Out.toStdString(), "\\f1\\b\\ul\\fs21\\lang1024\\cf1");
    Font.Size = 10.25f;
    Font.Color = TAlphaColors::Black;
    // With charset 1 the expected output has neither \f1 nor \lang. 10.25 points is 20.5 half
    // points, written as \fs20, and black writes no \cf.
    Font.Charset = 1;
    Out.clear();
    WriteMarkerFont(Out, Font, &Tables, &Style);
    EXPECT_EQ(Out.toStdString(), "\\b\\ul\\fs20");
}

// One table row: Change edits a default TParaInfo, and Expected is the full written string.
struct TParaCase
{
    const char* Name;
    std::function<void(TParaInfo&)> Change;
    const char* Expected;
};

// Lengths are pixels at 96 per inch: one pixel is 15 twips.
TEST(RDRTFFormat, ParagraphFormattingTable)
{
    // Percent line spacing is 240 twips times the percent: 200 gives \sl480, and 104 gives 249.6,
    // rounded to 250. Every row ends with \sb and \sa.
    const TParaCase Cases[] = {
        {"default", [](TParaInfo&) {}, "\\fi0\\li0\\ql\\ri0\\sb0\\sa0"},
        {"double spacing", [](TParaInfo& P) { P.LineSpacing = 200; },
         "\\sl480\\slmult1\\fi0\\li0\\ql\\ri0\\sb0\\sa0"},
        // Rounded: truncating would give 249, read back as 103 percent.
        {"104 percent", [](TParaInfo& P) { P.LineSpacing = 104; },
         "\\sl250\\slmult1\\fi0\\li0\\ql\\ri0\\sb0\\sa0"},
        {"space between",
         [](TParaInfo& P) {
             P.LineSpacingType = rdlsSpaceBetween;
             // Space-between spacing writes no \sl words at all.
             P.LineSpacing = 5;
         },
         "\\fi0\\li0\\ql\\ri0\\sb0\\sa0"},
        {"at least",
         [](TParaInfo& P) {
             P.LineSpacingType = rdlsLineHeightAtLeast;
             // At least 20 pixels is \sl300 with \slmult0. The exact row writes the same value
             // negated.
             P.LineSpacing = 20;
         },
         "\\sl300\\slmult0\\fi0\\li0\\ql\\ri0\\sb0\\sa0"},
        {"exact",
         [](TParaInfo& P) {
             P.LineSpacingType = rdlsLineHeightExact;
             P.LineSpacing = 20;
         },
         "\\sl-300\\slmult0\\fi0\\li0\\ql\\ri0\\sb0\\sa0"},
        {"keep, indents, justify, rtl",
         [](TParaInfo& P) {
             P.Options = {rdpaoKeepLinesTogether, rdpaoKeepWithNext, rdpaoWidowOrphanControl};
             // Minus 10, 20 and 4 pixels become -150, 300 and 60 twips.
             P.FirstIndent = -10;
             P.LeftIndent = 20;
             P.RightIndent = 4;
             P.Alignment = rdaJustify;
             P.BiDiMode = rdbdRightToLeft;
         },
         "\\rtlpar\\keep\\keepn\\widctlpar\\fi-150\\li300\\qj\\ri60\\sb0\\sa0"},
        {"tabs",
         [](TParaInfo& P) {
             // Tabs are written in the order added, not sorted: 288, 96 and 48 pixels give 4320,
             // 1440 and 720 twips. Each leader string picks its own leader word.
             P.Tabs.Add({288, rdtaRight, QStringLiteral(".")});
             P.Tabs.Add({96, rdtaCenter, QString(QChar(0x00B7))});
             P.Tabs.Add({48, rdtaDecimal, QStringLiteral("-")});
             // The tab at 0 with no leader does not appear in the expected output.
             P.Tabs.Add({0, rdtaLeft, QString()});
             P.Tabs.Add({64, rdtaLeft, QStringLiteral("=")});
             P.Tabs.Add({80, rdtaLeft, QStringLiteral("_")});
         },
         "\\fi0\\li0\\tqr\\tldot\\tx4320\\tqc\\tlmdot\\tx1440\\tqdec\\tlhyph\\tx720\\tleq\\tx960"
         "\\tlul\\tx1200\\ql\\ri0\\sb0\\sa0"},
        {"heading 1, distribute",
         [](TParaInfo& P) {
             // Outline level 1 is written as \outlinelevel0. Level 10, in the next row, writes no
             // outline word.
             P.OutlineLevel = 1;
             P.Alignment = rdaDistribute;
         },
         "\\fi0\\li0\\qd\\ri0\\outlinelevel0\\sb0\\sa0"},
        {"outline level 10", [](TParaInfo& P) { P.OutlineLevel = 10; }, "\\fi0\\li0\\ql\\ri0\\sb0\\sa0"},
        {"shading", [](TParaInfo& P) { P.Background.Color = TAlphaColors::Yellow; },
         "\\fi0\\li0\\ql\\ri0\\cbpat2\\sb0\\sa0"},
        {"left border",
         [](TParaInfo& P) {
             P.Border.Style = rdbSingle;
             P.Border.Color = TAlphaColors::Red;
             // VisibleBorders runs left, top, right, bottom, as the \brdrl, \brdrr and \brdrb
             // outputs show. The negative offset is written as \brsp0, and the default width of
             // one pixel as \brdrw15.
             P.Border.VisibleBorders = {true, false, false, false};
             P.Border.BorderOffsets.Left = -5;
         },
         "\\fi0\\li0\\ql\\ri0\\brdrbtw\\brdrl\\brsp0\\brdrs\\brdrcf1\\brdrw15\\sb0\\sa0"},
        {"thick inside border",
         [](TParaInfo& P) {
             P.Border.Style = rdbThickInside;
             P.Border.Color = TAlphaColors::Blue;
             P.Border.Width = 2;
             // After one \brdrbtw, each visible side writes its own words. The right side's style
             // word mirrors the left's, and width 2 gives \brdrw60 for this style.
             P.Border.VisibleBorders = {true, false, true, false};
         },
         "\\fi0\\li0\\ql\\ri0\\brdrbtw\\brdrl\\brsp0\\brdrthtnmg\\brdrcf3\\brdrw60"
         "\\brdrr\\brsp0\\brdrtnthmg\\brdrcf3\\brdrw60\\sb0\\sa0"},
        {"border space before",
         [](TParaInfo& P) {
             P.Border.Style = rdbSingle;
             // A null border colour writes no border words, yet the top offset and width still
             // come off the space before. 16 - 2 - 1 = 13 pixels gives \sb195, while \sa240 keeps
             // its 16 pixels.
             P.Border.Color = TAlphaColorNull;
             P.Border.Width = 1;
             P.Border.BorderOffsets.Top = 2;
             P.SpaceBefore = 16;
             P.SpaceAfter = 16;
             P.Border.VisibleBorders = {false, true, false, false};
         },
         "\\fi0\\li0\\ql\\ri0\\sb195\\sa240"},
        {"border larger than space",
         [](TParaInfo& P) {
             P.Border.Style = rdbDouble;
             P.Border.Color = TAlphaColors::Red;
             // The bottom offset of 20 pixels (300 twips, \brsp300) exceeds the 16 pixels after,
             // and \sa is written as 0, not negative.
             P.Border.BorderOffsets.Bottom = 20;
             P.SpaceAfter = 16;
             P.Border.VisibleBorders = {false, false, false, true};
         },
         "\\fi0\\li0\\ql\\ri0\\brdrbtw\\brdrb\\brsp300\\brdrdb\\brdrcf1\\brdrw15\\sb0\\sa0"},
    };
    TRDStyle Style;
    TRDRTFTables Tables = MakeTables();
    for (const TParaCase& C : Cases) {
        TParaInfo P;
        C.Change(P);
        QByteArray Out;
        // No list indents are passed here, so the paragraph writes its own \fi and \li.
        P.SaveRTFToStream(Out, &Tables, 0, TRDAnsiString(), &Style);
        EXPECT_EQ(Out.toStdString(), C.Expected) << C.Name;
    }
}

TEST(RDRTFFormat, ListIndentsReplaceTheStyleIndents)
{
    TRDStyle Style;
    TParaInfo P;
    P.FirstIndent = 10;
    P.Tabs.Add({20, rdtaLeft, QString()});
    P.Tabs.Add({40, rdtaLeft, QString()});
    QByteArray Out;
    // With a list-indent string and no tables, the paragraph's own \fi and \li are not written;
    // the string stands in their place. The tab at 20 pixels does not appear, and the one at 40
    // pixels writes \tx600.
    P.SaveRTFToStream(Out, nullptr, 20, "\\li360\\fi-360\\jclisttab\\tx360", &Style);
    EXPECT_EQ(Out.toStdString(), "\\li360\\fi-360\\jclisttab\\tx360\\tx600\\ql\\ri0\\sb0\\sa0");
}

} // namespace
