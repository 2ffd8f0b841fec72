#pragma once

// Scaling a decoded picture down without a second picture of its size: a band of its rows at a
// time is converted to the format the scaler sums in, and each pixel of the smaller picture is
// the average of the area it covers.

#include <QImage>
#include <QSize>

// Picture brought down to Size (no larger than it on either side) by an area average, in
// PictureScaledFormat of its format. Null when Picture is null or Size is not smaller.
QImage PictureScaledDown(const QImage& Picture, const QSize& Size);
// What PictureScaledDown holds beside the picture: the scaled picture (and its copy in the format
// it comes back in), the converted band and the rows of sums.
qint64 PictureScaleDownMemory(QImage::Format Format, const QSize& From, const QSize& To);
