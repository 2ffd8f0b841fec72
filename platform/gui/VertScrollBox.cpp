#include "platform/gui/VertScrollBox.h"

#include "platform/gui/Rectangle.h"

#include <QGraphicsProxyWidget>
#include <QGraphicsScene>
#include <QResizeEvent>
#include <QScrollBar>
#include <QStyleOptionGraphicsItem>

#include <memory>

namespace {
// Shows the content by drawing only its children in the exposed rectangle. Qt's proxy renders the
// whole content, and a render first walks every widget below it: with thousands of panels each
// paint cost as much as the list, and building a long list painted itself to a standstill. The
// content draws nothing of its own (no fill, no stroke).
class TContentProxy : public QGraphicsProxyWidget
{
public:
    void paint(QPainter* Painter, const QStyleOptionGraphicsItem* Option, QWidget*) override
    {
        QWidget* Content = widget();
        if (!Content || !Content->isVisible())
            return;
        const QRect Exposed = (Option->exposedRect & rect()).toAlignedRect();
        for (QObject* Object : Content->children()) {
            auto* Child = qobject_cast<QWidget*>(Object);
            if (!Child || Child->isWindow() || !Child->isVisible())
                continue;
            const QRect Source = Exposed.translated(-Child->pos()) & Child->rect();
            if (!Source.isEmpty())
                Child->render(Painter, Source.topLeft() + Child->pos(), Source);
        }
    }
};
} // namespace

TVertScrollBox::TVertScrollBox(QWidget* Parent) : QGraphicsView(Parent)
{
    setScene(new QGraphicsScene(this));
    setFrameShape(QFrame::NoFrame);
    setAlignment(Qt::AlignLeft | Qt::AlignTop);
    setTransformationAnchor(QGraphicsView::NoAnchor);
    setResizeAnchor(QGraphicsView::NoAnchor);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // Always shown, so that the content width does not jump as the content grows past the view.
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setOptimizationFlags(QGraphicsView::DontSavePainterState | QGraphicsView::DontAdjustForAntialiasing);
    setViewportUpdateMode(QGraphicsView::MinimalViewportUpdate);
    setRenderHints(QPainter::TextAntialiasing | QPainter::SmoothPixmapTransform);
    setBackgroundBrush(palette().brush(QPalette::Window));
    FContent = new TRectangle;
    FContent->SetFill(0);
    FContent->SetStroke(0);
    FContent->setAttribute(Qt::WA_NoSystemBackground);
    auto Proxy = std::make_unique<TContentProxy>();
    Proxy->setWidget(FContent);
    FProxy = Proxy.get();
    scene()->addItem(Proxy.release()); // the scene owns it
    FProxy->setPos(0, 0);
    connect(FProxy, &QGraphicsWidget::geometryChanged, this,
            [this] { scene()->setSceneRect(QRectF(QPointF(0, 0), FProxy->size())); });
    verticalScrollBar()->setSingleStep(20);
}

TVertScrollBox::~TVertScrollBox() = default;

int TVertScrollBox::ContentWidthForView() const
{
    return std::max(FMinimumContentWidth, static_cast<int>(viewport()->width() / FScale));
}

void TVertScrollBox::SetMinimumContentWidth(int Width)
{
    FMinimumContentWidth = std::max(1, Width);
    FitContent();
}

void TVertScrollBox::SetContentHeight(int Height)
{
    FContent->resize(ContentWidthForView(), std::max(0, Height));
}

void TVertScrollBox::FitContent()
{
    if (FContent->width() != ContentWidthForView())
        FContent->resize(ContentWidthForView(), FContent->height());
}

void TVertScrollBox::SetScale(qreal Scale)
{
    if (Scale <= 0)
        return;
    // Keep the line at the top of the view where it is, and the left edge in sight.
    const QPointF Top = mapToScene(QPoint(0, 0));
    FScale = Scale;
    setTransform(QTransform::fromScale(Scale, Scale));
    FitContent();
    ScrollTo(QPointF(0, Top.y()));
}

void TVertScrollBox::ScrollTo(const QPointF& Point)
{
    horizontalScrollBar()->setValue(static_cast<int>(Point.x() * FScale));
    verticalScrollBar()->setValue(static_cast<int>(Point.y() * FScale));
}

void TVertScrollBox::EnsureVisible(const QRect& ContentRect)
{
    ensureVisible(QRectF(ContentRect), 0, 0);
}

void TVertScrollBox::resizeEvent(QResizeEvent* Event)
{
    QGraphicsView::resizeEvent(Event);
    FitContent();
}

bool TVertScrollBox::viewportEvent(QEvent* Event)
{
    // The viewport's size changes also when the scroll bar comes or goes.
    const bool Result = QGraphicsView::viewportEvent(Event);
    if (Event->type() == QEvent::Resize)
        FitContent();
    return Result;
}
