#pragma once

// Reading a repair request list file, writing one safely, and the title a file name gives.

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

// Reads the list in a file open for reading. The file's bytes are copied once, into one buffer
// that the pictures' texts then share. Returns nullptr when it holds no list; throws
// EJsonReadError as ReadSummaryReportFileBytes, EListFileError when the file cannot be read (Io)
// or is far too large to be a list (Content).
std::unique_ptr<TJsonSummaryReport> ReadSummaryReportFile(QFile& File);

// Reads a list file. Throws EListFileError when the file cannot be read, is not a list, or holds
// no list at all (blank text or null). Never returns null.
std::unique_ptr<TJsonSummaryReport> ReadListFile(const QString& Path);

// Writes the list to Path as a list file. The old file is replaced only by a complete new one:
// the text goes to a temporary file beside it, which then takes its name. Throws EListFileError
// (Io or Create) when the file or its folder cannot be written.
void WriteListFile(const TJsonSummaryReport& Report, const QString& Path);

// The list's name from its path: the file name without every "RepairRequest - " and then
// every ".tzmo" (letter case counts).
QString ListNameFromPath(const QString& Path);
// "Repair Request List: " and that name.
QString ListTitleFromPath(const QString& Path);
// The file-name part of a path: the text after the last path delimiter.
QString FileNamePart(const QString& Path);
