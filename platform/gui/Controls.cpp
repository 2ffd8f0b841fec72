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
    QString Text = locale().toString(Value, 'f', decimals());
    const QString Point = locale().decimalPoint();
    if (Text.contains(Point)) {
        while (Text.endsWith(u'0'))
            Text.chop(1);
        if (Text.endsWith(Point))
            Text.chop(Point.size());
    }
    Text.remove(locale().groupSeparator());
    return Text;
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
    QStylePainter Painter(this);
    QStyleOptionButton Option;
    initStyleOption(&Option);
    const int Indicator = style()->pixelMetric(QStyle::PM_IndicatorWidth, &Option, this);
    const QSize Natural(Indicator, style()->pixelMetric(QStyle::PM_IndicatorHeight, &Option, this));
    const QSizeF Scaled = QSizeF(Natural) * FScale;
    Painter.setRenderHint(QPainter::Antialiasing);
    Painter.translate((width() - Scaled.width()) / 2, (height() - Scaled.height()) / 2);
    Painter.scale(FScale, FScale);
    Option.rect = QRect(QPoint(0, 0), Natural);
    Painter.drawPrimitive(QStyle::PE_IndicatorCheckBox, Option);
    if (hasFocus()) {
        QStyleOptionFocusRect Focus;
        Focus.initFrom(this);
        // Styles draw the frame only after a focus change by keyboard; the include box gets its
        // focus from the program, and the buyer must see where Space goes all the same.
        Focus.state |= QStyle::State_KeyboardFocusChange;
        Focus.rect = Option.rect.adjusted(-2, -2, 2, 2);
        Painter.drawPrimitive(QStyle::PE_FrameFocusRect, Focus);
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
