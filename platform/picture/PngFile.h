#pragma once

// PNG: the header walk, what Qt's reader holds, and the copy or the device its reader is given.

#include "platform/picture/PictureWalk.h"

#include <QByteArray>

#include <memory>

class QIODevice;

// The device Qt's PNG reader is to read a PNG from, in the place of PictureForDecoder's copy: the
// file without what that leaves out, its compressed pixels inflated by the device as the reader
// asks for them and handed on uncompressed, as far as its rows need. So they are inflated once,
// and what runs on past the rows never. Null where the data cannot hold much more than the rows:
// the copy is given then.
std::unique_ptr<QIODevice> PngDecoderDevice(const QByteArray& Bytes);

namespace PictureWalk {

inline constexpr char KPngSignature[] = "\x89PNG\r\n\x1a\n";

TPictureHeader PngHeader(const TBytes& B);
// The kept chunks, and the data cut where the rows end when it runs on past them. Null with the
// reason when the cut would not be smaller than the chunks kept; null with Same set when the file
// is to be given as it is. The copy begins with Room bytes left for a container's header (an
// icon's directory).
QByteArray PngForDecoder(const TBytes& B, QString* Problem = nullptr, bool* Same = nullptr,
                         qsizetype Room = 0);

} // namespace PictureWalk
