#pragma once

// What a picture's header walk finds: its size and format as its reader gives it, and what the
// reader holds to decode it; and the bound that what it holds is checked against.

#include <QImage>
#include <QImageIOHandler>
#include <QSize>
#include <QString>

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

// Why the decoder may not be given the picture for what it would hold: past
// KMaxPictureDecoderMemory. Empty when it may be.
QString PictureCostProblem(const TPictureHeader& Header);
// Why a decode at Size that holds Memory all told (the reader, the copy it is given, scaling and
// turning) may not be made: past KMaxPictureDecoderMemory. Empty when it may be.
QString PictureCostProblem(qint64 Memory, const QSize& Size);
