/*
 * Checks the RTF writer's lookup tables. Fonts are matched by name, ignoring case, together with
 * charset. The colour list skips the null colour and keeps colours that differ only in alpha
 * apart. A black shading colour gets its own entry. The style sheet map turns style numbers into
 * positions.
 */
#include <gtest/gtest.h>

#include "rtf/write/RDRTFTables.h"

namespace {

TEST(RDRTFTables, FontsUniqueByNameWithoutCaseAndCharset)
{
    TRDRTFTables T;
    EXPECT_EQ(T.GetFontNameIndex(QStringLiteral("Arial"), 0), -1);
    EXPECT_EQ(T.AddFontName(QStringLiteral("Arial"), 0), 0);
    // A repeat in any letter case returns the first entry, and that entry keeps its first
    // spelling.
    EXPECT_EQ(T.AddFontName(QStringLiteral("Arial"), 0), 0);
    EXPECT_EQ(T.AddFontName(QStringLiteral("ARIAL"), 0), 0);
    EXPECT_EQ(T.FontTable().Get(0).FontName, QStringLiteral("Arial"));
    // The same name with charset 204 is a separate font, so it gets index 1.
    EXPECT_EQ(T.AddFontName(QStringLiteral("Arial"), 204), 1);
    EXPECT_EQ(T.GetFontNameIndex(QStringLiteral("arial"), 204), 1);
    EXPECT_THROW(T.FontTable().Get(2), ERichDocError);
    T.ClearFonts();
    EXPECT_EQ(T.FontTable().Count(), 0);
}

TEST(RDRTFTables, Colours)
{
    TRDRTFTables T;
    T.AddColor(TAlphaColors::Null);
    EXPECT_TRUE(T.ColorList().empty());
    T.AddColor(TAlphaColors::Black);
    T.AddColor(TAlphaColors::Red);
    T.AddColor(TAlphaColors::Red);
    // This colour differs from red only in alpha, so it becomes a third entry rather than a
    // duplicate.
    T.AddColor(0x80FF0000); // differs only in alpha
    EXPECT_EQ(T.ColorList().size(), 3u);
    EXPECT_EQ(T.GetColorIndex(TAlphaColors::Red), 1);
    EXPECT_EQ(T.GetColorIndex(0x80FF0000), 2);
    EXPECT_EQ(T.GetColorIndex(TAlphaColors::Blue), -1);
    EXPECT_EQ(T.GetColorIndex(TAlphaColors::Null), -1);
}

TEST(RDRTFTables, BlackShadingHasItsOwnEntry)
{
    TRDRTFTables T;
    T.AddColor(TAlphaColors::Black);
    T.AddShadingColor(TAlphaColors::Yellow);
    EXPECT_EQ(T.GetShadingColorIndex(TAlphaColors::Yellow), 1);
    // The first black shading adds entry 2 beside plain black at 0; the second black shading adds
    // nothing, which leaves three entries.
    T.AddShadingColor(TAlphaColors::Black);
    T.AddShadingColor(TAlphaColors::Black);
    EXPECT_EQ(T.ColorList().size(), 3u);
    EXPECT_EQ(T.GetColorIndex(TAlphaColors::Black), 0);
    EXPECT_EQ(T.GetShadingColorIndex(TAlphaColors::Black), 2);
}

TEST(RDRTFTables, StyleSheetMap)
{
    TRDRTFTables T;
    for (int N : {5, 7, 7})
        T.AddStyleSheetMap(N);
    // For the duplicated 7, false gives the first position (1) and true the later one (2); a
    // number seen once gives the same position either way.
    EXPECT_EQ(T.GetStyleSheetIndex(7, false), 1);
    EXPECT_EQ(T.GetStyleSheetIndex(7, true), 2);
    EXPECT_EQ(T.GetStyleSheetIndex(5, true), 0);
    EXPECT_EQ(T.GetStyleSheetIndex(9, false), -1);
    T.ClearStyleSheetMap();
    EXPECT_EQ(T.GetStyleSheetIndex(5, false), -1);
}

} // namespace
