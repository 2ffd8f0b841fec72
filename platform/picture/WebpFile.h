#pragma once

// WebP: the walk of its chunks, what Qt's reader and libwebp hold, and the copy its reader is
// given. The bitstream's figures serve a TIFF's WebP strips too.

#include "platform/picture/PictureWalk.h"

#include <QByteArray>
#include <QByteArrayView>

namespace PictureWalk {

struct TWebpBitstream
{
    qint64 Width = 0, Height = 0;
    bool Lossless = false;
    bool Alpha = false;
    // An ALPH chunk's compression: 0 none, 1 lossless.
    int AlphaCompression = -1;
};

// Calls Visit(At, Length, Type) for each chunk from At on; stops where the file or the RIFF ends.
template <typename TVisit>
void WebpChunks(const TBytes& B, qint64 At, qint64 End, TVisit Visit)
{
    while (At + 8 <= End && B.Has(At, 8)) {
        const qint64 Length = B.U32(At + 4, false);
        if (!B.Has(At + 8, Length) || At + 8 + Length > End)
            return;
        if (!Visit(At, Length, QByteArrayView(B.B + At, 4)))
            return;
        At += 8 + Length + (Length & 1);
    }
}

// The size a VP8 or VP8L bitstream gives for itself.
bool WebpBitstream(const TBytes& B, qint64 At, qint64 Length, bool Lossless, TWebpBitstream& S);
// What libwebp holds to decode a bitstream of the size into the reader's picture: a lossless one
// its own ARGB copy and rows of it, a lossy one rows of macroblocks, and a plane for its alpha
// with a lossless alpha's copy.
qint64 WebpDecoderMemory(const TWebpBitstream& S);
TPictureHeader WebpHeader(const TBytes& B);
// The bytes of the copy without the chunks a decoder is not given; 0 when it drops none.
qint64 WebpCopySize(const TBytes& B);
QByteArray WebpForDecoder(const QByteArray& Bytes);

} // namespace PictureWalk
