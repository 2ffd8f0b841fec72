#pragma once

// Small controls that Qt has in a slightly different form: a number box, an edit box and a
// check box that report being entered and left, a check box drawn at a scale, a speed button.

#include <QCheckBox>
#include <QDoubleSpinBox>
#include <QLineEdit>
#include <QToolButton>

#include <functional>

// A number box: a value typed as text, no arrows, no stepping by wheel or keys.
class TNumberBox : public QDoubleSpinBox
{
    Q_OBJECT
public:
    explicit TNumberBox(QWidget* Parent = nullptr);

    std::function<void()> OnEnter;
    std::function<void()> OnExit;

    QString textFromValue(double Value) const override;
    void SelectAll();

protected:
    void focusInEvent(QFocusEvent* Event) override;
    void focusOutEvent(QFocusEvent* Event) override;
    void wheelEvent(QWheelEvent* Event) override;
};

// An edit box that reports being left.
class TEditBox : public QLineEdit
{
    Q_OBJECT
public:
    explicit TEditBox(QWidget* Parent = nullptr);

    std::function<void()> OnExit;

protected:
    void focusOutEvent(QFocusEvent* Event) override;
};

// A check box drawn at a scale (its indicator grows with it); the whole box takes clicks.
class TScaledCheckBox : public QCheckBox
{
    Q_OBJECT
public:
    explicit TScaledCheckBox(qreal Scale, QWidget* Parent = nullptr);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* Event) override;
    bool hitButton(const QPoint& Pos) const override;

private:
    qreal FScale;
};

// A flat button with an icon and text beside it that never takes the keyboard focus.
class TSpeedButton : public QToolButton
{
    Q_OBJECT
public:
    explicit TSpeedButton(QWidget* Parent = nullptr);
};

// The tag of a control: a number its owner gives it to find what it acts on.
int Tag(const QObject* Control);
void SetTag(QObject* Control, int Tag);
