#include "platform/richdoc/model/RDDeferredGraphic.h"

#include <QBuffer>
#include <QFile>
#include <QImageWriter>
#include <QPainter>
#include <gtest/gtest.h>

namespace {

QByteArray Encode(const QImage& Image, const char* Format)
{
    QBuffer B;
    B.open(QIODevice::WriteOnly);
    QImageWriter W(&B, Format);
    EXPECT_TRUE(W.write(Image)) << Format;
    return B.data();
}

QImage Filled(int W, int H, QColor Color)
{
    QImage Image(W, H, QImage::Format_RGB32);
    Image.fill(Color);
    return Image;
}

struct TSizeCase
{
    QSize Stored;
    int MaxSide;
    QSize Expected;
};

// The size is the decoded pixels' size, read from the header alone: capped on the longer side.
TEST(RDDeferredGraphic, SizeIsThatOfTheDecodedPixels)
{
    const TSizeCase Cases[] = {
        {{800, 600}, 1600, {800, 600}},
        {{4000, 1000}, 1600, {1600, 400}},
        {{600, 3000}, 1600, {320, 1600}},
        {{4000, 1000}, 0, {4000, 1000}},
        {{3, 1}, 2, {2, 1}},
    };
    for (const TSizeCase& C : Cases) {
        const TRDDeferredGraphicFM Graphic(
            Encode(Filled(C.Stored.width(), C.Stored.height(), Qt::gray), "png"), C.MaxSide);
        EXPECT_EQ(QSize(Graphic.Width(), Graphic.Height()), C.Expected)
            << C.Stored.width() << "x" << C.MaxSide;
        EXPECT_EQ(Graphic.Decode().size(), C.Expected) << C.Stored.width() << "x" << C.MaxSide;
    }
    // A phone's photo turned a quarter: the size it shows at, capped the same way.
    QFile Turned(QStringLiteral(BRIVONE_TEST_DATA "/pictures/orientation-6.jpg"));
    ASSERT_TRUE(Turned.open(QIODevice::ReadOnly));
    const TRDDeferredGraphicFM Phone(Turned.readAll(), 30);
    EXPECT_EQ(QSize(Phone.Width(), Phone.Height()), QSize(30, 20));
    EXPECT_EQ(Phone.Decode().size(), QSize(30, 20));
    const TRDDeferredGraphicFM NoPicture(QByteArray("not a picture"), 1600);
    EXPECT_EQ(QSize(NoPicture.Width(), NoPicture.Height()), QSize(0, 0));
    EXPECT_TRUE(NoPicture.Decode().isNull());
}

// On a device that takes no files the picture is decoded for the drawing; a file that cannot be
// decoded shows as the broken picture.
TEST(RDDeferredGraphic, DrawsItsPixelsOrTheBrokenPicture)
{
    const QColor Green(40, 160, 60);
    const QByteArray Png = Encode(Filled(40, 30, Green), "png");
    const QByteArray Cases[] = {Png, Png.left(Png.size() / 2)};
    for (const QByteArray& Bytes : Cases) {
        const bool Whole = Bytes.size() == Png.size();
        QImage Canvas(100, 80, QImage::Format_RGB32);
        Canvas.fill(Qt::white);
        QPainter P(&Canvas);
        TRDDeferredGraphicFM(Bytes, 1600).Draw(P, QRectF(10, 10, 80, 60));
        P.end();
        EXPECT_EQ(Canvas.pixelColor(20, 20), Whole ? Green : QColor(0xF2, 0xF2, 0xF2)) << Whole;
        EXPECT_EQ(Canvas.pixelColor(5, 5), QColor(Qt::white)) << Whole;
    }
}

// Written back, the file is the one it was made from, unless another format is asked for.
TEST(RDDeferredGraphic, WritesItsOwnFile)
{
    const QByteArray Jpeg = Encode(Filled(20, 10, Qt::red), "jpeg");
    TRDDeferredGraphicFM Graphic(Jpeg, 8);
    EXPECT_EQ(Graphic.GraphicType(), rdgtJPEG);
    QByteArray Written;
    Graphic.SaveToStream(Written);
    EXPECT_TRUE(Written == Jpeg);
    EXPECT_TRUE(static_cast<TRDDeferredGraphicFM&>(*Graphic.Clone()).Bytes() == Jpeg);
    Graphic.SetGraphicType(rdgtPNG);
    QByteArray Png;
    Graphic.SaveToStream(Png);
    EXPECT_TRUE(Png.startsWith("\x89PNG"));
    EXPECT_EQ(QImage::fromData(Png).size(), QSize(20, 10));

    EXPECT_THROW(Graphic.LoadFromBytes(QByteArray("no picture")), ERichDocError);
    EXPECT_TRUE(Graphic.Bytes() == Jpeg);
}

} // namespace
