#include "platform/picture/WebpFile.h"

#include "platform/picture/PictureScale.h"

#include <algorithm>

namespace PictureWalk {

bool WebpBitstream(const TBytes& B, qint64 At, qint64 Length, bool Lossless, TWebpBitstream& S)
{
    S.Lossless = Lossless;
    if (Lossless) {
        if (Length < 5 || !B.Has(At, 5) || B.U8(At) != 0x2F)
            return false;
        const quint32 Bits = B.U32(At + 1, false);
        S.Width = (Bits & 0x3FFF) + 1;
        S.Height = ((Bits >> 14) & 0x3FFF) + 1;
        S.Alpha = (Bits >> 28) & 1;
        return true;
    }
    if (Length < 10 || !B.Has(At, 10) || !B.Is(At + 3, "\x9d\x01\x2a", 3))
        return false;
    S.Width = B.U16(At + 6, false) & 0x3FFF;
    S.Height = B.U16(At + 8, false) & 0x3FFF;
    return S.Width > 0 && S.Height > 0;
}

qint64 WebpDecoderMemory(const TWebpBitstream& S)
{
    const qint64 Pixels = S.Width * S.Height;
    if (S.Lossless)
        return Pixels * 4 + S.Width * 17 * 4;
    qint64 Memory = S.Width * 64;
    if (S.AlphaCompression >= 0)
        // The decoder's plane and the alpha's own; a lossless alpha's ARGB copy besides.
        Memory += Pixels * (S.AlphaCompression == 1 ? 6 : 2);
    return Memory;
}

TPictureHeader WebpHeader(const TBytes& B)
{
    if (!B.Is(0, "RIFF", 4) || !B.Is(8, "WEBP", 4) || !B.Has(12, 8))
        return Broken(QStringLiteral("its header is broken"));
    const qint64 End = std::min<qint64>(B.Size, qint64(B.U32(4, false)) + 8);
    TWebpBitstream First;
    bool Found = false, Extended = false, Animated = false, CanvasAlpha = false;
    qint64 CanvasWidth = 0, CanvasHeight = 0;
    int Frames = 0;
    WebpChunks(B, 12, End, [&](qint64 At, qint64 Length, QByteArrayView Type) {
        // libwebp finds the canvas in a VP8X chunk after chunks it skips, too: the first one counts.
        if (Type == "VP8X" && !Extended && Length >= 10) {
            Extended = true;
            Animated = B.U8(At + 8) & 0x02;
            CanvasAlpha = B.U8(At + 8) & 0x10;
            CanvasWidth = qint64(B.U24(At + 12)) + 1;
            CanvasHeight = qint64(B.U24(At + 15)) + 1;
        } else if (Type == "ALPH" && !Found && Length >= 1) {
            First.AlphaCompression = int(B.U8(At + 8) & 3);
        } else if ((Type == "VP8 " || Type == "VP8L") && !Found) {
            Found = WebpBitstream(B, At + 8, Length, Type == "VP8L", First);
            Frames = 1;
            return Found;
        } else if (Type == "ANMF" && Length >= 16) {
            ++Frames;
            // The first frame that holds a picture is the one decoded; the frame's own chunks
            // follow its header of sixteen bytes.
            if (!Found) {
                First.AlphaCompression = -1;
                WebpChunks(B, At + 24, At + 8 + Length,
                           [&](qint64 In, qint64 InLength, QByteArrayView InType) {
                               if (InType == "ALPH" && InLength >= 1)
                                   First.AlphaCompression = int(B.U8(In + 8) & 3);
                               if (InType == "VP8 " || InType == "VP8L") {
                                   Found = WebpBitstream(B, In + 8, InLength, InType == "VP8L", First);
                                   return false;
                               }
                               return true;
                           });
                // The reader's picture of the frame is as large as its header says.
                First.Width = std::max<qint64>(First.Width, qint64(B.U24(At + 14)) + 1);
                First.Height = std::max<qint64>(First.Height, qint64(B.U24(At + 17)) + 1);
            }
        }
        return true;
    });
    if (!Found)
        return Broken(QStringLiteral("it holds no picture"));
    TPictureHeader Header;
    const qint64 Width = Extended ? CanvasWidth : First.Width;
    const qint64 Height = Extended ? CanvasHeight : First.Height;
    Header.Size = QSize(int(Width), int(Height));
    const bool Alpha = Extended ? CanvasAlpha : First.Alpha;
    // An animation's canvas has alpha, whatever its frames have.
    Header.Format = Alpha || Animated ? QImage::Format_ARGB32 : QImage::Format_RGB32;
    Header.Frames = Frames;
    Header.Lossless = First.Lossless;
    // Qt's reader keeps the file, decodes the first frame into a picture of its own, and draws an
    // animation's frame on a canvas it keeps, which it gives in a copy.
    const QSize Frame(int(First.Width), int(First.Height));
    const qint64 FrameBytes = PictureImageBytes(Header.Format, Frame);
    Header.TransientMemory = WebpDecoderMemory(First) + (Animated ? FrameBytes : 0);
    Header.ReaderMemory =
        B.Size + FrameBytes + WebpDecoderMemory(First) + KReaderOverhead + qint64(Frames) * 64;
    if (Animated)
        Header.ReaderMemory += 2 * PictureImageBytes(Header.Format, Header.Size);
    return Header;
}

namespace {

// The chunks a decoder is given: all but the profile, metadata and unknown ones.
bool WebpKeeps(QByteArrayView Type)
{
    for (const char* Kept : {"VP8X", "VP8 ", "VP8L", "ALPH", "ANIM", "ANMF"})
        if (Type == Kept)
            return true;
    return false;
}

} // namespace

qint64 WebpCopySize(const TBytes& B)
{
    if (!B.Is(0, "RIFF", 4) || !B.Is(8, "WEBP", 4))
        return 0;
    const qint64 End = std::min<qint64>(B.Size, qint64(B.U32(4, false)) + 8);
    bool Dropped = false;
    qint64 Kept = 12;
    WebpChunks(B, 12, End, [&](qint64, qint64 Length, QByteArrayView Type) {
        Dropped = Dropped || !WebpKeeps(Type);
        Kept += WebpKeeps(Type) ? 8 + Length + (Length & 1) : 0;
        return true;
    });
    return Dropped ? Kept : 0;
}

QByteArray WebpForDecoder(const QByteArray& Bytes)
{
    const TBytes B(Bytes);
    if (WebpCopySize(B) == 0)
        return Bytes;
    const qint64 End = std::min<qint64>(B.Size, qint64(B.U32(4, false)) + 8);
    QByteArray Copy;
    Copy.reserve(WebpCopySize(B));
    Copy.append(Bytes.constData(), 12);
    WebpChunks(B, 12, End, [&](qint64 At, qint64 Length, QByteArrayView Type) {
        if (WebpKeeps(Type))
            Copy.append(Bytes.constData() + At, 8 + Length + (Length & 1));
        if (Type == "VP8X" && At == 12 && Length >= 1)
            // No profile, EXIF or XMP flags for chunks no longer there.
            Copy[20] = char(Copy[20] & ~0x2C);
        return true;
    });
    const quint32 Riff = quint32(Copy.size() - 8);
    for (int I = 0; I < 4; ++I)
        Copy[4 + I] = char((Riff >> (8 * I)) & 0xFF);
    return Copy;
}

} // namespace PictureWalk
