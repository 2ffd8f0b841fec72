// Vantrel Brivone: turns the findings of a property inspection into a list of repair requests.

#include "app/AppIdentity.h"
#include "app/FileSizeLimit.h"
#include "app/frmBrivone.h"
#include "pdf/RDSkiaPDFSaver.h"
#include "platform/desktop/OpenFileDelegate.h"
#include "platform/gui/Application.h"
#include "platform/gui/TaskPool.h"
#include "platform/picture/MemoryBudget.h"

#include <QTimer>

#include <cstdio>
#include <cstdlib>

namespace {
// How long closing waits for the tasks still running.
constexpr int KTaskWindDownMs = 30000;
} // namespace

int main(int argc, char** argv)
{
    SetProgramAllocator();
    IgnoreFileSizeLimitSignal();
    TApplication App(argc, argv);
    SetApplicationIdentity();

    // Files given on the command line; when the program runs already, they go to its window.
    const QStringList Paths = AbsolutePaths(TApplication::arguments().mid(1));
    TOpenFileDelegate Delegate;
    if (Delegate.HandOver(Paths, 1000))
        return 0;
    Delegate.Listen();
    Delegate.SetPendingPaths(Paths);

    int Result = 0;
    // "Print to PDF..." reaches the PDF export through the print component's registered saver.
    RegisterRDSkiaPDFSaver();
    {
        TfrmBrivone Window;
        Delegate.FOnOpenFile = [&Window](const QString& Path) { Window.OpenFileHandler(Path); };
        Delegate.FOnActivate = [&Window] {
            Window.raise();
            Window.activateWindow();
        };
        Window.show();
        QTimer::singleShot(0, &Delegate, [&Delegate] { Delegate.DeliverPending(); });
        Result = TApplication::exec();
        Delegate.FOnOpenFile = nullptr;
        Delegate.FOnActivate = nullptr;
    }
    // The window has stopped its task; let it wind down before the application goes. A PDF being
    // written gets its time; a task that cannot end (a read the system never answers) does not
    // keep the program: it ends without waiting for the pool, which would wait for ever.
    if (!TTaskPool::WaitForDone(KTaskWindDownMs)) {
        std::fflush(nullptr);
        std::_Exit(Result);
    }
    UnregisterRDSkiaPDFSaver();
    return Result;
}
