#pragma once

// Opening a file in the desktop's default viewer.

#include <QString>

// Asks the desktop to open the file with its default application. The path is handed over as
// a URL, never through a shell. False when the desktop refused.
bool OpenInDefaultViewer(const QString& Path);
