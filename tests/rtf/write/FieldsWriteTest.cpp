// Links and bookmarks survive a write and a read: targets (with a location,
// escapes and percent-encoding), checkpoints, and the text around them.
#include "ReadRtfAsEditors.h"
#include <gtest/gtest.h>

#include <QBuffer>
#include <QFile>

#include "RTFWriteTestUtil.h"
#include "rtf/read/builder/RDRTFReaderProperties.h"
#include "rtf/write/RDRTFWriteLists.h"

namespace {

// Every read in this file goes through the whole-document reader that the editors use.
bool ReadRtf(const QByteArray& Rtf, TRichDocRDData& Doc)
{
    return ReadRtfAsEditorsWhole(Rtf, Doc);
}

QByteArray Write(TCustomRDData& Doc)
{
    // The list ids are seeded the same before every save, so two writes of equal documents can be
    // compared byte for byte.
    RDSeedListIds(1);
    const TSaveResult R = SaveDoc(Doc);
    EXPECT_TRUE(R.Ok);
    return QByteArray::fromStdString(R.Rtf);
}

// One token per item: text, "=>" target for links, "@" checkpoint.
std::string Links(const TCustomRDData& Doc)
{
    // Items are joined by " | " where a paragraph starts and by a space otherwise. A checkpoint is
    // shown as "@name " before the quoted text, and "=>" with the Tag follows items whose jump
    // property is set.
    QString Out;
    for (int I = 0; I < Doc.ItemCount(); ++I) {
        const TCustomRDItemInfo* Item = Doc.GetItem(I);
        if (I > 0)
            Out += Doc.IsParaStart(I) ? QStringLiteral(" | ") : QStringLiteral(" ");
        if (Item->Checkpoint)
            Out += u'@' + Item->Checkpoint->Name + u' ';
        Out += u'"' + Doc.GetItemText(I) + u'"';
        if (Item->GetBoolValueEx(rdbpJump, Doc.GetRDStyle()))
            Out += QStringLiteral("=>") + Item->Tag;
    }
    return Out.toStdString();
}

int AddLinkStyle(TTestDoc& Doc)
{
    // Jump makes the items of this style links, and each item's Tag holds its target.
    return Doc.AddTextStyle([](TFontInfo& F) {
        F.Jump = true;
        F.Style.Include(fsUnderline);
        F.Color = TAlphaColors::Blue;
    });
}

TEST(FieldsRoundTrip, BookmarksAndLinksOfADocumentBuiltInCode)
{
    TTestDoc Doc;
    const int Link = AddLinkStyle(Doc);
    Doc.AddNL(QStringLiteral("Intro"), 0, 0);
    // This checkpoint, named Intro, is what the "#Intro" link below points to.
    Doc.SetCheckpoint(0, QStringLiteral("Intro"));
    Doc.AddNL(QStringLiteral("see "), 0, 0);
    Doc.Add(QStringLiteral("the intro"), Link)->Tag = QStringLiteral("#Intro");
    Doc.Add(QStringLiteral(" or "), 0);
    // The targets cover a location in the document, a space, a query with a plus, a fragment after
    // '#', and backslashes and quotes. Each of these must be escaped or encoded on write and
    // restored on read.
    Doc.Add(QStringLiteral("the site"), Link)->Tag = QStringLiteral("http://example.org/a b?q=1+2");
    Doc.Add(QStringLiteral(", "), 0);
    Doc.Add(QStringLiteral("a part"), Link)->Tag = QStringLiteral("http://example.org/p#Part");
    Doc.Add(QStringLiteral(", "), 0);
    Doc.Add(QStringLiteral("a file"), Link)->Tag = QStringLiteral("C:\\dir\\report \"final\".pdf");
    const QByteArray Rtf = Write(Doc);
    TTestDoc Read;
    ASSERT_TRUE(ReadRtf(Rtf, Read)) << Rtf.toStdString();
    // The tokens are compared rather than the items, because the read document need not have the
    // same styles as the built one.
    EXPECT_EQ(Links(Read), Links(Doc)) << Rtf.toStdString();
    // The second write says the same.
    EXPECT_EQ(Write(Read).toStdString(), Rtf.toStdString());
}

TEST(FieldsRoundTrip, CorpusLinksAndBookmarks)
{
    for (const char* Name : {"link.rtf", "bookmark.rtf"}) {
        SCOPED_TRACE(Name);
        // BRIVONE_CORPUS_DIR is a string-literal macro, so it joins the path by literal
        // concatenation.
        QFile F(QStringLiteral(BRIVONE_CORPUS_DIR "/pandoc/") + QLatin1String(Name));
        ASSERT_TRUE(F.open(QIODevice::ReadOnly));
        TTestDoc First;
        ASSERT_TRUE(ReadRtf(F.readAll(), First));
        const QByteArray Written = Write(First);
        TTestDoc Second;
        ASSERT_TRUE(ReadRtf(Written, Second)) << Written.toStdString();
        EXPECT_EQ(Links(Second), Links(First));
        // This guard keeps a file without any link from passing the comparison above with nothing
        // to compare.
        EXPECT_NE(Links(First).find("=>"), std::string::npos) << Links(First);
    }
}

// A link over two paragraphs links both; a foreign target with a plus keeps
// it through a write.
TEST(FieldsRoundTrip, LinkOverTwoParagraphsAndAPlusInItsTarget)
{
    TTestDoc First;
    ASSERT_TRUE(ReadRtf("{\\rtf1\\ansi a {\\field{\\*\\fldinst HYPERLINK \"http://x.org/C++.html\"}"
                        "{\\fldrslt b\\par c}} d\\par}",
                        First));
    // The field result holds a \par, so both "b" and "c" carry the target, with "c" opening the
    // second paragraph.
    EXPECT_EQ(Links(First), "\"a \" \"b\"=>http://x.org/C++.html | \"c\"=>http://x.org/C++.html \" d\"");
    const QByteArray Written = Write(First);
    TTestDoc Second;
    ASSERT_TRUE(ReadRtf(Written, Second)) << Written.toStdString();
    EXPECT_EQ(Links(Second), Links(First)) << Written.toStdString();
}

// A symbol field becomes its character in the symbol's font, which a write
// keeps as plain text in that font.
TEST(FieldsRoundTrip, SymbolFieldBecomesItsCharacter)
{
    TTestDoc First;
    ASSERT_TRUE(ReadRtf("{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\f0\\fs20 a "
                        "{\\field{\\*\\fldinst SYMBOL 183 \\\\f \"Symbol\" \\\\s 12}{\\fldrslt x}} b\\par}",
                        First));
    ASSERT_EQ(First.ItemCount(), 3) << Links(First);
    // SYMBOL 183 is the character 0xB7 (183 in hex). The field result "x" is dropped.
    EXPECT_EQ(First.GetItemText(1), QString(QChar(0xB7)));
    const TFontInfo& Font = *First.GetRDStyle()->TextStyles[First.GetItem(1)->StyleNo];
    EXPECT_EQ(Font.FontName, QStringLiteral("Symbol"));
    // The \s 12 switch gives 12 points, stored doubled as 24.
    EXPECT_EQ(Font.SizeDouble, 24);
    const QByteArray Written = Write(First);
    TTestDoc Second;
    ASSERT_TRUE(ReadRtf(Written, Second)) << Written.toStdString();
    ASSERT_EQ(Second.ItemCount(), 3) << Links(Second);
    EXPECT_EQ(Second.GetItemText(1), QString(QChar(0xB7)));
    EXPECT_TRUE(Second.GetRDStyle()->TextStyles[Second.GetItem(1)->StyleNo]->IsEqual(Font));
}

// A link and a bookmark inside a table cell are kept in the cell.
TEST(FieldsRoundTrip, LinkAndBookmarkInATableCell)
{
    const QByteArray Rtf =
        "{\\rtf1\\ansi\\trowd\\cellx3000\\cellx6000\\pard\\intbl {\\*\\bkmkstart cellmark}a "
        "{\\field{\\*\\fldinst HYPERLINK \"http://x.org/\"}{\\fldrslt link}}\\cell b\\cell\\row\\pard "
        "after\\par}";
    TTestDoc First;
    ASSERT_TRUE(ReadRtf(Rtf, First));
    const QByteArray Written = Write(First);
    // Both the hyperlink and the bookmark must be written out of the cell's text.
    EXPECT_NE(Written.indexOf("HYPERLINK \"http://x.org/\""), -1) << Written.toStdString();
    EXPECT_NE(Written.indexOf("bkmkstart cellmark"), -1) << Written.toStdString();
    TTestDoc Second;
    ASSERT_TRUE(ReadRtf(Written, Second)) << Written.toStdString();
    EXPECT_EQ(Write(Second).toStdString(), Written.toStdString());
}

// A link's text split over several styles stays one link, each part with the
// target.
TEST(FieldsRoundTrip, LinkTextInTwoStyles)
{
    TTestDoc Doc;
    const int Link = AddLinkStyle(Doc);
    const int BoldLink = Doc.AddTextStyle([](TFontInfo& F) {
        F.Jump = true;
        // The bold link style sets no colour, unlike the other link style, so the two runs differ
        // in more than boldness.
        F.Style = {fsUnderline, fsBold};
    });
    // Both runs carry the same target. The read must give two linked items, each with that target.
    Doc.AddNL(QStringLiteral("go "), Link, 0)->Tag = QStringLiteral("http://x.org/");
    Doc.Add(QStringLiteral("there"), BoldLink)->Tag = QStringLiteral("http://x.org/");
    const QByteArray Rtf = Write(Doc);
    TTestDoc Read;
    ASSERT_TRUE(ReadRtf(Rtf, Read)) << Rtf.toStdString();
    EXPECT_EQ(Links(Read), Links(Doc)) << Rtf.toStdString();
}

} // namespace
