#include "platform/desktop/DesktopServices.h"

#include <QDesktopServices>
#include <QUrl>

bool OpenInDefaultViewer(const QString& Path)
{
    return QDesktopServices::openUrl(QUrl::fromLocalFile(Path));
}
