#include "platform/gui/AniIndicator.h"

#include <QPainter>

namespace {
constexpr int KSpokes = 12;
constexpr int KIntervalMs = 80;
} // namespace

TAniIndicator::TAniIndicator(QWidget* Parent) : QWidget(Parent)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFixedSize(50, 50);
    FTimer.setInterval(KIntervalMs);
    connect(&FTimer, &QTimer::timeout, this, [this] {
        FStep = (FStep + 1) % KSpokes;
        update();
    });
}

void TAniIndicator::SetEnabled(bool Enabled)
{
    if (Enabled)
        FTimer.start();
    else
        FTimer.stop();
}

void TAniIndicator::hideEvent(QHideEvent* Event)
{
    // A hidden indicator need not wake the event loop.
    FTimer.stop();
    QWidget::hideEvent(Event);
}

void TAniIndicator::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const qreal side = std::min(width(), height());
    painter.translate(width() / 2.0, height() / 2.0);
    QColor color = palette().color(QPalette::WindowText);
    for (int i = 0; i < KSpokes; ++i) {
        const int age = (FStep - i + KSpokes) % KSpokes;
        color.setAlphaF(1.0 - age / static_cast<qreal>(KSpokes) * 0.85);
        painter.setPen(QPen(color, side / 12, Qt::SolidLine, Qt::RoundCap));
        painter.drawLine(QPointF(0, -side * 0.22), QPointF(0, -side * 0.42));
        painter.rotate(360.0 / KSpokes);
    }
}
