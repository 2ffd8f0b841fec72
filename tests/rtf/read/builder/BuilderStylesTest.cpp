// Character and paragraph formatting read into text and paragraph styles, and
// the finding of equal styles so that repeated reads add nothing.
#include "BuilderTestUtil.h"

#include <functional>
#include <gtest/gtest.h>

using namespace buildertest;

namespace {

// Pixels at 96 per inch: 15 twips to the pixel.
constexpr int Px(int Twips)
{
    return (Twips + 7) / 15;
}

// Looks the text style up by the first item's StyleNo in the document's own style collection, so
// the document must hold at least one item; each caller first checks that it holds exactly one.
const TFontInfo& TextStyleOfFirstItem(TRichDocRDData& Doc)
{
    return *Doc.GetRDStyle()->TextStyles[Doc.GetItem(0)->StyleNo];
}

// Same lookup as the text style, but by ParaNo into the paragraph styles.
const TParaInfo& ParaStyleOfFirstItem(TRichDocRDData& Doc)
{
    return *Doc.GetRDStyle()->ParaStyles[Doc.GetItem(0)->ParaNo];
}

struct TTextCase
{
    const char* Name;
    const char* Body;
    // Runs the case's expectations against the style the first item ends up with; EXPECT failures
    // inside it are reported against the parameterised test that calls it.
    std::function<void(const TFontInfo&)> Check;
};

const TTextCase KTextCases[] = {
    {"FontAndSize", "\\f1\\fs28 x",
     [](const TFontInfo& S) {
         // The font table that Rtf wraps around the body is expected to name font 1 Times New
         // Roman and font 0 Arial; the charset comes from that table too.
         EXPECT_EQ(S.FontName, QStringLiteral("Times New Roman"));
         // SizeDouble counts half-points like \fs, so \fs28 stays 28, a 14-point font.
         EXPECT_EQ(S.SizeDouble, 28);
         EXPECT_EQ(S.Charset, 0);
         EXPECT_FALSE(S.Standard);
     }},
    {"SizeZeroIsHalfAPoint", "\\f0\\fs0 x", [](const TFontInfo& S) { EXPECT_EQ(S.SizeDouble, 1); }},
    {"FontStyles", "\\f0\\b\\i\\ul\\strike x",
     [](const TFontInfo& S) {
         EXPECT_EQ(S.Style, (TFontStyles{fsBold, fsItalic, fsUnderline, fsStrikeOut}));
     }},
    {"Colours", "\\f0\\cf1\\ulc2\\uldb x",
     [](const TFontInfo& S) {
         // Colour table entries come back as ARGB with full alpha: entry 1 red, entry 2 blue.
         EXPECT_EQ(S.Color, 0xFFFF0000u);
         EXPECT_EQ(S.UnderlineColor, 0xFF0000FFu);
         EXPECT_EQ(S.UnderlineType, rdutDouble);
     }},
    {"AllCaps", "\\f0\\caps x", [](const TFontInfo& S) { EXPECT_TRUE(S.StyleEx.Contains(rdfsAllCaps)); }},
    {"Scale", "\\f0\\charscalex150 x", [](const TFontInfo& S) { EXPECT_EQ(S.CharScale, 150); }},
    {"TinySpacingDropped", "\\f0\\expndtw5 x", [](const TFontInfo& S) { EXPECT_EQ(S.CharSpacing, 0); }},
    {"Spacing", "\\f0\\expndtw60 x", [](const TFontInfo& S) { EXPECT_EQ(S.CharSpacing, 4); }},
    {"VerticalShift", "\\f0\\fs24\\up6 x", [](const TFontInfo& S) { EXPECT_EQ(S.VShift, 25); }},
    {"Subscript", "\\f0\\sub x", [](const TFontInfo& S) { EXPECT_EQ(S.SubSuperScriptType, rdsssSubscript); }},
    {"SmallCapsAndDoubleStrike", "\\f0\\scaps\\striked1 x",
     [](const TFontInfo& S) {
         // \striked1 lands in StyleEx as a double strike-out and must not also set the ordinary
         // fsStrikeOut.
         EXPECT_EQ(S.StyleEx, (TRDFontStyles{rdfsSmallCaps, rdfsDoubleStrikeOut}));
         EXPECT_FALSE(S.Style.Contains(fsStrikeOut));
     }},
    {"DoubleStrikeOff", "\\f0\\striked1\\scaps\\striked0\\scaps0 x",
     [](const TFontInfo& S) { EXPECT_TRUE(S.StyleEx.IsEmpty()); }},
    // Word's form: the associated words before \ltrch give right-to-left letters their look.
    {"HebrewTakesAssociatedWords", "\\rtlch\\ab\\ai\\af1\\afs40 \\ltrch\\f0\\fs22 \\u1499?",
     [](const TFontInfo& S) {
         EXPECT_EQ(S.SizeDouble, 40);
         EXPECT_EQ(S.Style, (TFontStyles{fsBold, fsItalic}));
         EXPECT_EQ(S.FontName, QStringLiteral("Times New Roman"));
         EXPECT_EQ(S.BiDiMode, rdbdRightToLeft);
     }},
    {"LatinTakesPlainWords", "\\rtlch\\ab\\af1\\afs40 \\ltrch\\f0\\fs22 x",
     [](const TFontInfo& S) {
         // The same prefix as the Hebrew case, but for a Latin letter the plain \f0 and \fs22 win
         // and \ab is ignored.
         EXPECT_EQ(S.SizeDouble, 22);
         EXPECT_FALSE(S.Style.Contains(fsBold));
         EXPECT_EQ(S.FontName, QStringLiteral("Arial"));
         EXPECT_NE(S.BiDiMode, rdbdRightToLeft);
     }},
    {"RightToLeftRunTakesAssociatedWords", "\\f0\\fs22\\rtlch\\afs30\\ab x",
     [](const TFontInfo& S) {
         // With no \ltrch after \rtlch, the whole run is right-to-left, so \afs30 replaces \fs22.
         EXPECT_EQ(S.SizeDouble, 30);
         EXPECT_TRUE(S.Style.Contains(fsBold));
     }},
    // After \loch, \hich or \dbch an associated font is for other letters.
    {"EastAsianFontIsNotRightToLefts",
     "\\rtlch\\af0\\afs24 \\ltrch\\loch\\af1\\hich\\af1\\dbch\\af1\\afs50 \\u1499?",
     [](const TFontInfo& S) {
         // The \af1 and \afs50 given after \loch, \hich and \dbch leave the right-to-left font
         // from \af0 and its size of 24 untouched.
         EXPECT_EQ(S.FontName, QStringLiteral("Arial"));
         EXPECT_EQ(S.SizeDouble, 24);
     }},
    {"Protected", "\\f0\\protect x",
     [](const TFontInfo& S) {
         // A single \protect turns on all five of these protection options at once.
         EXPECT_EQ(S.Protection, (TRDProtectOptions{rdprStyleProtect, rdprModifyProtect, rdprDeleteProtect,
                                                    rdprDoNotAutoSwitch, rdprSticking}));
     }},
};

// gtest prints a parameter when a test fails; printing only Name avoids dumping the std::function.
void PrintTo(const TTextCase& C, std::ostream* Os)
{
    *Os << C.Name;
}

class TTextStyles : public ::testing::TestWithParam<TTextCase>
{};

TEST_P(TTextStyles, ConvertCharacterFormatting)
{
    TRichDocRDData Doc;
    // The read must succeed and the short body must yield exactly one item, or the style lookup
    // below would be meaningless.
    ASSERT_TRUE(Read(Doc, Rtf(GetParam().Body)));
    ASSERT_EQ(Doc.ItemCount(), 1);
    GetParam().Check(TextStyleOfFirstItem(Doc));
}

// Each instance is named from Name, so names must be unique and made only of letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(Builder, TTextStyles, ::testing::ValuesIn(KTextCases),
                         [](const auto& Info) { return std::string(Info.param.Name); });

struct TParaCase
{
    const char* Name;
    const char* Body;
    std::function<void(const TParaInfo&)> Check;
};

const TParaCase KParaCases[] = {
    {"Centered", "\\qc x", [](const TParaInfo& P) { EXPECT_EQ(P.Alignment, rdaCenter); }},
    {"Justified", "\\qj x",
     [](const TParaInfo& P) {
         EXPECT_EQ(P.Alignment, rdaJustify);
         EXPECT_EQ(P.LastLineAlignment, rdllaDefault);
     }},
    {"Distributed", "\\qd x",
     [](const TParaInfo& P) {
         EXPECT_EQ(P.Alignment, rdaDistribute);
         EXPECT_EQ(P.LastLineAlignment, rdllaJustify);
     }},
    {"Indents", "\\li720\\ri360\\fi-360 x",
     [](const TParaInfo& P) {
         // Twips become pixels at 15 to the pixel: 720 gives 48, 360 gives 24, and -360 gives -24.
         EXPECT_EQ(P.LeftIndent, 48);
         EXPECT_EQ(P.RightIndent, 24);
         EXPECT_EQ(P.FirstIndent, -24);
     }},
    {"Spacing", "\\sb240\\sa120 x",
     [](const TParaInfo& P) {
         // 240 twips before gives 16 pixels; 120 twips after gives 8.
         EXPECT_EQ(P.SpaceBefore, 16);
         EXPECT_EQ(P.SpaceAfter, 8);
     }},
    {"ExactLineHeight", "\\sl-240\\slmult0 x",
     [](const TParaInfo& P) {
         // A negative \sl with \slmult0 means an exact height; its magnitude of 240 twips gives 16
         // pixels.
         EXPECT_EQ(P.LineSpacingType, rdlsLineHeightExact);
         EXPECT_EQ(P.LineSpacing, 16);
     }},
    {"TinyExactHeightIsSingle", "\\sl-20\\slmult0 x",
     [](const TParaInfo& P) {
         // An exact height of 20 twips, about one pixel, is turned into plain single spacing
         // rather than kept.
         EXPECT_EQ(P.LineSpacingType, rdlsPercent);
         EXPECT_EQ(P.LineSpacing, 100);
     }},
    {"AtLeast", "\\sl360\\slmult0 x",
     [](const TParaInfo& P) {
         EXPECT_EQ(P.LineSpacingType, rdlsLineHeightAtLeast);
         // A positive \sl with \slmult0 is a minimum height: 360 twips gives 24 pixels.
         EXPECT_EQ(P.LineSpacing, 24);
     }},
    {"OneAndAHalf", "\\sl360\\slmult1 x",
     [](const TParaInfo& P) {
         // With \slmult1 the height is read against 240 twips per line: 360 / 240 = 1.5, stored as
         // 150 percent.
         EXPECT_EQ(P.LineSpacingType, rdlsPercent);
         EXPECT_EQ(P.LineSpacing, 150);
     }},
    // A multiple of zero or less would draw the lines on top of each other.
    {"MultipleOfZeroIsSingle", "\\sl0\\slmult1 x",
     [](const TParaInfo& P) {
         EXPECT_EQ(P.LineSpacingType, rdlsPercent);
         EXPECT_EQ(P.LineSpacing, 100);
     }},
    {"NegativeMultipleIsSingle", "\\sl-360\\slmult1 x",
     [](const TParaInfo& P) {
         EXPECT_EQ(P.LineSpacingType, rdlsPercent);
         EXPECT_EQ(P.LineSpacing, 100);
     }},
    {"KeepOptions", "\\keep\\keepn\\widctlpar x",
     [](const TParaInfo& P) {
         EXPECT_EQ(P.Options,
                   (TRDParaOptions{rdpaoKeepLinesTogether, rdpaoKeepWithNext, rdpaoWidowOrphanControl}));
     }},
    {"Tab", "\\tqr\\tldot\\tx2880 x",
     [](const TParaInfo& P) {
         // \tqr and \tldot describe the stop that \tx2880 then places: 2880 twips is 192 pixels,
         // right-aligned, with a dot leader.
         ASSERT_EQ(P.Tabs.Count(), 1);
         EXPECT_EQ(P.Tabs[0].Position, 192);
         EXPECT_EQ(P.Tabs[0].Align, rdtaRight);
         EXPECT_EQ(P.Tabs[0].Leader, QStringLiteral("."));
     }},
    {"BottomBorder", "\\brdrb\\brdrs\\brdrw30\\brsp60 x",
     [](const TParaInfo& P) {
         // \brdrw30 gives a 2-pixel single line, and \brsp60 gives a 4-pixel bottom offset that
         // the background shares; only the bottom side is visible.
         EXPECT_EQ(P.Border.Style, rdbSingle);
         EXPECT_EQ(P.Border.Width, 2);
         EXPECT_EQ(P.Border.VisibleBorders, (TRDBooleanRect{false, false, false, true}));
         EXPECT_EQ(P.Border.BorderOffsets, (TRDRect{0, 0, 0, 4}));
         EXPECT_EQ(P.Background.BorderOffsets, (TRDRect{0, 0, 0, 4}));
         // Space after: the border's spacing and width (60 + 30 twips).
         EXPECT_EQ(P.SpaceAfter, 6);
     }},
    {"DoubleBorder", "\\box\\brdrdb\\brdrw15 x",
     [](const TParaInfo& P) {
         EXPECT_EQ(P.Border.Style, rdbDouble);
         // \box turns on all four sides.
         EXPECT_EQ(P.Border.VisibleBorders, (TRDBooleanRect{true, true, true, true}));
     }},
};

void PrintTo(const TParaCase& C, std::ostream* Os)
{
    *Os << C.Name;
}

class TParaStyles : public ::testing::TestWithParam<TParaCase>
{};

TEST_P(TParaStyles, ConvertParagraphFormatting)
{
    TRichDocRDData Doc;
    // Every body is prefixed with \pard\f0 so that it starts from default paragraph settings and
    // font 0.
    ASSERT_TRUE(Read(Doc, Rtf((std::string("\\pard\\f0") + GetParam().Body).c_str())));
    ASSERT_EQ(Doc.ItemCount(), 1);
    GetParam().Check(ParaStyleOfFirstItem(Doc));
}

INSTANTIATE_TEST_SUITE_P(Builder, TParaStyles, ::testing::ValuesIn(KParaCases),
                         [](const auto& Info) { return std::string(Info.param.Name); });

// ---------------------------------------------------------------- matching

// Reading the same text twice into one collection must add nothing the second
// time, whatever the formatting.
const char* const KStableBodies[] = {
    "\\f0 plain",
    "\\f1\\fs30\\b\\i\\cf1 formatted",
    "\\f0\\protect protected",
    "\\f0\\caps all caps",
    "\\f0\\ul\\ulc2\\uldb double",
    "\\f0\\up6 raised\\dn4 lowered",
    "\\pard\\sl0\\slmult1\\f0 single by multiple",
    "\\pard\\sl-360\\slmult1\\f0 odd multiple",
    "\\pard\\qj\\li720\\fi-360\\tx1440\\tqdec\\tx2880\\f0 justified",
    "\\pard\\box\\brdrdb\\brdrw15\\brsp40\\f0 boxed",
    "\\pard\\qd\\f0 distributed",
    // A list paragraph takes the first-line indent of its marker's level.
    "{\\*\\listtable{\\list\\listtemplateid1{\\listlevel\\levelnfc23\\leveljc0\\levelfollow0\\levelstartat1"
    "{\\leveltext\\'01\\u8226 ?;}{\\levelnumbers;}\\fi-360\\li720}\\listid1}}"
    "{\\*\\listoverridetable{\\listoverride\\listid1\\listoverridecount0\\ls1}}"
    "\\pard\\ls1\\ilvl0\\fi-200\\li720\\f0 first item\\par second item",
};

class TStableStyles : public ::testing::TestWithParam<const char*>
{};

TEST_P(TStableStyles, SecondReadAddsNoStyle)
{
    // Both documents below share this one style collection; only the collection's counts are
    // compared.
    TRDStyle Style;
    {
        // The first document lives in its own scope, so it is destroyed before the counts are
        // taken and the second read begins.
        TRichDocRDData First(&Style);
        ASSERT_TRUE(Read(First, Rtf(GetParam())));
    }
    const int Text = Style.TextStyles.Count(), Para = Style.ParaStyles.Count();
    TRichDocRDData Second(&Style);
    ASSERT_TRUE(Read(Second, Rtf(GetParam())));
    EXPECT_EQ(Style.TextStyles.Count(), Text);
    EXPECT_EQ(Style.ParaStyles.Count(), Para);
}

INSTANTIATE_TEST_SUITE_P(Builder, TStableStyles, ::testing::ValuesIn(KStableBodies));

TEST(BuilderStyles, EqualRunsShareOneStyle)
{
    TRichDocRDData Doc;
    ASSERT_TRUE(Read(Doc, Rtf("\\f0 a{\\b b}c\\par d{\\b e}")));
    // In the dump, #N is each run's style number: equal runs reuse #1 or #2, even across
    // paragraphs. Entry 0, which no run uses, makes the count three.
    EXPECT_EQ(Dump(Doc), R"(P0:"a"#1 +"b"#2 +"c"#1 P0:"d"#1 +"e"#2)");
    EXPECT_EQ(Doc.GetRDStyle()->TextStyles.Count(), 3);
}

TEST(BuilderStyles, FontNamesMatchWhateverTheirCase)
{
    TRDStyle Style;
    // Added as entry 1; lowercase "arial" must still match \f0's Arial, so the run takes 1 and the
    // count stays at two.
    TFontInfo* Lower = Style.TextStyles.Add();
    Lower->FontName = QStringLiteral("arial");
    Lower->SizeDouble = 24;
    Lower->Charset = 0;
    TRichDocRDData Doc(&Style);
    ASSERT_TRUE(Read(Doc, Rtf("\\f0 x")));
    EXPECT_EQ(Doc.GetItem(0)->StyleNo, 1);
    EXPECT_EQ(Style.TextStyles.Count(), 2);
}

TEST(BuilderStyles, PlainTextReusesHyperlinkStylesOnlyWhenAllowed)
{
    // The link style (Jump set) can be chosen only when hypertext styles are allowed; otherwise a
    // new entry 2 is made.
    for (bool Allow : {false, true}) {
        TRDStyle Style;
        TFontInfo* Link = Style.TextStyles.Add();
        Link->FontName = QStringLiteral("Arial");
        Link->SizeDouble = 24;
        Link->Charset = 0;
        Link->Jump = true;
        TRichDocRDData Doc(&Style);
        Props(Doc).SetUseHypertextStyles(Allow);
        ASSERT_TRUE(Read(Doc, Rtf("\\f0 x")));
        EXPECT_EQ(Doc.GetItem(0)->StyleNo, Allow ? 1 : 2) << Allow;
    }
}

// Refuses every match and scores every style zero, so each run needs a new style; AssignFromRTF
// marks each new style with a green hover colour that the test can see.
class TRefusingComparer : public TRDRTFStyleComparer
{
public:
    bool AreMatched(const TFontInfo&, const TRDRTFCharProperties&) override { return false; }
    int SimilarityValue(const TCustomRDFontInfo&, const TRDRTFCharProperties&) override { return 0; }
    void AssignFromRTF(TCustomRDFontInfo& S, const TRDRTFCharProperties&) override
    {
        S.HoverColor = 0xFF00FF00;
    }
};

TEST(BuilderStyles, ComparerDecidesMatchesAndFillsNewStyles)
{
    TRichDocRDData Doc;
    Props(Doc).StyleComparer = std::make_unique<TRefusingComparer>();
    ASSERT_TRUE(Read(Doc, Rtf("\\f0 a{\\b b}c")));
    // Even "c", which is formatted like "a", gets its own style, numbered 3.
    EXPECT_EQ(Dump(Doc), R"(P0:"a"#1 +"b"#2 +"c"#3)");
    EXPECT_EQ(Doc.GetRDStyle()->TextStyles[3]->HoverColor, 0xFF00FF00u);
}

TEST(BuilderStyles, ParagraphStyleWithForeignOptionsIsNotReused)
{
    TRDStyle Style;
    // Style 0 carries a read-only option and style 1 a half opacity, which plain RTF never sets,
    // so neither is reused and the paragraph gets a new entry 2.
    Style.ParaStyles[0]->Options.Include(rdpaoReadOnly);
    TParaInfo* SemiTransparent = Style.ParaStyles.Add();
    SemiTransparent->Background.Opacity = 50000;
    TRichDocRDData Doc(&Style);
    ASSERT_TRUE(Read(Doc, Rtf("\\f0 x")));
    EXPECT_EQ(Doc.GetItem(0)->ParaNo, 2);
}

TEST(BuilderStyles, TabsIgnoredWhenTabsAreSpaces)
{
    TRDStyle Style;
    // With a non-zero SpacesInTab, tab stops are left out of paragraph styles, so two paragraphs
    // differing only in \tx share one style.
    Style.SpacesInTab = 4;
    TRichDocRDData Doc(&Style);
    ASSERT_TRUE(Read(Doc, Rtf("\\pard\\tx720\\f0 a\\par\\pard\\tx1440\\f0 b")));
    EXPECT_EQ(Doc.GetItem(0)->ParaNo, Doc.GetItem(1)->ParaNo);
}

TEST(BuilderStyles, TabsTellParagraphStylesApart)
{
    TRichDocRDData Doc;
    ASSERT_TRUE(Read(Doc, Rtf("\\pard\\tx720\\f0 a\\par\\pard\\tx1440\\f0 b")));
    // Without SpacesInTab, the different stops at 720 and 1440 twips force two paragraph styles.
    EXPECT_NE(Doc.GetItem(0)->ParaNo, Doc.GetItem(1)->ParaNo);
}

} // namespace

// Character effects the document has no place for are shown without, and the read says so; the
// words that switch them off, or text outside them, mark nothing.
TEST(BuilderStyles, UnkeptCharacterEffectsMarkTheRead)
{
    // Each body is paired with whether the read should report dropped formatting.
    const struct
    {
        const char* Body;
        bool Dropped;
    } Cases[] = {
        {"\\outl x", true},
        {"\\shad x", true},
        {"\\embo x", true},
        {"\\impr x", true},
        {"\\ulw x", true},
        {"\\ulwave x", true},
        {"\\outl0\\shad0\\embo0\\impr0 x", false},
        {"\\ulwave\\ulnone x", false},
        {"\\ulwave\\ul x", false},
        {"{\\shad}x", false},
        {"\\shad\\plain x", false},
        {"\\scaps\\striked1 x", false},
    };
    for (const auto& C : Cases) {
        SCOPED_TRACE(C.Body);
        TRichDocRDData Doc;
        ASSERT_TRUE(Read(Doc, Rtf(C.Body)));
        // Whether or not an effect is dropped, the text itself must come through as just "x".
        EXPECT_EQ(Props(Doc).DroppedContent().Contains(rdrtfdcFormatting), C.Dropped);
        EXPECT_EQ(DocText(Doc), QStringLiteral("x"));
    }
}
