#include "platform/picture/BmpFile.h"

#include "platform/picture/PictureScale.h"

#include <algorithm>

namespace PictureWalk {

namespace {

// Qt's BMP reader gives 1-bit pictures as Mono, 4- and 8-bit ones through a palette, the others
// in 32 bits.
QImage::Format BmpFormat(int Bits, bool Alpha)
{
    if (Bits == 1)
        return QImage::Format_Mono;
    if (Bits == 4 || Bits == 8)
        return QImage::Format_Indexed8;
    return Alpha ? QImage::Format_ARGB32 : QImage::Format_RGB32;
}

} // namespace

TPictureHeader BmpHeader(const TBytes& B)
{
    if (!B.Is(0, "BM", 2) || !B.Has(14, 12))
        return Broken(QStringLiteral("its header is broken"));
    const quint32 InfoSize = B.U32(14, false);
    qint64 Width = 0, Height = 0;
    int Bits = 0;
    quint32 Compression = 0;
    bool Alpha = false;
    if (InfoSize == 12) {
        Width = B.U16(18, false);
        Height = B.U16(20, false);
        Bits = int(B.U16(24, false));
    } else {
        if (InfoSize < 40 || !B.Has(14, 40))
            return Broken(QStringLiteral("its header is broken"));
        Width = qint32(B.U32(18, false));
        Height = qint32(B.U32(22, false));
        Bits = int(B.U16(28, false));
        Compression = B.U32(30, false);
        // An alpha mask, which a header of 56 bytes or more holds: the picture may have alpha
        // (counted as if it has, which costs more to scale).
        const qint64 MaskAt = 14 + 52;
        Alpha = (Bits == 16 || Bits == 32) && B.Has(MaskAt, 4) && B.U32(MaskAt, false) != 0 &&
                (InfoSize >= 56 || Compression == 6);
    }
    Height = Height < 0 ? -Height : Height;
    if (!SizeFits(Width, Height))
        return Broken(QStringLiteral("its header gives it no pixels"));
    if (Bits != 1 && Bits != 4 && Bits != 8 && Bits != 16 && Bits != 24 && Bits != 32)
        return Broken(QStringLiteral("its header gives %1 bits a pixel").arg(Bits));
    TPictureHeader Header;
    Header.Size = QSize(int(Width), int(Height));
    Header.Format = BmpFormat(Bits, Alpha);
    Header.Frames = 1;
    // One row of the file's pixels at a time, read into a row as long as the picture's own.
    Header.ReaderMemory =
        PictureImageBytes(Header.Format, Header.Size) +
        std::max((Width * Bits + 31) / 32 * 4, PictureImageBytes(Header.Format, QSize(int(Width), 1))) +
        KReaderOverhead;
    return Header;
}

} // namespace PictureWalk
