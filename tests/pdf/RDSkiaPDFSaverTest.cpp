/*
 * Tests the Skia PDF saver once it is registered as the global saver. Each fixture test builds a
 * rich-text document through Doc() and saves it either through Print.SavePDF or by calling the
 * registered saver directly. PdfTools then inspects the result: page count, page size, text per
 * page, fonts, metadata and a rendered bitmap. The failure tests check that a save that goes wrong
 * returns false without throwing. They also check that it leaves an existing file byte for byte,
 * leaves no other files behind and leaves the printer's canvas null. The last test checks that
 * registering twice needs unregistering twice.
 */
#include "pdf/RDSkiaPDFSaver.h"
#include "platform/richdoc/model/RDData.h"
#include "platform/richdoc/model/RDGraphic.h"
#include "platform/richdoc/print/RDPrint.h"
#include "platform/richdoc/print/RDReportHelper.h"
#include "platform/richdoc/model/RDStyle.h"
#include "platform/richdoc/edit/RichDocEdit.h"
#include "tests/pdf/PdfPrintTest.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <unistd.h>

namespace {

// Text styles: 0 plain, 1 a bold heading, 2 red underlined.
std::unique_ptr<TRDStyle> MakeStyle()
{
    // The style list is emptied first so that the three entries added below get the numbers 0, 1
    // and 2, which AddNL and Add take as their style argument.
    auto S = std::make_unique<TRDStyle>();
    S->TextStyles.Clear();
    for (int I = 0; I < 3; ++I) {
        TFontInfo* F = S->TextStyles.Add();
        F->FontName = QStringLiteral("Liberation Sans");
        F->SizeDouble = I == 1 ? 32 : 22;
    }
    S->TextStyles[1]->Style.Include(fsBold);
    S->TextStyles[2]->Style.Include(fsUnderline);
    S->TextStyles[2]->Color = TAlphaColors::Red;
    S->TextStyles.InvalidateIndex();
    return S;
}

// Fills every pixel with the same color, so the drawn picture can be found in a rendering by that
// color alone.
std::unique_ptr<TRDGraphicFM> Picture(int W, int H, QColor Color)
{
    QImage Img(W, H, QImage::Format_RGB32);
    Img.fill(Color);
    return TRDRasterGraphicFM::CreateFromBitmap(Img);
}

QByteArray ReadAll(const QString& File)
{
    QFile F(File);
    // A file that cannot be opened gives an empty array, so a comparison with the expected bytes
    // fails instead of throwing.
    return F.open(QIODevice::ReadOnly) ? F.readAll() : QByteArray();
}

bool WriteAll(const QString& File, const QByteArray& Bytes)
{
    QFile F(File);
    // True only when the file opens and every byte is written; a short write counts as a failure.
    return F.open(QIODevice::WriteOnly) && F.write(Bytes) == Bytes.size();
}

class RDSkiaPDFSaverTest : public TPdfPrintTest
{
protected:
    RDSkiaPDFSaverTest() : TPdfPrintTest(MakeStyle()) {}
    void SetUp() override
    {
        TPdfPrintTest::SetUp();
        // These 10 mm margins are what PicturesAreDrawnAtTheirSizeInsideTheMargins expects to find
        // at the picture's left edge.
        Print.TopMarginMM = Print.BottomMarginMM = Print.LeftMarginMM = Print.RightMarginMM = 10;
    }

    // The document held by Source, which Print reads from because setup assigned Source to it.
    TRDEditRDData& Doc() { return *Source.RDData(); }
    // Findings enough to fill several pages.
    void AddFindings(int Count)
    {
        // A style 1 heading, then for each finding a style 0 paragraph with a style 2 phrase run
        // in the middle, so the page text must join runs of different styles into one sentence.
        Doc().AddNL(QStringLiteral("Repair Request List"), 1, 0);
        for (int I = 1; I <= Count; ++I) {
            Doc().AddNL(QStringLiteral("Finding %1: the roof covering shows ").arg(I), 0, 0);
            Doc().Add(QStringLiteral("missing shingles"), 2);
            Doc().Add(QStringLiteral(" near the chimney; a qualified contractor should repair."), 0);
        }
    }
};

TEST_F(RDSkiaPDFSaverTest, OnePdfPagePerPrintedPageOnA4)
{
    // The assertion below checks that 250 findings really fill at least three pages, rather than
    // assuming it.
    AddFindings(250);
    const QString File = Path(QStringLiteral("requests.pdf"));
    ASSERT_TRUE(Print.CanSavePDF());
    ASSERT_TRUE(Print.SavePDF(File));
    // The printer's own page count, so the PDF must have exactly one page for each printed page.
    const int Pages = Print.PagesCount();
    ASSERT_GE(Pages, 3);
    EXPECT_EQ(PdfTools::PageCount(File), Pages);
    for (int N = 1; N <= Pages; ++N)
        EXPECT_EQ(PdfTools::PageSize(File, N), QLatin1String("595 x 842 pts (A4)")) << N;
    // The extracted text separates pages with form feeds, so element N-1 is the text of page N.
    const QStringList Text = PdfTools::Text(File).split(QLatin1Char('\f'));
    ASSERT_GE(Text.size(), Pages);
    EXPECT_TRUE(Text.first().contains(QLatin1String("Repair Request List")));
    EXPECT_TRUE(Text.first().contains(QLatin1String("Finding 1: the roof covering shows missing shingles")));
    // The last finding has to be on the last page, so the pages come out in order.
    EXPECT_TRUE(Text[Pages - 1].contains(QLatin1String("Finding 250:")));
    // Text stays text: the fonts are in the file, no page is a bitmap.
    EXPECT_FALSE(PdfTools::Fonts(File).isEmpty());
    // The save leaves no canvas attached to the virtual printer.
    EXPECT_EQ(Print.VirtualPrinter.Canvas, nullptr);
}

// The virtual printer's page decides the size (the arguments are for reports
// only): pixels at 96 per inch become points at 72.
TEST_F(RDSkiaPDFSaverTest, ThePageSizeComesFromTheVirtualPrinter)
{
    AddFindings(3);
    struct TCase
    {
        int Width, Height;
        const char* Expected;
    };
    // Worked numbers: 794 x 1123 px times 72/96 is 595.5 x 842.25, which reads as A4's 595 x 842;
    // 816 x 1056 gives exactly 612 x 792; 400 x 400 gives 300 x 300.
    constexpr TCase KCases[] = {
        {794, 1123, "595 x 842 pts (A4)"},
        {816, 1056, "612 x 792 pts (letter)"},
        {1123, 794, "842 x 595 pts (A4)"},
        {400, 400, "300 x 300 pts"},
    };
    for (const TCase& C : KCases) {
        Print.VirtualPrinter.PageWidth = C.Width;
        Print.VirtualPrinter.PageHeight = C.Height;
        // Every case reuses the same name, so each save also has to overwrite the previous case's
        // file.
        const QString File = Path(QStringLiteral("size.pdf"));
        // Calls the registered saver directly, not Print.SavePDF, with size arguments that match
        // none of the cases.
        ASSERT_TRUE(RDGetPDFSaver()->SaveToPDF(&Print, File, 100, 100, nullptr)) << C.Width;
        EXPECT_EQ(PdfTools::PageSize(File, 1), QLatin1String(C.Expected)) << C.Width;
        EXPECT_TRUE(PdfTools::Text(File).contains(QLatin1String("Finding 3:"))) << C.Width;
    }
}

TEST_F(RDSkiaPDFSaverTest, AnEmptyDocumentGivesOneBlankPage)
{
    const QString File = Path(QStringLiteral("empty.pdf"));
    ASSERT_TRUE(Print.SavePDF(File));
    // Zero printed pages still give a valid PDF with one blank A4 page.
    EXPECT_EQ(Print.PagesCount(), 0);
    EXPECT_EQ(PdfTools::PageCount(File), 1);
    EXPECT_EQ(PdfTools::PageSize(File, 1), QLatin1String("595 x 842 pts (A4)"));
}

// The page is drawn at 72/96 of its pixels: rendered at 96 per inch, a
// picture of 200 x 100 pixels is 200 x 100 pixels again, inside the margin.
TEST_F(RDSkiaPDFSaverTest, PicturesAreDrawnAtTheirSizeInsideTheMargins)
{
    Doc().AddNL(QStringLiteral("Above the picture"), 0, 0);
    // The empty paragraph puts the picture on its own line, below the text line, which the
    // top-edge check relies on.
    Doc().AddNL(QString(), 0, 0);
    Doc().AddPicture(QStringLiteral("p"), Picture(200, 100, Qt::red), -1);
    const QString File = Path(QStringLiteral("picture.pdf"));
    ASSERT_TRUE(Print.SavePDF(File));
    // Rendering at 96 per inch makes one rendered pixel one printer-page pixel, so the picture's
    // size compares directly with 200 x 100.
    const QImage Page = PdfTools::Render(File, 1, 96);
    ASSERT_FALSE(Page.isNull());
    // Grows to the bounding box of every strongly red pixel; the loose thresholds allow for small
    // color shifts in rendering.
    QRect Red;
    for (int Y = 0; Y < Page.height(); ++Y)
        for (int X = 0; X < Page.width(); ++X) {
            const QColor C = Page.pixelColor(X, Y);
            if (C.red() > 220 && C.green() < 40 && C.blue() < 40)
                Red |= QRect(X, Y, 1, 1);
        }
    // The margin in page pixels, using the print class's own millimetre conversion, compared
    // within 2 pixels.
    const double Margin = TCustomRDPrint::MMToPixels(10);
    EXPECT_NEAR(Red.left(), Margin, 2);
    EXPECT_NEAR(Red.width(), 200, 2);
    EXPECT_NEAR(Red.height(), 100, 2);
    EXPECT_GT(Red.top(), Margin + 10); // below the first line
}

TEST_F(RDSkiaPDFSaverTest, MetadataWhenGiven)
{
    AddFindings(2);
    TRDPDFMetadata Info;
    Info.Title = QStringLiteral("Repair requests, 12 Elm Street");
    Info.Author = QStringLiteral("Buyer");
    Info.Subject = QStringLiteral("Inspection findings");
    Info.Keywords = QStringLiteral("roof");
    Info.Creator = QStringLiteral("Vantrel Brivone");
    Info.Producer = QStringLiteral("Brivone");
    Info.Creation = 45000.5;
    Info.PDFA = true;
    const QString File = Path(QStringLiteral("meta.pdf"));
    ASSERT_TRUE(Print.SavePDF(File, &Info));
    const auto Meta = PdfTools::Info(File);
    EXPECT_EQ(Meta.value(QStringLiteral("Title")), Info.Title);
    EXPECT_EQ(Meta.value(QStringLiteral("Author")), Info.Author);
    EXPECT_EQ(Meta.value(QStringLiteral("Subject")), Info.Subject);
    EXPECT_EQ(Meta.value(QStringLiteral("Keywords")), Info.Keywords);
    EXPECT_EQ(Meta.value(QStringLiteral("Creator")), Info.Creator);
    EXPECT_EQ(Meta.value(QStringLiteral("Producer")), Info.Producer);
    // Only the leading digits are compared, so anything after the seconds, such as a time-zone
    // offset, is not checked.
    EXPECT_TRUE(Meta.value(QStringLiteral("CreationDate")).startsWith(QLatin1String("D:20230315120000")));
    // Setting PDFA has to put a conformance declaration for part 1 into the XMP metadata.
    EXPECT_TRUE(PdfTools::Metadata(File).contains(QLatin1String("<pdfaid:part>1</pdfaid:part>")));
    EXPECT_TRUE(PdfTools::Text(File).contains(QLatin1String("Finding 2:")));
}

TEST_F(RDSkiaPDFSaverTest, VirtualPrinterOffRaisesAndTouchesNoFile)
{
    AddFindings(3);
    // Turned off after setup turned it on, so the guard is checked before any file is touched.
    Print.VirtualPrinter.Active = false;
    const QString Existing = Path(QStringLiteral("old.pdf"));
    ASSERT_TRUE(WriteAll(Existing, "%PDF-1.4 the old report"));
    const QString Absent = Path(QStringLiteral("absent.pdf"));
    // Both an existing file and a missing one are tried: neither may be created, truncated or
    // written.
    for (const QString& File : {Existing, Absent}) {
        try {
            Print.SavePDF(File);
            // Reached only if SavePDF returns instead of raising.
            ADD_FAILURE() << "no error";
        } catch (const ERichDocError& E) {
            EXPECT_EQ(E.Message(), QLatin1String("This feature requires VirtualPrinter.Active = True"));
        }
    }
    EXPECT_EQ(ReadAll(Existing), QByteArray("%PDF-1.4 the old report"));
    EXPECT_FALSE(QFile::exists(Absent));
}

// Fails on one page, the way an error inside the drawing of a page does.
class TFailingSaver : public TRDSkiaPDFSaver
{
public:
    explicit TFailingSaver(int AFailAt) : FailAt(AFailAt) {}
    int FailAt;
    // Page numbers in the order DrawPage was entered, including the page that throws.
    std::vector<int> Drawn;

protected:
    // Records the page, throws on FailAt, and otherwise draws normally; the expected {1, 2, 3}
    // means pages are drawn one by one from 1.
    void DrawPage(TRDPDFSaveJob& Job, int PageNo) override
    {
        Drawn.push_back(PageNo);
        if (PageNo == FailAt)
            throw std::runtime_error("drawing failed");
        TRDSkiaPDFSaver::DrawPage(Job, PageNo);
    }
};

TEST_F(RDSkiaPDFSaverTest, AFailedPageStopsTheSaveAndKeepsTheOldFile)
{
    // 300 findings give at least five pages, so failing on page 3 shows that the save stops there
    // instead of drawing the rest.
    AddFindings(300);
    const QString File = Path(QStringLiteral("report.pdf"));
    const QByteArray Old = "%PDF-1.4 yesterday's report, still good";
    ASSERT_TRUE(WriteAll(File, Old));
    TFailingSaver Saver(3);
    bool Result = true;
    // SaveToPDF has to catch the exception from drawing and return false.
    EXPECT_NO_THROW(Result = Saver.SaveToPDF(&Print, File, -1, -1, nullptr));
    EXPECT_FALSE(Result);
    ASSERT_GE(Print.PagesCount(), 5);
    EXPECT_EQ(Saver.Drawn, (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(ReadAll(File), Old);
    // Only report.pdf is left in the folder, so no partial output remains after the failure.
    EXPECT_EQ(QDir(FDir.path()).entryList(QDir::Files), QStringList{QStringLiteral("report.pdf")});
    EXPECT_EQ(Print.VirtualPrinter.Canvas, nullptr);
}

TEST_F(RDSkiaPDFSaverTest, AFileThatCannotBeWrittenGivesFalse)
{
    AddFindings(3);
    // A directory with a PDF-like name: saving to it has to fail and leave it empty.
    const QString Folder = Path(QStringLiteral("folder.pdf"));
    ASSERT_TRUE(QDir().mkpath(Folder));
    struct TCase
    {
        QString File;
        const char* Why;
    };
    const TCase Cases[] = {
        {Path(QStringLiteral("missing/dir/report.pdf")), "directory does not exist"},
        {Folder, "a directory of that name"},
        {QString(), "no name"},
    };
    for (const TCase& C : Cases) {
        bool Result = true;
        // Each case has to fail by returning false, never by throwing.
        EXPECT_NO_THROW(Result = Print.SavePDF(C.File)) << C.Why;
        EXPECT_FALSE(Result) << C.Why;
    }
    EXPECT_TRUE(QFileInfo(Folder).isDir());
    EXPECT_TRUE(QDir(Folder).isEmpty());
}

TEST_F(RDSkiaPDFSaverTest, AReadOnlyDirectoryKeepsItsFile)
{
    if (geteuid() == 0)
        GTEST_SKIP() << "permissions do not bind the superuser";
    AddFindings(3);
    const QString Dir = Path(QStringLiteral("locked"));
    ASSERT_TRUE(QDir().mkpath(Dir));
    const QString File = Dir + QStringLiteral("/report.pdf");
    ASSERT_TRUE(WriteAll(File, "old"));
    // Read and search only: the existing file stays readable, but no entry in the directory can be
    // created, renamed or removed.
    QFile::setPermissions(Dir, QFile::ReadOwner | QFile::ExeOwner);
    const bool Result = Print.SavePDF(File);
    // Write permission comes back before the checks, so the temporary directory can still be
    // deleted afterwards.
    QFile::setPermissions(Dir, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    EXPECT_FALSE(Result);
    EXPECT_EQ(ReadAll(File), QByteArray("old"));
}

TEST_F(RDSkiaPDFSaverTest, ASavedFileReplacesTheOldOne)
{
    AddFindings(3);
    const QString File = Path(QStringLiteral("report.pdf"));
    ASSERT_TRUE(WriteAll(File, "old"));
    // Three findings fit on one page, and the old bytes, which are not a PDF, have to be replaced
    // completely.
    ASSERT_TRUE(Print.SavePDF(File));
    EXPECT_TRUE(ReadAll(File).startsWith("%PDF-"));
    EXPECT_EQ(PdfTools::PageCount(File), 1);
    // No backup or temporary file may remain beside the result.
    EXPECT_EQ(QDir(FDir.path()).entryList(QDir::Files), QStringList{QStringLiteral("report.pdf")});
}

TEST_F(RDSkiaPDFSaverTest, AReportPrintsWithItsOwnPageSize)
{
    // The report helper prints its own data with the shared style, apart from Source and Print.
    TRDReportHelper Report(Style.get());
    Report.RDData()->AddNL(QStringLiteral("Report heading"), 1, 0);
    for (int I = 1; I <= 60; ++I)
        Report.RDData()->AddNL(QStringLiteral("Report line %1").arg(I), 0, 0);
    const QString File = Path(QStringLiteral("report.pdf"));
    // Half a letter page: 8.5 x 5.5 inches.
    ASSERT_TRUE(Report.SavePDF(File, 816, 528));
    ASSERT_GE(Report.PagesCount(), 2);
    EXPECT_EQ(PdfTools::PageCount(File), Report.PagesCount());
    EXPECT_EQ(PdfTools::PageSize(File, 1), QLatin1String("612 x 396 pts"));
    const QString Text = PdfTools::Text(File);
    EXPECT_TRUE(Text.contains(QLatin1String("Report heading")));
    EXPECT_TRUE(Text.contains(QLatin1String("Report line 60")));
    // The report's printer canvas is released after the save.
    EXPECT_EQ(Report.PrinterCanvas, nullptr);
}

TEST(RDSkiaPDFSaverRegistration, CountedRegistration)
{
    // A plain printer outside the fixture: with no saver registered, SavePDF returns false rather
    // than raising the inactive-printer error.
    TRDPrint Print;
    EXPECT_FALSE(Print.CanSavePDF());
    EXPECT_FALSE(Print.SavePDF(QStringLiteral("/nonexistent/never.pdf")));
    // Registered twice: the first unregister keeps the same saver instance, and only the second
    // removes it.
    RegisterRDSkiaPDFSaver();
    RegisterRDSkiaPDFSaver();
    TRDPDFSaver* First = RDGetPDFSaver();
    EXPECT_NE(dynamic_cast<TRDSkiaPDFSaver*>(First), nullptr);
    UnregisterRDSkiaPDFSaver();
    EXPECT_EQ(RDGetPDFSaver(), First);
    EXPECT_TRUE(Print.CanSavePDF());
    UnregisterRDSkiaPDFSaver();
    EXPECT_FALSE(Print.CanSavePDF());
    UnregisterRDSkiaPDFSaver(); // one too many does no harm
    EXPECT_FALSE(Print.CanSavePDF());
}

} // namespace
