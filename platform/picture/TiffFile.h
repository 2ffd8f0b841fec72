#pragma once

// TIFF: the walk of the first directory, what Qt's reader and libtiff hold (the decoders of ZSTD,
// LZMA and WebP strips among them, read from their streams), and the copy its reader is given.

#include "platform/picture/PictureWalk.h"

#include <QByteArray>

namespace PictureWalk {

TPictureHeader TiffHeader(const TBytes& B);
// The file with a first directory of its own after it: the fields that describe the pixels, as
// they are (their values stay where they were), and no page after it.
QByteArray TiffForDecoder(const QByteArray& Bytes);

} // namespace PictureWalk
