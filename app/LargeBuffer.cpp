/*
 * Allocates uninitialised byte and text buffers and, on Linux with MADV_HUGEPAGE, advises large
 * pages for their aligned interior; buffers under 8 MiB get no advice.
 */
#include "app/LargeBuffer.h"

#if defined(Q_OS_LINUX)
#include <sys/mman.h>
#endif

void AdviseLargePages([[maybe_unused]] void* Data, [[maybe_unused]] qsizetype Size)
{
#if defined(Q_OS_LINUX) && defined(MADV_HUGEPAGE)
    constexpr quintptr KLargePage = quintptr(2) << 20;
    // A buffer of a few pages gains little and may cost memory rounded up to a large page.
    if (Size < qsizetype(4 * KLargePage))
        return;
    // Begin rounds up and End rounds down, so only whole 2 MiB pages inside the buffer are
    // advised: Data 0x100000 with 10 MiB gives 0x200000 to 0xA00000.
    const quintptr Begin = (quintptr(Data) + KLargePage - 1) & ~(KLargePage - 1);
    const quintptr End = (quintptr(Data) + quintptr(Size)) & ~(KLargePage - 1);
    if (End > Begin)
        madvise(reinterpret_cast<void*>(Begin), size_t(End - Begin), MADV_HUGEPAGE);
#endif
}

QByteArray NewLargeBuffer(qsizetype Size)
{
    QByteArray Bytes(Size, Qt::Uninitialized);
    AdviseLargePages(Bytes.data(), Bytes.size());
    return Bytes;
}

QString NewLargeString(qsizetype Size)
{
    QString Text(Size, Qt::Uninitialized);
    // The advice takes bytes, so units are scaled by the size of a QChar.
    AdviseLargePages(Text.data(), Text.size() * qsizetype(sizeof(QChar)));
    return Text;
}
