// Where the PDF is written: on the pool while the window goes on, into a file named as a PDF,
// and, when it cannot be written, a message that says which finding or file stopped it.

#include "PrintFixture.h"

#include "platform/gui/Controls.h"
#include "platform/gui/TaskPool.h"
#include "platform/richdoc/print/RDPDFSaver.h"

#include <QFile>
#include <QThread>

#include <atomic>

namespace {
// Holds the write until the main thread lets it go, then writes the PDF as the real saver does.
// Were the write a call on the main thread, nobody could let it go: it gives up after a while.
class TGateSaver : public TRDSkiaPDFSaver
{
public:
    bool SaveToPDF(TCustomRDPrint* RDP, const QString& FileName, int PageWidth, int PageHeight,
                   PRDPDFMetadata PDFInfo) override
    {
        OnMainThread = QThread::currentThread() == QCoreApplication::instance()->thread();
        Entered = true;
        for (int Waited = 0; !Released && Waited < 3000; Waited += 5)
            QThread::msleep(5);
        return TRDSkiaPDFSaver::SaveToPDF(RDP, FileName, PageWidth, PageHeight, PDFInfo);
    }
    std::atomic<bool> OnMainThread{false};
    std::atomic<bool> Entered{false};
    std::atomic<bool> Released{false};
};

class PrintWriteTest : public PrintTest
{
protected:
    // Puts the gate in the saver's place; the real saver comes back at the end of the test.
    TGateSaver* InstallGate()
    {
        auto Gate = std::make_unique<TGateSaver>();
        TGateSaver* Raw = Gate.get();
        RDRegisterPDFSaver(std::move(Gate));
        return Raw;
    }
    void TearDown() override
    {
        RDRegisterPDFSaver(std::make_unique<TRDSkiaPDFSaver>());
        PrintTest::TearDown();
    }
    static bool WaitUntil(const std::atomic<bool>& Flag)
    {
        const QDeadlineTimer Deadline(10000);
        while (!Flag && !Deadline.hasExpired()) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
            QThread::msleep(1);
        }
        return Flag;
    }
};
} // namespace

TEST_F(PrintWriteTest, ThePdfIsWrittenOnThePoolWhileTheWindowGoesOn)
{
    OpenPrintList(QStringLiteral("pool.tzmo"), {{"Roof", "Shingles are missing."}, {"Attic", "Thin."}});
    TGateSaver* Gate = InstallGate();
    const QString Pdf = PdfPath("pool.pdf");
    Dialogs->SaveAnswers.push_back(Pdf);
    Window->btnPrintClick();
    ASSERT_TRUE(WaitUntil(Gate->Entered));
    // The window turns its events while the write waits; the buttons stay off until it ends.
    QCoreApplication::processEvents();
    EXPECT_TRUE(Window->TaskRunning());
    EXPECT_FALSE(Window->btnPrint->isEnabled());
    Gate->Released = true;
    ASSERT_TRUE(WaitForIdle(*Window));
    EXPECT_FALSE(Gate->OnMainThread);
    ASSERT_EQ(Finished, std::vector<bool>{true});
    EXPECT_GT(QFileInfo(Pdf).size(), 0);
    EXPECT_FALSE(Window->RDPrint1->VirtualPrinter.Active);
    EXPECT_EQ(Window->RDPrint1->PagesCount(), 1);
    EXPECT_EQ(Dialogs->Messages, QStringList{"PDF file created successfully!\npool.pdf"});
}

// The write goes on with the document and the print component it was given; nothing it uses goes
// with the window.
TEST_F(PrintWriteTest, ClosingTheWindowDuringTheWriteFreesNothingUnderIt)
{
    OpenPrintList(QStringLiteral("closing.tzmo"),
                  {{"Roof", "Shingles are missing.", true, 0, 0, "", {Base64TestPicture(300, 200)}}});
    TGateSaver* Gate = InstallGate();
    const QString Pdf = PdfPath("closing.pdf");
    Dialogs->SaveAnswers.push_back(Pdf);
    Window->btnPrintClick();
    ASSERT_TRUE(WaitUntil(Gate->Entered));
    Window->close();
    Window.reset();
    Gate->Released = true;
    while (!TTaskPool::WaitForDone(10))
        QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    EXPECT_TRUE(Opened.isEmpty());
    EXPECT_TRUE(Finished.empty());
}

// A name typed without ".pdf" gets it, so that the print never replaces the list it came from.
TEST_F(PrintWriteTest, ANameWithoutPdfGetsIt)
{
    const QString List = WriteTemp(QStringLiteral("report.tzmo"),
                                   PrintListBytes({{"Roof", "A finding"}}, QStringLiteral("3 Test Road")));
    Open(List);
    QFile File(List);
    ASSERT_TRUE(File.open(QIODevice::ReadOnly));
    const QByteArray ListBytes = File.readAll();
    File.close();
    const struct
    {
        QString Typed;
        QString Written;
    } Cases[] = {
        {List, List + QStringLiteral(".pdf")},
        {Temp.filePath(QStringLiteral("plain")), Temp.filePath(QStringLiteral("plain.pdf"))},
        {Temp.filePath(QStringLiteral("Upper.PDF")), Temp.filePath(QStringLiteral("Upper.PDF"))},
    };
    for (const auto& C : Cases) {
        SCOPED_TRACE(C.Typed.toStdString());
        Finished.clear();
        Print(C.Typed);
        ASSERT_EQ(Finished, std::vector<bool>{true});
        EXPECT_EQ(Window->FileToSave(), C.Written);
        EXPECT_GT(QFileInfo(C.Written).size(), 0);
    }
    // The dialog adds it before it asks whether to replace a file.
    EXPECT_TRUE(Dialogs->SaveSettings.back().ForceDefaultExt);
    ASSERT_TRUE(File.open(QIODevice::ReadOnly));
    EXPECT_EQ(File.readAll(), ListBytes);
}
