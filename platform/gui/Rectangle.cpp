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
    const bool hasFill = qAlpha(FFill) != 0;
    const bool hasStroke = qAlpha(FStroke) != 0 && FStrokeThickness > 0 && FSides != Qt::Edges();
    if (!hasFill && !hasStroke)
        return;
    QPainter painter(this);
    const qreal half = hasStroke ? FStrokeThickness / 2 : 0;
    const QRectF box = QRectF(rect()).adjusted(half, half, -half, -half);
    const bool rounded = FXRadius > 0 && FYRadius > 0;
    if (rounded)
        painter.setRenderHint(QPainter::Antialiasing);
    if (hasFill) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor::fromRgba(FFill));
        if (rounded)
            painter.drawRoundedRect(box, FXRadius, FYRadius);
        else
            painter.fillRect(rect(), QColor::fromRgba(FFill));
    }
    if (!hasStroke)
        return;
    QPen pen(QColor::fromRgba(FStroke), FStrokeThickness);
    pen.setJoinStyle(Qt::MiterJoin);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    const Qt::Edges all = Qt::LeftEdge | Qt::TopEdge | Qt::RightEdge | Qt::BottomEdge;
    if (FSides == all) {
        if (rounded)
            painter.drawRoundedRect(box, FXRadius, FYRadius);
        else
            painter.drawRect(box);
        return;
    }
    if (FSides & Qt::TopEdge)
        painter.drawLine(box.topLeft(), box.topRight());
    if (FSides & Qt::BottomEdge)
        painter.drawLine(box.bottomLeft(), box.bottomRight());
    if (FSides & Qt::LeftEdge)
        painter.drawLine(box.topLeft(), box.bottomLeft());
    if (FSides & Qt::RightEdge)
        painter.drawLine(box.topRight(), box.bottomRight());
}

void TRectangle::resizeEvent(QResizeEvent* Event)
{
    QWidget::resizeEvent(Event);
    if (OnResize)
        OnResize(size());
}
