#include "platform/picture/PictureScale.h"

#include "platform/picture/PictureWalk.h"

#include <QColorSpace>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

// Bytes of the picture converted at a time.
constexpr qint64 KBandBytes = 1 << 20;

bool IsPalette(QImage::Format Format)
{
    return Format == QImage::Format_Mono || Format == QImage::Format_MonoLSB ||
           Format == QImage::Format_Indexed8;
}

// Pictures of more than 8 bits a sample are summed in 16-bit samples, so that a scan's shades
// survive.
bool IsDeep(QImage::Format Format)
{
    switch (Format) {
        case QImage::Format_Grayscale16:
        case QImage::Format_BGR30:
        case QImage::Format_A2BGR30_Premultiplied:
        case QImage::Format_RGB30:
        case QImage::Format_A2RGB30_Premultiplied:
            return true;
        default:
            return QImage::toPixelFormat(Format).bitsPerPixel() > 32;
    }
}

// How a picture's rows are summed: the format its bands are converted to, whether their samples
// are premultiplied as they are summed, and the format the sums are written in (four samples a
// pixel, premultiplied where there is alpha).
struct TSumPlan
{
    QImage::Format Band;
    bool Premultiply;
    QImage::Format Sums;
};

TSumPlan SumPlan(QImage::Format Format, bool Alpha)
{
    if (!IsDeep(Format))
        return Alpha
                   ? TSumPlan{QImage::Format_ARGB32_Premultiplied, false, QImage::Format_ARGB32_Premultiplied}
                   : TSumPlan{QImage::Format_RGB32, false, QImage::Format_RGB32};
    if (!Alpha)
        return {QImage::Format_RGBX64, false, QImage::Format_RGBX64};
    if (QImage::toPixelFormat(Format).premultiplied() == QPixelFormat::Premultiplied)
        return {QImage::Format_RGBA64_Premultiplied, false, QImage::Format_RGBA64_Premultiplied};
    // Qt's conversion of 16-bit samples to premultiplied ones multiplies the alpha by itself too.
    return {QImage::Format_RGBA64, true, QImage::Format_RGBA64_Premultiplied};
}

// The source pixels that one pixel of the scaled picture covers along one side, with the share
// of the first and the last that falls inside it; those between count whole.
struct TSpan
{
    int First = 0;
    int Last = 0;
    float FirstShare = 1;
    float LastShare = 1;
};

std::vector<TSpan> Spans(int From, int To)
{
    std::vector<TSpan> Result(static_cast<size_t>(To));
    const double Step = double(From) / To;
    for (int I = 0; I < To; ++I) {
        const double Begin = I * Step;
        const double End = I + 1 == To ? From : (I + 1) * Step;
        TSpan& S = Result[size_t(I)];
        S.First = std::clamp(int(std::floor(Begin)), 0, From - 1);
        S.Last = std::clamp(int(std::ceil(End)) - 1, S.First, From - 1);
        S.FirstShare = float(std::min<double>(S.First + 1, End) - Begin);
        S.LastShare = float(End - S.Last);
    }
    return Result;
}

// A row of straight samples, alpha last, premultiplied into Into.
template <typename TSample>
const TSample* Premultiplied(const TSample* Row, int Width, std::vector<TSample>& Into)
{
    constexpr quint32 Most = TSample(~TSample(0));
    Into.resize(size_t(Width) * 4);
    for (size_t I = 0; I < Into.size(); I += 4) {
        const quint32 Alpha = Row[I + 3];
        for (size_t C = 0; C < 3; ++C)
            Into[I + C] = TSample((Row[I + C] * Alpha + Most / 2) / Most);
        Into[I + 3] = TSample(Alpha);
    }
    return Into.data();
}

// Sums a row of 4-sample pixels into one row of the scaled picture's columns.
template <typename TSample>
void SumRow(const TSample* Row, const std::vector<TSpan>& Columns, float* Sums)
{
    for (const TSpan& S : Columns) {
        const TSample* P = Row + size_t(S.First) * 4;
        float C0 = S.FirstShare * P[0], C1 = S.FirstShare * P[1], C2 = S.FirstShare * P[2],
              C3 = S.FirstShare * P[3];
        if (S.Last > S.First) {
            for (int X = S.First + 1; X < S.Last; ++X) {
                P += 4;
                C0 += P[0];
                C1 += P[1];
                C2 += P[2];
                C3 += P[3];
            }
            P = Row + size_t(S.Last) * 4;
            C0 += S.LastShare * P[0];
            C1 += S.LastShare * P[1];
            C2 += S.LastShare * P[2];
            C3 += S.LastShare * P[3];
        }
        Sums[0] = C0;
        Sums[1] = C1;
        Sums[2] = C2;
        Sums[3] = C3;
        Sums += 4;
    }
}

template <typename TSample>
void Average(const float* Sums, int Count, float Scale, TSample* Row)
{
    constexpr float Most = float(TSample(~TSample(0)));
    for (int I = 0; I < Count * 4; ++I)
        Row[I] = TSample(std::clamp(Sums[I] * Scale + 0.5f, 0.0f, Most));
}

template <typename TSample>
void ScaleDown(const QImage& Picture, const TSumPlan& Plan, QImage& Out)
{
    const int W = Picture.width(), H = Picture.height();
    const int OutW = Out.width(), OutH = Out.height();
    const std::vector<TSpan> Columns = Spans(W, OutW);
    std::vector<float> Row(size_t(OutW) * 4), Sums(size_t(OutW) * 4, 0.0f);
    const double Step = double(H) / OutH;
    const float Scale = float(1.0 / (double(W) / OutW * Step));
    const qint64 RowBytes = PictureImageBytes(Plan.Band, QSize(W, 1));
    std::vector<TSample> Straight;
    const int BandRows = int(std::clamp<qint64>(KBandBytes / std::max<qint64>(RowBytes, 1), 1, H));
    const QList<QRgb> Colours = Picture.colorTable();
    int OutY = 0;
    double OutEnd = OutH == 1 ? H : Step;
    for (int Top = 0; Top < H && OutY < OutH; Top += BandRows) {
        const int Rows = std::min(BandRows, H - Top);
        // A view of the band's rows, without a copy; its conversion is the band's only copy.
        QImage View(Picture.constScanLine(Top), W, Rows, Picture.bytesPerLine(), Picture.format());
        if (!Colours.isEmpty())
            View.setColorTable(Colours);
        const QImage Band = View.format() == Plan.Band ? View : View.convertToFormat(Plan.Band);
        if (Band.isNull())
            return;
        for (int R = 0; R < Rows && OutY < OutH; ++R) {
            const auto* Samples = reinterpret_cast<const TSample*>(Band.constScanLine(R));
            SumRow(Plan.Premultiply ? Premultiplied(Samples, W, Straight) : Samples, Columns, Row.data());
            const double Y = Top + R;
            // A source row whose span the end of an output row cuts is shared between the two.
            double From = Y;
            while (From < Y + 1 && OutY < OutH) {
                const double To = std::min(Y + 1, OutEnd);
                const float Share = float(To - From);
                for (size_t I = 0; I < Sums.size(); ++I)
                    Sums[I] += Share * Row[I];
                From = To;
                if (To >= OutEnd - 1e-9) {
                    Average(Sums.data(), OutW, Scale, reinterpret_cast<TSample*>(Out.scanLine(OutY)));
                    std::fill(Sums.begin(), Sums.end(), 0.0f);
                    ++OutY;
                    OutEnd = OutY + 1 == OutH ? H : (OutY + 1) * Step;
                }
            }
        }
    }
}

} // namespace

QImage PictureScaledDown(const QImage& Picture, const QSize& Size)
{
    if (Picture.isNull() || Size.isEmpty() || Size.width() > Picture.width() ||
        Size.height() > Picture.height())
        return QImage();
    const QImage::Format Format = Picture.format();
    const TSumPlan Plan = SumPlan(Format, Picture.hasAlphaChannel());
    const QImage::Format Working = Plan.Sums;
    QImage Out(Size, Working);
    if (Out.isNull())
        return QImage();
    if (IsDeep(Working))
        ScaleDown<quint16>(Picture, Plan, Out);
    else
        ScaleDown<uchar>(Picture, Plan, Out);
    Out.setDotsPerMeterX(Picture.dotsPerMeterX());
    Out.setDotsPerMeterY(Picture.dotsPerMeterY());
    if (Picture.colorSpace().isValid())
        Out.setColorSpace(Picture.colorSpace());
    // Palette pictures come back in 32 bits, others in their own format.
    if (!IsPalette(Format) && Format != Working)
        Out.convertTo(Format);
    return Out;
}

qint64 PictureScaleDownMemory(QImage::Format Format, const QSize& From, const QSize& To)
{
    if (!From.isValid() || !To.isValid())
        return 0;
    const QImage::Format Working = SumPlan(Format, true).Sums;
    const qint64 Row = PictureImageBytes(Working, QSize(From.width(), 1));
    const qint64 Band = std::min<qint64>(std::max(KBandBytes, Row), PictureImageBytes(Working, From));
    // The scaled picture in the format summed in, its copy in the format it comes back in, the band
    // and its view, and the rows of sums with the columns' spans.
    // Qt converts in place between formats of one depth.
    const qint64 Back = !IsPalette(Format) && QImage::toPixelFormat(Format).bitsPerPixel() !=
                                                  QImage::toPixelFormat(Working).bitsPerPixel()
                            ? PictureImageBytes(Format, To)
                            : 0;
    return PictureImageBytes(Working, To) + Back + Band + qint64(From.width()) * 8 + qint64(To.width()) * 48 +
           4096;
}

qint64 PictureImageBytes(QImage::Format Format, const QSize& Size)
{
    if (!Size.isValid() || Format == QImage::Format_Invalid)
        return 0;
    const int Depth = QImage::toPixelFormat(Format).bitsPerPixel();
    return PictureWalk::Times((qint64(Size.width()) * Depth + 31) / 32 * 4, Size.height());
}

namespace {

// The format QImage's smooth scaling works in for a picture of Format.
QImage::Format SmoothScalingFormat(QImage::Format Format)
{
    switch (Format) {
        case QImage::Format_RGB32:
        case QImage::Format_ARGB32_Premultiplied:
        case QImage::Format_RGBX64:
        case QImage::Format_RGBA64_Premultiplied:
        case QImage::Format_RGBX32FPx4:
        case QImage::Format_RGBA32FPx4_Premultiplied:
            return Format;
        case QImage::Format_RGBA64:
        case QImage::Format_Grayscale16:
            return QImage::Format_RGBA64_Premultiplied;
        case QImage::Format_RGBX16FPx4:
            return QImage::Format_RGBX32FPx4;
        case QImage::Format_RGBA16FPx4:
        case QImage::Format_RGBA16FPx4_Premultiplied:
        case QImage::Format_RGBA32FPx4:
            return QImage::Format_RGBA32FPx4_Premultiplied;
        default:
            return QImage::Format_ARGB32_Premultiplied;
    }
}

} // namespace

QImage::Format PictureScaledFormat(QImage::Format Format)
{
    const bool Palette = Format == QImage::Format_Mono || Format == QImage::Format_MonoLSB ||
                         Format == QImage::Format_Indexed8;
    return Palette ? SmoothScalingFormat(Format) : Format;
}

qint64 PictureScaleMemory(QImage::Format Format, const QSize& From, const QSize& To)
{
    if (!From.isValid() || !To.isValid() || From == To)
        return 0;
    if (To.width() <= From.width() && To.height() <= From.height())
        return PictureScaleDownMemory(Format, From, To);
    // Made larger by QImage::scaled.
    const QImage::Format Working = SmoothScalingFormat(Format);
    qint64 Memory = PictureImageBytes(Working, To);
    if (Working != Format) {
        // It converts in place when the pixels keep their depth.
        Memory += PictureImageBytes(Format, From);
        if (QImage::toPixelFormat(Working).bitsPerPixel() != QImage::toPixelFormat(Format).bitsPerPixel())
            Memory += PictureImageBytes(Working, From);
    }
    if (PictureScaledFormat(Format) != Working)
        Memory += PictureImageBytes(Format, To);
    // The scaler's tables of the scaled picture's rows and columns.
    return Memory + (qint64(To.width()) + To.height()) * 16;
}

QImage PictureScaled(const QImage& Picture, const QSize& Size)
{
    if (Picture.isNull() || !Size.isValid() || Picture.size() == Size)
        return Picture;
    if (Size.width() <= Picture.width() && Size.height() <= Picture.height())
        return PictureScaledDown(Picture, Size);
    return Picture.scaled(Size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}
