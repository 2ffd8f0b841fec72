#pragma once

// Header walks of the picture formats other than JPEG (PNG, ICO, BMP, GIF, TIFF, WebP): the size
// of the picture that Qt's reader decodes, the format it decodes it to, and what the reader holds
// while it does (the picture, the frames, canvases, backing copies and buffers it keeps beside
// it), read from the bytes themselves without any reader. The limits on a picture are checked on
// these figures before a decoder is started.
// Qt's readers read text and colour profiles on the way to the pixels (libpng inflates every text
// chunk while it reads a PNG's size); decoders are handed PictureForDecoder's copy without them.

#include <QByteArray>
#include <QImage>
#include <QImageIOHandler>
#include <QSize>
#include <QString>

#include <memory>

class QIODevice;

// What one picture's decoder may hold: a picture of 100 million pixels of four bytes (an 8-bit RGB
// or RGBA picture at the pixel limit), and 16 MB for the reader's own rows, strips and tables.
inline constexpr qint64 KMaxPictureDecoderMemory = 416'000'000;

struct TPictureHeader
{
    // The picture as Qt's reader gives it: its size (the first frame's screen, an icon's first
    // picture, a TIFF's first page) and the format of its pixels. Invalid when the header is broken.
    QSize Size;
    QImage::Format Format = QImage::Format_Invalid;
    // The pictures the file holds: frames of an animation, pages, icons. Only the first is decoded.
    int Frames = 0;
    // What the reader holds at most while it decodes the first picture, that picture included:
    // bytes.
    qint64 ReaderMemory = 0;
    // The bytes of the decoded picture among them.
    qint64 PictureBytes = 0;
    // What among them the reader gives back before it gives the picture: its decoder's own
    // buffers (libwebp's).
    qint64 TransientMemory = 0;
    // The reader scales the picture down row by row while it decodes, holding the smaller picture
    // only (Qt's PNG reader, for a picture of 8-bit samples that is not interlaced).
    bool ScalesWhileDecoding = false;
    // The bytes of the copy that PictureForDecoder makes; 0 when it hands the file on as it is.
    qint64 DecoderCopy = 0;
    // How the picture is to be turned to stand upright: a TIFF's Orientation tag, a PNG's eXIf.
    QImageIOHandler::Transformations Turn = QImageIOHandler::TransformationNone;
    // The first picture is stored losslessly (WebP).
    bool Lossless = false;
    // Why the picture cannot be decoded, as far as its header says; empty when it may be.
    QString Problem;
};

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
// The device Qt's PNG reader is to read a PNG from, in the place of PictureForDecoder's copy: the
// file without what that leaves out, its compressed pixels inflated by the device as the reader
// asks for them and handed on uncompressed, as far as its rows need. So they are inflated once,
// and what runs on past the rows never. Null where the data cannot hold much more than the rows:
// the copy is given then.
std::unique_ptr<QIODevice> PngDecoderDevice(const QByteArray& Bytes);
// Why the decoder may not be given the picture for what it would hold: past
// KMaxPictureDecoderMemory. Empty when it may be.
QString PictureCostProblem(const TPictureHeader& Header);
// Why a decode at Size that holds Memory all told (the reader, the copy it is given, scaling and
// turning) may not be made: past KMaxPictureDecoderMemory. Empty when it may be.
QString PictureCostProblem(qint64 Memory, const QSize& Size);

// The bytes a picture of the format and size takes in memory.
qint64 PictureImageBytes(QImage::Format Format, const QSize& Size);
// What PictureScaled holds beside the picture to bring one of Format from From to To. Down, a
// band of rows at a time (PictureScaleDownMemory). Up, QImage::scaled with smooth transformation:
// when the picture is in a format it does not scale in, a copy of it (it detaches its own) and that
// converted at full size; the scaled picture, and its copy converted back.
qint64 PictureScaleMemory(QImage::Format Format, const QSize& From, const QSize& To);
// Picture brought to Size, smoothly; down without a copy of its size.
QImage PictureScaled(const QImage& Picture, const QSize& Size);
// The format the scaled picture comes back in.
QImage::Format PictureScaledFormat(QImage::Format Format);
// What the reader holds to decode the picture at Scaled (all of it when Scaled is empty), the
// picture it gives included, and the copy of the file it is given; or, when it is scaled after
// the reader is gone, the picture and its scaling, whichever is more.
qint64 PictureReadMemory(const TPictureHeader& Header, const QSize& Scaled);
