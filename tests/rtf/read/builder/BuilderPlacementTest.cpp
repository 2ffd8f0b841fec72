// Placing read text into documents: paragraphs, line breaks, tabs, page breaks,
// joined runs, hidden text, code pages and symbol fonts.
#include "BuilderTestUtil.h"

#include "platform/richdoc/model/RDUtils.h"

#include <gtest/gtest.h>

using namespace buildertest;

namespace {

// One row of the placement table. Expected is the Dump text, which the cases use this way: "P<n>:"
// starts a paragraph in paragraph style n, "+" continues the line, "/" follows a line break, "!"
// marks a page break, and "#<n>" is the text style. For example, LineBreak gives P0:"One"#1
// /"Two"#1.
struct TPlacementCase
{
    // Name is used by PrintTo and by the instantiation's name generator, so gtest needs it to be
    // unique and made only of letters, digits and underscores.
    const char* Name;
    const char* Body;
    const char* Expected;
};

// Text style 0 and paragraph style 0 are the fresh collection's; the first
// style the RTF needs (Arial 12 pt) is text style 1.
constexpr TPlacementCase KPlacementCases[] = {
    {"TwoParagraphs", "\\f0 Hello\\par World", R"(P0:"Hello"#1 P0:"World"#1)"},
    {"SameStyleRunsJoin", "\\f0 Hello{\\lang1036  there}", R"(P0:"Hello there"#1)"},
    {"LineBreak", "\\f0 One\\line Two", R"(P0:"One"#1 /"Two"#1)"},
    {"TabItem", "\\f0 A\\tab B", R"(P0:"A"#1 +<tab#1> +"B"#1)"},
    {"TabCharacterIsTabItem", "\\f0 A\tB", R"(P0:"A"#1 +<tab#1> +"B"#1)"},
    {"EmptyParagraph", "\\f0 A\\par\\par B", R"(P0:"A"#1 P0:""#1 P0:"B"#1)"},
    {"FormattedRun", "\\f0 Hello{\\b  bold} end", R"(P0:"Hello"#1 +" bold"#2 +" end"#1)"},
    {"PageBreakBeforeParagraph", "\\f0 One\\par \\page Two", R"(P0:"One"#1 !P0:"Two"#1)"},
    {"PageBreakInsideParagraphIsKept", "\\f0 One\\page Two", R"(P0:"One"#1 !+"Two"#1)"},
    {"CenteredParagraph", "\\pard\\qc\\f0 Mid\\par\\pard Left", R"(P1:"Mid"#1 P0:"Left"#1)"},
    {"HiddenTextDropped", "\\f0 A{\\v hidden}B", R"(P0:"AB"#1)"},
    {"HexByte", "\\f0 caf\\'e9", R"(P0:"café"#1)"},
    {"UnicodeCharacter", "\\f0 caf\\u233?", R"(P0:"café"#1)"},
};

// gtest finds this overload by argument-dependent lookup and prints a failing parameter by its
// name instead of its raw bytes.
void PrintTo(const TPlacementCase& C, std::ostream* Os)
{
    *Os << C.Name;
}

// An empty fixture that only gives TEST_P its parameter type.
class TPlacement : public ::testing::TestWithParam<TPlacementCase>
{};

// Each case reads into a fresh document with the default reader settings, so style numbering
// starts from the fresh collection. ASSERT_TRUE stops the case before Dump if the read reports
// false.
TEST_P(TPlacement, GivesItems)
{
    TRichDocRDData Doc;
    ASSERT_TRUE(Read(Doc, Rtf(GetParam().Body)));
    EXPECT_EQ(Dump(Doc), GetParam().Expected);
}

// ValuesIn makes one test per table row, and the lambda names each test after its row's Name.
INSTANTIATE_TEST_SUITE_P(Builder, TPlacement, ::testing::ValuesIn(KPlacementCases),
                         [](const auto& Info) { return std::string(Info.param.Name); });

// This is the same input as the LineBreak case. With SetLineBreaksAsParagraphs(true), the \line
// starts a second P0 paragraph instead of giving a "/" item.
TEST(BuilderPlacement, LineBreaksAsParagraphs)
{
    TRichDocRDData Doc;
    Props(Doc).SetLineBreaksAsParagraphs(true);
    ASSERT_TRUE(Read(Doc, Rtf("\\f0 One\\line Two")));
    EXPECT_EQ(Dump(Doc), R"(P0:"One"#1 P0:"Two"#1)");
}

// The document keeps a pointer to Style, which is declared first so it outlives Doc. With
// SpacesInTab at 3, the \tab becomes three spaces inside a single run, "A   B", with no tab item
// as in the TabItem case.
TEST(BuilderPlacement, SpacesInTabTurnTabsIntoSpaces)
{
    TRDStyle Style;
    Style.SpacesInTab = 3;
    TRichDocRDData Doc(&Style);
    ASSERT_TRUE(Read(Doc, Rtf("\\f0 A\\tab B")));
    EXPECT_EQ(Dump(Doc), R"(P0:"A   B"#1)");
}

// This reverses the HiddenTextDropped case: the hidden group becomes its own run in a new text
// style 2, between two runs in style 1.
TEST(BuilderPlacement, HiddenTextKeptWhenNotSkipped)
{
    TRichDocRDData Doc;
    Props(Doc).SetSkipHiddenText(false);
    ASSERT_TRUE(Read(Doc, Rtf("\\f0 A{\\v hidden}B")));
    EXPECT_EQ(Dump(Doc), R"(P0:"A"#1 +"hidden"#2 +"B"#1)");
    // Index 2 is valid only because the Dump check above showed the hidden run in style 2.
    EXPECT_TRUE(Doc.GetRDStyle()->TextStyles[2]->Options.Contains(rdteoHidden));
}

// The same \' byte gives a different character under a different font, because the font's
// \fcharset selects the code page.
TEST(BuilderPlacement, CodePageOfTheFontDecidesBytes)
{
    TRichDocRDData Doc;
    // Charset 204 is Cyrillic (1251): byte C0 is the letter A of that alphabet.
    ASSERT_TRUE(Read(Doc, "{\\rtf1\\ansi{\\fonttbl{\\f0\\fcharset204 Arial Cyr;}}\\f0 \\'c0}"));
    EXPECT_EQ(DocText(Doc), QString(QChar(0x0410)));
}

TEST(BuilderPlacement, BytesBeforeAnyFontTableAreWindows1252)
{
    TRichDocRDData Doc;
    ASSERT_TRUE(Read(Doc, "{\\rtf1\\ansi \\'93quoted\\'94}"));
    EXPECT_EQ(DocText(Doc), QStringLiteral("\u201Cquoted\u201D"));
}

// Convert drives SetConvertSymbolFonts. SymbolFont is the font name an unconverted run must keep.
// Unicode selects which conversion function builds the expected text.
struct TSymbolCase
{
    const char* Name;
    const char* Body;
    bool Convert;
    const char* SymbolFont;
    // The run's text: bytes read from the RTF, or UTF-16 when Unicode.
    const char* Text;
    bool Unicode;
};

// The cases expect \f2 to be read in Symbol and \f3 in Wingdings. Each input is paired once with
// conversion on and once with it off.
constexpr TSymbolCase KSymbolCases[] = {
    {"SymbolBytesConverted", "{\\f2 \\'61}", true, "Symbol", "a", false},
    {"SymbolBytesKept", "{\\f2 \\'61}", false, "Symbol", "a", false},
    {"WingdingsUnicodeConverted", "{\\f3 \\u74?}", true, "Wingdings", "J", true},
    {"WingdingsUnicodeKept", "{\\f3 \\u74?}", false, "Wingdings", "J", true},
};

void PrintTo(const TSymbolCase& C, std::ostream* Os)
{
    *Os << C.Name;
}

class TSymbolFonts : public ::testing::TestWithParam<TSymbolCase>
{};

// The whole input must become exactly one item. With conversion on, its style must move to
// DefaultUnicodeSymbolFontName with charset 0. With conversion off, it keeps the symbol font and
// charset 2 and holds the plain letter.
TEST_P(TSymbolFonts, ConvertOrKeep)
{
    const TSymbolCase& C = GetParam();
    TRichDocRDData Doc;
    Props(Doc).SetConvertSymbolFonts(C.Convert);
    ASSERT_TRUE(Read(Doc, Rtf(C.Body)));
    // This check guards the GetItem(0) and TextStyles lookups below.
    ASSERT_EQ(Doc.ItemCount(), 1);
    const TFontInfo& S = *Doc.GetRDStyle()->TextStyles[Doc.GetItem(0)->StyleNo];
    const QString Font = QString::fromLatin1(C.SymbolFont);
    const QString Plain = QString::fromLatin1(C.Text);
    if (C.Convert) {
        EXPECT_EQ(S.FontName, Doc.GetRDStyle()->DefaultUnicodeSymbolFontName);
        EXPECT_EQ(S.Charset, 0);
        const QString Expected = C.Unicode ? RDSymbolFontTextToUnicode(Plain, Font)
                                           : RDSymbolFontAnsiToUnicode(QByteArray(C.Text), Font);
        EXPECT_EQ(Doc.GetItemText(0), Expected);
        // Fails if the conversion hands the letter back unchanged, which the equality check above
        // alone would miss.
        EXPECT_NE(Doc.GetItemText(0), Plain);
    } else {
        EXPECT_EQ(S.FontName, Font);
        EXPECT_EQ(S.Charset, 2);
        EXPECT_EQ(Doc.GetItemText(0), Plain);
    }
}

INSTANTIATE_TEST_SUITE_P(Builder, TSymbolFonts, ::testing::ValuesIn(KSymbolCases),
                         [](const auto& Info) { return std::string(Info.param.Name); });

// Here the expected character is fixed in the test, not computed by the RDSymbolFont functions.
// This checks the mapping itself: the letter a in Symbol gives U+03B1.
TEST(BuilderPlacement, SymbolLetterBecomesGreek)
{
    TRichDocRDData Doc;
    Props(Doc).SetConvertSymbolFonts(true);
    ASSERT_TRUE(Read(Doc, Rtf("{\\f2 a}")));
    EXPECT_EQ(DocText(Doc), QString(QChar(0x03B1)));
}

} // namespace
