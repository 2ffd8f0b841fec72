#include "app/ListFile.h"

#include "app/JsonSummaryReportReader.h"
#include "app/JsonSummaryReportWriter.h"

#include <QFile>
#include <QFileInfo>
#include <QHashFunctions>
#include <QSaveFile>

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
// A list of hundreds of findings is tens of megabytes of text; with full-size photos it reaches
// gigabytes, but all of that is pictures, held as their bytes. Past these sizes it is no list.
constexpr qint64 KMaxListTextBytes = qint64(1) << 30; // outside the pictures
constexpr qint64 KMaxListFileBytes = qint64(8) << 30;
// A file whose size is unknown beforehand (a pipe) is read whole, so it gets the text's limit.
constexpr qint64 KMaxSequentialBytes = KMaxListTextBytes;
// The stamp's hash is chained over blocks of this size, so that a file read in pieces hashes as
// the same bytes written at once.
constexpr qsizetype KHashBlock = qsizetype(1) << 20;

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

// Why the thing at a path, links followed, is no list file; empty for a regular file. Reading a
// FIFO waits for a writer for ever, a device (/dev/zero) never ends, a folder holds no text.
QString NotAFileReason(const QString& Path, mode_t Mode)
{
    if (S_ISREG(Mode))
        return QString();
    const char* What = S_ISDIR(Mode)                      ? "a folder"
                       : S_ISFIFO(Mode) || S_ISSOCK(Mode) ? "a pipe or socket"
                       : S_ISCHR(Mode) || S_ISBLK(Mode)   ? "a device"
                                                          : "not a regular file";
    return QStringLiteral("\"%1\" is %2, not a repair request list file.").arg(Path, QLatin1String(What));
}

QString SystemError(int Code)
{
    return QString::fromLocal8Bit(std::strerror(Code));
}

// Opens a regular file for reading, links followed; never blocks in open(2), as a FIFO with
// no writer would. Throws EListFileError for anything else.
void OpenRegularFile(QFile& File)
{
    const QString Path = File.fileName();
    const auto CannotOpen = [&Path](const QString& Why) {
        return QStringLiteral("Cannot open file \"%1\". %2").arg(Path, Why);
    };
    const int Fd = ::open(QFile::encodeName(Path).constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (Fd < 0)
        throw EListFileError(EListFileError::TKind::Io, CannotOpen(SystemError(errno)));
    struct stat Info
    {};
    QString Refusal;
    if (::fstat(Fd, &Info) != 0)
        Refusal = CannotOpen(SystemError(errno));
    else
        Refusal = NotAFileReason(Path, Info.st_mode);
    // A regular file never blocks; the reads need no special mode.
    if (Refusal.isEmpty() && ::fcntl(Fd, F_SETFL, ::fcntl(Fd, F_GETFL) & ~O_NONBLOCK) != 0)
        Refusal = CannotOpen(SystemError(errno));
    if (Refusal.isEmpty() && !File.open(Fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle))
        Refusal = CannotOpen(File.errorString());
    if (!Refusal.isEmpty()) {
        ::close(Fd);
        throw EListFileError(EListFileError::TKind::Io, Refusal);
    }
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
        if (Bytes.size() + Part.size() > KMaxSequentialBytes)
            throw TooLarge(File);
        Bytes += Part;
    }
}

// Only compared within one run of the program, and only against accidents, not attacks.
class TBlockHash
{
public:
    void Add(QByteArrayView Bytes)
    {
        if (!FPending.isEmpty()) {
            const qsizetype Take = std::min(KHashBlock - FPending.size(), Bytes.size());
            FPending.append(Bytes.first(Take));
            Bytes = Bytes.sliced(Take);
            if (FPending.size() < KHashBlock)
                return;
            FHash = qHash(QByteArrayView(FPending), FHash);
            FPending.clear();
        }
        while (Bytes.size() >= KHashBlock) {
            FHash = qHash(Bytes.first(KHashBlock), FHash);
            Bytes = Bytes.sliced(KHashBlock);
        }
        FPending.append(Bytes);
    }
    size_t Value() const { return FPending.isEmpty() ? FHash : qHash(QByteArrayView(FPending), FHash); }

private:
    size_t FHash = 0;
    QByteArray FPending;
};

size_t HashOf(QByteArrayView Bytes)
{
    TBlockHash Hash;
    Hash.Add(Bytes);
    return Hash.Value();
}

// What a read of a list file found: the list, and the size and hash of the bytes it read.
struct TReadList
{
    std::unique_ptr<TJsonSummaryReport> Report;
    qint64 Size = 0;
    size_t Hash = 0;
};

// Reads the list in a file, a piece at a time where the file has a size: the file's text is not
// held whole, only its pictures' bytes. The file is read, not mapped: another program may shorten
// it meanwhile, and a mapped page past its new end would be a signal, not an error. A file that
// changes while it is read yields what was read; the list's own rules then decide whether that is
// a list.
TReadList ReadList(QFile& File, const TListPictureShow& Show = {})
{
    TReadList Read;
    if (File.isSequential()) {
        const QByteArray Bytes = ReadSequentialBytes(File);
        Read.Size = Bytes.size();
        Read.Hash = HashOf(Bytes);
        Read.Report = ReadSummaryReportFileBytes(Bytes);
        return Read;
    }
    const qint64 Size = File.size();
    if (Size > KMaxListFileBytes)
        throw TooLarge(File);
    TBlockHash Hash;
    const TListPieceRead Piece = [&](char* To, qsizetype Max) {
        const qint64 Count = File.read(To, Max);
        if (Count < 0)
            throw ReadFailure(File);
        Hash.Add(QByteArrayView(To, qsizetype(Count)));
        Read.Size += Count;
        return qsizetype(Count);
    };
    try {
        Read.Report = ReadSummaryReportFilePieces(Size, Piece, KMaxListTextBytes, KListFilePiece, Show);
    } catch (const EJsonTooLarge&) {
        throw TooLarge(File);
    }
    Read.Hash = Hash.Value();
    return Read;
}
} // namespace

EListFileError::EListFileError(TKind Kind, const QString& Message)
    : std::runtime_error(Message.toStdString()), FKind(Kind)
{}

std::unique_ptr<TJsonSummaryReport> ReadSummaryReportFile(QFile& File)
{
    return ReadList(File).Report;
}

std::unique_ptr<TJsonSummaryReport> ReadListFile(const QString& Path, TListFileStamp* Stamp,
                                                 const TListPictureShow& Show)
{
    QFile File(Path);
    OpenRegularFile(File);
    // The time is taken before the bytes: a change while they are read then shows at the next save.
    const QDateTime Modified = File.fileTime(QFileDevice::FileModificationTime);
    TReadList Read;
    try {
        Read = ReadList(File, Show);
    } catch (const EJsonReadError& Error) {
        throw EListFileError(EListFileError::TKind::Content, Error.Message());
    }
    if (Stamp)
        *Stamp = {Path, Read.Size, Modified, Read.Hash};
    if (!Read.Report)
        throw EListFileError(EListFileError::TKind::Content,
                             QStringLiteral("The file \"%1\" holds no repair request list.").arg(Path));
    return std::move(Read.Report);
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
    TBlockHash Hash;
    qint64 Size = 0;
    const TListPieceWrite Piece = [&](QByteArrayView Bytes) {
        Hash.Add(Bytes);
        Size += Bytes.size();
        return File.write(Bytes.data(), Bytes.size()) == Bytes.size();
    };
    // The reason is taken where the write fails, before the clean-up can replace it. Without a
    // commit the temporary file goes and the old file stays.
    bool Written = WriteSummaryReportFilePieces(Report, Piece) && File.flush();
    QString Reason = Written ? QString() : SystemReason(File);
    if (Written && !File.commit()) {
        Written = false;
        Reason = SystemReason(File);
    }
    if (!Written)
        throw EListFileError(EListFileError::TKind::Io,
                             QStringLiteral("Cannot write file \"%1\". %2").arg(Path, Reason));
    return {Path, Size, QFileInfo(Path).lastModified(), Hash.Value()};
}

bool ListFileChanged(const TListFileStamp& Stamp)
{
    if (Stamp.Path.isEmpty())
        return false;
    QFile File(Stamp.Path);
    if (!File.exists())
        return false;
    try {
        OpenRegularFile(File);
    } catch (const EListFileError&) {
        return false;
    }
    if (File.size() != Stamp.Size || File.fileTime(QFileDevice::FileModificationTime) != Stamp.Modified)
        return true;
    // Same size and time: a program that keeps the time, or a clock too coarse to tell, may
    // still have changed the bytes.
    TBlockHash Hash;
    qint64 Size = 0;
    QByteArray Block(KHashBlock, Qt::Uninitialized);
    for (;;) {
        const qint64 Count = File.read(Block.data(), Block.size());
        if (Count < 0)
            return false;
        if (Count == 0)
            break;
        Hash.Add(QByteArrayView(Block.constData(), qsizetype(Count)));
        Size += Count;
    }
    return Size != Stamp.Size || Hash.Value() != Stamp.Hash;
}

QString NotAListFileReason(const QString& Path)
{
    struct stat Info
    {};
    if (::stat(QFile::encodeName(Path).constData(), &Info) != 0)
        return QString();
    return NotAFileReason(Path, Info.st_mode);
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
