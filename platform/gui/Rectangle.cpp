/*
 * Paints a widget as a filled and stroked rectangle whose look is set through the setters, each of
 * which schedules a repaint. paintEvent draws the fill first, then the stroke inset by half its
 * thickness, either as one closed, possibly rounded shape or as separate lines for the chosen
 * sides; resizeEvent reports the new size to OnResize.
 */
#include "platform/gui/Rectangle.h"

#include <QPainter>
#include <QPainterPath>

TRectangle::TRectangle(QWidget* Parent) : QWidget(Parent)
{
    // Painting covers the whole rectangle only when there is an opaque fill; leave the rest to us.
    setAttribute(Qt::WA_OpaquePaintEvent, false);
}

void TRectangle::SetFill(QRgb Color)
{
    // An unchanged colour skips the repaint; the other setters always repaint.
    if (Color == FFill)
        return;
    FFill = Color;
    update();
}

void TRectangle::SetStroke(QRgb Color)
{
    if (Color == FStroke)
        return;
    FStroke = Color;
    update();
}

void TRectangle::SetStrokeThickness(qreal Thickness)
{
    FStrokeThickness = Thickness;
    update();
}

void TRectangle::SetSides(Qt::Edges Sides)
{
    FSides = Sides;
    update();
}

void TRectangle::SetCornerRadius(qreal XRadius, qreal YRadius)
{
    FXRadius = XRadius;
    FYRadius = YRadius;
    update();
}

void TRectangle::paintEvent(QPaintEvent*)
{
    const bool HasFill = qAlpha(FFill) != 0;
    const bool HasStroke = qAlpha(FStroke) != 0 && FStrokeThickness > 0 && FSides != Qt::Edges();
    if (!HasFill && !HasStroke)
        return;
    QPainter Painter(this);
    const qreal Half = HasStroke ? FStrokeThickness / 2 : 0;
    // Insetting by half the pen keeps the stroke inside the widget: a thickness of 4 on 100x50
    // gives a box from (2,2) to (98,48).
    const QRectF Box = QRectF(rect()).adjusted(Half, Half, -Half, -Half);
    const bool Rounded = FXRadius > 0 && FYRadius > 0;
    if (Rounded)
        Painter.setRenderHint(QPainter::Antialiasing);
    if (HasFill) {
        Painter.setPen(Qt::NoPen);
        Painter.setBrush(QColor::fromRgba(FFill));
        if (Rounded)
            Painter.drawRoundedRect(Box, FXRadius, FYRadius);
        else
            Painter.fillRect(rect(), QColor::fromRgba(FFill));
    }
    if (!HasStroke)
        return;
    QPen Pen(QColor::fromRgba(FStroke), FStrokeThickness);
    Pen.setJoinStyle(Qt::MiterJoin);
    Painter.setPen(Pen);
    Painter.setBrush(Qt::NoBrush);
    const Qt::Edges All = Qt::LeftEdge | Qt::TopEdge | Qt::RightEdge | Qt::BottomEdge;
    if (FSides == All) {
        if (Rounded)
            Painter.drawRoundedRect(Box, FXRadius, FYRadius);
        else
            Painter.drawRect(Box);
        return;
    }
    // Partial sides are plain lines along the box; the corner radii do not apply to them.
    if (FSides & Qt::TopEdge)
        Painter.drawLine(Box.topLeft(), Box.topRight());
    if (FSides & Qt::BottomEdge)
        Painter.drawLine(Box.bottomLeft(), Box.bottomRight());
    if (FSides & Qt::LeftEdge)
        Painter.drawLine(Box.topLeft(), Box.bottomLeft());
    if (FSides & Qt::RightEdge)
        Painter.drawLine(Box.topRight(), Box.bottomRight());
}

void TRectangle::resizeEvent(QResizeEvent* Event)
{
    QWidget::resizeEvent(Event);
    if (OnResize)
        OnResize(size());
}
