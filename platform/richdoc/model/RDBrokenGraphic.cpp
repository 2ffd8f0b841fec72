#include "platform/richdoc/model/RDBrokenGraphic.h"

TRDBrokenGraphicFM::TRDBrokenGraphicFM(const QByteArray& Data, const QByteArray& Format, QSize Size)
    : FData(Data), FFormat(Format), FSize(Size.isValid() ? Size : QSize(0, 0))
{}

void TRDBrokenGraphicFM::SaveToStream(QByteArray& Stream, bool) const
{
    Stream.append(FData);
}

void TRDBrokenGraphicFM::Draw(QPainter& Canvas, const QRectF& Rect, double, bool) const
{
    RDDrawBrokenPicture(Canvas, Rect);
}

std::unique_ptr<TRDGraphicFM> TRDBrokenGraphicFM::Clone() const
{
    return std::make_unique<TRDBrokenGraphicFM>(*this);
}

QString TRDBrokenGraphicFM::Problem() const
{
    // A metafile, a picture of no format read here, or one refused for its size or its cost.
    if (FProblem.isEmpty())
        FProblem = RDPictureProblem(FData);
    return FProblem;
}
