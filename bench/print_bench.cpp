// Prints a whole list to PDF as "Print to PDF..." does, in the main window offscreen.
//
//   print_bench LIST OUT.pdf
//
// Opens the list, includes every finding, composes the print document and saves the PDF.
// Prints compose_ms (from the click to the composed document), pdf_ms (pagination and PDF
// writing), pages and peak_rss_mb. Exit code 0 only when the PDF was written.

#include "app/frmBrivone.h"
#include "bench/BenchMemory.h"
#include "bench/BenchWindow.h"
#include "pdf/RDSkiaPDFSaver.h"
#include "platform/gui/Controls.h"
#include "platform/richdoc/RDPrint.h"

#include <QApplication>
#include <QCheckBox>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QThread>

#include <cstdio>

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    if (argc < 3) {
        std::fprintf(stderr, "usage: print_bench LIST OUT.pdf\n");
        return 2;
    }
    const QString pdf = QFileInfo(QString::fromLocal8Bit(argv[2])).absoluteFilePath();
    RegisterRDSkiaPDFSaver();
    int result = 1;
    {
        TfrmBrivone window(std::make_unique<TBenchDialogs>(QString::fromLocal8Bit(argv[1]), pdf));
        // A benchmark opens no viewer.
        window.FOpenDocument = [](const QString&) { return true; };
        window.show();
        QCoreApplication::processEvents();
        window.btnOpenClick();
        WaitForIdle(window);
        if (!window.SummaryReport()) {
            std::fprintf(stderr, "the list could not be opened\n");
            UnregisterRDSkiaPDFSaver();
            return 1;
        }
        for (TFindingPanel* panel : window.Panels())
            panel->cbInclude->setChecked(true);

        QElapsedTimer timer;
        qint64 composeNs = -1;
        qint64 finishNs = -1;
        bool written = false;
        QObject::connect(&window, &TfrmBrivone::PrintComposed, &window,
                         [&] { composeNs = timer.nsecsElapsed(); });
        QObject::connect(&window, &TfrmBrivone::PrintFinished, &window, [&](bool Written) {
            finishNs = timer.nsecsElapsed();
            written = Written;
        });
        timer.start();
        window.btnPrintClick();
        WaitForIdle(window);
        const qint64 pdfNs = composeNs >= 0 && finishNs >= 0 ? finishNs - composeNs : -1;
        std::printf("compose_ms: %.1f\n", composeNs / 1e6);
        std::printf("pdf_ms: %.1f\n", pdfNs / 1e6);
        std::printf("pages: %d\n", window.RDPrint1->PagesCount());
        std::printf("peak_rss_mb: %.1f\n", PeakRssMb());
        result = written && QFileInfo(pdf).size() > 0 ? 0 : 1;
    }
    UnregisterRDSkiaPDFSaver();
    return result;
}
