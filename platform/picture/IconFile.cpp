#include "platform/picture/IconFile.h"

#include "platform/picture/PictureScale.h"
#include "platform/picture/PngFile.h"

#include <algorithm>

namespace PictureWalk {

namespace {

// Qt's icon reader decodes the directory's first picture: a PNG in it as a PNG, any other as a
// bitmap of at most 256 pixels a side (larger ones it refuses).
constexpr int KMostIconSide = 256;
// A PNG in an icon is decoded whole, then converted at its full size to be scaled to the size it
// is drawn: twice its pixels. Icons store PNGs of 256 pixels a side, some tools 512 or 1024; one
// of more than this is no icon's picture.
constexpr int KMostIconPngSide = 4096;

struct TIconEntry
{
    qint64 Offset = 0;
    qint64 Length = 0;
    int Width = 0;
    int Height = 0;
    int Bits = 0;
};

// The bytes of the first picture: Qt's icon reader reads no more than the directory gives.
TBytes IconPicture(const TBytes& B, const TIconEntry& Entry)
{
    return TBytes(B.B + Entry.Offset, std::min(B.Size - Entry.Offset, qsizetype(Entry.Length)));
}

bool IconEntry(const TBytes& B, TIconEntry& Entry)
{
    if (!B.Has(0, 22) || B.U16(0, false) != 0 || B.U16(2, false) != 1 || B.U16(4, false) == 0)
        return false;
    Entry.Width = int(B.U8(6));
    Entry.Height = int(B.U8(7));
    Entry.Bits = int(B.U16(12, false));
    Entry.Length = B.U32(14, false);
    Entry.Offset = B.U32(18, false);
    return B.Has(Entry.Offset, 0);
}

} // namespace

TPictureHeader IconHeader(const TBytes& B)
{
    TIconEntry Entry;
    if (!IconEntry(B, Entry))
        return Broken(QStringLiteral("its directory is broken"));
    const TBytes Picture = IconPicture(B, Entry);
    TPictureHeader Header;
    if (Picture.Is(0, KPngSignature, 8)) {
        // Qt's PNG reader reads all of it: the icon's reader scales it after.
        Header = PngHeader(Picture);
        Header.ScalesWhileDecoding = false;
        if (Header.Size.width() > KMostIconPngSide || Header.Size.height() > KMostIconPngSide)
            return Broken(QStringLiteral("its picture is not an icon's size"));
    } else {
        if (!Picture.Has(0, 40))
            return Broken(QStringLiteral("its picture's header is broken"));
        const int Bits = Picture.U16(14, false) ? int(Picture.U16(14, false)) : Entry.Bits;
        const qint64 Colours = Picture.U32(32, false) ? qint64(Picture.U32(32, false))
                               : Bits <= 8            ? 1 << Bits
                                                      : 0;
        if (Bits != 1 && Bits != 4 && Bits != 8 && Bits != 16 && Bits != 24 && Bits != 32)
            return Broken(QStringLiteral("its picture has %1 bits a pixel").arg(Bits));
        const bool Palette = Bits <= 8;
        if (Palette && Colours > 256)
            return Broken(QStringLiteral("its picture has more than 256 colours"));
        const qint64 Width = Entry.Width ? Entry.Width : qint32(Picture.U32(4, false));
        const qint64 Height = Entry.Height ? Entry.Height : qint32(Picture.U32(8, false)) / 2;
        if (Width <= 0 || Height <= 0 || Width > KMostIconSide || Height > KMostIconSide)
            return Broken(QStringLiteral("its picture is not an icon's size"));
        Header.Size = QSize(int(Width), int(Height));
        Header.Format = QImage::Format_ARGB32_Premultiplied;
        // The picture as read, its mask, and the picture with the mask applied, each in 32 bits
        // at most.
        Header.ReaderMemory = 3 * PictureImageBytes(QImage::Format_ARGB32, Header.Size) +
                              PictureImageBytes(QImage::Format_Mono, Header.Size) + KReaderOverhead;
    }
    Header.Frames = int(B.U16(4, false));
    // The copy holds the directory of one entry and its picture (a PNG without its text).
    const bool Png = Picture.Is(0, KPngSignature, 8);
    const qint64 Data = Png ? (Header.DecoderCopy ? Header.DecoderCopy : Picture.Size) : Picture.Size;
    Header.DecoderCopy = 22 + Data;
    // The icon's reader reads a PNG's bytes into two copies of its own, held while it decodes.
    if (Png)
        Header.ReaderMemory += 2 * Data;
    return Header;
}

QByteArray IconForDecoder(const TBytes& B, QString* Problem)
{
    TIconEntry Entry;
    if (!IconEntry(B, Entry))
        return QByteArray(reinterpret_cast<const char*>(B.B), B.Size);
    const TBytes Picture = IconPicture(B, Entry);
    // The directory of one icon, its picture right after it, made in one block of its size.
    constexpr qsizetype KDirectory = 22;
    QByteArray Copy;
    if (Picture.Is(0, KPngSignature, 8)) {
        Copy = PngForDecoder(Picture, Problem, nullptr, KDirectory);
        if (Copy.isEmpty())
            return {};
    } else {
        Copy.reserve(KDirectory + Picture.Size);
        Copy.resize(KDirectory, '\0');
        Copy.append(reinterpret_cast<const char*>(Picture.B), Picture.Size);
    }
    std::copy(B.B, B.B + 18, Copy.data());
    Copy[4] = 1;
    Copy[5] = 0;
    const quint32 Length = quint32(Copy.size() - KDirectory);
    for (int I = 0; I < 4; ++I) {
        Copy[14 + I] = char((Length >> (8 * I)) & 0xFF);
        Copy[18 + I] = char((KDirectory >> (8 * I)) & 0xFF);
    }
    return Copy;
}

} // namespace PictureWalk
