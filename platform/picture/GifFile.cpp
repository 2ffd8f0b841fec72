#include "platform/picture/GifFile.h"

#include "platform/picture/PictureScale.h"

#include <algorithm>
#include <array>

namespace PictureWalk {

namespace {

struct TGifFrame
{
    qint64 Left = 0, Top = 0, Width = 0, Height = 0;
    int Disposal = 0;
    bool Transparent = false;
};

// Walks a GIF's blocks as Qt's reader reads them: the frames it holds and the first one. Each
// step passes a byte at least.
// Qt's reader takes a graphic control block's first sub-block whatever its size (a size of 0 is
// no end there, nor in an application block), and keeps the bytes it read in one small buffer:
// the flags of a control block that holds none are whatever an earlier block left in their place.
int GifFrames(const TBytes& B, qint64 At, TGifFrame& First)
{
    int Frames = 0;
    int Disposal = 0;
    bool Transparent = false;
    std::array<uchar, 11> Hold{};
    const auto SkipSubBlocks = [&B](qint64 From) {
        while (B.Has(From, 1) && B.U8(From) != 0)
            From += 1 + B.U8(From);
        return From + 1;
    };
    // The first sub-block of a control or application block, into the buffer: its size, then
    // its bytes. Returns where the next sub-block's size stands.
    const auto HoldFirstBlock = [&](qint64 From, qsizetype Most) {
        const qint64 Length = B.U8(From);
        for (qint64 I = 0; I <= Length && I < Most && B.Has(From + I, 1); ++I)
            Hold[size_t(I)] = uchar(B.U8(From + I));
        return From + 1 + Length;
    };
    while (B.Has(At, 1)) {
        const quint32 Introducer = B.U8(At);
        if (Introducer == 0x21 && B.Has(At, 3)) {
            const quint32 Label = B.U8(At + 1);
            if (Label == 0xF9) {
                const qint64 Next = HoldFirstBlock(At + 2, 5);
                // Taken once the block's first sub-block is read whole.
                if (B.Has(Next, 0)) {
                    Disposal = int(Hold[1] >> 2) & 7;
                    Transparent = (Hold[1] & 1) != 0;
                }
                At = SkipSubBlocks(Next);
            } else if (Label == 0xFF) {
                At = HoldFirstBlock(At + 2, 11);
                // The loop count's sub-block of a NETSCAPE block goes into the buffer's start.
                if (std::equal(Hold.begin() + 1, Hold.begin() + 9, "NETSCAPE") && B.Has(At, 1) &&
                    B.U8(At) != 0)
                    for (qint64 I = 0; I < qint64(B.U8(At)) && I < 3 && B.Has(At + 1 + I, 1); ++I)
                        Hold[size_t(I)] = uchar(B.U8(At + 1 + I));
                At = SkipSubBlocks(At);
            } else {
                At = SkipSubBlocks(At + 2);
            }
        } else if (Introducer == 0x2C && B.Has(At, 10)) {
            if (Frames++ == 0)
                First = {B.U16(At + 1, false),
                         B.U16(At + 3, false),
                         B.U16(At + 5, false),
                         B.U16(At + 7, false),
                         Disposal,
                         Transparent};
            const quint32 Flags = B.U8(At + 9);
            At += 10 + ((Flags & 0x80) ? 3 << ((Flags & 7) + 1) : 0);
            At = SkipSubBlocks(At + 1);
        } else {
            break;
        }
    }
    return Frames;
}

} // namespace

TPictureHeader GifHeader(const TBytes& B)
{
    if (!(B.Is(0, "GIF87a", 6) || B.Is(0, "GIF89a", 6)) || !B.Has(6, 7))
        return Broken(QStringLiteral("its header is broken"));
    const quint32 Flags = B.U8(10);
    TGifFrame First;
    TPictureHeader Header;
    Header.Frames = GifFrames(B, 13 + ((Flags & 0x80) ? 3 << ((Flags & 7) + 1) : 0), First);
    if (Header.Frames == 0)
        return Broken(QStringLiteral("it holds no picture"));
    // Qt's reader draws the frames on the screen the file gives; where it gives none across or
    // down, the first frame's reach sets it.
    qint64 Width = B.U16(6, false), Height = B.U16(8, false);
    Width = Width ? Width : First.Left + First.Width;
    Height = Height ? Height : First.Top + First.Height;
    if (!SizeFits(Width, Height))
        return Broken(QStringLiteral("its header gives it no pixels"));
    Header.Size = QSize(int(Width), int(Height));
    Header.Format = First.Transparent ? QImage::Format_ARGB32 : QImage::Format_RGB32;
    Header.ReaderMemory = PictureImageBytes(Header.Format, Header.Size) + KReaderOverhead;
    // A frame to be disposed of by restoring what it covers keeps a copy of that on the screen.
    if (First.Disposal == 3) {
        // The part of the frame on the screen, at least a pixel.
        const auto Span = [](qint64 From, qint64 Length, qint64 Screen) {
            return std::min(Screen - 1, From + Length - 1) - std::min(Screen - 1, From) + 1;
        };
        Header.ReaderMemory += PictureImageBytes(
            QImage::Format_RGB32, QSize(int(std::max<qint64>(1, Span(First.Left, First.Width, Width))),
                                        int(std::max<qint64>(1, Span(First.Top, First.Height, Height)))));
    }
    return Header;
}

} // namespace PictureWalk
