#include "app/LargeBuffer.h"

#if defined(Q_OS_LINUX)
#include <sys/mman.h>
#endif

QByteArray NewLargeBuffer(qsizetype Size)
{
    QByteArray Bytes(Size, Qt::Uninitialized);
#if defined(Q_OS_LINUX) && defined(MADV_HUGEPAGE)
    // Only a hint: nothing changes where the system does not take it.
    constexpr quintptr KLargePage = quintptr(2) << 20;
    const quintptr Begin = (quintptr(Bytes.data()) + KLargePage - 1) & ~(KLargePage - 1);
    const quintptr End = (quintptr(Bytes.data()) + quintptr(Bytes.size())) & ~(KLargePage - 1);
    if (End > Begin)
        madvise(reinterpret_cast<void*>(Begin), size_t(End - Begin), MADV_HUGEPAGE);
#endif
    return Bytes;
}
