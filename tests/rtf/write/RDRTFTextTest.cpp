#include <gtest/gtest.h>

#include "rtf/write/RDRTFText.h"

namespace {

struct TEscapeCase
{
    const char16_t* Text;
    const char* Expected;
};

std::string Body(const QString& Text, TRDCodePage CodePage = 0, bool DuplicateAnsi = false)
{
    return MakeRTFText(Text, CodePage, {.DuplicateAnsi = DuplicateAnsi}).toStdString();
}

// Body text with the program's options: no duplicates, no raw code.
TEST(RDRTFText, BodyTextTable)
{
    const TEscapeCase Cases[] = {
        {u"", ""},
        {u"Hello, world", "Hello, world"},
        {u"a{b}\\c", "a\\{b\\}\\\\c"},
        {u"say \"x\"", "say \"x\""},
        {u"\u00e9t\u00e9", "\\u233 t\\u233 "},
        {u"\U0001F600", "\\u55357 \\u56832 "},
        {u"a\tb", "a\\'09b"},
        {u"\u00a0", "\\~"},
        {u"\u00ad", "\\-"},
        {u"\u2002\u2003\u2005", "{\\enspace }{\\emspace }{\\qmspace }"},
        {u"\u200c \u200dx", "\\zwnj  \\zwj x"},
        {u"\u2013\u2014", "\\endash \\emdash "},
        {u"\u2018q\u2019 \u201cq\u201d", "\\lquote q\\rquote  \\ldblquote q\\rdblquote "},
        {u"\u2022 item", "\\bullet  item"},
        {u"\uffff", "\\u65535 "},
        {u"\x7f", "\x7f"},
        {u"\x01", "\\'01"},
    };
    for (const auto& C : Cases)
        EXPECT_EQ(Body(QString::fromUtf16(C.Text)), C.Expected) << QString::fromUtf16(C.Text).toStdString();
}

TEST(RDRTFText, CodeUnitZeroTakesUnicodeRoute)
{
    EXPECT_EQ(Body(QString(QChar(0))), "\\u0 ");
}

// Outside body text (names, document comments) control characters are bytes.
TEST(RDRTFText, ControlCharactersAreByteEscapes)
{
    EXPECT_EQ(Body(QStringLiteral("a\r\nb")), "a\\'0d\\'0ab");
    EXPECT_EQ(MakeRTFText(QStringLiteral("{\\b x}\t"), 0, {.RawCode = true}), "{\\b x}\\'09");
}

TEST(RDRTFText, FieldInstructionText)
{
    // Backslash doubled twice; quote with two backslashes; duplicates forced.
    EXPECT_EQ(MakeRTFFieldInstructionText(QStringLiteral("C:\\a \"b\""), 0, false),
              "C:\\\\\\\\a \\\\\"b\\\\\"");
    EXPECT_EQ(MakeRTFFieldInstructionText(QString::fromUtf16(u"caf\u00e9"), 0, false),
              "caf\\uc1\\u233 \\'e9\\uc0 ");
}

TEST(RDRTFText, HexSpecials)
{
    EXPECT_EQ(MakeRTFText(QStringLiteral("\\{}\""), 0, {.HexSpecials = true}), "\\'5c\\'7b\\'7d\"");
}

TEST(RDRTFText, RawCode)
{
    EXPECT_EQ(MakeRTFText(QStringLiteral("{\\b x}"), 0, {.RawCode = true}), "{\\b x}");
    // Named words are for text, not code: an en dash in code is a Unicode word.
    EXPECT_EQ(MakeRTFText(QString::fromUtf16(u"\u2013\u00a0"), 0, {.RawCode = true}), "\\u8211 \\u160 ");
}

TEST(RDRTFText, DuplicatesInWesternCodePage)
{
    EXPECT_EQ(Body(QString::fromUtf16(u"\u00e9"), 1252, true), "\\u233 \\'e9");
    // A character that 1252 lacks keeps its Unicode word and a question mark.
    EXPECT_EQ(Body(QString::fromUtf16(u"\u0416"), 1252, true), "\\u1046 ?");
    // In raw code the no-break space has no named form, so its duplicate byte
    // 160 is the one that becomes a tilde.
    EXPECT_EQ(MakeRTFText(QString::fromUtf16(u"\u00a0"), 1252, {.DuplicateAnsi = true, .RawCode = true}),
              "\\u160 \\~");
}

TEST(RDRTFText, DuplicatesInDoubleByteCodePage)
{
    // Two bytes in 932 need \uc2; the starting count comes back after the run,
    // delimited so that a following digit or blank stays text. Every byte 160
    // of a duplicate is written as a tilde, the trail byte of this one too.
    const std::string Out = Body(QString::fromUtf16(u"\u3042"), 932, true);
    EXPECT_EQ(Out, "\\uc2\\u12354 \\'82\\~\\uc1 ");
    // A run whose duplicates all have the starting length writes no \uc.
    EXPECT_EQ(Body(QString::fromUtf16(u"\u00e9\u00e8"), 932, false).find("\\uc"), std::string::npos);
    // ForceDuplicate alone starts from \uc0.
    EXPECT_EQ(MakeRTFTextWithAnsi(QString::fromUtf16(u"\u00e9"), 1252, false), "\\uc1\\u233 \\'e9\\uc0 ");
}

TEST(RDRTFText, LoneSurrogateDuplicatesAsQuestionMark)
{
    const QString Lone(QChar(0xD800));
    EXPECT_EQ(MakeRTFTextWithAnsi(Lone, 1252, true), "\\u55296 ?");
}

TEST(RDRTFText, EscapeAnsiText)
{
    EXPECT_EQ(EscapeRTFAnsiText("a\\{}", false, false, false, false), "a\\\\\\{\\}");
    EXPECT_EQ(EscapeRTFAnsiText("\xe9\xa0", false, true, false, false), "\\'e9\\~");
    EXPECT_EQ(EscapeRTFAnsiText("\xa0\n", false, false, false, false), "\\'a0\\'0a");
    EXPECT_EQ(EscapeRTFAnsiText("\"", false, false, false, true), "\\\\\"");
    EXPECT_EQ(EscapeRTFAnsiText("\"\\", true, false, false, true), "\"\\");
}

TEST(RDRTFText, OutputIsSevenBit)
{
    QString All;
    for (int Code = 1; Code < 0x10000; Code += 7)
        All.append(QChar(Code));
    for (bool Dup : {false, true}) {
        const QByteArray Out = MakeRTFText(All, 1251, {.DuplicateAnsi = Dup});
        for (char Ch : Out)
            ASSERT_GE(static_cast<signed char>(Ch), 0);
    }
}

} // namespace
