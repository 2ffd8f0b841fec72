#pragma once

// Reading a repair request list file, writing one safely, and the title a file name gives.

#include "app/JsonSummaryReportReader.h"

#include <QDateTime>
#include <QString>

#include <memory>
#include <stdexcept>

class QFile;
class TJsonSummaryReport;

// A list file that cannot be read or written. Io and Create are the failures of the file
// system (the program offers another place to save then); Content is a file that holds no list.
class EListFileError : public std::runtime_error
{
public:
    enum class TKind { Io, Create, Content };
    EListFileError(TKind Kind, const QString& Message);
    TKind Kind() const { return FKind; }
    QString Message() const { return QString::fromUtf8(what()); }

private:
    TKind FKind;
};

// Reads the list in a file open for reading. Returns nullptr when it holds no list; throws
// EJsonReadError as ReadSummaryReportFileBytes, EListFileError when the file cannot be read (Io)
// or is far too large to be a list (Content).
std::unique_ptr<TJsonSummaryReport> ReadSummaryReportFile(QFile& File);

// What a list file held when this program last read or wrote it, so that a save can tell
// whether another program has changed the file since.
struct TListFileStamp
{
    QString Path; // empty: no file
    qint64 Size = 0;
    QDateTime Modified;
    size_t Hash = 0; // of the file's bytes
};

// Reads a list file. Throws EListFileError when the file cannot be read, is not a regular file
// (links followed: a folder, a pipe, a device), is not a list, or holds no list at all (blank
// text or null). Never returns null. Stamp, when given, receives what the file held as it was read.
// Show, when given, makes the first finding's long pictures ready to show (TJsonImage::Shown).
std::unique_ptr<TJsonSummaryReport> ReadListFile(const QString& Path, TListFileStamp* Stamp = nullptr,
                                                 const TListPictureShow& Show = {});

// Why Path, links followed, names something that is no list file (a folder, a pipe, a device),
// as a message; empty for a regular file or a path that names nothing.
QString NotAListFileReason(const QString& Path);

// Writes the list to Path as a list file. The old file is replaced only by a complete new one:
// the text goes to a temporary file beside it, which then takes its name. Throws EListFileError
// (Io or Create) when the file or its folder cannot be written. Returns what the file now holds.
TListFileStamp WriteListFile(const TJsonSummaryReport& Report, const QString& Path);

// True when the file at Stamp's path exists and no longer holds what Stamp says (its size, its
// time or its bytes differ). A file that is gone, or cannot be read to compare, is not taken for
// changed: writing there replaces nothing another program wrote, or fails on its own.
bool ListFileChanged(const TListFileStamp& Stamp);

// The list's name from its path: the file name without every "RepairRequest - " and then
// every ".tzmo" (letter case counts).
QString ListNameFromPath(const QString& Path);
// "Repair Request List: " and that name.
QString ListTitleFromPath(const QString& Path);
// The file-name part of a path: the text after the last path delimiter.
QString FileNamePart(const QString& Path);
