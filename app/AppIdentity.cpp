/*
 * Sets the four names Qt reports for the program: application, display, organisation and desktop
 * file name.
 */
#include "app/AppIdentity.h"

#include <QGuiApplication>

void SetApplicationIdentity()
{
    QGuiApplication::setApplicationName(QStringLiteral("brivone"));
    QGuiApplication::setApplicationDisplayName(QStringLiteral("Vantrel Brivone"));
    QGuiApplication::setOrganizationName(QStringLiteral("Vantrel"));
    QGuiApplication::setDesktopFileName(QStringLiteral("vantrel-brivone"));
}
