// Opens a list in the main window (offscreen) and reports how fast its panels are built.
//
//   app_bench LIST
//
// Prints findings, panels (those made), first_panel_ms, all_panels_ms, max_sync_call_ms and peak_rss_mb for the build after
// "Open...", then regroup_ms for a change of grouping to the first chapter. max_frozen_ms is the
// longest time the event loop did not turn, from the click on "Open..." to the end of the build
// (reading the file included); regroup_max_frozen_ms the same for the change of grouping, and
// reopen_max_frozen_ms for opening the list again over itself.

#include "app/JsonSummaryReport.h"
#include "app/frmBrivone.h"
#include "bench/BenchMemory.h"
#include "bench/BenchWindow.h"
#include "platform/gui/MainThreadCall.h"
#include "platform/gui/VertScrollBox.h"
#include "platform/picture/MemoryBudget.h"

#include <QApplication>
#include <QComboBox>
#include <QScrollBar>
#include <QSlider>
#include <QElapsedTimer>
#include <QThread>

#include <cstdio>

int main(int argc, char** argv)
{
    SetProgramAllocator();
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication App(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: app_bench LIST\n");
        return 2;
    }
    TfrmBrivone Window(std::make_unique<TBenchDialogs>(QString::fromLocal8Bit(argv[1])));
    Window.show();
    QCoreApplication::processEvents();

    QElapsedTimer timer;
    qint64 FirstPanelNs = -1;
    qint64 AllPanelsNs = -1;
    QObject::connect(&Window, &TfrmBrivone::PanelBuilt, &Window, [&] {
        if (FirstPanelNs < 0)
            FirstPanelNs = timer.nsecsElapsed();
    });
    QObject::connect(&Window, &TfrmBrivone::BuildFinished, &Window,
                     [&] { AllPanelsNs = timer.nsecsElapsed(); });

    TFrozenWatch Frozen;
    Frozen.Start();
    TMainThreadCall::ResetStatistics();
    timer.start();
    Window.btnOpenClick();
    WaitForIdle(Window);
    const qint64 OpenFrozenNs = Frozen.MaxFrozenNs();
    const qint64 OpenFrozenEndNs = Frozen.MaxFrozenEndNs();
    if (!Window.SummaryReport()) {
        std::fprintf(stderr, "the list was not opened\n");
        return 1;
    }
    std::printf("findings: %zu\n", Window.SummaryReport()->Summary.size());
    std::printf("panels: %zu\n", Window.Panels().size());
    std::printf("first_panel_ms: %.1f\n", FirstPanelNs / 1e6);
    std::printf("all_panels_ms: %.1f\n", AllPanelsNs / 1e6);
    std::printf("max_sync_call_ms: %.1f\n", TMainThreadCall::MaxCallNanoseconds() / 1e6);
    std::printf("sync_calls: %d\n", TMainThreadCall::CallCount());
    std::printf("max_frozen_ms: %.1f\n", OpenFrozenNs / 1e6);
    std::printf("max_frozen_end_ms: %.1f\n", OpenFrozenEndNs / 1e6);
    std::printf("peak_rss_mb: %.0f\n", PeakRssMb());

    // Scrolling through the whole list, one view at a time, painting each.
    {
        QScrollBar* Bar = Window.VertScrollBox1->verticalScrollBar();
        const int Steps = 40;
        QElapsedTimer Paint;
        Paint.start();
        qint64 Worst = 0;
        for (int I = 0; I <= Steps; ++I) {
            const qint64 Before = Paint.nsecsElapsed();
            Bar->setValue(Bar->maximum() * I / Steps);
            Window.VertScrollBox1->viewport()->repaint();
            Worst = std::max(Worst, Paint.nsecsElapsed() - Before);
        }
        std::printf("scroll_paint_avg_ms: %.1f\n", Paint.nsecsElapsed() / 1e6 / (Steps + 1));
        std::printf("scroll_paint_max_ms: %.1f\n", Worst / 1e6);
        std::printf("panels_after_scroll: %zu\n", Window.Panels().size());
    }

    int Chapter = -1;
    for (const TGroupEntry& Entry : Window.GroupEntries()) {
        ++Chapter;
        if (Entry.Kind == gkChapter)
            break;
    }
    Frozen.Start();
    TMainThreadCall::ResetStatistics();
    AllPanelsNs = -1;
    timer.restart();
    Window.cmbGroupBy->setCurrentIndex(Chapter);
    WaitForIdle(Window);
    const qint64 RegroupFrozenNs = Frozen.MaxFrozenNs();
    Frozen.Stop();
    std::printf("regroup_ms: %.1f\n", AllPanelsNs / 1e6);
    std::printf("regroup_max_sync_call_ms: %.1f\n", TMainThreadCall::MaxCallNanoseconds() / 1e6);
    std::printf("regroup_max_frozen_ms: %.1f\n", RegroupFrozenNs / 1e6);
    std::printf("peak_rss_mb_after_regroup: %.0f\n", PeakRssMb());

    // Widening the window re-lays out every panel: it must not stall the window.
    timer.restart();
    Window.resize(Window.width() + 200, Window.height());
    QCoreApplication::processEvents();
    std::printf("resize_ms: %.1f\n", timer.nsecsElapsed() / 1e6);
    timer.restart();
    Window.trkScale->setValue(150);
    QCoreApplication::processEvents();
    std::printf("zoom_ms: %.1f\n", timer.nsecsElapsed() / 1e6);

    // Opening a list over an open one frees the old panels too.
    Frozen.Start();
    timer.restart();
    Window.btnOpenClick();
    WaitForIdle(Window);
    std::printf("reopen_ms: %.1f\n", timer.nsecsElapsed() / 1e6);
    std::printf("reopen_max_frozen_ms: %.1f\n", Frozen.MaxFrozenNs() / 1e6);
    return 0;
}
