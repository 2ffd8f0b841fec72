#include "platform/desktop/DesktopServices.h"

#include <QMetaObject>
#include <QPointer>
#include <QProcess>

#include <memory>

void OpenInDefaultViewer(const QString& Path, QObject* Context, std::function<void(bool Opened)> Done)
{
    // The opener may run as long as the viewer it starts, which may outlive the window: the
    // process object is nobody's child and goes by itself once the opener has ended.
    auto* Process = new QProcess;
    // Nothing the opener or the viewer writes may fill a pipe that nobody reads.
    Process->setStandardInputFile(QProcess::nullDevice());
    Process->setStandardOutputFile(QProcess::nullDevice());
    Process->setStandardErrorFile(QProcess::nullDevice());
    // A failed start raises an error and no end; a crash raises both. Report the first only.
    if (!Done)
        Done = [](bool) {};
    auto Pending = std::make_shared<std::function<void(bool)>>(std::move(Done));
    const QPointer<QObject> Guard(Context);
    const auto Finish = [Process, Pending, Guard](bool Opened) {
        if (!*Pending)
            return;
        const std::function<void(bool)> Callback = std::move(*Pending);
        *Pending = nullptr;
        Process->deleteLater();
        // The callback may ask a question in an event loop of its own: not inside the process's
        // signal, but from the main loop.
        if (Guard)
            QMetaObject::invokeMethod(
                Guard.data(), [Callback, Opened] { Callback(Opened); }, Qt::QueuedConnection);
    };
    QObject::connect(Process, &QProcess::finished, Process, [Finish](int Code, QProcess::ExitStatus Status) {
        Finish(Status == QProcess::NormalExit && Code == 0);
    });
    QObject::connect(Process, &QProcess::errorOccurred, Process, [Finish](QProcess::ProcessError Error) {
        if (Error == QProcess::FailedToStart)
            Finish(false);
    });
    Process->start(QStringLiteral("xdg-open"), {Path});
}
