#pragma once

// Pictures of the findings: adding bitmaps to an image list, and decoding the picture files for
// the screen (640 pixels wide) and for print (three eighths of the stored size).
//
// Decoding uses QImage only, so it may run on any thread. Sizes are checked before any pixel
// memory is taken: a picture the model's limits refuse (RDReadPictureInfo) counts as undecodable.

#include <QByteArray>
#include <QImage>
#include <QSize>
#include <QString>

class TImageList;

inline constexpr int KDisplayPictureWidth = 640;
// Printed pictures keep their own pixels up to this many on their longer side: over 200 per inch
// across the whole printed line, while a phone photo takes no more memory than at three eighths.
inline constexpr int KMaxPrintPictureSide = 1600;

class TImageListHelper
{
public:
    // Adds one bitmap as a source item with a destination showing all of it; returns the
    // destination's index, or -1 (adding nothing) when the bitmap is empty. With AsJpg the stored
    // bitmap is the bitmap's JPEG encoding (quality 50) decoded again.
    static int Add(TImageList& List, const QImage& PBitmap, bool PAsJpg);
};

// The display size of a picture of the given stored size: 640 wide, the height in proportion,
// each rounded to the nearest integer with halves to even.
QSize DisplayPictureSize(const QSize& Stored);
// The print size: three eighths of the stored size, rounded the same way.
QSize PrintPictureSize(const QSize& Stored);

// Decodes a picture file at its display size; a null image when it cannot be decoded.
QImage DecodeDisplayPicture(const QByteArray& File);
// A picture for print: its pixels and the size it takes in the printed document, in pixels at
// 96 per inch. The pixels are not resampled to that size, so the PDF shows them as they are.
struct TPrintPicture
{
    QImage Image;
    QSize Size;
    // The picture file, when the picture is printed from it rather than from Image.
    QByteArray File;
};

// Reads a picture file for print: its file (decoded only while the page that shows it
// is drawn) at its print size, from its header. A picture with more than KMaxPrintPictureSide
// pixels on its longer side is decoded now to that size and, when opaque, kept as the JPEG the PDF
// would embed for it. No file when its header gives no size that a picture may have, or the
// picture cannot be decoded.
TPrintPicture ReadPrintPictureFile(const QByteArray& File);
// A picture already decoded (the broken-picture picture) for print.
TPrintPicture PrintSizedPicture(const QImage& Picture);
