#include "platform/richdoc/model/RDCodePages.h"

#include <gtest/gtest.h>

namespace {

struct TRoundTrip
{
    TRDCodePage CodePage;
    const char* Bytes;    // the text in that code page
    const char16_t* Text; // the same text in UTF-16
};

// One sample per code page the RTF charset table names, each with characters
// outside ASCII so that a wrong table shows.
const TRoundTrip RoundTrips[] = {
    {0, "caf\xe9 \x80 \x93q\x94", u"café € “q”"},
    {1252, "na\xefve \x85 \x9f", u"naïve … Ÿ"},
    {1250, "\x9ale\xbe", u"šleľ"},
    {1251, "\xcf\xf0\xe8\xe2\xe5\xf2", u"Привет"},
    {1253, "\xc1\xe8\xde\xed\xe1", u"Αθήνα"},
    {1254, "\xddstanbul \xfe", u"İstanbul ş"},
    {1255, "\xf9\xec\xe5\xed", u"שלום"},
    {1256, "\xe3\xd1\xcd\xc8\xc7", u"مرحبا"},
    {1257, "\xd0\xe0", u"Šą"},
    {1258, "\xd0\xf5", u"Đơ"},
    {874, "\xca\xc7\xd1\xca\xb4\xd5", u"สวัสดี"},
    {932, "\x93\xfa\x96\x7b", u"日本"},
    {936, "\xd6\xd0\xce\xc4", u"中文"},
    {949, "\xc7\xd1\xb1\xdb", u"한글"},
    {950, "\xa4\xa4\xa4\xe5", u"中文"},
    {437, "\x82\x9b\xb3", u"é¢│"},
    {850, "\x82\x9d", u"éØ"},
    {10000, "\x8e\xa5", u"é•"},
    {10004, "\xe5\xd1\xcd\xc8\xc7 \xb1\xa5", u"مرحبا ١٪"},
    {10005, "\xf9\xec\xe5\xed \xa6 \x81", u"שלום ₪ \u05F2\u05B7"},
    {10079, "\xde\x97r \xdc\xdd", u"Þór Ðð"},
    {10082, "\xc8\xe6\xb9\xbe\xf0", u"Čćšžđ"},
    {10021, "\xca\xc7\xd1\xca\xb4\xd5 \xd9", u"สวัสดี \u0E39"},
    // The Mac's Japanese, Chinese and Korean: pairs as on Windows, a few single bytes its own.
    {10001, "\x83\x56\x83\x93\x83\x5a\x83\x54 \xb1\xfd\xfe\xff\xa0", u"シンセサ ｱ©™…\u00a0"},
    {10002, "\xa4\xa4\xa4\xe5\xfd\xfe\xff", u"中文©™…"},
    {10003, "\xc7\xd1\xb1\xdb\x81\x83\xff\x80", u"한글₩©…\u00a0"},
    {10008, "\xd6\xd0\xce\xc4\x80\xfd\xff", u"中文ü©…"},
    {2, "\x8e", u"é"},
    {1, "\x82", u"é"},
    {65001, "\xc3\xa9\xe2\x82\xac", u"é€"},
};

TEST(RDCodePages, RoundTripsEveryCodePage)
{
    for (const auto& C : RoundTrips) {
        SCOPED_TRACE(C.CodePage);
        const QString Text = QString::fromUtf16(C.Text);
        EXPECT_EQ(RDAnsiToUnicode(C.CodePage, QByteArray(C.Bytes)), Text);
        EXPECT_EQ(RDUnicodeToAnsi(C.CodePage, Text), QByteArray(C.Bytes));
        EXPECT_TRUE(RDIsCodePageSupported(C.CodePage));
    }
}

TEST(RDCodePages, EveryByteOf1252RoundTrips)
{
    QByteArray All;
    for (int b = 1; b < 256; ++b)
        All.append(static_cast<char>(b));
    EXPECT_EQ(RDUnicodeToAnsi(1252, RDAnsiToUnicode(1252, All)), All);
}

// The control codes stay themselves in every code page, next to single-byte and double-byte
// characters alike (some tables of the conversion library swap 0x1A, 0x1C and 0x7F).
TEST(RDCodePages, ControlCodesStayThemselves)
{
    for (const auto& C : RoundTrips) {
        SCOPED_TRACE(C.CodePage);
        const QByteArray Bytes = QByteArray("\x1a\x1c") + C.Bytes + "\x7f\t" + C.Bytes + "\x01";
        const QString Text = QStringLiteral("\x1a\x1c") + QString::fromUtf16(C.Text) +
                             QStringLiteral("\x7f\t") + QString::fromUtf16(C.Text) + QChar(1);
        EXPECT_EQ(RDAnsiToUnicode(C.CodePage, Bytes), Text);
        EXPECT_EQ(RDUnicodeToAnsi(C.CodePage, Text), Bytes);
    }
}

TEST(RDCodePages, MissingCharactersBecomeOneQuestionMarkEach)
{
    // A Greek letter, a CJK character, an emoji (a surrogate pair) and a lone
    // surrogate half: none exists in 1252.
    const QString Text = QString::fromUtf16(u"a\u03B1b\u4E2Dc\U0001F600d") + QChar(0xD800) + "e";
    EXPECT_EQ(RDUnicodeToAnsi(0, Text), QByteArray("a?b?c?d?e"));
    EXPECT_EQ(RDUnicodeToAnsi(1251, Text), QByteArray("a?b?c?d?e"));
    EXPECT_EQ(RDUnicodeToAnsi(932, QString::fromUtf16(u"\u0416\U0001F600x")), QByteArray("\x84\x47?x"));
}

TEST(RDCodePages, UndefinedBytesBecomeQuestionMarks)
{
    // 0xFF is never valid UTF-8; a lone lead byte in Shift JIS.
    EXPECT_EQ(RDAnsiToUnicode(65001, QByteArray("a\xff"
                                                "b")),
              QString("a?b"));
    EXPECT_EQ(RDAnsiToUnicode(932, QByteArray("a\x93")), QString("a?"));
}

// In every Mac code page a byte that starts no pair there stands alone: whatever it reads as, the
// letter after it reads as itself. In Mac Korean and Simplified Chinese a letter never ends a pair.
TEST(RDCodePages, MacBytesNeverJoinALetterThatFollows)
{
    for (TRDCodePage CodePage = 10000; CodePage <= 10082; ++CodePage) {
        if (!RDIsCodePageSupported(CodePage))
            continue;
        SCOPED_TRACE(CodePage);
        const bool PairsFromA1 = CodePage == 10003 || CodePage == 10008;
        for (int B = 0x80; B <= 0xFF; ++B) {
            const bool Lead = RDIsLeadByte(CodePage, static_cast<uint8_t>(B));
            if (Lead && !PairsFromA1)
                continue;
            const QString Text = RDAnsiToUnicode(CodePage, "x" + QByteArray(1, static_cast<char>(B)) + "Ay");
            EXPECT_TRUE(Text.startsWith(u'x') && Text.endsWith(QStringLiteral("Ay")) && Text.size() > 3)
                << std::hex << B << " " << Text.toStdString();
            if (Lead) {
                EXPECT_EQ(Text, QStringLiteral("x?Ay")) << std::hex << B;
            }
        }
    }
}

TEST(RDCodePages, UnsupportedCodePageFallsBackTo1252)
{
    EXPECT_FALSE(RDIsCodePageSupported(12345));
    EXPECT_EQ(RDAnsiToUnicode(12345, QByteArray("\xe9")), QString::fromUtf16(u"é"));
    EXPECT_EQ(RDUnicodeToAnsi(12345, QString::fromUtf16(u"é")), QByteArray("\xe9"));
    EXPECT_TRUE(RDAnsiToUnicode(1250, QByteArray()).isEmpty());
    EXPECT_TRUE(RDUnicodeToAnsi(1250, QString()).isEmpty());
}

TEST(RDCodePages, CharsetTables)
{
    struct TCase
    {
        int Charset;
        TRDCodePage CodePage;
        int Language;
    };
    const TCase Cases[] = {
        {0, 1252, 0},      {1, 0, 0},         {2, 0, 1024},      {77, 2, 1024},     {128, 932, 1041},
        {129, 949, 1042},  {130, 1361, 2066}, {134, 936, 2052},  {136, 950, 1028},  {161, 1253, 1032},
        {162, 1254, 1055}, {163, 1258, 1066}, {177, 1255, 1037}, {178, 1256, 0},    {186, 1257, 0},
        {204, 1251, 1049}, {222, 874, 1054},  {238, 1250, 0},    {254, 1252, 1024}, {255, 1, 1024},
        {3, 0, 1024},      {78, 10001, 1041}, {79, 10003, 1042}, {80, 10008, 2052}, {81, 10002, 1028},
        {82, 1361, 2066},  {83, 10005, 1037}, {84, 10004, 0},    {85, 10006, 1032}, {86, 10081, 1055},
        {87, 10021, 1054}, {88, 10029, 0},    {89, 10007, 1049}, {90, 0, 1024},
    };
    for (const auto& C : Cases) {
        SCOPED_TRACE(C.Charset);
        EXPECT_EQ(RDCharsetToCodePage(static_cast<TRDFontCharset>(C.Charset)), C.CodePage);
        EXPECT_EQ(RDCharsetToLanguage(static_cast<TRDFontCharset>(C.Charset)), C.Language);
    }
}

} // namespace

namespace {

// Where a Mac code page shows one character twice (Arabic and Hebrew punctuation for either
// writing direction), the ASCII byte is written; a character that is only the start of a
// two-character byte is not that byte.
TEST(RDCodePages, MacTablesWriteTheOneByteThatReadsBack)
{
    EXPECT_EQ(RDUnicodeToAnsi(10004, QStringLiteral("(a)")), QByteArray("(a)"));
    EXPECT_EQ(RDUnicodeToAnsi(10005, QString::fromUtf16(u"\u05F2 \u05F2\u05B7")), QByteArray("? \x81"));
    EXPECT_EQ(RDUnicodeToAnsi(10079, QString::fromUtf16(u"\u4E2D\U0001F600")), QByteArray("??"));
    QByteArray High;
    for (int B = 0x80; B < 0x100; ++B)
        High.append(static_cast<char>(B));
    for (const TRDCodePage Cp : {10004u, 10005u, 10079u, 10082u}) {
        SCOPED_TRACE(Cp);
        const QString Text = RDAnsiToUnicode(Cp, High);
        EXPECT_EQ(RDAnsiToUnicode(Cp, RDUnicodeToAnsi(Cp, Text)), Text);
    }
}

} // namespace
