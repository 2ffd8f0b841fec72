// Opens a list in the main window (offscreen) and reports how fast its panels are built.
//
//   app_bench LIST
//
// Prints first_panel_ms, all_panels_ms, max_sync_call_ms and peak_rss_mb for the build after
// "Open...", then regroup_ms for a change of grouping to the first chapter.

#include "app/frmBrivone.h"
#include "bench/BenchMemory.h"
#include "bench/BenchWindow.h"
#include "platform/gui/MainThreadCall.h"
#include "platform/gui/VertScrollBox.h"

#include <QApplication>
#include <QComboBox>
#include <QScrollBar>
#include <QSlider>
#include <QElapsedTimer>
#include <QThread>

#include <cstdio>

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: app_bench LIST\n");
        return 2;
    }
    TfrmBrivone window(std::make_unique<TBenchDialogs>(QString::fromLocal8Bit(argv[1])));
    window.show();
    QCoreApplication::processEvents();

    QElapsedTimer timer;
    qint64 firstPanelNs = -1;
    qint64 allPanelsNs = -1;
    QObject::connect(&window, &TfrmBrivone::PanelBuilt, &window, [&] {
        if (firstPanelNs < 0)
            firstPanelNs = timer.nsecsElapsed();
    });
    QObject::connect(&window, &TfrmBrivone::BuildFinished, &window,
                     [&] { allPanelsNs = timer.nsecsElapsed(); });

    TMainThreadCall::ResetStatistics();
    timer.start();
    window.btnOpenClick();
    WaitForIdle(window);
    if (!window.SummaryReport()) {
        std::fprintf(stderr, "the list was not opened\n");
        return 1;
    }
    std::printf("findings: %zu\n", window.Panels().size());
    std::printf("first_panel_ms: %.1f\n", firstPanelNs / 1e6);
    std::printf("all_panels_ms: %.1f\n", allPanelsNs / 1e6);
    std::printf("max_sync_call_ms: %.1f\n", TMainThreadCall::MaxCallNanoseconds() / 1e6);
    std::printf("sync_calls: %d\n", TMainThreadCall::CallCount());
    std::printf("peak_rss_mb: %.0f\n", PeakRssMb());

    // Scrolling through the whole list, one view at a time, painting each.
    {
        QScrollBar* bar = window.VertScrollBox1->verticalScrollBar();
        const int steps = 40;
        QElapsedTimer paint;
        paint.start();
        qint64 worst = 0;
        for (int i = 0; i <= steps; ++i) {
            const qint64 before = paint.nsecsElapsed();
            bar->setValue(bar->maximum() * i / steps);
            window.VertScrollBox1->viewport()->repaint();
            worst = std::max(worst, paint.nsecsElapsed() - before);
        }
        std::printf("scroll_paint_avg_ms: %.1f\n", paint.nsecsElapsed() / 1e6 / (steps + 1));
        std::printf("scroll_paint_max_ms: %.1f\n", worst / 1e6);
    }

    int chapter = -1;
    for (const TGroupEntry& entry : window.GroupEntries()) {
        ++chapter;
        if (entry.Kind == gkChapter)
            break;
    }
    TMainThreadCall::ResetStatistics();
    allPanelsNs = -1;
    timer.restart();
    window.cmbGroupBy->setCurrentIndex(chapter);
    WaitForIdle(window);
    std::printf("regroup_ms: %.1f\n", allPanelsNs / 1e6);
    std::printf("regroup_max_sync_call_ms: %.1f\n", TMainThreadCall::MaxCallNanoseconds() / 1e6);
    std::printf("peak_rss_mb_after_regroup: %.0f\n", PeakRssMb());

    // Widening the window re-lays out every panel: it must not stall the window.
    timer.restart();
    window.resize(window.width() + 200, window.height());
    QCoreApplication::processEvents();
    std::printf("resize_ms: %.1f\n", timer.nsecsElapsed() / 1e6);
    timer.restart();
    window.trkScale->setValue(150);
    QCoreApplication::processEvents();
    std::printf("zoom_ms: %.1f\n", timer.nsecsElapsed() / 1e6);
    return 0;
}
