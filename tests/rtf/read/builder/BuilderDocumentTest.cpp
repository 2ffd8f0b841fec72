// Headers and footers, and what the end of a read takes over into the document: page set-up,
// note numbering, the footnote page-restart flag.
#include "BuilderTestUtil.h"

#include <climits>
#include <gtest/gtest.h>

using namespace buildertest;

namespace {

// A document with its six header and footer documents, as an editor has.
struct THFDoc
{
    TRichDocRDData Doc;
    // Turning header and footer documents on before any read gives the reader the six documents to
    // fill.
    THFDoc() { Doc.SetHasHeaderFooter(true); }
    QString Text(TRDFullHeaderFooterType Kind) const
    {
        return DocText(*Doc.GetRootProperties()->GetHeaderFooter(Kind));
    }
};

// Looks only at the dropped-content set of the most recent read.
bool Dropped(TRichDocRDData& Doc, TRDRTFDroppedContent Kind)
{
    return Props(Doc).DroppedContent().Contains(Kind);
}

struct THFCase
{
    const char* Word;
    TRDFullHeaderFooterType Kind;
};

TEST(BuilderHeaderFooter, EachKindGoesIntoItsDocument)
{
    // Right-page words share the normal documents with \header and \footer, left-page words go to
    // the even-page documents and \headerf and \footerf to the first-page ones.
    const THFCase Cases[] = {{"header", rdfhftNormalHeader},     {"footer", rdfhftNormalFooter},
                             {"headerr", rdfhftNormalHeader},    {"footerr", rdfhftNormalFooter},
                             {"headerl", rdfhftEvenPagesHeader}, {"footerl", rdfhftEvenPagesFooter},
                             {"headerf", rdfhftFirstPageHeader}, {"footerf", rdfhftFirstPageFooter}};
    for (const THFCase& C : Cases) {
        THFDoc D;
        const QByteArray Body = QByteArray("{\\") + C.Word + " \\pard\\f0 Top of page\\par}\\pard Body text";
        ASSERT_TRUE(Read(D.Doc, Rtf(Body.constData()))) << C.Word;
        EXPECT_EQ(DocText(D.Doc), QStringLiteral("Body text")) << C.Word;
        // Every kind but the expected one must stay empty.
        for (int K = 0; K < KHeaderFooterKinds; ++K)
            EXPECT_EQ(D.Text(TRDFullHeaderFooterType(K)),
                      K == C.Kind ? QStringLiteral("Top of page") : QString())
                << C.Word << " kind " << K;
        EXPECT_TRUE(Props(D.Doc).DroppedContent().IsEmpty()) << C.Word;
    }
}

TEST(BuilderHeaderFooter, TextAroundTheHeaderStaysInTheMainText)
{
    THFDoc D;
    // The header group does not end the main paragraph, so Before and after join in one paragraph.
    ASSERT_TRUE(Read(D.Doc, Rtf("\\pard\\f0 Before {\\header \\pard Head\\par}after\\par Next")));
    EXPECT_EQ(DocText(D.Doc), QStringLiteral("Before after\nNext"));
    EXPECT_EQ(D.Text(rdfhftNormalHeader), QStringLiteral("Head"));
}

TEST(BuilderHeaderFooter, ReadReplacesTheOldContentAndAppendingKeepsIt)
{
    THFDoc D;
    ASSERT_TRUE(Read(D.Doc, Rtf("{\\footer Old}Body")));
    ASSERT_EQ(D.Text(rdfhftNormalFooter), QStringLiteral("Old"));
    // After Clear, a read replaces the footer even though the new RTF has none; the later read
    // into a document with content appends and keeps the header.
    D.Doc.Clear();
    ASSERT_TRUE(Read(D.Doc, Rtf("{\\header New}Body")));
    EXPECT_EQ(D.Text(rdfhftNormalFooter), QString());
    EXPECT_EQ(D.Text(rdfhftNormalHeader), QStringLiteral("New"));
    ASSERT_TRUE(Read(D.Doc, Rtf("More")));
    EXPECT_EQ(D.Text(rdfhftNormalHeader), QStringLiteral("New"));
}

TEST(BuilderHeaderFooter, WithoutHeaderDocumentsTheReadIsMarked)
{
    TRichDocRDData Doc;
    // Without header documents the header text is skipped and reported as dropped; the next read,
    // which has no header, clears the report.
    ASSERT_TRUE(Read(Doc, Rtf("{\\header Head}\\pard Body")));
    EXPECT_EQ(DocText(Doc), QStringLiteral("Body"));
    EXPECT_TRUE(Dropped(Doc, rdrtfdcHeaderFooter));
    ASSERT_TRUE(Read(Doc, Rtf("\\pard Plain")));
    EXPECT_FALSE(Dropped(Doc, rdrtfdcHeaderFooter));
}

// Headers where a document keeps none: skipped, reported, and the rest read as if absent.
TEST(BuilderHeaderFooter, MisplacedHeadersAreSkippedAndReported)
{
    struct TCase
    {
        const char* Name;
        const char* Body;
        const char* Main;
        const char* Header;
    };
    // A header or footer nested in a header loses only its own text, a second header is skipped
    // whole, and a header in a table or note leaves every header empty; the main text is not
    // checked for the last two.
    const TCase Cases[] = {
        {"header in header", "{\\header A{\\header B}C}Body", "Body", "AC"},
        {"footer in header", "{\\header A{\\footer B}C}Body", "Body", "AC"},
        {"second header", "{\\header A}{\\header B}Body", "Body", "A"},
        {"header in table", "\\trowd\\cellx2000\\pard\\intbl X{\\header H}\\cell\\row\\pard Body", nullptr,
         ""},
        {"header in note", "Body{\\footnote\\pard N{\\header H}}", nullptr, ""},
    };
    for (const TCase& C : Cases) {
        THFDoc D;
        EXPECT_TRUE(Read(D.Doc, Rtf(C.Body))) << C.Name;
        if (C.Main) {
            EXPECT_EQ(DocText(D.Doc), QString::fromUtf8(C.Main)) << C.Name;
        }
        EXPECT_EQ(D.Text(rdfhftNormalHeader), QString::fromUtf8(C.Header)) << C.Name;
        EXPECT_EQ(D.Text(rdfhftNormalFooter), QString()) << C.Name;
        // Every case must report something dropped.
        EXPECT_FALSE(Props(D.Doc).DroppedContent().IsEmpty()) << C.Name;
    }
}

TEST(BuilderHeaderFooter, TablesAndBreaksInsideAFooterStayThere)
{
    THFDoc D;
    ASSERT_TRUE(Read(D.Doc, Rtf("{\\footer \\pard A\\page B\\par\\trowd\\cellx2000\\pard\\intbl C\\cell\\row}"
                                "\\pard Body\\par More")));
    EXPECT_EQ(DocText(D.Doc), QStringLiteral("Body\nMore"));
    const TCustomRDData* Footer = D.Doc.GetRootProperties()->GetHeaderFooter(rdfhftNormalFooter);
    // A, the text B after \page and the table give three footer items, and the \page sets no page
    // break in the main text.
    ASSERT_EQ(Footer->ItemCount(), 3);
    EXPECT_EQ(Footer->GetItem(2)->StyleNo, rdsoTable);
    for (int I = 0; I < D.Doc.ItemCount(); ++I)
        EXPECT_FALSE(D.Doc.GetItem(I)->PageBreakBefore());
}

TEST(BuilderHeaderFooter, AnEditorInsertionNeverTouchesHeaders)
{
    THFDoc D;
    ASSERT_TRUE(Read(D.Doc, Rtf("{\\header Kept}Body")));
    QBuffer Buffer;
    Buffer.setData(Rtf("{\\header Inserted}Text"));
    Buffer.open(QIODevice::ReadOnly);
    int At = 0;
    // An insertion at item 0 takes the text but keeps the old header, and the inserted header is
    // reported as dropped.
    ASSERT_TRUE(Props(D.Doc).InsertFromStreamEd(Buffer, &D.Doc, At, rdlfRTF));
    EXPECT_EQ(D.Text(rdfhftNormalHeader), QStringLiteral("Kept"));
    EXPECT_TRUE(Dropped(D.Doc, rdrtfdcHeaderFooter));
}

// ------------------------------------------------------------------- end of reading

TEST(BuilderEndOfReading, FootnotePageRestartFollowsTheDocument)
{
    TRichDocRDData Doc;
    Doc.GetRDStyle()->FootnotePageReset = true;
    ASSERT_TRUE(Read(Doc, Rtf("Plain")));
    // A read into an empty document without \sftnrstpg clears a flag set before it.
    EXPECT_FALSE(Doc.GetRDStyle()->FootnotePageReset);
    Doc.Clear();
    ASSERT_TRUE(Read(Doc, Rtf("\\sftnrstpg Restarting")));
    EXPECT_TRUE(Doc.GetRDStyle()->FootnotePageReset);
    // Appending to a document with content leaves the document's settings alone.
    ASSERT_TRUE(Read(Doc, Rtf("Appended")));
    EXPECT_TRUE(Doc.GetRDStyle()->FootnotePageReset);
}

TEST(BuilderEndOfReading, NoteNumberingOnlyWhenAsked)
{
    TRichDocRDData Doc;
    // Without the numbering option, \sftnnruc is ignored and footnotes stay decimal.
    ASSERT_TRUE(Read(Doc, Rtf("\\sftnnruc\\saftnnalc Text")));
    EXPECT_EQ(Doc.GetRDStyle()->FootnoteNumbering, rdseqDecimal);
    Doc.Clear();
    Props(Doc).SetReadNoteNumberingType(true);
    ASSERT_TRUE(Read(Doc, Rtf("\\sftnnruc\\saftnnalc Text")));
    EXPECT_EQ(Doc.GetRDStyle()->FootnoteNumbering, rdseqUpperRoman);
    EXPECT_EQ(Doc.GetRDStyle()->EndnoteNumbering, rdseqLowerAlpha);
    Doc.Clear();
    // With the option still on, a read with no numbering words sets the defaults: decimal
    // footnotes and lower-roman endnotes.
    ASSERT_TRUE(Read(Doc, Rtf("Text")));
    EXPECT_EQ(Doc.GetRDStyle()->FootnoteNumbering, rdseqDecimal);
    EXPECT_EQ(Doc.GetRDStyle()->EndnoteNumbering, rdseqLowerRoman);
}

TEST(BuilderEndOfReading, DocumentParametersOnlyWhenAsked)
{
    TRichDocRDData Doc;
    ASSERT_TRUE(Read(Doc, Rtf("\\paperw11906\\paperh16838 Text")));
    // Without the option, reading page words creates no parameter object.
    EXPECT_EQ(Doc.GetDocParameters(false), nullptr);
}

TEST(BuilderEndOfReading, DocumentParametersAreRead)
{
    TRichDocRDData Doc;
    Props(Doc).SetReadDocParameters(true);
    // Width above height with \landscape gives landscape, \viewzk2 is expected as page-width zoom
    // and \viewscale150 as 150 percent; title, author and comment come from the \info group.
    ASSERT_TRUE(
        Read(Doc, Rtf("{\\info{\\title Report}{\\author Ann}{\\doccomm Seen}}\\paperw16838\\paperh11906"
                      "\\margl1440\\margr720\\margt1080\\margb360\\landscape\\facingp\\margmirror"
                      "\\viewscale150\\viewzk2\\sectd\\titlepg\\headery1080\\footery360 Text")));
    const TRDDocParameters* P = Doc.GetDocParameters(false);
    ASSERT_NE(P, nullptr);
    EXPECT_EQ(P->ToTwips(P->PageWidth), 16838);
    EXPECT_EQ(P->ToTwips(P->PageHeight), 11906);
    EXPECT_EQ(P->ToTwips(P->LeftMargin), 1440);
    EXPECT_EQ(P->ToTwips(P->RightMargin), 720);
    EXPECT_EQ(P->ToTwips(P->TopMargin), 1080);
    EXPECT_EQ(P->ToTwips(P->BottomMargin), 360);
    EXPECT_EQ(P->ToTwips(P->HeaderY), 1080);
    EXPECT_EQ(P->ToTwips(P->FooterY), 360);
    EXPECT_EQ(P->Orientation, TRDDocParameters::poLandscape);
    EXPECT_EQ(P->ZoomMode, TRDDocParameters::rdzmPageWidth);
    EXPECT_EQ(P->ZoomPercent, 150);
    EXPECT_TRUE(P->FacingPages);
    EXPECT_TRUE(P->MirrorMargins);
    EXPECT_TRUE(P->TitlePage);
    EXPECT_EQ(P->Title, QStringLiteral("Report"));
    EXPECT_EQ(P->Author, QStringLiteral("Ann"));
    EXPECT_EQ(P->Comments, QStringLiteral("Seen"));
}

// Paper and margins that no page can have come out within sane ranges.
TEST(BuilderEndOfReading, AbsurdPageSetupIsClamped)
{
    struct TCase
    {
        QByteArray Words;
        int Width, Height, Left, Right, Top, Bottom;
    };
    // INT_MAX written as decimal digits, the largest number an RTF word can hold here.
    const QByteArray Huge = QByteArray::number(INT_MAX);
    // Zero or negative paper becomes 1440 each way; in every case the expected margins leave 720
    // twips: 8640 + 2880 = 11520 of 12240 wide, 15119 + 1 = 15120 of 15840 high.
    const TCase Cases[] = {
        {"\\paperw0\\paperh0\\margl0\\margr0\\margt0\\margb0", 1440, 1440, 0, 0, 0, 0},
        {"\\paperw-5000\\paperh-1\\margl-100\\margr-1\\margt-7\\margb-9", 1440, 1440, 0, 0, 0, 0},
        {"\\paperw" + Huge + "\\paperh" + Huge, 288000, 288000, 1800, 1800, 1440, 1440},
        {"\\paperw12240\\paperh15840\\margl" + Huge + "\\margr" + Huge + "\\margt" + Huge, 12240, 15840, 5760,
         5760, 15119, 1},
        // 2^31 does not fit a number of RTF: it reads as negative.
        {"\\paperw2147483648\\paperh2147483648\\margl2147483648", 1440, 1440, 0, 720, 360, 360},
        {"\\paperw12240\\paperh15840\\margl9000\\margr3000", 12240, 15840, 8640, 2880, 1440, 1440},
    };
    for (const TCase& C : Cases) {
        TRichDocRDData Doc;
        Props(Doc).SetReadDocParameters(true);
        ASSERT_TRUE(Read(Doc, Rtf((C.Words + " Text").constData()))) << C.Words.constData();
        const TRDDocParameters* P = Doc.GetDocParameters(false);
        ASSERT_NE(P, nullptr);
        EXPECT_EQ(P->ToTwips(P->PageWidth), C.Width) << C.Words.constData();
        EXPECT_EQ(P->ToTwips(P->PageHeight), C.Height) << C.Words.constData();
        EXPECT_EQ(P->ToTwips(P->LeftMargin), C.Left) << C.Words.constData();
        EXPECT_EQ(P->ToTwips(P->RightMargin), C.Right) << C.Words.constData();
        EXPECT_EQ(P->ToTwips(P->TopMargin), C.Top) << C.Words.constData();
        EXPECT_EQ(P->ToTwips(P->BottomMargin), C.Bottom) << C.Words.constData();
    }
}

TEST(BuilderEndOfReading, TitlePageWithoutFirstPageHeader)
{
    THFDoc D;
    Props(D.Doc).SetReadDocParameters(true);
    ASSERT_TRUE(Read(D.Doc, Rtf("\\sectd\\titlepg{\\header H}Body")));
    // \titlepg is kept, but the only \header still goes to the normal header, leaving the
    // first-page header empty.
    EXPECT_TRUE(D.Doc.GetDocParameters(false)->TitlePage);
    EXPECT_EQ(D.Text(rdfhftFirstPageHeader), QString());
    EXPECT_EQ(D.Text(rdfhftNormalHeader), QStringLiteral("H"));
}

TEST(BuilderEndOfReading, AppendingNeverChangesDocumentParameters)
{
    TRichDocRDData Doc;
    Props(Doc).SetReadDocParameters(true);
    ASSERT_TRUE(Read(Doc, Rtf("\\paperw12240 First")));
    ASSERT_TRUE(Read(Doc, Rtf("\\paperw20000 Second")));
    // The second read appends, so 20000 is ignored and the first width stays.
    EXPECT_EQ(Doc.GetDocParameters(false)->ToTwips(Doc.GetDocParameters(false)->PageWidth), 12240);
}

} // namespace
