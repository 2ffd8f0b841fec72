// Japanese, Chinese and Korean text as TextEdit writes it on a Mac: the document names a Mac code
// page and the fonts a Mac character set; the bytes are double-byte text.
#include "BuilderTestUtil.h"

#include "rtf/write/RDRTFSave.h"

#include <gtest/gtest.h>

using namespace buildertest;

namespace {

struct TMacCase
{
    const char* File;
    const char16_t* Text;
};

const TMacCase KMacCases[] = {
    {"textedit-10001.rtf", u"シンセサ©™…Roof"},
    {"textedit-10002.rtf", u"中文©\u00a0\\Roof"},
    {"textedit-10003.rtf", u"한글₩©Roof"},
    {"textedit-10008.rtf", u"中文…üRoof"},
};

QByteArray Written(TCustomRDData& Doc)
{
    QBuffer Out;
    Out.open(QIODevice::WriteOnly);
    EXPECT_TRUE(RDSaveRTFToDevice(Doc, Out, false, 0, nullptr));
    return Out.data();
}

TEST(BuilderMacCodePages, TextEditFilesReadInTheirScript)
{
    for (const TMacCase& C : KMacCases) {
        SCOPED_TRACE(C.File);
        TRichDocRDData Doc(nullptr);
        ASSERT_TRUE(Read(Doc, FileBytes(QStringLiteral(BRIVONE_TEST_DATA "/rtf/read/mac/") +
                                        QString::fromLatin1(C.File))));
        EXPECT_EQ(DocText(Doc), QString::fromUtf16(C.Text));
        TRichDocRDData Back(nullptr);
        ASSERT_TRUE(Read(Back, Written(Doc)));
        EXPECT_EQ(DocText(Back), QString::fromUtf16(C.Text));
    }
}

struct TTextCase
{
    const char* Rtf;
    const char16_t* Text;
};

template <size_t N>
void ExpectTexts(const TTextCase (&Cases)[N])
{
    for (const TTextCase& C : Cases) {
        SCOPED_TRACE(C.Rtf);
        TRichDocRDData Doc(nullptr);
        ASSERT_TRUE(Read(Doc, QByteArray(C.Rtf)));
        EXPECT_EQ(DocText(Doc), QString::fromUtf16(C.Text));
    }
}

// The font's Mac character set names the code page even where the document names another.
TEST(BuilderMacCodePages, FontCharsetNamesTheMacCodePage)
{
    const TTextCase Cases[] = {
        {R"({\rtf1\ansi\ansicpg1252{\fonttbl{\f0\fnil\fcharset78 Osaka;}}\f0 \'93\'fa\'96\'7b\par})",
         u"日本"},
        {R"({\rtf1\ansi\ansicpg1252{\fonttbl{\f0\fnil\fcharset89 Geneva;}}\f0 \'8f\'e8\par})", u"Пи"},
        {R"({\rtf1\ansi\ansicpg1252{\fonttbl{\f0\fnil\fcharset87 Thonburi;}}\f0 \'ca\'c7\'d1\'ca\'b4\'d5\par})",
         u"สวัสดี"},
    };
    ExpectTexts(Cases);
}

// A byte the Mac leaves undefined, which the Windows page would start a pair with, reads as one
// "?" and the letter after it as itself.
TEST(BuilderMacCodePages, UndefinedBytesKeepTheNextLetter)
{
    const TTextCase Cases[] = {
        {R"({\rtf1\mac\ansicpg10003{\fonttbl\f0\fnil\fcharset79 AppleGothic;}\f0 x\'85Ay\par})", u"x?Ay"},
        {R"({\rtf1\mac\ansicpg10002{\fonttbl\f0\fnil\fcharset81 Apple LiGothic;}\f0 x\'83Ay\par})", u"x?Ay"},
        {R"({\rtf1\mac\ansicpg10008{\fonttbl\f0\fnil\fcharset80 STHeiti;}\f0 x\'90Ay\par})", u"x?Ay"},
        // A Korean lead byte before a letter that cannot end its pair.
        {R"({\rtf1\mac\ansicpg10003{\fonttbl\f0\fnil\fcharset79 AppleGothic;}\f0 x\'b0Ay\par})", u"x?Ay"},
    };
    ExpectTexts(Cases);
}

} // namespace
