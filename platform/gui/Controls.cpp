#include "platform/gui/Controls.h"

#include <QFocusEvent>
#include <QLocale>
#include <QStyleOptionButton>
#include <QStylePainter>
#include <QTimer>
#include <QVariant>
#include <QWheelEvent>

TNumberBox::TNumberBox(QWidget* Parent) : QDoubleSpinBox(Parent)
{
    setButtonSymbols(QAbstractSpinBox::NoButtons);
    setDecimals(2);
    setSingleStep(0);
    setRange(0, 1000000);
    setFocusPolicy(Qt::StrongFocus);
}

QString TNumberBox::textFromValue(double Value) const
{
    // Whole amounts read as whole numbers; cents only when there are any.
    QString text = locale().toString(Value, 'f', decimals());
    const QString point = locale().decimalPoint();
    if (text.contains(point)) {
        while (text.endsWith(u'0'))
            text.chop(1);
        if (text.endsWith(point))
            text.chop(point.size());
    }
    text.remove(locale().groupSeparator());
    return text;
}

void TNumberBox::SelectAll()
{
    // The spin box selects on focus itself, but only for some focus reasons; do it after.
    QTimer::singleShot(0, this, [this] { selectAll(); });
    selectAll();
}

void TNumberBox::focusInEvent(QFocusEvent* Event)
{
    QDoubleSpinBox::focusInEvent(Event);
    if (OnEnter)
        OnEnter();
}

void TNumberBox::focusOutEvent(QFocusEvent* Event)
{
    QDoubleSpinBox::focusOutEvent(Event);
    if (OnExit)
        OnExit();
}

void TNumberBox::wheelEvent(QWheelEvent* Event)
{
    // Scrolling the list over a box must scroll, never change an amount.
    Event->ignore();
}

TEditBox::TEditBox(QWidget* Parent) : QLineEdit(Parent) {}

void TEditBox::focusOutEvent(QFocusEvent* Event)
{
    QLineEdit::focusOutEvent(Event);
    if (OnExit)
        OnExit();
}

TScaledCheckBox::TScaledCheckBox(qreal Scale, QWidget* Parent) : QCheckBox(Parent), FScale(Scale) {}

QSize TScaledCheckBox::sizeHint() const
{
    return QCheckBox::sizeHint() * FScale;
}

QSize TScaledCheckBox::minimumSizeHint() const
{
    return QCheckBox::minimumSizeHint() * FScale;
}

void TScaledCheckBox::paintEvent(QPaintEvent*)
{
    QStylePainter painter(this);
    QStyleOptionButton option;
    initStyleOption(&option);
    const int indicator = style()->pixelMetric(QStyle::PM_IndicatorWidth, &option, this);
    const QSize natural(indicator, style()->pixelMetric(QStyle::PM_IndicatorHeight, &option, this));
    const QSizeF scaled = QSizeF(natural) * FScale;
    painter.setRenderHint(QPainter::Antialiasing);
    painter.translate((width() - scaled.width()) / 2, (height() - scaled.height()) / 2);
    painter.scale(FScale, FScale);
    option.rect = QRect(QPoint(0, 0), natural);
    painter.drawPrimitive(QStyle::PE_IndicatorCheckBox, option);
    if (hasFocus()) {
        QStyleOptionFocusRect focus;
        focus.initFrom(this);
        focus.rect = option.rect.adjusted(-2, -2, 2, 2);
        painter.drawPrimitive(QStyle::PE_FrameFocusRect, focus);
    }
}

bool TScaledCheckBox::hitButton(const QPoint& Pos) const
{
    return rect().contains(Pos);
}

TSpeedButton::TSpeedButton(QWidget* Parent) : QToolButton(Parent)
{
    setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    setAutoRaise(true);
    setFocusPolicy(Qt::NoFocus);
}

int Tag(const QObject* Control)
{
    return Control ? Control->property("Tag").toInt() : 0;
}

void SetTag(QObject* Control, int Tag)
{
    Control->setProperty("Tag", Tag);
}
