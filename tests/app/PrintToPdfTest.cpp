// "Print to PDF..." from the click to the file: the dialog, the PDF itself (pages, size, text),
// the messages, the viewer, and every way the print can fail.

#include "PrintFixture.h"

#include "platform/gui/AniIndicator.h"
#include "platform/gui/Controls.h"
#include "platform/richdoc/RDStyle.h"

#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTest>
#include <QThreadPool>

namespace {
QString PdfText(const QString& Path)
{
    return RunTool(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), Path, QStringLiteral("-")});
}

int PdfPages(const QString& Path)
{
    const QString info = RunTool(QStringLiteral("pdfinfo"), {Path});
    for (const QString& line : info.split(u'\n'))
        if (line.startsWith(QStringLiteral("Pages:")))
            return line.mid(6).trimmed().toInt();
    return -1;
}

QString PdfPageSize(const QString& Path)
{
    const QString info = RunTool(QStringLiteral("pdfinfo"), {Path});
    for (const QString& line : info.split(u'\n'))
        if (line.startsWith(QStringLiteral("Page size:")))
            return line.mid(10).trimmed();
    return {};
}

// A finding text long enough to fill most of a page.
QString LongText(int Paragraphs)
{
    QString rtf = QStringLiteral("{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\f0\\fs22 ");
    for (int i = 0; i < Paragraphs; ++i)
        rtf += QStringLiteral("Paragraph %1 of the observation, long enough to wrap across the printed line "
                              "at least once on an A4 page with narrow margins.\\par ")
                   .arg(i + 1);
    return rtf + u'}';
}

bool FileButtonsEnabled(const TfrmBrivone& Window)
{
    return Window.btnOpen->isEnabled() && Window.btnSave->isEnabled() && Window.btnSaveAs->isEnabled() &&
           Window.btnPrint->isEnabled();
}
} // namespace

TEST_F(PrintTest, DialogOffersTheListNameAsPdf)
{
    OpenPrintList(QStringLiteral("RepairRequest - 7 Oak Lane.tzmo"), {{"Roof", "A finding"}});
    Dialogs->SaveAnswers.push_back(QString()); // cancel
    Window->btnPrintClick();
    ASSERT_EQ(Dialogs->SaveSettings.size(), 1u);
    const TFileDialogSettings& settings = Dialogs->SaveSettings.front();
    EXPECT_EQ(settings.FileName, QStringLiteral("RepairRequest - 7 Oak Lane.pdf"));
    EXPECT_EQ(settings.DefaultExt, QStringLiteral("pdf"));
    EXPECT_EQ(settings.Filter, QStringLiteral("PDF Files|*.pdf"));
    EXPECT_EQ(settings.FilterIndex, 1);
    EXPECT_TRUE(settings.OverwritePrompt);
    // Cancelling starts nothing.
    EXPECT_FALSE(Window->TaskRunning());
    EXPECT_TRUE(FileButtonsEnabled(*Window));
    EXPECT_EQ(ComposedCount, 0);
    EXPECT_TRUE(Dialogs->Messages.isEmpty());
}

TEST_F(PrintTest, WritesAnA4PdfOfTheRequestsAndOpensIt)
{
    OpenPrintList(QStringLiteral("RepairRequest - 7 Oak Lane.tzmo"),
                  {{"Roof", "Shingles are missing near the ridge.", true, 2, 1500, "Roofer quoted this."},
                   {"Attic", "Insulation is thin.", false, 0},
                   {"Basement", "Sump pump does not run.", true, 3, 250}});
    const QString pdf = PdfPath("RepairRequest - 7 Oak Lane.pdf");
    Print(pdf);
    ASSERT_EQ(Finished, std::vector<bool>{true});
    ASSERT_TRUE(QFileInfo::exists(pdf));
    EXPECT_EQ(PdfPages(pdf), 1);
    EXPECT_TRUE(PdfPageSize(pdf).startsWith(QStringLiteral("595"))) << PdfPageSize(pdf).toStdString();
    EXPECT_TRUE(PdfPageSize(pdf).contains(QStringLiteral("(A4)"))) << PdfPageSize(pdf).toStdString();
    const QString text = PdfText(pdf);
    const QStringList inOrder = {"Repair Request List: 7 Oak Lane",
                                 "3 Test Road",
                                 "Shingles are missing near the ridge.",
                                 "Buyer response:",
                                 "Requests monetary compensation of $1,500.00.",
                                 "Roofer quoted this.",
                                 "Sump pump does not run.",
                                 "Buyer response:",
                                 "Requested a credit amount of $250.00 towards purchase price."};
    qsizetype at = 0;
    for (const QString& expected : inOrder) {
        const qsizetype found = text.indexOf(expected, at);
        EXPECT_GE(found, 0) << expected.toStdString() << "\n" << text.toStdString();
        if (found >= 0)
            at = found + expected.size();
    }
    EXPECT_FALSE(text.contains(QStringLiteral("Insulation is thin.")));

    EXPECT_EQ(Dialogs->Messages,
              QStringList{"PDF file created successfully!\nRepairRequest - 7 Oak Lane.pdf"});
    EXPECT_EQ(Opened, QStringList{pdf});
    EXPECT_EQ(Window->FileToSave(), pdf);
    EXPECT_FALSE(Window->RDPrint1->VirtualPrinter.Active);
    EXPECT_EQ(Window->RDPrint1->TopMarginMM, 10);
    EXPECT_EQ(Window->RDPrint1->BottomMarginMM, 10);
    EXPECT_EQ(Window->RDPrint1->LeftMarginMM, 10);
    EXPECT_EQ(Window->RDPrint1->RightMarginMM, 10);
    EXPECT_TRUE(FileButtonsEnabled(*Window));
    EXPECT_FALSE(Window->AniIndicator1->isVisible());
}

TEST_F(PrintTest, LongListsRunOverSeveralPages)
{
    std::vector<TPrintSpec> specs;
    const QString photo = Base64TestPicture(1200, 900);
    for (int i = 0; i < 6; ++i)
        specs.push_back({"Roof", "", true, 0, 0, "", {photo, photo}});
    OpenPrintList(QStringLiteral("long.tzmo"), specs);
    for (auto& item : Window->SummaryReport()->Summary)
        item->LinkedText = LongText(12);
    const QString pdf = PdfPath();
    Print(pdf);
    ASSERT_EQ(Finished, std::vector<bool>{true});
    const int pages = PdfPages(pdf);
    EXPECT_GT(pages, 3);
    EXPECT_EQ(pages, Window->RDPrint1->PagesCount());
    EXPECT_EQ(PdfText(pdf).count(QStringLiteral("Buyer response:")), 6);
    // Every picture is in the PDF, each at 450 by 338 pixels.
    const QString images = RunTool(QStringLiteral("pdfimages"), {QStringLiteral("-list"), pdf});
    EXPECT_EQ(images.count(QRegularExpression(QStringLiteral("\\bimage\\s+450\\s+338\\b"))), 12)
        << images.toStdString();
}

TEST_F(PrintTest, PrintedMarksAreTheOnesMadeInTheWindow)
{
    OpenPrintList(QStringLiteral("marks.tzmo"), {{"Roof", "Plain words and marked words."}});
    TPanelEditor* editor = PanelsInOrder().front()->Editor;
    Window->RichDocEdit1Enter(editor);
    const TCustomRDData& data = *editor->RDData();
    const int item = 0;
    const int at = static_cast<int>(data.GetItemText(item).indexOf(QStringLiteral("marked")));
    ASSERT_GE(at, 0);
    editor->SetSelectionBounds(item, at + 1, item, at + 7);
    Window->btnUnderlineClick(PanelsInOrder().front()->btnUnderline);
    QStringList underlined;
    QObject::connect(Window.get(), &TfrmBrivone::PrintComposed, Window.get(), [&](TPanelEditor* Document) {
        const TCustomRDData& printed = *Document->RDData();
        const TRDStyle& styles = *printed.GetRDStyle();
        for (int i = 0; i < printed.ItemCount(); ++i) {
            const int styleNo = printed.GetItemStyle(i);
            if (styleNo >= 0 && styleNo < styles.TextStyles.Count() &&
                styles.TextStyles[styleNo]->Style.Contains(fsUnderline))
                underlined << printed.GetItemText(i);
        }
    });
    Print(PdfPath());
    ASSERT_EQ(Finished, std::vector<bool>{true});
    // The print document reads the finding's text as written back, with the mark.
    EXPECT_EQ(underlined, QStringList{"marked"});
    EXPECT_EQ(ParasStartingWith(QStringLiteral("Plain words")), QStringList{"Plain words and marked words."});
}

TEST_F(PrintTest, FailuresAreReportedAndLeaveNoFile)
{
    struct TCase
    {
        const char* Name;
        QString CoverPage;
        QString FindingText;
        bool InMissingFolder;
        bool WithoutSaver;
        QStringList Messages;
    };
    const QString good = OneParagraphRtf("A finding");
    const QString broken = QStringLiteral("{\\rtf1\\ansi A finding\\par \\'zz more\\par}");
    const TCase cases[] = {
        {"folder missing", {}, good, true, false, {"Failed to create PDF file."}},
        {"no PDF saver", {}, good, false, true, {"Cannot save pdf", "Failed to create PDF file."}},
        {"cover page unreadable", broken, good, false, false, {"Failed to create PDF file."}},
        {"finding text unreadable", {}, broken, false, false, {"Failed to create PDF file."}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        OpenPrintList(QStringLiteral("fail.tzmo"), {{"Roof", "x"}}, QStringLiteral("3 Test Road"),
                      c.CoverPage);
        Window->SummaryReport()->Summary.front()->LinkedText = c.FindingText;
        Dialogs->Messages.clear();
        Finished.clear();
        Opened.clear();
        const QString pdf =
            c.InMissingFolder ? Temp.filePath(QStringLiteral("missing/out.pdf")) : PdfPath("fail.pdf");
        if (c.WithoutSaver)
            UnregisterRDSkiaPDFSaver();
        Print(pdf);
        if (c.WithoutSaver)
            RegisterRDSkiaPDFSaver();
        EXPECT_EQ(Dialogs->Messages, c.Messages);
        EXPECT_EQ(Finished, std::vector<bool>{false});
        EXPECT_TRUE(Opened.isEmpty());
        EXPECT_FALSE(QFileInfo::exists(pdf));
        EXPECT_FALSE(Window->RDPrint1->VirtualPrinter.Active);
        EXPECT_TRUE(FileButtonsEnabled(*Window));
        EXPECT_FALSE(Window->AniIndicator1->isVisible());
        EXPECT_FALSE(Window->TaskRunning());
    }
}

TEST_F(PrintTest, AFailedSaveKeepsTheOldFile)
{
    OpenPrintList(QStringLiteral("keep.tzmo"), {{"Roof", "A finding"}});
    // A folder stands where the PDF should go: nothing can replace it.
    const QString pdf = PdfPath("taken.pdf");
    ASSERT_TRUE(QDir(Temp.path()).mkdir(QStringLiteral("taken.pdf")));
    Print(pdf);
    EXPECT_EQ(Dialogs->Messages, QStringList{"Failed to create PDF file."});
    EXPECT_TRUE(QFileInfo(pdf).isDir());

    // An earlier PDF of the same name stays whole when the next print of it fails.
    const QString earlier = PdfPath("earlier.pdf");
    Print(earlier);
    ASSERT_EQ(Finished.back(), true);
    QFile file(earlier);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    file.close();
    Window->SummaryReport()->Summary.front()->LinkedText = QStringLiteral("{\\rtf1 broken \\'zz}");
    Print(earlier);
    EXPECT_EQ(Finished.back(), false);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), bytes);
}

TEST_F(PrintTest, ViewerThatCannotOpenThePdfIsReported)
{
    OpenPrintList(QStringLiteral("viewer.tzmo"), {{"Roof", "A finding"}});
    OpenSucceeds = false;
    const QString pdf = PdfPath("viewer.pdf");
    Print(pdf);
    EXPECT_EQ(Opened, QStringList{pdf});
    EXPECT_EQ(Dialogs->Messages, (QStringList{"PDF file created successfully!\nviewer.pdf",
                                              "The PDF file could not be opened:\n" + pdf}));
    EXPECT_TRUE(QFileInfo::exists(pdf));
}

TEST_F(PrintTest, PathsWithShellCharactersReachTheViewerUnchanged)
{
    OpenPrintList(QStringLiteral("quotes.tzmo"), {{"Roof", "A finding"}});
    const QString pdf = PdfPath("Oak \"Lane\" $HOME `id` \\ 'x'.pdf");
    Print(pdf);
    ASSERT_EQ(Finished, std::vector<bool>{true});
    EXPECT_TRUE(QFileInfo::exists(pdf));
    EXPECT_EQ(Opened, QStringList{pdf});
}

TEST_F(PrintTest, PrintRequestedDuringARegroupWaitsForIt)
{
    OpenPrintList(QStringLiteral("wait.tzmo"), {{"Roof", "Finding 0"}, {"Attic", "Finding 1"}});
    Window->cmbGroupBy->setCurrentIndex(Window->cmbGroupBy->findText(QStringLiteral("Attic")));
    ASSERT_TRUE(Window->TaskRunning());
    Dialogs->SaveAnswers.push_back(PdfPath());
    Window->btnPrintClick();
    ASSERT_TRUE(WaitForIdle(*Window));
    ASSERT_EQ(Finished, std::vector<bool>{true});
    EXPECT_EQ(ParasStartingWith(QStringLiteral("Finding ")), (QStringList{"Finding 1", "Finding 0"}));
    EXPECT_TRUE(FileButtonsEnabled(*Window));
}

TEST_F(PrintTest, ClosingTheWindowDuringAPrintEndsIt)
{
    std::vector<TPrintSpec> specs;
    const QString photo = Base64TestPicture(1600, 1200);
    for (int i = 0; i < 40; ++i)
        specs.push_back({"Roof", "A finding with pictures", true, 0, 0, "", {photo, photo, photo}});
    OpenPrintList(QStringLiteral("close.tzmo"), specs);
    const QString pdf = PdfPath("closed.pdf");
    Dialogs->SaveAnswers.push_back(pdf);
    Window->btnPrintClick();
    ASSERT_TRUE(Window->TaskRunning());
    Window->close();
    EXPECT_FALSE(Window->TaskRunning());
    Window.reset();
    while (!QThreadPool::globalInstance()->waitForDone(10))
        QCoreApplication::processEvents();
    EXPECT_TRUE(Opened.isEmpty());
}

// The toolbar button takes no focus: an amount and a comment being typed are printed as typed.
TEST_F(PrintTest, TypingIsStoredBeforePrinting)
{
    Window->activateWindow();
    OpenPrintList(QStringLiteral("typing.tzmo"),
                  {{"Roof", "First", true, 2, 10}, {"Attic", "Second", true, 0}});
    const auto panels = PanelsInOrder();
    panels[0]->nbFundAmt->setFocus();
    panels[0]->nbFundAmt->selectAll();
    QTest::keyClicks(panels[0]->nbFundAmt, QStringLiteral("2500"));
    Print(PdfPath());
    EXPECT_EQ(ParasStartingWith(QStringLiteral("Requests")),
              QStringList{"Requests monetary compensation of $2,500.00."});

    panels[1]->txtComment->setFocus();
    QTest::keyClicks(panels[1]->txtComment, QStringLiteral("Typed just now"));
    Print(PdfPath());
    EXPECT_EQ(ParasStartingWith(QStringLiteral("Typed")), QStringList{"Typed just now"});
}
