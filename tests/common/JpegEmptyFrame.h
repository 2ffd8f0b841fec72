#pragma once
// JPEG frames of any size in a few hundred bytes, for the tests of what decodes them.

#include "JpegSegment.h"
#include "LibjpegEncode.h"

#include <QByteArray>

#include <vector>

// A frame of any size in a few hundred bytes: its tables, the frame header, one scan header
// whose data end at once, and the end. libjpeg takes every block of such a scan as zero.
// ScanComponents names the first so many components; a progressive scan is a DC scan.
inline QByteArray EmptyFrame(uchar Marker, int Width, int Height, const std::vector<TSampling>& Sampling,
                             int ScanComponents)
{
    const int Components = int(Sampling.size());
    QByteArray Frame;
    Frame += char(8);
    Frame += char(Height >> 8);
    Frame += char(Height & 0xFF);
    Frame += char(Width >> 8);
    Frame += char(Width & 0xFF);
    Frame += char(Components);
    for (int C = 0; C < Components; ++C)
        Frame +=
            QByteArray(1, char(C + 1)) + char((Sampling[size_t(C)].H << 4) | Sampling[size_t(C)].V) + char(0);
    QByteArray Scan;
    Scan += char(ScanComponents);
    for (int C = 0; C < ScanComponents; ++C)
        Scan += QByteArray(1, char(C + 1)) + char(0);
    const bool Progressive = (Marker & 0x03) == 0x02;
    Scan += QByteArray(1, char(0)) + char(Progressive ? 0 : 63) + char(0);
    // One code of one bit: a DC difference of 0, an end of block.
    const QByteArray OneCode = QByteArray(1, char(0)) + QByteArray(1, char(1)) + QByteArray(15, char(0));
    return QByteArray("\xff\xd8", 2) + JpegSegment(0xDB, QByteArray(1, char(0)) + QByteArray(64, char(1))) +
           JpegSegment(0xC4, QByteArray(1, char(0x00)) + OneCode.mid(1) + QByteArray(1, char(0))) +
           JpegSegment(0xC4, QByteArray(1, char(0x10)) + OneCode.mid(1) + QByteArray(1, char(0))) +
           JpegSegment(Marker, Frame) + JpegSegment(0xDA, Scan) + QByteArray("\xff\xd9", 2);
}
