#pragma once

// Scaling a decoded picture to the size it is drawn, and the bytes that takes. Down, without a
// second picture of its size: a band of its rows at a time is converted to the format the scaler
// sums in, and each pixel of the smaller picture is the average of the area it covers.

#include <QImage>
#include <QSize>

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
// Picture brought down to Size (no larger than it on either side) by an area average, in
// PictureScaledFormat of its format. Null when Picture is null or Size is not smaller.
QImage PictureScaledDown(const QImage& Picture, const QSize& Size);
// What PictureScaledDown holds beside the picture: the scaled picture (and its copy in the format
// it comes back in), the converted band and the rows of sums.
qint64 PictureScaleDownMemory(QImage::Format Format, const QSize& From, const QSize& To);
