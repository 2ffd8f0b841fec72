#include "app/ListFile.h"

#include "app/JsonSummaryReportReader.h"
#include "app/JsonSummaryReportWriter.h"
#include "app/LargeBuffer.h"

#include <QFile>
#include <QFileInfo>
#include <QHashFunctions>
#include <QSaveFile>

#include <cerrno>
#include <cstring>

namespace {
// A list of hundreds of findings with their pictures is tens of megabytes; far more is no list.
constexpr qint64 KMaxListFileBytes = qint64(1) << 30;

// Why a write failed, in the system's words ("No space left on device").
QString SystemReason(const QFileDevice& File)
{
    const int Code = errno;
    const QString Reason = File.errorString();
    if (Code != 0 && (Reason.isEmpty() || Reason == QLatin1String("Unknown error")))
        return QString::fromLocal8Bit(std::strerror(Code));
    return Reason;
}

EListFileError ReadFailure(const QFile& File)
{
    return EListFileError(
        EListFileError::TKind::Io,
        QStringLiteral("Cannot read file \"%1\". %2").arg(File.fileName(), File.errorString()));
}

EListFileError TooLarge(const QFile& File)
{
    return EListFileError(
        EListFileError::TKind::Content,
        QStringLiteral("The file \"%1\" is too large to be a repair request list.").arg(File.fileName()));
}

// A pipe or the like has no size to take beforehand.
QByteArray ReadSequentialBytes(QFile& File)
{
    QByteArray Bytes;
    for (;;) {
        const QByteArray Part = File.read(qint64(1) << 20);
        if (File.error() != QFileDevice::NoError)
            throw ReadFailure(File);
        if (Part.isEmpty())
            return Bytes;
        if (Bytes.size() + Part.size() > KMaxListFileBytes)
            throw TooLarge(File);
        Bytes += Part;
    }
}

// The file's bytes in one buffer of our own. The file is read, not mapped: another program may
// shorten it while the list is open, and a mapped page past its new end would be a signal, not
// an error. A file that changes while it is read yields what was read; the list's own rules
// then decide whether that is a list.
QByteArray ReadFileBytes(QFile& File)
{
    if (File.isSequential())
        return ReadSequentialBytes(File);
    const qint64 Size = File.size();
    if (Size > KMaxListFileBytes)
        throw TooLarge(File);
    QByteArray Bytes = NewLargeBuffer(qsizetype(Size));
    qint64 Got = 0;
    while (Got < Size) {
        const qint64 Count = File.read(Bytes.data() + Got, Size - Got);
        if (Count < 0)
            throw ReadFailure(File);
        if (Count == 0)
            break;
        Got += Count;
    }
    Bytes.truncate(qsizetype(Got));
    return Bytes;
}
// Only compared within one run of the program, and only against accidents, not attacks.
size_t HashOf(QByteArrayView Bytes)
{
    return qHash(Bytes, 0);
}
} // namespace

EListFileError::EListFileError(TKind Kind, const QString& Message)
    : std::runtime_error(Message.toStdString()), FKind(Kind)
{}

std::unique_ptr<TJsonSummaryReport> ReadSummaryReportFile(QFile& File)
{
    return ReadSummaryReportFileBytes(ReadFileBytes(File));
}

std::unique_ptr<TJsonSummaryReport> ReadListFile(const QString& Path, TListFileStamp* Stamp)
{
    QFile File(Path);
    if (!File.open(QIODevice::ReadOnly))
        throw EListFileError(EListFileError::TKind::Io,
                             QStringLiteral("Cannot open file \"%1\". %2").arg(Path, File.errorString()));
    // The time is taken before the bytes: a change while they are read then shows at the next save.
    const QDateTime Modified = File.fileTime(QFileDevice::FileModificationTime);
    QByteArray Bytes = ReadFileBytes(File);
    if (Stamp)
        *Stamp = {Path, Bytes.size(), Modified, HashOf(Bytes)};
    std::unique_ptr<TJsonSummaryReport> Report;
    try {
        Report = ReadSummaryReportFileBytes(Bytes);
    } catch (const EJsonReadError& Error) {
        throw EListFileError(EListFileError::TKind::Content, Error.Message());
    }
    if (!Report)
        throw EListFileError(EListFileError::TKind::Content,
                             QStringLiteral("The file \"%1\" holds no repair request list.").arg(Path));
    return Report;
}

TListFileStamp WriteListFile(const TJsonSummaryReport& Report, const QString& Path)
{
    const QFileInfo Info(Path);
    // Replacing the file by renaming would go around a read-only file; refuse as writing would.
    if (Info.exists() && (!Info.isFile() || !Info.isWritable()))
        throw EListFileError(EListFileError::TKind::Io,
                             QStringLiteral("Cannot create file \"%1\". Access is denied.").arg(Path));
    QSaveFile File(Path);
    if (!File.open(QIODevice::WriteOnly))
        throw EListFileError(EListFileError::TKind::Create,
                             QStringLiteral("Cannot create file \"%1\". %2").arg(Path, File.errorString()));
    const QByteArray Bytes = WriteSummaryReportFileBytes(Report);
    // The reason is taken where the write fails, before the clean-up can replace it. Without a
    // commit the temporary file goes and the old file stays.
    bool Written = File.write(Bytes) == Bytes.size() && File.flush();
    QString Reason = Written ? QString() : SystemReason(File);
    if (Written && !File.commit()) {
        Written = false;
        Reason = SystemReason(File);
    }
    if (!Written)
        throw EListFileError(EListFileError::TKind::Io,
                             QStringLiteral("Cannot write file \"%1\". %2").arg(Path, Reason));
    return {Path, Bytes.size(), QFileInfo(Path).lastModified(), HashOf(Bytes)};
}

bool ListFileChanged(const TListFileStamp& Stamp)
{
    if (Stamp.Path.isEmpty())
        return false;
    QFile File(Stamp.Path);
    if (!File.exists() || !File.open(QIODevice::ReadOnly))
        return false;
    if (File.size() != Stamp.Size || File.fileTime(QFileDevice::FileModificationTime) != Stamp.Modified)
        return true;
    // Same size and time: a program that keeps the time, or a clock too coarse to tell, may
    // still have changed the bytes.
    try {
        const QByteArray Bytes = ReadFileBytes(File);
        return Bytes.size() != Stamp.Size || HashOf(Bytes) != Stamp.Hash;
    } catch (const EListFileError&) {
        return false;
    }
}

QString FileNamePart(const QString& Path)
{
    const qsizetype Slash = Path.lastIndexOf(u'/');
    return Slash < 0 ? Path : Path.mid(Slash + 1);
}

QString ListNameFromPath(const QString& Path)
{
    QString Name = FileNamePart(Path);
    Name.remove(QStringLiteral("RepairRequest - "), Qt::CaseSensitive);
    Name.remove(QStringLiteral(".tzmo"), Qt::CaseSensitive);
    return Name;
}

QString ListTitleFromPath(const QString& Path)
{
    return QStringLiteral("Repair Request List: %1").arg(ListNameFromPath(Path));
}
