#pragma once

// Header walks of the picture formats other than JPEG (PNG, ICO, BMP, GIF, TIFF, WebP): the size
// of the picture that Qt's reader decodes, the format it decodes it to, and what the reader holds
// while it does (the picture, the frames, canvases, backing copies and buffers it keeps beside
// it), read from the bytes themselves without any reader. The limits on a picture are checked on
// these figures before a decoder is started.
// Qt's readers read text and colour profiles on the way to the pixels (libpng inflates every text
// chunk while it reads a PNG's size); decoders are handed PictureForDecoder's copy without them.
// Each format's walk and copy stand in a file of their own (PngFile, IconFile, BmpFile, GifFile,
// TiffFile, WebpFile); the program asks for them here, by the format's name.

#include "platform/picture/PictureHeader.h"

#include <QByteArray>
#include <QSize>

// Walks the header of a picture in the format Qt names Format ("png", "ico", "bmp", "gif",
// "tiff", "webp"). Reads no further than the structure of the file: no pixel data is
// decompressed, no text or profile read.
TPictureHeader PictureReadHeader(const QByteArray& Bytes, const QByteArray& Format);
// The bytes Qt's reader is to be given: the file without what the reader would read beside the
// pixels (a PNG without its text, profiles and other ancillary chunks but its transparency; an
// icon reduced to the one picture Qt decodes; a WebP without its profile and metadata chunks).
// A PNG's compressed pixels are cut where its rows end. The file itself when nothing is left out;
// empty, with the reason in Problem, when the decoder may not be given the picture.
QByteArray PictureForDecoder(const QByteArray& Bytes, const QByteArray& Format, QString* Problem = nullptr);
// What the reader holds to decode the picture at Scaled (all of it when Scaled is empty), the
// picture it gives included, and the copy of the file it is given; or, when it is scaled after
// the reader is gone, the picture and its scaling, whichever is more.
qint64 PictureReadMemory(const TPictureHeader& Header, const QSize& Scaled);
