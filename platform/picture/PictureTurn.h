#pragma once

// Phones store a photo as the sensor saw it and say in EXIF how to turn it upright; a TIFF says it
// in its Orientation tag, a PNG in an eXIf chunk. The turn each asks for, and the picture turned.

#include <QByteArray>
#include <QImage>
#include <QImageIOHandler>
#include <QRectF>
#include <QSize>
#include <QTransform>

// The Orientation tag of EXIF data (a TIFF header and its first directory); 0 when it has none.
int ExifDataOrientation(const uchar* Tiff, qint64 Size);
// The turn that an EXIF Orientation value (1 to 8) asks for; none for any other value.
QImageIOHandler::Transformations ExifOrientationTurn(int Orientation);
// The turn that a PNG file's eXIf chunk asks for (Qt's reader takes no notice of it).
QImageIOHandler::Transformations PngOrientationTurn(const QByteArray& Bytes);
// The size of a picture of the stored size once turned.
QSize TurnedSize(const QSize& Stored, QImageIOHandler::Transformations Turn);
// The stored pixels turned as Turn says: mirrored and flipped first, then turned a quarter right.
QImage TurnedImage(const QImage& Stored, QImageIOHandler::Transformations Turn);
// The placement that draws the stored picture, given as the unit square (0, 0, 1, 1), turned into
// Target: for a device that embeds the stored file as it is.
QTransform TurnedPlacement(QImageIOHandler::Transformations Turn, const QRectF& Target);
