// Vantrel Brivone: turns the findings of a property inspection into a list of repair requests.

#include "app/frmBrivone.h"
#include "pdf/RDSkiaPDFSaver.h"
#include "platform/desktop/OpenFileDelegate.h"
#include "platform/gui/Application.h"

#include <QThreadPool>
#include <QTimer>

int main(int argc, char** argv)
{
    TApplication app(argc, argv);
    TApplication::setApplicationName(QStringLiteral("brivone"));
    TApplication::setOrganizationName(QStringLiteral("Vantrel"));
    TApplication::setDesktopFileName(QStringLiteral("vantrel-brivone"));

    // Files given on the command line; when the program runs already, they go to its window.
    const QStringList paths = AbsolutePaths(TApplication::arguments().mid(1));
    TOpenFileDelegate delegate;
    if (delegate.HandOver(paths, 1000))
        return 0;
    delegate.Listen();
    delegate.SetPendingPaths(paths);

    int result = 0;
    // "Print to PDF..." reaches the PDF export through the print component's registered saver.
    RegisterRDSkiaPDFSaver();
    {
        TfrmBrivone window;
        delegate.FOnOpenFile = [&window](const QString& Path) { window.OpenFileHandler(Path); };
        delegate.FOnActivate = [&window] {
            window.raise();
            window.activateWindow();
        };
        window.show();
        QTimer::singleShot(0, &delegate, [&delegate] { delegate.DeliverPending(); });
        result = TApplication::exec();
        delegate.FOnOpenFile = nullptr;
        delegate.FOnActivate = nullptr;
    }
    // The window has stopped its task; let it wind down before the application goes.
    QThreadPool::globalInstance()->waitForDone();
    UnregisterRDSkiaPDFSaver();
    return result;
}
