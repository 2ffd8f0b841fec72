#pragma once

// What the window benchmarks share: scripted dialogs and waiting for the window's task.

#include "app/frmBrivone.h"
#include "platform/gui/Dialogs.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>
#include <QTimer>

#include <algorithm>

#include <cstdio>

// Answers the open dialog with the list and the save dialog with the PDF (none: cancelled);
// messages go to standard error.
class TBenchDialogs : public TDialogs
{
public:
    explicit TBenchDialogs(QString List, QString Pdf = {}) : FList(std::move(List)), FPdf(std::move(Pdf)) {}
    bool ExecuteOpen(QWidget*, const TFileDialogSettings&, QString& FileName) override
    {
        FileName = FList;
        return true;
    }
    bool ExecuteSave(QWidget*, const TFileDialogSettings&, QString& FileName) override
    {
        if (FPdf.isEmpty())
            return false;
        FileName = FPdf;
        return true;
    }
    void ShowMessage(QWidget*, const QString& Text) override
    {
        std::fprintf(stderr, "message: %s\n", qPrintable(Text));
    }
    void ShowException(QWidget*, const QString& Text) override
    {
        std::fprintf(stderr, "error: %s\n", qPrintable(Text));
    }

private:
    QString FList;
    QString FPdf;
};

// Runs the event loop until the window's build or print task has ended.
inline void WaitForIdle(TfrmBrivone& Window)
{
    do {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        QThread::usleep(200);
    } while (Window.TaskRunning());
    QCoreApplication::processEvents();
}

// Watches the turns of the event loop: the longest time between two is how long the window was
// frozen since Start.
class TFrozenWatch
{
public:
    TFrozenWatch()
    {
        FClock.start();
        // A turn each millisecond, not a timer that never lets the loop sleep: on one CPU a
        // spinning loop would take the core from the very work it watches.
        FTurns.setTimerType(Qt::PreciseTimer);
        FTurns.setInterval(1);
        QObject::connect(&FTurns, &QTimer::timeout, [this] {
            const qint64 Now = FClock.nsecsElapsed();
            if (Now - FLastTurnNs > FMaxFrozenNs) {
                FMaxFrozenNs = Now - FLastTurnNs;
                FMaxFrozenEndNs = Now - FStartNs;
            }
            FLastTurnNs = Now;
        });
    }
    void Start()
    {
        FTurns.start();
        QCoreApplication::processEvents();
        FLastTurnNs = FStartNs = FClock.nsecsElapsed();
        FMaxFrozenNs = 0;
        FMaxFrozenEndNs = 0;
    }
    void Stop() { FTurns.stop(); }
    qint64 MaxFrozenNs() const { return FMaxFrozenNs; }
    // When the longest freeze ended, since Start.
    qint64 MaxFrozenEndNs() const { return FMaxFrozenEndNs; }

private:
    QElapsedTimer FClock;
    QTimer FTurns;
    qint64 FLastTurnNs = 0;
    qint64 FMaxFrozenNs = 0;
    qint64 FStartNs = 0;
    qint64 FMaxFrozenEndNs = 0;
};
