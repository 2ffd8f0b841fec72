// Prints a whole list to PDF as "Print to PDF..." does, in the main window offscreen.
//
//   print_bench LIST OUT.pdf
//
// Opens the list, includes every finding, composes the print document and saves the PDF.
// Prints compose_ms (from the click to the composed document), pdf_ms (pagination and PDF
// writing), pages and peak_rss_mb, then max_sync_call_ms (the longest call the print task made into
// the main thread) and max_frozen_ms (the longest time the event loop did not turn, from the
// click to the end). Exit code 0 only when the PDF was written.

#include "app/JsonSummaryReport.h"
#include "app/frmBrivone.h"
#include "bench/BenchMemory.h"
#include "bench/BenchWindow.h"
#include "pdf/RDSkiaPDFSaver.h"
#include "platform/gui/Controls.h"
#include "platform/gui/MainThreadCall.h"
#include "platform/picture/MemoryBudget.h"
#include "platform/richdoc/print/RDPrint.h"

#include <QApplication>
#include <QCheckBox>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QThread>

#include <cstdio>

int main(int argc, char** argv)
{
    SetProgramAllocator();
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication App(argc, argv);
    if (argc < 3) {
        std::fprintf(stderr, "usage: print_bench LIST OUT.pdf\n");
        return 2;
    }
    const QString Pdf = QFileInfo(QString::fromLocal8Bit(argv[2])).absoluteFilePath();
    RegisterRDSkiaPDFSaver();
    int Result = 1;
    {
        TfrmBrivone Window(std::make_unique<TBenchDialogs>(QString::fromLocal8Bit(argv[1]), Pdf));
        // A benchmark opens no viewer.
        Window.FOpenDocument = [](const QString&, std::function<void(bool)> Done) { Done(true); };
        Window.show();
        QCoreApplication::processEvents();
        Window.btnOpenClick();
        WaitForIdle(Window);
        if (!Window.SummaryReport()) {
            std::fprintf(stderr, "the list could not be opened\n");
            UnregisterRDSkiaPDFSaver();
            return 1;
        }
        // The panels made show it; the findings without a panel yet are included in the list.
        for (TFindingPanel* Panel : Window.Panels())
            Panel->cbInclude->setChecked(true);
        for (const auto& Item : Window.SummaryReport()->Summary)
            Item->Include = true;

        QElapsedTimer Timer;
        qint64 ComposeNs = -1;
        qint64 FinishNs = -1;
        bool PdfWritten = false;
        QObject::connect(&Window, &TfrmBrivone::PrintComposed, &Window,
                         [&] { ComposeNs = Timer.nsecsElapsed(); });
        QObject::connect(&Window, &TfrmBrivone::PrintFinished, &Window, [&](bool Written) {
            FinishNs = Timer.nsecsElapsed();
            PdfWritten = Written;
        });
        TFrozenWatch Frozen;
        Frozen.Start();
        TMainThreadCall::ResetStatistics();
        Timer.start();
        Window.btnPrintClick();
        WaitForIdle(Window);
        Frozen.Stop();
        const qint64 PdfNs = ComposeNs >= 0 && FinishNs >= 0 ? FinishNs - ComposeNs : -1;
        std::printf("compose_ms: %.1f\n", ComposeNs / 1e6);
        std::printf("pdf_ms: %.1f\n", PdfNs / 1e6);
        std::printf("pages: %d\n", Window.RDPrint1->PagesCount());
        std::printf("peak_rss_mb: %.1f\n", PeakRssMb());
        std::printf("max_sync_call_ms: %.1f\n", TMainThreadCall::MaxCallNanoseconds() / 1e6);
        std::printf("max_frozen_ms: %.1f\n", Frozen.MaxFrozenNs() / 1e6);
        Result = PdfWritten && QFileInfo(Pdf).size() > 0 ? 0 : 1;
    }
    UnregisterRDSkiaPDFSaver();
    return Result;
}
