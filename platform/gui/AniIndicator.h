#pragma once

// A circular activity indicator: a ring of spokes whose brightest spoke turns while enabled.

#include <QTimer>
#include <QWidget>

class TAniIndicator : public QWidget
{
    Q_OBJECT
public:
    explicit TAniIndicator(QWidget* Parent = nullptr);

    // Starts or stops the animation; visibility is separate, as for any control.
    void SetEnabled(bool Enabled);
    bool Animating() const { return FTimer.isActive(); }

protected:
    void paintEvent(QPaintEvent* Event) override;
    void hideEvent(QHideEvent* Event) override;

private:
    QTimer FTimer;
    int FStep = 0;
};
