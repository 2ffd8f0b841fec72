#include "app/PictureStore.h"

#include <QDir>
#include <QFile>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#if defined(Q_OS_UNIX)
#include <fcntl.h>
#include <unistd.h>
#endif

std::shared_ptr<TPictureStore> TPictureStore::Create()
{
#if defined(Q_OS_UNIX)
    // Empty when the folder named for temporary files does not exist.
    const QString Folder = QDir::tempPath();
    if (Folder.isEmpty())
        return nullptr;
    QByteArray Path = QFile::encodeName(Folder + QStringLiteral("/brivone-pictures-XXXXXX"));
    const int Handle = mkostemp(Path.data(), O_CLOEXEC);
    if (Handle < 0)
        return nullptr;
    // Gone from the folder at once: only this handle reaches the file, and it goes with it.
    if (unlink(Path.constData()) != 0) {
        close(Handle);
        return nullptr;
    }
    return std::shared_ptr<TPictureStore>(new TPictureStore(Handle));
#else
    return nullptr;
#endif
}

TPictureStore::~TPictureStore()
{
#if defined(Q_OS_UNIX)
    close(FHandle);
#endif
}

namespace {
// A photo's bytes go to and from the store a megabyte per call: a kernel that does not preempt
// system calls would otherwise keep a one-CPU machine's window waiting for a whole photo's copy.
constexpr qsizetype KMostAtOnce = qsizetype(1) << 20;
} // namespace

qint64 TPictureStore::Add(QByteArrayView Bytes)
{
#if defined(Q_OS_UNIX)
    const size_t Hash = qHash(Bytes);
    qint64 Offset;
    {
        std::unique_lock Lock(FMutex);
        const QList<std::pair<qint64, qsizetype>> Known = FWritten.values(Hash);
        Lock.unlock();
        for (const auto& [At, Size] : Known)
            if (const std::optional<QByteArray> Stored = Size == Bytes.size() ? Read(At, Size) : std::nullopt;
                Stored && *Stored == Bytes)
                return At;
        Lock.lock();
        Offset = FEnd;
        FEnd += Bytes.size();
    }
    for (qsizetype Done = 0; Done < Bytes.size();) {
        const ssize_t Count = pwrite(FHandle, Bytes.data() + Done,
                                     size_t(std::min(Bytes.size() - Done, KMostAtOnce)), Offset + Done);
        if (Count < 0 && errno == EINTR)
            continue;
        if (Count <= 0)
            return -1;
        Done += Count;
    }
    const std::lock_guard Lock(FMutex);
    FWritten.insert(Hash, {Offset, Bytes.size()});
    return Offset;
#else
    Q_UNUSED(Bytes);
    return -1;
#endif
}

std::optional<QByteArray> TPictureStore::Read(qint64 Offset, qsizetype Size) const
{
#if defined(Q_OS_UNIX)
    QByteArray Bytes(Size, Qt::Uninitialized);
    for (qsizetype Done = 0; Done < Size;) {
        const ssize_t Count =
            pread(FHandle, Bytes.data() + Done, size_t(std::min(Size - Done, KMostAtOnce)), Offset + Done);
        if (Count < 0 && errno == EINTR)
            continue;
        if (Count <= 0)
            return std::nullopt;
        Done += Count;
    }
    return Bytes;
#else
    Q_UNUSED(Offset);
    Q_UNUSED(Size);
    return std::nullopt;
#endif
}

TPictureBytes TPictureBytes::Keep(QByteArray Bytes, const std::shared_ptr<TPictureStore>& Store)
{
    if (!Store || Bytes.isEmpty())
        return TPictureBytes(std::move(Bytes));
    const qint64 Offset = Store->Add(Bytes);
    if (Offset < 0)
        return TPictureBytes(std::move(Bytes));
    TPictureBytes Kept;
    Kept.FStore = Store;
    Kept.FOffset = Offset;
    Kept.FSize = Bytes.size();
    return Kept;
}

std::optional<QByteArray> TPictureBytes::Read() const
{
    if (!FStore)
        return FBytes;
    return FStore->Read(FOffset, FSize);
}
