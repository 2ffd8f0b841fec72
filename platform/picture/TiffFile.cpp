#include "platform/picture/TiffFile.h"

#include "platform/picture/PictureScale.h"
#include "platform/picture/PictureTurn.h"
#include "platform/picture/WebpFile.h"

#include <algorithm>
#include <bitset>
#include <set>

namespace PictureWalk {

namespace {

struct TTiffFields
{
    qint64 Width = 0, Height = 0;
    int Bits = 1, Samples = 1, Compression = 1, Photometric = -1, Planar = 1, SampleFormat = 1;
    int Orientation = 1, ExtraSample = -1, Predictor = 1;
    qint64 RowsPerStrip = 0xFFFFFFFF;
    qint64 TileWidth = 0, TileHeight = 0;
    qint64 Strips = 0;
    // The largest strip or tile as stored: libtiff reads one whole before it decodes it.
    qint64 LargestBlock = 0;
    // The fields that list where the strips or tiles stand and their lengths: the type, count
    // and place of their values; the strips' first, the tiles' second.
    struct TList
    {
        quint32 Type = 0;
        qint64 Count = 0, At = 0;
    };
    TList Offsets[2], Lengths[2];
    bool BlocksWalked = false;
    bool Tiled = false;
    // The bytes of the values the directory points to, which libtiff reads with it: those of the
    // fields that describe the pixels, and those of the others (text, profiles, metadata).
    qint64 Values = 0;
    qint64 OtherValues = 0;
};

int TiffTypeSize(quint32 Type)
{
    static constexpr int KSizes[] = {0, 1, 1, 2, 4, 8, 1, 1, 2, 4, 8, 4, 8, 4};
    return Type < std::size(KSizes) ? KSizes[Type] : 0;
}

// The fields that say how the pixels are stored, the ones a decoder is given.
bool TiffKeeps(quint32 Tag)
{
    static constexpr quint16 KKept[] = {254, 255, 256, 257, 258, 259, 262, 266, 273, 274, 277,
                                        278, 279, 280, 281, 284, 317, 320, 322, 323, 324, 325,
                                        338, 339, 340, 341, 347, 529, 530, 531, 532};
    return std::find(std::begin(KKept), std::end(KKept), Tag) != std::end(KKept);
}

// Other fields' values worth a copy of the file to leave out.
constexpr qint64 KMostTiffOtherValues = 64 * 1024;

// The size of TiffForDecoder's copy.
qint64 TiffCopySize(const TBytes& B, bool Big)
{
    const qint64 At = B.U32(4, Big);
    const qint64 Count = B.U16(At, Big);
    qint64 Kept = 0;
    for (qint64 I = 0; I < Count; ++I)
        Kept += TiffKeeps(B.U16(At + 2 + I * 12, Big)) ? 1 : 0;
    return B.Size + (B.Size & 1) + 2 + Kept * 12 + 4;
}

// The largest of a field's N short or long values (those the file holds).
qint64 TiffLargest(const TBytes& B, bool Big, quint32 Type, qint64 N, qint64 At)
{
    const int Size = Type == 3 ? 2 : Type == 4 ? 4 : 0;
    qint64 Largest = 0;
    for (qint64 I = 0; Size > 0 && I < N && B.Has(At + I * Size, Size); ++I)
        Largest =
            std::max<qint64>(Largest, Size == 2 ? B.U16(At + I * Size, Big) : B.U32(At + I * Size, Big));
    return std::min<qint64>(Largest, B.Size);
}

// Reads the first directory; false when it is cut off.
bool TiffReadFields(const TBytes& B, bool Big, qint64 At, TTiffFields& F)
{
    if (!B.Has(At, 2))
        return false;
    const qint64 Count = B.U16(At, Big);
    if (!B.Has(At + 2, Count * 12))
        return false;
    std::bitset<400> Seen;
    for (qint64 I = 0; I < Count; ++I) {
        const qint64 E = At + 2 + I * 12;
        const quint32 Tag = B.U16(E, Big), Type = B.U16(E + 2, Big);
        const qint64 N = B.U32(E + 4, Big);
        const qint64 Size = N * TiffTypeSize(Type);
        const qint64 ValueAt = Size > 4 ? qint64(B.U32(E + 8, Big)) : E + 8;
        if (Size > 4 && B.Has(ValueAt, Size))
            (TiffKeeps(Tag) ? F.Values : F.OtherValues) += Size;
        // The first value of an integer field, of whichever width libtiff accepts it in.
        qint64 V = 0;
        const int Width = TiffTypeSize(Type);
        if ((Type == 1 || Type == 3 || Type == 4 || Type == 6 || Type == 8 || Type == 9) && N >= 1 &&
            B.Has(ValueAt, Width))
            V = Width == 1 ? B.U8(ValueAt) : Width == 2 ? B.U16(ValueAt, Big) : B.U32(ValueAt, Big);
        // libtiff takes a field's first entry and ignores any other of the same tag.
        if (Tag < Seen.size()) {
            if (Seen[Tag])
                continue;
            Seen[Tag] = true;
        }
        switch (Tag) {
            case 256:
                F.Width = V;
                break;
            case 257:
                F.Height = V;
                break;
            case 258:
                F.Bits = int(V);
                break;
            case 259:
                F.Compression = int(V);
                break;
            case 262:
                F.Photometric = int(V);
                break;
            case 273:
                F.Strips = N;
                F.Offsets[0] = {Type, N, ValueAt};
                break;
            case 279:
            case 325:
                F.LargestBlock = TiffLargest(B, Big, Type, N, ValueAt);
                F.Lengths[Tag == 325] = {Type, N, ValueAt};
                break;
            case 274:
                F.Orientation = int(V);
                break;
            case 277:
                F.Samples = int(V);
                break;
            case 278:
                F.RowsPerStrip = V;
                break;
            case 284:
                F.Planar = int(V);
                break;
            case 317:
                F.Predictor = int(V);
                break;
            case 322:
                F.TileWidth = V;
                F.Tiled = true;
                break;
            case 323:
                F.TileHeight = V;
                break;
            case 324:
                F.Strips = N;
                F.Offsets[1] = {Type, N, ValueAt};
                break;
            case 338:
                F.ExtraSample = int(V);
                break;
            case 339:
                F.SampleFormat = int(V);
                break;
            default:
                break;
        }
    }
    return true;
}

// The directories of a file: its pages. Each is visited once, and their count is bounded.
int TiffPages(const TBytes& B, bool Big, qint64 First)
{
    std::set<qint64> Seen;
    for (qint64 At = First; At != 0 && B.Has(At, 2) && Seen.size() < 65536 && Seen.insert(At).second;) {
        const qint64 Next = At + 2 + qint64(B.U16(At, Big)) * 12;
        if (!B.Has(Next, 4))
            break;
        At = B.U32(Next, Big);
    }
    return int(Seen.size());
}

// The format Qt's TIFF reader gives: Mono, grey and palette pictures of 8 bits and lone 16-bit grey
// samples as they are, RGB of 16-bit and float samples in 64 or 128 bits, everything else (grey
// with alpha of any depth among them) in 32 bits through libtiff's RGBA reading.
QImage::Format TiffFormat(const TTiffFields& F)
{
    const bool Grey = F.Photometric == 0 || F.Photometric == 1;
    const bool Float = F.SampleFormat == 3;
    const bool Rgb = F.Photometric == 2;
    if (Grey && F.Bits == 1 && F.Samples == 1)
        return QImage::Format_Mono;
    if (F.Photometric == 1 && F.Bits == 8 && F.Samples == 1)
        return QImage::Format_Grayscale8;
    if (F.Photometric == 1 && F.Bits == 16 && F.Samples == 1 && !Float)
        return QImage::Format_Grayscale16;
    if ((Grey || F.Photometric == 3) && F.Bits == 8 && F.Samples == 1)
        return QImage::Format_Indexed8;
    if (F.Samples < 4) {
        if (F.Bits == 16 && Rgb)
            return Float ? QImage::Format_RGBX16FPx4 : QImage::Format_RGBX64;
        if (F.Bits == 32 && Float && Rgb)
            return QImage::Format_RGBX32FPx4;
        return QImage::Format_RGB32;
    }
    // Samples read as they are: premultiplied when the file says its alpha is associated. Where a
    // reading is not known, the straight format is taken, which costs more to scale.
    const bool Premultiplied = F.ExtraSample == 1;
    if (F.Bits == 16 && Rgb && F.Samples == 4)
        return Float ? (Premultiplied ? QImage::Format_RGBA16FPx4_Premultiplied : QImage::Format_RGBA16FPx4)
                     : (Premultiplied ? QImage::Format_RGBA64_Premultiplied : QImage::Format_RGBA64);
    if (F.Bits == 32 && Float && Rgb && F.Samples == 4)
        return Premultiplied ? QImage::Format_RGBA32FPx4_Premultiplied : QImage::Format_RGBA32FPx4;
    // libtiff's RGBA reading premultiplies any alpha the file names; four samples without one
    // (CMYK) come straight.
    return F.ExtraSample == 1 || F.ExtraSample == 2 ? QImage::Format_ARGB32_Premultiplied
                                                    : QImage::Format_ARGB32;
}

bool TiffThroughRgba(QImage::Format Format)
{
    return Format == QImage::Format_RGB32 || Format == QImage::Format_ARGB32 ||
           Format == QImage::Format_ARGB32_Premultiplied;
}

// Compression codes of libtiff.
constexpr int KTiffLzma = 34925, KTiffZstd = 50000, KTiffWebp = 50001;

// Compressions whose decoders hold no more than a strip or tile (none, CCITT, LZW, JPEG, Deflate,
// PackBits), and those whose decoders' state TiffCodecMemory figures from their streams.
bool TiffCompressionKnown(int Compression)
{
    for (int Known : {1, 2, 3, 4, 5, 7, 8, 32773, 32946, KTiffLzma, KTiffZstd, KTiffWebp})
        if (Compression == Known)
            return true;
    return false;
}

// What the decoder of a ZSTD, LZMA or WebP strip or tile keeps beside it, read from the streams
// themselves; 0 for other compressions.
qint64 TiffCodecMemory(const TBytes& B, bool Big, const TTiffFields& F);

qint64 TiffReaderMemory(const TTiffFields& F, QImage::Format Format, const QSize& Size)
{
    const int PerPixel = F.Planar == 2 ? 1 : F.Samples;
    const qint64 Planes = F.Planar == 2 ? F.Samples : 1;
    const qint64 Line = (Times(Times(F.Width, PerPixel), F.Bits) + 7) / 8;
    // libtiff reads one uncompressed strip that holds all of the picture as strips of about 8 KB.
    const bool Chopped = !F.Tiled && F.RowsPerStrip >= F.Height && F.Compression == 1 && F.Planar != 2 &&
                         F.LargestBlock >= Times(Line, F.Height);
    qint64 Block = 0;
    if (F.Tiled) {
        Block = Times((Times(Times(F.TileWidth, PerPixel), F.Bits) + 7) / 8, F.TileHeight);
    } else {
        qint64 Rows = std::clamp<qint64>(F.RowsPerStrip, 1, F.Height);
        if (Chopped)
            Rows = std::min(Rows, std::max<qint64>(1, 8192 / std::max<qint64>(Line, 1)));
        Block = Times(Rows, Line);
    }
    // libtiff reads the values and copies them; Qt reads a profile once more. The decoder's copy
    // leaves out the other fields when their values are many.
    const qint64 Values = F.Values + (F.OtherValues > KMostTiffOtherValues ? 0 : F.OtherValues);
    // libtiff holds the offset and length of every strip or tile the picture's size asks for,
    // whatever the file lists.
    const auto Blocks = [](qint64 Length, qint64 Step) { return Step > 0 ? (Length + Step - 1) / Step : 1; };
    const qint64 Strips =
        std::max(F.Strips, Times(F.Tiled ? Times(Blocks(F.Width, F.TileWidth), Blocks(F.Height, F.TileHeight))
                                         : Blocks(F.Height, std::clamp<qint64>(F.RowsPerStrip, 1, F.Height)),
                                 Planes));
    qint64 Memory = PictureImageBytes(Format, Size) + Values * 3 + Times(Strips, 16) + KReaderOverhead;
    // libtiff's RGBA reading decodes a strip or tile of every plane; Qt's own reading of the other
    // formats a tile at a time, or row by row.
    if (TiffThroughRgba(Format))
        Memory += Times(Block, Planes);
    else if (F.Tiled)
        Memory += Block;
    // The stored strip or tile being decoded.
    Memory += Chopped ? Block : F.LargestBlock;
    // libjpeg's buffers for a strip or tile: at most its coefficients, two bytes a sample.
    if (F.Compression == 7)
        Memory += Times(2 * Block, Planes);
    // The floating-point predictor undoes its byte order in a copy of what it is given.
    if (F.Predictor == 3)
        Memory += Times(Block, Planes);
    // libwebp decodes a strip into a buffer of its own when it is read a row at a time.
    if (F.Compression == KTiffWebp && !F.Tiled && !TiffThroughRgba(Format))
        Memory += Block;
    return Memory;
}

} // namespace

TPictureHeader TiffHeader(const TBytes& B)
{
    const bool Big = B.Is(0, "MM", 2);
    if (!B.Has(0, 8) || B.U16(2, Big) != 42)
        return Broken(QStringLiteral("its header is broken"));
    TTiffFields F;
    if (!TiffReadFields(B, Big, B.U32(4, Big), F))
        return Broken(QStringLiteral("its first directory is broken"));
    if (!SizeFits(F.Width, F.Height))
        return Broken(QStringLiteral("its header gives it no pixels"));
    if (F.Samples < 1 || F.Bits < 1 || F.Bits > 64 || (F.Tiled && (F.TileWidth <= 0 || F.TileHeight <= 0)))
        return Broken(QStringLiteral("its header is broken"));
    if (!TiffCompressionKnown(F.Compression))
        return Broken(
            QStringLiteral("its compression (%1) is not one this program decodes").arg(F.Compression));
    TPictureHeader Header;
    Header.Size = QSize(int(F.Width), int(F.Height));
    Header.Format = TiffFormat(F);
    Header.Frames = TiffPages(B, Big, B.U32(4, Big));
    Header.Turn = ExifOrientationTurn(F.Orientation);
    Header.ReaderMemory =
        std::min(KMostFigure, TiffReaderMemory(F, Header.Format, Header.Size) + TiffCodecMemory(B, Big, F));
    if (F.OtherValues > KMostTiffOtherValues)
        Header.DecoderCopy = TiffCopySize(B, Big);
    return Header;
}

QByteArray TiffForDecoder(const QByteArray& Bytes)
{
    const TBytes B(Bytes);
    const bool Big = B.Is(0, "MM", 2);
    TTiffFields F;
    if (!B.Has(0, 8) || B.U16(2, Big) != 42 || !TiffReadFields(B, Big, B.U32(4, Big), F) ||
        F.OtherValues <= KMostTiffOtherValues)
        return Bytes;
    const qint64 At = B.U32(4, Big);
    const qint64 Count = B.U16(At, Big);
    QByteArray Copy;
    Copy.reserve(TiffCopySize(B, Big));
    Copy.append(Bytes);
    if (Copy.size() & 1)
        Copy.append('\0');
    const qint64 NewAt = Copy.size();
    quint32 Kept = 0;
    for (qint64 I = 0; I < Count; ++I)
        Kept += TiffKeeps(B.U16(At + 2 + I * 12, Big)) ? 1 : 0;
    Copy.append(char(Big ? Kept >> 8 : Kept & 0xFF)).append(char(Big ? Kept & 0xFF : Kept >> 8));
    for (qint64 I = 0; I < Count; ++I)
        if (TiffKeeps(B.U16(At + 2 + I * 12, Big)))
            Copy.append(Bytes.constData() + At + 2 + I * 12, 12);
    Copy.append(4, '\0');
    for (int I = 0; I < 4; ++I)
        Copy[4 + I] = char((NewAt >> (8 * (Big ? 3 - I : I))) & 0xFF);
    return Copy;
}

namespace {

// ------------------------------------------------------------------ TIFF codecs

// Steps of the walks through a TIFF's ZSTD, LZMA and WebP streams (frames, blocks, chunks, strips)
// past any genuine picture's; past them the codec is taken to hold the most it may.
constexpr qint64 KMostCodecSteps = qint64(1) << 22;

// zstd's decoder: its context, and the largest window it accepts (by default: libtiff sets none).
constexpr qint64 KZstdContext = 192 * 1024;
constexpr qint64 KZstdMostWindow = qint64(1) << 27;
constexpr qint64 KZstdBlock = 128 * 1024;
// liblzma's stream, block and LZMA decoders with their probability tables, beside the dictionary.
constexpr qint64 KLzmaState = 64 * 1024;
constexpr qint64 KLzmaMostDictionary = 0xFFFFFFFF;

// Calls Visit(At, Length) for each strip or tile as stored, cut to the file; stops when Visit
// returns false.
template <typename TVisit>
void TiffEachBlock(const TBytes& B, bool Big, const TTiffFields& F, TVisit Visit)
{
    const TTiffFields::TList& Offsets = F.Offsets[F.Tiled ? 1 : 0];
    const TTiffFields::TList& Lengths = F.Lengths[F.Tiled ? 1 : 0];
    const auto Value = [&](const TTiffFields::TList& List, qint64 I) -> qint64 {
        const int Size = List.Type == 3 ? 2 : List.Type == 4 ? 4 : 0;
        const qint64 At = List.At + I * Size;
        if (Size == 0 || !B.Has(At, Size))
            return -1;
        return Size == 2 ? B.U16(At, Big) : B.U32(At, Big);
    };
    const qint64 Count = std::min(Offsets.Count, Lengths.Count);
    for (qint64 I = 0; I < Count; ++I) {
        const qint64 At = Value(Offsets, I), Length = Value(Lengths, I);
        if (At < 0 || Length < 0)
            return;
        if (At < B.Size && Length > 0 && !Visit(At, std::min(Length, B.Size - At)))
            return;
    }
}

// What zstd allocates for the frames of a strip: its input buffer of a block and its output
// buffer of a window (the frame's content when smaller), the largest frame's. -1 when the steps
// run out.
qint64 ZstdStreamMemory(const TBytes& B, qint64 At, qint64 End, qint64& Steps)
{
    qint64 Most = 0;
    while (At + 4 <= End) {
        if (--Steps < 0)
            return -1;
        const quint32 Magic = B.U32(At, false);
        if ((Magic & 0xFFFFFFF0) == 0x184D2A50) {
            // A skippable frame.
            if (At + 8 > End)
                break;
            At += 8 + qint64(B.U32(At + 4, false));
            continue;
        }
        if (Magic != 0xFD2FB528 || At + 5 > End)
            break;
        const quint32 Descriptor = B.U8(At + 4);
        const bool Single = Descriptor & 0x20;
        static constexpr int KDictionaryBytes[] = {0, 1, 2, 4};
        const int ContentBytes = (Descriptor >> 6) == 0 ? (Single ? 1 : 0) : 1 << (Descriptor >> 6);
        qint64 P = At + 5;
        quint64 Window = 0;
        if (!Single) {
            if (P + 1 > End)
                break;
            const quint32 W = B.U8(P++);
            const quint64 Base = quint64(1) << (10 + (W >> 3));
            Window = Base + Base / 8 * (W & 7);
        }
        P += KDictionaryBytes[Descriptor & 3];
        if (P + ContentBytes > End)
            break;
        quint64 Content = ~quint64(0);
        if (ContentBytes == 1)
            Content = B.U8(P);
        else if (ContentBytes == 2)
            Content = B.U16(P, false) + 256;
        else if (ContentBytes == 4)
            Content = B.U32(P, false);
        else if (ContentBytes == 8)
            Content = B.U32(P, false) | (quint64(B.U32(P + 4, false)) << 32);
        P += ContentBytes;
        if (Single)
            Window = Content;
        Window = std::max<quint64>(Window, 1024);
        // A frame of a larger window is refused before anything is allocated for it.
        if (Window > quint64(KZstdMostWindow))
            break;
        const qint64 Block = std::min<qint64>(qint64(Window), KZstdBlock);
        const qint64 Output = qint64(std::min<quint64>(Content, Window + Block + KZstdBlock + 64));
        Most = std::max(Most, std::max<qint64>(Block, 4) + Output);
        // Its blocks, to the last.
        for (bool Last = false; !Last;) {
            if (--Steps < 0)
                return -1;
            if (P + 3 > End)
                return Most;
            const quint32 Header = B.U24(P);
            Last = Header & 1;
            // A block of one byte repeated stores the byte alone.
            P += 3 + (((Header >> 1) & 3) == 1 ? 1 : qint64(Header >> 3));
        }
        At = P + ((Descriptor & 4) ? 4 : 0);
    }
    return Most;
}

// The dictionary liblzma allocates for the blocks of a strip's xz stream: the largest block's.
// -1 when the steps run out.
qint64 XzStreamMemory(const TBytes& B, qint64 At, qint64 End, qint64& Steps)
{
    if (At + 12 > End || !B.Is(At,
                               "\xFD"
                               "7zXZ\0",
                               6))
        return 0;
    static constexpr int KCheckBytes[] = {0, 4, 4, 4, 8, 8, 8, 16, 16, 16, 32, 32, 32, 64, 64, 64};
    const int Check = KCheckBytes[B.U8(At + 7) & 0x0F];
    qint64 Most = 0;
    for (qint64 P = At + 12; P < End && B.U8(P) != 0;) {
        if (--Steps < 0)
            return -1;
        // A block's header; a first byte of 0 begins the index.
        const qint64 HeaderEnd = P + (qint64(B.U8(P)) + 1) * 4;
        if (HeaderEnd > End)
            break;
        qint64 Q = P + 2;
        const auto Number = [&](qint64& Value) {
            Value = 0;
            for (int I = 0; I < 9 && Q < HeaderEnd; ++I) {
                const quint32 Byte = B.U8(Q++);
                Value |= qint64(Byte & 0x7F) << (7 * I);
                if (!(Byte & 0x80))
                    return Value >= 0;
            }
            return false;
        };
        const quint32 Flags = B.U8(P + 1);
        qint64 Stored = -1, Unpacked = 0;
        if ((Flags & 0x40) && !Number(Stored))
            break;
        if ((Flags & 0x80) && !Number(Unpacked))
            break;
        qint64 Dictionary = -1;
        for (quint32 Filter = 0; Filter <= (Flags & 3); ++Filter) {
            qint64 Id = 0, PropertiesBytes = 0;
            if (!Number(Id) || !Number(PropertiesBytes) || PropertiesBytes > HeaderEnd - Q) {
                Dictionary = -1;
                break;
            }
            if (Id == 0x21 && PropertiesBytes == 1) {
                const int D = int(B.U8(Q) & 0x3F);
                Dictionary = D > 40    ? -1
                             : D == 40 ? KLzmaMostDictionary
                                       : qint64(2 | (D & 1)) << (D / 2 + 11);
            }
            Q += PropertiesBytes;
        }
        // Without a dictionary it can take, liblzma refuses the block before it allocates one.
        if (Dictionary < 0)
            break;
        Most = std::max(Most, std::max<qint64>(Dictionary, 4096) + 16);
        // The block's data: its length as the header gives it, else its LZMA2 chunks to their end.
        qint64 D = HeaderEnd;
        if (Stored >= 0) {
            D += Stored;
        } else {
            for (;;) {
                if (--Steps < 0)
                    return -1;
                if (D >= End)
                    return Most;
                const quint32 Control = B.U8(D);
                if (Control == 0) {
                    ++D;
                    break;
                }
                if (Control > 2 && Control < 0x80)
                    return Most;
                const int HeaderBytes = Control <= 2 ? 3 : ((Control >> 5) & 3) >= 2 ? 6 : 5;
                if (D + HeaderBytes > End)
                    return Most;
                D += HeaderBytes + 1 + B.U16(D + (Control <= 2 ? 1 : 3), true);
            }
        }
        // Padding to four bytes, and the check.
        P = D + (4 - (D - P) % 4) % 4 + Check;
    }
    return Most;
}

// What libwebp holds beside its output to decode a strip's or tile's picture, which libtiff
// takes only at the strip's or tile's own size.
qint64 WebpBlobMemory(const TBytes& B, qint64 At, qint64 End, qint64 Width, qint64 Height, qint64& Steps)
{
    const TBytes Blob(B.B + At, End - At);
    TWebpBitstream S;
    bool Found = false;
    if (Blob.Is(0, "RIFF", 4) && Blob.Is(8, "WEBP", 4))
        WebpChunks(Blob, 12, std::min<qint64>(Blob.Size, qint64(Blob.U32(4, false)) + 8),
                   [&](qint64 In, qint64 Length, QByteArrayView Type) {
                       if (--Steps < 0)
                           return false;
                       if (Type == "ALPH" && Length >= 1)
                           S.AlphaCompression = int(Blob.U8(In + 8) & 3);
                       if (Type == "VP8 " || Type == "VP8L") {
                           Found = WebpBitstream(Blob, In + 8, Length, Type == "VP8L", S);
                           return false;
                       }
                       return true;
                   });
    if (Steps < 0)
        return -1;
    if (!Found)
        return 0;
    S.Width = Width;
    S.Height = Height;
    return WebpDecoderMemory(S);
}

qint64 TiffCodecMemory(const TBytes& B, bool Big, const TTiffFields& F)
{
    if (F.Compression != KTiffZstd && F.Compression != KTiffLzma && F.Compression != KTiffWebp)
        return 0;
    const qint64 Width = F.Tiled ? F.TileWidth : F.Width;
    const qint64 Height = F.Tiled ? F.TileHeight : std::clamp<qint64>(F.RowsPerStrip, 1, F.Height);
    qint64 Steps = KMostCodecSteps, Most = 0;
    TiffEachBlock(B, Big, F, [&](qint64 At, qint64 Length) {
        if (--Steps < 0)
            return false;
        const qint64 End = At + Length;
        const qint64 Memory = F.Compression == KTiffZstd   ? ZstdStreamMemory(B, At, End, Steps)
                              : F.Compression == KTiffLzma ? XzStreamMemory(B, At, End, Steps)
                                                           : WebpBlobMemory(B, At, End, Width, Height, Steps);
        Most = std::max(Most, Memory);
        return Memory >= 0;
    });
    if (Steps < 0) {
        // The most the codec may hold.
        TWebpBitstream Worst;
        Worst.Width = Width;
        Worst.Height = Height;
        Worst.AlphaCompression = 1;
        Most = F.Compression == KTiffZstd   ? 2 * KZstdBlock + KZstdMostWindow + KZstdBlock + 64
               : F.Compression == KTiffLzma ? KLzmaMostDictionary + 16
                                            : Times(Times(Width, Height), 4) + WebpDecoderMemory(Worst);
    }
    return Most + (F.Compression == KTiffZstd ? KZstdContext : F.Compression == KTiffLzma ? KLzmaState : 0);
}

} // namespace

} // namespace PictureWalk
