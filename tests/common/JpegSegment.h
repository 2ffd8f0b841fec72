#pragma once
// JPEG segments built byte by byte, for the tests of what reads JPEG headers.

#include <QByteArray>

// A marker segment: FF, Marker, the big-endian length that counts itself, then Body.
inline QByteArray JpegSegment(uchar Marker, const QByteArray& Body)
{
    QByteArray S("\xff");
    S += char(Marker);
    S += char((Body.size() + 2) >> 8);
    S += char((Body.size() + 2) & 0xff);
    return S + Body;
}
