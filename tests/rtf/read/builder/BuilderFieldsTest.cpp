// The builder's links and bookmarks: link text gets a jump style, its target
// as tag and its screen tip; a bookmark start becomes the next item's
// checkpoint; only fields the document cannot keep mark the read.
#include <gtest/gtest.h>

#include "BuilderTestUtil.h"
#include "rtf/read/parser/RDRTFReader.h"

using namespace buildertest;

namespace {

// Reads as the program's editors do: link paths left as they are.
void ReadAsEditor(TRichDocRDData& Doc, const QByteArray& Rtf)
{
    Props(Doc).SetBasePathLinks(false);
    ASSERT_TRUE(Read(Doc, Rtf));
}

int FindItem(const TCustomRDData& Doc, const QString& Text)
{
    for (int I = 0; I < Doc.ItemCount(); ++I)
        if (Doc.GetItemText(I) == Text)
            return I;
    return -1;
}

// Asks the item for rdbpJump, passing the document's styles so the answer can come from the item's
// text style.
bool IsJump(const TCustomRDData& Doc, int I)
{
    return Doc.GetItem(I)->GetBoolValueEx(rdbpJump, Doc.GetRDStyle());
}

TEST(BuilderFields, LinkTextGetsAJumpStyleAndItsTarget)
{
    TRichDocRDData Doc(nullptr);
    ReadAsEditor(Doc, FileBytes(QStringLiteral(BRIVONE_CORPUS_DIR "/pandoc/link.rtf")));
    const int Link = FindItem(Doc, QStringLiteral("pandoc"));
    ASSERT_GE(Link, 0) << Dump(Doc);
    EXPECT_TRUE(IsJump(Doc, Link));
    // The item's Tag holds the link target.
    EXPECT_EQ(Doc.GetItem(Link)->Tag, QStringLiteral("http://pandoc.org"));
    EXPECT_TRUE(Props(Doc).DroppedContent().IsEmpty());
}

TEST(BuilderFields, BookmarkBecomesCheckpointAndLocationLinkTargetsIt)
{
    TRichDocRDData Doc(nullptr);
    ReadAsEditor(Doc, FileBytes(QStringLiteral(BRIVONE_CORPUS_DIR "/pandoc/bookmark.rtf")));
    const int Mark = FindItem(Doc, QStringLiteral("Bookmark_1"));
    ASSERT_GE(Mark, 0) << Dump(Doc);
    ASSERT_TRUE(Doc.GetItem(Mark)->Checkpoint);
    EXPECT_EQ(Doc.GetItem(Mark)->Checkpoint->Name, QStringLiteral("bookmark_1"));
    // The checkpoint name is the lower-case form, which differs from the item's text, and lookups
    // go by that name.
    EXPECT_EQ(Doc.FindCheckpointItemNo(QStringLiteral("bookmark_1")), Mark);
    EXPECT_FALSE(IsJump(Doc, Mark));
    const int Link = FindItem(Doc, QStringLiteral("click me"));
    ASSERT_GE(Link, 0) << Dump(Doc);
    EXPECT_TRUE(IsJump(Doc, Link));
    // A link to a location has a tag of "#" followed by the bookmark name.
    EXPECT_EQ(Doc.GetItem(Link)->Tag, QStringLiteral("#bookmark_1"));
    EXPECT_TRUE(Props(Doc).DroppedContent().IsEmpty());
}

TEST(BuilderFields, TextAroundALinkIsPlainAndTwoLinksStayApart)
{
    TRichDocRDData Doc(nullptr);
    // The two links are adjacent with no text between them, so only their targets keep them apart.
    ReadAsEditor(Doc, Rtf("a {\\field{\\*\\fldinst HYPERLINK \"http://x/\"}{\\fldrslt b}}"
                          "{\\field{\\*\\fldinst HYPERLINK \"http://y/\"}{\\fldrslt c}} d\\par"));
    ASSERT_EQ(DocText(Doc), QStringLiteral("a bc d")) << Dump(Doc);
    // Four items are expected, because the text is split at each link boundary.
    const int A = FindItem(Doc, QStringLiteral("a ")), B = FindItem(Doc, QStringLiteral("b")),
              C = FindItem(Doc, QStringLiteral("c")), D = FindItem(Doc, QStringLiteral(" d"));
    ASSERT_TRUE(A >= 0 && B >= 0 && C >= 0 && D >= 0) << Dump(Doc);
    EXPECT_FALSE(IsJump(Doc, A));
    EXPECT_FALSE(IsJump(Doc, D));
    EXPECT_TRUE(Doc.GetItem(A)->Tag.isEmpty());
    EXPECT_EQ(Doc.GetItem(B)->Tag, QStringLiteral("http://x/"));
    EXPECT_EQ(Doc.GetItem(C)->Tag, QStringLiteral("http://y/"));
}

struct TTargetCase
{
    const char* Code;
    const char* Tag;
    const char* Hint;
};

// In these cases, %20 decodes to a space and %2B decodes to a plus. \l appends "#part", and the
// doubled RTF backslashes reduce to single ones in the path. \o becomes the Hint, while REF with
// \h and PAGEREF both target "#mark".
const TTargetCase KTargetCases[] = {
    {"HYPERLINK \"http://x/a%20b\"", "http://x/a b", ""},
    // A plus as written stays a plus.
    {"HYPERLINK \"http://x/C++.html?q=a+b%2Bc\"", "http://x/C++.html?q=a+b+c", ""},
    {"HYPERLINK \"http://x/\" \\\\l \"part\"", "http://x/#part", ""},
    {"HYPERLINK \"C:\\\\\\\\dir\\\\\\\\f.doc\"", "C:\\dir\\f.doc", ""},
    {"HYPERLINK \"http://x/\" \\\\o \"the tip\"", "http://x/", "the tip"},
    {"REF mark \\\\h", "#mark", ""},
    {"PAGEREF mark", "#mark", ""},
};

TEST(BuilderFields, TargetsAndScreenTips)
{
    for (const TTargetCase& C : KTargetCases) {
        SCOPED_TRACE(C.Code);
        TRichDocRDData Doc(nullptr);
        ReadAsEditor(
            Doc, Rtf((QByteArray("{\\field{\\*\\fldinst ") + C.Code + "}{\\fldrslt t}}\\par").constData()));
        const int T = FindItem(Doc, QStringLiteral("t"));
        ASSERT_GE(T, 0) << Dump(Doc);
        EXPECT_EQ(Doc.GetItem(T)->Tag, QString::fromUtf8(C.Tag));
        EXPECT_EQ(Doc.GetItem(T)->Hint, QString::fromUtf8(C.Hint));
        EXPECT_TRUE(IsJump(Doc, T));
    }
}

TEST(BuilderFields, KeptPercentEscapesWhenTheDocumentAsksForThem)
{
    TRichDocRDData Doc(nullptr);
    // With rdoPercentEncodedURL set, the read keeps %20 in the tag undecoded.
    Doc.GetRootProperties()->Options.Include(rdoPercentEncodedURL);
    ReadAsEditor(Doc, Rtf("{\\field{\\*\\fldinst HYPERLINK \"http://x/a%20b\"}{\\fldrslt t}}\\par"));
    const int T = FindItem(Doc, QStringLiteral("t"));
    ASSERT_GE(T, 0) << Dump(Doc);
    EXPECT_EQ(Doc.GetItem(T)->Tag, QStringLiteral("http://x/a%20b"));
}

// The host may give link text a style of its own.
class TStyleSevenEvents : public TRDDataRootEvents
{
public:
    // Sets style 0 and prefixes the tag; the test checks that both land on the link item.
    void ReadHyperlink(TCustomRDData*, const QString& Target, const QString&, TRDLoadFormat, int& StyleNo,
                       QString& ItemTag, QString&) override
    {
        StyleNo = 0;
        ItemTag = QStringLiteral("host:") + Target;
    }
};

TEST(BuilderFields, HostHookDecidesStyleAndTag)
{
    TRichDocRDData Doc(nullptr);
    Doc.SetRootEvents(std::make_unique<TStyleSevenEvents>());
    ReadAsEditor(Doc, Rtf("{\\field{\\*\\fldinst HYPERLINK \"http://x/\"}{\\fldrslt t}}\\par"));
    const int T = FindItem(Doc, QStringLiteral("t"));
    ASSERT_GE(T, 0) << Dump(Doc);
    EXPECT_EQ(Doc.GetItem(T)->StyleNo, 0);
    EXPECT_EQ(Doc.GetItem(T)->Tag, QStringLiteral("host:http://x/"));
}

TEST(BuilderFields, SecondBookmarkBeforeAnyItemReplacesTheFirst)
{
    TRichDocRDData Doc(nullptr);
    // Both starts precede the first item, and only the later name ends up on it.
    ReadAsEditor(Doc, Rtf("{\\*\\bkmkstart one}{\\*\\bkmkstart two}text\\par"));
    ASSERT_GE(Doc.ItemCount(), 1);
    ASSERT_TRUE(Doc.GetItem(0)->Checkpoint);
    EXPECT_EQ(Doc.GetItem(0)->Checkpoint->Name, QStringLiteral("two"));
}

TEST(BuilderFields, IgnoredBookmarksMakeNoCheckpoints)
{
    TRichDocRDData Doc(nullptr);
    Props(Doc).SetIgnoreBookmarks(true);
    ReadAsEditor(Doc, Rtf("{\\*\\bkmkstart one}text\\par"));
    EXPECT_EQ(Doc.GetCheckpointCount(), 0);
}

struct TDroppedCase
{
    const char* Body;
    bool Dropped;
};

// A plain link and the PAGE, NUMPAGES and SEQ fields are kept. A link with a screen tip, DATE,
// MERGEFIELD and REF without \h all mark the read.
const TDroppedCase KDroppedCases[] = {
    {"{\\field{\\*\\fldinst HYPERLINK \"http://x/\"}{\\fldrslt t}}\\par", false},
    {"{\\field{\\*\\fldinst HYPERLINK \"http://x/\" \\\\o \"tip\"}{\\fldrslt t}}\\par", true},
    {"page {\\field{\\*\\fldinst PAGE}{\\fldrslt 1}}\\par", false},
    {"of {\\field{\\*\\fldinst NUMPAGES \\\\* roman}{\\fldrslt 1}}\\par", false},
    {"figure {\\field{\\*\\fldinst SEQ Figure \\\\* ARABIC}{\\fldrslt 1}}\\par", false},
    {"{\\field{\\*\\fldinst DATE \\\\@ \"M/d/yyyy\"}{\\fldrslt 5/1/2024}}\\par", true},
    {"{\\field{\\*\\fldinst MERGEFIELD Buyer}{\\fldrslt Buyer}}\\par", true},
    {"{\\field{\\*\\fldinst REF mark}{\\fldrslt t}}\\par", true},
    // A picture inside a link becomes a linked picture.
    {"{\\field{\\*\\fldinst HYPERLINK \"http://x/\"}{\\fldrslt {\\pict\\pngblip "
     "89504e470d0a1a0a0000000d4948445200000004000000030806000000b4f4aec6000000097048597300000ec400000ec401952"
     "b"
     "0e1b0000001e49444154089963fccfc0d0c0800498181818181819fed7c30418d155000088610482e975ff650000000049454e4"
     "4"
     "ae426082}}}\\par",
     false},
};

TEST(BuilderFields, OnlyFieldsTheDocumentCannotKeepMarkTheRead)
{
    for (const TDroppedCase& C : KDroppedCases) {
        TRichDocRDData Doc(nullptr);
        ReadAsEditor(Doc, Rtf(C.Body));
        // Each case starts from a fresh document so that marks cannot carry over between bodies.
        EXPECT_EQ(Props(Doc).DroppedContent().Contains(rdrtfdcField), C.Dropped) << C.Body;
    }
}

} // namespace
