/*
 * Draws a spinning activity ring. A timer advances a step counter on each tick and repaints. The
 * paint draws twelve spokes turned around the centre, and each spoke's opacity falls with its
 * distance behind the current step. SetEnabled only starts or stops the timer, and hiding the
 * widget stops it as well.
 */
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
        // The step wraps so it cycles through 0 to 11, one spoke per tick, so a full turn takes 12
        // × 80 = 960 ms.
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
    QPainter Painter(this);
    Painter.setRenderHint(QPainter::Antialiasing);
    const qreal Side = std::min(width(), height());
    Painter.translate(width() / 2.0, height() / 2.0);
    QColor Color = palette().color(QPalette::WindowText);
    for (int I = 0; I < KSpokes; ++I) {
        // Age counts how far a spoke lies behind the current step. With FStep 3, spoke 3 has Age 0
        // and is opaque, and spoke 4 has Age 11, giving alpha 1 − 11/12 × 0.85 ≈ 0.22.
        const int Age = (FStep - I + KSpokes) % KSpokes;
        Color.setAlphaF(1.0 - Age / static_cast<qreal>(KSpokes) * 0.85);
        Painter.setPen(QPen(Color, Side / 12, Qt::SolidLine, Qt::RoundCap));
        Painter.drawLine(QPointF(0, -Side * 0.22), QPointF(0, -Side * 0.42));
        Painter.rotate(360.0 / KSpokes);
    }
}
