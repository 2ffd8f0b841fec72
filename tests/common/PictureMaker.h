#pragma once

// Picture files of every format and layout the program reads, made in memory. Their pixels are
// zeros (a PNG's filter bytes too), so that large ones compress to little and cost little to make;
// what they test is the size and layout the decoder meets, not the content.

#include <QBuffer>
#include <QByteArray>
#include <QImage>
#include <QImageWriter>
#include <QSize>
#include <QtEndian>

#include <zlib.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <vector>

namespace PictureMaker {

inline void Put16(QByteArray& B, quint32 V, bool Big = false)
{
    const char Bytes[2] = {char(Big ? V >> 8 : V), char(Big ? V : V >> 8)};
    B.append(Bytes, 2);
}

inline void Put32(QByteArray& B, quint32 V, bool Big = false)
{
    if (Big) {
        Put16(B, V >> 16, true);
        Put16(B, V & 0xFFFF, true);
    } else {
        Put16(B, V & 0xFFFF);
        Put16(B, V >> 16);
    }
}

// A zlib stream of Count zero bytes, made a piece at a time.
inline QByteArray DeflatedZeros(qint64 Count, int Level = 1)
{
    z_stream Z{};
    deflateInit(&Z, Level);
    std::vector<unsigned char> In(1 << 20, 0), Out(1 << 16);
    QByteArray Result;
    int Flush = Z_NO_FLUSH;
    do {
        const qint64 Piece = std::min<qint64>(Count, qint64(In.size()));
        Count -= Piece;
        Z.next_in = In.data();
        Z.avail_in = uInt(Piece);
        Flush = Count == 0 ? Z_FINISH : Z_NO_FLUSH;
        do {
            Z.next_out = Out.data();
            Z.avail_out = uInt(Out.size());
            deflate(&Z, Flush);
            Result.append(reinterpret_cast<const char*>(Out.data()), qsizetype(Out.size() - Z.avail_out));
        } while (Z.avail_out == 0);
    } while (Flush != Z_FINISH);
    deflateEnd(&Z);
    return Result;
}

inline QByteArray Deflated(const QByteArray& Data)
{
    uLongf Size = compressBound(uLong(Data.size()));
    QByteArray Out(qsizetype(Size), '\0');
    compress(reinterpret_cast<Bytef*>(Out.data()), &Size, reinterpret_cast<const Bytef*>(Data.constData()),
             uLong(Data.size()));
    Out.resize(qsizetype(Size));
    return Out;
}

// ------------------------------------------------------------------ PNG

inline QByteArray PngChunk(const char* Type, const QByteArray& Data)
{
    QByteArray C;
    Put32(C, quint32(Data.size()), true);
    QByteArray Body = QByteArray(Type, 4) + Data;
    C += Body;
    Put32(C, quint32(crc32(0, reinterpret_cast<const Bytef*>(Body.constData()), uInt(Body.size()))), true);
    return C;
}

struct TPng
{
    int Width = 16;
    int Height = 16;
    int Depth = 8;
    // 0 grey, 2 RGB, 3 palette, 4 grey and alpha, 6 RGBA.
    int ColourType = 6;
    bool Interlaced = false;
    bool Transparency = false;
    // zTXt chunks of this many bytes of text each.
    int TextChunks = 0;
    int TextBytes = 0;
};

inline int PngChannels(int ColourType)
{
    return ColourType == 2 ? 3 : ColourType == 4 ? 2 : ColourType == 6 ? 4 : 1;
}

// The bytes of the filtered rows, every pass of an interlaced picture.
inline qint64 PngRawBytes(const TPng& P)
{
    const auto Rows = [&](qint64 W, qint64 H) {
        return W > 0 && H > 0 ? H * (1 + (W * PngChannels(P.ColourType) * P.Depth + 7) / 8) : 0;
    };
    if (!P.Interlaced)
        return Rows(P.Width, P.Height);
    static constexpr int KPasses[7][4] = {{0, 0, 8, 8}, {4, 0, 8, 8}, {0, 4, 4, 8}, {2, 0, 4, 4},
                                          {0, 2, 2, 4}, {1, 0, 2, 2}, {0, 1, 1, 2}};
    qint64 Sum = 0;
    for (const auto& Pass : KPasses)
        Sum +=
            Rows((P.Width - Pass[0] + Pass[2] - 1) / Pass[2], (P.Height - Pass[1] + Pass[3] - 1) / Pass[3]);
    return Sum;
}

// The signature and the header chunk of a PNG of P's size and kind.
inline QByteArray PngStart(const TPng& P)
{
    QByteArray Header;
    Put32(Header, quint32(P.Width), true);
    Put32(Header, quint32(P.Height), true);
    Header.append(char(P.Depth))
        .append(char(P.ColourType))
        .append('\0')
        .append('\0')
        .append(char(P.Interlaced));
    return QByteArray("\x89PNG\r\n\x1a\n", 8) + PngChunk("IHDR", Header);
}

inline QByteArray Png(const TPng& P)
{
    QByteArray File = PngStart(P);
    if (P.ColourType == 3) {
        QByteArray Palette;
        for (int I = 0; I < (1 << P.Depth); ++I)
            Palette.append(char(I)).append(char(255 - I)).append(char(I * 7));
        File += PngChunk("PLTE", Palette);
    }
    if (P.Transparency)
        File += PngChunk("tRNS", QByteArray(P.ColourType == 2 ? 6 : P.ColourType == 0 ? 2 : 1, '\0'));
    for (int I = 0; I < P.TextChunks; ++I)
        File += PngChunk("zTXt", QByteArray("Comment\0\0", 9) + DeflatedZeros(P.TextBytes, 9));
    File += PngChunk("IDAT", DeflatedZeros(PngRawBytes(P)));
    return File + PngChunk("IEND", {});
}

// ------------------------------------------------------------------ BMP

struct TBmp
{
    int Width = 16;
    int Height = 16;
    int Bits = 24;
    // Run-length coded (8 and 4 bits only).
    bool Rle = false;
    bool TopDown = false;
};

inline QByteArray BmpRleRows(const TBmp& P)
{
    QByteArray Data;
    for (int Y = 0; Y < P.Height; ++Y) {
        for (int Left = P.Width; Left > 0; Left -= 255)
            Data.append(char(std::min(Left, 255))).append('\0');
        Data.append('\0').append('\0');
    }
    return Data.append('\0').append('\1');
}

// The info header (40 bytes), palette and pixels of a bitmap; Height as the header gives it.
inline QByteArray BmpBody(const TBmp& P, int Height)
{
    const int Colours = P.Bits <= 8 ? 1 << P.Bits : 0;
    const qint64 Stride = (qint64(P.Width) * P.Bits + 31) / 32 * 4;
    const QByteArray Pixels = P.Rle ? BmpRleRows(P) : QByteArray(qsizetype(Stride * P.Height), '\0');
    QByteArray B;
    Put32(B, 40);
    Put32(B, quint32(P.Width));
    Put32(B, quint32(Height));
    Put16(B, 1);
    Put16(B, quint32(P.Bits));
    Put32(B, P.Rle ? (P.Bits == 8 ? 1 : 2) : 0);
    Put32(B, quint32(Pixels.size()));
    Put32(B, 2835);
    Put32(B, 2835);
    Put32(B, quint32(Colours));
    Put32(B, 0);
    for (int I = 0; I < Colours; ++I)
        Put32(B, quint32(I * 0x010101));
    return B + Pixels;
}

inline QByteArray Bmp(const TBmp& P)
{
    const QByteArray Body = BmpBody(P, P.TopDown ? -P.Height : P.Height);
    QByteArray File("BM");
    Put32(File, quint32(14 + Body.size()));
    Put32(File, 0);
    Put32(File, quint32(14 + 40 + (P.Bits <= 8 ? 4 << P.Bits : 0)));
    return File + Body;
}

// ------------------------------------------------------------------ ICO

// An icon of one picture: a bitmap (with its mask) or a PNG; the directory says DirWidth x
// DirHeight (0 for 256).
inline QByteArray Icon(const QByteArray& Picture, int DirWidth, int DirHeight, int Bits, int Entries = 1)
{
    QByteArray File;
    Put16(File, 0);
    Put16(File, 1);
    Put16(File, quint32(Entries));
    for (int I = 0; I < Entries; ++I) {
        File.append(char(DirWidth)).append(char(DirHeight)).append('\0').append('\0');
        Put16(File, 1);
        Put16(File, quint32(Bits));
        Put32(File, quint32(Picture.size()));
        Put32(File, quint32(6 + 16 * Entries));
    }
    return File + Picture;
}

// A bitmap as an icon stores it: twice its height, the mask's rows after the colours.
inline QByteArray IconBitmap(int Width, int Height, int Bits)
{
    TBmp P{Width, Height, Bits};
    QByteArray Body = BmpBody(P, Height * 2);
    return Body + QByteArray(qsizetype((Width + 31) / 32 * 4 * Height), '\0');
}

// ------------------------------------------------------------------ GIF

struct TGifFrame
{
    int Left = 0, Top = 0, Width = 0, Height = 0;
    int Disposal = 0;
    bool Transparent = false;
};

// LZW codes of Count zero pixels of a four-colour palette, in sub-blocks.
inline QByteArray GifZeros(qint64 Count)
{
    constexpr int KMin = 2, KClear = 4, KEnd = 5;
    std::vector<quint16> Next(4096, 0);
    QByteArray Out;
    quint32 Bits = 0;
    int Held = 0, Size = KMin + 1, Free = KEnd + 1;
    const auto Emit = [&](int Code) {
        Bits |= quint32(Code) << Held;
        Held += Size;
        for (; Held >= 8; Held -= 8, Bits >>= 8)
            Out.append(char(Bits & 0xFF));
    };
    Emit(KClear);
    int Current = 0;
    for (qint64 I = 1; I < Count; ++I) {
        // Every pixel is zero: the child of a string is the string one longer.
        if (Next[Current]) {
            Current = Next[Current];
            continue;
        }
        Emit(Current);
        if (Free < 4096) {
            Next[Current] = quint16(Free++);
            if (Free >= (1 << Size) && Size < 12)
                ++Size;
        } else {
            Emit(KClear);
            std::fill(Next.begin(), Next.end(), 0);
            Size = KMin + 1;
            Free = KEnd + 1;
        }
        Current = 0;
    }
    Emit(Current);
    Emit(KEnd);
    if (Held > 0)
        Out.append(char(Bits & 0xFF));
    QByteArray Blocks(1, char(KMin));
    for (qsizetype At = 0; At < Out.size(); At += 255) {
        const qsizetype N = std::min<qsizetype>(255, Out.size() - At);
        Blocks.append(char(N)).append(Out.constData() + At, N);
    }
    return Blocks.append('\0');
}

inline QByteArray Gif(int ScreenWidth, int ScreenHeight, const std::vector<TGifFrame>& Frames)
{
    QByteArray File("GIF89a");
    Put16(File, quint32(ScreenWidth));
    Put16(File, quint32(ScreenHeight));
    File.append(char(0x81)).append('\0').append('\0');
    File.append("\0\0\0\xff\xff\xff\x80\x80\x80\x40\x40\x40", 12);
    if (Frames.size() > 1)
        File.append("\x21\xff\x0bNETSCAPE2.0\x03\x01\0\0\0", 19);
    for (const TGifFrame& F : Frames) {
        File.append("\x21\xf9\x04", 3).append(char((F.Disposal << 2) | (F.Transparent ? 1 : 0)));
        File.append("\x0a\0\x01\0", 4);
        File.append(',');
        Put16(File, quint32(F.Left));
        Put16(File, quint32(F.Top));
        Put16(File, quint32(F.Width));
        Put16(File, quint32(F.Height));
        File.append('\0');
        File += GifZeros(qint64(F.Width) * F.Height);
    }
    return File.append(';');
}

// ------------------------------------------------------------------ TIFF

struct TTiff
{
    int Width = 16;
    int Height = 16;
    int Bits = 8;
    int Samples = 3;
    // 0 white is zero, 1 black is zero, 2 RGB, 3 palette.
    int Photometric = 2;
    // 1 unsigned integers, 3 floating point.
    int SampleFormat = 1;
    // 1 samples of a pixel together, 2 each in its own plane.
    int Planar = 1;
    int RowsPerStrip = 0;
    // Tiles of this size instead of strips when set.
    int TileWidth = 0;
    int TileHeight = 0;
    // Extra sample: 1 associated alpha, 2 unassociated.
    int ExtraSample = 2;
    int Pages = 1;
    int Orientation = 1;
    // An ImageDescription field's text, when not empty.
    QByteArray Description = {};
    // The compression, and the coder of a strip or tile of Bytes zero bytes, Width x Rows pixels:
    // PackBits when none is given.
    int Compression = 32773;
    std::function<QByteArray(qint64 Bytes, int Width, int Rows)> Coder = {};
};

// A zstd frame of Count zero bytes in blocks of one byte repeated, its window 2^WindowLog bytes;
// the frame says nothing of its content's size.
inline QByteArray ZstdZeros(qint64 Count, int WindowLog = 20)
{
    QByteArray Frame("\x28\xb5\x2f\xfd\x00", 5);
    Frame.append(char((WindowLog - 10) << 3));
    do {
        const qint64 Block = std::min<qint64>(Count, 128 * 1024);
        Count -= Block;
        const quint32 Header = quint32(Block << 3) | (1 << 1) | (Count == 0 ? 1 : 0);
        Frame.append(char(Header & 0xFF)).append(char((Header >> 8) & 0xFF)).append(char(Header >> 16));
        Frame.append('\0');
    } while (Count > 0);
    return Frame;
}

// An xz stream of one block of Count zero bytes, stored in LZMA2 chunks without compression, with
// the dictionary that the LZMA2 property Dictionary gives (2^(Dictionary / 2 + 12) bytes for an
// even one).
inline QByteArray XzZeros(qint64 Count, int Dictionary = 16)
{
    const auto Crc = [](const QByteArray& Bytes) {
        return quint32(crc32(0, reinterpret_cast<const Bytef*>(Bytes.constData()), uInt(Bytes.size())));
    };
    const auto Number = [](QByteArray& To, quint64 Value) {
        for (; Value >= 0x80; Value >>= 7)
            To.append(char((Value & 0x7F) | 0x80));
        To.append(char(Value));
    };
    // No check.
    const QByteArray Flags("\0\0", 2);
    QByteArray Stream("\xfd"
                      "7zXZ\0",
                      6);
    Stream += Flags;
    Put32(Stream, Crc(Flags));
    // A block header of one filter, LZMA2, padded to eight bytes.
    QByteArray Block("\x02\x00\x21\x01", 4);
    Block.append(char(Dictionary)).append(3, '\0');
    Put32(Block, Crc(Block));
    for (qint64 Left = Count, First = 1; Left > 0; First = 0) {
        const qint64 Chunk = std::min<qint64>(Left, 65536);
        Left -= Chunk;
        // The first chunk resets the dictionary.
        Block.append(char(First ? 1 : 2)).append(char((Chunk - 1) >> 8)).append(char((Chunk - 1) & 0xFF));
        Block.append(qsizetype(Chunk), '\0');
    }
    Block.append('\0');
    const qint64 Unpadded = Block.size();
    Block.append(qsizetype((4 - Block.size() % 4) % 4), '\0');
    Stream += Block;
    QByteArray Index(1, '\0');
    Number(Index, 1);
    Number(Index, quint64(Unpadded));
    Number(Index, quint64(Count));
    Index.append(qsizetype((4 - Index.size() % 4) % 4), '\0');
    Put32(Index, Crc(Index));
    Stream += Index;
    QByteArray Footer;
    Put32(Footer, quint32(Index.size() / 4 - 1));
    Footer += Flags;
    QByteArray Tail;
    Put32(Tail, Crc(Footer));
    return Stream + Tail + Footer + QByteArray("YZ", 2);
}

// A WebP picture of Width x Rows black pixels, lossless or lossy, with alpha or without.
inline QByteArray WebpBlack(int Width, int Rows, bool Lossless, bool Alpha)
{
    QImage Image(Width, Rows, Alpha ? QImage::Format_ARGB32 : QImage::Format_RGB32);
    Image.fill(Alpha ? qRgba(0, 0, 0, 128) : qRgb(0, 0, 0));
    QBuffer Buffer;
    Buffer.open(QIODevice::WriteOnly);
    QImageWriter Writer(&Buffer, "webp");
    Writer.setQuality(Lossless ? 100 : 80);
    Writer.write(Image);
    return Buffer.data();
}

// PackBits codes of one row of Count zero bytes.
inline QByteArray PackBitsZeros(qint64 Count)
{
    QByteArray Row;
    for (; Count >= 128; Count -= 128)
        Row.append(char(-127)).append('\0');
    if (Count >= 2)
        Row.append(char(1 - Count)).append('\0');
    else if (Count == 1)
        Row.append('\0').append('\0');
    return Row;
}

inline QByteArray Tiff(const TTiff& P)
{
    const bool Tiled = P.TileWidth > 0;
    const int PerPixel = P.Planar == 2 ? 1 : P.Samples;
    const int Planes = P.Planar == 2 ? P.Samples : 1;
    const int BlockWidth = Tiled ? P.TileWidth : P.Width;
    const int BlockRows =
        Tiled ? P.TileHeight : (P.RowsPerStrip > 0 ? std::min(P.RowsPerStrip, P.Height) : P.Height);
    const int Across = Tiled ? (P.Width + P.TileWidth - 1) / P.TileWidth : 1;
    const int Down = (P.Height + BlockRows - 1) / BlockRows;
    const int Blocks = Across * Down * Planes;
    QByteArray Block;
    const qint64 RowBytes = (qint64(BlockWidth) * PerPixel * P.Bits + 7) / 8;
    if (P.Coder) {
        Block = P.Coder(RowBytes * BlockRows, BlockWidth, BlockRows);
    } else {
        const QByteArray Row = PackBitsZeros(RowBytes);
        for (int Y = 0; Y < BlockRows; ++Y)
            Block += Row;
    }
    // Every block is the same: one copy of it serves them all.
    struct TEntry
    {
        quint16 Tag, Type;
        quint32 Count;
        QByteArray Values;
    };
    std::vector<TEntry> Entries;
    const auto Shorts = [](std::vector<quint32> V) {
        QByteArray B;
        for (quint32 X : V)
            Put16(B, X);
        return B;
    };
    const auto Longs = [](std::vector<quint32> V) {
        QByteArray B;
        for (quint32 X : V)
            Put32(B, X);
        return B;
    };
    const int BlockAt = 8;
    Entries.push_back({256, 4, 1, Longs({quint32(P.Width)})});
    Entries.push_back({257, 4, 1, Longs({quint32(P.Height)})});
    Entries.push_back({258, 3, quint32(P.Samples), Shorts(std::vector<quint32>(P.Samples, P.Bits))});
    Entries.push_back({259, 3, 1, Shorts({quint32(P.Compression)})});
    Entries.push_back({262, 3, 1, Shorts({quint32(P.Photometric)})});
    if (!P.Description.isEmpty())
        Entries.push_back({270, 2, quint32(P.Description.size() + 1), P.Description + '\0'});
    if (!Tiled)
        Entries.push_back({273, 4, quint32(Blocks), Longs(std::vector<quint32>(Blocks, BlockAt))});
    Entries.push_back({274, 3, 1, Shorts({quint32(P.Orientation)})});
    Entries.push_back({277, 3, 1, Shorts({quint32(P.Samples)})});
    if (!Tiled) {
        Entries.push_back({278, 4, 1, Longs({quint32(BlockRows)})});
        Entries.push_back(
            {279, 4, quint32(Blocks), Longs(std::vector<quint32>(Blocks, quint32(Block.size())))});
    }
    Entries.push_back({284, 3, 1, Shorts({quint32(P.Planar)})});
    if (P.Photometric == 3) {
        std::vector<quint32> Map(3 << P.Bits);
        for (size_t I = 0; I < Map.size(); ++I)
            Map[I] = quint32(I * 997 % 65536);
        Entries.push_back({320, 3, quint32(Map.size()), Shorts(Map)});
    }
    if (Tiled) {
        Entries.push_back({322, 4, 1, Longs({quint32(P.TileWidth)})});
        Entries.push_back({323, 4, 1, Longs({quint32(P.TileHeight)})});
        Entries.push_back({324, 4, quint32(Blocks), Longs(std::vector<quint32>(Blocks, BlockAt))});
        Entries.push_back(
            {325, 4, quint32(Blocks), Longs(std::vector<quint32>(Blocks, quint32(Block.size())))});
    }
    const bool Extra = (P.Photometric == 2 && P.Samples == 4) || (P.Photometric < 2 && P.Samples == 2);
    if (Extra)
        Entries.push_back({338, 3, 1, Shorts({quint32(P.ExtraSample)})});
    Entries.push_back({339, 3, quint32(P.Samples), Shorts(std::vector<quint32>(P.Samples, P.SampleFormat))});

    QByteArray File("II*\0", 4);
    Put32(File, quint32(BlockAt + Block.size()));
    File += Block;
    // Each page is a directory of its own over the same block; values of more than four bytes
    // follow each directory.
    for (int Page = 0; Page < P.Pages; ++Page) {
        const quint32 IfdAt = quint32(File.size());
        const quint32 ValuesAt = IfdAt + 2 + quint32(Entries.size()) * 12 + 4;
        QByteArray Ifd, Values;
        Put16(Ifd, quint32(Entries.size()));
        for (const TEntry& E : Entries) {
            Put16(Ifd, E.Tag);
            Put16(Ifd, E.Type);
            Put32(Ifd, E.Count);
            if (E.Values.size() <= 4) {
                Ifd += E.Values + QByteArray(4 - E.Values.size(), '\0');
            } else {
                Put32(Ifd, ValuesAt + quint32(Values.size()));
                Values += E.Values;
                if (Values.size() & 1)
                    Values.append('\0');
            }
        }
        const bool Last = Page + 1 == P.Pages;
        Put32(Ifd, Last ? 0 : ValuesAt + quint32(Values.size()));
        File += Ifd + Values;
    }
    return File;
}

} // namespace PictureMaker
