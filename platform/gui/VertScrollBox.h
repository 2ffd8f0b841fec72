#pragma once

// A vertical scroll box whose content can be scaled as a whole (zoom).
//
// The content is one widget shown through a graphics view; the view's transform scales it, so
// text and drawings stay crisp at every scale, and the content's width follows the visible width
// divided by the scale, so that it is re-laid out to fit rather than cut off.

#include <QGraphicsView>

class QGraphicsProxyWidget;
class TRectangle;

class TVertScrollBox : public QGraphicsView
{
    Q_OBJECT
public:
    explicit TVertScrollBox(QWidget* Parent = nullptr);
    ~TVertScrollBox() override;

    // The widget that holds the scrolled controls; owned by the scroll box.
    TRectangle* Content() const { return FContent; }
    // Sets the height of the content (its width is the scroll box's business).
    void SetContentHeight(int Height);

    void SetScale(qreal Scale);
    qreal Scale() const { return FScale; }
    // Scrolls so that the content point lands at the top left of the view.
    void ScrollTo(const QPointF& Point);
    // Scrolls as little as needed to show a rectangle given in content coordinates.
    void EnsureVisible(const QRect& ContentRect);
    // The content width that fits the view at the current scale, but never below the minimum.
    int ContentWidthForView() const;
    // The narrowest the content may be laid out; a wider zoom then scrolls sideways.
    void SetMinimumContentWidth(int Width);

protected:
    void resizeEvent(QResizeEvent* Event) override;
    bool viewportEvent(QEvent* Event) override;

private:
    void FitContent();

    TRectangle* FContent;         // shown through FProxy, which owns it
    QGraphicsProxyWidget* FProxy; // owned by the scene
    qreal FScale = 1.0;
    int FMinimumContentWidth = 1;
};
