#pragma once

// Opening a file in the desktop's default viewer.

#include <QString>

#include <functional>

class QObject;

// Starts the desktop's opener (xdg-open) for the file with an argument list, never through a
// shell, and returns at once. Done is called once, on Context's thread, when the opener has
// ended: true when it opened the file, false when it could not be started or failed. Nothing is
// reported when Context goes first.
void OpenInDefaultViewer(const QString& Path, QObject* Context, std::function<void(bool Opened)> Done);
