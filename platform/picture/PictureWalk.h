#pragma once

// What the header walks of the picture formats share: bytes read with their bounds checked, the
// figures of memory they add up, and the header of a picture that cannot be decoded. For the
// walks alone; the rest of the program goes through PictureFile.h.

#include "platform/picture/PictureHeader.h"

#include <QByteArray>

#include <algorithm>

namespace PictureWalk {

// The reader's fixed costs beside what a picture's size gives: its structures, zlib's window and
// state, Qt's handler and device. Measured below 200 KB for every format.
inline constexpr qint64 KReaderOverhead = 256 * 1024;

// Figures past any memory are held at this, so that the sums of a few of them stay exact enough
// to be refused and never overflow.
inline constexpr qint64 KMostFigure = qint64(1) << 50;

// A product of sizes, held at KMostFigure.
inline qint64 Times(qint64 A, qint64 B)
{
    if (A <= 0 || B <= 0)
        return 0;
    return A > KMostFigure / B ? KMostFigure : A * B;
}

// Bytes read with their bounds checked by the caller (Has).
struct TBytes
{
    explicit TBytes(const QByteArray& Bytes)
        : B(reinterpret_cast<const uchar*>(Bytes.constData())), Size(Bytes.size())
    {}
    TBytes(const uchar* Data, qsizetype Length) : B(Data), Size(Length) {}

    bool Has(qint64 At, qint64 Count) const
    {
        return At >= 0 && Count >= 0 && At <= Size && Count <= Size - At;
    }
    quint32 U8(qint64 At) const { return B[At]; }
    quint32 U16(qint64 At, bool Big) const
    {
        return Big ? (quint32(B[At]) << 8) | B[At + 1] : (quint32(B[At + 1]) << 8) | B[At];
    }
    quint32 U24(qint64 At) const { return B[At] | (quint32(B[At + 1]) << 8) | (quint32(B[At + 2]) << 16); }
    quint32 U32(qint64 At, bool Big) const
    {
        return Big ? (U16(At, true) << 16) | U16(At + 2, true) : (U16(At + 2, false) << 16) | U16(At, false);
    }
    bool Is(qint64 At, const char* Text, qint64 Count) const
    {
        return Has(At, Count) && std::equal(B + At, B + At + Count, reinterpret_cast<const uchar*>(Text));
    }

    const uchar* B;
    qsizetype Size;
};

inline TPictureHeader Broken(const QString& Why)
{
    TPictureHeader Header;
    Header.Problem = QStringLiteral("The picture cannot be decoded: %1").arg(Why);
    return Header;
}

// Sizes past what an int holds cannot be a QImage's.
inline bool SizeFits(qint64 Width, qint64 Height)
{
    return Width > 0 && Height > 0 && Width <= 0x7FFFFFFF && Height <= 0x7FFFFFFF;
}

} // namespace PictureWalk
