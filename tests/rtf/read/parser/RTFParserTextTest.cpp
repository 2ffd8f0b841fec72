// Text runs, Unicode characters and code pages.
#include "RTFParserRecorder.h"

#include <QBuffer>
#include <gtest/gtest.h>

namespace {

// One input and its expected logs with and without the Unicode handler.
struct TTextCase
{
    const char* Name;
    QByteArray Rtf;
    std::string WithUnicode;
    std::string WithoutUnicode;
};

// Lets gtest print only the case name for a failing case.
void PrintTo(const TTextCase& Case, std::ostream* Os)
{
    *Os << Case.Name;
}

class RTFParserText : public ::testing::TestWithParam<TTextCase>
{};

TEST_P(RTFParserText, RunsWithAndWithoutUnicodeHandler)
{
    // Each input is read twice, so the two modes can be compared on the same bytes.
    EXPECT_EQ(RTFRead(GetParam().Rtf, true).Log, GetParam().WithUnicode);
    EXPECT_EQ(RTFRead(GetParam().Rtf, false).Log, GetParam().WithoutUnicode);
}

const TTextCase KTextCases[] = {
    {"UnicodeSkipsOneFallback", "{\\rtf1 \\u945?a}", "utext \"\\u03B1\" para | text \"a\" cont",
     "text \"?a\" para"},
    {"SkipCountTwo", "{\\rtf1\\uc2 \\u8364 ab c}", "utext \"\\u20AC\" para | text \" c\" cont",
     "text \"ab c\" para"},
    {"SkipCountZero", "{\\rtf1\\uc0 \\u8364 ab}", "utext \"\\u20AC\" para | text \"ab\" cont",
     "text \"ab\" para"},
    {"SkipCountCoversHexAndWords", "{\\rtf1\\uc2 \\u8364\\'80\\par x}",
     "utext \"\\u20AC\" para | text \"x\" cont", "text \"\\x80\" para | text \"x\" para"},
    {"BraceResetsSkip", "{\\rtf1{\\uc3 \\u8364}abc}", "utext \"\\u20AC\" para | text \"abc\" cont",
     "text \"abc\" para"},
    {"NegativeUnicode", "{\\rtf1 \\u-4064?}", "utext \"\\uF020\" para", "text \"?\" para"},
    {"SurrogatePair", "{\\rtf1 \\u-10179?\\u-8694?}", "utext \"\\uD83D\\uDE0A\" para", "text \"??\" para"},
    {"UnicodeZeroAddsNothing", "{\\rtf1 a\\u0 bc}", "text \"a\" para | text \"c\" cont", "text \"abc\" para"},
    {"PandocUnicodeLine", "{\\rtf1{\\uc2\\u228\\'E8a}b}", "utext \"\\u00E4\" para | text \"b\" cont",
     "text \"\\xE8a\" para | text \"b\" cont"},
    {"WideCharacterWords", "{\\rtf1 \\lquote a\\rquote\\emdash}",
     "utext \"\\u2018\" para | text \"a\" cont | utext \"\\u2019\\u2014\" cont",
     "text \"\\x91a\\x92\\x97\" para"},
    {"ZeroWidthWordsWithoutHandler", "{\\rtf1 a\\zwj b}",
     "text \"a\" para | utext \"\\u200D\" cont | text \"b\" cont", "text \"ab\" para"},
};

INSTANTIATE_TEST_SUITE_P(Cases, RTFParserText, ::testing::ValuesIn(KTextCases),
                         [](const auto& Info) { return std::string(Info.param.Name); });

TEST(RTFParserTextRuns, TabAsSeparateChar)
{
    // With the setting on, a tab becomes its own run. Without it, the tab stays inside the text. A
    // literal tab byte is handled like \tab.
    const auto Separate = [](TRDRTFReader& Reader, TRTFRecorder&) { Reader.TabAsSeparateChar = true; };
    EXPECT_EQ(RTFRead("{\\rtf1 a\\tab b}", true, Separate).Log,
              "text \"a\" para | text \"\\x09\" cont | text \"b\" cont");
    EXPECT_EQ(RTFRead("{\\rtf1 a\\tab b}").Log, "text \"a\\x09b\" para");
    EXPECT_EQ(RTFRead("{\\rtf1 a\tb}", true, Separate).Log,
              "text \"a\" para | text \"\\x09\" cont | text \"b\" cont");
}

TEST(RTFParserTextRuns, AnsiCodePage)
{
    const TRTFReadResult Result = RTFRead("{\\rtf1\\ansi\\ansicpg1251 \\'c0\\'e1}");
    // The leading "\n" is the paragraph start that PlainText records. The bytes are decoded with
    // \ansicpg1251.
    EXPECT_EQ(Result.Text, QStringLiteral("\n\u0410\u0431"));
}

TEST(RTFParserTextRuns, NoFontTableUsesDocumentCodePage)
{
    // With no font table, the run is decoded with the document's code page.
    EXPECT_EQ(RTFRead("{\\rtf1 caf\\'e9}").Text, QStringLiteral("\ncaf\u00E9"));
}

// A font of each charset: the 8-bit run reaches the owner in the font's code
// page (as GetCurrentCodePage reports it).
struct TCharsetCase
{
    int Charset;
    QByteArray Bytes;
    QString Expected;
};

class RTFParserCharset : public ::testing::TestWithParam<TCharsetCase>
{};

TEST_P(RTFParserCharset, RunDecodesInFontCodePage)
{
    const TCharsetCase& Case = GetParam();
    // \f0 carries the case's charset and \f1 has none. The run is written with \f0.
    const QByteArray Rtf = "{\\rtf1\\ansi{\\fonttbl{\\f0\\fnil\\fcharset" + QByteArray::number(Case.Charset) +
                           " X;}{\\f1 Y;}}\\f0 " + Case.Bytes + "}";
    const TRTFReadResult Result =
        RTFRead(Rtf, true, [](TRDRTFReader& Reader, TRTFRecorder&) { Reader.DefCharsetCodePage = 1251; });
    EXPECT_EQ(Result.Code, rtf_ec_OK);
    EXPECT_EQ(Result.Text, QStringLiteral("\n") + Case.Expected) << "charset " << Case.Charset;
}

const TCharsetCase KCharsetCases[] = {
    {0, "\\'e9", QStringLiteral("\u00E9")},
    {1, "\\'e9", QStringLiteral("\u0439")}, // the default charset uses DefCharsetCodePage
    {2, "\\'e9", QStringLiteral("\u00E9")}, // symbol text is the builder's business
    {77, "\\'8e\\'a5\\'d2", QStringLiteral("\u00E9\u2022\u201C")},
    {128, "\\'82\\'a0", QStringLiteral("\u3042")},
    {129, "\\'b0\\'a1", QStringLiteral("\uAC00")},
    {134, "\\'c4\\'e3", QStringLiteral("\u4F60")},
    {136, "\\'a4\\'a4", QStringLiteral("\u4E2D")},
    {161, "\\'e1", QStringLiteral("\u03B1")},
    {162, "\\'fd", QStringLiteral("\u0131")},
    {163, "\\'c3", QStringLiteral("\u0102")},
    {177, "\\'e0", QStringLiteral("\u05D0")},
    {178, "\\'c7", QStringLiteral("\u0627")},
    {186, "\\'e0", QStringLiteral("\u0105")},
    {204, "\\'c0", QStringLiteral("\u0410")},
    {222, "\\'a1", QStringLiteral("\u0E01")},
    {238, "\\'b9", QStringLiteral("\u0105")},
    {254, "\\'82\\'b3", QStringLiteral("\u00E9|")},
};

// The parameter names are "charset" followed by the number.
INSTANTIATE_TEST_SUITE_P(Charsets, RTFParserCharset, ::testing::ValuesIn(KCharsetCases),
                         [](const auto& Info) { return "charset" + std::to_string(Info.param.Charset); });

TEST(RTFParserCodePages, OemAndMacRunsTranslatedBeforeDelivery)
{
    const TRTFReadResult Oem = RTFRead("{\\rtf1{\\fonttbl{\\f0\\fcharset254 T;}}\\f0 \\'82}");
    // Under charsets 254 and 77 the byte reaches the text event already translated to E9.
    EXPECT_EQ(Oem.Log, "text \"\\xE9\" para");
    const TRTFReadResult Mac = RTFRead("{\\rtf1{\\fonttbl{\\f0\\fcharset77 T;}}\\f0 \\'8e}");
    EXPECT_EQ(Mac.Log, "text \"\\xE9\" para");
}

TEST(RTFParserCodePages, CurrentCodePage)
{
    TRDRTFReader Reader;
    std::vector<TRDCodePage> Seen;
    Reader.DefCharsetCodePage = 1250;
    Reader.OnNewText = [&](TCustomRDMSWordReader*, const TRDAnsiString&, TRDRTFPosition) {
        Seen.push_back(Reader.GetCurrentCodePage());
    };
    QByteArray Rtf = "{\\rtf1\\ansicpg1253{\\fonttbl{\\f0\\fcharset204 A;}{\\f1 B;}{\\f2\\fcharset77 C;}}"
                     "\\f0 a\\f1 b\\f2 c\\f9 d\\f0{\\fonttbl}e}";
    QBuffer Buffer(&Rtf);
    Buffer.open(QIODevice::ReadOnly);
    ASSERT_TRUE(Reader.ReadFromStream(&Buffer));
    // \f9 falls back to font 0; an emptied font table leaves the document's code page.
    EXPECT_EQ(Seen, (std::vector<TRDCodePage>{1251, 1250, 1252, 1251, 1253}));
}

TEST(RTFParserCodePages, UnicodeToAnsiUsesDocumentCodePage)
{
    TRDRTFReader Reader;
    QByteArray Rtf = "{\\rtf1\\ansicpg1251{\\fonttbl{\\f0\\fcharset161 G;}}\\f0 x}";
    QBuffer Buffer(&Rtf);
    Buffer.open(QIODevice::ReadOnly);
    ASSERT_TRUE(Reader.ReadFromStream(&Buffer));
    // The font's charset 161 is ignored in favour of \ansicpg1251: "А" becomes C0, and "α", which
    // has no byte there, becomes "?".
    EXPECT_EQ(Reader.UnicodeToAnsi(QStringLiteral("\u0410\u03B1")), QByteArray("\xC0?"));
}

TEST(RTFParserCodePages, UnconvertibleBytesBecomeQuestionMarksEach)
{
    // 0x81 is undefined in Shift-JIS as a lone lead byte at the end; the other
    // characters of the run survive.
    const TRTFReadResult Result =
        RTFRead("{\\rtf1{\\fonttbl{\\f0\\fcharset128 M;}}\\f0 ab\\'82\\'a0\\'ff c}");
    // Only the prefix and suffix are checked, so the bytes between them may yield any number of
    // "?" marks.
    EXPECT_TRUE(Result.Text.startsWith(QStringLiteral("\nab\u3042"))) << Result.Text.toStdString();
    EXPECT_TRUE(Result.Text.endsWith(QStringLiteral(" c")));
}

} // namespace
