/*
 * Checks the model's helper functions against fixed inputs and expected outputs. Rounding goes
 * half to even and clamps to the int range. Multiply-then-divide returns -1 for a zero divisor or
 * a result that does not fit. Other tests cover symbol-font detection and mapping to Unicode, URL
 * and path decoding, byte-string formatting and stream writing, lower-casing, and the bounds of
 * the integer list.
 */
#include "platform/richdoc/model/RDUtils.h"

#include <QBuffer>
#include <gtest/gtest.h>

namespace {

TEST(RDUtils, RoundHalvesToEven)
{
    struct TCase
    {
        double In;
        int Out;
    };
    // Halves go to the even neighbour in both signs, so 2.5 gives 2 and -2.5 gives -2. Values
    // beyond the int range clamp to its ends. The minimum is written as -2147483647 - 1 because
    // 2147483648 is not an int literal.
    const TCase Cases[] = {{0.5, 0},
                           {1.5, 2},
                           {2.5, 2},
                           {3.5, 4},
                           {-0.5, 0},
                           {-1.5, -2},
                           {-2.5, -2},
                           {2.4999, 2},
                           {2.5001, 3},
                           {1e20, 2147483647},
                           {-1e20, -2147483647 - 1}};
    for (const auto& C : Cases)
        EXPECT_EQ(RDRound(C.In), C.Out) << C.In;
}

TEST(RDUtils, MulDivRoundsAndGuards)
{
    EXPECT_EQ(RDMulDiv(10, 3, 4), 8);   // 7.5 -> 8
    EXPECT_EQ(RDMulDiv(-10, 3, 4), -8); // -7.5 -> -8
    EXPECT_EQ(RDMulDiv(10, 1, 3), 3);
    // The product 4e18 does not fit in 32 bits while the result does, so the intermediate product
    // must be held in a wider type.
    EXPECT_EQ(RDMulDiv(2000000000, 2000000000, 2000000000), 2000000000); // no overflow inside
    // A zero divisor and a result over the int range (737: 8e9) both give -1, which cannot be told
    // apart from a genuine -1 result.
    EXPECT_EQ(RDMulDiv(5, 5, 0), -1);
    EXPECT_EQ(RDMulDiv(2000000000, 4, 1), -1);
}

TEST(RDUtils, SymbolFontKinds)
{
    // Font names are matched without regard to letter case, but as whole names: "Symbol Neu" is no
    // symbol font.
    EXPECT_EQ(RDGetSymbolFontKind("SYMBOL"), TRDSymbolFontKind::rdsfkSymbol);
    EXPECT_EQ(RDGetSymbolFontKind("wingdings 2"), TRDSymbolFontKind::rdsfkWingdings2);
    EXPECT_EQ(RDGetSymbolFontKind("Webdings"), TRDSymbolFontKind::rdsfkWebdings);
    EXPECT_EQ(RDGetSymbolFontKind("Symbol Neu"), TRDSymbolFontKind::rdsfkNone);
    EXPECT_EQ(RDSymbolFontAnsiToUnicode("ab\xb7", "Symbol"), QString::fromUtf16(u"αβ•"));
    // The character 0xF061 maps to the same Unicode letter as the byte 'a' does, and a non-symbol
    // font (748) leaves the text unchanged.
    EXPECT_EQ(RDSymbolFontTextToUnicode(QString(QChar(0xF061)), "Symbol"), QString::fromUtf16(u"α"));
    EXPECT_EQ(RDSymbolFontTextToUnicode("ab", "Arial"), QString("ab"));
    // In the Wingdings case shown, a byte maps to 0xF000 plus its value.
    EXPECT_EQ(RDSymbolFontAnsiToUnicode("\xa7", "Wingdings"), QString(QChar(0xF0A7)));
}

TEST(RDUtils, DecodeURL)
{
    struct TCase
    {
        const char* In;
        const char16_t* Out;
    };
    // '+' decodes to a space, and escaped bytes are read as UTF-8. The CR LF pair is dropped. A
    // '%' that is not followed by two hex digits is kept as written.
    const TCase Cases[] = {
        {"a%20b+c", u"a b c"}, {"caf%C3%A9", u"café"}, {"line%0D%0Abreak", u"linebreak"},
        {"100%", u"100%"},     {"%zz%4", u"%zz%4"},    {"", u""},
    };
    for (const auto& C : Cases)
        EXPECT_EQ(RDDecodeURL(C.In), QString::fromUtf16(C.Out)) << C.In;
}

TEST(RDUtils, Paths)
{
    // A file URL loses its scheme and is percent-decoded. Plain paths pass through, relative paths
    // are joined to the base with '/', and anchors, URLs with a scheme and absolute paths are left
    // unchanged.
    EXPECT_EQ(RDFileURLToPath("file:///tmp/a%20b.png"), QString("/tmp/a b.png"));
    EXPECT_EQ(RDFileURLToPath("/tmp/x"), QString("/tmp/x"));
    EXPECT_EQ(RDExpandRelativePath("pic.png", "/data/docs"), QString("/data/docs/pic.png"));
    EXPECT_EQ(RDExpandRelativePath("#anchor", "/data"), QString("#anchor"));
    EXPECT_EQ(RDExpandRelativePath("http://x.org/a", "/data"), QString("http://x.org/a"));
    EXPECT_EQ(RDExpandRelativePath("/abs/p", "/data"), QString("/abs/p"));
}

TEST(RDUtils, AnsiOutput)
{
    EXPECT_EQ(RDFormatAnsi("\\f%d\\'%.2x%s", 3, 0xe9, "x"), QByteArray("\\f3\\'e9x"));
    // Output is not cut to a fixed buffer: 400 bytes come back whole.
    EXPECT_EQ(RDFormatAnsi("%s", QByteArray(400, 'a').constData()).size(), 400);
    EXPECT_EQ(RDIntToAnsiStr(-42), QByteArray("-42"));
    QByteArray Out;
    RDWriteStringToStream(Out, "ab");
    RDWriteStringToStream(Out, "c");
    EXPECT_EQ(Out, QByteArray("abc"));
    QBuffer ReadOnly;
    ReadOnly.open(QIODevice::ReadOnly);
    // Writing to a device opened only for reading throws ERichDocError.
    EXPECT_THROW(RDWriteStringToStream(ReadOnly, "x"), ERichDocError);
}

TEST(RDUtils, LowerCase)
{
    EXPECT_EQ(RDLowerCase(QString::fromUtf16(u"ÄRIAL")), QString::fromUtf16(u"ärial"));
    // The ASCII variant lowers only A to Z, so "Ä" stays upper case.
    EXPECT_EQ(RDLowerCaseAscii(QString::fromUtf16(u"ÄRIAL")), QString::fromUtf16(u"Ärial"));
}

TEST(RDUtils, IntegerList)
{
    TRDIntegerList L;
    L.Add(5);
    L.Add(7);
    EXPECT_EQ(L.Count(), 2);
    EXPECT_EQ(L.IndexOf(7), 1);
    EXPECT_EQ(L.IndexOf(9), -1);
    // Get with an index past the end returns -1 instead of throwing.
    EXPECT_EQ(L.Get(5), -1);
}

} // namespace
