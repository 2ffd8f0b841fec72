// A paint device that embeds picture files itself. A picture drawn through it
// is embedded once however often it is drawn, and a JPEG goes in as its own
// bytes, without being decoded and encoded again. Header only: whoever draws
// pictures finds the device by casting the painter's device to it.
#pragma once

#include <QByteArray>
#include <QImage>
#include <QRectF>
#include <functional>
#include <vector>

class QPainter;

// A picture file about to be drawn, with what DrawEncodedImage takes for it.
struct TSkEncodedImage
{
    QByteArray Encoded;
    int MaxSide = 0;
    std::function<QImage()> Decode;
};

class ISkEncodedImageDevice
{
public:
    virtual ~ISkEncodedImageDevice() = default;
    // Draws the picture file Encoded into Target with Painter's state. A JPEG
    // with at most MaxSide pixels on its longer side (any size when MaxSide is
    // 0) goes in as it is; any other picture is embedded from the pixels that
    // Decode gives, asked once per picture. False, drawing nothing, when Decode
    // gives a null image.
    virtual bool DrawEncodedImage(QPainter& Painter, const QRectF& Target, const QByteArray& Encoded,
                                  int MaxSide, const std::function<QImage()>& Decode) = 0;
    // Gets pictures about to be drawn (those of a page, say) ready for drawing, decoding those
    // that must be decoded on all cores at once. Decode must be safe on any thread.
    virtual void PrepareEncodedImages(const std::vector<TSkEncodedImage>& Images) = 0;
};
