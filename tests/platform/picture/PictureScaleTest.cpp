#include "platform/picture/PictureFile.h"
#include "platform/picture/PictureScale.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

namespace {

// Each pixel's own colour, alpha included where the format has it, with edges that an average
// must not lose.
QImage Pattern(int Width, int Height, QImage::Format Format)
{
    const bool Alpha = QImage::toPixelFormat(Format).alphaUsage() == QPixelFormat::UsesAlpha;
    QImage Image(Width, Height, Alpha ? QImage::Format_ARGB32 : QImage::Format_RGB32);
    for (int Y = 0; Y < Height; ++Y)
        for (int X = 0; X < Width; ++X)
            Image.setPixel(X, Y,
                           qRgba((X * 251 / std::max(1, Width - 1)) & 0xFF, (Y * 97 + X * 13) & 0xFF,
                                 ((X / 3 + Y / 2) % 2) * 255, 80 + (X * 7 + Y * 11) % 176));
    return Image.convertToFormat(Format);
}

using TPixels = std::vector<std::array<double, 4>>;

// The premultiplied 16-bit samples of every pixel (multiplied here: Qt's conversion to
// premultiplied 16-bit samples is not to be trusted).
TPixels Samples(const QImage& Image)
{
    const QImage Deep = Image.convertToFormat(QImage::Format_RGBA64);
    TPixels Result;
    for (int Y = 0; Y < Deep.height(); ++Y) {
        const auto* Row = reinterpret_cast<const quint16*>(Deep.constScanLine(Y));
        for (int X = 0; X < Deep.width(); ++X) {
            const double A = Row[4 * X + 3];
            Result.push_back(
                {Row[4 * X] * A / 65535, Row[4 * X + 1] * A / 65535, Row[4 * X + 2] * A / 65535, A});
        }
    }
    return Result;
}

// The average of the area each scaled pixel covers, in doubles, pixel by pixel.
TPixels AreaAverage(const QImage& Image, const QSize& To)
{
    const TPixels From = Samples(Image);
    const double SX = double(Image.width()) / To.width(), SY = double(Image.height()) / To.height();
    TPixels Result;
    for (int Y = 0; Y < To.height(); ++Y)
        for (int X = 0; X < To.width(); ++X) {
            std::array<double, 4> Sum{};
            for (int V = 0; V < Image.height(); ++V) {
                const double H = std::min(V + 1.0, (Y + 1) * SY) - std::max(double(V), Y * SY);
                if (H <= 0)
                    continue;
                for (int U = 0; U < Image.width(); ++U) {
                    const double W = std::min(U + 1.0, (X + 1) * SX) - std::max(double(U), X * SX);
                    if (W <= 0)
                        continue;
                    for (int C = 0; C < 4; ++C)
                        Sum[size_t(C)] +=
                            W * H * From[size_t(V) * size_t(Image.width()) + size_t(U)][size_t(C)];
                }
            }
            for (double& S : Sum)
                S /= SX * SY;
            Result.push_back(Sum);
        }
    return Result;
}

struct TScaleCase
{
    const char* Name;
    QImage::Format Format;
    QSize From;
    QSize To;
    // The format the scaled picture comes back in.
    QImage::Format Given;
    // The most a sample may differ from the exact average, in 16-bit steps.
    double Tolerance;
};

TEST(PictureScale, EachPixelIsTheAverageOfTheAreaItCovers)
{
    const TScaleCase Cases[] = {
        {"ARGB32 by uneven steps", QImage::Format_ARGB32, {23, 17}, {7, 5}, QImage::Format_ARGB32, 514},
        {"premultiplied halved",
         QImage::Format_ARGB32_Premultiplied,
         {20, 14},
         {10, 7},
         QImage::Format_ARGB32_Premultiplied,
         257},
        {"RGB32 one side only", QImage::Format_RGB32, {30, 9}, {30, 4}, QImage::Format_RGB32, 257},
        {"RGB888 to one pixel", QImage::Format_RGB888, {13, 11}, {1, 1}, QImage::Format_RGB888, 257},
        {"palette with alpha",
         QImage::Format_Indexed8,
         {19, 19},
         {6, 4},
         QImage::Format_ARGB32_Premultiplied,
         257},
        {"grey", QImage::Format_Grayscale8, {16, 12}, {5, 5}, QImage::Format_Grayscale8, 257},
        // Qt's grey from 16-bit samples may be a few steps off theirs.
        {"grey 16-bit", QImage::Format_Grayscale16, {29, 21}, {8, 6}, QImage::Format_Grayscale16, 32},
        {"RGBA 16-bit", QImage::Format_RGBA64, {18, 30}, {7, 11}, QImage::Format_RGBA64, 3},
        {"half float", QImage::Format_RGBX16FPx4, {15, 15}, {4, 4}, QImage::Format_RGBX16FPx4, 40},
        {"RGBA 16-bit premultiplied",
         QImage::Format_RGBA64_Premultiplied,
         {12, 9},
         {5, 2},
         QImage::Format_RGBA64_Premultiplied,
         3},
        {"mono", QImage::Format_Mono, {40, 24}, {6, 5}, QImage::Format_RGB32, 257},
    };
    for (const TScaleCase& C : Cases) {
        SCOPED_TRACE(C.Name);
        QImage From = Pattern(C.From.width(), C.From.height(), C.Format);
        if (C.Format == QImage::Format_Indexed8) {
            // A palette of a few colours, some transparent.
            From = Pattern(C.From.width(), C.From.height(), QImage::Format_ARGB32)
                       .convertToFormat(QImage::Format_Indexed8, Qt::ThresholdDither);
            ASSERT_TRUE(From.hasAlphaChannel());
        }
        const QImage Scaled = PictureScaledDown(From, C.To);
        ASSERT_EQ(Scaled.size(), C.To);
        EXPECT_EQ(Scaled.format(), C.Given);
        const TPixels Want = AreaAverage(From, C.To);
        const TPixels Got = Samples(Scaled);
        double Worst = 0;
        for (size_t I = 0; I < Want.size(); ++I)
            for (size_t Ch = 0; Ch < 4; ++Ch)
                Worst = std::max(Worst, std::abs(Want[I][Ch] - Got[I][Ch]));
        EXPECT_LE(Worst, C.Tolerance);
    }
}

// Rows are converted a band at a time: a picture of many bands, ending in a short one, averages
// across the bands' edges as within them.
TEST(PictureScale, BandsJoinWithoutSeams)
{
    const QImage From = Pattern(3001, 700, QImage::Format_ARGB32);
    // Rows of 12 KB, so bands of 87 rows: row 7 of the scaled picture takes rows 609 to 696.
    const QSize To(41, 8);
    const QImage Scaled = PictureScaledDown(From, To);
    ASSERT_EQ(Scaled.size(), To);
    const TPixels Want = AreaAverage(From, To);
    const TPixels Got = Samples(Scaled);
    for (size_t I = 0; I < Want.size(); ++I)
        for (size_t Ch = 0; Ch < 4; ++Ch)
            ASSERT_NEAR(Got[I][Ch], Want[I][Ch], 514) << "pixel " << I;
}

TEST(PictureScale, RefusesWhatIsNoScalingDown)
{
    const QImage From = Pattern(8, 6, QImage::Format_RGB32);
    EXPECT_TRUE(PictureScaledDown(From, QSize(9, 6)).isNull());
    EXPECT_TRUE(PictureScaledDown(From, QSize(0, 3)).isNull());
    EXPECT_TRUE(PictureScaledDown(QImage(), QSize(2, 2)).isNull());
    // Made larger, a picture is scaled by Qt.
    EXPECT_EQ(PictureScaled(From, QSize(16, 12)).size(), QSize(16, 12));
    EXPECT_EQ(PictureScaled(From, QSize(8, 6)).constBits(), From.constBits());
}

} // namespace
