#pragma once

// A rectangle control: a plain widget that paints a fill and a stroke with optional rounded
// corners and a choice of sides. Its padding is the widget's contents margins.

#include <QRgb>
#include <QWidget>

#include <functional>

class TRectangle : public QWidget
{
    Q_OBJECT
public:
    explicit TRectangle(QWidget* Parent = nullptr);

    // ARGB colours; 0 paints nothing (like a null brush).
    void SetFill(QRgb Color);
    QRgb Fill() const { return FFill; }
    void SetStroke(QRgb Color);
    QRgb Stroke() const { return FStroke; }
    void SetStrokeThickness(qreal Thickness);
    // Which sides carry the stroke; all four by default.
    void SetSides(Qt::Edges Sides);
    void SetCornerRadius(qreal XRadius, qreal YRadius);

    // Called after every resize with the new size, for owners that place children by hand.
    std::function<void(const QSize&)> OnResize;

protected:
    void paintEvent(QPaintEvent* Event) override;
    void resizeEvent(QResizeEvent* Event) override;

private:
    QRgb FFill = 0xFFFFFFFF;
    QRgb FStroke = 0xFF000000;
    qreal FStrokeThickness = 1.0;
    Qt::Edges FSides = Qt::LeftEdge | Qt::TopEdge | Qt::RightEdge | Qt::BottomEdge;
    qreal FXRadius = 0;
    qreal FYRadius = 0;
};

// A panel: the container of one group of controls. A class of its own so that owners can
// find their panels among other children.
class TPanel : public QWidget
{
    Q_OBJECT
public:
    explicit TPanel(QWidget* Parent = nullptr) : QWidget(Parent) {}
};
