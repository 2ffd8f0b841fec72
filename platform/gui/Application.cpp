/*
 * Wraps every event delivery in a try block. An exception that escapes a handler is shown in the
 * exception dialog over the active window, with its what() text or a generic message. notify then
 * returns false instead of letting the exception leave the event loop.
 */
#include "platform/gui/Application.h"

#include "platform/gui/Dialogs.h"

#include <QWidget>

#include <exception>

TApplication::TApplication(int& Argc, char** Argv) : QApplication(Argc, Argv) {}

bool TApplication::notify(QObject* Receiver, QEvent* Event)
{
    try {
        return QApplication::notify(Receiver, Event);
    } catch (const std::exception& Error) {
        ShowExceptionDialog(activeWindow(), QString::fromUtf8(Error.what()));
    } catch (...) {
        ShowExceptionDialog(activeWindow(), QStringLiteral("An unexpected error occurred."));
    }
    return false;
}
