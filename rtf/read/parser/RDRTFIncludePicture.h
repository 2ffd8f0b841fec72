// Pictures that fields name by file (INCLUDEPICTURE, IMPORT). A document must
// never make the program read a file that the user did not choose: only a file
// being read has a folder (BasePath), and only plain picture files inside that
// folder are loaded.
#pragma once

#include <QByteArray>
#include <QString>

// The real path of the file Name names inside BasePath, when it may be loaded:
// Name is relative (no drive, scheme or "file:" URL, no leading slash), has no
// ".." part, and what it leads to after resolving links is a regular file
// inside BasePath. Empty otherwise, and always when BasePath is empty.
QString RDIncludePicturePath(const QString& Name, const QString& BasePath);

// The bytes of a regular file of at most MaxBytes bytes; false for anything
// else (a device, a pipe, a directory, a link put in its place, a larger file).
bool RDReadIncludedPictureFile(const QString& Path, qsizetype MaxBytes, QByteArray& Bytes);
