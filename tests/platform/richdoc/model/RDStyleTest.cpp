/*
 * Checks how TRDStyle's text and paragraph style lists are searched: Find returns the index of the
 * first equal style and appends a new one at the end when none matches. Each changed formatting
 * property therefore adds exactly one style, which the same change finds again. A look-up index
 * speeds up the search: direct edits need InvalidateIndex before the index sees them, while Assign
 * updates it by itself. Other tests cover unit conversions that round half to even, harmless
 * handling of out-of-range style numbers, code pages chosen by charset, and total border widths.
 */
#include "platform/richdoc/model/RDStyle.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

using TFontChange = std::function<void(TFontInfo&)>;

// Name labels the SCOPED_TRACE. Change is applied to a fresh copy of style 0.
struct TFontCase
{
    const char* Name;
    TFontChange Change;
};

// Each change alters one formatting property: each must give a new style.
const TFontCase FontCases[] = {
    {"FontName", [](TFontInfo& F) { F.FontName = "Times New Roman"; }},
    {"SizeDouble", [](TFontInfo& F) { F.SizeDouble = 21; }},
    {"Bold", [](TFontInfo& F) { F.Style.Include(fsBold); }},
    {"Underline", [](TFontInfo& F) { F.Style.Include(fsUnderline); }},
    {"AllCaps", [](TFontInfo& F) { F.StyleEx.Include(rdfsAllCaps); }},
    {"Color", [](TFontInfo& F) { F.Color = 0xFFFF0000; }},
    {"BackColor", [](TFontInfo& F) { F.BackColor = 0xFFFFFF00; }},
    {"Charset", [](TFontInfo& F) { F.Charset = 204; }},
    {"CharScale", [](TFontInfo& F) { F.CharScale = 90; }},
    {"CharSpacing", [](TFontInfo& F) { F.CharSpacing = 2; }},
    {"SubSuperScript", [](TFontInfo& F) { F.SubSuperScriptType = rdsssSuperScript; }},
    {"VShift", [](TFontInfo& F) { F.VShift = 25; }},
    {"UnderlineType", [](TFontInfo& F) { F.UnderlineType = rdutDouble; }},
    {"UnderlineColor", [](TFontInfo& F) { F.UnderlineColor = 0xFF00FF00; }},
    {"Hidden", [](TFontInfo& F) { F.Options.Include(rdteoHidden); }},
    {"BiDi", [](TFontInfo& F) { F.BiDiMode = rdbdRightToLeft; }},
    {"Protection", [](TFontInfo& F) { F.Protection.Include(rdprDoNotAutoSwitch); }},
    {"Jump", [](TFontInfo& F) { F.Jump = true; }},
    {"HoverColor", [](TFontInfo& F) { F.HoverColor = 0xFF0000FF; }},
    {"EmptyWidth", [](TFontInfo& F) { F.EmptyWidth = 3; }},
};

TEST(RDStyle, FindTextStyleAddsOneStylePerChange)
{
    TRDStyle S;
    const int Base = S.TextStyles.Count();
    for (const auto& C : FontCases) {
        SCOPED_TRACE(C.Name);
        TFontInfo Copy(*S.TextStyles[0]);
        C.Change(Copy);
        const int Before = S.TextStyles.Count();
        // A new style is appended at the end, so its index equals the count before the call. It is
        // never marked Standard.
        const int N = S.FindTextStyle(Copy);
        EXPECT_EQ(N, Before) << "a changed property must give a new style";
        EXPECT_FALSE(S.TextStyles[N]->Standard);
        TFontInfo Again(*S.TextStyles[0]);
        C.Change(Again);
        EXPECT_EQ(S.FindTextStyle(Again), N) << "the same change must find the same style";
    }
    // Exactly one style is added per case, with twenty cases in all.
    EXPECT_EQ(S.TextStyles.Count(), Base + static_cast<int>(std::size(FontCases)));
    // Style 0 itself is found, not added, and never changed by adding.
    TFontInfo Plain;
    EXPECT_EQ(S.FindTextStyle(Plain), 0);
    EXPECT_TRUE(S.TextStyles[0]->Style.IsEmpty());
}

TEST(RDStyle, FontNamesMatchWithoutLetterCaseAndNamesAreNoFormatting)
{
    TRDStyle S;
    TFontInfo F;
    F.FontName = "ARIAL";
    F.StyleName = "Something else";
    F.Standard = false;
    // F differs from style 0 only in the letter case of its font name, in StyleName and in
    // Standard. None of these counts, so style 0 is found. FindSuchStyle gives the same answer
    // without adding anything.
    EXPECT_EQ(S.FindTextStyle(F), 0);
    EXPECT_EQ(S.TextStyles.FindSuchStyle(F), 0);
}

TEST(RDStyle, FindReturnsTheFirstEqualStyle)
{
    TRDStyle S;
    // Two equal styles can exist when a program defines them; the first wins.
    S.TextStyles.Add()->Color = 0xFF112233;
    S.TextStyles.Add()->Color = 0xFF112233;
    TFontInfo F;
    F.Color = 0xFF112233;
    // With styles 1 and 2 equal, the lower index is returned.
    EXPECT_EQ(S.FindTextStyle(F), 1);
}

TEST(RDStyle, DirectEditsAreSeenAfterInvalidateIndex)
{
    TRDStyle S;
    TFontInfo Red;
    Red.Color = 0xFFFF0000;
    const int N = S.FindTextStyle(Red);
    // Writing through TextStyles[N] bypasses the index, so the index must be rebuilt before N can
    // be found by its new color.
    S.TextStyles[N]->Color = 0xFF00FF00; // an explicit style edit
    S.TextStyles.InvalidateIndex();
    TFontInfo Green;
    Green.Color = 0xFF00FF00;
    EXPECT_EQ(S.FindTextStyle(Green), N);
    // Style N no longer matches Red, so a fresh style is appended at the end instead of N being
    // returned.
    const int RedAgain = S.FindTextStyle(Red);
    EXPECT_EQ(RedAgain, S.TextStyles.Count() - 1);
    EXPECT_NE(RedAgain, N);
    // Assign tells the collection by itself.
    S.TextStyles[N]->Assign(Red);
    // Assign updates the index itself, so no InvalidateIndex call is needed.
    EXPECT_EQ(S.TextStyles.FindSuchStyle(Red), N);
}

TEST(RDStyle, SameKeyStylesListsCandidatesInOrder)
{
    TRDStyle S;
    TFontInfo A;
    A.Jump = true; // not part of the key
    // Jump is not part of the key. The new style 1 therefore shares its key with style 0 and with
    // a default TFontInfo, and both indices are listed in ascending order.
    S.FindTextStyle(A);
    TFontInfo Key;
    const auto& C = S.TextStyles.SameKeyStyles(Key);
    ASSERT_EQ(C.size(), 2u);
    EXPECT_EQ(C[0], 0);
    EXPECT_EQ(C[1], 1);
}

using TParaChange = std::function<void(TParaInfo&)>;
struct TParaCase
{
    const char* Name;
    TParaChange Change;
};

const TParaCase ParaCases[] = {
    {"Alignment", [](TParaInfo& P) { P.Alignment = rdaJustify; }},
    {"LastLine", [](TParaInfo& P) { P.LastLineAlignment = rdllaJustify; }},
    {"FirstIndent", [](TParaInfo& P) { P.FirstIndent = 10; }},
    {"LeftIndent", [](TParaInfo& P) { P.LeftIndent = 10; }},
    {"RightIndent", [](TParaInfo& P) { P.RightIndent = 10; }},
    {"SpaceBefore", [](TParaInfo& P) { P.SpaceBefore = 4; }},
    {"SpaceAfter", [](TParaInfo& P) { P.SpaceAfter = 4; }},
    {"LineSpacing", [](TParaInfo& P) { P.LineSpacing = 150; }},
    {"LineSpacingType", [](TParaInfo& P) { P.LineSpacingType = rdlsLineHeightExact; }},
    {"OutlineLevel", [](TParaInfo& P) { P.OutlineLevel = 2; }},
    {"Shading", [](TParaInfo& P) { P.Background.Color = 0xFFEEEEEE; }},
    {"Opacity", [](TParaInfo& P) { P.Background.Opacity = 50000; }},
    {"BackOffsets", [](TParaInfo& P) { P.Background.BorderOffsets.Left = 2; }},
    {"Border", [](TParaInfo& P) { P.Border.Style = rdbSingle; }},
    {"BorderWidth", [](TParaInfo& P) { P.Border.Width = 3; }},
    {"BorderSides", [](TParaInfo& P) { P.Border.VisibleBorders.Top = false; }},
    {"KeepWithNext", [](TParaInfo& P) { P.Options.Include(rdpaoKeepWithNext); }},
    {"Tab", [](TParaInfo& P) { P.Tabs.Add().Position = 48; }},
    {"TabLeader", [](TParaInfo& P) { P.Tabs.Add().Leader = "."; }},
    {"BiDi", [](TParaInfo& P) { P.BiDiMode = rdbdLeftToRight; }},
};

// This is the paragraph counterpart of the text-style test: each case appends one style at the
// end, a second identical change finds it again, and a default TParaInfo finds style 0.
TEST(RDStyle, FindParaStyleAddsOneStylePerChange)
{
    TRDStyle S;
    for (const auto& C : ParaCases) {
        SCOPED_TRACE(C.Name);
        TParaInfo Copy(*S.ParaStyles[0]);
        C.Change(Copy);
        const int Before = S.ParaStyles.Count();
        EXPECT_EQ(S.FindParaStyle(Copy), Before);
        TParaInfo Again(*S.ParaStyles[0]);
        C.Change(Again);
        EXPECT_EQ(S.FindParaStyle(Again), Before);
    }
    EXPECT_EQ(S.FindParaStyle(TParaInfo()), 0);
}

TEST(RDStyle, UnitConversionsRoundHalvesToEven)
{
    TRDStyle S; // pixels at 96 per inch: 15 twips per pixel
    EXPECT_EQ(S.TwipsToUnits(1440), 96);
    // 22.5 twips are 1.5 pixels and 37.5 twips are 2.5. Both round to the even 2, and -2.5 rounds
    // to -2.
    EXPECT_EQ(S.TwipsToUnits(22.5), 2); // 1.5 -> 2
    EXPECT_EQ(S.TwipsToUnits(37.5), 2); // 2.5 -> 2
    EXPECT_EQ(S.TwipsToUnits(-37.5), -2);
    // 914400 EMU per inch give 9525 EMU per pixel at 96 pixels per inch.
    EXPECT_EQ(S.EMUToUnits(914400), 96);
    EXPECT_EQ(S.EMUToUnits(3175), 0); // a quarter point is a third of a pixel
    EXPECT_EQ(S.StandardPixelsToUnits(3), 3);
    EXPECT_EQ(S.GetAsTwips(96), 1440);
    EXPECT_EQ(S.GetAsStandardPixels(17), 17);
    // 96 pixels are one inch, which is 72 points.
    EXPECT_DOUBLE_EQ(S.GetAsPoints(96), 72);
    S.Units = rduPoints;
    // In points, 240 twips at 20 per point give 12. Four standard pixels give 4 × 72 / 96 = 3, and
    // 12700 EMU give 1.
    EXPECT_EQ(S.TwipsToUnits(240), 12);
    EXPECT_EQ(S.GetAsTwips(12), 240);
    EXPECT_EQ(S.StandardPixelsToUnits(4), 3);
    EXPECT_EQ(S.EMUToUnits(12700), 1);
    S.Units = rduPixels;
    S.UnitsPixelsPerInch = 0; // a broken value read from somewhere must not divide by zero
    // Even with UnitsPixelsPerInch at 0, 96 units still give 1440 twips, the same result as at 96
    // pixels per inch.
    EXPECT_EQ(S.GetAsTwips(96), 1440);
}

TEST(RDStyle, OutOfRangeStyleNumbersAreHarmless)
{
    TRDStyle S;
    // Numbers outside the list, from INT_MAX to negative values, fall back to style 0.
    EXPECT_EQ(S.ValidTextStyleNo(2147483647), 0);
    EXPECT_EQ(S.ValidTextStyleNo(-5), 0);
    EXPECT_EQ(S.ValidParaStyleNo(3), 0);
    EXPECT_EQ(S.GetStyleCodePage(99), 1252u);
    EXPECT_THROW(S.TextStyles[5], ERichDocError);
    EXPECT_THROW(S.ParaStyles.GetItem(-1), ERichDocError);
    // ListStyles.GetItem returns null for a missing entry, while TextStyles and ParaStyles throw
    // (668, 669).
    EXPECT_EQ(S.ListStyles.GetItem(0), nullptr);
    TRDListInfo* L = S.ListStyles.Add();
    EXPECT_EQ(L->GetLevel(0), nullptr);
    EXPECT_EQ(L->GetLevel(-1), nullptr);
}

TEST(RDStyle, StyleCodePageFollowsTheCharset)
{
    TRDStyle S;
    S.TextStyles[0]->Charset = 204;
    // Charset 204 gives code page 1251. Charset 1 gives 1252, the same value returned for the
    // missing style 99 above.
    EXPECT_EQ(S.GetStyleCodePage(0), 1251u);
    S.TextStyles[0]->Charset = 1;
    EXPECT_EQ(S.GetStyleCodePage(0), 1252u);
}

TEST(RDStyle, BorderTotalWidth)
{
    TRDBorder B;
    B.Width = 2;
    B.InternalWidth = 1;
    // With Width 2 and InternalWidth 1, Double's 5 equals 2+1+2 and Triple's 8 equals 2+1+2+1+2.
    const std::pair<TRDBorderStyle, int> Cases[] = {{rdbNone, 0},        {rdbSingle, 2},
                                                    {rdbDouble, 5},      {rdbTriple, 8},
                                                    {rdbThickInside, 7}, {rdbThickOutside, 7}};
    for (auto [Style, Width] : Cases) {
        B.Style = Style;
        EXPECT_EQ(B.GetTotalWidth(), Width) << Style;
    }
}

} // namespace
