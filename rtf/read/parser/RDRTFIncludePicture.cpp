/*
 * Resolves a file name given by a field to a real path inside BasePath, then reads that file with
 * POSIX calls. RDIncludePicturePath comes first and rejects unsafe names before it resolves links.
 * RDReadIncludedPictureFile then checks the opened file before reading it.
 */
#include "rtf/read/parser/RDRTFIncludePicture.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

QString RDIncludePicturePath(const QString& Name, const QString& BasePath)
{
    if (BasePath.isEmpty() || Name.isEmpty())
        return {};
    QString Relative = Name;
    Relative.replace(u'\\', u'/');
    // Backslashes have already become slashes, so a leading backslash is caught by the slash test.
    if (Relative.contains(u':') || Relative.startsWith(u'/') || Relative.contains(QChar(0)))
        return {};
    const QStringList Parts = Relative.split(u'/', Qt::SkipEmptyParts);
    if (Parts.isEmpty() || Parts.contains(QStringLiteral("..")))
        return {};
    const QString Base = QFileInfo(BasePath).canonicalFilePath();
    if (Base.isEmpty())
        return {};
    const QString Real = QFileInfo(QDir(Base).filePath(Relative)).canonicalFilePath();
    // The trailing slash stops a sibling such as /docs2 from passing as inside /docs.
    const QString Inside = Base.endsWith(u'/') ? Base : Base + u'/';
    if (Real.isEmpty() || !Real.startsWith(Inside) || !QFileInfo(Real).isFile())
        return {};
    return Real;
}

bool RDReadIncludedPictureFile(const QString& Path, qsizetype MaxBytes, QByteArray& Bytes)
{
    Bytes.clear();
    // Not blocking on a pipe, not following a link that took the file's place.
    const int Fd =
        ::open(QFile::encodeName(Path).constData(), O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC);
    if (Fd < 0)
        return false;
    struct stat Info = {};
    // Type and size are checked on the opened descriptor, so they describe the bytes that are then
    // read.
    bool Ok = ::fstat(Fd, &Info) == 0 && S_ISREG(Info.st_mode) && Info.st_size <= MaxBytes;
    if (Ok) {
        Bytes.resize(static_cast<qsizetype>(Info.st_size));
        qsizetype Done = 0;
        while (Ok && Done < Bytes.size()) {
            const ssize_t N = ::read(Fd, Bytes.data() + Done, static_cast<size_t>(Bytes.size() - Done));
            // A read of 0 bytes means the file shrank after fstat; that case and an error both
            // fail, and Bytes is cleared.
            if (N <= 0)
                Ok = false;
            else
                Done += N;
        }
    }
    ::close(Fd);
    if (!Ok)
        Bytes.clear();
    return Ok;
}
