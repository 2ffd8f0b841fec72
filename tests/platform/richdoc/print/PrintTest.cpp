/*
 * Tests printing: a TRDPrint takes a TRichDocEdit as its source, and FormatPages lays the source
 * out at the page's content width and splits its lines into pages. The fixture links source, style
 * and printer in SetUp, with 10 mm margins and the virtual printer switched on. Each test fills
 * Doc() and calls FormatPages before reading Pages, PrintLayout or PagePictures, or before drawing
 * a preview. CheckPages holds the rule shared by the pagination tests: pages cover every line
 * once, in order, within the content height. Other tests cover picture lists, headers and footers,
 * a freed source, the report helper and PDF saving through a registered saver.
 */
#include "tests/platform/richdoc/LayoutTestUtil.h"

#include "platform/richdoc/print/RDPrint.h"
#include "platform/richdoc/print/RDReportHelper.h"
#include "platform/richdoc/edit/RichDocEdit.h"

#include <QPdfWriter>
#include <gtest/gtest.h>

using namespace LayoutTest;

namespace {

class PrintTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The source must have the style before the printer reads it. The printer is then pointed
        // at this source for every test of the fixture.
        Source.SetStyle(Style.get());
        Print.AssignSource(&Source);
        Print.TopMarginMM = Print.BottomMarginMM = Print.LeftMarginMM = Print.RightMarginMM = 10;
        // The tests compute heights from the virtual page's 1123 pixels, so pagination must run
        // against the virtual printer.
        Print.VirtualPrinter.Active = true;
    }
    // Paragraphs added through this are what the next FormatPages call paginates.
    TRDEditRDData& Doc() { return *Source.RDData(); }
    // A solid bitmap of exactly W by H pixels gives the tests a picture whose size on the page
    // they control.
    static std::unique_ptr<TRDGraphicFM> Picture(int W, int H)
    {
        QImage Img(W, H, QImage::Format_RGB32);
        Img.fill(Qt::darkGreen);
        return TRDRasterGraphicFM::CreateFromBitmap(Img);
    }
    // The virtual page height less the top and bottom 10 mm margins. Tests that change the margins
    // do not use it for page checks.
    qreal ContentHeight() const { return 1123 - 2 * TCustomRDPrint::MMToPixels(10); }
    // Lines of the plain style that fill one page.
    int LinesPerPage() const
    {
        // A one-line probe in the plain style gives one line's height. The floor of content height
        // over it is the number of lines that fit. For example, a content height of 1047 with
        // 20-pixel lines gives 52.
        TRichDocRDData Probe(Style.get());
        Probe.AddNL(QStringLiteral("x"), 0, 0);
        return int(ContentHeight() / Format(Probe, 500).Lines[0].Height);
    }
    // Every line is on exactly one page, in order, and no page holds more than fits.
    void CheckPages()
    {
        const auto& Pages = Print.Pages();
        const auto& L = Print.PrintLayout();
        // Next is the line the next page must start at. Requiring each page to start there, and to
        // end at or after its start, makes gaps, overlaps and empty pages all fail.
        int Next = 0;
        for (const TRDPrintPage& P : Pages) {
            EXPECT_EQ(P.FirstLine, Next);
            EXPECT_GE(P.LastLine, P.FirstLine);
            const TRDLayoutLine& Last = L.Lines[P.LastLine];
            // A single-line page is exempt because one line taller than the page, such as a big
            // picture, can only stand alone.
            if (P.LastLine > P.FirstLine) {
                // The height a page uses runs from the page's Top to the bottom of its last line.
                EXPECT_LE(Last.Top + Last.Height - P.Top, ContentHeight() + 0.01);
            }
            Next = P.LastLine + 1;
        }
        // After the last page, Next must equal the line count, so the pages together reach the
        // document's end.
        EXPECT_EQ(Next, int(L.Lines.size()));
    }

    // Declared before Source and Print, so the style is built before them and destroyed after
    // them.
    std::unique_ptr<TRDStyle> Style = MakeStyle();
    TRichDocEdit Source;
    TRDPrint Print;
};

TEST_F(PrintTest, DefaultsAndEmptyDocument)
{
    TRDPrint P;
    EXPECT_EQ(P.VirtualPrinter.PageWidth, 794);
    EXPECT_EQ(P.VirtualPrinter.PageHeight, 1123);
    EXPECT_FALSE(P.VirtualPrinter.Active);
    EXPECT_EQ(P.VirtualPrinter.Canvas, nullptr);
    EXPECT_EQ(P.PagesCount(), 0);
    // P has no source and Print's source has no paragraphs; both give zero pages.
    EXPECT_EQ(P.FormatPages({rddoImages}), 0);     // no source
    EXPECT_EQ(Print.FormatPages({rddoImages}), 0); // empty source
}

TEST_F(PrintTest, LongTextFillsPagesWithoutSplittingLines)
{
    for (int I = 0; I < 200; ++I)
        Doc().AddNL(QStringLiteral("Paragraph %1 of a long report that wraps over more than one "
                                   "line on an A4 page with ten millimetre margins.")
                        .arg(I),
                    0, 0);
    const int Pages = Print.FormatPages({rddoImages, rddoComponents, rddoBullets});
    EXPECT_EQ(Pages, Print.PagesCount());
    const auto& L = Print.PrintLayout();
    // The lower bound is the total layout height over the content height, rounded up. For example,
    // 5000 over 1047 gives 5. One more page is allowed because whole lines moved to the next page
    // leave unused space at page ends.
    const int Expected = int(std::ceil(L.Height / ContentHeight()));
    EXPECT_GE(Pages, Expected);
    EXPECT_LE(Pages, Expected + 1);
    CheckPages();
    // The text is as wide as the page less the margins.
    EXPECT_NEAR(L.Width, 794 - 2 * TCustomRDPrint::MMToPixels(10), 0.01);
}

TEST_F(PrintTest, PageBreakBeforeAParagraph)
{
    Doc().AddNL(QStringLiteral("one"), 0, 0);
    Doc().AddNL(QStringLiteral("two"), 0, 0);
    Doc().AddNL(QStringLiteral("three"), 0, 0);
    Doc().SetPageBreakBefore(1, true);
    EXPECT_EQ(Print.FormatPages({}), 2);
    EXPECT_EQ(Print.Pages()[1].FirstLine, 1);
    // On the first paragraph of the document it makes no empty page.
    Doc().SetPageBreakBefore(0, true);
    EXPECT_EQ(Print.FormatPages({}), 2);
}

TEST_F(PrintTest, APictureTallerThanTheRestOfThePageMovesWhole)
{
    for (int I = 0; I < 50; ++I)
        Doc().AddNL(QStringLiteral("Line %1").arg(I), 0, 0);
    Doc().AddNL(QString(), 0, 0);
    Doc().AddPicture(QStringLiteral("p"), Picture(300, 400), -1);
    Doc().AddNL(QStringLiteral("after"), 0, 0);
    ASSERT_EQ(Print.FormatPages({}), 2);
    const auto& L = Print.PrintLayout();
    // The picture sits in paragraph 50, the one opened by the empty AddNL. Its first line must be
    // unbreakable and must start page 2, because it does not fit in what remains of page 1.
    const int PicLine = L.Paras[50].FirstLine;
    EXPECT_TRUE(L.Lines[PicLine].Unbreakable);
    EXPECT_EQ(Print.Pages()[1].FirstLine, PicLine);
    CheckPages();
}

TEST_F(PrintTest, APictureTallerThanAPageShrinksToThePage)
{
    Doc().AddNL(QString(), 0, 0);
    // At 5000 pixels the picture cannot fit any page. It must be scaled to the content height
    // while keeping its 200:5000 (0.04) ratio.
    Doc().AddPicture(QStringLiteral("p"), Picture(200, 5000), -1);
    EXPECT_EQ(Print.FormatPages({}), 1);
    const TRDLayoutFrag& F = Print.PrintLayout().Frags.back();
    EXPECT_LE(F.ContentRect.height(), ContentHeight());
    EXPECT_NEAR(F.ContentRect.width() / F.ContentRect.height(), 200.0 / 5000, 0.001);
}

// The pictures a page draws, found before it is drawn so that they can be decoded together.
TEST_F(PrintTest, PagePicturesAreThoseThePageDraws)
{
    Doc().AddNL(QString(), 0, 0);
    const TRDGraphicItemInfo* First = Doc().AddPicture(QStringLiteral("a"), Picture(40, 30), -1);
    const TRDGraphicItemInfo* Second = Doc().AddPicture(QStringLiteral("b"), Picture(40, 30), -1);
    // Filling a whole page with lines after pictures a and b pushes picture c onto page 2.
    for (int I = 0; I < LinesPerPage(); ++I)
        Doc().AddNL(QStringLiteral("Line %1").arg(I), 0, 0);
    Doc().AddNL(QString(), 0, 0);
    const TRDGraphicItemInfo* Third = Doc().AddPicture(QStringLiteral("c"), Picture(40, 30), -1);
    ASSERT_EQ(Print.FormatPages({}), 2);
    ASSERT_TRUE(First && Second && Third);
    // Pages are numbered from 1. Each list holds the picture objects in the order the page draws
    // them, and pages 0 and 3 are out of range, so they give empty lists.
    EXPECT_EQ(Print.PagePictures(1),
              (std::vector<const TRDGraphicFM*>{First->Image.get(), Second->Image.get()}));
    EXPECT_EQ(Print.PagePictures(2), std::vector<const TRDGraphicFM*>{Third->Image.get()});
    EXPECT_TRUE(Print.PagePictures(0).empty());
    EXPECT_TRUE(Print.PagePictures(3).empty());
}

TEST_F(PrintTest, KeepWithNextMovesAHeadingAlong)
{
    TParaInfo* Keep = Style->ParaStyles.Add();
    Keep->Options.Include(rdpaoKeepWithNext);
    const int KeepNo = Style->ParaStyles.Count() - 1;
    // Fill the page up to the last line, then a heading and its text.
    int Lines = 0;
    qreal H = 0;
    TRichDocRDData Probe(Style.get());
    Probe.AddNL(QStringLiteral("x"), 0, 0);
    const qreal LineH = Format(Probe, 500).Lines[0].Height;
    for (; H + 2 * LineH <= ContentHeight(); H += LineH, ++Lines)
        Doc().AddNL(QStringLiteral("filler %1").arg(Lines), 0, 0);
    Doc().AddNL(QStringLiteral("Heading"), 0, KeepNo);
    Doc().AddNL(QStringLiteral("Its text"), 0, 0);
    Doc().AddNL(QStringLiteral("More text"), 0, 0);
    ASSERT_EQ(Print.FormatPages({}), 2);
    // Each filler is one line, so the heading is line Lines.
    EXPECT_EQ(Print.Pages()[1].FirstLine, Lines); // the heading starts page 2
    CheckPages();
}

TEST_F(PrintTest, KeepLinesTogetherMovesTheParagraph)
{
    TParaInfo* Keep = Style->ParaStyles.Add();
    Keep->Options.Include(rdpaoKeepLinesTogether);
    const int KeepNo = Style->ParaStyles.Count() - 1;
    // Two lines of room are left for a 60-word paragraph that wraps to more than two lines. Since
    // it is kept together, it must move whole.
    const int Fillers = LinesPerPage() - 2;
    for (int I = 0; I < Fillers; ++I)
        Doc().AddNL(QStringLiteral("filler %1").arg(I), 0, 0);
    QString Long;
    for (int I = 0; I < 60; ++I)
        Long += QStringLiteral("words ");
    Doc().AddNL(Long, 0, KeepNo);
    ASSERT_EQ(Print.FormatPages({}), 2);
    // Paras[Fillers] is the long paragraph, the first after the fillers.
    ASSERT_GT(Print.PrintLayout().Paras[Fillers].LineCount, 2);
    EXPECT_EQ(Print.Pages()[1].FirstLine, Print.PrintLayout().Paras[Fillers].FirstLine);
    CheckPages();
}

TEST_F(PrintTest, DrawPreviewDrawsThePageInsideItsMargins)
{
    // Two pages' worth of lines plus ten spill onto a third page.
    for (int I = 0; I < 2 * LinesPerPage() + 10; ++I)
        Doc().AddNL(QStringLiteral("Page text number %1 with some words.").arg(I), 0, 0);
    ASSERT_EQ(Print.FormatPages({}), 3);
    for (int PageNo : {1, 2, 3}) {
        SCOPED_TRACE(PageNo);
        QImage Img(794, 1123, QImage::Format_ARGB32);
        Img.fill(Qt::white);
        QPainter P(&Img);
        TRDFMXCanvas C(&P, TAlphaColors::Black);
        // Drawing into a rect the size of the page maps one page pixel to one image pixel, so the
        // margin checks are in page pixels.
        Print.DrawPreview(PageNo, &C, QRectF(0, 0, 794, 1123));
        P.end();
        const QRect Ink = InkBox(Img);
        ASSERT_FALSE(Ink.isNull());
        const int Margin = int(TCustomRDPrint::MMToPixels(10));
        EXPECT_GE(Ink.left(), Margin);
        EXPECT_GE(Ink.top(), Margin);
        EXPECT_LE(Ink.bottom(), 1123 - Margin);
        EXPECT_LT(Ink.top(), Margin + 15); // the page starts with text at its top
    }
    // A preview at half size is the same page, scaled.
    QImage Small(397, 562, QImage::Format_ARGB32);
    Small.fill(Qt::white);
    QPainter P(&Small);
    TRDFMXCanvas C(&P, TAlphaColors::Black);
    // A rect of half the page's size scales the drawing by one half, so the left margin's ink
    // appears at about half its full-size position.
    Print.DrawPreview(1, &C, QRectF(0, 0, 397, 561.5));
    // Page 9 does not exist, so this call must add no ink to the image.
    Print.DrawPreview(9, &C, QRectF(0, 0, 397, 561.5)); // out of range: nothing
    P.end();
    const QRect Ink = InkBox(Small, QRect(), 200);
    EXPECT_NEAR(Ink.left(), TCustomRDPrint::MMToPixels(10) / 2, 2);
}

// The saver records its arguments in a static list because registering it hands the instance over,
// leaving the test no pointer to it.
class TRecordingSaver : public TRDPDFSaver
{
public:
    bool SaveToPDF(TCustomRDPrint* RDP, const QString& FileName, int PageWidth, int PageHeight,
                   PRDPDFMetadata PDFInfo) override
    {
        Calls.push_back({RDP, FileName, PageWidth, PageHeight, PDFInfo});
        return true;
    }
    struct Call
    {
        TCustomRDPrint* RDP;
        QString FileName;
        int PageWidth, PageHeight;
        PRDPDFMetadata PDFInfo;
    };
    static inline std::vector<Call> Calls;
};

TEST_F(PrintTest, SavePDFNeedsARegisteredSaver)
{
    // Registering nullptr leaves no saver, so the print can neither claim nor perform PDF saving.
    RDRegisterPDFSaver(nullptr);
    EXPECT_FALSE(Print.CanSavePDF());
    EXPECT_FALSE(Print.SavePDF(QStringLiteral("/tmp/x.pdf")));
    TRecordingSaver::Calls.clear();
    RDRegisterPDFSaver(std::make_unique<TRecordingSaver>());
    EXPECT_TRUE(Print.CanSavePDF());
    EXPECT_TRUE(Print.SavePDF(QStringLiteral("/tmp/x.pdf")));
    ASSERT_EQ(TRecordingSaver::Calls.size(), 1u);
    EXPECT_EQ(TRecordingSaver::Calls[0].RDP, &Print);
    // With only a file name, SavePDF passes -1 for both page sizes and null metadata.
    EXPECT_EQ(TRecordingSaver::Calls[0].PageWidth, -1);
    EXPECT_EQ(TRecordingSaver::Calls[0].PageHeight, -1);
    EXPECT_EQ(TRecordingSaver::Calls[0].PDFInfo, nullptr);
    TRDReportHelper Report(Style.get());
    // The report helper saves through the same registered saver, so its call is recorded second,
    // with its own page size.
    EXPECT_TRUE(Report.SavePDF(QStringLiteral("/tmp/y.pdf"), 500, 700));
    EXPECT_EQ(TRecordingSaver::Calls[1].PageWidth, 500);
    // The saver is cleared again so that other tests do not find the recording saver registered.
    RDRegisterPDFSaver(nullptr);
}

TEST_F(PrintTest, AFreedSourceLeavesNothingToPrint)
{
    auto Hidden = std::make_unique<TRichDocEdit>();
    Hidden->SetStyle(Style.get());
    Hidden->RDData()->AddNL(QStringLiteral("text"), 0, 0);
    Print.AssignSource(Hidden.get());
    EXPECT_EQ(Print.FormatPages({}), 1);
    // Destroying the source must clear the printer's link to it. After that, formatting finds
    // nothing and gives zero pages.
    Hidden.reset();
    EXPECT_EQ(Print.Source(), nullptr);
    EXPECT_EQ(Print.FormatPages({}), 0);
}

TEST_F(PrintTest, ReportHelperFormatsPageByPage)
{
    TRDReportHelper Report(Style.get());
    for (int I = 0; I < 100; ++I)
        Report.RDData()->AddNL(QStringLiteral("Report line %1").arg(I), 0, 0);
    // Init fixes a page width of 400, and each FormatNextPage call formats one page 300 high. The
    // calls return false once the text is used up, so the loop counts the pages.
    Report.Init(nullptr, 400);
    int Pages = 0;
    while (Report.FormatNextPage(300))
        ++Pages;
    EXPECT_EQ(Pages, Report.PagesCount());
    EXPECT_GT(Pages, 3);
    EXPECT_EQ(Report.PageWidthPx(), 400);
    EXPECT_EQ(Report.PageHeightPx(), 300);
}

} // namespace

namespace {

// Headers and footers of the source: on every page, with the first-page variant on page one,
// and the text kept clear of them.
TEST_F(PrintTest, HeadersAndFootersOnEveryPage)
{
    // Wide margins: any ink half an inch from an edge is the header's or the footer's.
    Print.TopMarginMM = Print.BottomMarginMM = 40;
    // Two pages of text plus ten lines give at least three pages, so pages 2 and on use the normal
    // header.
    for (int I = 0; I < 2 * LinesPerPage() + 10; ++I)
        Doc().AddNL(QStringLiteral("Page text number %1 with some words.").arg(I), 0, 0);
    Source.HeaderFooter(rdfhftNormalHeader)->AddNL(QStringLiteral("Smith Inspections"), 0, 0);
    Source.HeaderFooter(rdfhftNormalFooter)->AddNL(QStringLiteral("Footer"), 0, 0);
    Source.HeaderFooter(rdfhftFirstPageHeader)->AddNL(QStringLiteral("Cover"), 0, 0);
    const int Pages = Print.FormatPages({});
    ASSERT_GE(Pages, 3);
    // Page 1 has the first-page header, so later pages must show a layout different from this one.
    const TRDDocLayout* First = Print.PageHeaderFooterLayout(1, false);
    ASSERT_NE(First, nullptr);
    for (int PageNo = 2; PageNo <= Pages; ++PageNo) {
        SCOPED_TRACE(PageNo);
        const TRDDocLayout* Header = Print.PageHeaderFooterLayout(PageNo, false);
        ASSERT_NE(Header, nullptr);
        EXPECT_NE(Header, First);
        // Passing true asks for the footer layout, which every page from 2 on must have.
        ASSERT_NE(Print.PageHeaderFooterLayout(PageNo, true), nullptr);
        QImage Img(794, 1123, QImage::Format_ARGB32);
        Img.fill(Qt::white);
        QPainter P(&Img);
        TRDFMXCanvas C(&P, TAlphaColors::Black);
        Print.DrawPreview(PageNo, &C, QRectF(0, 0, 794, 1123));
        P.end();
        // Ink at half an inch from the top and from the bottom: the header and the footer.
        EXPECT_FALSE(InkBox(Img, QRect(0, 48, 794, 20)).isNull());
        EXPECT_FALSE(InkBox(Img, QRect(0, 1123 - 48 - 20, 794, 20)).isNull());
    }
    // A page past the last has no header or footer layout.
    EXPECT_EQ(Print.PageHeaderFooterLayout(Pages + 1, false), nullptr);
    // Without headers nothing is drawn there.
    Source.SetHasHeaderFooter(false);
    Print.FormatPages({});
    EXPECT_EQ(Print.PageHeaderFooterLayout(1, false), nullptr);
}

} // namespace
