/*
 * Checks how MakeRTFBookmarkName turns any name into an RTF bookmark name, and checks the
 * character classes it relies on. Characters that are not allowed become '_'. A name without a
 * valid first character gets "bmk" in front. The result is cut to 43 characters.
 */
#include <gtest/gtest.h>

#include "rtf/write/RDRTFBookmark.h"

namespace {

TEST(RDRTFBookmark, NameTable)
{
    struct TCase
    {
        const char16_t* Name;
        const char16_t* Expected;
    };
    // U+10000 is kept as its two UTF-16 units, while each unit of U+1F600 becomes its own '_'.
    const TCase Cases[] = {
        {u"", u""},
        {u"Intro", u"Intro"},
        {u"my-mark 1", u"my_mark_1"},
        {u"1st", u"bmk1st"},
        {u"-x", u"bmk_x"},
        {u"_x", u"_x"},
        {u"a.b:c", u"a_b_c"},
        {u"\u4e00\u4e01", u"\u4e00_"},
        {u"\uac00\uac01", u"\uac00_"},
        {u"x\U00010000", u"x\U00010000"},
        {u"x\U0001F600", u"x__"},
        {u"\u00e9t\u00e9 \u03b1\u0436\u05d0\u0627", u"\u00e9t\u00e9_\u03b1\u0436\u05d0\u0627"},
        {u"\u0661x", u"bmk\u0661x"},
    };
    for (const auto& C : Cases)
        EXPECT_EQ(MakeRTFBookmarkName(QString::fromUtf16(C.Name)), QString::fromUtf16(C.Expected))
            << QString::fromUtf16(C.Name).toStdString();
}

TEST(RDRTFBookmark, CutTo43)
{
    EXPECT_EQ(MakeRTFBookmarkName(QString(50, QLatin1Char('a'))), QString(43, QLatin1Char('a')));
    const QString Name = QStringLiteral("9") + QString(40, QLatin1Char('b'));
    // The "bmk" prefix makes 3+41=44 characters, and the cut to 43 drops one 'b'.
    EXPECT_EQ(MakeRTFBookmarkName(Name), QStringLiteral("bmk9") + QString(39, QLatin1Char('b')));
}

TEST(RDRTFBookmark, Classes)
{
    EXPECT_TRUE(IsBookmarkNameChar(u'0'));
    EXPECT_FALSE(IsBookmarkNameStartChar(u'0'));
    // Fullwidth digits may follow but not start a name; fullwidth letters may start one.
    EXPECT_FALSE(IsBookmarkNameStartChar(0xFF19));
    EXPECT_TRUE(IsBookmarkNameStartChar(0xFF21));
    EXPECT_FALSE(IsBookmarkNameChar(u' '));
    EXPECT_FALSE(IsBookmarkNameChar(0xFFFF));
    EXPECT_TRUE(IsBookmarkNameChar(0xFF9F));
    EXPECT_FALSE(IsBookmarkNameChar(0xFFA0));
    EXPECT_TRUE(IsBookmarkNameChar(0x3400));
    EXPECT_FALSE(IsBookmarkNameChar(0x3401));
}

} // namespace
